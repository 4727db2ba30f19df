// Leaving views on the real main scene: "AbortDownload", "TileSceneRemover" and "LoadMenu".
#include "DispatcherScene.h"
#include "platform/env/QuitRequest.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace kst::test {
namespace {

constexpr const char* kRegionScene = "LOWRES_TestRegion";
constexpr const char* kView = "Root/CanvasInGameMenu/UI_InGameMenu/";

std::string ViewPath(std::string_view name) {
  return std::string(kView) + std::string(name);
}

// Stands in for the scene loader while the real one is built: it marks the download as running,
// shows the loading display and waits for the bundle to arrive; then it loads the region and
// marks the download done.
Task SceneLoadStandIn(GUIControl* gc, const bool* arrived, int* loads) {
  gc->m_DownloadRunning = true;
  gc->LoadingScreenPanel->SetActive(true);
  gc->LoadingScreenAbortButton->SetActive(true);
  gc->MainMenuRectTransform->node()->SetActive(false);
  co_await Until{[arrived] { return *arrived; }};
  Engine::Get().LoadScene(kRegionScene);
  gc->m_DownloadRunning = false;
  gc->LoadingScreenPanel->SetActive(false);
  ++*loads;
}

class ViewTransitionsTest : public DispatcherScene {
 protected:
  void Start() {
    DispatcherScene::Start();
    Engine::Get().RegisterScene(kRegionScene, [](Scene&) {
      Node::Create("Terrain");
      Node::Create("Camera");
    });
  }

  // The state of a tile region as the scene loader and the tile manager leave it: the region's
  // scene loaded, the globe hidden, the view's region widgets shown, options changed.
  void EnterRegion() {
    Engine::Get().LoadScene(kRegionScene);
    ado().m_SceneName = "loader_testregion";
    ado().ActiveCamera = Engine::Get().Find("Camera");
    At("Root/CanvasMainMenu")->SetActive(false);
    At("Root/CanvasInGameMenu/UI_InGameMenu")->SetActive(true);
    At("Root/GlobeBase")->SetActive(false);
    ado().GlobeBaseMarkers->SetActive(false);
    for (const char* widget : {"HeightGradientDisplay", "PanelTileLoaderInfo", "UISymbolGoogleMaps",
                               "TileCurvedSwitcherPanel", "DisplayDownload"})
      At(ViewPath(widget))->SetActive(true);
    At(ViewPath("UI_PanelGlobeMapSelectionSymbol"))->SetActive(false);
    At("Root/CanvasInGameMenu/MenuOptionsTiles")->SetActive(true);
    gc().DisplayAppLevel->sprite = std::make_shared<Texture>(1, 1);
    gc().Globe = nullptr;
    gc().GlobeGlow = nullptr;
    gc().GlobeLights = nullptr;
    gc().SunLight = nullptr;
  }

  // The globe view's state that the main menu overrides: clouds and lights off by option, the
  // tour running, the main menu's symbols and panel hidden.
  void ChangeGlobeView() {
    At("Root/GlobeBase/globe/Clouds")->SetActive(false);
    At("Root/GlobeBase/globe/Lights")->GetComponent<MeshRenderer>()->SetEnabled(false);
    gc().TutorialMode = true;
    for (const char* hidden :
         {"Root/CanvasMainMenu/PanelMainMenu", "Root/CanvasMainMenu/UISymbolLine/UI_SymbolVandrel",
          "Root/CanvasMainMenu/UISymbolLine/UI_SymbolOstrik",
          "Root/CanvasMainMenu/PanelMainMenu/UI_SymbolKestraneNextUpdate"})
      At(hidden)->SetActive(false);
    for (const std::string& shown :
         {std::string("Root/CanvasInGameMenu/PanelInGameTutorial"),
          std::string("Root/CanvasInGameMenu/PanelInGameTutorial2"),
          std::string("Root/CanvasMainMenu/PanelMainTutorial"), ViewPath("TutorialZoomHint"),
          std::string("Root/CanvasInGameMenu/MenuOptions")})
      At(shown)->SetActive(true);
  }

