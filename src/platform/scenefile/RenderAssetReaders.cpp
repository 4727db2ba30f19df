/*
 * Builds textures, materials and meshes from the JSON descriptions in a scene file. A reader
 * checks members as it needs them, reports a bad one through the context under its key, and
 * returns null when no usable asset can be made; ReadMaterial is more lenient and only drops the
 * bad entry. Files and other assets are reached through the context alone, which resolves file
 * names against the declaring file and may build a named texture on the spot.
 */
#include "platform/scenefile/RenderAssetReaders.h"

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/bundle/MeshData.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Texture.h"

namespace kst {
namespace {

// `out` is written only after every element has been checked, so a refused color leaves the
// caller's value alone. Three numbers get alpha 1: [1, 0, 0] becomes (1, 0, 0, 1).
bool ReadColor(const nlohmann::json& j, Vec4& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (auto& c : j)
    if (!c.is_number()) return false;
  out = Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
             j.size() == 4 ? j[3].get<float>() : 1.0f);
  return true;
}

struct WrapModeName {
  std::string_view name;
  Texture::WrapMode mode;
};
constexpr std::array kWrapModes{WrapModeName{"Repeat", Texture::WrapMode::Repeat},
                                WrapModeName{"Clamp", Texture::WrapMode::Clamp}};

// The description's "wrapMode" (Repeat when absent); nullopt (logged) for any other value.
std::optional<Texture::WrapMode> ReadWrapMode(const nlohmann::json& d, AssetContext& context) {
  const auto it = d.find("wrapMode");
  if (it == d.end()) return Texture::WrapMode::Repeat;
  // The type test guards get<std::string>(), which throws on other types. A non-string and an
  // unknown name both fall through to the error below; the comparison is case-sensitive.
  if (it->is_string())
    for (const WrapModeName& w : kWrapModes)
      if (w.name == it->get<std::string>()) return w.mode;
  context.Error("wrapMode", "must be \"Repeat\" or \"Clamp\"");
  return std::nullopt;
}

// The bytes of the file named by the description's "file" member; nullopt (logged) otherwise.
std::optional<std::string> ReadNamedFile(const nlohmann::json& d, AssetContext& context) {
  // Callers must have checked that "file" exists: operator[] on a const JSON object requires the
  // key to be present.
  if (!d["file"].is_string()) {
    context.Error("file", "must be a file name");
    return std::nullopt;
  }
  return context.ReadFile(d["file"].get<std::string>());
}

// Joins decoded meshes into one mesh, piece i becoming sub-mesh i (one material slot each).
std::shared_ptr<Mesh> FromMeshData(const std::vector<MeshData>& pieces) {
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<Vec3> normals;
  std::vector<Vec4> tangents;
  std::vector<std::vector<int>> subMeshes;
  // A piece may lack uv, normals or tangents, but the joined arrays run parallel to the vertices.
  // One piece with a differing count therefore drops that attribute for the whole mesh.
  bool allUv = true;
  bool allNormals = true;
  bool allTangents = true;
  for (const MeshData& data : pieces) {
    // Indices in a piece count from its own first vertex, so they are shifted by the vertices
    // gathered before it. If the first piece has 4 vertices, index 2 of the second becomes 6. The
    // base must be taken before the insert.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), data.vertices.begin(), data.vertices.end());
    allUv = allUv && data.uv.size() == data.vertices.size();
    allNormals = allNormals && data.normals.size() == data.vertices.size();
    allTangents = allTangents && data.tangents.size() == data.vertices.size();
    uv.insert(uv.end(), data.uv.begin(), data.uv.end());
    normals.insert(normals.end(), data.normals.begin(), data.normals.end());
    tangents.insert(tangents.end(), data.tangents.begin(), data.tangents.end());
    std::vector<int> triangles;
    triangles.reserve(data.triangles.size());
    for (uint32_t index : data.triangles) triangles.push_back(base + static_cast<int>(index));
    subMeshes.push_back(std::move(triangles));
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  if (allUv) mesh->SetUV(std::move(uv));
  // SetTriangles addresses a sub-mesh by its index, so the count is set first.
  mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
  for (size_t i = 0; i < subMeshes.size(); ++i)
    mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
  // Normals are derived from vertices and triangles, so this has to follow both.
  if (allNormals) {
    mesh->SetNormals(std::move(normals));
  } else {
    mesh->RecalculateNormals();
  }
  // Tangents depend on texture coordinates as well as normals. They come last, and are left unset
  // when there are no usable uv to compute them from.
  if (allTangents) {
    mesh->SetTangents(std::move(tangents));
  } else if (allUv) {
    mesh->RecalculateTangents();
  }
  mesh->RecalculateBounds();
  return mesh;
}

// Decodes one mesh file; nullopt (logged) when it can't be read or is not a mesh.
std::optional<MeshData> ReadMeshFile(const std::string& file, AssetContext& context) {
  auto bytes = context.ReadFile(file);
  // The context has already reported the failed read.
  if (!bytes) return std::nullopt;
  std::string error;
  auto data = MeshData::Decode(
      std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
  if (!data) context.Error("file", file + " is not a mesh: " + error);
  return data;
}

}  // namespace

std::shared_ptr<Asset> RenderAssetReaders::ReadTexture(const nlohmann::json& d,
                                                       AssetContext& context) {
  // Checked ahead of everything else, so a bad wrap mode fails both forms of texture before a file
  // is read.
  const std::optional<Texture::WrapMode> wrapMode = ReadWrapMode(d, context);
  if (!wrapMode) return nullptr;
  // With "file" present, "color" and "size" are not looked at.
  if (d.contains("file")) {
    auto bytes = ReadNamedFile(d, context);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<Texture>();
    if (!texture->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()))) {
      context.Error("file", "is not a PNG or JPEG picture");
      return nullptr;
    }
    texture->wrapMode = *wrapMode;
    return texture;
  }
  // White is the default: a description with neither "file", "color" nor "size" gives a single
  // white pixel.
  Vec4 color(1);
  if (d.contains("color") && !ReadColor(d["color"], color)) {
    context.Error("color", "must be [r, g, b] or [r, g, b, a]");
    return nullptr;
  }
  int w = 1;
  int h = 1;
  if (d.contains("size")) {
    const auto& s = d["size"];
    // The order of the tests matters: the array shape comes before the indexing, and the integer
    // checks before get<int>(). [4096, 1] passes, [256, 0] does not, and [2.0, 2] is refused
    // because 2.0 parses as a floating-point number.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<int>() < 1 || s[1].get<int>() < 1 || s[0].get<int>() > 4096 ||
        s[1].get<int>() > 4096) {
      context.Error("size", "must be [width, height] of 1 to 4096 pixels");
      return nullptr;
    }
    w = s[0].get<int>();
    h = s[1].get<int>();
  }
  auto texture = std::make_shared<Texture>(w, h);
  texture->Fill(color);
  texture->wrapMode = *wrapMode;
  return texture;
}

