// The popups that login and the settings panel open (the name input and the
// two-field input), as a seam: the popup manager's by default, doubles in
// tests (ResetPopups puts the defaults back).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ui/popup_contracts.h"

namespace LoginPopups {

using InputNameFn = std::function<void(int titlepkey, bool isgirl, std::function<void(std::string)>)>;
using InputTwoFn = std::function<void(int titlepkey, const std::vector<int>& valuetitlepkey,
                                      std::function<void(std::string, std::string)>,
                                      const std::string& srcvalue, const InputTwoOptions& options)>;
extern InputNameFn PopInputName;
extern InputTwoFn PopInputTwo;
void ResetPopups();

}  // namespace LoginPopups
