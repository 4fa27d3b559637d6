/*
 * Turns a skeleton source into the JSON text the engine parses, with a left and a right version of
 * each animation. The right one is the same motion mirrored at the root bone, and each version
 * hides the slots listed for the other facing. The finished text must pass the engine's own parser
 * before it is returned.
 */
#include "tools/skeleton_build.h"

#include "engine/skeleton/skeleton_data.h"

namespace pack {

using lantern::json::Array;
using lantern::json::Object;
using lantern::json::Value;

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The animation with the slots of the other facing hidden from its start.
Value HideSlots(Value anim, const Value& slots) {
  Value all = anim["slots"].IsObject() ? anim["slots"] : Value(Object{});
  for (const Value& s : slots.AsArray()) {
    Value keys{Array{}};
    Value k{Object{}};
    k.Set("time", 0);
    k.Set("name", Value());
    keys.Push(k);
    Value props = all[s.AsString()].IsObject() ? all[s.AsString()] : Value(Object{});
    // Replaces the slot's whole attachment timeline, since a later key could show it again; its
    // other timelines stay.
    props.Set("attachment", keys);
    all.Set(s.AsString(), props);
  }
  anim.Set("slots", all);
  return anim;
}

// The animation mirrored: the root bone's x scale turned over throughout.
Value Mirror(Value anim, const std::string& root) {
  Value bones = anim["bones"].IsObject() ? anim["bones"] : Value(Object{});
  Value props = bones[root].IsObject() ? bones[root] : Value(Object{});
  Value keys{Array{}};
  if (props["scale"].IsArray() && props["scale"].size() > 0) {
    for (const Value& k : props["scale"].AsArray()) {
      Value m = k;
      // A missing x counts as 1, so it becomes -1, and 1.2 becomes -1.2. Without scale keys, a
      // single key at time 0 does the flip.
      m.Set("x", -k["x"].AsDouble(1));
      keys.Push(m);
    }
  } else {
    Value k{Object{}};
    k.Set("time", 0);
    k.Set("x", -1);
    k.Set("y", 1);
    keys.Push(k);
  }
  props.Set("scale", keys);
  bones.Set(root, props);
  anim.Set("bones", bones);
  return anim;
}

}  // namespace

std::string BuildSkeleton(const Value& source, std::string* error) {
  if (!source.IsObject()) {
    *error = "not a JSON object";
    return {};
  }
  Value doc{Object{}};
  for (const auto& [k, v] : source.AsObject())
    if (k != "name" && k != "bundle" && k != "facing" && k != "animations") doc.Set(k, v);
  // The first bone listed is taken as the root.
  std::string root = source["bones"][size_t(0)]["name"].AsString("root");
  const Value& left = source["facing"]["left"];
  const Value& right = source["facing"]["right"];
  Value anims{Object{}};
  for (const auto& [name, a] : source["animations"].AsObject()) {
    // Names already marked for a side are copied unchanged; "walk" becomes "walk_L" and "walk_R".
    if (EndsWith(name, "_L") || EndsWith(name, "_R")) {
      anims.Set(name, a);
      continue;
    }
    anims.Set(name + "_L", HideSlots(a, right));
    anims.Set(name + "_R", HideSlots(Mirror(a, root), left));
  }
  doc.Set("animations", anims);
  std::string text = lantern::json::Write(doc, true) + "\n";
  std::string why;
  if (!lantern::SkeletonData::Parse(text, &why)) {
    *error = why;
    return {};
  }
  return text;
}

}  // namespace pack
