/*
 * Holds the started tasks and drives them by polling: a task runs to its first wait when started,
 * and later passes resume those whose wait is over. The scheduler destroys the coroutine frames,
 * while the shared TaskState can outlive them, so a handle still tells that its task is done.
 * Ended tasks stay listed until the sweep after a pass, because a resumed task may start or stop
 * others while the list is being walked.
 */
#include "platform/task/TaskScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace kst {
namespace {
TaskScheduler* g_current = nullptr;
}

TaskScheduler* TaskScheduler::Current() {
  KST_ASSERT(g_current, "TaskScheduler::Current: no engine is running");
  return g_current;
}

void TaskScheduler::SetCurrent(TaskScheduler* scheduler) {
  g_current = scheduler;
}

TaskScheduler::~TaskScheduler() {
  StopEverything();
}

TaskHandle TaskScheduler::Start(Task task, const Component* owner) {
  auto state = std::make_shared<TaskState>();
  state->handle = task.Release();
  if (!state->handle) {
    state->done = true;
    return state;
  }
  // Set before the first resume, as awaiting an inner task reads the owner through it.
  state->handle.promise().state = state.get();
  if (owner) {
    state->owner.Reset(owner);
    state->hasOwner = true;
  }
  tasks_.push_back(state);
  Resume(state);
  return state;
}

void TaskScheduler::Kill(const TaskHandle& s) {
  s->killed = true;
  s->done = true;
  // A running coroutine must not be destroyed; Resume does that once control returns to it. done
  // is already set, so a StopAll called while the frame is destroyed passes over this task.
  if (!s->running && s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
}

void TaskScheduler::StopAll(const Component* owner) {
  // Copy first: destroying a task's frame may stop other tasks.
  std::vector<TaskHandle> victims;
  for (auto& s : tasks_)
    if (s->hasOwner && s->owner.object() == owner && !s->done) victims.push_back(s);
  for (auto& s : victims) Kill(s);
}

void TaskScheduler::StopEverything() {
  auto all = tasks_;
  for (auto& s : all)
    if (!s->done) Kill(s);
  tasks_.clear();
}

bool TaskScheduler::Ready(const TaskState& s, bool endOfFrame) const {
  const TaskWait& w = s.handle.promise().wait;
  if (endOfFrame) return w.kind == TaskWait::Kind::EndOfFrame && w.frame <= frame_;
  switch (w.kind) {
    case TaskWait::Kind::None:
      return true;
    case TaskWait::Kind::Frame:
      return frame_ >= w.frame;
    case TaskWait::Kind::Time:
      return frame_ >= w.frame && time_ >= w.time;
    case TaskWait::Kind::EndOfFrame:
      return false;
    case TaskWait::Kind::Waitable:
      return w.waitable == nullptr || w.waitable->IsDone();
    case TaskWait::Kind::Condition:
      return !w.condition || w.condition();
  }
  return false;
}

void TaskScheduler::Resume(const TaskHandle& s) {
  // Cleared before resuming, since the task stores its next wait while it runs.
  s->handle.promise().wait = TaskWait{};
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done() || s->killed) {
    s->done = true;
    if (s->handle) {
      s->handle.destroy();
      s->handle = nullptr;
    }
    // A task waiting on this one goes on in the same frame.
    std::vector<TaskHandle> waiting;
    // Collected first, because a resumed task may add to tasks_. Chains unwind at once: if A waits
    // on B and B on C, the end of C can finish B and then A within this call.
    for (auto& t : tasks_)
      if (!t->done && t->handle && !t->running &&
          t->handle.promise().wait.kind == TaskWait::Kind::Waitable &&
          t->handle.promise().wait.waitable == s.get())
        waiting.push_back(t);
    for (auto& t : waiting) Resume(t);
  }
}

void TaskScheduler::ResumeTasks(long frame, double time) {
  frame_ = frame;
  time_ = time;
  ResumePass(false);
}

void TaskScheduler::ResumeEndOfFrame(long frame) {
  frame_ = frame;
  ResumePass(true);
}

void TaskScheduler::ResumePass(bool endOfFrame) {
  // Tasks started while resuming run up to their first wait at once and wait for a later pass.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
    // A copy of the handle, since resuming can grow tasks_ and leave a reference into it dangling.
    TaskHandle s = tasks_[i];
    if (s->done) continue;
    if (s->hasOwner && !s->owner.object()) {
      Kill(s);
      continue;
    }
    if (Ready(*s, endOfFrame)) Resume(s);
  }
  Sweep();
}

void TaskScheduler::Sweep() {
  // A task killed while running keeps its handle, and so its entry, until Resume has destroyed the
  // frame.
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                              [](const TaskHandle& s) { return s->done && !s->handle; }),
               tasks_.end());
}

size_t TaskScheduler::taskCount(const Component* owner) const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const TaskHandle& s) {
    return s->hasOwner && s->owner.object() == owner && !s->done;
  }));
}

// Ended tasks may still await the sweep, so the size of the list would count too many.
size_t TaskScheduler::taskCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const TaskHandle& s) { return !s->done; }));
}

}  // namespace kst
