// Rows of the house's list panels: copied from their template under the
// list's content as needed, and stacked from the top, one row height apart.
#pragma once

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/object.h"
#include "game/ui/prefeb.h"

namespace ListRows {

// Adds rows from `templ` until there are `count`; false when the template is
// missing or has no `Row`.
template <class Row>
bool Grow(std::vector<Row*>& rows, size_t count, lantern::Object* content, const std::string& templ) {
  while (rows.size() < count) {
    auto doc = UIPrefeb::LoadResourcesPrefeb(templ);
    if (!doc) return false;
    lantern::Object* o = lantern::Instantiate(*doc, content);
    auto* row = o ? o->GetComponent<Row>() : nullptr;
    if (!row) {
      lantern::Log::Error("The template " + templ + " has no row component");
      if (o) lantern::Destroy(o);
      return false;
    }
    rows.push_back(row);
  }
  return true;
}

inline void Place(lantern::Object* o, size_t index, float rowHeight) {
  o->rect.anchorMin = o->rect.anchorMax = {0.5f, 1};
  o->rect.pivot = {0.5f, 1};
  o->transform.localPosition = {0, -float(index) * rowHeight, 0};
}

}  // namespace ListRows
