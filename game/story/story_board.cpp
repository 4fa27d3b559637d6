/*
 * Runs the path from a list of chapters to a stage being paid for or read. The board's Refresh
 * fills the chapter buttons, a tap on one swaps in that chapter's page, and each stage button
 * there looks up its own status and passes its id through SysStoryBook to the detail popup. The
 * popup hands the id to the PayStory or StartStory callback. Both callbacks must be set before
 * chapters are listed or stage details filled in, and statuses and item counts come from the
 * shared SystemData::PlayerData.
 */
#include "game/story/story_board.h"

#include <map>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;

LANTERN_TYPE(SysStoryBook) {
  t.Field("storyBorad", &SysStoryBook::storyBorad);
  t.Field("storyDetail", &SysStoryBook::storyDetail);
  t.Method("OnClickStory", &SysStoryBook::OnClickStory);
}

LANTERN_TYPE(PanelStoryBorad) {
  t.Base<UIFullScreen>();
  t.Field("imgBg", &PanelStoryBorad::imgBg);
  t.Field("Type", &PanelStoryBorad::Type);
  t.Field("ChapterList", &PanelStoryBorad::ChapterList);
  t.Field("BtnChapters", &PanelStoryBorad::BtnChapters);
  t.Field("StoryBoard", &PanelStoryBorad::StoryBoard);
  t.Field("StoryDetail", &PanelStoryBorad::StoryDetail);
  t.Field("rectContent", &PanelStoryBorad::rectContent);
  t.Field("lastBtnIndex", &PanelStoryBorad::lastBtnIndex);
  t.Field("colorBtn", &PanelStoryBorad::colorBtn);
  t.Field("colorBtnOn", &PanelStoryBorad::colorBtnOn);
  t.Method("OnClickChapterAt", &PanelStoryBorad::OnClickChapterAt);
}

LANTERN_TYPE(BtnActiveStoryDetail) {
  t.Field("isShowName", &BtnActiveStoryDetail::isShowName);
  t.Field("ChapterID", &BtnActiveStoryDetail::ChapterID);
  t.Field("StageID", &BtnActiveStoryDetail::StageID);
  t.Field("StageOrder", &BtnActiveStoryDetail::StageOrder);
  t.Field("Name", &BtnActiveStoryDetail::Name);
  t.Field("btnStage", &BtnActiveStoryDetail::btnStage);
  t.Field("Anima", &BtnActiveStoryDetail::Anima);
  t.Field("DotAnima", &BtnActiveStoryDetail::DotAnima);
  t.Method("ActiveStoryDetail", &BtnActiveStoryDetail::ActiveStoryDetail);
}

LANTERN_TYPE(PanelStoryDetail) {
  t.Base<UIPopup>();
  t.Field("StageID", &PanelStoryDetail::StageID);
  t.Field("StageOrder", &PanelStoryDetail::StageOrder);
  t.Field("Title", &PanelStoryDetail::Title);
  t.Field("Name", &PanelStoryDetail::Name);
  t.Field("Description", &PanelStoryDetail::Description);
  t.Field("BtnPay", &PanelStoryDetail::BtnPay);
  t.Field("TextPay", &PanelStoryDetail::TextPay);
  t.Field("BtnRead", &PanelStoryDetail::BtnRead);
  t.Field("objFinish", &PanelStoryDetail::objFinish);
  t.Field("ColorActive", &PanelStoryDetail::ColorActive);
  t.Field("items", &PanelStoryDetail::items);
  t.Method("OnClickPay", &PanelStoryDetail::OnClickPay);
  t.Method("OnClickRead", &PanelStoryDetail::OnClickRead);
}

// ---- SysStoryBook

void SysStoryBook::OnClickStory() {
  if (auto* b = storyBorad.get()) b->gameObject()->SetActive(true);
}

void SysStoryBook::ShowStoryDetail(int id, int order) {
  if (storyBorad && storyDetail) storyDetail->ShowStage(id, order);
}

