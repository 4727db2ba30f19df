#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/AppVersion.h"
#include "platform/math/EngineMath.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/serial/StringTable.h"

namespace kst {

class Camera;
class AssetBundleLoadOperation;
class Environment;
class GPSMarker;
class GUIControl;
class Localization;
class LokaID;
class Material;
class MaterialLibrary;
class RotatingCamera;
class Texture;
class TileManager;

// Resolution of the globe's base imagery.
enum class ActiveGlobalTextureResolution {
  Resolution_2K = 0,
  Resolution_4K = 1,
  Resolution_8K = 2
};

// The application state, on the node "ADO" of the persistent root. It holds what every other
// component needs (cameras, interface controller, marker lists, tile manager, language tables,
// globe nodes and materials), runs the start-up sequence, watches scene loads and decides each
// frame whether the pointer is over an interface panel.
//
// Field names follow the names that scene files and the other subsystems use. Each subsystem's
// fields sit in a section of their own; each section's operations live in that subsystem's files.
class ApplicationData final : public Component {
  KST_COMPONENT(ApplicationData)
 public:
  static constexpr int kLanguageCount = 6;

  ApplicationData() = default;

  // The node "ADO" and its application state; null when there is none.
  static ApplicationData* GetADO();

  // ----- Version and content server -----
  bool CanReachServer = false;
  std::string m_ServerResult;
  std::vector<std::string> activeVariants;  // scene
  std::string m_SceneName;                  // empty while the main menu shows

  // ----- Node templates (scene) -----
  std::shared_ptr<NodeTemplate> MarkerTemplate;
  std::shared_ptr<NodeTemplate> MarkerCityTemplate;
  std::shared_ptr<NodeTemplate> MarkerSignTemplate;
  std::shared_ptr<NodeTemplate> MarkerSignRaisedTemplate;
  std::shared_ptr<NodeTemplate> MarkerSatelliteTemplate;
  std::shared_ptr<NodeTemplate> MarkerDisasterTemplate;
  std::shared_ptr<NodeTemplate> MarkerTileCityTemplate;
  std::shared_ptr<NodeTemplate> MarkerTileDataTemplate;
  std::shared_ptr<NodeTemplate> MarkerTileLoaderTemplate;
  std::shared_ptr<NodeTemplate> DevicePositionTemplate;
  std::shared_ptr<NodeTemplate> OverlayPosCylinderTemplate;
  std::shared_ptr<NodeTemplate> OverlayRotationCanvasTemplate;

  // ----- View and pointer -----
  Ref<Node> ActiveCamera;
  Ref<Node> ActiveCameraTargetPoint;
  bool onGUI = false;                // the pointer is over an interface panel in this frame
  Ref<RotatingCamera> GlobalCamera;  // scene
  Ref<GUIControl> gc;

  // ----- Markers and tiles -----
  std::optional<std::vector<Ref<GPSMarker>>> MarkerList;      // absent until start-up fills it
  std::optional<std::vector<Ref<GPSMarker>>> MarkerListData;  // user-data markers of a tile scene
  std::shared_ptr<Material> MarkerLinesMaterial;              // scene
  int LoadingFilesCount = 0;
  Ref<Node> MarkerParent;
  Ref<Node> MarkerParentData;
  Ref<TileManager> tileManager;  // absent outside tile scenes

  // ----- Localisation (kept by the language loader and the text lookup) -----
  std::array<std::optional<StringTable>, kLanguageCount> LokaHT;  // one slot per language
  std::string SelectedLanguage = "EN";
  int language = 1;
  std::vector<Ref<LokaID>> m_LokaObjectList;

