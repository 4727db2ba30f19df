#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramSession.h"

namespace kst {

// The real program for the rendering benchmarks: the main scene with the built content, started
// with command-line arguments (scripted commands and input) and a settings file in a fresh data
// directory, which goes when the run does.
class ProgramRun {
 public:
  ProgramRun(int width, int height, const std::vector<std::string>& arguments,
             const std::string& settings = "");
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Whether the arguments parsed and start-up finished.
  bool ready() const { return ready_; }
  Engine& engine() { return session_->engine(); }
  UiInputRouter& input() { return session_->input(); }
  // Runs frames of logic, letting the content's requests arrive between them.
  void Warm(int frames);
  // Sends "EnterGlobe2K" and runs a second's frames, so that the globe view stands.
  void EnterGlobeView();

 private:
  std::filesystem::path dataDir_;
  CommandLine commandLine_;
  std::unique_ptr<ProgramSession> session_;
  bool ready_ = false;
};

}  // namespace kst
