/*
 * Starts a program with posix_spawn, waits for it and collects its exit status and output. The
 * output goes to files and not pipes, so a program that writes much cannot block on a full pipe
 * while this process waits. The file names are fixed, so overlapping runs need scratch folders of
 * their own.
 */
#include "support/ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "support/OfflineFeed.h"

extern char** environ;

namespace kst::test {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProcessRun ProcessRun::Of(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& scratch,
                          const std::filesystem::path& workingDir) {
  const std::string outPath = (scratch / "process.stdout").string();
  const std::string errPath = (scratch / "process.stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Actions run in the order they were added, so relative scratch paths are opened before the
  // directory changes, while a relative exe is looked up from workingDir.
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

  std::vector<std::string> argvText{exe};
  // Runs of the program never reach the public disaster feed (a later --set of the test's own
  // replaces this one).
  if (exe == KST_KESTRANE_EXE && StartsTheProgram(args)) {
    const std::vector<std::string> offline = OfflineFeedArgs();
    argvText.insert(argvText.end(), offline.begin(), offline.end());
  }
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argvText, which must not change from here until the spawn.
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  ProcessRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int wstatus = 0;
  // A program ended by a signal keeps status -1, but its output is still read.
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}

}  // namespace kst::test
