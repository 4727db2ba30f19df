// Rendering tests: real pictures drawn by Mesa through EGL, checked pixel by pixel.
#include "app/render/GlRenderer.h"

#include <cmath>

#include "RenderingFixture.h"
#include "app/render/SkyRenderer.h"
#include "app/render/TextureCache.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

class RenderingTest : public test::RenderingFixture {
 protected:
  // A globe of radius 2 at the origin: a blue day side and, just above it, yellow city lights.
  void MakeGlobe() {
    auto surface = std::make_shared<Material>("GlobeSurface");
    surface->SetMainTexture(Solid(8, 4, {0.1f, 0.3f, 0.9f, 1}));
    surface->SetFloat("_Glossiness", 0.2f);
    surface->SetColor("_MainColor", {1, 1, 1, 1});
    Node* globe = MakeMeshNode("globe", Sphere(2), surface);
    auto lights = std::make_shared<Material>("GlobeLights");
    lights->SetMainTexture(Solid(8, 4, {1.0f, 0.8f, 0.2f, 1}));
    MakeMeshNode("Lights", Sphere(2.02f), lights, globe);
  }
};

TEST_F(RenderingTest, LitSphereInTheMiddleOfADarkSky) {
  MakeCamera({0, 0, -10});
  MakeSun({0, 0, 0});  // shining along +z, onto the side the camera sees
  auto material = std::make_shared<Material>("Standard");
  material->SetMainTexture(Solid(4, 4, {0.2f, 0.6f, 1.0f, 1}));
  MakeMeshNode("globe", Sphere(2), material);
  const auto pixels = Draw();
  const Vec4 centre = Disc(pixels);
  EXPECT_GT(centre.z, 0.5f);
  EXPECT_GT(centre.z, centre.x);
  for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 10, 0}, {0, kHeight - 10}})
    EXPECT_LT(Mean(pixels, x, y, 10, 10).z, 0.02f) << x << "," << y;
}

// A glossy sea seen across the line between day and night: its highlight fades out with the
// light instead of ending in an edge where the sun sets.
TEST_F(RenderingTest, AHighlightFadesOutAtTheTerminator) {
  MakeCamera({0, 0, -10});
  MakeSun({0, -90, 0});  // shining along -x: the terminator runs down the middle of the view
  auto sea = std::make_shared<Material>("GlobeSurface");
  sea->SetMainTexture(Solid(8, 4, {0.05f, 0.1f, 0.3f, 1}));
  sea->SetColor("_SpecColor", {1, 1, 1, 1});
  sea->SetFloat("_Glossiness", 0.1f);
  MakeMeshNode("globe", Sphere(3, 48, 96), sea);
  const auto pixels = Draw();
  const auto brightness = [&](int x) {
    const Vec4 p = PixelAt(pixels, x, kHeight / 2);
    return (p.x + p.y + p.z) / 3;
  };
  float largestStep = 0, brightest = 0;
  for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
    largestStep = std::max(largestStep, std::abs(brightness(x + 1) - brightness(x)));
    brightest = std::max(brightest, brightness(x));
  }
  EXPECT_GT(brightest, 0.2f);
  EXPECT_LT(largestStep, 0.04f);
}

TEST_F(RenderingTest, SunOverTheFarSideDarkensTheGlobeAndLightsItsCities) {
  MakeCamera({0, 0, -10});
  Node* sun = MakeSun({0, 0, 0});
  MakeGlobe();
  const Vec4 day = Disc(Draw());
  sun->SetEulerAngles({0, 180, 0});
  const Vec4 night = Disc(Draw());
  // Day: the blue surface, no city lights (red stays low). Night: dark surface, yellow lights.
  EXPECT_GT(day.z, 0.5f);
  EXPECT_LT(day.x, 0.25f);
  EXPECT_LT(night.z, day.z * 0.5f);
  EXPECT_GT(night.x, 0.6f);
  EXPECT_GT(night.x, day.x + 0.4f);
}

