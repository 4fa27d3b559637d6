// An ordered URL-encoded form (application/x-www-form-urlencoded), the body of
// every game server request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lantern::http {

// Percent-encodes one form name or value: letters, digits and "-._*" stay,
// a space becomes "+", every other byte (UTF-8 included) becomes %XX.
std::string FormEncode(std::string_view text);
// The reverse: "+" becomes a space and %XX its byte. Nothing for a broken
// escape ("%", "%4", "%zz"); the bytes are not checked further.
std::optional<std::string> FormDecode(std::string_view text);

using FormFields = std::vector<std::pair<std::string, std::string>>;
// "name=value&name=value", each name and value through FormEncode.
std::string EncodeFormFields(const FormFields& fields);

class Form {
 public:
  Form& Add(std::string_view name, std::string_view value);
  Form& Add(std::string_view name, const char* value) { return Add(name, std::string_view(value)); }
  // Integers are sent as their decimal text.
  Form& Add(std::string_view name, int64_t value);
  Form& Add(std::string_view name, int32_t value) { return Add(name, int64_t(value)); }

  const FormFields& fields() const { return fields_; }
  // "name=value&name=value", in the order the fields were added.
  std::string Encode() const;

 private:
  FormFields fields_;
};

}  // namespace lantern::http
