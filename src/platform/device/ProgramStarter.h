#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace kst {

// Starts desktop programs (the browser opener, the file manager) directly with posix_spawn: no
// shell, so nothing in an argument is interpreted. The program is found on the PATH. Exits are
// collected later without waiting for them.
class ProgramStarter {
 public:
  ProgramStarter() = default;
  ~ProgramStarter();
  ProgramStarter(const ProgramStarter&) = delete;
  ProgramStarter& operator=(const ProgramStarter&) = delete;

  // Starts `program` with `arguments`; false with `error` set when it can't be started. The
  // started program's id goes to `started` when given.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::string& error, pid_t* started = nullptr);
  // What became of a program started here, without waiting: still running, ended with status 0,
  // or ended otherwise (another status, a signal). An ended program's outcome is told once; a
  // program never started here, or told already, is Unknown.
  enum class Outcome { Running, Succeeded, Failed, Unknown };
  Outcome OutcomeOf(pid_t pid);
  // Waits until every program started so far has ended, but no longer than maxSeconds: a
  // program that never ends must not hold up the caller (it is left running). Returns whether
  // all of them ended.
  bool WaitForChildren(double maxSeconds);
  // Programs started and not yet collected.
  size_t runningChildren() const { return children_.size(); }

 private:
  void CollectEnded();

  std::vector<pid_t> children_;
  // The latest programs that ended, with whether they succeeded (a few only: the rest are
  // never asked for).
  std::vector<std::pair<pid_t, bool>> ended_;
};

}  // namespace kst