TEST_F(RenderingTest, CullingMaskLeavesOutLayersAndOrthographicCamerasSeeUnshrunk) {
  Node* cam = MakeCamera({0, 0, -10});
  MakeSun({0, 0, 0});
  auto material = std::make_shared<Material>("Unlit");
  material->SetColor("_Color", {1, 0, 0, 1});
  Node* ball = MakeMeshNode("ball", Sphere(1), material);
  ball->SetLayer(5);
  EXPECT_GT(Disc(Draw()).x, 0.9f);
  cam->GetComponent<Camera>()->cullingMask = ~(1 << 5);
  EXPECT_LT(Disc(Draw()).x, 0.05f);

  // Orthographic, half height 2: the unit ball spans a quarter of the view's height either way.
  auto* c = cam->GetComponent<Camera>();
  c->cullingMask = -1;
  c->orthographic = true;
  c->orthographicSize = 2;
  const auto pixels = Draw();
  const int y = kHeight / 2;
  EXPECT_GT(PixelAt(pixels, kWidth / 2, y + kHeight / 4 - 3).x, 0.9f);
  EXPECT_LT(PixelAt(pixels, kWidth / 2, y + kHeight / 4 + 3).x, 0.05f);
}

// A mesh whose bounds lie wholly outside the view costs no draw; one that reaches into it is drawn.
TEST_F(RenderingTest, MeshesOutsideTheViewAreLeftOut) {
  MakeCamera({0, 0, -10});
  auto material = std::make_shared<Material>("Unlit");
  material->SetColor("_Color", {1, 0, 0, 1});
  Node* ball = MakeMeshNode("ball", Sphere(1), material);
  // At distance 10 the view (40 degrees high, 4:3) reaches 3.6 up and 4.9 to the side; the box
  // around the ball reaches one unit further in every direction.
  const std::pair<Vec3, long> cases[] = {
      {{0, 0, 0}, 1},     {{5.5f, 0, 0}, 1}, {{7, 0, 0}, 0},    {{0, 5.5f, 0}, 0},
      {{0, -4.4f, 0}, 1}, {{0, 0, -12}, 0},  {{0, 0, 2000}, 0},
  };
  for (const auto& [at, draws] : cases) {
    ball->SetPosition(at);
    renderer_->DrawFrame(true);
    EXPECT_EQ(renderer_->stats().drawCalls, draws) << at.x << "," << at.y << "," << at.z;
  }
}

TEST_F(RenderingTest, CamerasDrawInDepthOrderAndIntoTargetsThatReadBack) {
  // A clear colour without alpha: the picture is opaque all the same.
  Node* back = MakeCamera({0, 0, -10}, {0, 0, 1, 0});
  back->GetComponent<Camera>()->depth = 0;
  Node* front = MakeCamera({0, 0, -10}, {1, 0, 0, 1});
  auto* frontCamera = front->GetComponent<Camera>();
  frontCamera->depth = 1;
  frontCamera->clearFlags = Camera::ClearFlags::Depth;  // draws over the first camera's picture
  auto green = std::make_shared<Material>("Unlit");
  green->SetColor("_Color", {0, 1, 0, 1});
  MakeMeshNode("ball", Sphere(1), green);
  frontCamera->cullingMask = 0;  // sees nothing of its own
  auto pixels = Draw();
  EXPECT_GT(PixelAt(pixels, 2, 2).z, 0.9f);  // the first camera's clear colour stays
  EXPECT_GT(Disc(pixels).y, 0.9f);
  EXPECT_EQ(PixelAt(pixels, 2, 2).w, 1);

  // Into an off-screen target of another size; its pixels come back, and ReadPixels copies them.
  auto target = std::make_shared<RenderTarget>(64, 32);
  back->GetComponent<Camera>()->targetTexture = target;
  back->GetComponent<Camera>()->Render();
  ASSERT_EQ(target->pixels().size(), 64u * 32 * 4);
  auto at = [&](int x, int y) {
    return target->pixels()[(static_cast<size_t>(y) * 64 + x) * 4 + 1];
  };
  EXPECT_GT(at(32, 16), 230);  // the green ball in the middle
  EXPECT_LT(at(1, 1), 20);
  RenderTarget::SetActive(target);
  Texture copy(64, 32);
  ASSERT_TRUE(copy.ReadPixels(0, 0, 64, 32, 0, 0));
  RenderTarget::SetActive(nullptr);
  EXPECT_GT(copy.GetPixel(32, 16).y, 0.9f);
}

