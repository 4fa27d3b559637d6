// The visiting neighbour's offer: what the special action pays (coins and an
// item), the camp it leans to, its title and description, and the answer
// (Accept / Refuse) that goes back through the man's scheduler. It is a popup
// of the UI root, so it closes itself when the house is gone.
#pragma once

#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_popup.h"

class PanelNpcAction : public UIPopup {
 public:
  // The open panel, if any.
  static inline lantern::Ref<PanelNpcAction> open;

  int TrainID = 0;
  lantern::Ref<lantern::Object> Reward0, Reward1;
  lantern::Ref<lantern::Image> imgReward0, imgReward1, imgCamp;
  lantern::Ref<lantern::Text> textReward0, textReward1, textTitle, textDesc;

  // Shows the offer of action `id`; 0 (or an action without a row) closes.
  void SetData(int id);
  void OnClickAccept();
  void OnClickRefuse();
  void Update() override;

  // The camp icon of a show type; empty for none (the icon is then clear).
  static std::string CampSprite(const std::string& showType);

 private:
  void Reply(int accept);
};
