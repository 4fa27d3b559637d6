// A small scripting aid for end-to-end runs and demos: when it starts it
// pops a tip (optionally under a held loading cover) and logs "Tip gone"
// once that tip has been closed and destroyed.
#pragma once

#include <string>

#include "engine/scene/object.h"

class DebugTipOpener : public lantern::Component {
 public:
  std::string text = "Tip";
  bool holdCover = false;  // keeps one loading hold, so the tip is covered

  void Start() override;
  void Update() override;

 private:
  bool opened_ = false, reported_ = false;
};
