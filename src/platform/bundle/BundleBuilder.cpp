/*
 * Turns a JSON source description into bundle files plus the manifest bundle that lists them.
 * Build reads the whole description first: ReadBundle and ReadAsset check names and kinds, load
 * the asset files, pass them through PrepareAsset and collect them in one SourceBundle per bundle.
 * Once all names and dependencies have been checked, it starts writing to the output folder,
 * bundle by bundle, and hashes each encoded file for its manifest entry. With merging on,
 * KeptEntries supplies entries of an earlier manifest. The helpers report failure by returning
 * false or nothing, with the reason in error, and callers up the chain put the file or bundle name
 * in front of it.
 */
#include "platform/bundle/BundleBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/FileBytes.h"
#include "platform/bundle/MeshData.h"

namespace kst {
namespace fs = std::filesystem;
namespace {

using Json = nlohmann::json;

// The extension is written with its dot and in lower case, because ReadAsset lowers the path's
// extension before comparing. ".PNG" on disk therefore matches ".png" here, while an entry written
// in upper case would match nothing.
struct KindByExtension {
  std::string_view extension;
  AssetKind kind;
};

// The kind of an asset whose description names none. Scenes and templates are JSON files too,
// so they must always be named.
constexpr std::array kKindsByExtension = {
    KindByExtension{".png", AssetKind::Image},  KindByExtension{".jpg", AssetKind::Image},
    KindByExtension{".jpeg", AssetKind::Image}, KindByExtension{".kmesh", AssetKind::Mesh},
    KindByExtension{".json", AssetKind::Json},  KindByExtension{".txt", AssetKind::Text},
    KindByExtension{".csv", AssetKind::Text},
};

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

// N comes from the array's own length, so a signature cannot be passed with the wrong size. The
// size test must come first: it keeps std::equal from reading past the end of a file shorter than
// the signature.
template <size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&prefix)[N]) {
  return bytes.size() >= N && std::equal(prefix, prefix + N, bytes.begin());
}

// A view, not a copy: the result is valid only while the underlying byte buffer lives and is not
// reallocated.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can have for bytes from 0x80 up.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A flat array of numbers under key (absent = empty), its length a multiple of width.
bool Numbers(const Json& mesh, const char* key, size_t width, std::vector<double>& out,
             std::string& error) {
  auto it = mesh.find(key);
  // An absent key is a success that leaves out empty; PerVertex later takes an empty list to mean
  // that the mesh lacks this attribute.
  if (it == mesh.end()) return true;
  if (!it->is_array()) {
    error = fmt::format("\"{}\" is not a list of numbers", key);
    return false;
  }
  out.reserve(it->size());
  for (const auto& v : *it) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      error = fmt::format("\"{}\" holds something other than a finite number", key);
      return false;
    }
    out.push_back(v.get<double>());
  }
  // Seven numbers under "uv" with width 2 leave a remainder of 1 and are refused, so callers can
  // divide the length by the width without losing a value. An empty list passes.
  if (out.size() % width != 0) {
    error = fmt::format("\"{}\" does not hold groups of {}", key, width);
    return false;
  }
  return true;
}

// Regroups a flat list into one Vec per vertex. The width follows from the size of Vec, which must
// therefore consist of nothing but floats: 12 bytes give 3 components. With width 3, flat[7] lands
// in out[2][1], since 2 * 3 + 1 = 7.
template <typename Vec>
bool PerVertex(const std::vector<double>& flat, size_t vertices, const char* key,
               std::vector<Vec>& out, std::string& error) {
  constexpr size_t width = sizeof(Vec) / sizeof(float);
  if (flat.empty()) return true;
  // Attributes are matched to vertices by position, so a list that is given must cover them all.
  // With 4 vertices, "uv" needs 8 numbers; 6 would make 3 entries and fail.
  if (flat.size() / width != vertices) {
    error = fmt::format("\"{}\" must give one entry per vertex", key);
    return false;
  }
  out.resize(vertices);
  for (size_t i = 0; i < vertices; ++i) {
    for (size_t c = 0; c < width; ++c)
      out[i][static_cast<int>(c)] = static_cast<float>(flat[i * width + c]);
  }
  return true;
}