  // Text lookup (localization/LokaLookup.cpp). The text of an id in the current language with
  // "%1", "%2", … replaced by the values in that order, or "[" + id + "]" when the table or the
  // id is missing. Only the plain form falls back to German for an empty text.
  std::string Loka(std::string_view StringID) const;
  std::string Loka(std::string_view StringID, std::string_view Variable1) const;
  std::string Loka(std::string_view StringID, std::string_view Variable1,
                   std::string_view Variable2) const;
  std::string Loka(std::string_view StringID, std::string_view Variable1,
                   std::string_view Variable2, std::string_view Variable3) const;
  std::string Loka(std::string_view StringID, std::string_view Variable1,
                   std::string_view Variable2, std::string_view Variable3,
                   std::string_view Variable4) const;
  std::string Loka(std::string_view StringID, const std::vector<std::string>& Variable) const;
  // Language selection (localization/LanguageSelection.cpp): selects a language by code and
  // refreshes every active label and the city drop-down.
  void SetLanguage(const std::string& LanguageString);
  void UpdateLoka();

  // Serialisation wrappers (localization/SerializationWrappers.cpp), forwarding to
  // SerializeCache::Instance(). Objects travel as std::any; an empty one means nothing.
  void SaveBinarySerializationFile(const std::any& obj, const std::string& strFileName,
                                   const std::type_info& type);
  std::any LoadBinarySerializationFile(const std::string& strFileName, const std::type_info& type);
  std::any LoadBinarySerializationFileEncrypted(const std::string& strFileName,
                                                const std::type_info& type, std::string_view strKey,
                                                std::string_view strInitVector);
  std::any LoadBinarySerializationByteArrayEncrypted(std::span<const std::uint8_t> content,
                                                     const std::type_info& type,
                                                     std::string_view strKey,
                                                     std::string_view strInitVector);
  // `content` must hold a std::vector<std::uint8_t> or nothing; anything else is a caller's bug.
  std::any LoadBinarySerializationObjectEncrypted(const std::any& content,
                                                  const std::type_info& type,
                                                  std::string_view strKey,
                                                  std::string_view strInitVector);
  std::any LoadBinarySerializationByteArray(std::span<const std::uint8_t> content,
                                            const std::type_info& type);

  // ----- Globe (kept by the globe texture layers) -----
  ActiveGlobalTextureResolution BaseResolution = ActiveGlobalTextureResolution::Resolution_2K;
  Ref<Node> GlobeBase;
  Ref<Node> GlobeBaseLight;
  Ref<Node> GlobeBaseCams;
  Ref<Node> GlobeBaseMarkers;
  Ref<Node> GlobeBaseLightTexLayer;
  Ref<Node> GlobeBaseCloudTexLayer;
  std::shared_ptr<Material> GlobeMat1, GlobeMat2;
  std::shared_ptr<Material> GlobeLightMat1, GlobeLightMat2;
  std::shared_ptr<Material> GlobeCloudMat1, GlobeCloudMat2;
  Ref<MaterialLibrary> BaseMaterialLibrary;
  Ref<MaterialLibrary> BaseMaterialLibrary2K;

  // Operations in src/globe: GlobeMaterialSetUp.cpp, ChangeGlobeTexture.cpp,
  // ApplyTextureChangeOnGlobe.cpp.
  // The globe material set-up of start-up: the six working materials as copies of the built-in
  // library on the parent of GlobeBase, put on the surface, "Lights" and "Clouds" renderers, and
  // SpecNullTexture. Bad scene content is logged and leaves the globe as it is.
  void SetUpGlobeMaterials();
  // Changes the map style ("Surface", "Borders", "Waterless", "Aster") or the base library
  // ("MatLibrary_2K", "MatLibrary_4K", "MatLibrary_8K"). A library that is not loaded yet is
  // applied when its bundle asset arrives. A change asked for while start-up is still under way
  // waits for it (the working materials and the bundle manifest come from start-up).
  void ChangeGlobeTexture(const std::string& TargetLayer);
  // Copies the textures of the library on `go` into the working materials; null applies the
  // built-in 2K library. A library whose list is too short is logged and changes nothing.
  void ApplyTextureChangeOnGlobe(Node* go);
  // What the asset loader does with a texture library that arrived from its bundle: the
  // template becomes a scene node (at the top of the active scene), which is applied to the
  // globe when its name contains "MatLibrary_". Returns the node.
  Node* OnMaterialLibraryLoaded(const NodeTemplate& library);
  // Gives `go` and every node below it, inactive ones included, the render layer.
  static void SetLayerRecursively(Node* go, int layerNumber);

