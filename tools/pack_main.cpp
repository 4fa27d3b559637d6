// lantern-pack: builds the sample content into bundles, resources and the
// version file, and checks it.
//   lantern-pack [--assets DIR] [--out DIR] [--required FILE] [--check]
// Without --out, --check packs into a temporary folder and removes it. The
// check itself is lantern-check, beside this program (it links the game's
// component classes, which the packer does not).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/packer.h"

namespace fs = std::filesystem;

namespace {

fs::path ExeDir() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : p.parent_path();
}

// Runs lantern-check on the packed folder; its exit code, or 1 when it cannot
// run.
int RunCheck(const std::string& out, const std::string& required) {
  std::string program = (ExeDir() / "lantern-check").string();
  std::vector<char*> argv{program.data(), const_cast<char*>(out.c_str()), const_cast<char*>(required.c_str()),
                          nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "lantern-pack --check: cannot run %s (build the lantern-check target)\n",
                 program.c_str());
    return 1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int Usage() {
  std::fprintf(stderr, "usage: lantern-pack [--assets DIR] [--out DIR] [--required FILE] [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, out, required;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--check") {
      check = true;
    } else if (a == "--assets") {
      if (!value(assets)) return Usage();
    } else if (a == "--out") {
      if (!value(out)) return Usage();
    } else if (a == "--required") {
      if (!value(required)) return Usage();
    } else {
      return Usage();
    }
  }
  // Defaults: the source tree's assets/ (from the working folder, else from
  // build/<preset>/bin/), and build/<preset>/content beside bin/.
  if (assets.empty()) {
    assets = fs::is_directory("assets/sheets") ? "assets"
                                               : (ExeDir() / "../../../assets").lexically_normal().string();
  }
  if (required.empty())
    required = (fs::path(assets) / "../tools/required_names.json").lexically_normal().string();
  bool temporary = false;
  if (out.empty()) {
    if (check) {
      out = (fs::temp_directory_path() / ("lantern-pack-" + std::to_string(::getpid()))).string();
      temporary = true;
    } else {
      out = (ExeDir() / "../content").lexically_normal().string();
    }
  }

  auto packed = pack::Pack(assets, out);
  for (auto& e : packed.errors) std::fprintf(stderr, "lantern-pack: %s\n", e.c_str());
  int rc = packed.ok() ? 0 : 1;
  if (packed.ok() && !check) {
    std::printf("lantern-pack: %zu bundles written to %s\n", packed.bundles.size(), out.c_str());
  }
  if (check && packed.ok()) {
    std::fflush(nullptr);
    rc = RunCheck(out, required);
    if (rc == 0)
      std::printf("lantern-pack --check: content is complete (%zu bundles)\n", packed.bundles.size());
  }
  if (temporary) {
    std::error_code ec;
    fs::remove_all(out, ec);
  }
  return rc;
}
