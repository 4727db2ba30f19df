// Reads arbitrary bytes as the settings file "settings.text" into an application state and an
// interface controller with every widget the file mirrors.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace {

using namespace kst;

// Pointers to members rather than to widgets, so that one loop in Program can fill these fields on
// whichever controller it has made.
constexpr Ref<Toggle> GUIControl::*kToggles[] = {
    &GUIControl::OptionsToggleAir,
    &GUIControl::OptionsToggleLights,
    &GUIControl::OptionsToggleDisasters,
    &GUIControl::OptionsToggleCitiesTiles,
    &GUIControl::OptionsToggleDisasterTiles,
    &GUIControl::OptionsToggleTiles,
    &GUIControl::OptionsToggleOneFingerControl,
    &GUIControl::ToggleCacheSetting,
};
constexpr Ref<Slider> GUIControl::*kSliders[] = {
    &GUIControl::OptionsSliderSunRotationSpeed, &GUIControl::OptionsSliderDate,
    &GUIControl::OptionsSliderTimeZone,         &GUIControl::OptionsSliderTileHightMulti,
    &GUIControl::OptionsSliderTileBumpMulti,    &GUIControl::OptionsSliderTileGlossMulti,
    &GUIControl::OptionsSliderTileGlossiness,   &GUIControl::OptionsSliderTileLightDir,
};

// Puts each widget on a node of its own. The returned reference is what the controller's field
// keeps.
template <typename W>
Ref<W> Widget(const char* name) {
  return Node::Create(name)->AddComponent<W>();
}

// The state shared by all inputs of a process. The engine is declared first, so it exists before
// the constructor body creates nodes and is destroyed after the other members.
struct Program {
  Engine engine;
  ApplicationData* ado = nullptr;
  std::string folder;

  Program() {
    Log::SetEcho(false);
    // The node bears the name that ApplicationData::GetADO looks up, so code that goes through
    // that lookup finds this same state.
    Node* node = Node::Create("ADO");
    ado = node->AddComponent<ApplicationData>();
    GUIControl* gc = node->AddComponent<GUIControl>();
    ado->gc = gc;
    for (auto member : kToggles) gc->*member = Widget<Toggle>("Toggle");
    for (auto member : kSliders) {
      gc->*member = Widget<Slider>("Slider");
      (gc->*member)->SetMaxValue(1000);
    }
    gc->CityDisplay = Widget<Dropdown>("CityDisplay");
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // file.
    folder = (std::filesystem::temp_directory_path() /
              ("kestrane-fuzz-settings." + std::to_string(::getpid())))
                 .string();
    std::filesystem::create_directories(folder);
    gc->m_FilePath = folder + "/";
  }
  ~Program() {
    // The overload with an error code reports a failed removal without throwing, since an
    // exception leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once, on the first input. Values read from one file therefore remain when the next is
  // read, and a failure may depend on earlier inputs.
  static Program program;
  Log::Clear();
  {
    // Truncation drops the tail of a longer earlier input, and the inner scope closes the stream,
    // so the bytes are in the file before it is read.
    std::ofstream out(program.folder + "/settings.text", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  program.ado->ReadSettingsFile();
  // The language index read must be one of the six.
  if (program.ado->language < 0 || program.ado->language >= ApplicationData::kLanguageCount)
    std::abort();
  return 0;
}
