// Cost of loading one language file of 1,500 entries (decrypt, then read the object stream),
// beside the raw DES-CBC decryption of the same bytes through nettle.
#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <string>
#include <vector>

#include "platform/crypto/DesCbc.h"
#include "platform/serial/EncryptedTable.h"
#include "platform/serial/NrbfReader.h"
#include "platform/serial/NrbfWriter.h"

namespace kst {
namespace {

// Key and initial vector are eight characters each, one DES block, which BlockFromText turns into
// the bytes the cipher takes.
constexpr const char* kKey = "QWMZRTPL";
constexpr const char* kIv = "40719263";
constexpr int kEntries = 1500;

// Ids and texts shaped like an interface's: dotted ids, texts of 10 to 150 characters with
// some accented letters and placeholders, a few shared texts.
StringTable MakeTable() {
  StringTable table;
  const std::string words[] = {"Globe", "Einstellungen", "Höhe", "région", "Descargar",
                               "%1",    "marker",        "ação", "Kamera", "tile"};
  for (int i = 0; i < kEntries; ++i) {
    std::string text;
    // Wanted length in bytes, from 10 to 149: i = 1 gives 47.
    const int length = 10 + (i * 37) % 140;
    // Steps of 3 through ten words reach each word before one repeats, and the text may run past
    // the wanted length by part of its last word. For i = 1 the words 1, 4, 7, 0, 3 and 6 give 52
    // bytes, an accented letter counting as two.
    for (int w = i; static_cast<int>(text.size()) < length; w += 3) text += words[w % 10] + " ";
    if (i % 50 == 0) text = "OK";
    // The id holds i, so no two entries share a key and emplace drops none; the table keeps all
    // 1500. Entry 45 is ui.panel2.item45.
    table.emplace("ui.panel" + std::to_string(i / 20) + ".item" + std::to_string(i), text);
  }
  return table;
}

const std::vector<std::uint8_t>& Plaintext() {
  // Built on the first call, which comes before the timed loop, so the writing is not measured.
  static const std::vector<std::uint8_t> bytes = NrbfWriter::WriteStringTable(MakeTable());
  return bytes;
}

const std::vector<std::uint8_t>& File() {
  static const std::vector<std::uint8_t> bytes =
      EncryptedTable::Write(MakeTable(), kKey, kIv).value;
  return bytes;
}

void BM_ReadLanguageFile(benchmark::State& state) {
  const auto& file = File();
  for (auto _ : state) {
    auto table = EncryptedTable::Read(file, kKey, kIv);
    // A failed or partial read would otherwise show up as a fast one.
    if (table.value.size() != kEntries) state.SkipWithError("table not read");
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReadLanguageFile)->Unit(benchmark::kMicrosecond);

// Leaves the cipher out, so its time set against that of BM_ReadLanguageFile shows what decryption
// adds.
void BM_NrbfReadTable(benchmark::State& state) {
  const auto& plain = Plaintext();
  for (auto _ : state) {
    auto table = NrbfReader::ReadStringTable(plain);
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_NrbfReadTable)->Unit(benchmark::kMicrosecond);

void BM_DesCbcDecrypt(benchmark::State& state) {
  const auto& file = File();
  const DesCbc cipher(DesCbc::BlockFromText(kKey).value, DesCbc::BlockFromText(kIv).value);
  for (auto _ : state) {
    auto plain = cipher.Decrypt(file);
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DesCbcDecrypt)->Unit(benchmark::kMicrosecond);

// Fits des_decrypt, which takes a des_ctx, to the untyped context pointer that the callback of
// cbc_decrypt receives.
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                   const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// nettle alone: key schedule and CBC decryption into a buffer made once.
void BM_NettleDesCbcDecryptRaw(benchmark::State& state) {
  const auto& file = File();
  const auto key = DesCbc::BlockFromText(kKey).value;
  const auto iv0 = DesCbc::BlockFromText(kIv).value;
  std::vector<std::uint8_t> out(file.size());
  for (auto _ : state) {
    des_ctx ctx;
    des_set_key(&ctx, key.data());
    // cbc_decrypt leaves the last ciphertext block in the vector it is given, so each pass needs a
    // fresh copy; without it the first block of the second pass would come out wrong.
    auto iv = iv0;
    cbc_decrypt(&ctx, &DecryptBlocks, DES_BLOCK_SIZE, iv.data(), file.size(), out.data(),
                file.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_NettleDesCbcDecryptRaw)->Unit(benchmark::kMicrosecond);

void BM_WriteLanguageFile(benchmark::State& state) {
  const StringTable table = MakeTable();
  for (auto _ : state) {
    auto file = EncryptedTable::Write(table, kKey, kIv);
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_WriteLanguageFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
