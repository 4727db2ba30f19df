/*
 * Polls three developer keys each frame and turns them into screen captures. Update matches held
 * keys against a table and starts a task for a match: sharing runs on the interface controller,
 * the other two run Screenshot here. Screenshot spans two frames, because it must change what is
 * drawn, wait for that drawing and only then read the screen.
 */
#include "ui/UITests.h"

#include <array>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "ui/GUIControl.h"
#include "ui/ScreenCapture.h"

namespace kst {
namespace {

enum class KeyAction { Share, WithInterface, WithoutInterface };
struct CaptureKey {
  Key key;
  std::string_view line;
  KeyAction action;
};
constexpr std::array kCaptureKeys = {
    CaptureKey{Key::L, "L - Screenshot sharing", KeyAction::Share},
    CaptureKey{Key::P, "P - Screenshot with UI", KeyAction::WithInterface},
    CaptureKey{Key::O, "O - Screenshot without UI", KeyAction::WithoutInterface},
};

}  // namespace

void UITests::Update() {
  const InputState& input = InputState::Current();
  for (const CaptureKey& k : kCaptureKeys) {
    if (!input.GetKey(k.key)) continue;
    Log::Info(k.line);
    if (k.action != KeyAction::Share) {
      StartTask(Screenshot(k.action == KeyAction::WithInterface));
      continue;
    }
    ApplicationData* ado = ApplicationData::GetADO();
    // The share is a task of the controller, so without application state or controller the key is
    // logged and nothing else happens.
    if (GUIControl* gc = ado ? ado->gc.get() : nullptr) gc->StartTask(gc->ShareScreenshot());
  }
}

Task UITests::Screenshot(bool ui) {
  // Holds just the canvases this call switches off, so the restore at the end leaves already
  // disabled ones alone.
  std::vector<Ref<Canvas>> hidden;
  if (!ui)
    for (Canvas* canvas : Engine::Get().FindObjectsOfType<Canvas>())
      if (canvas->isRootCanvas() && canvas->screenSpace() && canvas->enabled()) {
        canvas->SetEnabled(false);
        hidden.emplace_back(canvas);
      }
  // The screen is drawn between frames: the next frame reads the one drawn this way.
  co_await NextFrame{};
  std::shared_ptr<Texture> picture = ScreenCapture::ReadScreen();
  const std::string path = BuildSettings::Global().GetString("DeveloperCaptureDirectory") +
                           "/Kestrane_ScreenShot_" + ScreenCapture::StampNow() + ".png";
  if (!picture)
    Log::Info("Screenshot: there is no drawn screen to capture");
  else if (ScreenCapture::WritePng(*picture, path))
    Log::Info("Took screenshot to: " + path);
  // Reached after a failed read or write too, so the interface comes back; a reference that became
  // null during the wait is skipped.
  for (const Ref<Canvas>& canvas : hidden)
    if (canvas) canvas->SetEnabled(true);
}

}  // namespace kst
