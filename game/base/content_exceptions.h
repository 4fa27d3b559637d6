// The content faults: an unreadable sheet line, a sheet line without a row,
// a bundle that cannot be loaded. Each message is the log-line form of an
// empty title with the file or bundle name as its only item: " { name, }".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "game/util/quote.h"

class ExceptionContent : public std::runtime_error {
 public:
  explicit ExceptionContent(std::string_view name)
      : std::runtime_error(Quote("").Add(name).ToString()), name_(name) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class ExceptionSheetParse : public ExceptionContent {
 public:
  using ExceptionContent::ExceptionContent;
};
class ExceptionSheetData : public ExceptionContent {
 public:
  using ExceptionContent::ExceptionContent;
};
class ExceptionAssetBundleNull : public ExceptionContent {
 public:
  using ExceptionContent::ExceptionContent;
};
