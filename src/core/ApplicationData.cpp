/*
 * Finds the application state in the running engine and lists its fields by name for whatever
 * visitor is passed in. Other code reaches the state through the node "ADO", so that name and the
 * component on it are what the lookup depends on. The field list is the link between member and
 * text name: a visitor sees just the members named there, through references it can read or write.
 * State that belongs to a run, such as the marker lists, language tables and start-up flags, is
 * left out of it.
 */
#include "core/ApplicationData.h"

#include "core/DeclaredRef.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "ui/GUIControl.h"

namespace kst {

// Nothing is cached, so the result follows the engine of the moment. The engine is tested before
// Get is called, and a node without the component gives null just as a missing node does.
ApplicationData* ApplicationData::GetADO() {
  if (!Engine::Exists()) return nullptr;
  Node* node = Engine::Get().Find("ADO");
  return node ? node->GetComponent<ApplicationData>() : nullptr;
}

// The quoted names are the contract with scene files: renaming a member is harmless while its text
// stays, but changing the text cuts off files that use the old one.
void ApplicationData::Fields(FieldVisitor& v) {
  // ----- Version and content server -----
  Visit(v, "version", version);
  Visit(v, "CanReachServer", CanReachServer);
  Visit(v, "m_serverfile", m_serverfile);
  Visit(v, "m_ServerResult", m_ServerResult);
  Visit(v, "activeVariants", activeVariants);
  Visit(v, "m_SceneName", m_SceneName);

  // ----- Node templates -----
  Visit(v, "MarkerTemplate", MarkerTemplate);
  Visit(v, "MarkerCityTemplate", MarkerCityTemplate);
  Visit(v, "MarkerSignTemplate", MarkerSignTemplate);
  Visit(v, "MarkerSignRaisedTemplate", MarkerSignRaisedTemplate);
  Visit(v, "MarkerSatelliteTemplate", MarkerSatelliteTemplate);
  Visit(v, "MarkerDisasterTemplate", MarkerDisasterTemplate);
  Visit(v, "MarkerTileCityTemplate", MarkerTileCityTemplate);
  Visit(v, "MarkerTileDataTemplate", MarkerTileDataTemplate);
  Visit(v, "MarkerTileLoaderTemplate", MarkerTileLoaderTemplate);
  Visit(v, "DevicePositionTemplate", DevicePositionTemplate);
  Visit(v, "OverlayPosCylinderTemplate", OverlayPosCylinderTemplate);
  Visit(v, "OverlayRotationCanvasTemplate", OverlayRotationCanvasTemplate);

  // ----- View and pointer -----
  Visit(v, "ActiveCamera", ActiveCamera);
  Visit(v, "ActiveCameraTargetPoint", ActiveCameraTargetPoint);
  Visit(v, "OldCamPosition", OldCamPosition);
  Visit(v, "onGUI", onGUI);
  // The header just forward-declares RotatingCamera, so its type name is passed as text;
  // GUIControl below has its header included and takes the plain Visit.
  VisitDeclaredRef<"RotatingCamera">(v, "GlobalCamera", GlobalCamera);
  Visit(v, "gc", gc);

  // ----- Markers and tiles -----
  Visit(v, "MarkerLinesMaterial", MarkerLinesMaterial);
  Visit(v, "LoadingFilesCount", LoadingFilesCount);
  Visit(v, "MarkerParent", MarkerParent);
  Visit(v, "MarkerParentData", MarkerParentData);
  VisitDeclaredRef<"TileManager">(v, "tileManager", tileManager);

  // ----- Localisation -----
  Visit(v, "SelectedLanguage", SelectedLanguage);
  // Visited apart from SelectedLanguage, and nothing here derives one from the other. Their
  // defaults, "EN" and 1, have to be changed together.
  Visit(v, "language", language);
  VisitDeclaredRef<"Localization">(v, "LData", LData);
  VisitDeclaredRefList<"LokaID">(v, "m_LokaObjectList", m_LokaObjectList);

  // ----- Globe -----
  Visit(v, "BaseResolution", BaseResolution);
  Visit(v, "GlobeBase", GlobeBase);
  Visit(v, "GlobeBaseLight", GlobeBaseLight);
  Visit(v, "GlobeBaseCams", GlobeBaseCams);
  Visit(v, "GlobeBaseMarkers", GlobeBaseMarkers);
  Visit(v, "GlobeBaseLightTexLayer", GlobeBaseLightTexLayer);
  Visit(v, "GlobeBaseCloudTexLayer", GlobeBaseCloudTexLayer);
  Visit(v, "GlobeMat1", GlobeMat1);
  Visit(v, "GlobeMat2", GlobeMat2);
  Visit(v, "GlobeLightMat1", GlobeLightMat1);
  Visit(v, "GlobeLightMat2", GlobeLightMat2);
  Visit(v, "GlobeCloudMat1", GlobeCloudMat1);
  Visit(v, "GlobeCloudMat2", GlobeCloudMat2);
  VisitDeclaredRef<"MaterialLibrary">(v, "BaseMaterialLibrary", BaseMaterialLibrary);
  // Both libraries share one type, so the field name alone tells them apart.
  VisitDeclaredRef<"MaterialLibrary">(v, "BaseMaterialLibrary2K", BaseMaterialLibrary2K);
  Visit(v, "SpecNullTexture", SpecNullTexture);
}

}  // namespace kst
