// Damaged, truncated and hostile bundle files: every one must end in an error text, without a
// crash, a read past the end or a large allocation (this suite also runs under ASan/UBSan).

#include <gtest/gtest.h>
#include <zstd.h>

#include <optional>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ByteWriter.h"
#include "platform/bundle/MeshData.h"
#include "support/AllocationProbe.h"

namespace kst {
namespace {

// Mixes text, mesh and image assets so that damage can hit differently encoded data. The tests
// visit each byte of the result, so growing this sample makes them slower, the flip test by three
// reads per byte.
std::vector<std::uint8_t> SampleBundle() {
  MeshData mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.triangles = {0, 1, 2};
  BundleWriter w;
  w.Add("LOWRES_Test", AssetKind::Scene, R"({"nodes": []})");
  w.AddMesh("tile", mesh);
  w.Add("picture", AssetKind::Image, std::vector<std::uint8_t>(300, 0xab));
  return w.Write();
}

// A bundle file around a hand-made payload; the header fields can be set to lie.
struct Crafted {
  std::vector<std::uint8_t> payload;
  std::optional<std::uint64_t> declaredPayload = {};
  std::optional<std::uint64_t> declaredCompressed = {};
  std::uint16_t version = 1;
  std::uint16_t flags = 0;
  size_t trailingBytes = 0;

  std::vector<std::uint8_t> File() const {
    std::vector<std::uint8_t> compressed(ZSTD_compressBound(payload.size()));
    size_t n =
        ZSTD_compress(compressed.data(), compressed.size(), payload.data(), payload.size(), 3);
    compressed.resize(n);
    // The padding is added before the header is written, so the declared compressed size includes
    // it. The header then agrees with the file, and only the end of the compressed frame shows
    // that bytes are left over.
    compressed.resize(n + trailingBytes, 0x5a);
    std::vector<std::uint8_t> file;
    ByteWriter out(file);
    // The header takes 24 bytes: four of magic, two each for version and flags, and eight for each
    // of the two sizes.
    out.Text("KSTB");
    out.U16(version);
    out.U16(flags);
    out.U64(declaredPayload.value_or(payload.size()));
    out.U64(declaredCompressed.value_or(compressed.size()));
    out.Bytes(compressed);
    return file;
  }
};

// An index with one entry (kind, name, offset, size) followed by dataBytes of data.
std::vector<std::uint8_t> Index(std::uint32_t count, std::uint8_t kind, std::string_view name,
                                std::uint64_t offset, std::uint64_t size, size_t dataBytes) {
  std::vector<std::uint8_t> p;
  ByteWriter out(p);
  // The count is written as given while exactly one entry follows, so a caller can declare more
  // entries than exist or append the others itself.
  out.U32(count);
  out.U8(kind);
  out.U16(static_cast<std::uint16_t>(name.size()));
  out.U64(offset);
  out.U64(size);
  out.Text(name);
  // With the name "pic" the index takes 4 + 1 + 2 + 8 + 8 + 3 = 26 bytes, so ten data bytes give
  // the 36 byte payload that the size cases below expect.
  p.resize(p.size() + dataBytes, 0x11);
  return p;
}

// Folds success into the word "accepted", so one string comparison covers both outcomes. The
// bundle name is fixed to b, which is why the expected messages start with "bundle b: ".
std::string ReadError(std::span<const std::uint8_t> bytes,
                      std::uint64_t limit = BundleReader::kDefaultMaxPayloadBytes) {
  std::string error;
  auto bundle = BundleReader::Read(bytes, "b", error, limit);
  return bundle ? std::string("accepted") : error;
}

TEST(BundleDamage, EveryTruncationIsRefused) {
  auto good = SampleBundle();
  // Runs from the empty file up to one byte short of the whole, so the cuts fall in the header as
  // well as in the compressed data.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string error = ReadError(std::span(good.data(), n));
    EXPECT_NE(error, "accepted") << "cut at " << n;
    EXPECT_TRUE(error.starts_with("bundle b: ")) << error;
  }
}

// Whether two bundles hold the same assets with the same bytes.
bool SameContent(const Bundle& a, const Bundle& b) {
  // The four-iterator form of std::equal also compares the lengths, so an asset that is missing or
  // has grown shorter counts as a difference. Order matters too.
  return std::equal(a.assets().begin(), a.assets().end(), b.assets().begin(), b.assets().end(),
                    [](const BundleAsset& x, const BundleAsset& y) {
                      return x.name == y.name && x.kind == y.kind &&
                             std::equal(x.bytes.begin(), x.bytes.end(), y.bytes.begin(),
                                        y.bytes.end());
                    });
}

TEST(BundleDamage, EveryFlippedByteIsRefusedOrHarmless) {
  // Header fields are checked against the bytes at hand and the compressed frame carries a
  // checksum of the payload. A few bits of a compressed frame do not change its output; a flip
  // there may pass, but only with the original content.
  auto good = SampleBundle();
  std::string error;
  auto original = BundleReader::Read(good, "b", error);
  ASSERT_TRUE(original);
  int refused = 0, flips = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    // Tries the lowest bit, the highest bit and all bits of each byte.
    for (std::uint8_t mask : {0x01, 0x80, 0xff}) {
      auto bytes = good;
      bytes[i] ^= mask;
      ++flips;
      auto damaged = BundleReader::Read(bytes, "b", error);
      if (!damaged) {
        ++refused;
        EXPECT_FALSE(error.empty());
      } else {
        EXPECT_TRUE(SameContent(*damaged, *original)) << "byte " << i << " mask " << int(mask);
      }
    }
  }
  // At most three of all the flips may be accepted. Without this bound the test would also pass if
  // the reader ignored damage that happens to leave the content intact.
  EXPECT_GE(refused, flips - 3);
}

