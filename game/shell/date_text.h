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

// Reads the form above and ISO 8601: "Y-M-D", then optionally a space or 'T'
// and "H:M" with optional seconds and fraction, then optionally 'Z' or an
// offset (+08:00, +0800, -05). Without a zone the text is local time. Parts
// may be unpadded and the date may use '/'. Nothing when the text is not a
// valid date-time (month 13, 31 April, hour 24, trailing text, ...).
std::optional<lantern::WallTime> ParseDateTime(std::string_view text);
