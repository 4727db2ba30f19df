#pragma once

#include <string_view>

namespace kst {

// Where widgets send their command strings (the interface controller's dispatcher). One sink is
// current for the whole process; it stays owned by whoever set it, who clears it before going.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual void Send(std::string_view command) = 0;

  static CommandSink* Current();
  static void SetCurrent(CommandSink* sink);
  // Hands `command` to the current sink; with none, logs "Unknown command: " + command.
  static void Dispatch(std::string_view command);
};

}  // namespace kst
