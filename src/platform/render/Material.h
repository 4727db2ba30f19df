#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/EngineMath.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace kst {

// A shader name with named properties: textures, floats and colours (RGBA, 0–1). A property
// exists once it has been set (here, by the scene content, or in the material this one was
// copied from). The copy constructor makes an independent material: its property tables are its
// own, while the textures they point at are shared.
//
// version() grows with every change, so a renderer can tell when to re-read the properties.
class Material : public Asset {
 public:
  explicit Material(std::string shader = "Standard");
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  const char* AssetKind() const override { return "Material"; }
  // By content, not by version: the logic sets some properties every frame to the value they
  // have (the sky's rotation while the sun stands still), and that must not count as a change.
  // The textures add their own state (their pixels change without the material knowing).
  void AddShownState(SignatureHasher& h) const override;

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;  // null when absent
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;  // 0 when absent
  void SetColor(std::string_view property, const Vec4& color);
  Vec4 GetColor(std::string_view property) const;  // transparent black when absent
  bool HasProperty(std::string_view property) const;

  // "_MainTex", the property renderers take the main picture from.
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  // Takes every property of `other` (existing ones of this material are kept unless overwritten).
  void CopyPropertiesFrom(const Material& other);

  using TextureTable = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
  using FloatTable = std::map<std::string, float, std::less<>>;
  using ColorTable = std::map<std::string, Vec4, std::less<>>;
  const TextureTable& textures() const { return textures_; }
  const FloatTable& floats() const { return floats_; }
  const ColorTable& colors() const { return colors_; }

  unsigned long version() const { return version_; }

 private:
  std::string shader_;
  TextureTable textures_;
  FloatTable floats_;
  ColorTable colors_;
  unsigned long version_ = 0;
};

}  // namespace kst
