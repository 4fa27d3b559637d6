/*
 * Routes the name and two-field inputs through two replaceable function variables, which by
 * default look up the popup manager at each call, so it may be created after they are set.
 */
#include "game/net/login_popups.h"

#include "game/ui/ui_popup_mgr.h"

namespace LoginPopups {

namespace {
void ManagerInputName(int titlepkey, bool isgirl, std::function<void(std::string)> cb) {
  if (auto* p = UIPopupMgr::instance) p->PopInputName(titlepkey, isgirl, std::move(cb));
}
void ManagerInputTwo(int titlepkey, const std::vector<int>& keys,
                     std::function<void(std::string, std::string)> cb, const std::string& src,
                     const InputTwoOptions& options) {
  // Without a manager nothing opens and cb is never called.
  if (auto* p = UIPopupMgr::instance) p->PopInputTwo(titlepkey, keys, std::move(cb), src, options);
}
}  // namespace

InputNameFn PopInputName = ManagerInputName;
InputTwoFn PopInputTwo = ManagerInputTwo;

void ResetPopups() {
  PopInputName = ManagerInputName;
  PopInputTwo = ManagerInputTwo;
}

}  // namespace LoginPopups
