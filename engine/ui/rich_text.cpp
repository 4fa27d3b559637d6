// Rich-text parsing into styled runs, tag stripping and escaping.

#include <cstdlib>
#include <optional>

#include "engine/ui/effects.h"
#include "engine/ui/enabled.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "engine/util/hex_text.h"

namespace lantern {

namespace {

// Splits marked-up text into runs of equal style by keeping a stack: an opening tag pushes a
// changed copy of the top style, a closing tag pops it. Text's Runs, PlainText and CharacterCount
// share this parser while richText is on, so what is drawn and what is counted agree on which
// brackets are tags. StripTags is a separate, simpler scan that has no list of known style tags.
// Character limits count UTF-8 lead bytes, so a cut does not split a valid character.
std::optional<Color> ParseColorValue(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  Color c;
  if (ParseColorName(v, c)) return c;
  return ParseHexColor(v);
}

struct Style {
  Color color;
  bool bold = false, italic = false;
  // Stays 0 where no size tag applies, since Tag accepts only 1 to 1000.
  int size = 0;
};

class Parser {
 public:
  Parser(Color base, int max_chars) : max_(max_chars) { stack_.push_back({base}); }

  void Run(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && !Full()) {
      if (s[i] == '<') {
        size_t close = s.find('>', i);
        if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          if (noparse_) {
            // Inside noparse nothing is a tag until the closing mark, which is 10 characters long;
            // without one the rest of the text is literal.
            size_t end = s.find("</noparse>", i);
            std::string_view lit =
                s.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
            Emit(lit);
            i = end == std::string_view::npos ? s.size() : end + 10;
            noparse_ = false;
          }
          continue;
        }
      }
      // Searching from i + 1 makes progress even when a '<' opens no known tag: of two in a row
      // before "b>", the first is shown as typed and the second starts the tag.
      size_t next = s.find('<', i + 1);
      Emit(s.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
      i = next == std::string_view::npos ? s.size() : next;
    }
  }
  std::vector<TextRun> runs;

 private:
  bool Full() const { return max_ >= 0 && count_ >= max_; }
  void Emit(std::string_view t) {
    size_t cut = t.size();
    if (max_ >= 0) {
      for (size_t k = 0; k < t.size(); ++k) {
        if (Utf8IsLead(static_cast<unsigned char>(t[k]))) {
          // Checked before counting, so the cut falls on the next character's lead byte and the
          // last one kept has its continuation bytes: with a limit of 2, "aéb" is cut at byte 3.
          if (count_ == max_) {
            cut = k;
            break;
          }
          ++count_;
        }
      }
    }
    t = t.substr(0, cut);
    if (t.empty()) return;
    const Style& st = stack_.back();
    // Pieces parted by a literal '<' or by an empty pair of tags are joined again here.
    if (!runs.empty() && runs.back().color == st.color && runs.back().bold == st.bold &&
        runs.back().italic == st.italic && runs.back().size == st.size) {
      runs.back().text.append(t);
    } else {
      runs.push_back({std::string(t), st.color, st.bold, st.italic, st.size});
    }
  }
  // Applies a known tag; false leaves it to be shown as typed.
  bool Tag(std::string_view tag) {
    Style st = stack_.back();
    if (tag == "noparse") return noparse_ = true;
    if (tag == "b")
      st.bold = true;
    else if (tag == "i")
      st.italic = true;
    else if (tag.substr(0, 6) == "color=") {
      auto c = ParseColorValue(tag.substr(6));
      if (!c) return false;
      st.color = *c;
      // Uses the base alpha, not the enclosing tag's, so nesting does not compound it: at base
      // alpha 0.5, an opaque colour inside another still gets 0.5.
      st.color.a *= stack_.front().color.a;
    } else if (tag.substr(0, 5) == "size=") {
      std::string n(tag.substr(5));
      char* end = nullptr;
      long v = std::strtol(n.c_str(), &end, 10);
      if (n.empty() || *end || v <= 0 || v > 1000) return false;
      st.size = int(v);
    } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
      // A closing tag undoes the latest opening one, whatever its name. The base style is never
      // popped, which keeps stack_.back() valid.
      if (stack_.size() > 1) stack_.pop_back();
      return true;
    } else {
      return false;
    }
    stack_.push_back(st);
    return true;
  }
  std::vector<Style> stack_;
  int max_, count_ = 0;
  bool noparse_ = false;
};

}  // namespace