// ---- PanelStoryBorad

void PanelStoryBorad::RefreshOptions() {
  lantern::Dropdown* dd = Type.get();
  if (!dd) return;
  // Old options go before the flow check, so without a flow the dropdown ends up empty.
  dd->ClearOptions();
  if (!SysStoryBook::FlowExists()) return;
  std::vector<std::string> texts;
  for (int key : {9000160, 9000170, 9000180, 9000190}) texts.push_back(Localization::GetString(key));
  dd->AddOptions(texts);
}

void PanelStoryBorad::Refresh() {
  // One-time setup. The listener must be added once only: RefreshSelectType calls Refresh again,
  // and repeating this step would add another listener at each change of type.
  if (!prepared_) {
    prepared_ = true;
    if (auto* bg = imgBg.get()) bg->sprite = "scene_11/scene_11";  // bundle scene_11, picture scene_11
    RefreshOptions();
    if (auto* dd = Type.get()) dd->onValueChanged.Add(this, [this](int v) { RefreshSelectType(v); });
  }
  // Every button is hidden first, so a shorter list leaves no buttons showing from a longer one.
  for (auto& b : BtnChapters) {
    if (b) b->gameObject()->SetActive(false);
  }
  listedChapters.clear();
  if (!SysStoryBook::FlowExists()) return;
  // Dropdown values count from 0 and chapter types from 1, so the first option selects type 1. A
  // board without a dropdown also lists type 1.
  int type = (Type ? Type->value() : 0) + 1;
  int last = SystemData::PlayerData.myStory.lastChapter;
  for (const auto& [id, row] : Game::sheetChapter.GetEnumerator()) {
    if (row.Type != type) continue;
    // Progress limits main chapters only: one whose id is above lastChapter is left out, while
    // chapters of other types are listed regardless.
    if (row.Type == int(Define::ChapterType::Main) && id > last) continue;
    size_t n = listedChapters.size();
    // The next free button has the same index as the next entry in listedChapters. Skipped rows
    // take up no button, so the two stay in step, and OnClickChapterAt depends on that. An empty
    // reference ends the list just as running out of buttons does.
    if (n >= BtnChapters.size() || !BtnChapters[n]) break;  // no more buttons than the list holds
    lantern::Object* btn = BtnChapters[n]->gameObject();
    btn->SetActive(true);
    // A title wraps inside its button's cell, shrinking when two lines are not
    // enough, so neighbouring titles never run into each other.
    if (titleSizes_.size() <= n) titleSizes_.resize(n + 1, 0);
    if (auto* text = btn->GetComponentInChildren<lantern::Text>(true))
      SetTextInRect(*text, Localization::GetString(id), titleSizes_[n]);
    listedChapters.push_back(id);
  }
}

void PanelStoryBorad::OnClickChapterAt(int index) {
  // An index below listedChapters.size() was given a button by Refresh, which is why the reference
  // is used below without a null check.
  if (index < 0 || size_t(index) >= listedChapters.size() || size_t(index) >= BtnChapters.size()) return;
  lantern::Object* btn = BtnChapters[index]->gameObject();
  OnClickChapter(index, listedChapters[index], btn->GetComponent<lantern::Image>(),
                 btn->GetComponentInChildren<lantern::Text>(true));
}

void PanelStoryBorad::OnClickChapter(int index, int id, lantern::Image* img, lantern::Text* text) {
  lastBtnIndex = index;
  RefreshChapter(id);
  // The old button is reset before the new one is marked. When the same button is tapped twice,
  // this order leaves it with the chosen look; the reverse would clear it.
  if (auto* prev = imgPreBtn.get()) prev->sprite = "adventu_menu_1";
  if (auto* prev = textPreBtn.get()) prev->color = colorBtn;
  if (img) img->sprite = "adventu_menu_2";
  if (text) text->color = colorBtnOn;
  imgPreBtn = img;
  textPreBtn = text;
}

