// PanelInteractive: the buttons over a tapped figure of the house. The man
// gets Eat, Sleep, Gift, Talk (from house level 3) and None; a cat Feed and
// None with its level; trash Clear. The Talk button opens up to three
// conversations once the talk-with lock has run out, and counts the lock
// down until then.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/base/define.h"

class BaseInteractive;
class G_Timer;

class PanelInteractive : public lantern::Component {
 public:
  static inline PanelInteractive* instance = nullptr;

  lantern::Ref<lantern::Object> objButtonGroup;
  lantern::Ref<lantern::Object> objTalk;                     // G_ActTalk
  std::vector<lantern::Ref<lantern::Button>> btnTalkChoose;  // three Btn_TalkChoose
  lantern::Ref<G_Timer> talkTimer;
  lantern::Ref<lantern::Text> txtLv;
  lantern::Ref<BaseInteractive> target;
  std::map<Define::ActionType, lantern::Object*> btnAct;

  // The feeding and gift controllers open their give panels for the tapped
  // character through these, when they exist.
  static inline std::function<void(BaseInteractive*)> OpenFood;
  static inline std::function<void()> OpenGift;
  static inline std::function<void(BaseInteractive*)> ClearTrash;
  static inline std::function<void()> FeedCat;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetEnable(BaseInteractive* tapped, float width, float height);
  void ShowButton(Define::ActionType type, bool on);
  void Close();
  void HidePanel();
  void OnClickAction(Define::ActionType action);

  void OnClickEat();
  void OnClickGift();
  void OnClickSleep();
  void OnClickTalk();
  void OnClickClear();
  void OnClickFeed();
  void OnClickCloseTalk();
  void OnClickTalkChoose(int index);
  // Enables the Talk button once the talk-with lock has run out; while it
  // runs, the button is disabled and its timer counts the lock down (and
  // calls this again at its end). True when a talk may start.
  bool RefreshTalk();

 private:
  std::vector<int> talkKeys_;
  void FindButtons();
};
