/*
 * Opens an EGL display, creates an OpenGL 3.3 core context on it and makes that context current.
 * Create goes from display to configuration to context to optional surface, and a step that fails
 * ends it with a reason and a null result. What it obtained lives in the object as untyped
 * pointers, which MakeCurrent and the destructor cast back to EGL handles.
 */
#include "app/render/EglContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

namespace kst {
namespace {

constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                         3,
                                         EGL_CONTEXT_MINOR_VERSION,
                                         3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
// The sizes are minimums: a configuration with more than 8 bits per colour also matches.
constexpr EGLint kConfigAttributes[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_NONE};
constexpr EGLint kPbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};

// Matches whole words in a space-separated list, since one extension's name can begin another's.
// Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the find at 0 is followed by
// '_' and passed over; the one at 19 ends the list and counts.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::string_view all(list), want(name);
  for (size_t pos = 0; (pos = all.find(want, pos)) != std::string_view::npos; pos += want.size()) {
    const size_t end = pos + want.size();
    if ((pos == 0 || all[pos - 1] == ' ') && (end == all.size() || all[end] == ' ')) return true;
  }
  return false;
}

EGLDisplay OpenDisplay(bool& surfaceless) {
  // Without a display this asks for the client extensions; EGL answers null where it has none to
  // tell, which HasExtension takes as "not there".
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  surfaceless = HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless");
  if (surfaceless) {
    EGLDisplay d =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  // Cleared again so that Create makes a pbuffer for the default display.
  surfaceless = false;
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* whyNot) {
  auto fail = [&](std::string reason) -> std::unique_ptr<EglContext> {
    if (whyNot) *whyNot = std::move(reason);
    return nullptr;
  };
  bool surfaceless = false;
  EGLDisplay display = OpenDisplay(surfaceless);
  if (display == EGL_NO_DISPLAY) return fail("no EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor))
    return fail(fmt::format("eglInitialize failed (0x{:x})", eglGetError()));
  if (!eglBindAPI(EGL_OPENGL_API)) {
    eglTerminate(display);
    return fail("EGL has no desktop OpenGL");
  }
  EGLConfig config = nullptr;
  EGLint count = 0;
  // A failed call leaves `count` at 0, which is handled like finding no match.
  eglChooseConfig(display, kConfigAttributes, &config, 1, &count);
  const bool configless =
      HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context");
  if (count == 0 && !configless) {
    eglTerminate(display);
    return fail("no EGL configuration for OpenGL pbuffers");
  }
  // With no matching configuration the context is made without one, which the check above lets
  // through only if the display supports it.
  EGLContext context = eglCreateContext(display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                        kContextAttributes);
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    return fail(fmt::format("no OpenGL 3.3 core context (0x{:x})", eglGetError()));
  }
  // From here `out` owns the context, so a failure further down cleans up through the destructor.
  std::unique_ptr<EglContext> out(new EglContext);
  out->display_ = display;
  out->context_ = context;
  // Without the surfaceless platform a context needs some surface to be made current.
  if (!surfaceless && count) {
    EGLSurface surface = eglCreatePbufferSurface(display, config, kPbufferAttributes);
    // If the pbuffer can't be made, the context is still tried without a surface.
    if (surface != EGL_NO_SURFACE) out->surface_ = surface;
  }
  EGLSurface s = out->surface_ ? static_cast<EGLSurface>(out->surface_) : EGL_NO_SURFACE;
  if (!eglMakeCurrent(display, s, s, context))
    return fail(fmt::format("eglMakeCurrent failed (0x{:x})", eglGetError()));
  return out;
}

EglContext::~EglContext() {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  // A context that is current is not really destroyed until it is released, so this comes first.
  // It leaves the calling thread without a current context, even if another EglContext was
  // current: call MakeCurrent on that one afterwards.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The display stays initialised: terminating it unloads the driver, whose few allocations
  // kept for the process would then show as leaks; the next context reuses it.
}

void EglContext::MakeCurrent() {
  EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, static_cast<EGLContext>(context_));
}

// Describes whichever context is current, so this one must be made current first.
std::string EglContext::renderer() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text ? text : "";
}

}  // namespace kst
