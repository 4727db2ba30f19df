/*
 * Keeps the sky and ambient settings in one process-wide State that the static getters and setters
 * share. Values are stored as given, without range checks, and nothing here locks the state.
 */
#include "platform/render/RenderSettings.h"

namespace kst {
namespace {
struct State {
  std::shared_ptr<Material> skybox;
  Vec4 ambient{0.2f, 0.2f, 0.2f, 1.0f};
  float ambientIntensity = 1;
  float driftRedrawInterval = 0;
};
// Built on the first call, so it is ready even for code that runs during the start-up of other
// globals.
State& state() {
  static State s;
  return s;
}
}  // namespace

std::shared_ptr<Material> RenderSettings::skybox() {
  return state().skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
  state().skybox = std::move(material);
}
Vec4 RenderSettings::ambientLight() {
  return state().ambient;
}
void RenderSettings::SetAmbientLight(const Vec4& color) {
  state().ambient = color;
}
float RenderSettings::ambientIntensity() {
  return state().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
  state().ambientIntensity = intensity;
}
float RenderSettings::driftRedrawInterval() {
  return state().driftRedrawInterval;
}
void RenderSettings::SetDriftRedrawInterval(float seconds) {
  state().driftRedrawInterval = seconds;
}
void RenderSettings::Reset() {
  // The start values live in State's member initialisers alone; assigning a fresh one also lets go
  // of the skybox material.
  state() = State{};
}

}  // namespace kst
