// The shared picture of the view ("ShareScreenshot", the developer key L).
#include <array>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/ShareSheet.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"
#include "ui/ScreenCapture.h"

namespace kst {
namespace {

// 1920 × 1080 times 2, whatever the screen's size.
constexpr int kShareWidth = 1920 * 2;
constexpr int kShareHeight = 1080 * 2;
constexpr std::string_view kShareFile = "Kestrane_ScreenShot.png";
constexpr std::string_view kShareSubject = "Kestrane App Screenshot";
constexpr std::string_view kScreenshotCanvasName = "OverlayScreenshotCam";
constexpr std::array<std::string_view, 2> kMarkerGroups = {
    "StaticMarkersGlobal/MarkerGroupTiles", "StaticMarkersGlobal/MarkerGroupDisaster"};
constexpr float kScreenshotPlaneDistance = 0.5f;

std::string ShareText() {
  return "Screenshot from Kestrane App.\n\n Visit " +
         BuildSettings::Global().GetString("ProjectPageEn") +
         " for more information about Kestrane App. \n\nThank you.";
}

// The interface camera: the camera on the first child of the globe camera's node.
Camera* InterfaceCamera(const ApplicationData& ado) {
  const Node* globeCamera = ado.GlobalCamera ? ado.GlobalCamera->node() : nullptr;
  if (!globeCamera || globeCamera->childCount() == 0) return nullptr;
  return globeCamera->child(0)->GetComponent<Camera>();
}

// The first canvas below the scene camera's node (the rotation overlay of a tile scene).
Node* FirstCanvasBelow(Node* cameraNode) {
  if (!cameraNode) return nullptr;
  for (Canvas* canvas : cameraNode->GetComponentsInChildren<Canvas>(true))
    if (canvas->node() != cameraNode) return canvas->node();
  return nullptr;
}

// A node by name, or by a path whose first part names a node anywhere, hidden ones included.
Node* FindNamed(Node& node, std::string_view first, std::string_view rest) {
  if (node.name() == first) {
    Node* found = rest.empty() ? &node : node.FindChild(rest);
    if (found) return found;
  }
  for (const auto& child : node.children())
    if (Node* found = FindNamed(*child, first, rest)) return found;
  return nullptr;
}

Node* FindAny(std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == path.npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* scene : Engine::Get().allScenes())
    for (const auto& root : scene->roots())
      if (Node* found = FindNamed(*root, first, rest)) return found;
  return nullptr;
}

// A canvas drawn through a camera for the picture, laid out as on the screen (so that the
// interface keeps its proportions at the picture's size); Restore puts it back as it was.
class CanvasOnCamera {
 public:
  CanvasOnCamera(Canvas* canvas, Camera* camera, float planeDistance, int pictureHeight)
      : canvas_(canvas) {
    if (!canvas_ || !camera) {
      canvas_ = nullptr;
      return;
    }
    mode_ = canvas_->renderMode;
    camera_ = canvas_->worldCamera;
    plane_ = canvas_->planeDistance;
    scale_ = canvas_->scaleFactor;
    canvas_->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas_->worldCamera = camera;
    canvas_->planeDistance = planeDistance;
    const int screenHeight = Screen::height() > 0 ? Screen::height() : pictureHeight;
    canvas_->scaleFactor = scale_ * static_cast<float>(pictureHeight) / screenHeight;
  }
  CanvasOnCamera(const CanvasOnCamera&) = delete;
  ~CanvasOnCamera() {
    if (!canvas_) return;
    canvas_->renderMode = mode_;
    canvas_->worldCamera = camera_;
    canvas_->planeDistance = plane_;
    canvas_->scaleFactor = scale_;
  }

 private:
  Canvas* canvas_;
  Canvas::RenderMode mode_ = Canvas::RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera_;
  float plane_ = 0;
  float scale_ = 1;
};

Canvas* CanvasOf(const Ref<Node>& node) {
  return node ? node->GetComponent<Canvas>() : nullptr;
}

}  // namespace

Task GUIControl::ShareScreenshot() {
  ApplicationData* ado = applicationData();
  if (!ado) co_return;
  Node* sceneCameraNode = ado->ActiveCamera.get();
  Camera* sceneCamera = sceneCameraNode ? sceneCameraNode->GetComponent<Camera>() : nullptr;
  Camera* interfaceCamera = InterfaceCamera(*ado);
  const Ref<Node> rotationOverlay = FirstCanvasBelow(sceneCameraNode);
  if (!ScreenshotCanvas) ScreenshotCanvas = FindAny(kScreenshotCanvasName);
  std::vector<Ref<Node>> groups;
  for (std::string_view path : kMarkerGroups) {
    groups.emplace_back(FindAny(path));
    SetShown(groups.back().get(), false);
  }
  SetShown(ScreenshotCanvas.get(), true);
  if (Canvas* overlay = CanvasOf(ScreenshotCanvas)) {
    overlay->worldCamera = sceneCamera;
    overlay->planeDistance = kScreenshotPlaneDistance;
  }

  co_await EndOfFrame{};

  if (rotationOverlay) {
    rotationOverlay->SetActive(false);
    SetShown(OverlayPosMarkerCylinder.get(), false);
  }
  std::shared_ptr<Texture> picture;
  if (sceneCamera) {
    const CanvasOnCamera overlay(CanvasOf(ScreenshotCanvas), sceneCamera, kScreenshotPlaneDistance,
                                 kShareHeight);
    const CanvasOnCamera menu(CanvasOf(CanvasInGameMenu), interfaceCamera, kScreenshotPlaneDistance,
                              kShareHeight);
    const std::array<Camera*, 2> cameras = {sceneCamera, interfaceCamera};
    picture = ScreenCapture::Render(cameras, kShareWidth, kShareHeight);
  }
  if (sceneCamera) {
    // The canvases are back on the screen: laid out for it again at once.
    Canvas::ForceUpdateCanvases();
  } else {
    Log::Error("Share: the active camera has no camera to take the picture with");
  }
  const std::string path = m_FilePath + std::string(kShareFile);
  const bool written = picture && ScreenCapture::WritePng(*picture, path);
  if (picture == nullptr && sceneCamera) Log::Error("Share: nothing could be read from the view");
  SetShown(CanvasInGameMenu.get(), true);
  if (written) {
    ShareSheet* sheet = ShareSheet::Current();
    if (!sheet)
      Log::Error("Share: this device has no share sheet; the picture is " + path);
    else if (sheet->Share({path, std::string(kShareSubject), ShareText()}) &&
             sheet->showsOnlyTheFolder() && ScreenshotNotice) {
      ScreenshotNotice->text = ado->Loka("INGAME_SCREENSHOT_SAVED", path);
      // Shown anew, so that its timer starts again.
      ScreenshotNotice->node()->SetActive(false);
      ScreenshotNotice->node()->SetActive(true);
    }
  }
  picture.reset();
  if (rotationOverlay) rotationOverlay->SetActive(true);
  SetShown(ScreenshotCanvas.get(), false);
  AnalyticSendData("ShareScreenshot");
  // The marker groups come back as their options say (the position cylinder stays hidden until
  // the overlay shows it again).
  if (GlobeTileLoader) SetShown(groups[0].get(), true);
  if (GlobeDisasters) SetShown(groups[1].get(), true);
}

}  // namespace kst
