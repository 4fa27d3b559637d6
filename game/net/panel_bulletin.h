// The bulletin board: the operator's notices (date, title, text), fetched
// with a request of its own that carries no envelope. The house opens it by
// itself at most once in twelve hours, and only when a fetch brought
// something to show: a failed or empty fetch shows nothing and leaves the
// next login free to try again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/record.h"
#include "engine/scene/object.h"
#include "engine/sequence/task.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "game/net/http_transport.h"
#include "game/ui/ui_popup.h"

// One notice row: its date, title and text.
class G_Bulletin : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> textDate, textTitle, textContent;
  void SetBulletin(const std::string& date, const std::string& title, const std::string& content);
};

class PanelBulletin : public UIPopup {
 public:
  struct Bulletin {
    std::string date, title, content;
  };
  struct C_Bulletin {
    std::vector<Bulletin> bulletins;
    int64_t error_Code = 0;
    std::string error_Msg;
  };

  lantern::Ref<lantern::Object> ParentItem;            // the list; back at its top after each fill
  std::vector<lantern::Ref<G_Bulletin>> textBulletin;  // the first is the template for more
  std::vector<lantern::Ref<lantern::Object>> objLine;  // separator lines; the first is the template
  float rowGap = 24;                                   // between a row and a line
  std::optional<std::vector<Bulletin>> bulletinSrc;

  void Refresh() override;
  void ShowBulletin();
  void CreateObj(int count);

  // The stored moment before which the board does not open again.
  static inline const std::string KeyBulletin = "Bulletin";
  static inline const std::string DefaultBulletin = "2000-1-1 01:01:01Z";
  static constexpr double PeriodSeconds = 12 * 3600.0;
  // Whether the board may open at `now` after the stored text `stored`; a
  // text that is no date-time counts as due.
  static bool IsDue(const std::string& stored, lantern::WallTime now);
  // The text stored after the board opened at `now` (universal time).
  static std::string NextCheck(lantern::WallTime now);

 private:
  void Arrange();
};

// Lives in the house: when it starts and the board is due, it fetches the
// notices and opens the board over the house if there are any. The board
// closes with the house.
class SysBulletin : public lantern::Component {
 public:
  // Starts the form post of the fetch (InstallHttpTransport sets it); none:
  // no fetch.
  static inline Game::HttpPoster poster;

  void Start() override;
  void OnDestroy() override;
  lantern::Task PostBulletin();

 private:
  lantern::Ref<lantern::Object> board_;
};

LANTERN_JSON_FIELDS(PanelBulletin::Bulletin, date, title, content)
LANTERN_JSON_FIELDS(PanelBulletin::C_Bulletin, bulletins, error_Code, error_Msg)
