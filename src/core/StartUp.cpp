// The application state's start-up sequence, its scene-loaded handler and the catalogue address.
#include <locale>
#include <string>

#include "core/ApplicationData.h"
#include "core/DeclaredRef.h"
#include "localization/Localization.h"
#include "localization/LokaID.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kCappedFrameRate = 30;
constexpr const char* kCatalogueFile = "/TileMaps.csv";

}  // namespace

void ApplicationData::Awake() {
  m_serverfile = BuildSettings::Global().GetString("ProbePageUrl");
}

void ApplicationData::Start() {
  StartTask(StartUp());
}

// Phase 1 runs in the first frame in which the component is active; phase 2 follows once the
// content server has been probed and the bundle manifest loaded.
Task ApplicationData::StartUp() {
  const Environment& environment = Environment::Current();
  Engine& engine = Engine::Get();

  // ----- Phase 1 -----
  // Numbers and dates are written and read the "en-US" way everywhere. The program's own text
  // routines never consult the locale; the process locale is set to the classic one so that no
  // library formatting does either.
  std::locale::global(std::locale::classic());
  if (environment.platform() != RuntimePlatform::WebGL)
    Clock::Current().SetTargetFrameRate(kCappedFrameRate);

  // Everything below the root that holds this node survives scene loads.
  Node* root = node()->parent();
  if (root && !root->parent()) {
    engine.MakePersistent(root);
  } else {
    Log::Error("ApplicationData: the node \"" + node()->name() +
               "\" must sit directly below a top node of the scene");
  }

  gc = GetComponent<GUIControl>();
  // The localised title shows the version through the first value of its text component.
  if (gc && gc->UI_AppVersionTitle)
    if (auto* title = gc->UI_AppVersionTitle->GetComponent<LokaID>()) title->var1 = version;
  LData = GetComponent<Localization>();
  if (LData) {
    LData->LoadDB();
  } else {
    Log::Error("ApplicationData: the node \"" + node()->name() +
               "\" has no Localization; no language file is loaded");
  }
  language = 1;
  // The content-server probe and the bundle manifest.
  co_await Initialize(false);

  // ----- Phase 2 -----
  ReadSettingsFile();
  if (gc && gc->ToggleCacheSetting && gc->ToggleCacheSetting->isOn()) CacheClearDownloads();
  engine.AddSceneLoadedListener(
      this, [this](Scene& scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
  if (gc) gc->ShowCacheSizeOnButton();
  // The globe's working materials, made from its built-in material library (globe/).
  SetUpGlobeMaterials();

  if (Node* markers = engine.Find("StaticMarkersGlobal"))
    MarkerList = CollectDeclared<"GPSMarker", GPSMarker>(*markers, true);
  ActiveCamera = engine.Find("MainRotationCamera");
  if (gc) {
    gc->Globe = engine.Find("globe");
    gc->GlobeGlow = engine.Find("globe/Clouds");
    gc->GlobeLights = engine.Find("globe/Lights");
    gc->SunLight = engine.Find("Directional light");
    // A globe view entered before this point (a command of the first frames) saw neither the
    // globe's layers nor the options of the settings file: they apply now.
    if (m_SceneName.starts_with("EnterGlobe")) gc->ApplyGlobeLayerOptions();
    // The settings file set the city display before the globe's markers were listed: it
    // applies to them now.
    if (MarkerList) gc->UpdateCityDisplay();
  }
  StartTask(LoadDisasterInformation());
  catalogueAddress_ = CatalogueAddress(environment);
  StartTask(LoadMarker(catalogueAddress_));
  startUpDone_ = true;
  co_return;
}

void ApplicationData::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  if (scene.name() != "empty") return;
  // Back in the main menu: the globe's markers again.
  UpdateMarkerList();
  PrepareLabels(GlobeBaseMarkers.get(), 20, false);
}

std::string ApplicationData::CatalogueAddress(const Environment& environment) {
  switch (environment.platform()) {
    case RuntimePlatform::WebGL: {
      std::string base = environment.absoluteUrl();
      if (!base.empty()) {
        const size_t slash = base.rfind('/');
        base = (slash == std::string::npos ? base : base.substr(0, slash)) + "/StreamingAssets";
      }
      Log::Info(base);
      return base + kCatalogueFile;
    }
    case RuntimePlatform::Android:
      // The streaming-assets path is already an address inside the installed package.
      return environment.streamingAssetsPath() + kCatalogueFile;
    default:
      return "file://" + environment.streamingAssetsPath() + kCatalogueFile;
  }
}

}  // namespace kst
