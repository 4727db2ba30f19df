/*
 * Turns each co_await in a frame task into a TaskWait stored in the coroutine's promise. The
 * awaiter schedules nothing itself: it lets the task run on at once or suspends it, and the
 * scheduler later reads the stored wait to decide when to resume. Each wait starts from a fresh
 * TaskWait, so nothing of the previous one lingers.
 */
#include "platform/task/Task.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/task/TaskScheduler.h"

namespace kst {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

void Task::promise_type::unhandled_exception() {
  // A task that throws ends there; the frame loop goes on.
  try {
    // The exception is still being handled here, so a bare throw raises it again and the catch
    // clauses can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("frame task ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("frame task ended by an unknown exception");
  }
}

Task::promise_type::Awaiter Task::promise_type::await_transform(NextFrame) {
  wait = TaskWait{};
  wait.kind = TaskWait::Kind::Frame;
  wait.frame = TaskScheduler::Current()->currentFrame() + 1;
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(Seconds s) {
  wait = TaskWait{};
  wait.kind = TaskWait::Kind::Time;
  // Seconds{2} at time 5 in frame 10 is over once the time is at least 7 and the frame at least
  // 11.
  wait.time = TaskScheduler::Current()->currentTime() + s.seconds;
  // Like a frame wait, a wait in seconds always gives up the current frame.
  wait.frame = TaskScheduler::Current()->currentFrame() + 1;
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(EndOfFrame) {
  wait = TaskWait{};
  wait.kind = TaskWait::Kind::EndOfFrame;
  wait.frame = TaskScheduler::Current()->currentFrame();
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(Until u) {
  wait = TaskWait{};
  if (u.condition && u.condition()) return {this, true};
  wait.kind = TaskWait::Kind::Condition;
  wait.condition = std::move(u.condition);
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(const Waitable& w) {
  wait = TaskWait{};
  if (w.IsDone()) return {this, true};
  wait.kind = TaskWait::Kind::Waitable;
  // Just the address is kept, so the waitable must outlive the wait.
  wait.waitable = &w;
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(std::shared_ptr<Waitable> w) {
  wait = TaskWait{};
  if (!w || w->IsDone()) return {this, true};
  wait.kind = TaskWait::Kind::Waitable;
  // Must come before the move below, which empties w.
  wait.waitable = w.get();
  wait.heldWaitable = std::move(w);
  return {this, false};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(Task&& inner) {
  const Component* owner = nullptr;
  if (state && state->hasOwner) owner = static_cast<const Component*>(state->owner.object());
  // Start runs the child up to its first wait; if it ends before that, the parent goes on without
  // suspending. Sharing the owner lets StopAll stop both.
  TaskHandle child = TaskScheduler::Current()->Start(std::move(inner), owner);
  return await_transform(std::static_pointer_cast<Waitable>(child));
}

}  // namespace kst
