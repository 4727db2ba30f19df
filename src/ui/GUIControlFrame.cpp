// The interface controller's per-frame routine: main-menu layout, download counter, the phone and
// editor layout rules, the loading display and the tile-view overlays.
#include <algorithm>
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/device/AnalyticsSink.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/text/NumberFormatter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

using Edge = RectTransform::Edge;

// Where the main-menu panel goes: against one edge of its parent, `size` across, with its pivot
// and anchors on that edge; then its node is moved by `nudge` (local z set to 0). Applied anew
// every frame, so the nudge never adds up.
struct MenuPlacement {
  Edge edge;
  float inset;
  float size;
  Vec2 anchoredPosition;
  Vec2 pivot;
  Vec2 anchor;
  Vec2 nudge;
};
constexpr MenuPlacement kLandscapeMenu{Edge::Right, 50,        400,     {0.5f, 0},
                                       {1, 0.5f},   {1, 0.5f}, {-50, 0}};
constexpr MenuPlacement kPortraitMenu{Edge::Bottom, 0,         450,    {0.5f, 0},
                                      {0.5f, 0},    {0.5f, 0}, {0, 50}};

// The symbol row and the tile options menu hang from the top edge; a notched screen pushes both
// further down.
struct TopLayout {
  float symbolLineInset;
  float optionsTilesInset;
};
constexpr TopLayout kNoNotch{0, 65};
constexpr TopLayout kNotch{50, 110};
constexpr float kSymbolLineHeight = 50;
constexpr float kOptionsTilesHeight = 500;
constexpr float kMenuWidthLandscape = 900;
constexpr float kMenuWidthPortrait = 500;
// Long / short side of the screen that the editor treats as a notched phone.
constexpr float kNotchRatioMin = 2.1f;
constexpr float kNotchRatioMax = 2.2f;

void PlaceAgainstTop(const Ref<Node>& node, float inset, float height) {
  if (!node) return;
  if (auto* rect = node->GetComponent<RectTransform>())
    rect->SetInsetAndSizeFromParentEdge(Edge::Top, inset, height);
}

void LayOutTop(const Ref<Node>& symbolLine, const Ref<Node>& optionsTiles, const TopLayout& top) {
  PlaceAgainstTop(symbolLine, top.symbolLineInset, kSymbolLineHeight);
  PlaceAgainstTop(optionsTiles, top.optionsTilesInset, kOptionsTilesHeight);
}

}  // namespace

void GUIControl::Update() {
  const Environment& environment = Environment::Current();
  const float dt = Engine::Get().deltaTime();
  PlaceMainMenu();
  ReportPlatform();
  if (DisplayDownloadText) DisplayDownloadText->text = std::to_string(DisplayDownloadCounter);

  const float width = float(environment.screenWidth());
  const float height = float(environment.screenHeight());
  const float ratio = std::max(width, height) / std::min(width, height);
  UpdateCacheState();

  if (environment.IsMobilePlatform()) LayOutForPhone(environment.IsLandscape());
  if (environment.platform() == RuntimePlatform::WindowsEditor) LayOutForEditor(ratio);

  SunStep();
  ShowLoadingDisplay();
  ShowPositionOverlay(dt);
  ShowRotationOverlay(dt);
  ShowSceneInfo(dt);
  ShowQuitHint(dt);
  UpdateNotice(dt);
  FollowOpenedPages();
  ShowLibraryLoading();
}

void GUIControl::PlaceMainMenu() {
  if (!UI_PanelMainMenu) return;
  const MenuPlacement& place =
      Environment::Current().IsLandscape() ? kLandscapeMenu : kPortraitMenu;
  RectTransform& rect = *UI_PanelMainMenu;
  rect.SetInsetAndSizeFromParentEdge(place.edge, place.inset, place.size);
  rect.SetPivot(place.pivot);
  rect.SetAnchoredPosition(place.anchoredPosition);
  rect.SetAnchorMin(place.anchor);
  rect.SetAnchorMax(place.anchor);
  Node* panel = rect.node();
  const Vec3 at = panel->localPosition();
  panel->SetLocalPosition({at.x + place.nudge.x, at.y + place.nudge.y, 0});
}

// Once per run, as soon as analytics are on: which platform the app runs on (the editor's report
// is dropped by AnalyticSendData, but counts as made).
void GUIControl::ReportPlatform() {
  if (platformReported_) return;
  const AnalyticsSink* sink = AnalyticsSink::Current();
  if (!sink || !sink->enabled()) return;
  const std::string_view platform = Environment::PlatformName(Environment::Current().platform());
  AnalyticSendData("Platform", {{"PlatformName", std::string(platform)}});
  platformReported_ = true;
}

void GUIControl::LayOutForPhone(bool landscape) {
  Test_Notch = false;
  if (landscape) {
    if (MainMenuRectTransform)
      MainMenuRectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                                       kMenuWidthLandscape);
    return;
  }
  if (MainMenuRectTransform)
    MainMenuRectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                                     kMenuWidthPortrait);
  LayOutTop(UISymbolLine, MenuOptionsTiles, kNoNotch);
}

// The editor simulates a phone: a screen about 2.16 times as long as it is wide counts as one
// with a notch.
void GUIControl::LayOutForEditor(float ratio) {
  Test_Notch = ratio > kNotchRatioMin && ratio < kNotchRatioMax;
  if (Test_Landscape) {
    if (MainMenuRectTransform)
      MainMenuRectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                                       kMenuWidthLandscape);
    return;
  }
  LayOutTop(UISymbolLine, MenuOptionsTiles, Test_Notch ? kNotch : kNoNotch);
}

// While a scene is fetched the loading panel shows the progress of each download of the bundle
// manager, one after the other, so that the last one listed (by bundle name) stays shown. When
// the content server could not be reached at start-up, or the scene's load has failed, the panel
// offers the abort button and says that nothing can be downloaded. A load that waits for the
// manifest start-up still fetches has not failed: the probe has not answered yet.
void GUIControl::ShowLoadingDisplay() {
  if (!m_DownloadRunning) {
    if (LoadingScreenPanel && LoadingScreenPanel->activeSelf())
      LoadingScreenPanel->SetActive(false);
    return;
  }
  SetShown(LoadingScreenPanel, true);
  if (ADO && (ADO->CanReachServer || ADO->sceneLoadAwaitsManifest()) && !m_DownloadFailed) {
    for (const auto& [name, download] : AssetBundleManager::m_DownloadingWWWs)
      if (LoadingTEMP)
        LoadingTEMP->text =
            name + ": " + NumberFormatter::Fixed(download->progress() * 100, 1) + "%";
    return;
  }
  SetShown(LoadingScreenAbortButton, true);
  if (LoadingTEMP && ADO) LoadingTEMP->text = ADO->Loka("APP_CANT_DOWNLOAD");
}

}  // namespace kst
