/*
 * Sends a region's command to the interface controller, then steps the main scene until the
 * region's tile manager holds a camera and no download runs.
 */
#include "support/ContentScene.h"

#include <string>

#include "tiles/TileManager.h"

namespace kst::test {

bool RegionOpen(MainScene& scene) {
  return scene.RunUntil([] {
    const ApplicationData* ado = ApplicationData::GetADO();
    // The manager is tested before its camera, since either may still be null.
    return ado->tileManager && ado->tileManager->cam && !ado->gc->m_DownloadRunning;
  });
}

::testing::AssertionResult OpenRegion(MainScene& scene, std::string_view command) {
  ApplicationData::GetADO()->gc->GUICommand(std::string(command));
  if (!RegionOpen(scene))
    return ::testing::AssertionFailure() << "the region of " << command << " never opened";
  return ::testing::AssertionSuccess();
}

}  // namespace kst::test
