// Cost of the globe's per-frame sun step (four labels looked up, the sun turned, the time display
// written), of the interface controller's whole per-frame routine in the globe view while two
// downloads are in flight (the sun step and a progress line for each download), and of applying
// a texture library to the six working materials, over the real main scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "globe/MaterialLibrary.h"
#include "platform/env/Environment.h"
#include "platform/net/FakeWebClient.h"
#include "platform/net/WebClient.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The main scene after start-up (which loads the English texts), with the globe view shown.
class GlobeScene {
 public:
  GlobeScene() {
    // Start-up probes the content server (the build's folder) before it makes the globe's
    // materials.
    bench::BenchEnvironment::StartMainScene(engine_);
    ado = ApplicationData::GetADO();
    for (int i = 0; i < 300 && !ado->startUpDone(); ++i) {
      engine_.Step(0.033f);
      WebClient::Current().Wait(5);
    }
    gc = ado->GetComponent<GUIControl>();

    gc->UI_MainMenu->SetActive(false);
    gc->UI_InGameMenu->SetActive(true);
  }
  // Whether start-up finished, so that the globe's materials and references are in place.
  bool ready() const { return ado && ado->startUpDone() && ado->GlobeMat1 && gc->Globe; }

  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;

 private:
  bench::BenchEnvironment surroundings_;
  Engine engine_;
};

void BM_SunStep(benchmark::State& state) {
  GlobeScene scene;
  if (!scene.ready()) return state.SkipWithError("start-up did not finish");
  for (auto _ : state) {
    scene.gc->SunStep();
    benchmark::DoNotOptimize(scene.gc->SunRotatonDegrees);
  }
}
BENCHMARK(BM_SunStep)->Unit(benchmark::kMicrosecond);

void BM_GUIControlFrameGlobeViewLoading(benchmark::State& state) {
  GlobeScene scene;
  if (!scene.ready()) return state.SkipWithError("start-up did not finish");
  if (!scene.ado->CanReachServer) return state.SkipWithError("the content folder was not reached");
  FakeWebClient web;
  web.SetAutoComplete(false);
  for (const char* name : {"loader_region", "region_shared"}) {
    auto request = web.Get(std::string("http://127.0.0.1:9/") + name);
    request->Send();
    web.SetProgress(request->url(), 0.425f);
    AssetBundleManager::m_DownloadingWWWs[name] = std::move(request);
  }
  scene.gc->m_DownloadRunning = true;
  for (auto _ : state) {
    scene.gc->Update();
    benchmark::DoNotOptimize(scene.gc->LoadingTEMP->text.data());
  }
  AssetBundleManager::m_DownloadingWWWs.clear();
}
BENCHMARK(BM_GUIControlFrameGlobeViewLoading)->Unit(benchmark::kMicrosecond);

// A 4K base library of six materials with three textures each, applied again and again.
void BM_ApplyBaseLibrary(benchmark::State& state) {
  GlobeScene scene;
  if (!scene.ready()) return state.SkipWithError("start-up did not finish");
  Node* node = Node::Create("MatLibrary_4K");
  auto* library = node->AddComponent<MaterialLibrary>();
  for (int i = 0; i < 6; ++i) {
    auto material = std::make_shared<Material>("Globe");
    for (const char* property : {"_MainTex", "_SpecGlossMap", "_BumpMap"})
      material->SetTexture(property, std::make_shared<Texture>(2, 2));
    library->MaterialList.push_back(std::move(material));
  }
  for (auto _ : state) {
    scene.ado->ApplyTextureChangeOnGlobe(node);
    benchmark::DoNotOptimize(scene.ado->GlobeMat1->version());
  }
}
BENCHMARK(BM_ApplyBaseLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
