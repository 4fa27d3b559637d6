/*
 * Turns names and values into form text and back, one byte at a time and without regard to
 * character sets. Form collects pairs in order, repeats included, and Encode passes them through
 * EncodeFormFields, which escapes each side with FormEncode.
 */
#include "engine/http/form.h"

#include "engine/util/hex_text.h"

namespace lantern::http {

std::string FormEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes from 0x80 up give valid table indexes: 0xE5 becomes "%E5". A literal "+" is
  // escaped too, or it would decode as a space.
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '*';
    if (plain) {
      out.push_back(char(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::optional<std::string> FormDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must be there: "%4" stops here (0 + 2 >= 2), while "%41" gives 4 * 16 + 1 =
      // 65, "A".
      if (i + 2 >= in.size()) return std::nullopt;
      int hi = HexDigitValue(in[i + 1]);
      int lo = HexDigitValue(in[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string EncodeFormFields(const FormFields& fields) {
  std::string out;
  for (auto& [name, value] : fields) {
    // After one field `out` holds at least "=", so even an empty name and value get their
    // separator.
    if (!out.empty()) out.push_back('&');
    out += FormEncode(name);
    out.push_back('=');
    out += FormEncode(value);
  }
  return out;
}

Form& Form::Add(std::string_view name, std::string_view value) {
  fields_.emplace_back(std::string(name), std::string(value));
  return *this;
}

Form& Form::Add(std::string_view name, int64_t value) {
  // The temporary string lives until this call returns, and the overload called copies the text.
  return Add(name, std::string_view(std::to_string(value)));
}

std::string Form::Encode() const {
  return EncodeFormFields(fields_);
}

}  // namespace lantern::http
