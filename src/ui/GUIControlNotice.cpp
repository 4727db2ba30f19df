// The notice line: a short message over every view that goes by itself after a few seconds; and
// the loading hint of the globe view, shown while a map library is on its way.
#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/scene/Node.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr float kNoticeSeconds = 6;

}  // namespace

void GUIControl::ShowNotice(const std::string& text) {
  if (NoticeText) NoticeText->text = text;
  if (Notice) Notice->SetActive(true);
  m_NoticeTimer = 0;
}

void GUIControl::UpdateNotice(float dt) {
  if (!Notice || !Notice->activeSelf()) return;
  m_NoticeTimer += dt;
  if (m_NoticeTimer > kNoticeSeconds) Notice->SetActive(false);
}

void GUIControl::ShowLibraryLoading() {
  if (!LoadingHint) return;
  // In the globe view (a scene the loader fetches has the loading display instead), while the
  // bundle manager still fetches or loads something: the library of a resolution or style.
  const bool globeView = ADO && ADO->m_SceneName.starts_with("EnterGlobe");
  const bool busy = !AssetBundleManager::m_InProgressOperations.empty() ||
                    !AssetBundleManager::m_DownloadingWWWs.empty();
  const bool shown = globeView && busy && !m_DownloadRunning;
  if (LoadingHint->activeSelf() != shown) LoadingHint->SetActive(shown);
}

}  // namespace kst
