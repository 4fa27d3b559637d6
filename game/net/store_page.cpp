/*
 * Writes the store page address it is given to the log.
 */
#include "game/net/store_page.h"

#include "engine/log/log.h"

namespace Game {

void OpenStorePage(const std::string& url) { lantern::Log::Info("Open store page: " + url); }

}  // namespace Game