void PanelStoryBorad::RefreshChapter(int id) {
  // The old page goes before the new one loads, and the reference is cleared, so a failed load
  // leaves no page and nothing to destroy a second time.
  if (auto* page = ChapterObj.get()) lantern::Destroy(page);
  ChapterObj = nullptr;
  lantern::Object* parent = StoryBoard ? StoryBoard.get() : gameObject();
  auto doc = UIPrefeb::LoadResourcesPrefeb("Chapter/" + std::to_string(id));
  lantern::Object* page = doc ? lantern::Instantiate(*doc, parent) : nullptr;
  if (!page) {
    // An empty page: the chapter has no layout yet.
    Log::Warning("No chapter page Chapter/" + std::to_string(id));
    return;
  }
  page->SetAsFirstSibling();
  ChapterObj = page;
  if (auto* content = rectContent.get()) content->rect.sizeDelta = page->rect.sizeDelta;
}

void PanelStoryBorad::RefreshSelectType(int) {
  Refresh();
  // The same position is opened again in the new list if a button is showing there. With index 4
  // chosen and three chapters in the new type, nothing is opened and the current page stays.
  if (lastBtnIndex >= 0 && size_t(lastBtnIndex) < BtnChapters.size() && BtnChapters[lastBtnIndex] &&
      BtnChapters[lastBtnIndex]->gameObject()->activeSelf()) {
    OnClickChapterAt(lastBtnIndex);
  }
}

// ---- BtnActiveStoryDetail

int BtnActiveStoryDetail::GetStageID() {
  // An id below 1000001 counts as not set and is built from chapter and order: chapter 1, order 5
  // gives 50 + 1000 + 1000000 = 1001050. Orders must stay below 100, since order 100 adds 1000 and
  // lands on the next chapter's ids. The result is stored, so later changes to chapter or order
  // don't alter it.
  if (StageID < 1000001) StageID = StageOrder * 10 + ChapterID * 1000 + 1000000;
  return StageID;
}

std::string BtnActiveStoryDetail::StageLabel(int chapter, int order) {
  return chapter > 100 ? std::to_string(order) : std::to_string(chapter) + "-" + std::to_string(order);
}

void BtnActiveStoryDetail::Refresh() {
  GetStageID();
  if (isShowName && Name) Name->text = StageLabel(ChapterID, StageOrder);
}

void BtnActiveStoryDetail::CheckUnlock() {
  // OnEnable calls this without going through Refresh, so the id is worked out here as well.
  myStatu = SystemData::PlayerData.GetStageStatu(GetStageID());
  switch (myStatu) {
    case Define::StageStatu::Lock: PlayLock(); break;
    case Define::StageStatu::UnLock:
      // The locked look is the starting point of the unlock sequence: it turns the button off and
      // resets the dots, which PlayUnlock then shows in turn.
      PlayLock();
      StartSequence(PlayUnlock(), "PlayUnlock");
      break;
    default: PlayFinish();
  }
}

void BtnActiveStoryDetail::PlayLock() {
  if (btnStage) btnStage->interactable = false;
  if (Anima) Anima->Play("Lock");
  for (auto& dot : DotAnima) {
    if (dot) dot->Play("Lock");
  }
}

// The button becomes tappable only after the whole path is drawn. With four dots that is 0.15 + 4
// * 0.45 = 1.95 seconds. An empty dot reference still uses up its 0.45 seconds.
lantern::Task BtnActiveStoryDetail::PlayUnlock() {
  co_await lantern::WaitSeconds(0.15);
  for (auto& dot : DotAnima) {
    if (dot) dot->Play("ShowDot");
    co_await lantern::WaitSeconds(0.45);
  }
  if (btnStage) btnStage->interactable = true;
  if (Anima) Anima->Play("UnlockStage");
}

void BtnActiveStoryDetail::PlayFinish() {
  if (btnStage) btnStage->interactable = true;
  if (Anima) Anima->Play("Normal");
}

