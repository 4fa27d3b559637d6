/*
 * Explores a stage as a graph in two passes. The first goes forward from the start key, collects
 * the rows it reaches, records where each key can lead and notes broken links. The second works
 * backwards from the End rows to find the keys that can still finish, and reports a key that
 * cannot.
 */
#include "game/content/dialogue_walk.h"

#include <algorithm>
#include <map>
#include <set>

namespace ContentCheck {

namespace {
constexpr int32_t kChose = 11, kChoseSrc = 12, kEnd = 99;
}

WalkReport WalkStage(const SheetDialogueChapter& sheet, int32_t startKey) {
  WalkReport report;
  std::map<int32_t, std::vector<int32_t>> next;  // reached key -> keys it can go on to
  std::set<int32_t> ends;
  std::vector<int32_t> todo{startKey};
  std::set<int32_t> seen{startKey};
  auto fault = [&](int32_t key, const std::string& what) {
    report.faults.push_back("row " + std::to_string(key) + ": " + what);
  };
  while (!todo.empty()) {
    int32_t key = todo.back();
    todo.pop_back();
    const auto* row = sheet.Get(key);
    // Creates an entry even for a key that gets no exits, so that the second pass sees it too.
    next[key];
    if (!row) {
      fault(key, "the walk reaches a key with no row");
      continue;
    }
    report.reached.push_back(row);
    std::vector<int32_t> go;
    if (row->Command == kEnd) {
      ends.insert(key);
    } else if (row->Command == kChoseSrc) {
      fault(key, "the walk lands on a ChoseSrc row and would stay there");
    } else if (row->Command == kChose) {
      if (row->ChoseIDArray.empty()) fault(key, "a Chose row offers no choices");
      for (int32_t src : row->ChoseIDArray) {
        const auto* s = sheet.Get(src);
        if (!s || s->Command != kChoseSrc) {
          fault(key, "choice " + std::to_string(src) + " is not a ChoseSrc row");
        } else if (s->NextpKey == 0) {
          fault(src, "a ChoseSrc row without NextpKey leads nowhere");
        } else {
          // The walk continues at the target of the choice, so a ChoseSrc row used properly is
          // never visited itself.
          go.push_back(s->NextpKey);
        }
      }
    } else {
      // Without an explicit target the next key follows on: key 1000030001 leads to 1000030002.
      go.push_back(row->NextpKey != 0 ? row->NextpKey : key + 1);
    }
    for (int32_t k : go) {
      next[key].push_back(k);
      // A key is queued the first time it is seen, which lets the walk end on looping dialogue.
      if (seen.insert(k).second) todo.push_back(k);
    }
  }
  // Rows from which no End row can be reached (a loop, or only faults ahead).
  std::set<int32_t> good = ends;
  // Repeats until a pass adds nothing. For 1 -> 2 -> 3 with End at 3, the first pass adds 2 and
  // the second adds 1.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto& [k, outs] : next) {
      if (good.count(k)) continue;
      if (std::any_of(outs.begin(), outs.end(), [&](int32_t o) { return good.count(o) > 0; })) {
        good.insert(k);
        grew = true;
      }
    }
  }
  for (auto& [k, outs] : next) {
    const auto* row = sheet.Get(k);
    // Missing rows and ChoseSrc rows already have a fault of their own from the walk.
    if (!good.count(k) && row && row->Command != kChoseSrc) {
      fault(k, "no End row can be reached from here");
      break;  // one line per stuck stretch is enough
    }
  }
  std::sort(report.reached.begin(), report.reached.end(), [](auto* a, auto* b) { return a->pkey < b->pkey; });
  return report;
}

}  // namespace ContentCheck
