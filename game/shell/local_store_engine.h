// The persistent backend of LocalStore: the engine's key-value store for the
// plain keys and its protected store for secrets, both in one folder (the
// save folder in the game).
#pragma once

#include <filesystem>
#include <memory>

#include "game/base/local_store.h"

std::unique_ptr<LocalStoreBackend> MakeEngineLocalStore(const std::filesystem::path& folder);