  // 1×1 grey (66/255) specular map of the ASTER style, made by the set-up.
  std::shared_ptr<Texture> SpecNullTexture;

  // ----- Start-up, scene loads, per-frame routine (StartUp.cpp, PointerOverPanel.cpp) -----
  void Awake() override;
  // Starts the start-up sequence as a frame task.
  void Start() override;
  void Update() override;
  // The markers follow the camera once it has moved in the frame (UpdateMarkers), so that none
  // shows for a frame where the camera no longer sees it.
  bool UsesLateUpdate() const override { return true; }
  void LateUpdate() override;
  void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
  // The address of the tile-map catalogue on this platform.
  static std::string CatalogueAddress(const Environment& environment);
  // True once both phases of the start-up sequence have run.
  bool startUpDone() const { return startUpDone_; }
  // The disaster feed that start-up started is still being fetched or read.
  bool disasterFeedLoading() const { return disasterFeedLoading_; }
  // The tile-map catalogue address that start-up computed (empty before).
  const std::string& catalogueAddress() const { return catalogueAddress_; }

  // ----- Settings file (ui/SettingsFile.cpp: the lines mirror the interface's widgets) -----
  void WriteSettingsFile();
  void ReadSettingsFile();

  void Fields(FieldVisitor& v) override;

 private:
  Task StartUp();
  void UpdatePointerOverPanel();

  // ----- Version and content server -----
  std::string version = AppVersion();
  std::string m_serverfile;  // probe page on the content server

  // ----- View and pointer -----
  Vec3 OldCamPosition{0};
  bool markerRefreshWanted_ = false;

  // ----- Localisation -----
  Ref<Localization> LData;

  bool startUpDone_ = false;
  bool markerListBatch_ = false;
  bool markerListStale_ = false;
  bool disasterFeedLoading_ = false;
  std::string catalogueAddress_;
  // The scene loads started so far, the one in progress (0: none) and its bundle operation.
  unsigned sceneLoadsStarted_ = 0;
  unsigned sceneLoadInProgress_ = 0;
  std::shared_ptr<AssetBundleLoadOperation> sceneLoadOperation_;
  bool sceneLoadAwaitsManifest_ = false;
  // The bundle whose reference the loaded scene holds (empty: none).
  std::string sceneBundle_;
  // The last Initialize has ended (the manifest loaded or failed for good).
  bool manifestSettled_ = false;

  // ----- Content download and cache (Initialize.cpp, CacheClearDownloads.cpp, LoadLevel.cpp,
  // LoadAssetBundleAsset.cpp) -----
 public:
  // Probes the content server (CanReachServer, m_ServerResult), points the bundle manager at the
  // content folder and loads the bundle manifest; ends when both are settled. Start-up runs it
  // with false, CacheClearDownloads with true.
  Task Initialize(bool ClearCache);
  // Empties the download cache (unloading every loaded bundle first), replaces the bundle
  // manager's node and starts Initialize(true).
  void CacheClearDownloads();
  // Loads the scene assetName of the bundle levelName in place of the current scene and dresses
  // the interface for it. Started on the interface controller. A load asked for while the bundle
  // manifest is still on its way waits for it; a newer load or AbandonSceneLoad ends it.
  Task LoadLevel(std::string levelName, std::string assetName);
  // Ends the scene load in progress, if there is one: it loads nothing and dresses nothing, its
  // bundles are given back, and the loading display goes. True when there was one.
  bool AbandonSceneLoad();
  // Leaves the scene for the main menu: ends the scene load in progress and gives back the
  // bundle the shown scene came from (its name, not the scene's, which m_SceneName may hold).
  void LeaveScene();
  // The scene load in progress waits for the manifest that start-up is still fetching.
  bool sceneLoadAwaitsManifest() const { return sceneLoadAwaitsManifest_; }
  // Loads the node template AssetName of the bundle BundleName and places a copy: a globe
  // texture library at the top of the scene, tile content below ParentObj (may be null).
  Task LoadAssetBundleAsset(std::string BundleName, std::string AssetName, Node* ParentObj);
  // ChangeGlobeTexture(TargetLayer) once start-up has finished.
  Task ChangeGlobeTextureAfterStartUp(std::string TargetLayer);

