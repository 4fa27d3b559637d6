// An ordered URL-encoded form (application/x-www-form-urlencoded), the body of
// every game server request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lantern::http {

// Percent-encodes one form name or value: letters, digits and "-._*" stay,
// a space becomes "+", every other byte (UTF-8 included) becomes %XX.
std::string FormEncode(std::string_view text);

class Form {
 public:
  Form& Add(std::string_view name, std::string_view value);
  Form& Add(std::string_view name, const char* value) { return Add(name, std::string_view(value)); }
  // Integers are sent as their decimal text.
  Form& Add(std::string_view name, int64_t value);
  Form& Add(std::string_view name, int32_t value) { return Add(name, int64_t(value)); }

  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // "name=value&name=value", in the order the fields were added.
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace lantern::http
