// Opens the store page when the server demands a newer client.
#pragma once

#include <string>

namespace Game {

void OpenStorePage(const std::string& url);

}  // namespace Game
