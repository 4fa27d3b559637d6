// Scenes and the world that holds them. The base scene is created first and
// never unloaded; every other scene is loaded on top of it from a document,
// additively, and unloaded by name. The world also keeps the queues of
// pending Start calls and deferred destruction, and walks the objects for the
// fixed steps and updates. The engine object owns the one world
// (World::Get() is the engine's) and steps it.
//
// One teardown: a destroyed object (with its subtree) or component goes at
// the end of the frame. Its components get OnDisable and OnDestroy, then lose
// their sequences, their event listeners and hooks (their subscriptions) and
// the tweens bound to them (the `releasing` event, which the engine's tween
// manager listens to); a debug build then checks that nothing of them is
// left, and the objects are freed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/value.h"
#include "engine/scene/object.h"

namespace lantern {

class Scene {
 public:
  explicit Scene(std::string name, bool is_base) : name_(std::move(name)), base_(is_base) {}
  ~Scene();
  const std::string& name() const { return name_; }
  bool isBase() const { return base_; }
  Object* CreateRoot(std::string name);
  void Adopt(std::unique_ptr<Object> obj, int index = -1);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // A path whose first name is a root's.
  Object* Find(std::string_view path) const;
  bool unloading() const { return unloading_; }

 private:
  friend class Object;
  friend class World;
  std::unique_ptr<Object> Release(Object* root);
  std::string name_;
  bool base_;
  bool unloading_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
};

class World {
 public:
  // The engine's world.
  static World& Get();
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Makes `w` the one World::Get() returns (the engine, when it is made).
  static void Install(World* w) { current_ = w; }

  Scene* base();
  Scene* FindScene(std::string_view name) const;
  bool IsLoaded(std::string_view name) const { return FindScene(name) != nullptr; }
  std::vector<Scene*> scenes() const;  // the base first, then in load order
  // An empty scene by that name (the base scene when named first).
  Scene* CreateScene(std::string name);

  // Where scene documents come from (set by the game: built-in files).
  using SceneSource = std::function<std::optional<json::Value>(const std::string& name)>;
  void SetSceneSource(SceneSource source) { source_ = std::move(source); }
  // Loads a scene document on top of the others now; Awake and OnEnable of
  // its objects run inside. Null (with an error line) when it cannot be read.
  Scene* LoadSceneNow(const std::string& name);
  // The same as a sequence step: loads, then waits one frame.
  Task LoadScene(std::string name);
  // Destroys the scene's objects at the end of the frame; the base scene is
  // never unloaded. The sequence step waits until they are gone.
  void UnloadSceneNow(const std::string& name);
  Task UnloadScene(std::string name);

  // Finds by path ("Root/Child"), looking in the most recently loaded scene first.
  Object* FindObject(std::string_view path) const;
  // Calls fn for every object active in the hierarchy, in draw order (the
  // base scene last, so its UI root lies above every scene).
  void ForEachActive(const std::function<void(Object*)>& fn) const;
  // The same in load order (the base scene first): the order of updates.
  void ForEachActiveInLoadOrder(const std::function<void(Object*)>& fn) const;

  void QueueStart(Component* c);
  void QueueDestroy(Object* o);
  void QueueDestroy(Component* c);
  void RunStarts();
  void FixedUpdateAll();
  void UpdateAll();
  void FlushDestroyed();

  // Destroys every scene and forgets every queue (a fresh world for tests).
  void Reset();

  // Raised in the teardown for each component and then each object that is
  // going (the address only identifies it: it is being torn down).
  Event<const void*> releasing;

 private:
  void Release(Component* c);
  void WalkSnapshot(size_t from, const std::function<void(Object*)>& fn) const;
  template <class F>
  void ForEachComponent(F call);
  mutable std::vector<Ref<Object>> walk_;
  std::vector<Ref<Component>> comps_;
  void CheckReleased(const Object* o) const;
  static inline World* current_ = nullptr;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Ref<Component>> start_queue_;
  std::vector<Ref<Object>> destroy_queue_;
  std::vector<Ref<Component>> destroy_components_;
  SceneSource source_;
};

}  // namespace lantern
