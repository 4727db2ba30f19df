/*
 * The constructor writes the settings file before the session starts, then steps frames until
 * start-up is done or 300 have run. If the arguments do not parse, it returns with no session, so
 * callers must check ready() before using the engine, the input or Warm.
 */
#include "ProgramRun.h"

#include <unistd.h>

#include <fstream>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/ui/CommandSink.h"

namespace kst {
namespace {

constexpr int kStartUpFrames = 300;
constexpr float kStep = 1 / 30.0f;

}  // namespace

ProgramRun::ProgramRun(int width, int height, const std::vector<std::string>& arguments,
                       const std::string& settings)
    : dataDir_(std::filesystem::temp_directory_path() /
               ("kestrane-bench-program-" + std::to_string(getpid()))) {
  std::filesystem::create_directories(dataDir_);
  if (!settings.empty()) std::ofstream(dataDir_ / "settings.text") << settings;
  std::vector<std::string> args = arguments;
  args.insert(args.end(), {"--data-dir", dataDir_.string()});
  if (!commandLine_.Parse(args)) return;
  Log::SetEcho(false);
  session_ = std::make_unique<ProgramSession>(
      commandLine_, ProgramSession::Paths{KST_SOURCE_CONTENT_DIR, KST_BUILD_CONTENT_DIR}, width,
      height);
  for (int i = 0; i < kStartUpFrames && !ApplicationData::GetADO()->startUpDone(); ++i) Warm(1);
  ready_ = ApplicationData::GetADO()->startUpDone();
}

ProgramRun::~ProgramRun() {
  // The session ends while its data directory still exists.
  session_.reset();
  Log::SetEcho(true);
  std::error_code ec;
  // The error code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(dataDir_, ec);
}

void ProgramRun::Warm(int frames) {
  for (int i = 0; i < frames; ++i) {
    session_->engine().Step(kStep);
    WebClient::Current().Wait(5);
  }
}

void ProgramRun::EnterGlobeView() {
  CommandSink::Dispatch("EnterGlobe2K");
  Warm(30);
}

}  // namespace kst
