/*
 * Keeps the object tree and runs the component lifecycle on it. Ownership goes downwards through
 * unique pointers, while the links to parent, scene and object are plain pointers that each move
 * must keep in step. A change of activity compares activeInHierarchy before and after, and only a
 * real change walks the tree, running callbacks inside a Component::Scope and queuing first Starts
 * with the World. Callbacks may change the tree under a walk, so the walks hold Refs and check
 * them again. Destruction is queued with the World.
 */
#include "engine/scene/object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace lantern {

// ---- Component --------------------------------------------------------------

Component::Component() = default;

Component::~Component() {
  // Frames of sequences still owned are destroyed with them. One may be the
  // sequence now running (the world reset from inside it): it ends when it
  // next returns to the scheduler, and must not come back to this component.
  auto seqs = std::move(sequences_);
  // The list was moved out first, so a DetachSequence call during this loop finds sequences_ empty
  // and cannot disturb the walk. The local shared pointers keep each sequence alive until the loop
  // is over.
  for (auto& s : seqs) {
    s->owner_ = nullptr;
    Scheduler::Get().Stop(s);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

const TypeInfo* Component::typeInfo() const {
  // typeid of *this gives the dynamic type, so a derived component finds its own entry. An
  // unregistered type gives null, and typeName then falls back to the C++ name.
  return TypeRegistry::Get().Find(std::type_index(typeid(*this)));
}

std::string Component::typeName() const {
  if (auto* t = typeInfo()) return t->name;
  return typeid(*this).name();
}

// The flag is stored even while the object is inactive; ActivateTree reads it later. on_enabled_
// records that OnEnable has run without its OnDisable yet, which keeps the two calls paired.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_ || !object_->activeInHierarchy() || destroyed_) return;
  if (on) {
    // A component may get here before ActivateTree reaches it, for example when an earlier
    // component's Awake switches it off and on. Setting awoken_ before the call keeps Awake to a
    // single run.
    if (!awoken_) {
      awoken_ = true;
      {
        Scope in(this);
        Awake();
      }
    }
    // Awake may itself have disabled this component or already brought it through OnEnable, so
    // both flags are read again.
    if (!on_enabled_ && enabled_) {
      on_enabled_ = true;
      {
        Scope in(this);
        OnEnable();
      }
      if (!started_) World::Get().QueueStart(this);
    }
  } else if (on_enabled_) {
    on_enabled_ = false;
    {
      Scope in(this);
      OnDisable();
    }
  }
}

SequenceHandle Component::StartSequence(Task task, std::string name) {
  if (!object_ || !object_->activeInHierarchy() || destroyed_) {
    Log::Warning("Sequence '" + name + "' not started: " + (object_ ? object_->name() : std::string("?")) +
                 " is inactive");
    // The refused task is dropped unrun, and the caller gets an empty handle.
    return {};
  }
  if (name.empty()) name = typeName();
  return SequenceHandle(Scheduler::Get().Start(std::move(task), this, std::move(name)));
}

void Component::StopSequence(const SequenceHandle& handle) {
  auto s = handle.lock();
  // A handle whose sequence is gone, or whose sequence belongs to another component, is ignored.
  if (s && s->owner() == this) Scheduler::Get().Stop(s);
}

void Component::StopAllSequences() {
  // Walks a copy, since DetachSequence erases from sequences_ and would invalidate the iteration
  // if called while a sequence stops.
  auto seqs = sequences_;
  for (auto& s : seqs) Scheduler::Get().Stop(s);
}

void Component::DetachSequence(Sequence* s) {
  auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& p) { return p.get() == s; });
  if (it == sequences_.end()) return;
  auto keep = std::move(*it);  // may be the sequence now finishing: free it after the erase
  sequences_.erase(it);
}

// ---- Object -----------------------------------------------------------------

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
  // Children first, then components, each with their life tokens reset so
  // that references read as none before any destructor body runs.
  children_.clear();
  for (auto& c : components_) c->life_.reset();
  components_.clear();
}

// Only roots carry scene_, so this climbs to the top first. A tree that is detached gives null.
Scene* Object::scene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