bool ParseColorName(std::string_view name, Color& out) {
  static const struct {
    const char* name;
    Color c;
  } kNames[] = {{"red", {1, 0, 0, 1}},
                {"white", {1, 1, 1, 1}},
                {"black", {0, 0, 0, 1}},
                {"grey", {0.5f, 0.5f, 0.5f, 1}},
                {"gray", {0.5f, 0.5f, 0.5f, 1}},
                {"green", {0, 0.5f, 0, 1}},
                {"lime", {0, 1, 0, 1}},
                {"blue", {0, 0, 1, 1}},
                {"yellow", {1, 0.92f, 0.016f, 1}},
                {"orange", {1, 0.65f, 0, 1}},
                {"cyan", {0, 1, 1, 1}},
                {"magenta", {1, 0, 1, 1}},
                {"brown", {0.65f, 0.16f, 0.16f, 1}},
                {"purple", {0.5f, 0, 0.5f, 1}}};
  for (auto& n : kNames) {
    if (name == n.name) {
      out = n.c;
      return true;
    }
  }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view s, Color base, int max_chars) {
  Parser p(base, max_chars);
  p.Run(s);
  // A member of a local is not moved implicitly, so without std::move the runs would be copied.
  return std::move(p.runs);
}

std::string StripTags(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      if (close != std::string::npos) {
        if (s.compare(i, close - i + 1, "<noparse>") == 0) {
          size_t end = s.find("</noparse>", close);
          out.append(s, close + 1, end == std::string::npos ? std::string::npos : end - close - 1);
          if (end == std::string::npos) break;
          // The loop's ++i steps over the tenth character of the closing mark.
          i = end + 9;
          continue;
        }
        i = close;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string EscapeRichText(std::string_view plain) {
  std::string out;
  // Wrapping each '<' by itself, not the text as a whole, keeps a closing noparse mark in the
  // input from ending the literal part early.
  for (char c : plain) {
    if (c == '<')
      out += "<noparse><</noparse>";
    else
      out.push_back(c);
  }
  return out;
}

// The first `n` characters of a plain text; all of it when `n` < 0.
static std::string CutChars(const std::string& s, int n) {
  return n < 0 ? s : Utf8Truncate(s, size_t(n));
}

std::vector<TextRun> Text::Runs() const {
  if (!richText) {
    std::string t = CutChars(text, visibleCharacters);
    if (t.empty()) return {};
    return {TextRun{t, color}};
  }
  return ParseRichText(text, color, visibleCharacters);
}

std::string Text::PlainText() const {
  if (!richText) return CutChars(text, visibleCharacters);
  std::string out;
  for (auto& r : ParseRichText(text, color, visibleCharacters)) out += r.text;
  return out;
}

int Text::CharacterCount() const {
  if (!richText) return int(Utf8Length(text));
  size_t n = 0;
  // visibleCharacters is not passed on, so characters still hidden by it are counted too.
  for (auto& r : ParseRichText(text, color)) n += Utf8Length(r.text);
  return int(n);
}

Color VertexColor(const Object* o, Color base, float y01) {
  // Effects chain: each takes the colour that the one before it returned.
  ForEachEnabled<VertexColorEffect>(o, [&](const VertexColorEffect& e) { base = e.ModifyVertex(base, y01); });
  return base;
}

Color TextGradient::ModifyVertex(Color base, float y01) const {
  // The gradient tints the base instead of replacing it: base.r = 0.8, bottom.r = 0 and top.r = 1
  // give 0.2 at y01 = 0.25.
  return {base.r * Lerp(bottom.r, top.r, y01), base.g * Lerp(bottom.g, top.g, y01),
          base.b * Lerp(bottom.b, top.b, y01), base.a * Lerp(bottom.a, top.a, y01)};
}

}  // namespace lantern