// A mesh written as JSON: {"vertices": [x, y, z, ...], "uv": [u, v, ...], "triangles": [i, ...],
// "normals": [...], "tangents": [x, y, z, w, ...]}.
bool MeshFromJson(std::string_view text, MeshData& mesh, std::string& error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value and
  // is reported through error like the other failures.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  std::vector<double> vertices, uv, normals, tangents, triangles;
  if (!Numbers(j, "vertices", 3, vertices, error) || !Numbers(j, "uv", 2, uv, error) ||
      !Numbers(j, "normals", 3, normals, error) || !Numbers(j, "tangents", 4, tangents, error) ||
      !Numbers(j, "triangles", 3, triangles, error)) {
    return false;
  }
  // The vertex count is the reference for what follows: the other attributes must match it and
  // triangle indices must stay below it. The limits are tested before the mesh's own vectors are
  // filled.
  const size_t n = vertices.size() / 3;
  if (n > MeshData::kMaxVertices || triangles.size() > MeshData::kMaxIndices) {
    error = "too many vertices or triangles";
    return false;
  }
  if (!PerVertex(vertices, n, "vertices", mesh.vertices, error) ||
      !PerVertex(uv, n, "uv", mesh.uv, error) ||
      !PerVertex(normals, n, "normals", mesh.normals, error) ||
      !PerVertex(tangents, n, "tangents", mesh.tangents, error)) {
    return false;
  }
  for (double index : triangles) {
    // The test is done on the double, before the cast, because converting a negative or too large
    // double to an unsigned integer is undefined. With 4 vertices, 0 to 3 pass, while -1, 4 and
    // 1.5 are refused. Without vertices no index passes.
    if (index < 0 || index >= static_cast<double>(n) || index != std::floor(index)) {
      error = "\"triangles\" holds an index that names no vertex";
      return false;
    }
    mesh.triangles.push_back(static_cast<std::uint32_t>(index));
  }
  return true;
}

// Checks an asset's bytes against its kind; meshes written as JSON are turned into binary.
bool PrepareAsset(AssetKind kind, const fs::path& file, std::vector<std::uint8_t>& bytes,
                  std::string& error) {
  // There is no default label, so a compiler can warn when a new AssetKind lacks a case here. A
  // value outside the enum falls through to the error below the switch.
  switch (kind) {
    case AssetKind::Scene:
    case AssetKind::Template:
    case AssetKind::Json:
    case AssetKind::Manifest:
      if (!Json::accept(AsText(bytes))) {
        error = "not valid JSON";
        return false;
      }
      return true;
    // Just the leading bytes are compared; the picture is not decoded here, so a file damaged
    // further on still passes.
    case AssetKind::Image:
      if (!StartsWith(bytes, kPngSignature) && !StartsWith(bytes, kJpegSignature)) {
        error = "neither PNG nor JPEG";
        return false;
      }
      return true;
    case AssetKind::Mesh: {
      // A .json mesh gets here when its description names the mesh kind, since the extension alone
      // would make it a Json asset. The bytes are replaced by the encoded form, so the bundle
      // holds the same binary format whichever way the mesh was written.
      if (Lower(file.extension().string()) == ".json") {
        MeshData mesh;
        if (!MeshFromJson(AsText(bytes), mesh, error)) return false;
        bytes = mesh.Encode();
        return true;
      }
      // Decoding serves as the check; the decoded mesh is dropped and the file's bytes go into the
      // bundle as they are.
      return MeshData::Decode(bytes, error).has_value();
    }
    case AssetKind::Text:
      return true;
  }
  error = "unknown kind";
  return false;
}

// What is known of one bundle between reading and writing. The writer already holds the prepared
// asset bytes, so the source files are not opened again when the bundle is written.
struct SourceBundle {
  std::string name;  // full name
  std::string variant;
  std::vector<std::string> dependencies;
  BundleWriter writer;
};

