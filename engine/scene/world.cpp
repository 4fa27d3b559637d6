#include "engine/scene/world.h"

#include <algorithm>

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
  static World* w = new World();
  return *w;
}

Scene* World::base() {
  if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Base", true));
  return scenes_.front().get();
}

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
  for (auto& od : (*doc)["objects"].AsArray()) {
    if (auto o = BuildObject(od, ctx)) scene->Adopt(std::move(o));
  }
  ResolveReferences(ctx);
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

namespace {
void Walk(Object* o, const std::function<void(Object*)>& fn) {
  if (!o->activeSelf() || o->pendingDestroy()) return;
  fn(o);
  std::vector<Ref<Object>> kids;
  kids.reserve(o->childCount());
  for (auto& c : o->children()) kids.emplace_back(c.get());
  for (auto& k : kids)
    if (k) Walk(k.get(), fn);
}
}  // namespace

void World::ForEachActive(const std::function<void(Object*)>& fn) const {
  // Draw order: the loaded scenes in load order, then the base scene, whose
  // UI root (popups, the loading cover, the input blocker) lies above every
  // scene.
  std::vector<Ref<Object>> roots;
  for (size_t i = 1; i < scenes_.size(); ++i)
    for (auto& r : scenes_[i]->roots()) roots.emplace_back(r.get());
  if (!scenes_.empty())
    for (auto& r : scenes_.front()->roots()) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) Walk(r.get(), fn);
}

void World::ForEachActiveInLoadOrder(const std::function<void(Object*)>& fn) const {
  std::vector<Ref<Object>> roots;
  for (auto& s : scenes_)
    for (auto& r : s->roots()) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) Walk(r.get(), fn);
}

void World::QueueStart(Component* c) { start_queue_.emplace_back(c); }

void World::QueueDestroy(Object* o) {
  if (!o || o->pending_destroy_) return;
  std::function<void(Object*)> mark = [&](Object* x) {
    x->pending_destroy_ = true;
    for (auto& ch : x->children_) mark(ch.get());
  };
  mark(o);
  destroy_queue_.emplace_back(o);
}

void World::QueueDestroy(Component* c) { destroy_components_.emplace_back(c); }

void World::RunStarts() {
  while (!start_queue_.empty()) {
    auto queue = std::move(start_queue_);
    start_queue_.clear();
    for (auto& r : queue) {
      Component* c = r.get();
      if (!c || c->started_ || !c->on_enabled_ || c->destroyed_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

namespace {
template <class F>
void ForEachComponent(const World& w, F call) {
  std::vector<Ref<Component>> comps;
  w.ForEachActiveInLoadOrder([&](Object* o) {
    for (auto& c : o->components()) comps.emplace_back(c.get());
  });
  for (auto& r : comps) {
    Component* c = r.get();
    if (c && c->started() && c->isActiveAndEnabled()) call(c);
  }
}
}  // namespace

void World::FixedUpdateAll() {
  RunStarts();
  ForEachComponent(*this, [](Component* c) { c->FixedUpdate(); });
}

void World::UpdateAll() {
  RunStarts();
  ForEachComponent(*this, [](Component* c) { c->Update(); });
}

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
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      c->StopAllSequences();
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
          if (c->awoken_) c->OnDestroy();
          c->destroyed_ = true;
          if (cr) c->StopAllSequences();
        }
        std::vector<Ref<Object>> kids;
        kids.reserve(x->children_.size());
        for (auto& ch : x->children_) kids.emplace_back(ch.get());
        for (auto& k : kids)
          if (k && k->parent_ == x) teardown(k.get());
      };
      if (r) teardown(o);
      if (!r) continue;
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
  FlushDestroyed();
  scenes_.clear();
  start_queue_.clear();
  destroy_queue_.clear();
  destroy_components_.clear();
  source_ = nullptr;  // a source may refer to what set it (a test fixture)
}

}  // namespace lantern
