#include "engine/scene/document.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace lantern {

namespace {

// The keys an object document may hold, and those of its "rect". A key
// outside these is refused with a message: read by nothing, it would leave
// the object silently at its default (a position written in the wrong place
// puts the object in a corner).
constexpr std::string_view kObjectKeys[] = {"name", "active", "pos",        "scale",
                                            "rot",  "rect",   "components", "children"};
constexpr std::string_view kSceneKeys[] = {"name", "objects"};
constexpr std::string_view kRectKeys[] = {"anchorMin", "anchorMax", "pivot", "size", "pos"};

template <size_t N>
void RefuseUnknownKeys(const json::Value& doc, const std::string_view (&known)[N], const std::string& what,
                       LoadContext& ctx) {
  for (auto& [key, value] : doc.AsObject()) {
    if (std::find(std::begin(known), std::end(known), key) == std::end(known))
      ctx.Error(what + ": unknown key '" + key + "'");
  }
}

void ReadPosition(Object& o, const json::Value& p, const std::string& what, LoadContext& ctx) {
  if (!FieldTraits<Vec3>::Load(o.transform.localPosition, p, ctx)) ctx.Error(what + ": bad pos");
}

// `path` names the object inside its document, for messages.
void ReadObjectKeys(Object& o, const json::Value& doc, const std::string& path, LoadContext& ctx) {
  RefuseUnknownKeys(doc, kObjectKeys, path, ctx);
  if (auto* a = doc.Find("active")) {
    if (a->IsBool()) {
      o.SetActive(a->AsBool());
    } else {
      ctx.Error(path + ": bad active");
    }
  }
  const json::Value* rect = doc.Find("rect");
  if (rect && !rect->IsObject()) {
    ctx.Error(path + ": rect is not an object");
    rect = nullptr;
  }
  // A UI object's position may sit in its rect or beside it; given in both
  // places, the rect's is kept.
  const json::Value* rectPos = rect ? rect->Find("pos") : nullptr;
  if (auto* p = doc.Find("pos")) {
    if (rectPos) {
      ctx.Error(path + ": pos given both beside and inside rect; the rect's is kept");
    } else {
      ReadPosition(o, *p, path, ctx);
    }
  }
  if (auto* s = doc.Find("scale")) {
    if (s->IsNumber()) {
      float f = float(s->AsDouble());
      o.transform.localScale = {f, f, f};
    } else {
      Vec3 v{1, 1, 1};
      if (FieldTraits<Vec3>::Load(v, *s, ctx)) {
        if (s->size() == 2) v.z = 1;
        o.transform.localScale = v;
      } else {
        ctx.Error(path + ": bad scale");
      }
    }
  }
  if (auto* r = doc.Find("rot")) {
    if (r->IsNumber()) {
      o.transform.localRotation = float(r->AsDouble());
    } else {
      ctx.Error(path + ": bad rot");
    }
  }
  if (rect) {
    RefuseUnknownKeys(*rect, kRectKeys, path + ".rect", ctx);
    RectTransform& rt = o.rect;
    rt.enabled = true;
    auto vec = [&](const char* key, Vec2& out) {
      if (auto* v = rect->Find(key))
        if (!FieldTraits<Vec2>::Load(out, *v, ctx)) ctx.Error(path + ": bad rect." + key);
    };
    vec("anchorMin", rt.anchorMin);
    vec("anchorMax", rt.anchorMax);
    vec("pivot", rt.pivot);
    vec("size", rt.sizeDelta);
    if (rectPos) ReadPosition(o, *rectPos, path + ".rect", ctx);
  }
}

void LoadComponent(Object& o, const json::Value& cd, const std::string& path, LoadContext& ctx) {
  std::string type = cd["type"].AsString();
  const TypeInfo* info = TypeRegistry::Get().Find(type);
  if (!info || !info->create) {
    ctx.Error(path + ": unknown component type '" + type + "'");
    return;
  }
  std::unique_ptr<Component> c = info->create();
  // A field is loaded once: loading registers fixups that point into the
  // field's storage, and a second load of the same key (a document may
  // repeat a key) would clear or move that storage under them.
  std::vector<const FieldInfo*> loaded;
  for (auto& [key, value] : cd.AsObject()) {
    if (key == "type" || key == "enabled") continue;
    const FieldInfo* f = info->FindField(key);
    if (!f) {
      ctx.Error(path + "." + type + ": unknown field '" + key + "'");
      continue;
    }
    if (std::find(loaded.begin(), loaded.end(), f) != loaded.end()) {
      ctx.Error(path + "." + type + ": field '" + key + "' given twice; the first is kept");
      continue;
    }
    loaded.push_back(f);
    if (value.IsNull()) continue;
    if (!f->load(*c, value, ctx)) ctx.Error(path + "." + type + "." + key + ": value of the wrong kind");
  }
  if (auto* en = cd.Find("enabled")) {
    if (en->IsBool()) {
      c->SetEnabled(en->AsBool());
    } else {
      ctx.Error(path + "." + type + ": bad enabled");
    }
  }
  // Not active yet: attaching runs no callbacks.
  o.Attach(std::move(c));
}

// `parent` is the path of the parent object inside the document ("" for the
// document's root).
std::unique_ptr<Object> Build(const json::Value& doc, const std::string& parent, LoadContext& ctx) {
  if (!doc.IsObject()) {
    ctx.Error((parent.empty() ? std::string() : parent + ": ") + "an object document is not a JSON object");
    return nullptr;
  }
  auto o = std::make_unique<Object>(doc["name"].AsString("Object"));
  std::string path = parent.empty() ? o->name() : parent + "/" + o->name();
  ReadObjectKeys(*o, doc, path, ctx);
  // The tree is not in a scene yet, so attaching components and children
  // runs no callbacks; they run once the finished tree is activated.
  for (const char* list : {"components", "children"}) {
    if (auto* l = doc.Find(list); l && !l->IsArray()) ctx.Error(path + ": " + list + " is not a list");
  }
  for (auto& cd : doc["components"].AsArray()) LoadComponent(*o, cd, path, ctx);
  for (auto& chd : doc["children"].AsArray()) {
    if (auto child = Build(chd, path, ctx)) o->AdoptChild(std::move(child));
  }
  return o;
}

}  // namespace

