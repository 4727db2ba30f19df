#include "app/render/GlRenderer.h"

#include "RenderingFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

class RenderingTest : public test::RenderingFixture {};

TEST_F(RenderingTest, LitSphereInTheMiddleOfADarkSky) {
  MakeCamera({0, 0, -10});
  MakeSun({0, 0, 0});  // shining along +z, onto the side the camera sees
  auto material = std::make_shared<Material>("Standard");
  material->SetMainTexture(Solid(4, 4, {0.2f, 0.6f, 1.0f, 1}));
  MakeMeshNode("globe", Sphere(2), material);
  const auto pixels = Draw();
  const Vec4 centre = Mean(pixels, kWidth / 2 - 4, kHeight / 2 - 4, 8, 8);
  EXPECT_GT(centre.z, 0.5f);
  EXPECT_GT(centre.z, centre.x);
  EXPECT_LT(Mean(pixels, 0, 0, 10, 10).z, 0.02f);
}

}  // namespace
}  // namespace kst