void BtnActiveStoryDetail::ActiveStoryDetail() {
  // myStatu is the status from the last CheckUnlock, so a change in the player's data has no
  // effect here until the button is enabled again.
  if (!SysStoryBook::instance || myStatu == Define::StageStatu::Lock) return;
  SysStoryBook::instance->ShowStoryDetail(GetStageID(), StageOrder);
}

// ---- PanelStoryDetail

void PanelStoryDetail::ShowStage(int id, int order) {
  StageID = id;
  StageOrder = order;
  if (gameObject()->activeSelf()) {
    // Already shown: no show follows to lower a cover, so none is raised.
    Refresh();
    return;
  }
  // The cover is raised before the popup is activated, because it is the show that lowers it.
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(true);
  gameObject()->SetActive(true);
}

bool PanelStoryDetail::Affordable(const SheetDefine::StageData& row) {
  // Costs are added up per item before comparing. Two slots asking for 1 each of the same item
  // need 2; checked slot by slot, a single one held would pass both. Slots without an item or a
  // count are skipped, so a free stage leaves the map empty and is affordable.
  std::map<int, int> need;
  for (auto [id, n] : {std::pair{row.Item_01, row.ItemCount_01}, std::pair{row.Item_02, row.ItemCount_02},
                       std::pair{row.Item_03, row.ItemCount_03}}) {
    if (id > 0 && n > 0) need[id] += n;
  }
  for (auto [id, n] : need) {
    if (SystemData::PlayerData.GetItemNums(id) < n) return false;
  }
  return true;
}

void PanelStoryDetail::Refresh() {
  const SheetDefine::StageData* row = Game::sheetStage.Get(StageID);
  if (!row || !SysStoryBook::FlowExists()) return;
  // Text keys are computed: order 3 has its title at 1200030, and stage 1001010 has its name at
  // 1001010 and its description at 1001011. Stage ids built in steps of ten leave room for that
  // extra key.
  if (Title) Title->text = Localization::GetString(StageOrder * 10 + 1200000);
  if (Name) Name->text = Localization::GetString(StageID);
  if (Description) Description->text = Localization::GetString(StageID + 1);
  const std::pair<int, int> costs[] = {{row->Item_01, row->ItemCount_01},
                                       {row->Item_02, row->ItemCount_02},
                                       {row->Item_03, row->ItemCount_03}};
  for (size_t i = 0; i < items.size() && i < 3; ++i) {
    // A slot that costs nothing gets item id 0, even if its row names an item.
    if (items[i]) items[i]->SetItem(costs[i].second > 0 ? costs[i].first : 0, costs[i].second, 0);
  }
  bool affordable = Affordable(*row);
  auto statu = SystemData::PlayerData.GetStageStatu(StageID);
  // An unlocked stage keeps its pay button visible when the player can't afford it; the button
  // just stops responding and its text turns grey.
  if (statu == Define::StageStatu::UnLock) {
    if (BtnRead) BtnRead->SetActive(false);
    if (objFinish) objFinish->SetActive(false);
    if (BtnPay) {
      BtnPay->gameObject()->SetActive(true);
      BtnPay->interactable = affordable;
    }
    if (TextPay) TextPay->color = affordable ? ColorActive : lantern::Color{0.5f, 0.5f, 0.5f, 1};
  } else if (statu == Define::StageStatu::Finish) {
    if (BtnRead) BtnRead->SetActive(true);
    if (objFinish) objFinish->SetActive(true);
    if (BtnPay) BtnPay->gameObject()->SetActive(false);
  }
  ToolKit::UnLoadAssetBundle("ui_icon");
}

void PanelStoryDetail::OnClickPay() {
  // A payment goes out only while the button reports itself usable, so a call that gets here
  // another way is dropped.
  if (!SysStoryBook::PayStory || !BtnPay || !BtnPay->IsUsable()) return;
  SysStoryBook::PayStory(StageID);
}

void PanelStoryDetail::OnClickRead() {
  if (SysStoryBook::StartStory) SysStoryBook::StartStory(StageID);
}
