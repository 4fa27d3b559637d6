// Objects and components: the tree every scene, template and panel is made of.
//
//   class Lamp : public Component {
//     void Awake() override {
//       UIManager::EventUpdateItem.Add(this, [this] { Refresh(); });    // ends with this
//       Engine::Get().AddHook(this, Phase::Late, [this] { Flicker(); });  // ends with this
//     }
//     void Start() override {
//       StartSequence(Glow());                         // stopped with this
//       tween::Fade(image, 0.5f, 1);                   // bound to its target
//       tween::Delay(3, [this] { Blink(); });          // no target: bound to this
//     }
//   };
//   Destroy(lamp->gameObject());                       // all of it goes at the end of the frame
//
// An Object has a name, an active flag, a parent, ordered children (sibling
// order is draw order), a transform and components. Lifecycle of a component:
// Awake and then OnEnable run inside instantiate, scene load and activation
// (Awake once, when the object is first active in the hierarchy); Start runs
// once before the component's first fixed step or update; deactivating an
// object calls OnDisable and stops every sequence of its components;
// Destroy is deferred to the end of the frame, when OnDisable and OnDestroy
// run; then the components' sequences stop, their listeners and hooks (their
// subscriptions) and the tweens bound to them go, and the object is freed,
// after which every Ref to it reads as none (a debug build checks that
// nothing is left). Callbacks may add and remove components and children at
// any point: the walks go over snapshots. DestroyImmediate is for tests and
// the loop's own flush; from inside a sequence of the object it destroys, it
// falls back to Destroy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/event/event.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/sequence/task.h"

namespace lantern {

class Object;
class Scene;
struct TypeInfo;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  Object* gameObject() const { return object_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  // The registered type name (e.g. "PanelTip"), or the C++ name when unregistered.
  std::string typeName() const;
  const TypeInfo* typeInfo() const;

  // Starts a timed sequence owned by this component. Refused (with a warning)
  // when the object is not active in the hierarchy, as an inactive object
  // runs nothing.
  SequenceHandle StartSequence(Task task, std::string name = {});
  void StopSequence(const SequenceHandle& handle);
  void StopAllSequences();
  size_t RunningSequences() const { return sequences_.size(); }

  Life lifeToken() const { return life_.life(); }

  // Event listeners and engine hooks bound to this component's life
  // (`event.Add(this, fn)`, `Engine::Get().AddHook(this, phase, fn)`): the
  // teardown that destroys the component drops them.
  Subscriptions& subscriptions() { return subscriptions_; }

  // The component whose callback (Awake ... OnDestroy, a bound method) or
  // sequence step is running now; null outside them. A tween or delay made
  // without a target belongs to it.
  static Component* Current() { return current_; }
  class Scope {
   public:
    explicit Scope(Component* c) : prev_(current_) { current_ = c; }
    ~Scope() { current_ = prev_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Component* prev_;
  };

  // Used by the scheduler.
  void AttachSequence(std::shared_ptr<Sequence> s) { sequences_.push_back(std::move(s)); }
  void DetachSequence(Sequence* s);

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true, awoken_ = false, on_enabled_ = false, started_ = false, destroyed_ = false;
  LifeToken life_;
  std::vector<std::shared_ptr<Sequence>> sequences_;
  Subscriptions subscriptions_;
  static inline Component* current_ = nullptr;
};

struct Transform {
  Vec3 localPosition;  // for UI objects: the anchored position of the pivot
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about the view axis
};

// Layout of a UI object inside its parent's rectangle. The object's
// localPosition is the offset of its pivot from the anchor reference point.
struct RectTransform {
  bool enabled = false;  // true for UI objects
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
};

class Object {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  Life lifeToken() const { return life_.life(); }

  // ---- hierarchy
  Object* parent() const { return parent_; }
  Scene* scene() const;
  // Creates an empty active child at the end of the children.
  Object* CreateChild(std::string name);
  // Moves this object under `parent` (at `index`, -1 = last). A null parent
  // makes it a root of its scene.
  void SetParent(Object* parent, int index = -1);
  size_t childCount() const { return children_.size(); }
  Object* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // A child path of names separated by '/', relative to this object.
  Object* Find(std::string_view path) const;
  // The first descendant with this name, breadth first.
  Object* FindDeep(std::string_view name) const;
  // Names from the scene root down to this object, joined with '/'.
  std::string Path() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Object* ancestor) const;
  // Low level, for builders: puts a detached tree under this object without
  // running lifecycle callbacks (the caller activates it when finished).
  void AdoptChild(std::unique_ptr<Object> child, int index = -1);

  // ---- activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool pendingDestroy() const { return pending_destroy_; }

  // ---- components
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponentByType(std::string_view type_name);
  Component* Attach(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }
  Component* GetComponentByType(std::string_view type_name) const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (auto* t = ch->GetComponentInChildren<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    for (auto& ch : children_) ch->GetComponentsInChildren(out, include_inactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, include_inactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // ---- transform
  Transform transform;
  RectTransform rect;
  // World position: the parent's world position plus this object's local
  // position scaled by the parents' scales. For UI objects the renderer's
  // layout gives canvas positions instead (engine/ui).
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  Vec3 LossyScale() const;

  // Engine internal: the object became / stopped being active in the hierarchy.
  void ActivateTree();
  void DeactivateTree();

 private:
  friend class World;
  friend class Scene;
  std::unique_ptr<Object> Detach();
  std::string name_;
  bool active_ = true, pending_destroy_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_;
};

// Destroys an object (and its subtree) or a component at the end of the frame.
void Destroy(Object* obj);
void Destroy(Component* c);
// Destroys at once (for the loop's flush and for tests).
void DestroyImmediate(Object* obj);

}  // namespace lantern
