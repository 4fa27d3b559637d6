// Date-time texts of the game: the one form it writes to the key-value store
// ("YYYY-MM-DD HH:MM:SS" in local time) and the parsers for the texts it
// reads back and for those the server sends. The server keeps universal
// time: a date-time in a reply is universal time, with or without a zone
// mark, and becomes a moment at once; whatever shows one shows it in local
// time (FormatDateTime) and whatever compares one compares moments.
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
// A date-time of a server reply: the same forms, but without a zone it is
// universal time.
std::optional<lantern::WallTime> ParseReplyDateTime(std::string_view text);
