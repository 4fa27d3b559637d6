/*
 * Turns JSON values into component fields and keeps the table of registered types that loading and
 * event bindings look names up in. Loading has two stages: plain values are written at once, while
 * references and binding targets queue a fixup in the LoadContext, to be run when the whole tree
 * exists. Fixups hold addresses of fields and of the context, so both must stay in place until
 * then. Invoking an event looks its methods up by name through the same type chain that the fixups
 * check.
 */
#include "engine/scene/registry.h"

#include <cstdlib>

#include "engine/scene/world.h"
#include "engine/util/hex_text.h"

namespace lantern {

// A root takes precedence over a scene; with neither set, every path resolves to null.
Object* LoadContext::Resolve(std::string_view path) const {
  if (root) return root->Find(path);
  if (scene) return scene->Find(path);
  return nullptr;
}

void LoadContext::Error(std::string msg) {
  std::string line = where.empty() ? std::move(msg) : where + ": " + msg;
  Log::Error(line);
  errors.push_back(std::move(line));
}

namespace {
// Elements beyond the array's length keep what the caller put in out, which is how optional
// components get their defaults. A failure may leave out partly written, so callers pass a
// temporary.
bool ReadFloats(const json::Value& v, float* out, size_t min_n, size_t max_n) {
  if (!v.IsArray() || v.size() < min_n || v.size() > max_n) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].IsNumber()) return false;
    out[i] = float(v[i].AsDouble());
  }
  return true;
}
}  // namespace

bool FieldTraits<Vec2>::Load(Vec2& m, const json::Value& v, LoadContext&) {
  float f[2] = {m.x, m.y};
  if (!ReadFloats(v, f, 2, 2)) return false;
  m = {f[0], f[1]};
  return true;
}

bool FieldTraits<Vec3>::Load(Vec3& m, const json::Value& v, LoadContext&) {
  // Starting from the current value makes z optional: {1, 2, 3} loaded from [5, 6] becomes {5, 6,
  // 3}.
  float f[3] = {m.x, m.y, m.z};
  if (!ReadFloats(v, f, 2, 3)) return false;
  m = {f[0], f[1], f[2]};
  return true;
}

bool FieldTraits<Color>::Load(Color& m, const json::Value& v, LoadContext&) {
  if (v.IsString()) {
    auto c = ParseHexColor(v.AsString());
    if (!c) return false;
    m = *c;
    return true;
  }
  // Unlike the Vec3 case, a missing fourth element gives alpha 1, not the current alpha.
  float f[4] = {m.r, m.g, m.b, 1};
  if (!ReadFloats(v, f, 3, 4)) return false;
  m = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FieldTraits<Ref<Object>>::Load(Ref<Object>& m, const json::Value& v, LoadContext& ctx) {
  // Null counts as loaded and leaves the field as it was.
  if (v.IsNull()) return true;
  if (!v.IsString()) return false;
  std::string path = v.AsString();
  ctx.fixups.push_back([&m, path, &ctx] {
    Object* o = ctx.Resolve(path);
    if (!o) ctx.Error("reference '" + path + "' names no object");
    m.Reset(o);
  });
  return true;
}

bool FieldTraits<PersistentEvent>::Load(PersistentEvent& m, const json::Value& v, LoadContext& ctx) {
  if (!v.IsArray()) return false;
  m.calls.clear();
  // The fixups below keep references to elements, so the vector must not reallocate while it
  // fills.
  m.calls.reserve(v.size());
  for (auto& c : v.AsArray()) {
    if (!c.IsObject() || !c["method"].IsString()) return false;
    m.calls.push_back({});
    PersistentCall& call = m.calls.back();
    call.method = c["method"].AsString();
    call.arg = c["arg"];
    std::string target = c["target"].IsString() ? c["target"].AsString() : ".";
    ctx.fixups.push_back([&call, target, &ctx] {
      Object* o = ctx.Resolve(target);
      if (!o) {
        ctx.Error("binding target '" + target + "' names no object");
      } else {
        bool found = false;
        for (auto& comp : o->components()) {
          if (auto* t = comp->typeInfo(); t && t->FindMethod(call.method)) found = true;
        }
        // An unknown method is only reported; the target is still set, and Invoke later finds
        // nothing to call.
        if (!found) ctx.Error("binding '" + call.method + "' is not a method of " + target);
      }
      call.target.Reset(o);
    });
  }
  return true;
}

void FieldTraits<PersistentEvent>::Copy(PersistentEvent& d, const PersistentEvent& s, CopyContext& ctx) {
  d.calls.clear();
  for (auto& c : s.calls) d.calls.push_back({Ref<Object>(ctx.Map(c.target.get())), c.method, c.arg});
}

void PersistentEvent::Invoke() {
  auto calls_now = calls;  // a call may change the bindings
  for (auto& call : calls_now) {
    Object* o = call.target.get();
    // Checked just before each call, since an earlier call may have destroyed this target.
    if (!o) continue;
    for (auto& comp : o->components()) {
      const TypeInfo* t = comp->typeInfo();
      if (const MethodInfo* m = t ? t->FindMethod(call.method) : nullptr) {
        Component::Scope in(comp.get());
        m->call(*comp, call.arg);
        // Only the first component with the method is called. Leaving here also avoids walking a
        // component list that the call may have changed.
        break;
      }
    }
  }
  runtime_.Invoke();
}

bool PersistentEvent::BoundTo(std::string_view method) const {
  for (auto& c : calls)
    if (c.method == method) return true;
  return false;
}

const TypeInfo* TypeInfo::Base() const {
  if (base == std::type_index(typeid(void))) return nullptr;
  // The base is looked up on each use, so it may be registered after the derived type; until then
  // the chain ends here.
  return TypeRegistry::Get().Find(base);
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// A field name declared in both a derived type and its base appears twice, the derived one first.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields) out.push_back(&f);
  return out;
}

bool TypeInfo::IsA(std::string_view type_name) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t->name == type_name) return true;
  return false;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry* r = new TypeRegistry();
  return *r;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  TypeInfo* raw = info.get();
  // The name map owns the entry and the type map only points to it. Entries sit on the heap, so
  // the returned reference stays good as the maps grow.
  by_name_[raw->name] = std::move(info);
  by_type_[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [_, t] : by_name_) out.push_back(t.get());
  return out;
}

}  // namespace lantern
