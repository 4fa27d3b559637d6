/*
 * Drives a ring of character pages from one index. A refresh and a page switch both fill the
 * page's fields, choose the full figure and set the name, but only a refresh fades the figure in.
 * The player's and the man's pages read live state and level sheets; the neighbours' pages get
 * just a figure and a name here.
 */
#include "game/shell/panel_intro.h"

#include <algorithm>
#include <string>

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/shell/panel_info.h"
#include "game/shell/sys_main.h"
#include "game/ui/layout_helpers.h"

LANTERN_TYPE(PanelIntro) {
  t.Base<UIPopup>();
  t.Field("imgFull", &PanelIntro::imgFull);
  t.Field("objIntro", &PanelIntro::objIntro);
  t.Field("Name", &PanelIntro::Name);
  t.Field("Lv", &PanelIntro::Lv);
  t.Field("ExpPercent", &PanelIntro::ExpPercent);
  t.Field("HouseLv", &PanelIntro::HouseLv);
  t.Field("sliderLove", &PanelIntro::sliderLove);
  t.Field("textLoveTitle", &PanelIntro::textLoveTitle);
  t.Field("textLove", &PanelIntro::textLove);
  t.Field("textHungry", &PanelIntro::textHungry);
  t.Field("textTired", &PanelIntro::textTired);
  t.Field("textStatu", &PanelIntro::textStatu);
  t.Field("iIndex", &PanelIntro::iIndex);
  t.Method("OnClickSwitch", &PanelIntro::OnClickSwitch);
}

namespace {

// The full figure of each page: bundle and picture.
const char* const kFigureBundle[PanelIntro::kPages] = {"role2", "role3", "role4", "role5", "role6"};
// The names of the neighbours' pages.
constexpr int kNeighbourName[3] = {9000760, 9000770, 9000780};

}  // namespace

void PanelIntro::Refresh() {
  RefreshInfo(iIndex);
  RefreshFull(iIndex);
  RefreshName(iIndex);
  if (auto* img = imgFull.get()) {
    // An earlier fade leaves the figure opaque, so it is made transparent before the next one
    // starts.
    img->color.a = 0;
    lantern::tween::Fade(img, 1.f, 0.5f);
  }
}

void PanelIntro::Hide() {
  // The next Refresh picks the picture again from iIndex.
  if (auto* img = imgFull.get()) img->sprite.clear();
}

void PanelIntro::OnClickSwitch(int value) {
  if (iIndex >= 0 && size_t(iIndex) < objIntro.size())
    if (auto* page = objIntro[iIndex].get()) page->SetActive(false);
  // The remainder of a negative number is negative in C++, so kPages is added and the remainder
  // taken again: 0 with -1 gives -1, then 4.
  iIndex = ((iIndex + value) % kPages + kPages) % kPages;
  RefreshInfo(iIndex);
  RefreshFull(iIndex);
  RefreshName(iIndex);
}

void PanelIntro::RefreshInfo(int index) {
  for (size_t i = 0; i < objIntro.size(); ++i)
    if (auto* page = objIntro[i].get()) page->SetActive(int(i) == index);
  if (index == 0) {
    const auto& player = SystemData::PlayerData;
    // Without a row for the level, all three texts keep what they had, the house level included.
    if (!Game::sheetPlayerLevel.Get(player.Level)) return;
    SetText(Lv, "Lv." + std::to_string(player.Level));
    SetText(ExpPercent,
            Localization::Format("{0:0}%", {PanelInfo::ExpShare(player.Level, player.Exp) * 100.0}));
    SetText(HouseLv, "Lv." + std::to_string(player.HouseLv));
  } else if (index == 1) {
    const auto& man = SystemData::ManData;
    // An empty or short love sheet leaves the love fields as they are.
    if (auto love = GetLoveData()) {
      // A cap of zero or less reads as a full slider instead of dividing by it.
      if (auto* s = sliderLove.get())
        s->SetValueWithoutNotify(love->LoveMax > 0 ? float(man.Love) / float(love->LoveMax) : 1.f);
      SetText(textLoveTitle, SysMain::GetStringBypKey(love->NameID));
      SetText(textLove, Localization::Format("{0} / {1}", {man.Love, love->LoveMax}));
    }
    // Hungry counts out of 200 and Tired out of 100, so 150 reads 75% and 40 reads 40%.
    SetText(textHungry, Localization::Format("{0:N0}%", {man.Hungry / 200.0 * 100}));
    SetText(textTired, Localization::Format("{0:N0}%", {man.Tired / 100.0 * 100}));
    for (size_t i = 0; i < textStatu.size() && i < man.Status.size(); ++i)
      SetText(textStatu[i], std::to_string(man.Status[i]));
  }
}

void PanelIntro::RefreshFull(int index) {
  auto* img = imgFull.get();
  if (!img || index < 0 || index >= kPages) return;
  // Only the man's picture name comes from the player state; page 0, for example, has the fixed
  // "role2/role2_0".
  std::string picture =
      index == 1 ? SystemData::PlayerData.GetManSpriteName() : std::string(kFigureBundle[index]) + "_0";
  img->sprite = std::string(kFigureBundle[index]) + "/" + picture;
}

void PanelIntro::RefreshName(int index) {
  std::string name;
  if (index == 0)
    name = SystemData::PlayerData.PlayerName;
  else if (index == 1)
    name = SystemData::ManData.Name;
  else if (index >= 2 && index < kPages)
    name = SysMain::GetStringBypKey(kNeighbourName[index - 2]);
  SetText(Name, name);
  if (auto* t = Name.get()) {
    // 0 means not recorded yet. The size is taken before the first fitting, so a short name after
    // a long one grows back.
    if (nameSize_ == 0) nameSize_ = t->fontSize;
    FitTextToWidth(*t, nameSize_);
  }
}

// Missing rows are skipped, and love equal to a cap belongs to the next row: with only rows 0 (cap
// 500) and 8 (cap 57000), a love of 500 gives row 8. The row is returned as a copy.
std::optional<SheetDefine::LoveLevelData> PanelIntro::GetLoveData() {
  const int love = SystemData::ManData.Love;
  for (int key = 0; key <= 8; ++key) {
    const auto* row = Game::sheetLoveLv.Get(key);
    if (row && row->LoveMax > love) return *row;
  }
  if (const auto* last = Game::sheetLoveLv.Get(8)) return *last;
  return std::nullopt;
}
