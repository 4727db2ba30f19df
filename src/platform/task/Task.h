#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "platform/core/Waitable.h"
#include "platform/scene/Object.h"

namespace kst {

class Component;
class TaskScheduler;
struct TaskState;

// Things a frame task can wait for:  co_await NextFrame{};  co_await Seconds{2};
// co_await EndOfFrame{};  co_await Until{[&] { return ready; }};  co_await request; (any Waitable,
// by reference or shared_ptr)  co_await OtherTask();  (runs the inner task on the same component
// and resumes when it has ended).
struct NextFrame {};
struct Seconds {
  float seconds = 0;
};
struct EndOfFrame {};
struct Until {
  std::function<bool()> condition;
};

// What a suspended task waits for.
struct TaskWait {
  enum class Kind { None, Frame, Time, EndOfFrame, Waitable, Condition };
  Kind kind = Kind::None;
  long frame = 0;
  double time = 0;
  const Waitable* waitable = nullptr;
  std::shared_ptr<const Waitable> heldWaitable;
  std::function<bool()> condition;
};

// A frame task: a C++20 coroutine returning Task. It does not run until started with
// Component::StartTask (or awaited from another task).
class Task {
 public:
  struct promise_type {
    TaskWait wait;
    TaskState* state = nullptr;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      promise_type* promise;
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(Seconds s);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(Until u);
    Awaiter await_transform(const Waitable& w);
    Awaiter await_transform(std::shared_ptr<Waitable> w);
    Awaiter await_transform(Task&& inner);
    template <class W>
    requires std::is_base_of_v<Waitable, W> Awaiter await_transform(const std::shared_ptr<W>& w) {
      return await_transform(std::static_pointer_cast<Waitable>(w));
    }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  ~Task();

  std::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// A started task; other tasks can wait on it. Done when the task has ended or was stopped.
struct TaskState : Waitable {
  std::coroutine_handle<Task::promise_type> handle;
  RefBase owner;
  bool hasOwner = false;
  bool done = false;
  bool running = false;
  bool killed = false;
  bool IsDone() const override { return done; }
};
using TaskHandle = std::shared_ptr<TaskState>;

}  // namespace kst
