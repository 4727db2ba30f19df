#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The program's two logs: the log for information and the error log for failures of data
// (files, feeds, downloads, typed text). Every line is kept in memory (the state dump and the
// tests read them) and echoed to stderr unless echo is switched off.
class Log {
 public:
  static void Info(std::string_view line);
  static void Error(std::string_view line);

  static const std::vector<std::string>& Lines();
  static const std::vector<std::string>& ErrorLines();
  static void Clear();
  static void SetEcho(bool echo);

  // Called for every line written (the error flag tells which log); tests and the app hook in here.
  using Listener = std::function<void(std::string_view line, bool error)>;
  static void SetListener(Listener listener);
};

// A caller's bug: prints the message (which starts with the function name) and aborts.
[[noreturn]] void Fail(std::string_view message);

#define KST_ASSERT(cond, message)      \
  do {                                 \
    if (!(cond)) ::kst::Fail(message); \
  } while (false)

}  // namespace kst
