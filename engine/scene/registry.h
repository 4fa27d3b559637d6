// The type registry: each component class declares once, by name, the fields
// that documents may set and the methods that persistent bindings may call.
// That one declaration serves loading templates and scenes, copying objects,
// and content checks.
//
//   LANTERN_TYPE(PanelTip) {                   // panels.cpp, beside the class
//     t.Field("txtTip", &PanelTip::txtTip);
//     t.Method("OnClickClose", &PanelTip::OnClickClose);
//   }
//
// LANTERN_TYPE only defines the declaring function; nothing is registered
// before the registration function of the class's library runs it. Each
// library has one, which its programs and test programs call before loading
// any document:
//
//   // game/game_types.cpp
//   LANTERN_TYPE_EXTERN(PanelTip)
//   void RegisterGameTypes() {
//     static const bool once = [] { LANTERN_ADD_TYPE(PanelTip); return true; }();
//   }
//
// A class declared with LANTERN_TYPE but left out of its library's list is
// unknown to documents ("unknown component type" when a template names it).
//
// A class derived from a registered class names its base with t.Base<B>() and
// inherits its fields and methods. Field kinds: bool, integers, float, double,
// std::string, Vec2, Vec3, Color, Ref<Object>, Ref<T> of a component class,
// PersistentEvent, registered structs, and std::vector of any of these.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/event/event.h"
#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/scene/object.h"

