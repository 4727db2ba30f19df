#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace kst {

class ApplicationData;
class WebRequest;

// The language loader, beside the application state on the node "ADO". At start-up it fills the
// six slots of ApplicationData::LokaHT from the language files (DES-encrypted .NET object
// streams, see SerializeCache) and selects a language. How the files are reached depends on the
// platform, which is a runtime value of the Environment:
//
//   web build        frame task LoadDataWebPlayer: GET data address + web path, one file after
//                    another; German once the sixth has arrived
//   Android          frame task LoadDataAndroid: GET streaming-assets address + path, one after
//                    another; English once the sixth has arrived
//   iPhone, Linux    read from the streaming-assets directory at once; English
//   Windows, macOS   read from the streaming-assets directory at once; German, then English
//   Windows editor   no file
//
// Every build but the web build selects English when LoadGameDataBase returns. A file that is
// missing, unreadable or does not decrypt leaves its slot empty (with an error-log line unless
// it is simply absent), and loading goes on with the next.
class Localization final : public Component {
  KST_COMPONENT(Localization)
 public:
  // DES key and initialisation vector of the language files, eight ASCII characters each. They
  // are taken from the build settings "LokaKey1" and "LokaKey2" right before the first file is
  // read.
  std::string LokaKey1 = "QWMZRTPL";
  std::string LokaKey2 = "40719263";

  // Called once by start-up: finds the application state, makes "DE" the selected language when
  // none is, and starts loading. On Android and the web build it returns before the files are in.
  void LoadDB();
  // The loading for the current platform (table above).
  void LoadGameDataBase();
  // The frame tasks that fetch the six files through web requests.
  Task LoadDataAndroid();
  Task LoadDataWebPlayer();

  void Fields(FieldVisitor& v) override;

 private:
  bool FindADO();
  void SetKeys();
  // Reads the six files from the streaming-assets directory into their slots.
  void ReadFiles();
  // Fetches the six files from base + each language's path (or web path), one at a time.
  struct FetchPlan;
  Task Fetch(const FetchPlan& plan, std::string base);
  void ReadFetched(int slot, const WebRequest& request);

  Ref<ApplicationData> ADO;
};

}  // namespace kst