  // ----- The region markers of the tile-map catalogue (markers/TileLoaderMarkers.cpp) -----
 public:
  // Reads the catalogue at `address` (start-up's catalogue address) and makes one region marker
  // per line, 20 lines a frame; then puts the group below the globe's markers, rebuilds the
  // marker lists and reads the settings file again. Started once by start-up.
  Task LoadMarker(std::string address);

  // ----- The tile manager of a region (tiles/RegionTiles.cpp) -----
 public:
  // tileManager := the tile manager of the loaded scenes (none outside regions); its curved
  // tiles are hidden, so that a region starts flat.
  void TakeOverTileManager();
  // Whether the region's heights come from ASTER data (the data-source notice names it).
  bool RegionHasAsterData() const;
  // Forces the tile manager's next label update (no tile manager: nothing).
  void ForceTileLabelUpdate();
  // A tile's detailed model `copy` has been placed below `parent`: an ASTER region lowers it, it
  // gets its curved copy, and a parent that is a tile takes the model over (its coarse mesh
  // hidden, its colliders set).
  void PlaceTileModel(Node* parent, Node* copy);
  // The height legend below `display` shows the region's height range and colour ramp.
  void ShowRegionLegend(Node* display);
  // In the curved view of a region: (latitude, longitude) under the sphere camera, the longitude
  // brought into −180…180 and moved on by one degree. The camera keeps the brought-into-range
  // longitude, except in the regions across the date line, whose views count on past 180°.
  // Nothing in the flat view or outside regions (tiles/CurvedViewPosition.cpp).
  std::optional<Vec2> TakeCurvedViewPosition();
  // Keeps the region's markers in step with the tile manager's height factor: city and feature
  // labels over the active tile measure the terrain under them, pins and labels of the other
  // kinds stretch with the factor, data markers stand at their height times the factor
  // (markers/TileMarkerHeights.cpp).
  void FollowTileHeightFactor(TileManager& tiles);
  // ----- The curved region view (tiles/CurvedView.cpp, tiles/CurvedLODGroup.cpp) -----
 public:
  // Toggles the region between its flat view and its curved view on the globe.
  void SwitchCurved3DTileCamera();
  // Builds the sphere camera's rig over the flat view's target point (nothing once it exists).
  void CreateCurved3DTiles();
  // In the curved view, rebuilds the curved copy of every loaded detailed model.
  void UpdateCurved3DTiles();
  // Makes the curved copy of one detailed tile model (its GeoPosition from the model's name).
  void CreateCurvedLODGroup(Node* Tile3DObject);
  // The vertices of a tile's mesh projected onto the sphere of radius r (the tile's south-west
  // corner at lat, lon; sizes in degrees), heights stretched by the tile manager's factor.
  std::vector<Vec3> Transform2Sphere(std::span<const Vec3> vertices, float r, float lat, float lon,
                                     float sizeLat, float sizeLon) const;
  // The view's scene: the globe shown (curved) or hidden (flat) with its own camera, sun, lights
  // and clouds the other way round, and each view's own terrain drawn.
  void ShowRegionForView(bool curved);
  // Every marker below `root`, inactive ones included, faces and measures against `camera` and
  // keeps to the sphere (markers/MarkersOnSphere.cpp).
  void PutMarkersOnSphere(Node* root, Camera* camera);

