// lantern-pack's check half: reads a packed output folder and reports every
// fault a player would meet: a sheet row that does not decode or holds a
// key its row record does not declare, a name the
// code asks for that the content lacks (bundle, sprite, atlas entry,
// template, sound, localization key; see required_names.json), and a story
// stage whose walk cannot reach an End row or can land on a ChoseSrc row,
// an action whose id and show type disagree about taking the man out, and a
// random name of the naming screen that is a speaker's name.
#pragma once

#include <string>
#include <vector>

namespace SheetDefine {
struct ActionData;
}

namespace pack {

struct CheckResult {
  std::vector<std::string> faults;
  // Names the code asks for that are known to be still to come (templates
  // no screen has written yet): reported, not failed.
  std::vector<std::string> notes;
  bool ok() const { return faults.empty(); }
};

// The house tells from an action's id alone whether the man is out of the
// house: rows above 6001000 must have a show type that takes him out, the
// others one the house plays inside. One fault naming the row for each
// that does not.
std::vector<std::string> ActionIdFaults(const std::vector<const SheetDefine::ActionData*>& rows);

CheckResult Check(const std::string& outDir, const std::string& requiredNamesPath);

}  // namespace pack
