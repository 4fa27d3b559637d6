// The action book: the man's portrait and five stats, and one row per action
// the server lists (G_Action, copied from the template "G_Action" as needed
// and reused). A row shows the action's icon, title, description, duration,
// coin price and the uses left today; its button starts the action.
#pragma once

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

  void Show();
  void Close();
  void OnClickClose() { Close(); }
  void Refresh();
  void RefreshMan();

 private:
  uint64_t listening_ = 0;  // the man's listener while shown
};