  // ----- Marker lists and label preparation (defined in markers/MarkerLists.cpp) -----
 public:
  // Rebuilds MarkerList (every marker below the marker root: the tile manager's CurvedMarkers
  // or StaticMarkers in a tile scene, GlobeBaseMarkers elsewhere) and MarkerListData (below
  // "MarkerGroupData", kept when there is no such node), then runs "CityDisplay".
  void UpdateMarkerList();
  // Between these two, UpdateMarkerList only notes that the lists are stale; the end rebuilds
  // them once when they are. For work that adds many markers in one frame (the catalogue's
  // lines), where nothing between the additions reads the lists: a rebuild walks every node
  // below the marker root, thousands with the globe's places.
  void BeginMarkerListBatch();
  void EndMarkerListBatch();
  // The markers the last rebuild gathered, with the root and the trees' shape (Node::shapeCount)
  // they came from: a rebuild over the same, unchanged tree takes them again instead of walking
  // every node below the root (thousands with the globe's places).
  Node* gatheredMarkersRoot = nullptr;
  unsigned long gatheredMarkersShape = 0;
  std::optional<std::vector<Ref<GPSMarker>>> gatheredMarkers;
  // Starts the label preparation over the markers below `go` within `distance` of the camera
  // target (`LoadAllOther` has no effect).
  void PrepareLabels(Node* go, float distance, bool LoadAllOther);
  // Label preparation over the scene node "StaticMarkers" at distance 5 (a tile scene loaded).
  void StartLabelUpdate();
  // The label preparation of PrepareLabels as a task for the caller to run on its own component
  // (the tile manager's label trigger: the task ends with the region scene).
  Task LabelPreparation(Node* go, float distance);
  // Merges the pins of the globe markers into sixteen combined meshes.
  void OptimizeMarker();
  // Builds one combined mesh on `go` from the entries, with MarkerLinesMaterial, and logs the
  // count.
  void CombineMeshes(Node* go, const std::vector<CombineInstance>& ci);
  // The per-frame marker work: the periodic tick in frames in which the camera moved; the full
  // refresh and, outside tile scenes, label preparation on a pointer release or a scroll.
  void UpdateMarkers();
  // The full refresh: every marker of both lists decides again (GPSMarker::UpdateMarker).
  void RefreshMarkers();

  // ----- Disaster feed (markers/LoadDisasterInformation.cpp) -----
 public:
  // Fetches the disaster alert feed (build setting DisasterFeedBaseUrl + "/xml/rss.xml",
  // bounded by DisasterFeedTimeoutSeconds and DisasterFeedMaxBytes), reads it a part per frame
  // and hands its marker text to GUIControl::CreateDisasterData. A feed that cannot be fetched
  // or read makes no markers, says why once in the error log and shows "feed unavailable"
  // beside the disasters toggle. Started once by the start-up sequence.
  Task LoadDisasterInformation();

  // ----- Camera bookkeeping of the per-frame routine (CameraMoveTracking.cpp) -----
 public:
  // With ActiveCamera present: true when it has moved since its position was last taken and the
  // marker list exists; the new position is then taken. The markers get their periodic tick in
  // exactly these frames, so a still camera costs no marker work.
  bool TakeCameraMove();
  // True when this frame asks for a full marker refresh: the primary pointer button was released,
  // the scroll wheel turned, or a view was entered (RequestMarkerRefresh). The camera position is
  // then taken when the marker list exists.
  bool TakeMarkerRefresh();
  // The next marker tick refreshes every marker: a view shows, and markers made while the main
  // menu showed come up as the view's camera sees them.
  void RequestMarkerRefresh() { markerRefreshWanted_ = true; }
};

}  // namespace kst
