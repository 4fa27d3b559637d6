// The story stage: the full-screen panel of the Story scene. It shows the
// talk box (speaker, head, typed line, continue marker), takes the taps that
// finish or pass a line and the skip button, offers the choices, keeps the
// line-up of roles, and runs the full-screen effects (background with its
// place-name plate, screen text, shake, dark, memory, CG, the closing fade).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/story/btn_dialogue_chose.h"
#include "game/story/role_ctrl.h"
#include "game/story/story_stage.h"

// The roles on stage by id, in order of addition; a role added after a
// removal takes the place the removed one left (as a hash table with a free
// list does), so the line-up order matches what players have always seen.
class RoleTable {
 public:
  RoleCtrl* Find(int32_t id) const;
  bool Contains(int32_t id) const { return Find(id) != nullptr; }
  void Add(int32_t id, RoleCtrl* role);
  void Remove(int32_t id);
  int Count() const;
  // The roles in table order.
  std::vector<RoleCtrl*> Roles() const;
  void Clear() { slots_.clear(), free_.clear(); }

 private:
  struct Slot {
    int32_t id = 0;
    lantern::Ref<RoleCtrl> role;
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
};

class PanelStory : public lantern::Component, public IStoryStage {
 public:
  lantern::Ref<lantern::Image> Background;
  lantern::Ref<lantern::Image> Black;
  lantern::Ref<lantern::Image> Yellow;
  lantern::Ref<lantern::Image> CG;
  lantern::Ref<lantern::CanvasGroup> GroupScreenText;
  lantern::Ref<lantern::Object> RectMaskScreen;
  lantern::Ref<lantern::Object> RectScreenText;
  lantern::Ref<lantern::Text> ScreenText;
  lantern::Ref<lantern::Text> SceneName;
  lantern::Ref<lantern::Image> TalkDot;
  lantern::Ref<lantern::CanvasGroup> GroupTalk;
  lantern::Ref<lantern::CanvasGroup> GroupPlaceName;
  lantern::Ref<lantern::Image> Head;
  lantern::Ref<lantern::Object> ObjName;
  lantern::Ref<lantern::Text> Talker;
  lantern::Ref<lantern::Text> TalkSrc;
  lantern::Ref<lantern::Image> imgSkip;
  lantern::Ref<lantern::Button> btnSkip;
  std::vector<lantern::Ref<BtnDialogueChose>> btnChose;
  float TalkSpeed = 0.12f;
  float secFade = 0.8f;
  float secFadeScreenText = 4.5f;
  lantern::TweenPtr nowteen;
  bool AutoPass = false;
  bool PassNext = false;
  float TwoOfLRX = 500;
  float ThreeOfLRX = 650;
  lantern::Ref<RoleCtrl> roleCtrls;
  float TimeScale = 1;
  RoleTable objRole;

  // The narrator's name, which shows no name plate.
  static constexpr const char* kNarrator = "旁白";

  void OnEnable() override;

  // Talk box and input.
  void SetTalker(const std::string& name, Picture img) override;
  lantern::Task IE_Talk(std::string talk) override;
  lantern::Task IE_ShowTalk();
  lantern::Task WaitForEnter();
  void OnClickTalk();
  void OnClickSkip();
  void IsShowSkip(bool isshow) override;
  void SetChoseText(int index, const std::string& chose, int32_t nextid,
                    std::shared_ptr<MyIntEvent> callback) override;
  lantern::Task IE_Chose(DialogueChapter data) override;
  void FinishChose() override;
  void SetTimeScale(float value) override { TimeScale = value; }
  float GetTimeScale() const override { return TimeScale; }
  bool GetIsPassNext() const { return PassNext; }
  void TweenComplete() { nowteen = nullptr; }

  // Line-up.
  void AddRole(int32_t roleid, Picture full, Picture face) override;
  void ChangeRoleFace(int32_t roleid, Picture face) override;
  lantern::Task IE_RoleIn(int32_t type, int32_t roleid) override;
  lantern::Task IE_RoleOut(int32_t type, int32_t roleid) override;
  lantern::Task IE_RolRePosition(float leavepos);
  lantern::Task IE_RoleShake(int32_t roleid) override;

  // Effects.
  void SetSceneName(const std::string& name) override;
  lantern::Task IE_ChangeBg(Picture scene) override;
  lantern::Task IE_ScreenText(std::string talk) override;
  lantern::Task IE_ScreenShake() override;
  lantern::Task IE_DarkIn() override;
  lantern::Task IE_DarkOut() override;
  lantern::Task IE_MemoryIn() override;
  lantern::Task IE_MemoryOut() override;
  lantern::Task IE_CGIn(Picture scene) override;
  lantern::Task IE_CGOut() override;
  lantern::Task IE_EndStory() override;

  // Seconds a line takes to type: TalkSpeed per character, tags not counted.
  float TypingSeconds(const std::string& talk) const;

  // The pictures currently shown by the stage's layers.
  Picture backgroundPicture, cgPicture, headPicture;

 private:
  void Reset();
  // Fades that nothing waits for. Coroutines keep every tween they wait for
  // in a named local and start the others through these: g++ 12 destroys
  // some temporaries of a coroutine body twice.
  static void StartFade(lantern::Graphic* g, float alpha, float seconds);
  static void StartFade(lantern::CanvasGroup* g, float alpha, float seconds);
  // Registers a tween as the current one (a tap completes it).
  lantern::TweenPtr Register(lantern::TweenPtr t) { return nowteen = std::move(t); }

  bool reset_ = false;
};

// Shows a picture on an image: the image draws it by name.
void ShowPicture(lantern::Image* img, const Picture& pic);
