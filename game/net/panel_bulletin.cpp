/*
 * Fetches the operator's notices and lays them out as one list, at most once per stored period.
 * SysBulletin::Start compares the stored moment with the clock and starts PostBulletin, which
 * posts, waits, decodes and, given at least one notice, creates the panel, hands it the list and
 * calls ShowBulletin. That grows the pools of rows and lines, fills them and has Arrange place
 * them. The next due moment is stored last, so an earlier exit leaves the old one standing.
 */
#include "game/net/panel_bulletin.h"

#include <algorithm>
#include <chrono>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/time/datetime.h"
#include "engine/ui/layout_group.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/net/post_http.h"
#include "game/ui/ui_manager.h"

using lantern::Log;

LANTERN_TYPE(G_Bulletin) {
  t.Field("textDate", &G_Bulletin::textDate);
  t.Field("textTitle", &G_Bulletin::textTitle);
  t.Field("textContent", &G_Bulletin::textContent);
}

LANTERN_TYPE(PanelBulletin) {
  t.Base<UIPopup>();
  t.Field("ParentItem", &PanelBulletin::ParentItem);
  t.Field("textBulletin", &PanelBulletin::textBulletin);
  t.Field("objLine", &PanelBulletin::objLine);
  t.Field("rowGap", &PanelBulletin::rowGap);
}

LANTERN_TYPE(SysBulletin) {}

void G_Bulletin::SetBulletin(const std::string& date, const std::string& title, const std::string& content) {
  if (auto* t = textDate.get()) t->text = date;
  if (auto* t = textTitle.get()) t->text = title;
  if (auto* t = textContent.get()) t->text = content;
}

bool PanelBulletin::IsDue(const std::string& stored, lantern::WallTime now) {
  auto next = lantern::DateTime::Parse(stored);
  // The bound is inclusive: a stored 23:00:00Z is not due at 22:59:59 but is at 23:00:00.
  return !next || next->time_point() <= now;
}

std::string PanelBulletin::NextCheck(lantern::WallTime now) {
  return lantern::DateTime(now).AddSeconds(PeriodSeconds).ToUniversalSortable();
}

void PanelBulletin::Refresh() {
  if (bulletinSrc) ShowBulletin();
}

// Grows both pools to fit `count` notices and never shrinks them, so a second fill reuses the
// copies. If a copy fails it stops early, which is why the loops over the pools also test their
// sizes.
void PanelBulletin::CreateObj(int count) {
  // Copies of the first row and the first line, placed beside them.
  if (G_Bulletin* first = textBulletin.empty() ? nullptr : textBulletin.front().get()) {
    while (int(textBulletin.size()) < count) {
      lantern::Object* o = lantern::Instantiate(first->gameObject(), first->gameObject()->parent());
      auto* row = o ? o->GetComponent<G_Bulletin>() : nullptr;
      if (!row) return;
      textBulletin.emplace_back(row);
    }
  }
  if (lantern::Object* first = objLine.empty() ? nullptr : objLine.front().get()) {
    // One line fewer than rows: three notices need two. The cast to int matters for a count of 0,
    // since an unsigned size compared with -1 would keep the loop going.
    while (int(objLine.size()) < count - 1) {
      lantern::Object* o = lantern::Instantiate(first, first->parent());
      if (!o) return;
      objLine.emplace_back(o);
    }
  }
}

void PanelBulletin::ShowBulletin() {
  // The two branches differ in value category, so this is a temporary copy of the list, kept alive
  // by the const reference until the method returns.
  const std::vector<Bulletin>& list = bulletinSrc ? *bulletinSrc : std::vector<Bulletin>{};
  const int n = int(list.size());
  CreateObj(n);
  // With no notices the template row hides, so its placeholder never shows.
  if (n == 0 && !textBulletin.empty())
    if (auto* first = textBulletin.front().get()) first->gameObject()->SetActive(false);
  for (int i = 0; i < n && size_t(i) < textBulletin.size(); ++i) {
    G_Bulletin* row = textBulletin[i].get();
    if (!row) continue;
    row->gameObject()->SetActive(true);
    row->SetBulletin(list[i].date, list[i].title, list[i].content);
  }
  for (int i = 0; i + 1 < n && size_t(i) < objLine.size(); ++i)
    if (auto* line = objLine[i].get()) line->SetActive(true);
  // Comes after the texts are set, because row heights are measured from them.
  Arrange();
  if (auto* p = ParentItem.get()) p->transform.localPosition = {0, 0, 0};
}

