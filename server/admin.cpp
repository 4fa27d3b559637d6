#include "server/admin.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "server/database.h"
#include "server/player_items.h"
#include "server/player_store.h"
#include "server/schema.h"

namespace lantern::server {

namespace {

std::optional<int64_t> ParseInt(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

int RunAdmin(const std::string& db_path, const std::vector<std::string>& command, std::ostream& out,
             std::ostream& err) {
  const std::string word = command.empty() ? std::string() : command[0];
  std::error_code ec;
  // A mistyped path must not quietly create an empty database.
  if (!std::filesystem::is_regular_file(db_path, ec)) {
    err << "admin: no database at " << db_path << '\n';
    return 1;
  }
  try {
    Database db(db_path);
    MigrateSchema(db);
    if (word == "players" && command.size() == 1) {
      for (const Player& p : AllPlayers(db)) {
        out << (p.udid ? *p.udid : std::string("-")) << ' ' << p.playername << ' ' << p.link_code << '\n';
      }
      return 0;
    }
    if ((word == "set-stage" || word == "set-item") && command.size() == 4) {
      auto id = ParseInt(command[2]);
      auto value = ParseInt(command[3]);
      if (!id || !value || *id <= 0 || *id > INT32_MAX || *value < 0 || *value > INT32_MAX) {
        err << word << ": the id and value must be non-negative integers\n";
        return 2;
      }
      if (word == "set-stage" && *value > 2) {
        err << "set-stage: STATUS is 0 (locked), 1 (unlocked) or 2 (finished)\n";
        return 2;
      }
      Transaction tx(db);
      std::optional<Player> p = FindPlayerByUdid(db, command[1]);
      if (!p) {
        err << word << ": no player with udid " << command[1] << '\n';
        return 1;
      }
      if (word == "set-stage") {
        SetStageStatus(db, p->id, *id, *value);
      } else {
        SetItemCount(db, *p, *id, *value);
        SavePlayer(db, *p);
      }
      tx.Commit();
      return 0;
    }
  } catch (const DbError& e) {
    err << "admin: " << e.what() << '\n';
    return 1;
  }
  err << "admin: unknown command or wrong arguments: " << word << '\n';
  return 2;
}

}  // namespace lantern::server