// A screen camera drawn after another and clearing colour and depth (to the sky or a colour)
// leaves nothing of the first one's picture: the first is not drawn at all. One that clears only
// depth, or nothing, draws over the first one's picture, which is drawn as before.
TEST_F(RenderingTest, ACameraThatClearsEverythingSparesTheScreenCamerasBeforeIt) {
  const struct {
    Camera::ClearFlags clear;
    bool firstShows;
  } kCases[] = {{Camera::ClearFlags::Skybox, false},
                {Camera::ClearFlags::SolidColor, false},
                {Camera::ClearFlags::Depth, true},
                {Camera::ClearFlags::Nothing, true}};
  Node* first = MakeCamera({0, 0, -10}, {0, 0, 1, 1});
  auto red = std::make_shared<Material>("Unlit");
  red->SetColor("_Color", {1, 0, 0, 1});
  MakeMeshNode("ball", Sphere(1), red);
  Node* second = MakeCamera({0, 0, -10}, {0, 1, 0, 1});
  auto* secondCamera = second->GetComponent<Camera>();
  secondCamera->depth = 1;
  secondCamera->cullingMask = 0;  // sees nothing of its own
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.clear));
    secondCamera->clearFlags = c.clear;
    const auto pixels = Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, c.firstShows ? 1 : 0);
    EXPECT_EQ(Disc(pixels).x > 0.9f, c.firstShows);
  }
  // Drawn into a texture, the first camera draws whatever the screen's cameras do.
  auto target = std::make_shared<RenderTarget>(32, 32);
  first->GetComponent<Camera>()->targetTexture = target;
  secondCamera->clearFlags = Camera::ClearFlags::SolidColor;
  Draw();
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  ASSERT_EQ(target->pixels().size(), 32u * 32 * 4);
  EXPECT_GT(target->pixels()[(16 * 32 + 16) * 4], 230);  // the red ball
}

