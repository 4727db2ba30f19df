/*
 * Build makes the whole scene graph in one go: camera, sun, sky, globe with its two shells, labels
 * and buttons, each node given its components as it is made. Sphere and Picture supply the meshes
 * and textures, which are handed on as shared pointers. The camera and globe members are plain
 * pointers, null until Build has run, so TurnCamera needs Build first. Nothing varies from run to
 * run: seeds and loop indices fix the pictures, positions and texts.
 */
#include "GlobeBenchScene.h"

#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace kst {

// The last two arguments change places here: Sphere(40, 64, 128) asks for 128 segments and 64
// rings.
std::shared_ptr<Mesh> GlobeBenchScene::Sphere(float radius, int rings, int segments) {
  return MeshPrimitives::Sphere(radius, segments, rings, false);
}

// Blotches of colour, so that the pictures are no flat fill a driver could shortcut.
std::shared_ptr<Texture> GlobeBenchScene::Picture(int width, int height, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps, giving the same sequence for the same seed; only its top four
      // bits are used below, adding 0 to 15 to red.
      state = state * 1664525u + 1013904223u;
      const size_t i = (static_cast<size_t>(y) * width + x) * 4;
      // Cells are 64 pixels square, and neighbours differ because a step right adds 1 and a step
      // down 7 before the modulo. With seed 2, pixel (130, 70) gives 2 + 7 + 2 = 11, so cell 1:
      // red from 80, green 90, blue 170. Cell 4 brings red to 215 at most, so no channel overflows
      // its byte.
      const int cell = ((x >> 6) + (y >> 6) * 7 + seed) % 5;
      px[i] = static_cast<uint8_t>(40 + cell * 40 + (state >> 28));
      px[i + 1] = static_cast<uint8_t>(60 + cell * 30);
      px[i + 2] = static_cast<uint8_t>(200 - cell * 30);
      px[i + 3] = 255;
    }
  auto texture = std::make_shared<Texture>(width, height);
  texture->SetPixels(std::move(px));
  return texture;
}

void GlobeBenchScene::Build() {
  camera = Node::Create("MainRotationCamera");
  camera->SetPosition({0, 0, -120});
  camera->LookAt(Vec3(0));
  auto* cam = camera->AddComponent<Camera>();
  cam->isMain = true;
  // A sphere of radius 40 seen from 120 units spans about 38.9 degrees, so it just fits.
  cam->fieldOfView = 40;
  cam->clearFlags = Camera::ClearFlags::Skybox;

  Node* sun = Node::Create("Directional light");
  sun->SetEulerAngles({10, 30, 0});
  sun->AddComponent<Light>();

  auto sky = std::make_shared<Material>("SkyPanorama");
  sky->SetMainTexture(Picture(2048, 1024, 5));
  RenderSettings::SetSkybox(sky);

  auto surface = std::make_shared<Material>("GlobeSurface");
  surface->SetMainTexture(Picture(2048, 1024, 0));
  surface->SetTexture("_SpecGlossMap", Picture(2048, 1024, 1));
  surface->SetTexture("_BumpMap", Picture(2048, 1024, 2));
  surface->SetFloat("_Glossiness", 0.2f);
  surface->SetFloat("_GlossMapScale", 0.2f);
  surface->SetColor("_SpecColor", {0, 0, 0, 1});
  surface->SetColor("_MainColor", {1, 1, 1, 1});
  globe = Node::Create("globe");
  globe->AddComponent<MeshFilter>()->mesh = Sphere(40, 64, 128);
  globe->AddComponent<MeshRenderer>()->SetSharedMaterial(surface);

  struct Layer {
    const char* name;
    const char* shader;
    float radius;
    int seed;
  };
  // Both radii exceed the surface's 40, so neither shell coincides with it in depth.
  for (const Layer& l :
       {Layer{"Lights", "GlobeLights", 40.05f, 3}, Layer{"Clouds", "GlobeClouds", 40.4f, 4}}) {
    auto m = std::make_shared<Material>(l.shader);
    m->SetMainTexture(Picture(2048, 1024, l.seed));
    Node* n = Node::Create(l.name, globe);
    n->AddComponent<MeshFilter>()->mesh = Sphere(l.radius, 64, 128);
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  }

  Node* markers = Node::Create("StaticMarkersGlobal");
  for (int i = 0; i < kLabels; ++i) {
    // Latitude runs from -70 to just under 70; i = 6 gives latitude 12 and longitude 66.
    const float lat = std::fmod(static_cast<float>(i) * 37.0f, 140.0f) - 70.0f;
    const float lon = std::fmod(static_cast<float>(i) * 71.0f, 360.0f);
    Node* marker = Node::Create("Marker" + std::to_string(i), markers);
    marker->SetEulerAngles({-lat, lon, 0});
    // Needs the rotation set above: the label is placed against its forward direction, 0.2 outside
    // the cloud shell.
    marker->SetPosition(marker->forward() * -40.6f);
    marker->SetLocalScale(Vec3(-0.03f, 0.03f, 0.03f));
    marker->AddComponent<RectTransform>()->SetSizeDelta({300, 60});
    marker->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    Node* label = Node::Create("Text", marker);
    label->AddComponent<RectTransform>()->SetSizeDelta({300, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "<b>City " + std::to_string(i) + "</b>\n" + std::to_string(1000 * i) + " people";
    text->fontSize = 22;
    text->alignment = TextAnchor::MiddleCenter;
    label->AddComponent<Shadow>();
  }

  Node* gui = Node::Create("GUI");
  gui->AddComponent<RectTransform>();
  gui->AddComponent<Canvas>();
  gui->GetComponent<RectTransform>()->ApplyLayout();
  for (int i = 0; i < kButtons; ++i) {
    Node* button = Node::Create("Button" + std::to_string(i), gui);
    auto* r = button->AddComponent<RectTransform>();
    // Equal anchors make the size delta the button's own size. Steps of 52 leave 8 units between
    // buttons 44 high, and the last stands at y = -612.
    r->SetAnchorMin({0, 1});
    r->SetAnchorMax({0, 1});
    r->SetSizeDelta({220, 44});
    r->SetAnchoredPosition({130, -40.0f - 52.0f * static_cast<float>(i)});
    button->AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 0.8f};
    Node* caption = Node::Create("Text", button);
    caption->AddComponent<RectTransform>()->SetSizeDelta({200, 40});
    auto* t = caption->AddComponent<Text>();
    t->text = "Menu entry " + std::to_string(i);
    t->fontSize = 20;
    t->alignment = TextAnchor::MiddleCenter;
  }
}

void GlobeBenchScene::TurnCamera(float degrees) {
  camera->RotateAround(Vec3(0), kUp, degrees);
}

}  // namespace kst
