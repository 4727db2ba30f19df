#include "localization/Localization.h"

#include <fmt/format.h>

#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/SerializeCache.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/net/RequestDeadlines.h"
#include "platform/net/WebClient.h"
#include "platform/serial/StringTable.h"

namespace kst {
namespace {

constexpr const char* kDefaultKey1 = "QWMZRTPL";
constexpr const char* kDefaultKey2 = "40719263";
// How often the web build's loader looks at its request.
constexpr float kWebPollSeconds = 0.001f;

enum class Loading { WebTask, AndroidTask, Direct, None };

struct PlatformLoading {
  RuntimePlatform platform;
  Loading loading;
  const char* languageAfterReading;  // Direct only: selected once the files are read
};

constexpr PlatformLoading kPlatformLoading[] = {
    {RuntimePlatform::WebGL, Loading::WebTask, nullptr},
    {RuntimePlatform::Android, Loading::AndroidTask, nullptr},
    {RuntimePlatform::IPhone, Loading::Direct, "EN"},
    {RuntimePlatform::WindowsPlayer, Loading::Direct, "DE"},
    {RuntimePlatform::OSXPlayer, Loading::Direct, "DE"},
    // The Linux desktop build reads the files directly as the iPhone build does.
    {RuntimePlatform::Linux, Loading::Direct, "EN"},
    {RuntimePlatform::WindowsEditor, Loading::None, nullptr},
};

const PlatformLoading& LoadingFor(RuntimePlatform platform) {
  for (const PlatformLoading& row : kPlatformLoading)
    if (row.platform == platform) return row;
  return kPlatformLoading[std::size(kPlatformLoading) - 1];
}

}  // namespace

// The two fetching loaders differ in where the files lie, what they log, how they wait and
// which language they select at the end.
struct Localization::FetchPlan {
  bool webPaths;           // the languages' web paths, else their streaming-assets paths
  bool logEachAddress;     // log every address before its request
  bool logDoneAfterFirst;  // log "DONE: " + address once the first file is in
  bool pollEveryMillisecond;
  const char* finalLanguage;
};

namespace {

std::optional<StringTable> TableOf(std::any object) {
  if (!object.has_value()) return std::nullopt;
  return std::any_cast<StringTable>(std::move(object));
}

}  // namespace

void Localization::LoadDB() {
  if (!FindADO()) return;
  if (ADO->SelectedLanguage.empty()) {
    ADO->SelectedLanguage = "DE";
    ADO->SetLanguage("DE");
  }
  LoadGameDataBase();
}

void Localization::LoadGameDataBase() {
  if (!ADO && !FindADO()) return;
  const PlatformLoading& row = LoadingFor(Environment::Current().platform());
  if (row.loading == Loading::WebTask) {
    StartTask(LoadDataWebPlayer());
    return;
  }
  SetKeys();
  if (row.loading == Loading::Direct) {
    ReadFiles();
    ADO->SetLanguage(row.languageAfterReading);
  } else if (row.loading == Loading::AndroidTask) {
    StartTask(LoadDataAndroid());
  }
  ADO->SetLanguage("EN");
}

Task Localization::LoadDataAndroid() {
  static constexpr FetchPlan kAndroidPlan{false, false, true, false, "EN"};
  SetKeys();
  // On Android the streaming-assets path is an address inside the installed package.
  co_await Fetch(kAndroidPlan, Environment::Current().streamingAssetsPath());
}

Task Localization::LoadDataWebPlayer() {
  static constexpr FetchPlan kWebPlan{true, true, false, true, "DE"};
  SetKeys();
  co_await Fetch(kWebPlan, Environment::Current().dataPath());
}

bool Localization::FindADO() {
  ADO = ApplicationData::GetADO();
  if (!ADO)
    Log::Error("Localization: no node \"ADO\" with an application state; no language is loaded");
  return static_cast<bool>(ADO);
}

void Localization::SetKeys() {
  const BuildSettings& settings = BuildSettings::Global();
  LokaKey1 = settings.GetString("LokaKey1", kDefaultKey1);
  LokaKey2 = settings.GetString("LokaKey2", kDefaultKey2);
}

void Localization::ReadFiles() {
  const std::string& directory = Environment::Current().streamingAssetsPath();
  for (const Language& language : kLanguages) {
    // A missing file leaves its language without texts; the log says so (a damaged one is an
    // error of its own).
    const std::string path = directory + std::string(language.path);
    if (std::error_code ec; !std::filesystem::exists(path, ec))
      Log::Info(fmt::format("Localization: language file {} is missing; {} shows no texts", path,
                            language.code));
    ADO->LokaHT[static_cast<size_t>(language.index)] = TableOf(
        ADO->LoadBinarySerializationFileEncrypted(path, typeid(StringTable), LokaKey1, LokaKey2));
  }
}

Task Localization::Fetch(const FetchPlan& plan, std::string base) {
  for (const Language& language : kLanguages) {
    const std::string address =
        base + std::string(plan.webPaths ? language.webPath : language.path);
    if (plan.logEachAddress) Log::Info(address);
    std::unique_ptr<WebRequest> request = WebClient::Current().Get(address);
    request->SetLimits(PageRequestLimits(SerializeCache::kMaxFileBytes));
    request->Send();
    if (plan.pollEveryMillisecond) {
      while (!request->IsDone()) co_await Seconds{kWebPollSeconds};
    } else {
      co_await *request;
    }
    if (!ADO) co_return;  // the application state has gone
    ReadFetched(language.index, *request);
    if (plan.logDoneAfterFirst && language.index == 0) Log::Info("DONE: " + address);
  }
  ADO->SetLanguage(plan.finalLanguage);
}

void Localization::ReadFetched(int slot, const WebRequest& request) {
  auto& table = ADO->LokaHT[static_cast<size_t>(slot)];
  if (!request.error().empty()) {
    Log::Error(fmt::format("Localization: cannot fetch {}: {}", request.url(), request.error()));
    table.reset();
    return;
  }
  table = TableOf(ADO->LoadBinarySerializationByteArrayEncrypted(
      request.data(), typeid(StringTable), LokaKey1, LokaKey2));
}

void Localization::Fields(FieldVisitor& v) {
  Visit(v, "LokaKey1", LokaKey1);
  Visit(v, "LokaKey2", LokaKey2);
  Visit(v, "ADO", ADO);
}

}  // namespace kst