TEST_F(RenderingTest, LevelOfDetailFollowsScreenHeightAndTheGlobalBias) {
  Node* cam = MakeCamera({0, 0, -10});
  auto red = std::make_shared<Material>("Unlit");
  red->SetColor("_Color", {1, 0, 0, 1});
  auto blue = std::make_shared<Material>("Unlit");
  blue->SetColor("_Color", {0, 0, 1, 1});
  Node* group = Node::Create("group");
  Node* fine = MakeMeshNode("fine", Sphere(1), red, group);
  Node* coarse = MakeMeshNode("coarse", Sphere(1, 6, 12), blue, group);
  auto* lod = group->AddComponent<LODGroup>();
  lod->SetLODs({{0.2f, {fine->GetComponent<MeshRenderer>()}},
                {0.05f, {coarse->GetComponent<MeshRenderer>()}}});
  // Size 2 at distance 10 with 40° of view: about 0.27 of the height, the fine level.
  Vec4 c = Disc(Draw());
  EXPECT_GT(c.x, 0.9f);
  EXPECT_LT(c.z, 0.1f);
  cam->SetPosition({0, 0, -20});  // about 0.14: the coarse level
  c = Mean(Draw(), kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  EXPECT_GT(c.z, 0.9f);
  QualitySettings::SetLodBias(2);  // the fine level again
  c = Mean(Draw(), kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  EXPECT_GT(c.x, 0.9f);
  QualitySettings::SetLodBias(0.05f);  // below the last level: culled
  c = Mean(Draw(), kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  EXPECT_LT(c.x + c.z, 0.05f);
}

TEST_F(RenderingTest, SkyboxTurnsWithItsRotation) {
  Node* cam = MakeCamera({0, 0, 0});
  cam->GetComponent<Camera>()->clearFlags = Camera::ClearFlags::Skybox;
  cam->SetEulerAngles({0, 0, 0});
  // A panorama whose left half is red and right half blue: straight ahead (+z) lies at u = 0.25,
  // behind at u = 0.75.
  auto panorama = std::make_shared<Texture>(8, 4);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y)
      panorama->SetPixel(x, y, x < 4 ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1));
  panorama->filterMode = Texture::FilterMode::Point;
  auto sky = std::make_shared<Material>("SkyPanorama");
  sky->SetMainTexture(panorama);
  RenderSettings::SetSkybox(sky);
  sky->SetFloat("_Rotation", 0);
  const Vec4 a = Disc(Draw());
  sky->SetFloat("_Rotation", 180);
  const Vec4 b = Disc(Draw());
  EXPECT_GT(a.x, 0.95f);
  EXPECT_GT(b.z, 0.95f);
}

// How small the sky's panorama shows bounds the level of detail it is sampled at: only views that
// can't show it smaller than its full size get it without its mip levels.
TEST_F(RenderingTest, TheSkysLevelOfDetailFollowsTheViewsScaleAndItsHeightOverTheHorizon) {
  Node* cam = MakeCamera({0, 0, 0});
  auto* camera = cam->GetComponent<Camera>();
  camera->fieldOfView = 60;
  const Texture panorama(4096, 2048);
  struct Case {
    float pitch;  // degrees down (the engine's x angle)
    int height;
    float lod;  // expected, or kAnyLod
  };
  // 4096 texels around: 652 per radian; 720 pixels over 60 degrees: 624 per radian at the
  // centre. Looking along the horizon the centre shows the panorama largest (toward the top and
  // bottom edges its rows shrink as much as the view magnifies); looking down 30 degrees the
  // middle of the upper edge, 60 degrees up and 30 off the axis, shows it largest; looking up 50
  // degrees the top edge nearly reaches the sky's pole; looking up 70 degrees the view holds it.
  const Case cases[] = {
      {0, 720, std::log2(652.0f / 623.5f)},
      {0, 180, std::log2(652.0f / 155.9f)},
      {30, 720, std::log2(652.0f / std::cos(60 * kDeg2Rad) / (623.5f / std::cos(30 * kDeg2Rad)))},
      {-50, 720, std::log2(652.0f / std::cos(80 * kDeg2Rad) / (623.5f / std::cos(30 * kDeg2Rad)))},
      {-70, 720, TextureCache::kAnyLod},
  };
  for (const Case& c : cases) {
    cam->SetEulerAngles({c.pitch, 0, 0});
    const float lod = SkyRenderer::LargestLod(panorama, *camera, 16.0f / 9, c.height);
    if (c.lod == TextureCache::kAnyLod)
      EXPECT_EQ(lod, TextureCache::kAnyLod) << c.pitch;
    else
      EXPECT_NEAR(lod, c.lod, 0.02f) << c.pitch << " " << c.height;
  }
  camera->orthographic = true;
  EXPECT_EQ(SkyRenderer::LargestLod(panorama, *camera, 16.0f / 9, 720), TextureCache::kAnyLod);
}

// A panorama of one-texel stripes, drawn much smaller than its size, averages to grey through its
// mip levels; drawn at about its size it keeps its stripes.
TEST_F(RenderingTest, ASkyDrawnSmallIsSampledFromItsMipLevels) {
  Node* cam = MakeCamera({0, 0, 0});
  cam->GetComponent<Camera>()->clearFlags = Camera::ClearFlags::Skybox;
  cam->GetComponent<Camera>()->fieldOfView = 120;
  auto stripes = [](int width) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * (width / 2) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 8) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
    auto panorama = std::make_shared<Texture>(width, width / 2);
    panorama->SetPixels(std::move(rgba));
    return panorama;
  };
  auto sky = std::make_shared<Material>("SkyPanorama");
  RenderSettings::SetSkybox(sky);
  // 120 pixels over 120 degrees: 35 per radian at the centre; 1024 texels around hold 163.
  sky->SetMainTexture(stripes(1024));
  const int y = kHeight / 2;
  auto pixels = Draw();
  int far = 0;
  for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x)
    far += std::abs(PixelAt(pixels, x, y).x - 0.5f) > 0.2f;
  EXPECT_LT(far, kWidth / 40) << "aliased stripes instead of their average";
  // 256 texels around: 41 per radian, about one texel per pixel in the middle.
  sky->SetMainTexture(stripes(256));
  pixels = Draw();
  far = 0;
  for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x)
    far += std::abs(PixelAt(pixels, x, y).x - 0.5f) > 0.2f;
  EXPECT_GT(far, kWidth / 6) << "the stripes are gone";
}

