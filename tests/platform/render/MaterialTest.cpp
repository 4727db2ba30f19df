/*
 * Checks that materials hold independent property sets and that renderers copy a shared material
 * only on request. Copying a material duplicates its values but keeps pointing at the same
 * textures. The renderer test follows one material through two renderers, a cloned node and a
 * renderer with two slots, to show where a private copy is made.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

TEST(Material, CopyIsIndependentButSharesTextures) {
  auto surface = std::make_shared<Texture>(4, 4);
  Material original("Standard (Specular setup)");
  original.name = "GlobeMat1";
  original.SetTexture("_MainTex", surface);
  original.SetFloat("_Glossiness", 0.2f);
  original.SetColor("_SpecColor", Vec4(0, 0, 0, 1));

  Material copy(original);
  EXPECT_EQ(copy.shader(), "Standard (Specular setup)");
  EXPECT_EQ(copy.mainTexture(), surface);
  copy.SetFloat("_Glossiness", 0.32f);
  copy.SetTexture("_SpecGlossMap", std::make_shared<Texture>(1, 1));
  copy.SetColor("_MainColor", Vec4(1));
  copy.SetTexture("_MainTex", nullptr);

  EXPECT_EQ(original.GetFloat("_Glossiness"), 0.2f);
  EXPECT_EQ(original.mainTexture(), surface);
  EXPECT_FALSE(original.HasProperty("_SpecGlossMap"));
  EXPECT_FALSE(original.HasProperty("_MainColor"));
  EXPECT_TRUE(copy.HasProperty("_MainTex"));  // set to nothing is still set
  EXPECT_EQ(copy.mainTexture(), nullptr);
}

TEST(Material, AbsentPropertiesAndVersion) {
  Material m;
  // Reading an absent property gives zero or null and does not create it, so HasProperty must
  // still be false afterwards.
  EXPECT_EQ(m.GetFloat("_Rotation"), 0);
  EXPECT_EQ(m.GetColor("_Tint"), Vec4(0));
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_FALSE(m.HasProperty("_Rotation"));
  const auto v = m.version();
  m.SetFloat("_Rotation", 350);
  EXPECT_TRUE(m.HasProperty("_Rotation"));
  EXPECT_GT(m.version(), v);

  Material other;
  other.SetFloat("_Rotation", 10);
  other.SetFloat("_Exposure", 2);
  m.SetColor("_Tint", Vec4(1));
  // The copy overlays and does not replace: _Rotation goes from 350 to 10, _Exposure is added, and
  // _Tint, which other lacks, stays.
  m.CopyPropertiesFrom(other);
  EXPECT_EQ(m.GetFloat("_Rotation"), 10);
  EXPECT_EQ(m.GetFloat("_Exposure"), 2);
  EXPECT_EQ(m.GetColor("_Tint"), Vec4(1));
}

TEST(MeshRenderer, OwnMaterialCopyTouchesOneRendererOnly) {
  Engine engine;
  auto terrain = std::make_shared<Material>("Terrain");
  terrain->name = "terrain";
  auto* a = Node::Create("N37E014")->AddComponent<MeshRenderer>();
  auto* b = Node::Create("N37E015")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(terrain);
  b->SetSharedMaterial(terrain);

  // The first call puts the copy into the renderer's own slot, which is why sharedMaterial()
  // returns it too from then on.
  auto own = a->material();
  ASSERT_NE(own, terrain);
  EXPECT_EQ(own->name, "terrain (Instance)");
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(a->sharedMaterial(), own);
  own->SetFloat("_NormalStrength", 4);
  EXPECT_FALSE(terrain->HasProperty("_NormalStrength"));
  EXPECT_EQ(b->sharedMaterial(), terrain);

  // A copied renderer shares the slot it was copied with, and makes its own copy when asked.
  Node* copy = Node::Instantiate(*a->node());
  auto* c = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial(), own);
  // The slot already holds an instance, but it was made for a, so c needs another one.
  EXPECT_NE(c->material(), own);

  b->SetSharedMaterials({terrain, terrain});
  // Copies are made per slot, so two slots that shared one material end up with two.
  const auto& both = b->materials();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[0], both[1]);
  EXPECT_NE(both[0], terrain);
}

}  // namespace
}  // namespace kst
