// Loading the six built language files through the language loader (file reads, decryption,
// object streams, the two language selections), beside decrypting and reading the same bytes
// without the component and nettle's raw DES-CBC decryption of them.
#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/Localization.h"
#include "platform/core/BuildSettings.h"
#include "platform/crypto/DesCbc.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/serial/EncryptedTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Times the same language files at three depths, so that the cost of each layer can be read off by
// comparison. The component benchmark points the environment at the content folder and lets the
// loader fetch the files itself; the other two work on bytes already held in memory. Settings and
// file bytes are each loaded on first use and then kept for the whole process. All three report
// throughput over the same byte total, which makes their rates directly comparable.
std::string StreamingAssets() {
  return std::string(KST_BUILD_CONTENT_DIR) + "/StreamingAssets";
}

const BuildSettings& Settings() {
  static const BuildSettings settings = [] {
    BuildSettings s;
    s.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
    return s;
  }();
  return settings;
}

// The six built files' bytes, in table order.
const std::vector<std::vector<std::uint8_t>>& BuiltFiles() {
  // Runs once, on the first call. A file that cannot be opened yields an empty vector rather than
  // being left out, so indexes still match the language table.
  static const auto files = [] {
    std::vector<std::vector<std::uint8_t>> out;
    for (const Language& language : kLanguages) {
      std::ifstream in(StreamingAssets() + std::string(language.path), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
  }();
  return files;
}

// Sizes are those of the encrypted files as stored, not of the text they decode to.
std::int64_t TotalBytes() {
  std::int64_t total = 0;
  for (const auto& file : BuiltFiles()) total += static_cast<std::int64_t>(file.size());
  return total;
}

void BM_LocalizationLoadSixBuiltFiles(benchmark::State& state) {
  Environment environment =
      Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  environment.SetStreamingAssetsPath(StreamingAssets());
  // A copy, because the next line replaces the current environment and the old one is put back at
  // the end.
  const Environment previous = Environment::Current();
  Environment::SetCurrent(environment);
  BuildSettings::Global() = Settings();
  {
    // The inner scope destroys the engine and its nodes while the benchmark's environment is still
    // current; it is restored only afterwards.
    Engine engine;
    Node* ado = Node::Create("ADO");
    auto* data = ado->AddComponent<ApplicationData>();
    data->SetEnabled(false);  // no start-up: the benchmark drives the loader alone
    data->gc = ado->AddComponent<GUIControl>();
    auto* loader = ado->AddComponent<Localization>();
    // Called once, outside the timing; the loop repeats only LoadGameDataBase.
    loader->LoadDB();
    for (auto _ : state) {
      loader->LoadGameDataBase();
      benchmark::DoNotOptimize(data->LokaHT);
    }
    // Counts what the last round left behind. A null table adds 0, so the run is reported as
    // failed only when no table holds an entry.
    size_t entries = 0;
    for (const auto& table : data->LokaHT) entries += table ? table->size() : 0;
    if (entries == 0) state.SkipWithError("no language file was read");
    state.counters["entries"] = static_cast<double>(entries);
  }
  Environment::SetCurrent(previous);
  // Bytes per round times rounds. If the files have not been read into memory yet, that happens
  // here, after the timed loop.
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_LocalizationLoadSixBuiltFiles)->Unit(benchmark::kMillisecond);

void BM_EncryptedTableReadSixBuiltFiles(benchmark::State& state) {
  const auto& files = BuiltFiles();
  // Both texts are looked up before the loop, so the settings lookup is not timed.
  const std::string key = Settings().GetString("LokaKey1");
  const std::string iv = Settings().GetString("LokaKey2");
  for (auto _ : state) {
    for (const auto& file : files) {
      auto table = EncryptedTable::Read(file, key, iv);
      if (!table.Ok()) state.SkipWithError(table.error.c_str());
      benchmark::DoNotOptimize(table);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_EncryptedTableReadSixBuiltFiles)->Unit(benchmark::kMillisecond);

// Adapts des_decrypt to the untyped context pointer that cbc_decrypt passes through; ctx must
// point to a des_ctx whose key is set.
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                   const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// nettle alone on the same bytes: key schedule and CBC decryption into buffers made once.
void BM_NettleDesCbcSixBuiltFiles(benchmark::State& state) {
  const auto& files = BuiltFiles();
  const auto key = DesCbc::BlockFromText(Settings().GetString("LokaKey1")).value;
  const auto iv0 = DesCbc::BlockFromText(Settings().GetString("LokaKey2")).value;
  std::vector<std::vector<std::uint8_t>> out;
  // CBC decryption gives exactly as many bytes as it takes, padding included, so each buffer has
  // its file's size.
  for (const auto& file : files) out.emplace_back(file.size());
  for (auto _ : state) {
    for (size_t i = 0; i < files.size(); ++i) {
      des_ctx ctx;
      // Set again for each file, so the key schedule is counted once per file and not once per
      // run.
      des_set_key(&ctx, key.data());
      // cbc_decrypt overwrites the vector with the last ciphertext block it read. Without a fresh
      // copy, the first block of the next file would decrypt wrongly.
      auto iv = iv0;
      // The length must be a multiple of the 8-byte DES block.
      cbc_decrypt(&ctx, &DecryptBlocks, DES_BLOCK_SIZE, iv.data(), files[i].size(), out[i].data(),
                  files[i].data());
      benchmark::DoNotOptimize(out[i].data());
    }
    // Makes the compiler treat the output buffers as read, so the decrypted bytes must really be
    // written in each round.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_NettleDesCbcSixBuiltFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