  // What leaving a region restores in the globe view.
  void ExpectGlobeViewRestored() {
    Engine& engine = Engine::Get();
    EXPECT_EQ(engine.activeScene().name(), "empty");
    EXPECT_EQ(engine.Find("Terrain"), nullptr);
    for (const char* widget : {"HeightGradientDisplay", "PanelTileLoaderInfo", "UISymbolGoogleMaps",
                               "TileCurvedSwitcherPanel", "DisplayDownload"})
      EXPECT_FALSE(Shown(ViewPath(widget))) << widget;
    EXPECT_FALSE(Shown("Root/CanvasInGameMenu/MenuOptions"));
    EXPECT_FALSE(Shown("Root/CanvasInGameMenu/MenuOptionsTiles"));
    EXPECT_TRUE(Shown(ViewPath("UI_PanelGlobeMapSelectionSymbol")));
    EXPECT_EQ(gc().DisplayAppLevel->sprite, gc().SpriteLevelGlobe);
    ASSERT_TRUE(gc().SpriteLevelGlobe);
    EXPECT_TRUE(Shown("Root/GlobeBase"));
    for (Node* n : {ado().GlobeBaseCams.get(), ado().GlobeBaseLight.get(),
                    ado().GlobeBaseLightTexLayer.get(), ado().GlobeBaseCloudTexLayer.get()})
      EXPECT_TRUE(n && n->activeSelf()) << (n ? n->path() : "missing");
    EXPECT_EQ(gc().Globe.get(), engine.Find("Root/GlobeBase/globe"));
    EXPECT_EQ(gc().GlobeGlow.get(), engine.Find("Root/GlobeBase/globe/Clouds"));
    EXPECT_EQ(gc().GlobeLights.get(), engine.Find("Root/GlobeBase/globe/Lights"));
    EXPECT_EQ(gc().SunLight.get(), engine.Find("Root/Sun/Directional light"));
  }

