// Lookups of enabled components: drawing, hit testing and effects only heed
// components that are switched on, whatever else sits on the object.
#pragma once

#include "engine/scene/object.h"

namespace lantern {

// The first enabled component of class T on `o`, or null.
template <class T>
T* EnabledComponent(const Object* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) return t;
  return nullptr;
}

// Calls `fn` on every enabled component of class T on `o`, in order.
template <class T, class Fn>
void ForEachEnabled(const Object* o, Fn&& fn) {
  if (!o) return;
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) fn(*t);
}

}  // namespace lantern
