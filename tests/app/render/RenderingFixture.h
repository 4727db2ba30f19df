#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "platform/math/EngineMath.h"
#include "platform/scene/Engine.h"
#include "support/MainScene.h"

namespace kst {

class Camera;
class Light;
class Material;
class Mesh;
class Node;
class Texture;

namespace test {

// Headless rendering on Mesa through EGL: one context for the whole suite, a fresh engine and
// renderer per test, a small frame so that the sanitizer builds stay quick.
class RenderingFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A sphere of `radius` around the origin: uv from longitude and latitude, normals, tangents.
  static std::shared_ptr<Mesh> Sphere(float radius, int rings = 24, int segments = 48);
  static std::shared_ptr<Texture> Solid(int width, int height, const Vec4& color);
  Node* MakeCamera(const Vec3& position, const Vec4& background = {0, 0, 0, 1});
  Node* MakeSun(const Vec3& eulerDegrees);
  Node* MakeMeshNode(const char* name, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material, Node* parent = nullptr);

  // For tests over the built content, in place of this fixture's SetUp and TearDown: the real
  // main scene started, the screen and a renderer of the given size. Skips the test without
  // OpenGL or without the content (scripts/content.sh).
  void StartMainScene(int width, int height);
  void StopMainScene();

  // Draws (forced) and reads the frame; an OpenGL error fails the test.
  std::vector<uint8_t> Draw();
  static Vec4 PixelAt(const std::vector<uint8_t>& rgba, int x, int y);
  // Mean colour over a rectangle of the frame.
  static Vec4 Mean(const std::vector<uint8_t>& rgba, int x, int y, int w, int h);
  // Mean colour of the 20 × 20 pixels in the middle of the frame.
  static Vec4 Disc(const std::vector<uint8_t>& rgba) {
    return Mean(rgba, kWidth / 2 - 10, kHeight / 2 - 10, 20, 20);
  }
  // Pixels where some channel differs by more than `tolerance` (0–255).
  static int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int tolerance = 0);

  static inline std::unique_ptr<EglContext> context_;
  static inline std::string whyNot_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<MainScene> scene_;  // StartMainScene's
};

}  // namespace test
}  // namespace kst
