#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CommandSink.h"

namespace kst::test {

// Takes the place of the current command sink (the interface controller's dispatcher) and
// records the commands that widgets send; the previous sink comes back when it goes.
class CommandRecorder final : public CommandSink {
 public:
  CommandRecorder() : previous_(CommandSink::Current()) { CommandSink::SetCurrent(this); }
  ~CommandRecorder() override {
    if (CommandSink::Current() == this) CommandSink::SetCurrent(previous_);
  }
  CommandRecorder(const CommandRecorder&) = delete;
  CommandRecorder& operator=(const CommandRecorder&) = delete;

  void Send(std::string_view command) override { commands.emplace_back(command); }
  bool Received(std::string_view command) const {
    for (const std::string& c : commands)
      if (c == command) return true;
    return false;
  }

  std::vector<std::string> commands;

 private:
  CommandSink* previous_;
};

}  // namespace kst::test
