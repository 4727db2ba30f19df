/*
 * Runs the frame loop and owns the scenes, the task scheduler and the queues for starting and
 * destroying objects. Each frame advances the clock and then goes through the steps in RunFrame.
 * Components wait in startList_ for Start and are called from the update lists only after it.
 * Scene loads and destruction keep old objects in memory until the end of the frame, where
 * FlushDestroys frees them, so code running on such an object can finish. One engine can exist at
 * a time.
 */
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace kst {

Engine* Engine::current_ = nullptr;

Engine::Engine() {
  KST_ASSERT(current_ == nullptr, "Engine::Engine: another engine is running");
  current_ = this;
  TaskScheduler::SetCurrent(&tasks_);
  Clock::Current().Reset();
  // Held apart from scenes_, so a Single load, which empties scenes_, leaves the persistent nodes
  // alone.
  persistentOwner_ = std::make_unique<Scene>("Persistent", true);
  persistent_ = persistentOwner_.get();
  scenes_.push_back(std::make_unique<Scene>("empty"));
  active_ = scenes_.back().get();
  RegisterScene("empty", [](Scene&) {});
}

Engine::~Engine() {
  // Tasks end first, while the components they belong to still exist. current_ is cleared last, so
  // a destructor that runs on the way can still call Engine::Get.
  tasks_.StopEverything();
  sceneLoaded_.clear();
  scenes_.clear();
  persistentOwner_.reset();
  graveyard_.clear();
  TaskScheduler::SetCurrent(nullptr);
  current_ = nullptr;
}

Engine& Engine::Get() {
  KST_ASSERT(current_ != nullptr, "Engine::Get: no engine is running");
  return *current_;
}

bool Engine::Exists() {
  return current_ != nullptr;
}

// ----- frames -----

void Engine::AddFrameHook(HookPhase phase, std::function<void()> hook) {
  (phase == HookPhase::BeginFrame ? beginHooks_ : renderHooks_).push_back(std::move(hook));
}

void Engine::Step(float deltaSeconds) {
  Clock::Current().Advance(deltaSeconds);
  RunFrame();
}

void Engine::StepAt(Clock::TimePoint now) {
  Clock::Current().Tick(now);
  RunFrame();
}

void Engine::RunFrame() {
  // Read once, so both task passes below work with the same frame number even if something steps
  // the clock in between.
  const long frame = frameCount();
  for (auto& h : beginHooks_) h();
  RunStarts();
  RunUpdates();
  // After the updates, so no pass over the old components is under way when a scene is replaced.
  // Components activated by the load are queued for Start in the next frame, while done is already
  // set when the tasks resume.
  RunPendingSceneLoads();
  tasks_.ResumeTasks(frame, time());
  tasks_.ResumeEndOfFrame(frame);
  for (auto& h : renderHooks_) h();
  // Last, so that objects queued for destruction during the frame still exist for the tasks and
  // the render hooks.
  FlushDestroys();
}

void Engine::Register(Component* c) {
  // A second entry in a list would call the component's hook twice a frame.
  if (c->registered_) return;
  c->registered_ = true;
  if (c->HasUpdate()) updateList_.emplace_back(c);
  if (c->UsesLateUpdate()) lateUpdateList_.emplace_back(c);
}

void Engine::OnComponentActivated(Component* c) {
  // A component switched off and on before its Start can stand in the list twice; RunStarts skips
  // the second entry because started_ is set by then.
  if (!c->started_) startList_.emplace_back(c);
}

void Engine::RunStarts() {
  // Start may add components, which then start in the next frame. One that is no longer active
  // leaves the list: becoming active again puts it back (OnComponentActivated), so thousands of
  // switched-off components are not looked at again every frame.
  std::vector<Ref<Component>> starting;
  // The swap leaves startList_ empty for components activated by a Start, and keeps the loop off a
  // vector that grows.
  starting.swap(startList_);
  for (auto& ref : starting) {
    Component* c = ref.get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so that switching itself off and on inside Start does not queue the
    // component again.
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunUpdates() {
  RunPass(updateList_, &Component::Update);
  RunPass(lateUpdateList_, &Component::LateUpdate);
}

void Engine::RunPass(std::vector<Ref<Component>>& list, void (Component::*hook)()) {
  // Fixed at the start: hooks may append to the list, and what they add waits for the next pass.
  // The loop goes by index because appending can move the vector's storage.
  const size_t count = list.size();
  bool dead = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i].get();
    if (!c) {
      // Only noted here, since erasing now would shift the entries still to be visited. The sweep
      // after the loop keeps the order of the rest.
      dead = true;
      continue;
    }
    if (c->started_ && c->isActiveAndEnabled()) (c->*hook)();
  }
  if (dead)
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Component>& r) { return !r; }),
               list.end());
}

