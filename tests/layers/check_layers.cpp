// check_layers ROOT [KNOWN]: fails when a source file under ROOT includes a
// header against the layering, and lists each such include.
//
// The layers, lowest first; a file may include its own folder, its own layer
// and any lower layer, never a higher one:
//   engine  0 log, time, json, event
//           1 util, assets, http, prefs, device
//           2 scene, sequence, loop, ui, tween, world (still one knot)
//           3 skeleton, render, audio
//   game    0 base, util
//           1 net, content, ui, audio
//           2 story, house, features
//           3 shell (the flow controller, SysMain, calling down)
// and across the top folders: engine includes neither game nor server nor
// tools; the server includes the engine and game/base only; the game does not
// include the server or the tools. Tests, fuzz targets and test helpers sit
// above everything and are not checked.
//
// KNOWN is a file of includes still against the layering ("FILE -> HEADER"
// per line, '#' comments); they are reported as notes until they are gone.
// A known include that no longer exists is reported too, so the list only
// shrinks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Place {
  std::string top;  // engine, game, server, tools, app
  std::string sub;  // the module or subsystem folder
};

std::optional<Place> PlaceOf(const std::string& rel) {
  size_t a = rel.find('/');
  if (a == std::string::npos) return std::nullopt;
  Place p{rel.substr(0, a), ""};
  size_t b = rel.find('/', a + 1);
  if (b != std::string::npos) p.sub = rel.substr(a + 1, b - a - 1);
  return p;
}

const std::map<std::string, int> kEngine = {
    {"log", 0},  {"time", 0},  {"json", 0},   {"event", 0},    {"util", 1},     {"assets", 1},
    {"http", 1}, {"prefs", 1}, {"device", 1}, {"scene", 2},    {"sequence", 2}, {"loop", 2},
    {"ui", 2},   {"tween", 2}, {"world", 2},  {"skeleton", 3}, {"render", 3},   {"audio", 3},
};
const std::map<std::string, int> kGame = {
    {"base", 0},  {"util", 0},  {"net", 1},   {"content", 1},  {"ui", 1},
    {"audio", 1}, {"story", 2}, {"house", 2}, {"features", 2}, {"shell", 3},
};

int Rank(const std::map<std::string, int>& ranks, const std::string& sub) {
  auto it = ranks.find(sub);
  return it == ranks.end() ? -1 : it->second;
}

// Why `from` may not include `to`; empty when it may.
std::string Against(const Place& from, const Place& to) {
  if (from.top == "engine") {
    if (to.top != "engine") return "the engine includes nothing of " + to.top;
    if (from.sub == to.sub) return "";
    int a = Rank(kEngine, from.sub), b = Rank(kEngine, to.sub);
    if (a < 0 || b < 0) return "engine module " + (a < 0 ? from.sub : to.sub) + " has no layer";
    return b > a ? "engine/" + from.sub + " is below engine/" + to.sub : "";
  }
  if (from.top == "server") {
    if (to.top == "engine" || to.top == "server" || (to.top == "game" && to.sub == "base")) return "";
    return "the server includes only the engine and game/base";
  }
  if (from.top == "game") {
    if (to.top == "server" || to.top == "tools" || to.top == "app")
      return "the game includes nothing of " + to.top;
    if (to.top != "game" || from.sub == to.sub) return "";
    int a = Rank(kGame, from.sub), b = Rank(kGame, to.sub);
    if (a < 0 || b < 0) return "game folder " + (a < 0 ? from.sub : to.sub) + " has no layer";
    return b > a ? "game/" + from.sub + " is below game/" + to.sub : "";
  }
  return "";
}

bool Skipped(const std::string& rel) {
  auto ends = [&](const char* s) {
    std::string e(s);
    return rel.size() >= e.size() && rel.compare(rel.size() - e.size(), e.size(), e) == 0;
  };
  return ends("_test.cpp") || ends("_fuzz.cpp") || ends("_test_util.h") || ends("_fixture.h") ||
         rel.find("/testing/") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: check_layers ROOT [KNOWN]\n");
    return 2;
  }
  fs::path root = argv[1];
  std::set<std::string> known;
  if (argc > 2) {
    std::ifstream in(argv[2]);
    if (!in) {
      std::fprintf(stderr, "check_layers: cannot read %s\n", argv[2]);
      return 2;
    }
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      known.insert(line);
    }
  }
  std::vector<std::string> faults;
  std::set<std::string> seen;
  for (const char* top : {"engine", "game", "server", "tools", "app"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file()) continue;
      std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::string rel = fs::relative(entry.path(), root).generic_string();
      if (Skipped(rel)) continue;
      auto from = PlaceOf(rel);
      if (!from) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        size_t at = line.find("#include \"");
        if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
        size_t start = at + 10, stop = line.find('"', start);
        if (stop == std::string::npos) continue;
        std::string header = line.substr(start, stop - start);
        auto to = PlaceOf(header);
        if (!to) continue;
        std::string why = Against(*from, *to);
        if (why.empty()) continue;
        std::string edge = rel + " -> " + header;
        if (known.count(edge)) {
          seen.insert(edge);
          continue;
        }
        faults.push_back(edge + ": " + why);
      }
    }
  }
  for (const auto& edge : known) {
    if (!seen.count(edge)) faults.push_back(edge + ": listed as known but gone; take it off the list");
  }
  for (const auto& f : faults) std::printf("layering: %s\n", f.c_str());
  if (!known.empty()) std::printf("layering: %zu known includes against the layering remain\n", seen.size());
  return faults.empty() ? 0 : 1;
}