// A value of another type counts as missing, just like an absent key. The caller decides what that
// means: an error for "file", a default for "name" or "variant".
std::optional<std::string> Text(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Settles name and kind before the file is opened, so a mistake in the description is reported
// without loading the asset. The bundle's writer is changed in the last step only, after the
// checks have passed.
bool ReadAsset(const Json& a, const fs::path& base, SourceBundle& bundle, std::string& error) {
  if (!a.is_object()) {
    error = "an asset is not an object";
    return false;
  }
  auto file = Text(a, "file");
  if (!file) {
    error = "an asset has no \"file\"";
    return false;
  }
  fs::path path = base / *file;
  // Without a "name", the file name minus folder and last extension is used: "art/hero.png"
  // becomes "hero".
  std::string name = Text(a, "name").value_or(path.stem().string());
  std::optional<AssetKind> kind;
  if (auto kindName = Text(a, "kind")) {
    kind = AssetKindFromName(*kindName);
    if (!kind) {
      error = fmt::format("{}: unknown kind \"{}\"", *file, *kindName);
      return false;
    }
  } else {
    std::string ext = Lower(path.extension().string());
    for (const auto& k : kKindsByExtension) {
      if (k.extension == ext) kind = k.kind;
    }
    if (!kind) {
      error = fmt::format("{}: no \"kind\" and none follows from the file name", *file);
      return false;
    }
  }
  // BundleVerifier can find a folder's manifest bundle by content and needs exactly one, so
  // ordinary bundles must not carry an asset of this kind.
  if (*kind == AssetKind::Manifest) {
    error = fmt::format("{}: the manifest kind is reserved for the manifest bundle", *file);
    return false;
  }
  if (!Bundle::IsValidAssetName(name)) {
    error = fmt::format("{}: unusable asset name \"{}\"", *file, PrintableBundleName(name));
    return false;
  }
  // Name and kind together form the key, as in BundleReader's duplicate check. "hero" may exist
  // once as an image and once as a mesh, but not twice as an image.
  if (bundle.writer.Contains(name, *kind)) {
    error = fmt::format("{}: bundle {} already has a {} named {}", *file, bundle.name,
                        AssetKindName(*kind), name);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, error, BundleReader::kDefaultMaxPayloadBytes)) return false;
  if (!PrepareAsset(*kind, path, bytes, error)) {
    error = fmt::format("{}: {}", *file, error);
    return false;
  }
  bundle.writer.Add(std::move(name), *kind, std::move(bytes));
  return true;
}

bool ReadBundle(const Json& b, const fs::path& base, SourceBundle& bundle, std::string& error) {
  if (!b.is_object()) {
    error = "a bundle is not an object";
    return false;
  }
  auto name = Text(b, "name");
  bundle.variant = Text(b, "variant").value_or("");
  if (!name) {
    error = "a bundle has no \"name\"";
    return false;
  }
  // The checks run on the full name, variant included, because that is the name used for the file,
  // for the manifest entry and in other bundles' dependencies.
  bundle.name = AssetBundleManifest::FullName(*name, bundle.variant);
  if (!IsSafeBundleName(bundle.name) ||
      !AssetBundleManifest::IsConsistent(bundle.name, bundle.variant)) {
    error = fmt::format("unusable bundle name \"{}\" (a name with a variant holds no \".\")",
                        PrintableBundleName(bundle.name));
    return false;
  }
  if (auto deps = b.find("dependencies"); deps != b.end()) {
    if (!deps->is_array()) {
      error = fmt::format("bundle {}: \"dependencies\" is not a list", bundle.name);
      return false;
    }
    for (const auto& d : *deps) {
      if (!d.is_string()) {
        error = fmt::format("bundle {}: a dependency is not a name", bundle.name);
        return false;
      }
      // Names are just collected here. Whether they exist can be told only after the last bundle
      // has been read, so Build checks them.
      bundle.dependencies.push_back(d.get<std::string>());
    }
  }
  auto assets = b.find("assets");
  // The list must be present but may be empty.
  if (assets == b.end() || !assets->is_array()) {
    error = fmt::format("bundle {}: no \"assets\" list", bundle.name);
    return false;
  }
  for (const auto& a : *assets) {
    if (!ReadAsset(a, base, bundle, error)) {
      error = fmt::format("bundle {}: {}", bundle.name, error);
      return false;
    }
  }
  return true;
}

// The path is recorded after the write succeeds, so result.written lists finished files in the
// order they were written.
bool WriteOut(const fs::path& path, std::span<const std::uint8_t> bytes,
              BundleBuilder::Result& result, std::string& error) {
  if (!WriteFileBytes(path, bytes, error)) return false;
  result.written.push_back(path);
  return true;
}

// The entries of the manifest bundle in outDir whose bundle files are still there with their
// listed hash; none when there is no usable manifest bundle.
std::vector<AssetBundleManifest::Entry> KeptEntries(const fs::path& outDir,
                                                    const std::string& platform) {
  // Each failure here yields fewer entries, not an error: a first build into an empty folder has
  // no manifest to read. The error texts are dropped for that reason.
  std::vector<AssetBundleManifest::Entry> kept;
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::error_code ec;
  if (!fs::is_regular_file(outDir / platform, ec) ||
      !ReadFileBytes(outDir / platform, bytes, error, BundleReader::kDefaultMaxPayloadBytes))
    return kept;
  auto bundle = BundleReader::Read(bytes, platform, error);
  if (!bundle) return kept;
  auto manifest = AssetBundleManifest::FromBundle(*bundle, error);
  if (!manifest) return kept;
  for (const auto& entry : manifest->entries()) {
    std::vector<std::uint8_t> file;
    // The hash is recomputed from the file, so a bundle that was deleted or changed since the
    // earlier build drops out of the new manifest.
    if (ReadFileBytes(outDir / entry.name, file, error, BundleReader::kDefaultMaxPayloadBytes) &&
        ContentHash::Of(file) == entry.hash)
      kept.push_back(entry);
  }
  return kept;
}

}  // namespace