// ----- scenes -----

void Engine::MakePersistent(Node* root) {
  KST_ASSERT(root && root->parent() == nullptr, "Engine::MakePersistent: only a top node persists");
  if (root->scene_ == persistent_) return;
  // Detach hands over ownership of the node, and Attach passes it on to the persistent scene.
  auto self = root->Detach();
  root->Attach(std::move(self), nullptr, persistent_);
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      // A known name gets the new builder in its old place, so each name stands in the list once.
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
}

void Engine::UnregisterScene(std::string_view name) {
  // The built-in scene stays registered, so that there is always one that can be loaded.
  if (name == "empty") return;
  builders_.erase(
      std::remove_if(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; }),
      builders_.end());
}

// Ends the life of a node and everything below it without freeing anything, parents before
// children. For each component the order is OnDisable, stopping its tasks, then OnDestroy.
void Engine::Teardown(Node* node) {
  for (auto& c : node->components_) {
    if (c->enabledCalled_) {
      // Cleared before the hook, so a SetEnabled(false) inside OnDisable does not call it a second
      // time.
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    tasks_.StopAll(c.get());
    if (c->awoken_) c->OnDestroy();
    // Makes a repeated Teardown harmless for this component: a node destroyed in the same frame as
    // its scene gets OnDestroy once.
    c->awoken_ = false;
  }
  node->activeInHierarchy_ = false;
  // The size is read again at each step, as a hook may change the list of children.
  for (size_t i = 0; i < node->children_.size(); ++i) Teardown(node->children_[i].get());
}

bool Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto it =
      std::find_if(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
  // Checked before anything is torn down, so an unknown name leaves the current scenes as they
  // were.
  if (it == builders_.end()) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded: it is not in any loaded bundle");
    return false;
  }
  SceneBuilder builder = it->second;  // the builder may re-register scenes
  if (mode == LoadSceneMode::Single) {
    // The old scenes' objects are torn down now and freed at the end of the frame, so that the
    // code that asked for the load may still be running on one of them.
    for (auto& s : scenes_) {
      for (auto& r : s->roots_) Teardown(r.get());
      for (auto& r : s->roots_) {
        // With neither scene nor parent the root counts as detached, so a destroy still queued for
        // it stops early in DestroyImmediate and the graveyard frees it.
        r->scene_ = nullptr;
        graveyard_.push_back(std::move(r));
      }
      s->roots_.clear();
    }
    Node::NoteShapeChange();
    // The Scene objects outlive the load too, so pointers to them hold until the end of the frame.
    for (auto& s : scenes_) graveyardScenes_.push_back(std::move(s));
    scenes_.clear();
  }
  scenes_.push_back(std::make_unique<Scene>(std::string(name)));
  Scene* scene = scenes_.back().get();
  Scene* previousActive = active_;
  // Active while the builder runs, in both modes. An additive load then puts the previous scene
  // back, which in Single mode would be one about to be freed.
  active_ = scene;
  builder(*scene);
  if (mode == LoadSceneMode::Additive) active_ = previousActive;
  // Listeners of destroyed owners fall away.
  sceneLoaded_.erase(
      std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(),
                     [](const Listener& l) { return l.hasOwner && !l.owner.object(); }),
      sceneLoaded_.end());
  // A copy, because a listener may add listeners or load another scene, which changes sceneLoaded_
  // during the loop.
  auto listeners = sceneLoaded_;
  for (auto& l : listeners)
    if (!l.hasOwner || l.owner.object()) l.fn(*scene, mode);
  return true;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = std::move(name);
  op->mode = mode;
  pendingLoads_.push_back(op);
  return op;
}

void Engine::CancelSceneLoad(const std::shared_ptr<SceneLoadOperation>& load) {
  // Nothing erased means the load has been taken up or cancelled already, and its result must not
  // be overwritten.
  if (!load || std::erase(pendingLoads_, load) == 0) return;
  load->failed = true;
  load->done = true;
}