namespace lantern {

// State while a document is turned into objects: references are resolved
// after the whole tree exists.
struct LoadContext {
  Object* root = nullptr;  // paths are relative to this object ...
  Scene* scene = nullptr;  // ... or, for scene documents, start with a root name
  std::string where;       // document name, for messages
  std::vector<std::function<void()>> fixups;
  std::vector<std::string> errors;
  Object* Resolve(std::string_view path) const;
  void Error(std::string msg);
};

// State while a live subtree is copied: references into the copied subtree
// are remapped to the copies; others keep their target.
struct CopyContext {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<std::function<void()>> fixups;
  Object* Map(Object* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

// One call of a persistent binding: a method by name on the first component
// of the target object that has it, with an optional constant argument.
struct PersistentCall {
  Ref<Object> target;
  std::string method;
  json::Value arg;
};

// A scene-configured event (a button's click) plus listeners added by code.
class PersistentEvent {
 public:
  std::vector<PersistentCall> calls;
  void Invoke();
  Event<>::Token AddListener(std::function<void()> fn) { return runtime_.Add(std::move(fn)); }
  // A listener that goes when `owner` is destroyed.
  Event<>::Token AddListener(Component* owner, std::function<void()> fn) {
    return runtime_.Add(owner, std::move(fn));
  }
  void RemoveListener(Event<>::Token t) { runtime_.Remove(t); }
  void RemoveAllListeners() { runtime_.Clear(); }
  bool BoundTo(std::string_view method) const;
  size_t listenerCount() const { return runtime_.Count(); }

 private:
  Event<> runtime_;
};

// How a field kind is loaded from a document and copied.
template <class M, class Enable = void>
struct FieldTraits;

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> || std::is_enum_v<M>>> {
  static bool Load(M& m, const json::Value& v, LoadContext&) {
    if constexpr (std::is_same_v<M, bool>) {
      if (v.IsBool())
        m = v.AsBool();
      else if (v.IsNumber())
        m = v.AsInt() != 0;
      else
        return false;
    } else if constexpr (std::is_enum_v<M>) {
      if (!v.IsNumber()) return false;
      m = static_cast<M>(v.AsInt());
    } else if constexpr (std::is_integral_v<M>) {
      if (!v.IsNumber()) return false;
      m = static_cast<M>(v.AsInt());
    } else {
      if (!v.IsNumber()) return false;
      m = static_cast<M>(v.AsDouble());
    }
    return true;
  }
  static void Copy(M& d, const M& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static bool Load(std::string& m, const json::Value& v, LoadContext&) {
    if (!v.IsString() && !v.IsNumber()) return false;
    m = v.AsString();
    return true;
  }
  static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static bool Load(Vec2& m, const json::Value& v, LoadContext&);
  static void Copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Vec3> {
  static bool Load(Vec3& m, const json::Value& v, LoadContext&);
  static void Copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Color> {
  // [r,g,b] or [r,g,b,a] with components 0..1, or "#rrggbb" / "#rrggbbaa".
  static bool Load(Color& m, const json::Value& v, LoadContext&);
  static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Ref<Object>> {
  static bool Load(Ref<Object>& m, const json::Value& v, LoadContext& ctx);
  static void Copy(Ref<Object>& d, const Ref<Object>& s, CopyContext& ctx) { d.Reset(ctx.Map(s.get())); }
};
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Load(Ref<T>& m, const json::Value& v, LoadContext& ctx) {
    if (v.IsNull()) return true;
    if (!v.IsString()) return false;
    std::string path = v.AsString();
    ctx.fixups.push_back([&m, path, &ctx] {
      Object* o = ctx.Resolve(path);
      T* c = o ? o->GetComponent<T>() : nullptr;
      if (!c) ctx.Error("reference '" + path + "' names no such component");
      m.Reset(c);
    });
    return true;
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
    d.Reset(static_cast<T*>(ctx.Map(static_cast<Component*>(s.get()))));
  }
};
template <>
struct FieldTraits<PersistentEvent> {
  // [{"target": path, "method": name, "arg": value}, ...]
  static bool Load(PersistentEvent& m, const json::Value& v, LoadContext& ctx);
  static void Copy(PersistentEvent& d, const PersistentEvent& s, CopyContext& ctx);
};
template <class E>
struct FieldTraits<std::vector<E>> {
  static bool Load(std::vector<E>& m, const json::Value& v, LoadContext& ctx) {
    if (!v.IsArray()) return false;
    m.clear();
    m.reserve(v.size());  // references point into the elements: no reallocation after this
    for (auto& e : v.AsArray()) {
      m.emplace_back();
      if (!FieldTraits<E>::Load(m.back(), e, ctx)) return false;
    }
    return true;
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, CopyContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(d[i], s[i], ctx);
  }
};

// Fields of a registered struct (a plain value held inside a component).
template <class S>
struct StructFields {
  struct Field {
    std::string name;
    std::function<bool(S&, const json::Value&, LoadContext&)> load;
    std::function<void(S&, const S&, CopyContext&)> copy;
  };
  static std::vector<Field>& List() {
    static std::vector<Field> fields;
    return fields;
  }
  template <class M>
  static void Add(const char* name, M S::*member) {
    List().push_back(
        {name,
         [member](S& s, const json::Value& v, LoadContext& c) {
           return FieldTraits<M>::Load(s.*member, v, c);
         },
         [member](S& d, const S& s, CopyContext& c) { FieldTraits<M>::Copy(d.*member, s.*member, c); }});
  }
};
template <class S>
struct IsRegisteredStruct : std::false_type {};
template <class S>
struct FieldTraits<S, std::enable_if_t<IsRegisteredStruct<S>::value>> {
  static bool Load(S& m, const json::Value& v, LoadContext& ctx) {
    if (!v.IsObject()) return false;
    for (auto& f : StructFields<S>::List()) {
      if (auto* fv = v.Find(f.name); fv && !fv->IsNull()) {
        if (!f.load(m, *fv, ctx)) ctx.Error("field '" + f.name + "' has the wrong kind");
      }
    }
    return true;
  }
  static void Copy(S& d, const S& s, CopyContext& ctx) {
    d = s;
    for (auto& f : StructFields<S>::List()) f.copy(d, s, ctx);
  }
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const json::Value&, LoadContext&)> load;
  std::function<void(Component&, const Component&, CopyContext&)> copy;
  // The value as JSON (references as null), for scripts and checks.
  std::function<json::Value(const Component&)> save;
  // For reference fields: the object referred to; null otherwise.
  std::function<Object*(const Component&)> target;
};

namespace detail {
template <class M>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {};

template <class M>
json::Value SaveValue(const M& m) {
  if constexpr (std::is_same_v<M, bool>)
    return json::Value(m);
  else if constexpr (std::is_enum_v<M>)
    return json::Value(int64_t(m));
  else if constexpr (std::is_integral_v<M>)
    return json::Value(int64_t(m));
  else if constexpr (std::is_floating_point_v<M>)
    return json::Value(double(m));
  else if constexpr (std::is_same_v<M, std::string>)
    return json::Value(m);
  else if constexpr (std::is_same_v<M, Vec2>)
    return json::Value(json::Array{double(m.x), double(m.y)});
  else if constexpr (std::is_same_v<M, Vec3>)
    return json::Value(json::Array{double(m.x), double(m.y), double(m.z)});
  else if constexpr (std::is_same_v<M, Color>)
    return json::Value(json::Array{double(m.r), double(m.g), double(m.b), double(m.a)});
  else
    return json::Value();
}

template <class M>
Object* RefTarget(const M& m) {
  if constexpr (IsRef<M>::value) {
    auto* p = m.get();
    if constexpr (std::is_same_v<std::decay_t<decltype(*p)>, Object>)
      return p;
    else
      return p ? p->gameObject() : nullptr;
  } else {
    return nullptr;
  }
}
}  // namespace detail

struct MethodInfo {
  std::string name;
  std::function<void(Component&, const json::Value&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index base = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Own and inherited members, the most derived first.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  const TypeInfo* Base() const;
  std::vector<const FieldInfo*> AllFields() const;
  bool IsA(std::string_view type_name) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(std::string name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

namespace detail {
// The argument a bound method gets, by value: a method taking
// `const std::string&` is called with a string that lives through the call.
template <class A>
std::decay_t<A> ArgAs(const json::Value& v) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return v.IsBool() ? v.AsBool() : v.AsInt() != 0;
  else if constexpr (std::is_integral_v<D>)
    return static_cast<D>(v.AsInt());
  else if constexpr (std::is_floating_point_v<D>)
    return static_cast<D>(v.AsDouble());
  else if constexpr (std::is_same_v<D, std::string>)
    return v.AsString();
  else
    return D{};
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = typeid(B);
    return *this;
  }
  template <class M, class C>
  TypeBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        {name,
         [member](Component& c, const json::Value& v, LoadContext& ctx) {
           return FieldTraits<M>::Load(static_cast<T&>(c).*member, v, ctx);
         },
         [member](Component& d, const Component& s, CopyContext& ctx) {
           FieldTraits<M>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, ctx);
         },
         [member](const Component& c) { return detail::SaveValue(static_cast<const T&>(c).*member); },
         [member](const Component& c) { return detail::RefTarget(static_cast<const T&>(c).*member); }});
    return *this;
  }
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*fn)()) {
    info_.methods.push_back({name, [fn](Component& c, const json::Value&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& Method(const char* name, void (C::*fn)(A)) {
    info_.methods.push_back({name, [fn](Component& c, const json::Value& arg) {
                               (static_cast<T&>(c).*fn)(detail::ArgAs<A>(arg));
                             }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> RegisterType(const char* name) {
  TypeInfo& info = TypeRegistry::Get().Add(name, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  }
  return TypeBuilder<T>(info);
}

// Adds component class T under `name` and runs its declaring function,
// unless T is registered already (registration functions may run again).
template <class T>
void AddType(const char* name, void (*declare)(TypeBuilder<T>&)) {
  if (TypeRegistry::Get().Find(std::type_index(typeid(T)))) return;
  TypeBuilder<T> b = RegisterType<T>(name);
  declare(b);
}

// Defines the declaring function of component class T, LanternType_T, at the
// current namespace scope. The body that follows receives `t`, a
// TypeBuilder<T>.
#define LANTERN_TYPE(T) void LanternType_##T([[maybe_unused]] ::lantern::TypeBuilder<T>& t)
// Declares it again in the library's registration file (same namespace).
#define LANTERN_TYPE_EXTERN(T) void LanternType_##T(::lantern::TypeBuilder<T>& t);
// Inside the registration function: registers T through its declaring function.
#define LANTERN_ADD_TYPE(T) ::lantern::AddType<T>(#T, &LanternType_##T)

// Declares a plain struct usable as a field kind (in the struct's header):
//   LANTERN_STRUCT_DECLARE(RoleSlot)
// and defines the function that lists its fields (in a .cpp):
//   LANTERN_STRUCT(RoleSlot) { StructFields<RoleSlot>::Add("pos", &RoleSlot::pos); }
// which the library's registration function runs once, before the types that
// hold the struct: LANTERN_ADD_STRUCT(RoleSlot), after LANTERN_STRUCT_EXTERN(RoleSlot).
#define LANTERN_STRUCT_DECLARE(S) \
  template <>                     \
  struct lantern::IsRegisteredStruct<S> : std::true_type {};
#define LANTERN_STRUCT(S) void LanternStruct_##S()
#define LANTERN_STRUCT_EXTERN(S) void LanternStruct_##S();
#define LANTERN_ADD_STRUCT(S) LanternStruct_##S()

}  // namespace lantern
