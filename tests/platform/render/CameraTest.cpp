/*
 * Checks how a camera maps between world, screen, viewport and clip space, and how cameras are
 * picked and ordered. The fixture sets the static screen size to 1920 × 1080 before it adds the
 * camera, and the expected pixels and the 16:9 aspect follow from that. Conversions are compared
 * with hand-worked places, with their own inverses and with the matrices, in perspective and
 * orthographic views. The last tests cover a render target's effect on size and aspect, the main
 * camera, drawing order and layer masks.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(glm::length(a - b), 0, eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                          << b.x << ", " << b.y << ", " << b.z << ")";
}

// Distance of point p from the line of the ray.
float DistanceFromRay(const Ray& r, const Vec3& p) {
  // Taking away the part of d that runs along the ray leaves the perpendicular offset, which holds
  // only for a direction of length 1.
  const Vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    Screen::SetSize(1920, 1080);
    cam = Node::Create("Camera")->AddComponent<Camera>();
  }
  Engine engine;
  Camera* cam;
};

TEST_F(CameraTest, PerspectiveScreenPointsOfKnownPlaces) {
  cam->fieldOfView = 90;  // half height = distance
  const float halfWidth = 16.0f / 9.0f;
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // The third screen component is depth along the view axis, not the distance to the point. In the
  // last case 2.5 / 5 is half of the half height, so y is 540 + 0.5 × 540 = 810.
  const Case cases[] = {
      {{0, 0, 10}, {960, 540, 10}},
      {{10 * halfWidth, 10, 10}, {1920, 1080, 10}},
      {{-5 * halfWidth, -5, 5}, {0, 0, 5}},
      {{0, 2.5f, 5}, {960, 540 + 270, 5}},
  };
  for (const Case& c : cases) {
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
  }
}

TEST_F(CameraTest, RoundTripsForPlacedPerspectiveAndOrthographicCameras) {
  cam->node()->SetPosition({5, 12, -30});
  cam->node()->LookAt({0, 0, 0});
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    cam->orthographicSize = 7;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}),
               {960, 540, glm::length(Vec3(5, 12, -30))});  // the point looked at is the centre
    for (const Vec3& p : {Vec3(3, -4, 2), Vec3(-6, 1, 9), Vec3(0.5f, 2, -3)}) {
      const Vec3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p);
      // Without its depth the screen point stands for a whole line of places, so p can only be
      // checked for lying on that line.
      const Ray ray = cam->ScreenPointToRay(Vec2(s));
      EXPECT_NEAR(DistanceFromRay(ray, p), 0, 1e-3f) << ortho;
      // The ray starts on the near plane and leads toward the point.
      EXPECT_NEAR(glm::dot(ray.origin - cam->node()->position(), cam->node()->forward()),
                  cam->nearClipPlane, 1e-4f);
      EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0);
      if (ortho) ExpectNear(ray.direction, cam->node()->forward(), 1e-5f);
    }
  }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  cam->orthographic = true;
  cam->orthographicSize = 5;
  ExpectNear(cam->WorldToScreenPoint({0, 5, 3}), {960, 1080, 3});
  // The half width is 5 × 16 / 9 ≈ 8.89, so this is the left edge, and depth 40 does not pull it
  // inward as perspective would.
  ExpectNear(cam->WorldToScreenPoint({-5 * 16.0f / 9.0f, 0, 40}), {0, 540, 40});
  ExpectNear(cam->ViewportToWorldPoint({1, 0, 2}), {5 * 16.0f / 9.0f, -5, 2});
}

TEST_F(CameraTest, MatricesAgreeWithViewportPoints) {
  cam->node()->SetPosition({1, 2, 3});
  cam->node()->SetEulerAngles({20, 30, 0});
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 200;
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    const Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    for (const Vec3& v : {Vec3(0.2f, 0.7f, 0.5f), Vec3(0.9f, 0.1f, 200), Vec3(0.5f, 0.5f, 50)}) {
      const Vec4 clip = vp * Vec4(cam->ViewportToWorldPoint(v), 1);
      // The division by w brings perspective and orthographic results to the same range of −1 to
      // 1: viewport x 0.2 must become −0.6.
      const Vec3 ndc = Vec3(clip) / clip.w;
      EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-4f);
      EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-4f);
      if (v.z == 0.5f) {
        EXPECT_NEAR(ndc.z, -1, 1e-4f);  // near plane
      } else if (v.z == 200) {
        EXPECT_NEAR(ndc.z, 1, 1e-4f);  // far plane
      }
    }
  }
}

TEST_F(CameraTest, TargetSetsPixelSizeAndAspect) {
  EXPECT_FLOAT_EQ(cam->aspect(), 16.0f / 9.0f);
  Screen::SetSize(1000, 1000);
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  cam->targetTexture = std::make_shared<RenderTarget>(3840, 2160);
  EXPECT_EQ(cam->pixelWidth(), 3840);
  EXPECT_FLOAT_EQ(cam->aspect(), 16.0f / 9.0f);
  cam->fieldOfView = 90;
  ExpectNear(cam->WorldToScreenPoint({0, 1, 1}), {1920, 2160, 1});
  Screen::SetSize(1920, 1080);
}

TEST_F(CameraTest, MainCameraAndDrawingOrder) {
  // The fixture's camera exists but was never flagged isMain, so it does not count.
  EXPECT_EQ(Camera::main(), nullptr);
  auto* ui = Node::Create("UICamera")->AddComponent<Camera>();
  ui->depth = 1;
  auto* scene = Node::Create("SceneCamera")->AddComponent<Camera>();
  scene->depth = -1;
  scene->isMain = true;
  EXPECT_EQ(Camera::main(), scene);
  // Ascending depth decides, not creation order: cam was made first but comes between −1 and 1.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{scene, cam, ui}));
  scene->node()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{cam, ui}));
  EXPECT_TRUE(cam->DrawsLayer(9));
  cam->cullingMask = ~(1 << 9);
  EXPECT_FALSE(cam->DrawsLayer(9));
  EXPECT_TRUE(cam->DrawsLayer(5));
}

}  // namespace
}  // namespace kst
