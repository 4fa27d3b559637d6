// The text of a localization row in a language: the zh_CHT column for
// "zh-CHT", zh_CHS for "zh-CHS", en_US for any other code (an absent column
// reads as empty), with every backslash-n pair turned into a line break.
// Name tags are left for the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Nothing when the localization sheet has no row for the key.
std::optional<std::string> LocalizationText(int32_t pkey, std::string_view language);
