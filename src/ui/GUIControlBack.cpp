// Escape on the desktop, the back key on a phone: one step back. The topmost open panel closes
// (through its own command, so that closing the options still writes the settings file); then
// a running download is cancelled or the tour ends; then a view returns to the main menu. In the
// main menu the first press only says that another press ends the program; a second press within
// the hint's three seconds does.
#include <array>

#include "core/ApplicationData.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The panels Escape closes, topmost first, with the command that closes each (none: the panel is
// hidden, and the settings file written where closing the panel by its button writes it).
struct BackStep {
  GUINodeField panel;
  const char* command;
  bool writesSettings = false;
};
constexpr std::array kPanelsClosedByBack = {
    BackStep{KST_GC_NODE(PanelLanguageSelection), "SelectLanguage"},
    BackStep{KST_GC_NODE(PanelCacheSettings), "ShowCacheSettings"},
    BackStep{KST_GC_NODE(PanelAppHintVandrel), nullptr},
    BackStep{KST_GC_NODE(PanelAppHintOstrik), nullptr},
    BackStep{KST_GC_NODE(SlideViewTileMenu), "ToggleMapBrowser"},
    BackStep{KST_GC_NODE(UI_PanelGlobeMapSelection), "ToggleGlobeMapSelection"},
    BackStep{KST_GC_NODE(MenuOptions), nullptr, true},
    BackStep{KST_GC_NODE(MenuOptionsTiles), nullptr, true},
    BackStep{KST_GC_NODE(InputPositionPanel), "DataLocate"},
    BackStep{KST_GC_NODE(PanelDisasterInfo), "DisasterClose"},
    BackStep{KST_GC_NODE(PanelTileLoaderInfo), "TileLoaderClose"},
};

constexpr float kQuitHintSeconds = 3;

bool Open(const GUIControl& gc, const GUINodeField& field) {
  const Node* node = (gc.*field.member).get();
  return node && node->activeInHierarchy();
}

}  // namespace

bool GUIControl::Back() {
  for (const BackStep& step : kPanelsClosedByBack)
    if (Open(*this, step.panel)) {
      if (step.command) {
        GUICommand(step.command);
      } else {
        SetShown(*this, step.panel, false);
        if (step.writesSettings) WriteSettings(*this);
      }
      return false;
    }
  if (m_DownloadRunning) {
    GUICommand("AbortDownload");
    return false;
  }
  if (TutorialMode) {
    GUICommand("EndTutorial");
    return false;
  }
  if (ADO && !ADO->m_SceneName.empty()) {
    GUICommand("LoadMenu");
    return false;
  }
  // The main menu: the hint first, the end on the second press while it shows.
  if (!QuitHint) return true;
  if (QuitHint->activeSelf()) return true;
  QuitHint->SetActive(true);
  m_QuitHintTimer = 0;
  return false;
}

void GUIControl::ShowQuitHint(float dt) {
  if (!QuitHint || !QuitHint->activeSelf()) return;
  m_QuitHintTimer += dt;
  if (m_QuitHintTimer > kQuitHintSeconds) QuitHint->SetActive(false);
}

}  // namespace kst
