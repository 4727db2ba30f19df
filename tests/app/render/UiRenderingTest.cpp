// Rendering tests of the interface: texts, images, shadows, world labels, widget states.
#include "RenderingFixture.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInputRouter.h"

namespace kst {
namespace {

class UiRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    RenderingFixture::SetUp();
    if (IsSkipped()) return;
    MakeCamera({0, 0, -10});
    Node* n = Node::Create("GUI");
    n->AddComponent<RectTransform>();
    canvas_ = n->AddComponent<Canvas>();
    n->GetComponent<RectTransform>()->ApplyLayout();
  }
  // A widget of `size` centred `offset` from the middle of its parent.
  Node* Widget(Node* parent, const char* name, Vec2 size, Vec2 offset = Vec2(0)) {
    Node* n = Node::Create(name, parent);
    auto* r = n->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(offset);
    return n;
  }
  Text* Label(Node* parent, const std::string& text, Vec2 size, int fontSize = 20) {
    auto* t = Widget(parent, "Label", size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  }
  // Pixels whose colour differs between two frames inside and outside a centred rectangle.
  std::pair<int, int> Changes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w,
                              int h) {
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (PixelAt(a, x, y) == PixelAt(b, x, y)) continue;
        const bool in = std::abs(x - kWidth / 2) <= w / 2 && std::abs(y - kHeight / 2) <= h / 2;
        ++(in ? inside : outside);
      }
    return {inside, outside};
  }

  Canvas* canvas_ = nullptr;
};

TEST_F(UiRenderingTest, ALabelsTextIsDrawnWhereTheLabelIs) {
  Text* label = Label(canvas_->node(), "", {120, 30});
  const auto empty = Draw();
  label->text = "Kestrane";
  const auto drawn = Draw();
  const auto [inside, outside] = Changes(empty, drawn, 120, 30);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // The text is white on black: its brightest pixels are near full.
  EXPECT_GT(Mean(drawn, kWidth / 2 - 50, kHeight / 2 - 8, 100, 16).x, 0.15f);
}

TEST_F(UiRenderingTest, ANamedSymbolIsDrawnFromTheIconFont) {
  Text* label = Label(canvas_->node(), "", {60, 60}, 40);
  const auto empty = Draw();
  label->symbol = "globe";
  const auto globe = Draw();
  const auto [inside, outside] = Changes(empty, globe, 60, 60);
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);
  // Another symbol is another picture; an unknown name draws nothing (the text is not shown).
  label->symbol = "cog";
  EXPECT_GT(DifferingPixels(globe, Draw(), 40), 100);
  label->text = "Kestrane";
  label->symbol = "no-such-symbol";
  EXPECT_EQ(DifferingPixels(empty, Draw()), 0);
}

TEST_F(UiRenderingTest, BoldSizeColourAndShadowShowInThePicture) {
  Text* label = Label(canvas_->node(), "Wide", {150, 40});
  const auto plain = Draw();
  label->text = "<b>Wide</b>";
  const auto bold = Draw();
  EXPECT_GT(Mean(bold, 0, 0, kWidth, kHeight).x, Mean(plain, 0, 0, kWidth, kHeight).x);
  label->color = {1, 0, 0, 1};
  const Vec4 red = Mean(Draw(), 0, 0, kWidth, kHeight);
  EXPECT_GT(red.x, 0.01f);
  EXPECT_EQ(red.y, 0);
  // A green shadow two units right and down: green appears only where the red text is not.
  auto* shadow = label->node()->AddComponent<Shadow>();
  shadow->effectColor = {0, 1, 0, 1};
  shadow->effectDistance = {2, -2};
  EXPECT_GT(Mean(Draw(), 0, 0, kWidth, kHeight).y, 0.01f);
  label->fontSize = 30;
  EXPECT_GT(Mean(Draw(), 0, 0, kWidth, kHeight).x, red.x * 1.5f);
}

TEST_F(UiRenderingTest, ImagesTintAndFill) {
  auto* image = Widget(canvas_->node(), "Bar", {100, 20})->AddComponent<Image>();
  image->color = {0, 0, 1, 1};
  auto pixels = Draw();
  EXPECT_GT(PixelAt(pixels, kWidth / 2 - 45, kHeight / 2).z, 0.99f);
  EXPECT_GT(PixelAt(pixels, kWidth / 2 + 45, kHeight / 2).z, 0.99f);
  image->type = Image::Type::Filled;
  image->SetFillAmount(0.5f);
  pixels = Draw();
  EXPECT_GT(PixelAt(pixels, kWidth / 2 - 45, kHeight / 2).z, 0.99f);
  EXPECT_LT(PixelAt(pixels, kWidth / 2 + 45, kHeight / 2).z, 0.01f);
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillOrigin = 2;  // from the top, clockwise: the right half
  pixels = Draw();
  EXPECT_GT(PixelAt(pixels, kWidth / 2 + 30, kHeight / 2 + 5).z, 0.99f);
  EXPECT_LT(PixelAt(pixels, kWidth / 2 - 30, kHeight / 2 + 5).z, 0.01f);
}

