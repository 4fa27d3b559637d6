/*
 * Fills the calendar's slots from the daily gift sheet and animates today's check. Refresh fades
 * the portrait in, pairs slot i with sheet row i + 1 and passes the row to SetData, which picks
 * the reward to show and sets the check. For today's slot SetData leaves the check large and
 * transparent and starts IE_Stamp, which shrinks it and fades it in. The portrait's role2 bundle
 * is unloaded in OnDestroy.
 */
#include "game/features/panel_daily_gift.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/audio/sys_music.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"
#include "game/ui/item_icon.h"

LANTERN_TYPE(G_DailyItem) {
  t.Field("Day", &G_DailyItem::Day);
  t.Field("Count", &G_DailyItem::Count);
  t.Field("Icon", &G_DailyItem::Icon);
  t.Field("Check", &G_DailyItem::Check);
}

LANTERN_TYPE(PanelDailyGift) {
  t.Base<UIPopup>();
  t.Field("imgPlayer", &PanelDailyGift::imgPlayer);
  t.Field("DailyItems", &PanelDailyGift::DailyItems);
  t.Field("FadeSec", &PanelDailyGift::FadeSec);
}

namespace {
constexpr int kDayKeyBase = 9000620;
constexpr float kStampScale = 5, kStampSec = 0.5f;
}  // namespace

void G_DailyItem::SetData(const SheetDefine::DailyGiftData& row, bool taken, bool today) {
  // Row 1 takes its label from string 9000621, row 7 from 9000627.
  if (lantern::Text* t = Day.get()) t->text = Localization::GetString(row.pkey + kDayKeyBase);
  int item = 0, amount = 0;
  if (row.game_coin != 0) {
    item = Define::AssignItem::Coin, amount = row.game_coin;
  } else if (row.shop_coin != 0) {
    item = Define::AssignItem::Cash, amount = row.shop_coin;
  } else if (row.ItemCount_01 != 0) {
    item = row.Item_01, amount = row.ItemCount_01;
  }
  // With no reward in the row, item stays 0: the count is blank and the icon transparent.
  if (lantern::Text* t = Count.get()) t->text = item ? "x" + std::to_string(amount) : "";
  if (lantern::Image* i = Icon.get()) {
    if (item) ItemIcon::Show(*i, item);
    i->color.a = item ? 1 : 0;
  }
  lantern::Image* check = Check.get();
  if (!check) return;
  // Days to come show no check at all.
  check->gameObject()->SetActive(taken || today);
  // Back to opaque first, since an earlier call for today may have left the alpha at 0.
  check->color = lantern::Color::White();
  if (today) {
    check->color.a = 0;
    check->gameObject()->transform.localScale = {kStampScale, kStampScale, 1};
    StartSequence(IE_Stamp(), "Stamp");
  }
}

// Today's check is stamped on once the calendar has been seen for a moment.
lantern::Task G_DailyItem::IE_Stamp() {
  co_await lantern::WaitRealSeconds(1);
  co_await lantern::NextFrame();
  // Looked up after the waits, as the check may have been destroyed in the meantime.
  lantern::Image* check = Check.get();
  if (!check) co_return;
  lantern::tween::Fade(check, 1, kStampSec);
  lantern::tween::Scale(check->gameObject(), 1, kStampSec)->SetEase(lantern::Ease::OutQuart);
  if (SysMusic* m = SysMusic::instance) m->PlaySound("s_17");
}

void PanelDailyGift::Refresh() {
  if (lantern::Image* p = imgPlayer.get()) {
    p->sprite = "role2/role2_0";
    p->color.a = 0;
    lantern::tween::Fade(p, 1, FadeSec);
  }
  // DailyBonus is the zero-based slot of today: at 2, slots 0 and 1 are taken, slot 2 (row 3) is
  // stamped and the later ones are still to come.
  const int today = SystemData::PlayerData.DailyBonus;
  for (int i = 0; i < int(DailyItems.size()); ++i) {
    G_DailyItem* day = DailyItems[size_t(i)].get();
    const auto* row = Game::sheetDailyGift.Get(i + 1);
    if (!day) continue;
    if (!row) {
      lantern::Log::Warning("No daily gift row " + std::to_string(i + 1));
      day->gameObject()->SetActive(false);
      continue;
    }
    day->SetData(*row, i < today, i == today);
  }
}

void PanelDailyGift::Hide() {
  if (lantern::Image* p = imgPlayer.get()) lantern::tween::Fade(p, 0, FadeSec);
}

void PanelDailyGift::OnDestroy() {
  ToolKit::UnLoadAssetBundle("role2");
}
