// The daily gift calendar shown once after login: seven days with their
// rewards, the days already taken checked, today's check stamped on. The
// server has already given today's reward; the panel only shows it.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "engine/sequence/task.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/sheets/sheet_define.h"
#include "game/ui/ui_popup.h"

class G_DailyItem : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> Day, Count;
  lantern::Ref<lantern::Image> Icon, Check;

  void SetData(const SheetDefine::DailyGiftData& row, bool taken, bool today);

 private:
  lantern::Task IE_Stamp();
};

class PanelDailyGift : public UIPopup {
 public:
  lantern::Ref<lantern::Image> imgPlayer;
  std::vector<lantern::Ref<G_DailyItem>> DailyItems;
  float FadeSec = 0.3f;

  void Refresh() override;
  void Hide() override;
  void OnDestroy() override;
};