TEST_F(UiRenderingTest, AToggleTappedByScriptedInputChangesItsDrawnState) {
  Node* toggleNode = Widget(canvas_->node(), "Toggle", {40, 40});
  toggleNode->AddComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  auto* toggle = toggleNode->AddComponent<Toggle>();
  auto* check = Widget(toggleNode, "Checkmark", {24, 24})->AddComponent<Image>();
  check->color = {0, 1, 0, 1};
  toggle->graphic = check;

  InputSource source;
  UiInputRouter router(source);
  InputScript script;
  ASSERT_EQ(script.Add("tap:80,60@3"), "");
  engine_->AddFrameHook(Engine::HookPhase::BeginFrame, [&] {
    for (const InputEvent& e : script.EventsForFrame(engine_->frameCount())) router.Queue(e);
    router.Deliver();
    InputState::SetCurrent(source.NextFrame());
  });
  engine_->Step(0.033f);
  const Vec4 off = Disc(Draw());
  for (int i = 0; i < 3; ++i) engine_->Step(0.033f);
  const Vec4 on = Disc(Draw());
  EXPECT_TRUE(toggle->isOn());
  EXPECT_NEAR(off.y, 0.3f, 0.01f);
  EXPECT_GT(on.y, 0.99f);
  // The tap went to the toggle, not to the cameras.
  EXPECT_FALSE(InputState::Current().GetMouseButton(0));
}

// The open list of a drop-down: its rows under the caption, their text readable on them even
// when the caption's own text is white (as on the dark option panels).
TEST_F(UiRenderingTest, AnOpenDropdownShowsItsRowsBelowItInReadableText) {
  Node* n = Widget(canvas_->node(), "Dropdown", {100, 20}, {0, 30});
  n->AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  auto* dropdown = n->AddComponent<Dropdown>();
  Text* caption = Label(n, "", {100, 20}, 14);
  caption->color = {1, 1, 1, 1};
  dropdown->captionText = caption;
  dropdown->AddOptions({"WWWW", "WWWW", "WWWW"});
  const auto closed = Draw();
  dropdown->Show();
  const auto open = Draw();
  auto luminance = [](const Vec4& p) { return 0.2126f * p.x + 0.7152f * p.y + 0.0722f * p.z; };
  // Rows fill the three row heights under the caption (centred at y = 60 + 30 - 10 - 20·(k + 1)
  // in pixels); the text starts at the row's left, its right end is background only.
  for (int row = 0; row < 3; ++row) {
    const int y = 60 + 30 - 10 - 20 * row - 10;
    const Vec4 background = PixelAt(open, kWidth / 2 + 45, y);
    EXPECT_NE(background, PixelAt(closed, kWidth / 2 + 45, y)) << "row " << row << " not drawn";
    float contrast = 0;
    for (int dy = -5; dy <= 5; ++dy)
      for (int x = kWidth / 2 - 45; x < kWidth / 2; ++x)
        contrast = std::max(contrast,
                            std::abs(luminance(PixelAt(open, x, y + dy)) - luminance(background)));
    EXPECT_GT(contrast, 0.5f) << "row " << row;
  }
}

TEST_F(UiRenderingTest, WorldLabelsAreDrawnInTheSceneAndHiddenBehindTheGlobe) {
  auto globeMaterial = std::make_shared<Material>("Unlit");
  globeMaterial->SetColor("_Color", {0, 0, 0.5f, 1});
  MakeMeshNode("globe", Sphere(2), globeMaterial);
  Node* labelCanvas = Node::Create("Marker");
  labelCanvas->AddComponent<RectTransform>()->SetSizeDelta({200, 60});
  labelCanvas->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  labelCanvas->SetLocalScale(Vec3(0.01f));
  Text* label = Label(labelCanvas, "Paris", {200, 60}, 40);
  label->color = {1, 1, 0, 1};
  labelCanvas->SetPosition({0, 0, -2.5f});  // in front of the globe
  const Vec4 front = Disc(Draw());
  labelCanvas->SetPosition({0, 0, 2.5f});  // behind it
  const Vec4 behind = Disc(Draw());
  EXPECT_GT(front.x, 0.05f);
  EXPECT_EQ(behind.x, 0);
}

}  // namespace
}  // namespace kst
