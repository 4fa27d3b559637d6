// The action book: the man's portrait and five stats, and one row per action
// the server lists (G_Action, copied from the template "G_Action" as needed
// and reused). A row shows the action's icon, title, description, duration,
// coin price and the uses left today; its button starts the action.
//
// The portrait fades in over half a second each time the book opens. While
// open the book follows the man's updates: a stat shown as 0 or less that
// changes counts toward its new value one step every quarter second, after a
// second (real time); any other change shows at once. A change that arrives
// while a stat counts becomes its new goal (up or down) for the same count.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/packet_define.h"

class G_Action : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgIcon;
  lantern::Ref<lantern::Text> txtTitle, txtDesc, txtTime, txtCoin, txtTimes;
  lantern::Ref<lantern::Button> btnAction;
  int train_id = 0;

  void SetData(const PacketDefine::Action& action);
  void OnClickAction();
};

class PanelAction : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgMan;
  std::vector<lantern::Ref<lantern::Text>> txtStatus;  // Int, Str, Dex, Mor, Chr
  lantern::Ref<lantern::Object> listContent;
  float rowHeight = 200;
  std::vector<G_Action*> rows;

  static constexpr float FadeSec = 0.5f;
  static constexpr double CountDelaySec = 1, CountStepSec = 0.25;

  void Show();
  void Close();
  void OnClickClose() { Close(); }
  void Refresh();
  // Follows a change of the man's stats (see above).
  void RefreshMan();
  void OnDisable() override;
  // Whether a stat (0 Int .. 4 Chr) is still counting toward its value.
  bool IsCounting(size_t i) const { return i < kStats && counting_[i]; }

 private:
  static constexpr size_t kStats = 5;
  void ShowStat(size_t i, int value);
  lantern::Task IE_CountStat(size_t i);

  uint64_t listening_ = 0;  // the man's listener while shown
  std::array<int, kStats> shown_{}, goal_{};
  std::array<bool, kStats> counting_{};
};
