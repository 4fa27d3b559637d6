// lantern: the game client. See LaunchUsage() for the command line.
#include <cstdio>
#include <string>

#include "game/shell/launcher.h"

int main(int argc, char** argv) {
  LaunchOptions opt;
  std::string error;
  if (!ParseLaunchOptions(argc, argv, opt, error)) {
    if (error == "help") {
      std::fputs(LaunchUsage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "lantern: %s\n%s", error.c_str(), LaunchUsage().c_str());
    return 2;
  }
  return RunGame(opt);
}