  // What the main menu shows, whatever view it came from.
  void ExpectMainMenu() {
    EXPECT_TRUE(Shown("Root/CanvasMainMenu"));
    EXPECT_FALSE(Shown("Root/CanvasInGameMenu/UI_InGameMenu"));
    EXPECT_TRUE(Shown("Root/CanvasMainMenu/PanelMainMenu"));
    EXPECT_TRUE(Shown("Root/CanvasMainMenu/PanelMainMenu/MainMenuContent"));
    for (const char* symbol : {"Root/CanvasMainMenu/UISymbolLine/UI_SymbolVandrel",
                               "Root/CanvasMainMenu/UISymbolLine/UI_SymbolOstrik",
                               "Root/CanvasMainMenu/PanelMainMenu/UI_SymbolKestraneNextUpdate"})
      EXPECT_TRUE(Shown(symbol)) << symbol;
    for (const char* hidden :
         {"Root/CanvasInGameMenu/PanelInGameTutorial", "Root/CanvasInGameMenu/PanelInGameTutorial2",
          "Root/CanvasMainMenu/PanelMainTutorial"})
      EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_FALSE(Shown(ViewPath("TutorialZoomHint")));
    EXPECT_FALSE(gc().TutorialMode);
    EXPECT_EQ(ado().m_SceneName, "");
    // Behind the main menu the globe shows clouds and night lights, whatever the options say.
    EXPECT_TRUE(gc().GlobeGlow->activeSelf());
    EXPECT_TRUE(gc().GlobeLights->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(SettingsWritten());
  }
};

TEST_F(ViewTransitionsTest, AbortDownloadRunsItsStepsAndTheWholeReturnToTheMenuInOneCall) {
  Start();
  EnterRegion();
  ChangeGlobeView();
  bool arrived = false;
  int loads = 0;
  gc().StartTask(SceneLoadStandIn(&gc(), &arrived, &loads));
  Node* disasters = Node::Create("DisasterMarkersStandIn");
  gc().DisasterMarkerObject = disasters;
  gc().OptionsToggleAir->SetIsOnWithoutNotify(false);
  ASSERT_TRUE(gc().m_DownloadRunning);

  Send("AbortDownload");
  // Its own steps (tasks of other components, the start-up's catalogue and feed loaders, go on).
  EXPECT_EQ(Engine::Get().tasks().taskCount(&gc()), 0u);
  EXPECT_FALSE(gc().m_DownloadRunning);
  EXPECT_FALSE(Shown("Root/CanvasLoadingScreen/LoadingScreenPanel"));
  EXPECT_FALSE(Shown("Root/CanvasLoadingScreen/LoadingScreenPanel/LoadingScreenAbortButton"));
  // Then the return to the main menu, with the globe restored as leaving a region does.
  ExpectMainMenu();
  ExpectGlobeViewRestored();
  EXPECT_FALSE(disasters->activeSelf());
  EXPECT_EQ(EventNames(), std::vector<std::string>{"AbortDownload"});
  EXPECT_EQ(Errors(), std::vector<std::string>{});

  // The stopped load never finishes.
  arrived = true;
  scene.Step(3);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(Engine::Get().Find("Terrain"), nullptr);
}

TEST_F(ViewTransitionsTest, AfterAnAbortTheSameSceneLoadsAgain) {
  Start();
  bool arrived = false;
  int loads = 0;
  ado().m_SceneName = "loader_testregion";
  gc().StartTask(SceneLoadStandIn(&gc(), &arrived, &loads));
  scene.Step(5);
  ASSERT_TRUE(gc().m_DownloadRunning);
  Send("AbortDownload");
  scene.Step();
  EXPECT_TRUE(Shown("Root/CanvasMainMenu/PanelMainMenu"));
  EXPECT_FALSE(gc().m_DownloadRunning);
  EXPECT_EQ(ado().m_SceneName, "");

  ado().m_SceneName = "loader_testregion";
  gc().StartTask(SceneLoadStandIn(&gc(), &arrived, &loads));
  arrived = true;
  scene.Step(2);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(gc().m_DownloadRunning);
  EXPECT_NE(Engine::Get().Find("Terrain"), nullptr);
  EXPECT_EQ(ado().m_SceneName, "loader_testregion");
}

TEST_F(ViewTransitionsTest, LeavingARegionRestoresTheGlobeViewButNotTheMainMenu) {
  Start();
  // The globe camera is the first child of the camera node.
  Node* globeCamera = Node::Create("GlobeCameraStandIn", ado().GlobeBaseCams.get());
  globeCamera->SetSiblingIndex(0);
  EnterRegion();
  ASSERT_NE(ado().ActiveCamera.get(), globeCamera);
  Send("TileSceneRemover");
  EXPECT_EQ(ado().ActiveCamera.get(), globeCamera);
  ExpectGlobeViewRestored();
  EXPECT_TRUE(Shown("Root/CanvasInGameMenu/UI_InGameMenu"));
  EXPECT_FALSE(Shown("Root/CanvasMainMenu"));
  EXPECT_TRUE(ado().GlobeBaseMarkers->activeSelf());
  EXPECT_EQ(ado().m_SceneName, "loader_testregion") << "the scene name is the menu's to clear";
  EXPECT_FALSE(SettingsWritten());
  EXPECT_TRUE(EventNames().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ViewTransitionsTest, TheMenuReturnsFromARegion) {
  Start();
  EnterRegion();
  Send("LoadMenu");
  ExpectMainMenu();
  ExpectGlobeViewRestored();
  EXPECT_TRUE(EventNames().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// In the main menu the return rebuilds the same state and stores the options.
TEST_F(ViewTransitionsTest, TheMenuFromTheMenuChangesNothingButWritesTheSettings) {
  Start();
  // Start-up's disaster feed shows its group (the markers in it hide themselves in the main
  // menu); the return to the menu hides the group as it does coming from a view.
  if (gc().DisasterMarkerObject) gc().DisasterMarkerObject->SetActive(false);
  auto nodes = [] { return StateDump::Build(Engine::Get())["nodes"]; };
  const auto before = nodes();
  Send("LoadMenu");
  EXPECT_EQ(nodes(), before);
  EXPECT_TRUE(SettingsWritten());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The window asks the controller whether Escape ends the program. Escape steps back: from the
// globe view and from a region to the main menu; there the first press only shows the hint and
// the second, while the hint shows, ends the program. Without an active controller it always does.
TEST_F(ViewTransitionsTest, EscapeStepsBackAndEndsTheProgramOnlyFromTheMainMenu) {
  Start();
  Send("EnterGlobe2K");
  EXPECT_FALSE(QuitRequest::EscapeQuits());
  EXPECT_EQ(ado().m_SceneName, "");
  // In the region its options menu and the region panel are open: they close first, topmost first.
  EnterRegion();
  EXPECT_FALSE(QuitRequest::EscapeQuits());
  EXPECT_FALSE(At("Root/CanvasInGameMenu/MenuOptionsTiles")->activeSelf());
  EXPECT_FALSE(QuitRequest::EscapeQuits());
  EXPECT_FALSE(At(ViewPath("PanelTileLoaderInfo"))->activeSelf());
  EXPECT_EQ(ado().m_SceneName, "loader_testregion");
  EXPECT_FALSE(QuitRequest::EscapeQuits());
  EXPECT_EQ(ado().m_SceneName, "");
  EXPECT_FALSE(QuitRequest::EscapeQuits()) << "the first press in the main menu only warns";
  EXPECT_TRUE(QuitRequest::EscapeQuits());
  At("Root/ADO")->SetActive(false);
  EXPECT_TRUE(QuitRequest::EscapeQuits());
}

}  // namespace
}  // namespace kst::test
