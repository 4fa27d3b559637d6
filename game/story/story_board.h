// The story board of the house: the chapters of one chapter type, a chapter's
// page of stage buttons (locked, newly unlocked with its path of dots, or
// finished) and the stage detail popup that pays for and plays a stage, or
// plays a finished one again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/define.h"
#include "game/base/sheets/sheet_define.h"
#include "game/ui/button_ex.h"
#include "game/ui/g_item.h"
#include "game/ui/ui_popup.h"

class PanelStoryBorad;
class PanelStoryDetail;

class SysStoryBook : public lantern::Component {
 public:
  static inline SysStoryBook* instance = nullptr;
  // The flow controller's ways into a story, set while it exists: pay for a
  // stage on the server and play it, or play it without a request.
  static inline std::function<void(int)> PayStory, StartStory;
  static bool FlowExists() { return bool(PayStory) && bool(StartStory); }
  lantern::Ref<PanelStoryBorad> storyBorad;
  lantern::Ref<PanelStoryDetail> storyDetail;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void OnClickStory();
  void ShowStoryDetail(int id, int order);
};

class PanelStoryBorad : public UIFullScreen {
 public:
  lantern::Ref<lantern::Image> imgBg;
  lantern::Ref<lantern::Dropdown> Type;
  lantern::Ref<lantern::Object> ChapterList;
  std::vector<lantern::Ref<lantern::Button>> BtnChapters;
  lantern::Ref<lantern::Object> StoryBoard;
  lantern::Ref<lantern::Object> StoryDetail;
  lantern::Ref<lantern::Object> rectContent;
  lantern::Ref<lantern::Object> ChapterObj;
  lantern::Ref<lantern::Text> textPreBtn;
  lantern::Ref<lantern::Image> imgPreBtn;
  int lastBtnIndex = 0;
  lantern::Color colorBtn{0.34f, 0.28f, 0.17f, 1};  // a chapter title; the chosen one's below
  lantern::Color colorBtnOn = lantern::Color::White();
  // The chapter id each shown chapter button opens, in list order.
  std::vector<int> listedChapters;

  void Refresh() override;
  void RefreshOptions();
  // A chapter button's tap: the chapter listed at `index`.
  void OnClickChapterAt(int index);
  void OnClickChapter(int index, int id, lantern::Image* img, lantern::Text* text);
  void RefreshChapter(int id);
  void RefreshSelectType(int select);

 private:
  bool prepared_ = false;
  uint64_t typeListener_ = 0;
  std::vector<int> titleSizes_;  // each chapter button's title size in the template
};

class BtnActiveStoryDetail : public lantern::Component {
 public:
  bool isShowName = true;
  int ChapterID = 0, StageID = 0, StageOrder = 0;
  lantern::Ref<lantern::Text> Name;
  lantern::Ref<lantern::Button> btnStage;
  lantern::Ref<lantern::Animator> Anima;
  std::vector<lantern::Ref<lantern::Animator>> DotAnima;
  Define::StageStatu myStatu = Define::StageStatu::Lock;

  void Start() override { Refresh(); }
  void OnEnable() override { CheckUnlock(); }
  void Refresh();
  void CheckUnlock();
  void PlayLock();
  lantern::Task PlayUnlock();
  void PlayFinish();
  void ActiveStoryDetail();
  int GetStageID();
  // The "2-3" (or, in a chapter above 100, "3") of the button.
  static std::string StageLabel(int chapter, int order);
};

class PanelStoryDetail : public UIPopup {
 public:
  int StageID = 0, StageOrder = 0;
  lantern::Ref<lantern::Text> Title, Name, Description;
  lantern::Ref<ButtonEx> BtnPay;
  lantern::Ref<lantern::Text> TextPay;
  lantern::Ref<lantern::Object> BtnRead, objFinish;
  lantern::Color ColorActive{0.98f, 0.92f, 0.85f, 1};
  std::vector<lantern::Ref<G_Item>> items;

  void ShowStage(int id, int order);
  void Refresh() override;
  void OnClickPay();
  void OnClickRead();
  // The player holds every cost of the stage row (an item named twice is
  // summed, as the server counts it).
  static bool Affordable(const SheetDefine::StageData& row);
};
