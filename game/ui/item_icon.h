// How an item's icon is put on a UI image: the one place the asset layer
// wires item icons in (the sprite "ITEM_<id>" of the bundle "ui_icon").
#pragma once

#include <functional>
#include <string>

#include "engine/ui/image.h"

namespace ItemIcon {

// The default names the sprite only.
inline void NameSprite(lantern::Image& img, int itemid) {
  img.sprite = "ITEM_" + std::to_string(itemid);
}
// Replaced by the asset layer.
inline std::function<void(lantern::Image&, int itemid)> show = &NameSprite;
inline void Show(lantern::Image& img, int itemid) {
  if (show) show(img, itemid);
}

}  // namespace ItemIcon
