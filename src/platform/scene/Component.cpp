/*
 * Switches a component on and off and hands its tasks to the engine's scheduler with the component
 * as owner. enabled_ is the wish, while enabledCalled_ records that OnEnable ran without its
 * OnDisable, which keeps the two hooks paired.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake only the wish is stored and no hook runs.
  if (!node_ || !awoken_) return;
  if (enabled && node_->activeInHierarchy() && node_->scene()) {
    // Set before the hook, so that OnEnable already sees the component as active and may switch it
    // off again.
    enabledCalled_ = true;
    OnEnable();
    Engine::Get().OnComponentActivated(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabledCalled_;
}

TaskHandle Component::StartTask(Task task) {
  return Engine::Get().tasks().Start(std::move(task), this);
}

void Component::StopAllTasks() {
  Engine::Get().tasks().StopAll(this);
}

}  // namespace kst
