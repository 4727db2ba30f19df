#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Waitable.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/task/TaskScheduler.h"

namespace kst {

enum class LoadSceneMode { Single, Additive };

// Builds a scene's content into the freshly made scene (top nodes go into the active scene,
// which is the new one while the builder runs).
using SceneBuilder = std::function<void(Scene& scene)>;

// An asynchronous scene load; done in the frame after it was asked for.
class SceneLoadOperation : public Waitable {
 public:
  bool IsDone() const override { return done; }
  float progress() const { return done ? 1.0f : 0.0f; }
  std::string sceneName;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool done = false;
  bool failed = false;
};

// The engine's runtime: scenes, the frame loop, frame tasks and deferred destruction. One engine
// is current at a time (Engine::Get()); tests make a fresh one each.
//
// One frame (Step): frame hooks "begin" (input snapshot, download polling) → Start of new
// components → Update of every active, enabled component in creation order → LateUpdate of those
// that use it → frame tasks → end-of-frame tasks → frame hooks "render" → deferred destruction.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  // ----- frames -----
  // Runs one frame that took `deltaSeconds` (fixed steps: tests, the headless runner).
  void Step(float deltaSeconds);
  // Runs one frame ending at `now` on the monotonic clock (the window loop).
  void StepAt(Clock::TimePoint now);
  // Frame number, time since start and frame time, from the engine's clock (Clock::Current()).
  long frameCount() const { return static_cast<long>(Clock::Current().frameCount()); }
  double time() const { return Clock::Current().timeSinceStart(); }
  float deltaTime() const { return Clock::Current().deltaTime(); }

  enum class HookPhase { BeginFrame, Render };
  void AddFrameHook(HookPhase phase, std::function<void()> hook);

  TaskScheduler& tasks() { return tasks_; }

  // ----- scenes -----
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // Moves a top node into the persistent scene: it and its subtree survive scene loads.
  void MakePersistent(Node* root);
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  void UnregisterScene(std::string_view name);
  // Loads a registered scene at once ("empty" always exists). Single mode destroys every other
  // non-persistent scene first. Scene-loaded listeners run after the scene is built.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // The same, carried out at the start of the next frame's task phase.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // Withdraws a load of LoadSceneAsync that has not been carried out yet: it loads nothing and
  // reports done and failed. A load already carried out stays as it is.
  void CancelSceneLoad(const std::shared_ptr<SceneLoadOperation>& load);
  std::vector<Scene*> loadedScenes() const;  // non-persistent scenes, in load order
  Scene* GetSceneByName(std::string_view name) const;
  bool SetActiveScene(Scene* scene);

  using SceneLoadedListener = std::function<void(Scene&, LoadSceneMode)>;
  // The listener is dropped when `owner` is destroyed (owner may be null: kept for good).
  void AddSceneLoadedListener(const Object* owner, SceneLoadedListener listener);

  // ----- finding -----
  // An active node by name, or by path "a/b/c" whose first part names a node anywhere.
  Node* Find(std::string_view nameOrPath) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : allScenes())
      for (auto& r : s->roots()) {
        auto part = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
      }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  std::vector<Scene*> allScenes() const;  // persistent scene first

  // ----- destruction -----
  void Destroy(Node* node);  // at the end of the frame
  void Destroy(Component* component);
  void DestroyImmediate(Node* node);
  void DestroyImmediate(Component* component);

  // Called by nodes and components; not for application code.
  void Register(Component* c);
  void OnComponentActivated(Component* c);

 private:
  void RunFrame();
  void RunStarts();
  void RunUpdates();
  // Calls `hook` on every started, active and enabled component of `list`, dropping dead ones.
  static void RunPass(std::vector<Ref<Component>>& list, void (Component::*hook)());
  void RunPendingSceneLoads();
  void FlushDestroys();
  // Ends the life of a subtree: OnDisable, tasks stopped, OnDestroy.
  void Teardown(Node* node);

  static Engine* current_;
  TaskScheduler tasks_;
  std::unique_ptr<Scene> persistentOwner_;
  Scene* persistent_ = nullptr;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads_;
  struct Listener {
    RefBase owner;
    bool hasOwner;
    SceneLoadedListener fn;
  };
  std::vector<Listener> sceneLoaded_;
  std::vector<Ref<Component>> updateList_;
  std::vector<Ref<Component>> lateUpdateList_;
  std::vector<Ref<Component>> startList_;
  std::vector<RefBase> destroyQueue_;
  std::vector<std::unique_ptr<Node>> graveyard_;  // freed at the end of the frame
  std::vector<std::unique_ptr<Scene>> graveyardScenes_;
  std::vector<std::function<void()>> beginHooks_, renderHooks_;
};

}  // namespace kst
