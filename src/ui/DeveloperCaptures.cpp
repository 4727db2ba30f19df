// The developer captures: "HighResScreenshot" and "HighResScreenshotUI".
#include <array>
#include <string>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"
#include "ui/ScreenCapture.h"

namespace kst {
namespace {

// The promotion capture: five times the picture of a 1920 × 1080 screen.
constexpr int kHighResWidth = 9600;
// 1080 × 5, as 1920 × 5 gives the width, so the picture keeps the 16:9 shape and has 25 times the
// pixels.
constexpr int kHighResHeight = 5400;

}  // namespace

void GUIControl::HighResScreenshot() {
  ApplicationData* ado = applicationData();
  // Each lookup hands null on to the next, so the one test below covers a missing application
  // state, node or camera.
  Node* node = ado ? ado->ActiveCamera.get() : nullptr;
  Camera* camera = node ? node->GetComponent<Camera>() : nullptr;
  if (!camera) {
    Log::Error("HighResScreenshot: there is no active camera");
    return;
  }
  const std::array<Camera*, 1> cameras = {camera};
  std::shared_ptr<Texture> picture = ScreenCapture::Render(cameras, kHighResWidth, kHighResHeight);
  const std::string file = "ScreenShot_" + ScreenCapture::StampNow() + ".png";
  // The success line appears only when the picture was both rendered and written.
  if (picture && ScreenCapture::WritePng(*picture, file)) Log::Info("Took screenshot to: " + file);
  // Runs even when rendering or writing failed; only the return for a missing camera skips it.
  SetShown(CanvasInGameMenu.get(), true);
}

// Reads back the screen as drawn instead of rendering a camera, so the picture has no fixed size
// here. The file goes into the streaming assets folder.
void GUIControl::HighResScreenshotUI() {
  const std::string file = Environment::Current().streamingAssetsPath() + "/ScreenShot_" +
                           ScreenCapture::StampNow() + ".png";
  std::shared_ptr<Texture> picture = ScreenCapture::ReadScreen();
  if (!picture) {
    Log::Info("HighResScreenshotUI: there is no drawn screen to capture");
    return;
  }
  if (ScreenCapture::WritePng(*picture, file)) Log::Info("Screenshot UI: " + file);
}

}  // namespace kst
