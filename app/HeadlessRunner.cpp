#include "app/HeadlessRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "app/render/PngWriter.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"

namespace kst {

HeadlessRunner::HeadlessRunner(const CommandLine& commandLine, Paths paths)
    : commandLine_(commandLine), paths_(std::move(paths)) {}

int HeadlessRunner::Run(long frames) {
  const int width = commandLine_.width > 0 ? commandLine_.width : ProgramSession::kDefaultWidth;
  const int height = commandLine_.height > 0 ? commandLine_.height : ProgramSession::kDefaultHeight;
  ProgramSession session(commandLine_, paths_, width, height);

  // Rendering only when a picture is asked for: the plain headless run needs no OpenGL at all.
  std::unique_ptr<EglContext> context;
  std::unique_ptr<GlRenderer> renderer;
  int status = 0;
  if (!commandLine_.screenshotFile.empty()) {
    std::string whyNot;
    context = EglContext::Create(&whyNot);
    if (context) {
      renderer = std::make_unique<GlRenderer>();
      renderer->SetLabelDecluttering(BuildSettings::Global().GetBool("LabelDecluttering", true));
    } else {
      Log::Error("Screenshot: no off-screen OpenGL (" + whyNot + ")");
      status = 1;
    }
  }

  const float step = commandLine_.stepMs / 1000.0f;
  // Frames run at once, one after the other; only a download in flight makes the runner wait,
  // at most one frame step, so that a server's answers arrive in about the frames they would
  // take in real time.
  const int waitMs = std::max(1, static_cast<int>(commandLine_.stepMs));
  for (long i = 0; i < frames; ++i) {
    session.engine().Step(step);
    WebClient::Current().Wait(waitMs);
  }

  if (renderer) {
    renderer->DrawFrame(true);
    if (!PngWriter::WriteBottomUp(commandLine_.screenshotFile, renderer->frameWidth(),
                                  renderer->frameHeight(), renderer->ReadFrame()))
      status = 1;
  }
  if (!session.WriteDump()) status = 1;
  summary_ = Summarise(session);
  renderer.reset();
  context.reset();
  return status;
}

HeadlessRunner::Summary HeadlessRunner::Summarise(ProgramSession& session) {
  Summary s;
  s.frames = session.engine().frameCount();
  s.time = session.engine().time();
  s.nodes = session.CountNodes();
  s.logLines = Log::Lines().size();
  s.errorLines = Log::ErrorLines().size();
  return s;
}

std::string HeadlessRunner::FormatSummary(const Summary& s) {
  return fmt::format("{} frames, {:.3f} s, {} nodes, {} log lines, {} errors", s.frames, s.time,
                     s.nodes, s.logLines, s.errorLines);
}

}  // namespace kst
