// Text helpers of the story stage: typing lengths and the partly typed form
// of a rich text, whose tags are applied, never typed.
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
// The text cut after `count` readable characters, every tag kept in place so
// colours apply to what is shown and open tags are closed as in the full text.
std::string CutRichText(std::string_view text, int count);

}  // namespace StoryText