void PanelBulletin::Arrange() {
  // Rows and lines stacked from the top in turn, each row as tall as its
  // text needs; the list grows to hold them for scrolling.
  lantern::Object* parent = ParentItem.get();
  if (!parent) return;
  // y is the distance down from the list's top, counted positive and negated when written to a
  // position.
  float y = rowGap;
  const int n = bulletinSrc ? int(bulletinSrc->size()) : 0;
  for (int i = 0; i < n && size_t(i) < textBulletin.size(); ++i) {
    G_Bulletin* row = textBulletin[i].get();
    if (!row) continue;
    lantern::Object* o = row->gameObject();
    float contentTop = 0;
    if (auto* c = row->textContent.get()) {
      lantern::Object* co = c->gameObject();
      // The text sits below the row's origin at a negative y; negated, it is the space above the
      // text.
      contentTop = -co->transform.localPosition.y;
      float h = lantern::PreferredSize(co).y;
      co->rect.sizeDelta.y = std::max(h, 40.f);
      // With the text 60 down and a preferred height of 30, the text gets the minimum 40 and the
      // row 60 + 40 + 10 = 110. A first row at y = 24 then leaves y at 24 + 110 + 24 = 158.
      o->rect.sizeDelta.y = contentTop + co->rect.sizeDelta.y + 10;
    }
    // Anchored across the parent's top edge with the pivot at the row's own top, so -y places the
    // row's upper edge.
    o->rect.anchorMin = {0, 1};
    o->rect.anchorMax = {1, 1};
    o->rect.pivot = {0.5f, 1};
    o->transform.localPosition = {0, -y, 0};
    y += o->rect.sizeDelta.y + rowGap;
    if (size_t(i) < objLine.size() && i + 1 < n) {
      if (lantern::Object* line = objLine[i].get()) {
        line->rect.anchorMin = {0, 1};
        line->rect.anchorMax = {1, 1};
        line->rect.pivot = {0.5f, 1};
        line->transform.localPosition = {0, -y, 0};
        y += line->rect.sizeDelta.y + rowGap;
      }
    }
  }
  parent->rect.sizeDelta.y = y;
}

void SysBulletin::Start() {
  std::string stored = LocalStore::GetString(PanelBulletin::KeyBulletin, PanelBulletin::DefaultBulletin);
  if (!PanelBulletin::IsDue(stored, lantern::Clock::Get().Now())) {
    Log::Info("Bulletin waits until " + stored);
    return;
  }
  StartSequence(PostBulletin(), "PostBulletin");
}

void SysBulletin::OnDestroy() {
  if (auto* board = board_.get()) lantern::Destroy(board);
}

namespace {
// Gives an exchange up when its sequence is dropped before the reply.
struct PostGuard {
  std::shared_ptr<Game::HttpPost> post;
  // Runs when the coroutine frame is destroyed, also in the middle of the wait; an exchange
  // already done is left alone.
  ~PostGuard() {
    if (post && !post->done()) post->Abort();
  }
};
}  // namespace

lantern::Task SysBulletin::PostBulletin() {
  if (!poster) co_return;
  PostGuard ex{poster(Define::Project::server + "getbulletin", {}, Game::RequestHeaders())};
  if (!ex.post) co_return;
  // The raw pointer is good for the whole wait because `ex`, in this same frame, shares ownership
  // of the exchange.
  co_await lantern::WaitUntil([p = ex.post.get()] { return p->done(); });
  if (ex.post->result() != Game::HttpResult::Success) {
    Log::Info(std::string("Bulletin not fetched: ") + Game::HttpResultName(ex.post->result()) + " " +
              ex.post->error());
    co_return;
  }
  auto reply = lantern::json::Decode<PanelBulletin::C_Bulletin>(ex.post->body());
  if (!reply.ok) {
    Log::Info("Bulletin not read: " + lantern::LogExcerpt(ex.post->body(), 200));
    co_return;
  }
  if (reply.value.bulletins.empty()) {
    Log::Info("Bulletin: no notices");
    co_return;
  }
  auto* ui = UIManager::instance;
  lantern::Object* o = ui ? ui->CreateUIObjAtMe("Panel_Bulletin") : nullptr;
  auto* board = o ? o->GetComponent<PanelBulletin>() : nullptr;
  if (!board) {
    Log::Error("The template Panel_Bulletin has no PanelBulletin");
    if (o) lantern::Destroy(o);
    co_return;
  }
  board_ = o;
  // The list must be in place before ShowBulletin, which reads it from the panel.
  board->bulletinSrc = std::move(reply.value.bulletins);
  board->ShowBulletin();
  // The clock is read again here, so the twelve hours count from the showing and not from the
  // request.
  LocalStore::SetString(PanelBulletin::KeyBulletin, PanelBulletin::NextCheck(lantern::Clock::Get().Now()));
  Log::Info("Bulletin shown: " + std::to_string(board->bulletinSrc->size()) + " notices");
}
