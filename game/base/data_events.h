// Changes of the player's and the man's data, raised by the data records
// when they change. The UI root (UIManager) subscribes while it lives and
// turns them into its update events, so the data layer knows no screen;
// FreeGachaChanged is itself the UI's event (screens hear it even before a
// UI root exists).
#pragma once

#include "engine/event/event.h"

struct DataEvents {
  static inline lantern::Event<int> ItemChanged;  // the item's id
  static inline lantern::Event<> ManChanged, CampChanged, LevelChanged, FreeGachaChanged;
};