TEST(BundleDamage, BadHeadersAndIndexesGiveTheirReason) {
  auto image = static_cast<std::uint8_t>(AssetKind::Image);
  // One image of ten bytes at offset 0. The header cases reuse it so that the index gives no
  // second reason for a refusal.
  auto valid = Index(1, image, "pic", 0, 10, 10);
  struct Case {
    const char* what;
    Crafted crafted;
    const char* error;
  };
  // In the case with room for one, 32 bytes follow the count while the fixed fields of two entries
  // need 2 * 19 = 38, so the count itself is refused. Offset 11 with size 0 is refused although it
  // covers no bytes, because it starts beyond the ten that exist. In the last case 1 + (2^64 - 1)
  // wraps to 0, so a plain check of offset plus size would let it through.
  const Case cases[] = {
      {"version", {valid, {}, {}, 2}, "bundle b: unsupported version 2"},
      {"flags", {valid, {}, {}, 1, 4}, "bundle b: unknown flags 0x4"},
      {"compressed size larger than the file",
       {valid, {}, 1000},
       "bundle b: header declares 1000 compressed bytes, "},
      {"bytes after the frame",
       {valid, {}, {}, 1, 0, 3},
       "bundle b: bytes after the end of the compressed payload"},
      {"payload shorter than declared",
       {valid, 100},
       "bundle b: payload is 36 bytes, header declares 100"},
      {"payload longer than declared",
       {valid, 20},
       "bundle b: payload is larger than the declared 20 bytes"},
      {"payload above the limit",
       {valid, BundleReader::kDefaultMaxPayloadBytes + 1},
       "bundle b: payload of 1073741825 bytes exceeds the limit"},
      {"empty payload", {{}}, "bundle b: payload too short for an index"},
      {"too many assets",
       {Index(0xffffffff, image, "pic", 0, 10, 10)},
       "bundle b: index declares 4294967295 assets"},
      {"two declared, room for one",
       {Index(2, image, "pic", 0, 10, 10)},
       "bundle b: index declares 2 assets"},
      {"unknown kind",
       {Index(1, 99, "pic", 0, 10, 10)},
       "bundle b: index entry 0 has unknown kind 99"},
      {"kind zero", {Index(1, 0, "pic", 0, 10, 10)}, "bundle b: index entry 0 has unknown kind 0"},
      {"empty name",
       {Index(1, image, "", 0, 10, 10)},
       "bundle b: index entry 0 has an invalid name"},
      {"name with NUL",
       {Index(1, image, std::string_view("p\0c", 3), 0, 10, 10)},
       "bundle b: index entry 0 has an invalid name"},
      {"asset past the end",
       {Index(1, image, "pic", 5, 10, 10)},
       "bundle b: asset pic (image) lies outside the data"},
      {"offset past the end",
       {Index(1, image, "pic", 11, 0, 10)},
       "bundle b: asset pic (image) lies outside the data"},
      {"size wraps around",
       {Index(1, image, "pic", 1, ~std::uint64_t{0}, 10)},
       "bundle b: asset pic (image) lies outside the data"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ReadError(c.crafted.File()).starts_with(c.error))
        << c.what << ": " << ReadError(c.crafted.File());
  }
  // The same payload with an honest header is accepted, which shows that the header cases fail for
  // the changed field alone.
  EXPECT_EQ(ReadError(Crafted{valid}.File()), "accepted");

  // The second entry is appended by hand because Index writes only one. The two assets use
  // separate ranges, bytes 0 to 3 and 4 to 7, so the repeated name and kind are the only fault.
  auto twice = Index(2, image, "pic", 0, 4, 0);
  ByteWriter(twice).U8(image);
  ByteWriter more(twice);
  more.U16(3);
  more.U64(4);
  more.U64(4);
  more.Text("pic");
  twice.resize(twice.size() + 8);
  EXPECT_EQ(ReadError(Crafted{twice}.File()), "bundle b: asset pic (image) appears twice");

  // After the count there are 41 bytes, enough for the 38 that two entries need at least. The
  // count passes, and the overlong name of entry 1 is what fails.
  auto cut = Index(2, image, "pic", 0, 4, 0);
  ByteWriter entry(cut);
  entry.U8(image);
  entry.U16(0xffff);  // a name longer than what follows
  entry.U64(0);
  entry.U64(0);
  EXPECT_EQ(ReadError(Crafted{cut}.File()), "bundle b: index entry 1 is truncated");

  std::vector<std::uint8_t> junk = {'N', 'O', 'P', 'E', 1, 0, 0, 0};
  // Longer than the 24 byte header, so the length cannot be the reason for the refusal.
  junk.resize(40);
  EXPECT_EQ(ReadError(junk), "bundle b: not a bundle (bad magic)");
  // Five bytes are too few for a header, yet the wrong magic is reported, so it takes precedence
  // over the truncation.
  EXPECT_EQ(ReadError(std::vector<std::uint8_t>{'J', 'P', 'E', 'G', 0}),
            "bundle b: not a bundle (bad magic)");
  EXPECT_EQ(ReadError({}), "bundle b: truncated header (0 bytes)");
}

