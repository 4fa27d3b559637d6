#include "engine/device/url_opener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "engine/log/log.h"

namespace lantern::device {

namespace {

UrlOpener& Current() {
  static UrlOpener opener;
  return opener;
}

bool IsWebUrl(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return false;  // no control characters
  }
  return true;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  Current() = std::move(opener);
}

bool OpenUrl(const std::string& url) {
  if (!IsWebUrl(url)) {
    Log::Warning("Open URL refused, not a web address: " + url);
    return false;
  }
  Log::Info("Open URL: " + url);
  if (Current()) return Current()(url);
  return SystemOpenUrl(url);
}

bool SystemOpenUrl(const std::string& url, const char* program) {
  // Everything the child needs is ready before fork: after it, only exec.
  std::string prog(program);
  std::string arg(url);
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // A grandchild runs the opener so nobody has to wait for it; it is
    // adopted by init when the child leaves.
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) Log::Warning("Open URL: " + prog + " could not be started");
  return ok;
}

}  // namespace lantern::device
