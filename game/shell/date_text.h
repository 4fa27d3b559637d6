// Date-time texts of the game: the one form it writes (to the key-value store
// and in what it agrees with the server, "YYYY-MM-DD HH:MM:SS" in local
// time) and the general parser for the texts it reads back or receives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/time/clock.h"

// The moment `seconds` from the clock's now (a server duration turned into a
// due time). Not-a-number counts as 0; the span is held within 100 years.
lantern::WallTime SecondsFromNow(double seconds);

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string DateTimeText(lantern::WallTime t);

// Reads the form above and ISO 8601 (with 'Z' or an offset: universal time;
// without: local time). Nothing when the text is not a valid date-time.
std::optional<lantern::WallTime> ParseDateTime(std::string_view text);