std::unique_ptr<Object> BuildObject(const json::Value& doc, LoadContext& ctx) {
  return Build(doc, "", ctx);
}

void ResolveReferences(LoadContext& ctx) {
  auto fixups = std::move(ctx.fixups);
  ctx.fixups.clear();
  for (auto& f : fixups) f();
}

Object* Instantiate(const json::Value& doc, Object* parent, std::vector<std::string>* errors, Scene* scene) {
  LoadContext ctx;
  ctx.where = doc["name"].AsString("template");
  auto tree = BuildObject(doc, ctx);
  if (!tree) {
    if (errors) *errors = ctx.errors;
    return nullptr;
  }
  ctx.root = tree.get();
  ResolveReferences(ctx);
  if (errors) *errors = ctx.errors;
  Object* raw = tree.get();
  if (parent) {
    parent->AdoptChild(std::move(tree));
  } else {
    (scene ? scene : World::Get().base())->Adopt(std::move(tree));
  }
  if (raw->activeInHierarchy()) raw->ActivateTree();
  return raw;
}

namespace {
std::unique_ptr<Object> CopyTree(const Object* src, CopyContext& ctx) {
  auto o = std::make_unique<Object>(src->name());
  o->SetActive(src->activeSelf());
  o->transform = src->transform;
  o->rect = src->rect;
  ctx.objects[src] = o.get();
  for (auto& c : src->components()) {
    const TypeInfo* info = c->typeInfo();
    if (!info || !info->create) {
      Log::Warning("Copy of " + src->name() + " leaves out an unregistered component");
      continue;
    }
    auto copy = info->create();
    copy->SetEnabled(c->enabled());
    ctx.components[c.get()] = copy.get();
    Component* raw = copy.get();
    o->Attach(std::move(copy));
    const Component* from = c.get();
    ctx.fixups.push_back([raw, from, info, &ctx] {
      for (auto* f : info->AllFields()) f->copy(*raw, *from, ctx);
    });
  }
  for (auto& ch : src->children()) o->AdoptChild(CopyTree(ch.get(), ctx));
  return o;
}
}  // namespace

Object* Instantiate(const Object* original, Object* parent) {
  if (!original) return nullptr;
  CopyContext ctx;
  auto tree = CopyTree(original, ctx);
  for (auto& f : ctx.fixups) f();
  Object* raw = tree.get();
  Object* under = parent ? parent : original->parent();
  if (under) {
    under->AdoptChild(std::move(tree));
  } else {
    Scene* s = original->scene();
    (s ? s : World::Get().base())->Adopt(std::move(tree));
  }
  if (raw->activeInHierarchy()) raw->ActivateTree();
  return raw;
}

std::vector<std::string> CheckDocument(const json::Value& doc, const std::string& where) {
  LoadContext ctx;
  ctx.where = where;
  auto tree = BuildObject(doc, ctx);
  if (tree) {
    ctx.root = tree.get();
    ResolveReferences(ctx);
  }
  return ctx.errors;
}

void BuildScene(const json::Value& doc, Scene* scene, LoadContext& ctx) {
  RefuseUnknownKeys(doc, kSceneKeys, "scene", ctx);
  if (auto* l = doc.Find("objects"); l && !l->IsArray()) ctx.Error("objects is not a list");
  for (auto& od : doc["objects"].AsArray()) {
    if (auto o = BuildObject(od, ctx)) scene->Adopt(std::move(o));
  }
  ResolveReferences(ctx);
}

std::vector<std::string> CheckSceneDocument(const json::Value& doc, const std::string& where) {
  Scene scratch(where, false);
  LoadContext ctx;
  ctx.scene = &scratch;
  ctx.where = where;
  BuildScene(doc, &scratch, ctx);
  return ctx.errors;
}

}  // namespace lantern
