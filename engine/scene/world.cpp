/*
 * Holds the scenes with their object trees and drives the lifecycle of their components. A load
 * builds a scene from its document and then activates its roots; each fixed step or update first
 * drains the Start queue, then calls the components of active objects in load order. Requests to
 * destroy only mark and queue, and FlushDestroyed later runs the callbacks, frees the objects and
 * drops emptied scenes that are unloading. Callbacks may change the trees, so the loops that run
 * them walk snapshots of references. The base scene stays first in the list, and the code relies
 * on that position.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"
#include "engine/scene/document.h"

namespace lantern {

Scene::~Scene() = default;

Object* Scene::CreateRoot(std::string name) {
  auto o = std::make_unique<Object>(std::move(name));
  o->scene_ = this;
  roots_.push_back(std::move(o));
  return roots_.back().get();
}

// A negative index appends and a large one is clamped: with three roots, -1 and 7 both give
// position 3, while 1 inserts before the second root.
void Scene::Adopt(std::unique_ptr<Object> obj, int index) {
  obj->scene_ = this;
  obj->parent_ = nullptr;
  size_t at = index < 0 ? roots_.size() : std::min<size_t>(size_t(index), roots_.size());
  roots_.insert(roots_.begin() + long(at), std::move(obj));
}

std::unique_ptr<Object> Scene::Release(Object* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == root; });
  if (it == roots_.end()) return nullptr;
  auto me = std::move(*it);
  roots_.erase(it);
  return me;
}

// Roots may share a name: for "A/B", when the first root named A has no B, the search goes on to
// the next root named A.
Object* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() == head && !r->pendingDestroy()) {
      if (slash == std::string_view::npos) return r.get();
      if (Object* o = r->Find(path.substr(slash + 1))) return o;
    }
  }
  return nullptr;
}

World& World::Get() {
  if (!current_) {
    std::fprintf(stderr, "World::Get() before the engine exists: call Engine::Get() first\n");
    std::abort();
  }
  return *current_;
}

// Reset runs before current_ is cleared, so OnDestroy code can still reach this world through
// World::Get(). Another world installed in the meantime is left in place.
World::~World() {
  Reset();
  if (current_ == this) current_ = nullptr;
}

void World::Release(Component* c) {
  c->StopAllSequences();
  c->subscriptions_.Clear();
  releasing.Invoke(c);
}

void World::CheckReleased(const Object* o) const {
#ifndef NDEBUG
  for (auto& c : o->components_) {
    // A sequence in the middle of its own step cannot be finished until that step returns, so one
    // that is ending() counts as released.
    assert(std::all_of(c->sequences_.begin(), c->sequences_.end(), [](auto& s) { return s->ending(); }) &&
           "a torn down component still owns a sequence");
    assert(c->subscriptions_.empty() && "a torn down component still has listeners or hooks");
  }
  for (auto& ch : o->children_) CheckReleased(ch.get());
#else
  (void)o;
#endif
}

// "Base" is only the fallback for an empty world: if the first scene was created as "Main", that
// one is returned.
Scene* World::base() {
  if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Base", true));
  return scenes_.front().get();
}

// Names are not kept unique, and the earliest loaded match wins. A scene being unloaded is passed
// over, so its name can be loaded again before it has gone.
Scene* World::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name && !s->unloading_) return s.get();
  return nullptr;
}

std::vector<Scene*> World::scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* World::CreateScene(std::string name) {
  if (scenes_.empty()) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), true));
  } else {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), false));
  }
  return scenes_.back().get();
}

Scene* World::LoadSceneNow(const std::string& name) {
  std::optional<json::Value> doc = source_ ? source_(name) : std::nullopt;
  if (!doc || !doc->IsObject()) {
    Log::Error("Scene '" + name + "' could not be loaded");
    return nullptr;
  }
  Scene* scene = CreateScene(name);  // the first scene loaded is the base
  LoadContext ctx;
  ctx.scene = scene;
  ctx.where = "scene " + name;
  BuildScene(*doc, scene, ctx);
  // Activation starts only after the document is built, so an Awake can look up objects from the
  // rest of the scene. It may also add or destroy roots, hence the copy; roots added meanwhile are
  // not activated by this loop.
  std::vector<Ref<Object>> roots;
  for (auto& r : scene->roots()) roots.emplace_back(r.get());
  for (auto& r : roots) {
    if (r && r->activeSelf()) r->ActivateTree();
  }
  return scene;
}

Task World::LoadScene(std::string name) {
  LoadSceneNow(name);
  co_await NextFrame();
}

void World::UnloadSceneNow(const std::string& name) {
  Scene* s = FindScene(name);
  if (!s) return;
  if (s->isBase()) {
    Log::Warning("The base scene is never unloaded");
    return;
  }
  // From here on FindScene and FindObject skip the scene. The loop can walk the live roots because
  // QueueDestroy only marks and queues.
  s->unloading_ = true;
  for (auto& r : s->roots()) QueueDestroy(r.get());
}

Task World::UnloadScene(std::string name) {
  Scene* s = FindScene(name);
  if (!s || s->isBase()) {
    UnloadSceneNow(name);
    co_return;
  }
  UnloadSceneNow(name);
  // `s` serves only as an address to compare, since the scene has been freed by the time the wait
  // ends.
  co_await WaitUntil([this, s] {
    return std::none_of(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
  });
}

Object* World::FindObject(std::string_view path) const {
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    if ((*it)->unloading_) continue;
    if (Object* o = (*it)->Find(path)) return o;
  }
  return nullptr;
}

// The walks snapshot each level of children (a callback may add or remove
// objects) on one stack of references kept by the world: each call pushes
// its level above the levels of the calls around it and pops it when done,
// so walks may nest, and a steady frame reuses the stack's storage.
void World::WalkSnapshot(size_t from, const std::function<void(Object*)>& fn) const {
  // Example: two roots fill slots 0 and 1. After fn on slot 0, its three children go to slots 2 to
  // 4; the inner call walks them and cuts the stack back to 2, and the loop goes on with slot 1.
  const size_t to = walk_.size();
  for (size_t i = from; i < to; ++i) {
    Object* o = walk_[i].get();  // by index: nested walks may move the stack
    if (!o || !o->activeSelf() || o->pendingDestroy()) continue;
    fn(o);
    const size_t kids = walk_.size();
    for (auto& c : o->children()) walk_.emplace_back(c.get());
    WalkSnapshot(kids, fn);
  }
  walk_.resize(from);
}

void World::ForEachActive(const std::function<void(Object*)>& fn) const {
  // Draw order: the loaded scenes in load order, then the base scene, whose
  // UI root (popups, the loading cover, the input blocker) lies above every
  // scene.
  const size_t from = walk_.size();
  for (size_t i = 1; i < scenes_.size(); ++i)
    for (auto& r : scenes_[i]->roots()) walk_.emplace_back(r.get());
  if (!scenes_.empty())
    for (auto& r : scenes_.front()->roots()) walk_.emplace_back(r.get());
  WalkSnapshot(from, fn);
}

void World::ForEachActiveInLoadOrder(const std::function<void(Object*)>& fn) const {
  const size_t from = walk_.size();
  for (auto& s : scenes_)
    for (auto& r : s->roots()) walk_.emplace_back(r.get());
  WalkSnapshot(from, fn);
}

void World::QueueStart(Component* c) {
  start_queue_.emplace_back(c);
}

// The whole subtree is marked at once, so walks skip it until it is freed. Destroying a child
// after its parent adds nothing, as the child is already marked; a child queued before its parent
// has its own entry and goes first.
void World::QueueDestroy(Object* o) {
  if (!o || o->pending_destroy_) return;
  std::function<void(Object*)> mark = [&](Object* x) {
    x->pending_destroy_ = true;
    for (auto& ch : x->children_) mark(ch.get());
  };
  mark(o);
  destroy_queue_.emplace_back(o);
}

void World::QueueDestroy(Component* c) {
  destroy_components_.emplace_back(c);
}

void World::RunStarts() {
  while (!start_queue_.empty()) {
    // The queue is moved out before it is walked, since a Start may queue further components; the
    // outer loop takes those in the same call.
    auto queue = std::move(start_queue_);
    start_queue_.clear();
    for (auto& r : queue) {
      Component* c = r.get();
      if (!c || c->started_ || !c->on_enabled_ || c->destroyed_) continue;
      // Set before the call, so a second queue entry for this component cannot run Start again.
      c->started_ = true;
      {
        Component::Scope in(c);
        c->Start();
      }
    }
  }
}

template <class F>
void World::ForEachComponent(F call) {
  // A snapshot on the world's component stack (see WalkSnapshot).
  const size_t from = comps_.size();
  ForEachActiveInLoadOrder([this](Object* o) {
    for (auto& c : o->components()) comps_.emplace_back(c.get());
  });
  // The components are gathered before the first call: one added during the pass waits for the
  // next pass, and one disabled or destroyed by an earlier call fails the test below.
  const size_t to = comps_.size();
  for (size_t i = from; i < to; ++i) {
    Component* c = comps_[i].get();
    if (c && c->started() && c->isActiveAndEnabled()) {
      Component::Scope in(c);
      call(c);
    }
  }
  comps_.resize(from);
}

void World::FixedUpdateAll() {
  RunStarts();
  ForEachComponent([](Component* c) { c->FixedUpdate(); });
}

void World::UpdateAll() {
  RunStarts();
  ForEachComponent([](Component* c) { c->Update(); });
}

// Each round handles components before objects, so an object queued by a component's OnDestroy
// still goes in the same round. Each queue is moved out before its loop because callbacks may
// append to it.
void World::FlushDestroyed() {
  // Destroying may queue more (OnDestroy destroying others): repeat until empty.
  while (!destroy_queue_.empty() || !destroy_components_.empty()) {
    auto comps = std::move(destroy_components_);
    destroy_components_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      if (c->on_enabled_) {
        c->on_enabled_ = false;
        {
          Component::Scope in(c);
          c->OnDisable();
        }
      }
      if (c->awoken_) {
        Component::Scope in(c);
        c->OnDestroy();
      }
      c->destroyed_ = true;
      if (!r) continue;
      Release(c);
#ifndef NDEBUG
      assert(std::all_of(c->sequences_.begin(), c->sequences_.end(), [](auto& s) { return s->ending(); }) &&
             c->subscriptions_.empty() && "a torn down component kept a sequence or listener");
#endif
      Object* o = c->object_;
      auto& list = o->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        auto dead = std::move(*it);
        list.erase(it);
        dead->life_.reset();
      }
    }
    auto objs = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& r : objs) {
      Object* o = r.get();
      if (!o) continue;
      if (o->activeInHierarchy()) o->DeactivateTree();
      // OnDestroy and the ends of sequences may add components and
      // children: each level walks a snapshot.
      std::function<void(Object*)> teardown = [&](Object* x) {
        std::vector<Ref<Component>> comps;
        comps.reserve(x->components_.size());
        for (auto& c : x->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
          Component* c = cr.get();
          if (!c || c->destroyed_) continue;
          if (c->awoken_) {
            Component::Scope in(c);
            c->OnDestroy();
          }
          c->destroyed_ = true;
        }
        std::vector<Ref<Object>> kids;
        kids.reserve(x->children_.size());
        for (auto& ch : x->children_) kids.emplace_back(ch.get());
        for (auto& k : kids)
          if (k && k->parent_ == x) teardown(k.get());
      };
      // Deactivation and OnDestroy run callbacks that may free the object, which the plain pointer
      // cannot show; the reference is therefore tested again after each of them.
      if (r) teardown(o);
      if (!r) continue;
      // Every OnDestroy of the subtree has run: now what the components
      // started or registered goes, all of it.
      std::function<void(Object*)> release = [&](Object* x) {
        // This snapshot is new, so components added by an OnDestroy after the teardown took its
        // own are released as well.
        std::vector<Ref<Component>> comps;
        for (auto& c : x->components_) comps.emplace_back(c.get());
        for (auto& cr : comps)
          if (cr) Release(cr.get());
        std::vector<Ref<Object>> kids;
        for (auto& ch : x->children_) kids.emplace_back(ch.get());
        for (auto& k : kids)
          if (k && k->parent_ == x) release(k.get());
        releasing.Invoke(x);
      };
      release(o);
      if (!r) continue;
      CheckReleased(o);
      auto owned = o->Detach();
      owned.reset();
    }
  }
  // Scenes being unloaded go away once their last object has.
  scenes_.erase(std::remove_if(scenes_.begin() + (scenes_.empty() ? 0 : 1), scenes_.end(),
                               [](auto& s) { return s->unloading_ && s->roots().empty(); }),
                scenes_.end());
}

void World::Reset() {
  for (auto& s : scenes_)
    for (auto& r : s->roots()) QueueDestroy(r.get());
  // Flushed while the scenes still exist, because the callbacks may use them. The queues are
  // cleared afterwards to drop what remains, such as Starts for objects now gone.
  FlushDestroyed();
  scenes_.clear();
  start_queue_.clear();
  destroy_queue_.clear();
  destroy_components_.clear();
  source_ = nullptr;  // a source may refer to what set it (a test fixture)
}

}  // namespace lantern