// No activation walk is needed here: the new object has no components yet, and Attach runs the
// callbacks for those added later.
Object* Object::CreateChild(std::string name) {
  auto child = std::make_unique<Object>(std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void Object::AdoptChild(std::unique_ptr<Object> child, int index) {
  child->parent_ = this;
  child->scene_ = nullptr;
  // A negative index means last and a large one is clamped: index 9 among 3 children inserts at 3.
  size_t at = index < 0 ? children_.size() : std::min<size_t>(size_t(index), children_.size());
  children_.insert(children_.begin() + long(at), std::move(child));
}

// Hands the owning pointer to the caller, so dropping the result frees the whole subtree. An
// object with neither parent nor scene has no list to leave; it gives null, and SetParent then
// stops without a change.
std::unique_ptr<Object> Object::Detach() {
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<Object> me = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    return me;
  }
  if (scene_) {
    Scene* s = scene_;
    scene_ = nullptr;
    return s->Release(this);
  }
  return nullptr;
}

void Object::SetParent(Object* parent, int index) {
  if (parent == parent_ && parent) {
    // Staying under the same parent only reorders and runs no callbacks. The negative index is
    // translated because SetSiblingIndex takes negative as first, while here it means last.
    SetSiblingIndex(index < 0 ? 1 << 30 : index);
    return;
  }
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
  bool was_active = activeInHierarchy();
  // Must be read before Detach, after which the object has no way back to its scene. An object
  // made a root returns to that scene, or to the base scene if it had none.
  Scene* old_scene = scene();
  auto me = Detach();
  if (!me) return;
  if (parent) {
    me->parent_ = parent;
    auto& sib = parent->children_;
    size_t at = index < 0 ? sib.size() : std::min<size_t>(size_t(index), sib.size());
    sib.insert(sib.begin() + long(at), std::move(me));
  } else {
    Scene* s = old_scene ? old_scene : World::Get().base();
    s->Adopt(std::move(me), index);
  }
  bool now_active = activeInHierarchy();
  // A move between two active places, or two inactive ones, runs no callbacks.
  if (was_active && !now_active) DeactivateTree();
  if (!was_active && now_active) ActivateTree();
}

// Empty parts and "." are skipped, so "a//b" and "a/./b" mean "a/b", and a leading slash does not
// jump to the root. ".." climbs, giving null above the root. Among children of the same name the
// first one not pending destruction wins.
Object* Object::Find(std::string_view path) const {
  if (path.empty() || path == ".") return const_cast<Object*>(this);
  const Object* cur = this;
  size_t start = 0;
  // The test is <= so that a trailing slash gets one last pass with an empty part: "a/" finds the
  // same object as "a".
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty() && part != ".") {
      if (part == "..") {
        cur = cur->parent_;
        if (!cur) return nullptr;
      } else {
        const Object* next = nullptr;
        for (auto& ch : cur->children_) {
          if (ch->name_ == part && !ch->pending_destroy_) {
            next = ch.get();
            break;
          }
        }
        if (!next) return nullptr;
        cur = next;
      }
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Object*>(cur);
}

// The object itself is not tested. A child pending destruction is not returned, but its own
// children are still searched.
Object* Object::FindDeep(std::string_view name) const {
  std::vector<const Object*> level{this};
  while (!level.empty()) {
    std::vector<const Object*> next;
    for (auto* o : level) {
      for (auto& ch : o->children_) {
        if (ch->name_ == name && !ch->pending_destroy_) return ch.get();
        next.push_back(ch.get());
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

std::string Object::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

int Object::GetSiblingIndex() const {
  if (parent_) {
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
      if (sib[i].get() == this) return int(i);
  } else if (scene_) {
    auto& r = scene_->roots_;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].get() == this) return int(i);
  }
  // An object in no list also reports 0, so 0 alone does not prove that it is the first sibling.
  return 0;
}

void Object::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<Object>>* sib = parent_  ? &parent_->children_
                                              : scene_ ? &scene_->roots_
                                                       : nullptr;
  if (!sib) return;
  auto it = std::find_if(sib->begin(), sib->end(), [&](auto& p) { return p.get() == this; });
  auto me = std::move(*it);
  sib->erase(it);
  // The index counts positions after the object has been taken out: moving a to 1 in [a, b, c]
  // gives [b, a, c].
  size_t at = index < 0 ? 0 : std::min<size_t>(size_t(index), sib->size());
  sib->insert(sib->begin() + long(at), std::move(me));
}

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  // A tree outside any scene counts as inactive even with all its flags on, so it can be put
  // together without running callbacks.
  Scene* s = scene();
  return s != nullptr;
}

void Object::SetActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  // The flag is kept even when an ancestor is inactive. Nothing runs then, as was and now are both
  // false, and the child joins in when the ancestor is activated.
  active_ = on;
  bool now = activeInHierarchy();
  if (!was && now) ActivateTree();
  if (was && !now) DeactivateTree();
}

