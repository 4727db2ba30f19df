#include "platform/scenefile/RenderAssetReaders.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/MeshData.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Texture.h"

namespace kst {
namespace {

bool ReadColor(const nlohmann::json& j, Vec4& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (auto& c : j)
    if (!c.is_number()) return false;
  out = Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
             j.size() == 4 ? j[3].get<float>() : 1.0f);
  return true;
}

// The bytes of the file named by the description's "file" member; nullopt (logged) otherwise.
std::optional<std::string> ReadNamedFile(const nlohmann::json& d, AssetContext& context) {
  if (!d["file"].is_string()) {
    context.Error("file", "must be a file name");
    return std::nullopt;
  }
  return context.ReadFile(d["file"].get<std::string>());
}

std::shared_ptr<Mesh> FromMeshData(const MeshData& data) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({data.vertices.begin(), data.vertices.end()});
  if (data.uv.size() == data.vertices.size()) mesh->SetUV({data.uv.begin(), data.uv.end()});
  mesh->SetTriangles({data.triangles.begin(), data.triangles.end()});
  if (data.normals.size() == data.vertices.size()) {
    mesh->SetNormals({data.normals.begin(), data.normals.end()});
  } else {
    mesh->RecalculateNormals();
  }
  if (data.tangents.size() == data.vertices.size()) {
    mesh->SetTangents({data.tangents.begin(), data.tangents.end()});
  } else if (mesh->uv().size() == mesh->vertexCount()) {
    mesh->RecalculateTangents();
  }
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

std::shared_ptr<Asset> RenderAssetReaders::ReadTexture(const nlohmann::json& d,
                                                       AssetContext& context) {
  if (d.contains("file")) {
    auto bytes = ReadNamedFile(d, context);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<Texture>();
    if (!texture->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()))) {
      context.Error("file", "is not a PNG or JPEG picture");
      return nullptr;
    }
    return texture;
  }
  Vec4 color(1);
  if (d.contains("color") && !ReadColor(d["color"], color)) {
    context.Error("color", "must be [r, g, b] or [r, g, b, a]");
    return nullptr;
  }
  int w = 1;
  int h = 1;
  if (d.contains("size")) {
    const auto& s = d["size"];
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
  return texture;
}

std::shared_ptr<Asset> RenderAssetReaders::ReadMaterial(const nlohmann::json& d,
                                                        AssetContext& context) {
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
  if (d.contains("file")) {
    auto bytes = ReadNamedFile(d, context);
    if (!bytes) return nullptr;
    std::string error;
    auto data = MeshData::Decode(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
    if (!data) {
      context.Error("file", "is not a mesh: " + error);
      return nullptr;
    }
    return FromMeshData(*data);
  }
  const std::string primitive = d.value("primitive", std::string());
  if (primitive == "sphere") {
    return MeshPrimitives::Sphere(d.value("radius", 1.0f), d.value("segments", 64),
                                  d.value("rings", 32), d.value("hemispheres", false));
  }
  if (primitive == "quad") return MeshPrimitives::Quad();
  context.Error("primitive", "must be \"sphere\" or \"quad\" (or give a \"file\")");
  return nullptr;
}

}  // namespace kst
