// The bird's request popup: the quest's title and description, the one item
// it asks for, its three rewards, the camp it serves, a countdown of the
// state, and Accept and Refuse (offered) or the hand-in button (accepted).
// It lives in the main scene and closes by hiding.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_popup.h"

namespace SheetDefine {
struct QuestData;
}
class G_Item;

class PanelRequest : public UIPopup {
 public:
  lantern::Ref<lantern::Text> Title, Desc;
  lantern::Ref<G_Item> Require;
  std::vector<lantern::Ref<G_Item>> Rewards;
  lantern::Ref<lantern::Object> Accept, Pay, Refuse;
  lantern::Ref<lantern::Button> BtnPay;
  lantern::Ref<lantern::Image> ImgPay;
  lantern::Ref<lantern::Text> TextPay;
  lantern::Ref<lantern::Text> TextTimeLeft;
  lantern::Ref<lantern::Image> CampIcon;
  std::vector<lantern::Color> colorCampIcon;  // light, dark, neutral
  int PreStatu = -1;
  lantern::WallTime TimeLeft{};

  void SetEnable(int id, int statu);
  void SetTimeLeft(int time);
  using UIPopup::Refresh;
  void Refresh(int id);
  void Hide() override;
  void CheckCanPay(const SheetDefine::QuestData& data);
  void RefreshBtnStatu(int statu);
  void SetReward(int i, int id, int count);
  void OnTickerRefresh();
  void OnClickAccept();
  void OnClickRefuse();
  void OnClickPay();
  // The camp icon explains the balance: the camp popup.
  void OnClickCamp();
  // Closes by hiding, when shown.
  void Close();
  bool Shown() const;

  // The one-second tick while the popup is open.
  lantern::Task BirdQuest(int run);
  bool Ticking() const { return ticking_; }
  bool ticking_ = false;
  int tickRun_ = 0;

  static constexpr lantern::Color PayTextColor{0.98f, 0.92f, 0.86f, 1};
};