std::shared_ptr<Asset> RenderAssetReaders::ReadMaterial(const nlohmann::json& d,
                                                        AssetContext& context) {
  // value() throws if "shader" is present but not a string; SceneFileLoad::FindAsset catches that
  // and fails this asset only.
  auto material = std::make_shared<Material>(d.value("shader", std::string("Standard")));
  if (auto it = d.find("textures"); it != d.end()) {
    if (!it->is_object()) {
      context.Error("textures", "must be an object of property → texture name");
    } else {
      for (auto& [property, value] : it->items()) {
        if (!value.is_string()) {
          context.Error("textures", property + " must name a texture");
          continue;
        }
        // The lookup builds a texture that is declared but not made yet, so the order of assets in
        // the file does not matter. A name that belongs to another kind of asset casts to null and
        // is reported like a missing one.
        auto texture =
            std::dynamic_pointer_cast<Texture>(context.FindAsset(value.get<std::string>()));
        if (!texture) {
          context.Error("textures", property + ": no texture named " + value.get<std::string>());
          continue;
        }
        material->SetTexture(property, std::move(texture));
      }
    }
  }
  if (auto it = d.find("floats"); it != d.end() && it->is_object()) {
    for (auto& [property, value] : it->items()) {
      if (value.is_number()) {
        material->SetFloat(property, value.get<float>());
      } else {
        context.Error("floats", property + " must be a number");
      }
    }
  }
  if (auto it = d.find("colors"); it != d.end() && it->is_object()) {
    for (auto& [property, value] : it->items()) {
      // A refused color is reported and skipped, while the remaining properties still apply.
      Vec4 c;
      if (ReadColor(value, c)) {
        material->SetColor(property, c);
      } else {
        context.Error("colors", property + " must be [r, g, b] or [r, g, b, a]");
      }
    }
  }
  return material;
}

std::shared_ptr<Asset> RenderAssetReaders::ReadMesh(const nlohmann::json& d,
                                                    AssetContext& context) {
  // "file": one mesh; "files": several, one sub-mesh (material slot) each.
  if (d.contains("file") || d.contains("files")) {
    // Both spellings become one list: "file": "globe.kmesh" is treated as ["globe.kmesh"]. When
    // both are given, "files" wins.
    nlohmann::json files = d.contains("files") ? d["files"] : nlohmann::json::array({d["file"]});
    if (!files.is_array() || files.empty() || files.size() > 64) {
      context.Error("files", "must list 1 to 64 mesh files");
      return nullptr;
    }
    std::vector<MeshData> pieces;
    for (auto& f : files) {
      if (!f.is_string()) {
        context.Error("files", "must be file names");
        return nullptr;
      }
      auto data = ReadMeshFile(f.get<std::string>(), context);
      // One unreadable piece fails the whole mesh. Leaving it out would shift the later pieces to
      // other sub-mesh numbers, and with them their material slots.
      if (!data) return nullptr;
      pieces.push_back(std::move(*data));
    }
    return FromMeshData(pieces);
  }
  const std::string primitive = d.value("primitive", std::string());
  if (primitive == "sphere") {
    // The type of each default decides what value() converts to, so "radius": 40 is read as a
    // float and "segments" as an int.
    return MeshPrimitives::Sphere(d.value("radius", 1.0f), d.value("segments", 64),
                                  d.value("rings", 32), d.value("hemispheres", false));
  }
  if (primitive == "quad") return MeshPrimitives::Quad();
  if (primitive == "cylinder") return MeshPrimitives::Cylinder(d.value("segments", 12));
  context.Error("primitive", "must be \"sphere\", \"cylinder\" or \"quad\" (or give a \"file\")");
  return nullptr;
}

}  // namespace kst