TEST_F(RenderingTest, PostProcessingSwitchGradesTheCamerasPicture) {
  Node* cam = MakeCamera({0, 0, -10}, {0.5f, 0.5f, 0.5f, 1});
  auto* post = cam->AddComponent<PostProcessing>();
  post->SetEnabled(false);
  const auto plain = Draw();
  post->SetEnabled(true);
  const auto graded = Draw();
  // The vignette darkens the corners; the middle stays near the clear colour.
  EXPECT_LT(PixelAt(graded, 1, 1).x, PixelAt(plain, 1, 1).x - 0.05f);
  EXPECT_NEAR(Disc(graded).x, Disc(plain).x, 0.05f);
}

TEST_F(RenderingTest, DrawsOnlyWhenSomethingVisibleChanged) {
  Node* cam = MakeCamera({0, 0, -10});
  MakeSun({0, 0, 0});
  auto material = std::make_shared<Material>("Standard");
  auto texture = Solid(4, 4, {1, 1, 1, 1});
  material->SetMainTexture(texture);
  Node* ball = MakeMeshNode("ball", Sphere(1), material);
  EXPECT_TRUE(renderer_->DrawFrame());
  EXPECT_FALSE(renderer_->DrawFrame());
  engine_->Step(0.033f);  // a frame of logic that changes nothing
  EXPECT_FALSE(renderer_->DrawFrame());
  // Each of these shows; setting a value to what it is does not.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"placement",
       [&] {
         ball->SetPosition({0.5f, 0, 0});
       }},
      {"material",
       [&] {
         material->SetColor("_Color", {1, 0, 0, 1});
       }},
      {"texture pixels",
       [&] {
         texture->SetPixel(0, 0, {0, 0, 0, 1});
       }},
      {"camera", [&] { cam->GetComponent<Camera>()->fieldOfView = 50; }},
      {"light",
       [&] { engine_->Find("Directional light")->GetComponent<Light>()->intensity = 0.5f; }},
      {"renderer switched off", [&] { ball->GetComponent<MeshRenderer>()->SetEnabled(false); }},
      {"screen size", [&] { Screen::SetSize(kWidth, kHeight - 20); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_TRUE(renderer_->DrawFrame()) << what;
    EXPECT_FALSE(renderer_->DrawFrame()) << what;
  }
  ball->SetPosition(ball->position());
  material->SetColor("_Color", material->GetColor("_Color"));
  EXPECT_FALSE(renderer_->DrawFrame());
  EXPECT_EQ(renderer_->stats().framesDrawn, 1 + static_cast<long>(changes.size()));
}

TEST_F(RenderingTest, ChangedMeshesAndTexturesAreUploadedAgainAndGoneOnesReleased) {
  MakeCamera({0, 0, -10});
  auto material = std::make_shared<Material>("Unlit");
  material->SetMainTexture(Solid(64, 64, {1, 0, 0, 1}));
  Node* ball = MakeMeshNode("ball", Sphere(1), material);
  EXPECT_GT(Disc(Draw()).x, 0.9f);
  const size_t resident = renderer_->residentTextureBytes();
  EXPECT_GE(resident, 64u * 64 * 4);
  material->mainTexture()->Fill({0, 1, 0, 1});
  EXPECT_GT(Disc(Draw()).y, 0.9f);
  // A mesh moved in place shows where it went.
  auto mesh = ball->GetComponent<MeshFilter>()->mesh;
  std::vector<Vec3> moved = mesh->vertices();
  for (Vec3& v : moved) v += Vec3(3, 0, 0);
  mesh->SetVertices(moved);
  EXPECT_LT(Disc(Draw()).y, 0.05f);
  // Once no material holds the texture any more it leaves the graphics memory.
  material->SetMainTexture(nullptr);
  for (int i = 0; i < 120; ++i) renderer_->DrawFrame(true);
  EXPECT_LE(renderer_->residentTextureBytes(), resident - 64u * 64 * 4);
}

}  // namespace
}  // namespace kst
