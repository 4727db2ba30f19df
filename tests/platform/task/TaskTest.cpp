/*
 * Runs coroutines as tasks owned by a component and moves time on by hand with Engine::Step, so
 * each wait ends in a known frame. The coroutines append to a log or count destructor calls, and
 * the tests compare these after each step. StartTask runs a task at once up to its first wait;
 * later progress happens inside Step.
 */
#include "platform/task/Task.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace kst {
namespace {

class Host : public Component {
  KST_COMPONENT(Host)
};

// Tasks await it by reference, so it must outlive any task suspended on it. A test ends the wait
// by setting done and stepping.
struct Flag : Waitable {
  bool done = false;
  bool IsDone() const override { return done; }
};

class TaskTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialized in declaration order, so the engine exists
  // before the node and its component are created.
  Engine engine;
  Host* host = Node::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
};

// Logs after each kind of wait, so the last entry tells which wait has ended. The coroutine frame
// keeps both parameters as references, not copies.
Task Sequence(std::vector<std::string>& log, Flag& flag) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("frame");
  co_await Seconds{0.25f};
  log.push_back("seconds");
  co_await flag;
  log.push_back("flag");
  co_await EndOfFrame{};
  log.push_back("end");
}

TEST_F(TaskTest, WaitsForFramesSecondsWaitablesAndEndOfFrame) {
  Flag flag;
  TaskHandle h = host->StartTask(Sequence(log, flag));
  EXPECT_EQ(log, std::vector<std::string>{"start"});  // ran at once up to its first wait
  // Waits on frames and on other work count as work under way; a wait for a time does not.
  EXPECT_EQ(engine.tasks().tasksWaitingOnFrames(), 1u);
  engine.Step(0.1f);
  EXPECT_EQ(log.back(), "frame");
  EXPECT_EQ(engine.tasks().tasksWaitingOnFrames(), 0u);
  // The step that began this wait does not count towards it. These two bring it to 0.2 s and the
  // next to 0.3 s, past the 0.25 s asked for.
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(log.back(), "frame");  // 0.2 s of the 0.25 s have passed
  engine.Step(0.1f);
  EXPECT_EQ(log.back(), "seconds");
  engine.Step(0.1f);
  EXPECT_EQ(log.back(), "seconds");
  EXPECT_EQ(engine.tasks().tasksWaitingOnFrames(), 1u);
  flag.done = true;
  engine.Step(0.1f);
  // The flag and the end-of-frame wait are both passed in the same frame.
  EXPECT_EQ(log.back(), "end");
  EXPECT_TRUE(h->IsDone());
  EXPECT_EQ(engine.tasks().taskCount(), 0u);
  EXPECT_EQ(engine.tasks().tasksWaitingOnFrames(), 0u);
}

Task Inner(std::vector<std::string>& log) {
  log.push_back("inner");
  co_await NextFrame{};
  co_await NextFrame{};
  log.push_back("inner done");
}

Task Outer(std::vector<std::string>& log) {
  co_await Inner(log);
  log.push_back("outer done");
}

TEST_F(TaskTest, AwaitingATaskRunsItAndResumesWhenItEnds) {
  host->StartTask(Outer(log));
  EXPECT_EQ(log, std::vector<std::string>{"inner"});
  // The first step passes Inner's first wait. The second ends Inner and resumes Outer in the same
  // frame, with no extra frame in between.
  engine.Step(0.03f);
  engine.Step(0.03f);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

// Lives in a coroutine frame whose loop never ends, so its destructor runs only when that frame is
// destroyed.
struct Guard {
  int* count;
  ~Guard() { ++*count; }
};

Task Forever(int& destroyed) {
  Guard g{&destroyed};
  for (;;) co_await NextFrame{};
}

TEST_F(TaskTest, StoppingDestroysTheFramesOfTheComponentsTasksOnly) {
  int destroyed = 0;
  Host* other = Node::Create("other")->AddComponent<Host>();
  TaskHandle a = host->StartTask(Forever(destroyed));
  TaskHandle b = other->StartTask(Forever(destroyed));
  engine.Step(0.03f);
  host->StopAllTasks();
  EXPECT_EQ(destroyed, 1);
  // The handle can still be asked after its task was stopped and the frame destroyed.
  EXPECT_TRUE(a->IsDone());
  EXPECT_FALSE(b->IsDone());
  // Destroying the owner ends its tasks too.
  engine.DestroyImmediate(other->node());
  EXPECT_EQ(destroyed, 2);
}

Task StopsItself(Host* host, std::vector<std::string>& log) {
  log.push_back("before");
  // Called from inside the running coroutine, which still goes on to its next co_await. It must
  // not be resumed after that.
  host->StopAllTasks();
  co_await NextFrame{};
  log.push_back("never");
}

TEST_F(TaskTest, ATaskMayStopItsOwnComponentsTasks) {
  host->StartTask(StopsItself(host, log));
  engine.Step(0.03f);
  engine.Step(0.03f);
  EXPECT_EQ(log, std::vector<std::string>{"before"});
}

Task Throws() {
  co_await NextFrame{};
  throw std::runtime_error("bad data");
}

TEST_F(TaskTest, AnExceptionEndsOnlyThatTask) {
  TaskHandle h = host->StartTask(Throws());
  // The exception is thrown during this step and must not leave Step, or the test itself would
  // fail.
  engine.Step(0.03f);
  EXPECT_TRUE(h->IsDone());
}

}  // namespace
}  // namespace kst