std::optional<BundleBuilder::Result> BundleBuilder::Build(const fs::path& source,
                                                          const fs::path& outDir,
                                                          std::string& error) {
  // Default options leave merge off, so the manifest lists this description's bundles alone.
  return Build(source, outDir, Options{}, error);
}

std::optional<BundleBuilder::Result> BundleBuilder::Build(const fs::path& source,
                                                          const fs::path& outDir,
                                                          const Options& options,
                                                          std::string& error) {
  std::vector<std::uint8_t> bytes;
  // The description may be at most 64 MiB.
  if (!ReadFileBytes(source, bytes, error, std::uint64_t{64} << 20)) return std::nullopt;
  std::string_view text = AsText(bytes);
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = fmt::format("{}: not a JSON object", source.string());
    return std::nullopt;
  }
  Result result;
  result.platform = Text(root, "platform").value_or("");
  if (!IsSafeBundleName(result.platform)) {
    error = "the description needs a usable \"platform\" (the manifest bundle's name)";
    return std::nullopt;
  }
  int level = BundleWriter::kDefaultLevel;
  if (auto it = root.find("compressionLevel"); it != root.end()) {
    // The type is tested before the value is read as an int. A level written as 3.0 is refused,
    // since JSON parsing makes it a floating-point number.
    if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 22) {
      error = "\"compressionLevel\" must be a whole number from 1 to 22";
      return std::nullopt;
    }
    level = it->get<int>();
  }
  auto list = root.find("bundles");
  if (list == root.end() || !list->is_array()) {
    error = "the description has no \"bundles\" list";
    return std::nullopt;
  }

  std::vector<SourceBundle> bundles(list->size());
  // Starts with the platform because the manifest bundle is written under that name; a bundle of
  // the same name would be overwritten by it.
  std::set<std::string> names{result.platform};
  for (size_t i = 0; i < bundles.size(); ++i) {
    if (!ReadBundle((*list)[i], source.parent_path(), bundles[i], error)) return std::nullopt;
    if (!names.insert(bundles[i].name).second) {
      error = fmt::format("bundle name {} used twice (or equal to the platform)", bundles[i].name);
      return std::nullopt;
    }
  }
  // Bundles of earlier builds that this one replaces are not kept.
  std::vector<AssetBundleManifest::Entry> kept;
  // Kept apart from names so that dependencies on earlier bundles can be accepted without mixing
  // them with this description's own.
  std::set<std::string> keptNames;
  if (options.merge) {
    for (auto& entry : KeptEntries(outDir, result.platform)) {
      if (names.contains(entry.name)) continue;
      keptNames.insert(entry.name);
      kept.push_back(std::move(entry));
    }
  }
  // Runs after all bundles are read, so a bundle may depend on one listed later. The platform
  // needs its own test because it is in names, yet is no bundle that others can depend on.
  for (const auto& b : bundles) {
    for (const auto& d : b.dependencies) {
      if (d == b.name || d == result.platform || (!names.contains(d) && !keptNames.contains(d))) {
        error = fmt::format("bundle {}: dependency {} is not another bundle of this description",
                            b.name, d);
        return std::nullopt;
      }
    }
  }

  std::error_code ec;
  fs::create_directories(outDir, ec);
  AssetBundleManifest manifest;
  for (auto& entry : kept) manifest.Add(std::move(entry));
  for (auto& b : bundles) {
    std::vector<std::uint8_t> file = b.writer.Write(level);
    if (!WriteOut(outDir / b.name, file, result, error)) return std::nullopt;
    // The hash and size are those of the compressed file as written, which is what KeptEntries and
    // BundleVerifier hash again. A different compression level can thus change the hash though the
    // assets are the same.
    manifest.Add({b.name, b.variant, ContentHash::Of(file), b.dependencies, file.size()});
  }
  // The manifest goes last, when each bundle it lists for this description has been written. If a
  // write fails before that, an earlier manifest is left as it was.
  if (!WriteOut(outDir / result.platform, manifest.WriteBundle(), result, error))
    return std::nullopt;
  return result;
}

}  // namespace kst
