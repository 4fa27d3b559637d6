// The command line of lantern-server: the serving flags, and the "admin"
// sub-command that works on the database directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/http_front.h"

namespace lantern::server {

struct ServeOptions {
  std::string host;
  int port = 0;
  std::string db_path;
  std::string content_dir;
  std::string cert_code;
  int patch_port = 0;
  std::string patch_dir;
  bool fast_hash = false;   // cheapest password hashing, for tests only
  bool test_clock = false;  // take request times from the client's clock header
  std::optional<uint64_t> seed;
  std::string log_key_file;  // the key of the device-id hash in the log
  ConnectionLimits limits;   // not on the command line: tests shorten them
};

struct AdminOptions {
  std::string db_path;
  std::vector<std::string> command;  // the command word and its arguments
};

struct CommandLine {
  std::optional<ServeOptions> serve;
  std::optional<AdminOptions> admin;
  bool help = false;
  std::string error;  // set when the line cannot be used
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);  // args without the program name
std::string UsageText();

}  // namespace lantern::server
