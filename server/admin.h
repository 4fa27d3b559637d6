// The admin command: lists players and sets a player's stage or item counts
// directly in the database, whether or not a server is running on it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lantern::server {

// Runs one admin command ("players", "set-stage UDID STAGE_ID STATUS",
// "set-item UDID ITEM_ID COUNT") on the database; returns the exit code.
int RunAdmin(const std::string& db_path, const std::vector<std::string>& command, std::ostream& out,
             std::ostream& err);

}  // namespace lantern::server
