// Quote: the builder of one-line structured log texts, also the message of
// the content exceptions: "title { a, b=1, }".
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "game/util/value_text.h"

class Quote {
 public:
  static constexpr std::string_view tokenBegin = " { ";
  static constexpr std::string_view tokenEnd = "}";
  static constexpr std::string_view tokenEqual = "=";
  static constexpr std::string_view tokenSeparate = ", ";

  explicit Quote(std::string_view title_ = {}) {
    stringBuilder.append(title_);
    stringBuilder.append(tokenBegin);
  }

  template <class T>
  Quote& Add(const T& title_) {
    stringBuilder.append(ValueText(title_));
    stringBuilder.append(tokenSeparate);
    return *this;
  }
  template <class T, class U>
  Quote& Add(const T& title_, const U& value_) {
    stringBuilder.append(ValueText(title_));
    stringBuilder.append(tokenEqual);
    stringBuilder.append(ValueText(value_));
    stringBuilder.append(tokenSeparate);
    return *this;
  }
  // Closes the text and returns it; like the builder it wraps, each call
  // appends the closing brace again.
  std::string ToString() {
    stringBuilder.append(tokenEnd);
    return stringBuilder;
  }

  std::string stringBuilder;
};
