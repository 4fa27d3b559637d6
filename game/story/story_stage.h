// What the story player asks of the story stage. The stage's panel
// implements it; tests of the walk use a recording stage instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/event/event.h"
#include "engine/sequence/task.h"
#include "game/story/story_content.h"

// An event that carries one int32: a choice reports the row key to continue at.
using MyIntEvent = lantern::Event<int32_t>;

class IStoryStage {
 public:
  virtual ~IStoryStage() = default;

  // Roles (type 1 walks, 2 fades).
  virtual void AddRole(int32_t roleid, Picture full, Picture face) = 0;
  virtual void ChangeRoleFace(int32_t roleid, Picture face) = 0;
  virtual lantern::Task IE_RoleIn(int32_t type, int32_t roleid) = 0;
  virtual lantern::Task IE_RoleOut(int32_t type, int32_t roleid) = 0;
  virtual lantern::Task IE_RoleShake(int32_t roleid) = 0;

  // Talk box and choices.
  virtual void SetTalker(const std::string& name, Picture img) = 0;
  virtual lantern::Task IE_Talk(std::string talk) = 0;
  virtual void SetChoseText(int index, const std::string& chose, int32_t nextid,
                            std::shared_ptr<MyIntEvent> callback) = 0;
  virtual lantern::Task IE_Chose(DialogueChapter data) = 0;
  virtual void FinishChose() = 0;
  virtual void IsShowSkip(bool isshow) = 0;

  // Effects.
  virtual lantern::Task IE_ScreenText(std::string talk) = 0;
  virtual void SetSceneName(const std::string& name) = 0;
  virtual lantern::Task IE_ChangeBg(Picture scene) = 0;
  virtual lantern::Task IE_ScreenShake() = 0;
  virtual lantern::Task IE_DarkIn() = 0;
  virtual lantern::Task IE_DarkOut() = 0;
  virtual lantern::Task IE_MemoryIn() = 0;
  virtual lantern::Task IE_MemoryOut() = 0;
  virtual lantern::Task IE_CGIn(Picture scene) = 0;
  virtual lantern::Task IE_CGOut() = 0;
  virtual lantern::Task IE_EndStory() = 0;

  // The duration multiplier of role movements and background changes.
  virtual void SetTimeScale(float value) = 0;
  virtual float GetTimeScale() const = 0;
};
