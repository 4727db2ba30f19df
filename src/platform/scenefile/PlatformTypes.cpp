/*
 * Fills the two registries that SceneFileLoad consults when it meets a type or kind name.
 * Component classes are added by their C++ type alone, while an asset kind is a name paired with
 * the static function that reads its description. Node templates have no entry, because the loader
 * builds those itself from a file's "templates" member.
 */
#include "platform/scenefile/PlatformTypes.h"

#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Projector.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/RenderAssetReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColumnFlowLayout.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FitToScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PanelSwitch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace kst {

void RegisterPlatformTypes(ComponentRegistry& components, AssetRegistry& assets) {
  // Interface widgets.
  components.Add<RectTransform>();
  components.Add<Canvas>();
  components.Add<Text>();
  components.Add<Shadow>();
  components.Add<Image>();
  components.Add<Button>();
  components.Add<Toggle>();
  components.Add<ToggleGroup>();
  components.Add<Slider>();
  components.Add<Dropdown>();
  components.Add<InputField>();
  components.Add<PanelSwitch>();
  components.Add<FitToScreen>();
  components.Add<ColumnFlowLayout>();
  // Rendering and physics.
  components.Add<MeshFilter>();
  components.Add<MeshRenderer>();
  components.Add<Camera>();
  components.Add<Light>();
  components.Add<PostProcessing>();
  components.Add<LODGroup>();
  components.Add<Projector>();
  components.Add<MeshCollider>();

  // The string is what the "kind" member of an asset must match. SceneFileLoad::FindAsset checks
  // it with Has, then calls the reader through Create; a null result marks that asset as failed.
  assets.Add("Texture", &RenderAssetReaders::ReadTexture);
  assets.Add("Material", &RenderAssetReaders::ReadMaterial);
  assets.Add("Mesh", &RenderAssetReaders::ReadMesh);
}

}  // namespace kst
