#include "app/window/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/render/GlRenderer.h"
#include "app/render/PngWriter.h"
#include "app/window/IdlePacer.h"
#include "app/window/LoadingPacer.h"
#include "app/window/SdlWindow.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/env/QuitRequest.h"
#include "platform/net/WebClient.h"

namespace kst {
namespace {

// The cap the window keeps until the application sets its own rate.
constexpr int kDefaultFrameRate = 30;

}  // namespace

WindowRunner::WindowRunner(const CommandLine& commandLine, ProgramSession::Paths paths,
                           std::chrono::steady_clock::time_point launched)
    : commandLine_(commandLine), paths_(std::move(paths)), launched_(launched) {}

WindowRunner::~WindowRunner() = default;

bool WindowRunner::Open(std::string* whyNot) {
  const int width = commandLine_.width > 0 ? commandLine_.width : ProgramSession::kDefaultWidth;
  const int height = commandLine_.height > 0 ? commandLine_.height : ProgramSession::kDefaultHeight;
  window_ = SdlWindow::Open(width, height, "Kestrane", whyNot);
  return window_ != nullptr;
}

int WindowRunner::Run() {
  ProgramSession session(commandLine_, paths_, window_->width(), window_->height());
  session.input().SetClipboard(&SdlWindow::ClipboardText);
  GlRenderer renderer;
  renderer.SetScaleWhileMoving(BuildSettings::Global().GetFloat("RenderScaleWhileMoving", 1));
  renderer.SetLabelDecluttering(BuildSettings::Global().GetBool("LabelDecluttering", true));
  // The window shows what is ready while the pictures load.
  renderer.SetStreamPictures(true);
  Clock& clock = Clock::Current();
  if (clock.targetFrameRate() <= 0) clock.SetTargetFrameRate(kDefaultFrameRate);
  QuitRequest::Clear();

  using SteadyClock = std::chrono::steady_clock;
  auto due = SteadyClock::now();
  const auto start = due;
  IdlePacer pacer(commandLine_.LastScriptedFrame(), commandLine_.frames > 0);
  LoadingPacer loading;
  bool show = true;  // the window's picture must be put up again
  for (long frame = 1;; ++frame) {
    const SdlWindow::Events events = window_->Poll(session.input());
    if (events.closeRequested) break;
    if (events.resized) session.SetScreenSize(window_->width(), window_->height());
    show |= events.exposed || events.resized;

    session.engine().StepAt(SteadyClock::now());
    window_->SetTextInput(session.input().wantsTextInput());

    renderer.SetWindow(0, window_->width(), window_->height());
    // Work that moves on with every frame: downloads, and tasks waiting on frames or on
    // other work (loading, say) rather than on a time.
    const bool working =
        WebClient::Current().inFlight() > 0 || session.engine().tasks().tasksWaitingOnFrames() > 0;
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (events.input || !commandLine_.input.EventsForFrame(frame).empty() ||
        !commandLine_.input.TextForFrame(frame).empty())
      loading.Input(seconds);
    // Pictures that arrive are shown at once.
    if (loading.MayDraw(seconds, working && !renderer.picturesPending()) && renderer.DrawFrame()) {
      show = true;
      loading.Drew(seconds);
    }
    const bool busy = working || renderer.picturesPending();
    pacer.Frame(frame, std::chrono::duration<double>(SteadyClock::now() - start).count(), show,
                busy);
    if (show) {
      renderer.Present(window_->width(), window_->height());
      window_->Swap();
      show = false;
      if (stats_.firstPictureSeconds == 0)
        stats_.firstPictureSeconds =
            std::chrono::duration<double>(SteadyClock::now() - launched_).count();
    }
    const bool escape = session.input().TakeEscape() && QuitRequest::EscapeQuits();
    if (escape || QuitRequest::requested()) break;
    if (commandLine_.frames > 0 && frame >= commandLine_.frames) break;

    // Sleep in the shell, never in the logic: the next frame starts one interval after this
    // one did, or at once when this one overran. A still view waits for input events too.
    const auto interval = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(pacer.Interval(clock.FrameInterval())));
    due += interval;
    const auto now = SteadyClock::now();
    if (due < now) due = now;
    if (pacer.idle()) {
      SdlWindow::WaitForEvent(std::chrono::duration<double>(due - now).count());
      // Input that woke the loop is taken at once; the frames after it keep the full rate.
      due = std::min(due, SteadyClock::now());
    } else {
      std::this_thread::sleep_until(due);
    }
  }

  int status = 0;
  if (!commandLine_.screenshotFile.empty()) {
    // The screenshot shows the frame with all its pictures.
    renderer.SetStreamPictures(false);
    renderer.DrawFrame();
    if (!PngWriter::WriteBottomUp(commandLine_.screenshotFile, renderer.frameWidth(),
                                  renderer.frameHeight(), renderer.ReadFrame()))
      status = 1;
  }
  if (!session.WriteDump()) status = 1;
  stats_.framesDrawn = renderer.stats().framesDrawn;
  stats_.framesSkipped = renderer.stats().framesSkipped;
  summary_ = HeadlessRunner::Summarise(session);
  return status;
}

}  // namespace kst
