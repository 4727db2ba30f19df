#pragma once

#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace kst {

// Where interface command strings go (widgets, the command line, scripts). The interface
// controller sets itself as the current sink; with no sink a command is logged as unknown.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual void Send(std::string_view command) = 0;

  static CommandSink* Current() { return current_; }
  static void SetCurrent(CommandSink* sink) { current_ = sink; }
  // Sends to the current sink, or logs "Unknown command: X" when there is none.
  static void SendToCurrent(std::string_view command) {
    if (current_) {
      current_->Send(command);
    } else {
      Log::Info("Unknown command: " + std::string(command));
    }
  }

 private:
  static inline CommandSink* current_ = nullptr;
};

}  // namespace kst
