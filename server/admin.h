// The admin command: lists players, sets up a player (stages, items, whitelisted
// fields, timers), adds bulletins and shows a player's whole state as one JSON
// object, directly in the database, whether or not a server is running on it.
// Every value reaches SQL as a bound parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lantern::server {

// Runs one admin command ("players", "set-stage UDID STAGE_ID STATUS",
// "set-item UDID ITEM_ID COUNT", "set-player UDID FIELD VALUE",
// "set-timer UDID KIND SECONDS", "add-bulletin DATE TITLE TEXT",
// "show UDID") on the database; returns the exit code (2: bad arguments).
// `now` is the server's clock (the system clock when empty): a server run on
// a clock of its own must set up timers from that clock, not the wall's.
int RunAdmin(const std::string& db_path, const std::vector<std::string>& command, std::ostream& out,
             std::ostream& err, const std::function<int64_t()>& now = {});

}  // namespace lantern::server
