#pragma once

#include <vector>

#include "platform/task/Task.h"

namespace kst {

// Runs frame tasks. The engine resumes waiting tasks once per frame (ResumeTasks) and those
// waiting for the end of the frame afterwards (ResumeEndOfFrame). No threads: tasks interleave
// only at their waits.
class TaskScheduler {
 public:
  TaskScheduler() = default;
  TaskScheduler(const TaskScheduler&) = delete;
  ~TaskScheduler();

  // Starts `task` owned by `owner` (may be null for engine tasks): it runs at once up to its
  // first wait.
  TaskHandle Start(Task task, const Component* owner);
  void StopAll(const Component* owner);
  void StopEverything();

  void ResumeTasks(long frame, double time);
  void ResumeEndOfFrame(long frame);

  size_t taskCount() const;
  // The tasks of one owner that have not ended.
  size_t taskCount(const Component* owner) const;
  long currentFrame() const { return frame_; }
  double currentTime() const { return time_; }

  // The scheduler that tasks started now belong to (the engine's).
  static TaskScheduler* Current();
  static void SetCurrent(TaskScheduler* scheduler);

 private:
  bool Ready(const TaskState& s, bool endOfFrame) const;
  void ResumePass(bool endOfFrame);
  void Resume(const TaskHandle& s);
  void Kill(const TaskHandle& s);
  void Sweep();

  std::vector<TaskHandle> tasks_;
  long frame_ = 0;
  double time_ = 0;
};

}  // namespace kst
