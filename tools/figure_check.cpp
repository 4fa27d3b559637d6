/*
 * Walks the object tree of a template or scene document and compares what each figure's components
 * name with what its parsed skeleton holds. CheckFigures picks the objects that carry both a
 * SkeletonAnimation and a SpineCtrl component, loads the skeleton through the bundle callback and
 * looks up the names AnimationsNamed derives from the same component list. Missing skeletons,
 * animations and slots come back as lines of text, while attachment pictures are handed to
 * needAtlasSprite for the caller to judge.
 */
#include "tools/figure_check.h"

#include <set>

#include "engine/scene/registry.h"
#include "engine/skeleton/skeleton_data.h"

namespace pack {

using lantern::json::Value;

namespace {

// Subclasses match too; a type name the registry does not know simply counts as no match.
bool IsA(const Value& component, const char* type) {
  const lantern::TypeInfo* t = lantern::TypeRegistry::Get().Find(component["type"].AsString());
  return t && t->IsA(type);
}

void Both(std::set<std::string>& out, const std::string& name) {
  out.insert(name + "_L");
  out.insert(name + "_R");
}

// Facings a script plays in: both when it draws one at random, else its own.
void Faced(std::set<std::string>& out, const std::string& name, const Value& c) {
  // Random facing wins over strFaceDir: "dance" drawn at random needs dance_L and dance_R, with
  // "_R" only dance_R, and with no facing given dance_L.
  if (c["isRandFaceDir"].AsBool(false)) return Both(out, name);
  out.insert(name + c["strFaceDir"].AsString("_L"));
}

}  // namespace

std::vector<std::string> AnimationsNamed(const Value& components) {
  // The set merges names several scripts share and keeps the result sorted, so the faults come in
  // a stable order.
  std::set<std::string> out;
  Both(out, "idle");  // every character idles, facing either way
  for (const Value& c : components.AsArray()) {
    std::string type = c["type"].AsString();
    if (type == "SpineWalk" || type == "SpineEat" || type == "SpineRest" || type == "SpineSleep" ||
        type == "SpineClear" || type == "SpineOut" || type == "SpineAction")
      Both(out, "move");
    if (type == "SpineEat") out.insert("eat_L");
    if (type == "SpineRest" || type == "SpineSleep") Both(out, "sleep");
    if (type == "SpineWork") Both(out, "move2");
    if (type == "SpineClear") Both(out, "clean");
    if (type == "SpineSpell") out.insert({"spell_L", "spell2_L"});
    if (type == "SpineAction") {
      std::string name = c["strActionName"].AsString();
      Faced(out, name, c);
      // An action needs its failing variant as well: "cook" facing left asks for cook_L and
      // cook_fail_L.
      Faced(out, name + "_fail", c);
    }
    if (type == "SpineAnima") Faced(out, c["strActionName"].AsString(), c);
  }
  return {out.begin(), out.end()};
}

std::vector<std::string> CheckFigures(const Value& doc, const std::string& where, const FigureCheckEnv& env) {
  std::vector<std::string> faults;
  // A std::function, because the lambda calls itself for the children; path grows on the way down,
  // as in "Panel/Base".
  std::function<void(const Value&, const std::string&)> walk = [&](const Value& o, const std::string& path) {
    const Value* skeleton = nullptr;
    const Value* ctrl = nullptr;
    for (const Value& c : o["components"].AsArray()) {
      if (c["type"].AsString() == "SkeletonAnimation") skeleton = &c;
      if (IsA(c, "SpineCtrl")) ctrl = &c;
    }
    std::string at = where + " " + path;
    if (skeleton && ctrl) {
      std::string name = (*skeleton)["skeletonDataAsset"].AsString();
      // "figures/SpineMan" splits into bundle "figures" and file "SpineMan"; a name without a
      // slash is looked up in "figures".
      size_t slash = name.find('/');
      std::string bundle = slash == std::string::npos ? "figures" : name.substr(0, slash);
      std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
      auto b = env.bundle(bundle);
      // A missing bundle and a missing file both leave asset null and end in the same fault.
      auto asset = b ? b->LoadSkeleton(file) : nullptr;
      std::string error;
      auto data = asset ? lantern::SkeletonData::Parse(asset->text(), &error) : nullptr;
      if (!asset) {
        faults.push_back(at + ": skeleton " + name + " is missing");
      } else if (!data) {
        faults.push_back(at + ": skeleton " + name + " cannot be read: " + error);
      } else {
        for (const std::string& a : AnimationsNamed(o["components"]))
          if (!data->FindAnimation(a))
            faults.push_back(at + ": skeleton " + name + " lacks the animation " + a);
        for (const Value& s : (*ctrl)["strSlotName"].AsArray())
          if (data->FindSlot(s.AsString()) < 0)
            faults.push_back(at + ": skeleton " + name + " lacks the slot " + s.AsString());
        for (const auto& [att, a] : data->attachments) {
          // Only names with two slashes, bundle/atlas/sprite, are passed on. Without a first slash
          // the second search starts at npos and finds nothing, so the name is skipped.
          size_t p = a.sprite.find('/'), q = a.sprite.find('/', p == std::string::npos ? p : p + 1);
          if (p == std::string::npos || q == std::string::npos) continue;
          env.needAtlasSprite(a.sprite.substr(0, p), a.sprite.substr(p + 1, q - p - 1),
                              a.sprite.substr(q + 1), "a part of skeleton " + name);
        }
      }
    }
    for (const Value& ch : o["children"].AsArray()) walk(ch, path + "/" + ch["name"].AsString());
  };
  // A scene lists its roots under "objects"; a template is itself the one root.
  if (doc["objects"].IsArray()) {
    for (const Value& o : doc["objects"].AsArray()) walk(o, o["name"].AsString());
  } else {
    walk(doc, doc["name"].AsString());
  }
  return faults;
}

}  // namespace pack
