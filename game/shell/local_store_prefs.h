// The local store's backend on the device: plain values in the engine's
// durable key-value store and secrets in its protected store, both in the
// save folder, so settings and marks survive a restart or a crash.
#pragma once

#include <filesystem>
#include <memory>

#include "game/shell/local_store.h"

std::unique_ptr<LocalStoreBackend> MakeDeviceStore(const std::filesystem::path& save_folder);
