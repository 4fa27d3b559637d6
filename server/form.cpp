/*
 * Turns a posted body into decoded name and value pairs, or into one error with no fields.
 * ParseForm splits the raw text first and decodes each half afterwards, then checks it for NUL
 * bytes, UTF-8 and repeats before storing it. Encoding and code point counting are passed on to
 * the engine's helpers.
 */
#include "server/form.h"

#include <cstdint>

#include "engine/http/form.h"
#include "engine/ui/utf8.h"

namespace lantern::server {

// The view points into this form's own strings, so it must not outlive the form. An empty value is
// still a value; only an absent name gives nullopt.
std::optional<std::string_view> ParsedForm::Get(std::string_view name) const {
  for (const auto& [k, v] : fields) {
    if (k == name) return std::string_view(v);
  }
  return std::nullopt;
}

ParsedForm ParseForm(std::string_view body) {
  ParsedForm form;
  // Drops the fields gathered so far, so a refused form never shows half its content.
  auto fail = [&form](FormError e, std::string detail) {
    form.fields.clear();
    form.error = e;
    form.detail = std::move(detail);
    return form;
  };
  size_t pos = 0;
  // The last piece sets pos to size + 1, which ends the loop. pos == size happens for an empty
  // body or after a trailing "&" and yields an empty piece, which is skipped.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string_view::npos) amp = body.size();
    std::string_view piece = body.substr(pos, amp - pos);
    pos = amp + 1;
    if (piece.empty()) continue;
    // Only the first "=" separates: "a=b=c" is the field a with the value "b=c".
    size_t eq = piece.find('=');
    std::string_view raw_name = piece.substr(0, eq);
    std::string_view raw_value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    auto name = http::FormDecode(raw_name);
    auto value = http::FormDecode(raw_value);
    if (!name || !value) return fail(FormError::Malformed, "bad percent escape");
    if (name->empty()) return fail(FormError::Malformed, "field without a name");
    if (name->find('\0') != std::string::npos || value->find('\0') != std::string::npos) {
      return fail(FormError::Malformed, "NUL byte in the form");
    }
    if (!IsUtf8(*name) || !IsUtf8(*value)) return fail(FormError::NotUtf8, "form is not UTF-8");
    // A repeated name would let two readers see two different values.
    if (form.Get(*name)) return fail(FormError::Malformed, "field given twice");
    form.fields.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

std::string EncodeForm(const FormFields& fields) {
  return http::EncodeFormFields(fields);
}

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      // A continuation byte (0x80 to 0xBF) can't start a character, nor can 0xF8 and above.
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<uint8_t>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F, below the
    // 0x80 that two bytes require, so it is refused as overlong.
    static constexpr uint32_t kMinForLen[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

size_t CodePointCount(std::string_view utf8) {
  return Utf8Length(utf8);
}

}  // namespace lantern::server
