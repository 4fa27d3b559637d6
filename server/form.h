// URL-encoded form bodies: strict parsing of what a client posts (every name
// and value percent-decoded and checked to be UTF-8), and encoding for callers
// that post forms (tests, tools).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/http/form.h"

namespace lantern::server {

using http::FormFields;

enum class FormError {
  None,
  Malformed,  // bad percent escape, empty name, repeated name, NUL byte
  NotUtf8,    // a decoded name or value is not valid UTF-8
};

struct ParsedForm {
  FormFields fields;  // in body order
  FormError error = FormError::None;
  std::string detail;  // what was wrong, for the reply's error_msg

  bool ok() const { return error == FormError::None; }
  // The value of a field, or nothing when the form lacks it.
  std::optional<std::string_view> Get(std::string_view name) const;
};

// Parses "a=1&b=x+y%21". Empty pieces ("a=1&&b=2") are skipped; a piece
// without "=" is a field with an empty value.
ParsedForm ParseForm(std::string_view body);

// Encodes fields as a form body (spaces as "+", everything outside
// [A-Za-z0-9*-._] percent-encoded).
std::string EncodeForm(const FormFields& fields);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);
// Number of code points of a valid UTF-8 text.
size_t CodePointCount(std::string_view utf8);

}  // namespace lantern::server
