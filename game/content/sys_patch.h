// The patcher: brings the content bundles up to date, then launches the game
// and swaps the Patch scene for Login.
#pragma once

#include "engine/scene/object.h"

class SysPatch : public lantern::Component {
 public:
  static inline SysPatch* instance = nullptr;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Start() override;
  lantern::Task Patching();
};
