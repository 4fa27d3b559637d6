// lantern-check: the check half of `lantern-pack --check`, on a packed
// output folder. It links the game, since templates are checked against the
// component classes they name; lantern-pack itself links no game code.
//   lantern-check OUT_DIR REQUIRED_NAMES_FILE
#include <cstdio>

#include "tools/checker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lantern-check OUT_DIR REQUIRED_NAMES_FILE\n");
    return 2;
  }
  auto result = pack::Check(argv[1], argv[2]);
  for (auto& n : result.notes) std::fprintf(stderr, "lantern-pack --check: note: %s\n", n.c_str());
  for (auto& f : result.faults) std::fprintf(stderr, "lantern-pack --check: %s\n", f.c_str());
  if (!result.ok()) {
    std::fprintf(stderr, "lantern-pack --check: %zu faults\n", result.faults.size());
    return 1;
  }
  return 0;
}