void Engine::RunPendingSceneLoads() {
  std::vector<std::shared_ptr<SceneLoadOperation>> loads;
  // A load requested while these run goes into the emptied list and waits for the next frame.
  loads.swap(pendingLoads_);
  for (auto& op : loads) {
    op->failed = !LoadScene(op->sceneName, op->mode);
    op->done = true;
  }
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

std::vector<Scene*> Engine::allScenes() const {
  // The persistent scene comes first, so Find prefers its nodes to equally named ones elsewhere.
  std::vector<Scene*> out{persistent_};
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

bool Engine::SetActiveScene(Scene* scene) {
  // Only scenes in scenes_ are accepted; the persistent scene, null and scenes already replaced
  // give false.
  for (auto& s : scenes_)
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  return false;
}

void Engine::AddSceneLoadedListener(const Object* owner, SceneLoadedListener listener) {
  Listener l;
  l.owner.Reset(owner);
  // Tells a listener without an owner, which stays, from one whose owner has died: in both cases
  // owner.object() is null.
  l.hasOwner = owner != nullptr;
  l.fn = std::move(listener);
  sceneLoaded_.push_back(std::move(l));
}

// ----- finding -----

namespace {
// Follows the rest of a path one name at a time through active children; an empty rest gives the
// node itself. At each step the first match is taken, with no return to a sibling of the same name
// if the path fails further down.
Node* ResolveActive(Node* from, std::string_view rest) {
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    Node* next = nullptr;
    for (auto& c : from->children())
      if (c->activeInHierarchy() && c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    from = next;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return from;
}

// Searches depth first and skips everything below an inactive node. Where the first name matches
// but the rest of the path does not, the search goes on among the children.
Node* FindIn(Node* n, std::string_view first, std::string_view rest) {
  if (!n->activeInHierarchy()) return nullptr;
  if (n->name() == first)
    if (Node* hit = ResolveActive(n, rest)) return hit;
  for (auto& c : n->children())
    if (Node* hit = FindIn(c.get(), first, rest)) return hit;
  return nullptr;
}
}  // namespace

Node* Engine::Find(std::string_view nameOrPath) const {
  // "/Body/Arm/Hand" becomes first = "Body" and rest = "Arm/Hand". The first name may match at any
  // depth, with or without the leading slash.
  if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
  for (Scene* s : allScenes())
    for (auto& r : s->roots())
      if (Node* hit = FindIn(r.get(), first, rest)) return hit;
  return nullptr;
}

// ----- destruction -----

void Engine::Destroy(Node* node) {
  // The pending mark keeps an object from being queued twice; hooks and freeing wait for
  // FlushDestroys.
  if (!node || node->destroyPending()) return;
  node->MarkDestroyPending();
  destroyQueue_.emplace_back(node);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending()) return;
  component->MarkDestroyPending();
  destroyQueue_.emplace_back(component);
}

void Engine::DestroyImmediate(Node* node) {
  if (!node) return;
  // Before Detach, so that OnDisable and OnDestroy can still reach the node's parent and scene.
  Teardown(node);
  Node::NoteChange();
  if (!node->parent_ && !node->scene_) return;  // a detached top node belongs to its holder
  auto self = node->Detach();
  self.reset();
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || !c->node_) return;
  Node* n = c->node_;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  tasks_.StopAll(c);
  if (c->awoken_) c->OnDestroy();
  auto& list = n->components_;
  // Erasing the entry frees the component, so c must not be used from here on.
  list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
             list.end());
  Node::NoteShapeChange();
}

void Engine::FlushDestroys() {
  std::vector<RefBase> queue;
  // What the hooks below ask to destroy goes into the emptied queue and is handled at the end of
  // the next frame.
  queue.swap(destroyQueue_);
  for (auto& ref : queue) {
    Object* o = ref.object();
    // An object may already have gone together with a parent earlier in the queue; its reference
    // then reads null.
    if (!o) continue;
    if (auto* n = dynamic_cast<Node*>(o)) {
      DestroyImmediate(n);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyImmediate(c);
    }
  }
  graveyard_.clear();
  graveyardScenes_.clear();
}

}  // namespace kst
