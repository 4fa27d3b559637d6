// Text lengths of the story stage: how long a line types (tags are applied,
// never typed, so they do not count).
#pragma once

#include <string>
#include <string_view>

namespace StoryText {

// UTF-16 units of the text after every "<...>" (shortest match) is removed:
// the length that sets a line's typing time.
int TypedLength(std::string_view text);
// UTF-16 units of the whole text, tags included.
int Utf16Length(std::string_view text);
// Characters (code points) a player reads: tags not counted.
int VisibleCount(std::string_view text);

}  // namespace StoryText
