// What a confirmation shows: title and body, an optional price, the labels
// of its two buttons and the answer callback.
#pragma once

#include <functional>
#include <string>

struct CheckBoxInfo {
  int title = 9001370;
  std::string src;
  int itemid = 0;
  int paycount = 0;
  int nostrid = 9000460;
  int yesstrid = 9000450;
  std::function<void(bool)> callback;
};