void Object::ActivateTree() {
  if (pending_destroy_) return;
  Ref<Object> self(this);
  // Components may add components while awaking: walk by index.
  for (size_t i = 0; i < components_.size() && self && active_; ++i) {
    Component* c = components_[i].get();
    Ref<Component> keep(c);
    if (c->destroyed_) continue;
    // awoken_ is not cleared on deactivation, so a later activation runs OnEnable without Awake.
    if (!c->awoken_) {
      c->awoken_ = true;
      {
        Component::Scope in(c);
        c->Awake();
      }
    }
    // Awake may have switched this object or an ancestor off, and OnEnable must not follow then.
    if (!keep || !self || !activeInHierarchy()) return;
    if (c->enabled_ && !c->on_enabled_) {
      c->on_enabled_ = true;
      {
        Component::Scope in(c);
        c->OnEnable();
      }
      if (keep && !c->started_) World::Get().QueueStart(c);
    }
  }
  if (!self || !activeInHierarchy()) return;
  std::vector<Ref<Object>> kids;
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids) {
    // An earlier child's callbacks may have freed this one, switched it off or moved it to another
    // parent, so each is checked again just before its turn.
    if (k && k->active_ && k->parent_ == this) k->ActivateTree();
  }
}

void Object::DeactivateTree() {
  // OnDisable and the ends of sequences may add components: walk a snapshot.
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    if (c->on_enabled_) {
      c->on_enabled_ = false;
      {
        Component::Scope in(c);
        c->OnDisable();
      }
    }
    // Stands outside the on_enabled_ test because SetEnabled(false) leaves sequences running, so a
    // disabled component can still have some to stop. The Ref is read again as OnDisable may have
    // freed the component.
    if (r) c->StopAllSequences();
  }
  std::vector<Ref<Object>> kids;
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids) {
    // A child whose own flag is off was inactive already and needs no callbacks.
    if (k && k->active_) k->DeactivateTree();
  }
}

Component* Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  // In an inactive tree the component is only stored, and ActivateTree wakes it later.
  if (activeInHierarchy() && !pending_destroy_) {
    raw->awoken_ = true;
    {
      Component::Scope in(raw);
      raw->Awake();
    }
    if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) {
      raw->on_enabled_ = true;
      {
        Component::Scope in(raw);
        raw->OnEnable();
      }
      World::Get().QueueStart(raw);
    }
  }
  return raw;
}

Component* Object::AddComponentByType(std::string_view type_name) {
  const TypeInfo* t = TypeRegistry::Get().Find(type_name);
  if (!t || !t->create) return nullptr;
  return Attach(t->create());
}

Component* Object::GetComponentByType(std::string_view type_name) const {
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    // A component of an unregistered type has no TypeInfo and is passed over here, though
    // GetComponent<T> can still find it by its C++ type.
    if (auto* t = c->typeInfo(); t && t->IsA(type_name)) return c.get();
  }
  return nullptr;
}

// Rotation plays no part. With a parent at x = 10 and scale 2, a child at local x = 3 is at 10 + 3
// * 2 = 16.
Vec3 Object::WorldPosition() const {
  if (!parent_) return transform.localPosition;
  Vec3 ps = parent_->LossyScale();
  Vec3 pp = parent_->WorldPosition();
  return {pp.x + transform.localPosition.x * ps.x, pp.y + transform.localPosition.y * ps.y,
          pp.z + transform.localPosition.z * ps.z};
}

void Object::SetWorldPosition(Vec3 p) {
  if (!parent_) {
    transform.localPosition = p;
    return;
  }
  Vec3 ps = parent_->LossyScale();
  Vec3 pp = parent_->WorldPosition();
  // Inverse of WorldPosition: (16 - 10) / 2 gives 3 back. On an axis with parent scale 0 no local
  // value could reach the target, so 0 is stored in place of a division by zero.
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  transform.localPosition = {div(p.x - pp.x, ps.x), div(p.y - pp.y, ps.y), div(p.z - pp.z, ps.z)};
}

Vec3 Object::LossyScale() const {
  Vec3 s = transform.localScale;
  for (const Object* o = parent_; o; o = o->parent_) {
    s = {s.x * o->transform.localScale.x, s.y * o->transform.localScale.y, s.z * o->transform.localScale.z};
  }
  return s;
}

void Destroy(Object* obj) {
  if (!obj || obj->pendingDestroy()) return;
  World::Get().QueueDestroy(obj);
}

void Destroy(Component* c) {
  if (c) World::Get().QueueDestroy(c);
}

void DestroyImmediate(Object* obj) {
  if (!obj) return;
  // Destroy ignores an object that is already pending, so the flush below still runs for it. That
  // flush takes no object to limit it to.
  Destroy(obj);
  // Freeing the object whose sequence is running would pull the ground from
  // under the step that asked: it goes at the end of the frame instead.
  if (Scheduler::Get().RunningIn(obj)) {
    Log::Warning("DestroyImmediate of " + obj->Path() +
                 " from inside its own sequence: destroyed at the end of the frame instead");
    return;
  }
  World::Get().FlushDestroyed();
}

}  // namespace lantern
