/*
 * Keeps a shader name and three name-ordered property tables, with setters that overwrite or
 * insert and getters that fall back to a default. Each mutator raises the version once per call,
 * even when the value stays the same, while the signature is built from the contents.
 */
#include "platform/render/Material.h"

#include "platform/scene/SignatureHasher.h"

namespace kst {
namespace {

// The string_view lookup needs no temporary string; a std::string key is built only when the
// property is new.
template <class Table, class Value>
void Put(Table& table, std::string_view key, Value value) {
  auto it = table.find(key);
  if (it == table.end())
    table.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

template <class Table>
typename Table::mapped_type Get(const Table& table, std::string_view key,
                                typename Table::mapped_type fallback) {
  auto it = table.find(key);
  return it == table.end() ? fallback : it->second;
}

}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)) {}

// version_ is not copied: the new material counts from 0, so version numbers of two materials
// cannot be compared.
Material::Material(const Material& other)
    : Asset(other),
      shader_(other.shader_),
      textures_(other.textures_),
      floats_(other.floats_),
      colors_(other.colors_) {}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  ++version_;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  Put(textures_, property, std::move(texture));
  ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  return Get(textures_, property, nullptr);
}

void Material::SetFloat(std::string_view property, float value) {
  Put(floats_, property, value);
  ++version_;
}

float Material::GetFloat(std::string_view property) const {
  return Get(floats_, property, 0.0f);
}

void Material::SetColor(std::string_view property, const Vec4& color) {
  Put(colors_, property, color);
  ++version_;
}

Vec4 Material::GetColor(std::string_view property) const {
  return Get(colors_, property, Vec4(0));
}

// A texture property set to null still counts as present, although GetTexture returns null for it
// just as for an absent one.
bool Material::HasProperty(std::string_view property) const {
  return textures_.contains(property) || floats_.contains(property) || colors_.contains(property);
}

// The shader name stays as it is, and the version rises by one however many properties are taken.
void Material::CopyPropertiesFrom(const Material& other) {
  for (auto& [k, v] : other.textures_) textures_[k] = v;
  for (auto& [k, v] : other.floats_) floats_[k] = v;
  for (auto& [k, v] : other.colors_) colors_[k] = v;
  ++version_;
}

// The maps iterate in name order, so equal contents are added in the same order however they were
// set. A null texture adds its name and null pointer but no further state.
void Material::AddShownState(SignatureHasher& h) const {
  h.Add(shader_);
  for (const auto& [name, value] : floats_) {
    h.Add(name);
    h.Add(value);
  }
  for (const auto& [name, value] : colors_) {
    h.Add(name);
    h.Add(value);
  }
  for (const auto& [name, texture] : textures_) {
    h.Add(name);
    h.Add(texture.get());
    if (texture) texture->AddShownState(h);
  }
}

}  // namespace kst