TEST(BundleDamage, LyingSizesDoNotCauseLargeAllocations) {
  if (!test::AllocationProbe::Available())
    GTEST_SKIP() << "no allocation probe in sanitizer builds";
  auto image = static_cast<std::uint8_t>(AssetKind::Image);
  // Far below the sizes claimed in the blocks that follow, but with ample room for the reader's
  // ordinary work.
  const size_t kSmall = size_t{8} << 20;
  {
    // A tiny frame whose header claims 900 MB of payload.
    Crafted crafted{Index(1, image, "pic", 0, 10, 10), std::uint64_t{900} << 20};
    auto file = crafted.File();
    // The probe starts after the file is built, so the buffers used for crafting it are not
    // measured.
    test::AllocationProbe probe;
    EXPECT_NE(ReadError(file), "accepted");
    EXPECT_LT(probe.largest(), kSmall);
  }
  {
    // A real 64 MB payload of zeros is refused by a 16 MB limit before anything is inflated.
    Crafted crafted{Index(1, image, "pic", 0, 64 << 20, 64 << 20)};
    auto file = crafted.File();
    EXPECT_LT(file.size(), size_t{1} << 20);
    test::AllocationProbe probe;
    EXPECT_TRUE(ReadError(file, 16 << 20)
                    .starts_with("bundle b: payload of 67108890 bytes exceeds the limit"));
    EXPECT_LT(probe.largest(), kSmall);
  }
  {
    // A million index entries declared in a payload of a few bytes.
    Crafted crafted{Index(1'000'000, image, "pic", 0, 10, 10)};
    auto file = crafted.File();
    test::AllocationProbe probe;
    EXPECT_NE(ReadError(file), "accepted");
    EXPECT_LT(probe.largest(), kSmall);
  }
}

}  // namespace
}  // namespace kst
