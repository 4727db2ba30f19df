#include "app/window/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/window/SdlKeyMap.h"
#include "platform/ui/UiInputRouter.h"

namespace kst {
namespace {

constexpr float kWheelPerNotch = 0.1f;

SDL_Window* AsWindow(void* w) {
  return static_cast<SDL_Window*>(w);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(int width, int height, const std::string& title,
                                           std::string* whyNot) {
  auto fail = [&](std::string reason) -> std::unique_ptr<SdlWindow> {
    const char* sdl = SDL_GetError();
    if (whyNot) *whyNot = std::move(reason) + (sdl && *sdl ? std::string(": ") + sdl : "");
    return nullptr;
  };
  // SDL would fall back to drawing into memory, which nobody sees; unless SDL_VIDEODRIVER asks
  // for a driver, a desktop needs X11 or Wayland.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  // Touches stay touches and the mouse stays the mouse: the router sees each once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
  std::unique_ptr<SdlWindow> out(new SdlWindow);
  for (std::string_view invisible : {"offscreen", "dummy"})
    if (!driverChosen && invisible == SDL_GetCurrentVideoDriver())
      return fail("no display (only SDL's " + std::string(invisible) + " driver)");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Frames are drawn off-screen and copied in: the window needs no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return fail("no window");
  out->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return fail("no OpenGL 3.3 core context");
  out->context_ = context;
  // The frame loop keeps its own pace; waiting for the display would halve it at times.
  SDL_GL_SetSwapInterval(0);
  SDL_StopTextInput();
  out->UpdateSize();
  return out;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(AsWindow(window_));
  // The video system stays up until the process ends: shutting it down unloads the OpenGL
  // driver, and the allocations the driver keeps for the process would then look like leaks.
}

void SdlWindow::UpdateSize() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(AsWindow(window_), &ww, &wh);
  SDL_GL_GetDrawableSize(AsWindow(window_), &width_, &height_);
  scale_ = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
}

Vec2 SdlWindow::ToPixels(float x, float y) const {
  return {x * scale_, static_cast<float>(height_) - y * scale_};
}

int SdlWindow::FingerId(long long sdlFinger, bool down) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!down) return -1;
  const int id = nextFinger_++;
  fingers_.emplace(sdlFinger, id);
  return id;
}

void SdlWindow::WaitForEvent(double seconds) {
  SDL_WaitEventTimeout(nullptr, std::max(0, static_cast<int>(seconds * 1000)));
}

SdlWindow::Events SdlWindow::Poll(UiInputRouter& input) {
  Events events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        events.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          UpdateSize();
          events.resized = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED) {
          events.exposed = true;
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          events.closeRequested = true;
        }
        break;
      case SDL_MOUSEMOTION:
        // A pointer merely passing over (as when the window appears under it) is no input.
        events.input |= e.motion.state != 0;
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.Queue(PointerMoved{
              ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        events.input = true;
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL counts left, middle, right; the engine left, right, middle.
        constexpr int kButtons[] = {-1, 0, 2, 1};
        const int button = e.button.button < 4 ? kButtons[e.button.button] : -1;
        if (button < 0) break;
        input.Queue(PointerPlaced{
            ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        input.Queue(MouseButtonChanged{button, e.type == SDL_MOUSEBUTTONDOWN});
        break;
      }
      case SDL_MOUSEWHEEL:
        events.input = true;
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
          input.Queue(WheelScrolled{e.wheel.preciseY * kWheelPerNotch});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        events.input = true;
        const bool down = e.type == SDL_FINGERDOWN;
        const int id = FingerId(static_cast<long long>(e.tfinger.fingerId), down);
        if (id < 0) break;
        const FingerAction action = down                         ? FingerAction::Down
                                    : e.type == SDL_FINGERMOTION ? FingerAction::Move
                                                                 : FingerAction::Up;
        const Vec2 at(e.tfinger.x * static_cast<float>(width_),
                      (1.0f - e.tfinger.y) * static_cast<float>(height_));
        input.Queue(FingerChanged{id, action, at});
        if (action == FingerAction::Up) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        events.input = true;
        // Held keys repeat only for deleting typed text.
        if (e.key.repeat && !(textInput_ && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE)) break;
        if (const auto key = SdlKeyMap::FromScancode(e.key.keysym.scancode))
          input.Queue(KeyChanged{*key, e.type == SDL_KEYDOWN});
        break;
      case SDL_TEXTINPUT:
        events.input = true;
        input.QueueText(e.text.text);
        break;
      default:
        break;
    }
  }
  return events;
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(AsWindow(window_));
}

std::string SdlWindow::ClipboardText() {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  SDL_free(text);
  return copy;
}

void SdlWindow::SetTextInput(bool on) {
  if (on == textInput_) return;
  textInput_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace kst
