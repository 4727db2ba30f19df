/*
 * Prepares and clears what a drawing test needs, and helps it build a small scene, draw it and
 * measure the pixels. A test takes one of two paths: SetUp with a bare engine, or StartMainScene
 * with the built content, each ended by its own counterpart. Draw then returns RGBA bytes for
 * PixelAt, Mean and DifferingPixels to read. Screen, RenderSettings, QualitySettings and Log are
 * global, so both paths set them again.
 */
#include "RenderingFixture.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

#include "content/GlobeContent.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"

namespace kst::test {

void RenderingFixture::SetUpTestSuite() {
  // Mesa's plain software rasteriser draws the small test frames: it needs no code generator,
  // whose thread-local data the leak checker of the sanitizer build misreads at exit (and then
  // crashes), no rasteriser threads and no shader cache in the home folder.
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  // The last argument, 0, keeps a value already in the environment, so a run can still choose its
  // own driver.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  // Comes after the settings because Mesa reads them as it starts. On failure context_ stays null
  // and whyNot_ goes into the skip message.
  if (!context_) context_ = EglContext::Create(&whyNot_);
}

void RenderingFixture::TearDownTestSuite() {
  context_.reset();
}

void RenderingFixture::SetUp() {
  // The skip returns from this function only, so a derived SetUp must check IsSkipped() before
  // using the engine. TearDown still runs, with both pointers null.
  if (!context_) GTEST_SKIP() << "no headless OpenGL through EGL: " << whyNot_;
  context_->MakeCurrent();
  Screen::SetSize(kWidth, kHeight);
  RenderSettings::Reset();
  QualitySettings::Reset();
  engine_ = std::make_unique<Engine>();
  renderer_ = std::make_unique<GlRenderer>();
}

void RenderingFixture::TearDown() {
  renderer_.reset();
  engine_.reset();
  RenderSettings::Reset();
}

void RenderingFixture::StartMainScene(int width, int height) {
  if (!context_) GTEST_SKIP() << "no headless OpenGL through EGL: " << whyNot_;
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  context_->MakeCurrent();
  Log::SetEcho(false);
  RenderSettings::Reset();
  QualitySettings::Reset();
  scene_ = std::make_unique<MainScene>();
  scene_->Load();
  // A failure here leaves only this function, so the caller must check HasFatalFailure(). engine_
  // stays null on this path; frames are stepped through scene_.
  ASSERT_TRUE(scene_->StartUp());
  Screen::SetSize(width, height);
  renderer_ = std::make_unique<GlRenderer>();
}

void RenderingFixture::StopMainScene() {
  renderer_.reset();
  scene_.reset();
  RenderSettings::Reset();
  Log::SetEcho(true);
}

std::shared_ptr<Mesh> RenderingFixture::Sphere(float radius, int rings, int segments) {
  // Segments go first here, the reverse of this helper's own order; both are ints, so the compiler
  // would not notice a swap.
  return MeshPrimitives::Sphere(radius, segments, rings, false);
}

std::shared_ptr<Texture> RenderingFixture::Solid(int width, int height, const Vec4& color) {
  auto texture = std::make_shared<Texture>(width, height);
  texture->Fill(color);
  return texture;
}

Node* RenderingFixture::MakeCamera(const Vec3& position, const Vec4& background) {
  Node* n = Node::Create("Camera");
  n->SetPosition(position);
  n->LookAt(Vec3(0));
  auto* c = n->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = background;
  c->fieldOfView = 40;
  c->isMain = true;
  return n;
}

Node* RenderingFixture::MakeSun(const Vec3& eulerDegrees) {
  Node* n = Node::Create("Directional light");
  n->SetEulerAngles(eulerDegrees);
  n->AddComponent<Light>()->type = Light::Type::Directional;
  return n;
}

Node* RenderingFixture::MakeMeshNode(const char* name, std::shared_ptr<Mesh> mesh,
                                     std::shared_ptr<Material> material, Node* parent) {
  Node* n = Node::Create(name, parent);
  n->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return n;
}

std::vector<uint8_t> RenderingFixture::Draw() {
  renderer_->DrawFrame(true);
  std::vector<uint8_t> pixels = renderer_->ReadFrame();
  // The renderer never asks OpenGL for anything it refuses.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  return pixels;
}

Vec4 RenderingFixture::PixelAt(const std::vector<uint8_t>& rgba, int x, int y) {
  // Valid only for frames kWidth wide, as the row length is fixed. Pixel (80, 60) starts at byte
  // (60 · 160 + 80) · 4 = 38720.
  const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
  return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

Vec4 RenderingFixture::Mean(const std::vector<uint8_t>& rgba, int x, int y, int w, int h) {
  Vec4 sum(0);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) sum += PixelAt(rgba, i, j);
  return sum / static_cast<float>(w * h);
}

// Alpha is ignored, and a pixel counts once however many channels differ. The limit is strict: at
// tolerance 8 a difference of 8 passes, 9 counts. Buffers of unequal length are compared up to the
// shorter one's end.
int RenderingFixture::DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                      int tolerance) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(a[i + c] - b[i + c]) > tolerance) {
        ++n;
        break;
      }
  return n;
}

}  // namespace kst::test
