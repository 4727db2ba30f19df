#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/FieldVisitor.h"

namespace kst {

// Writes a component's fields into a JSON object, as the state dump shows them: numbers, strings
// and booleans as themselves, vectors and lists as arrays, references as the path of the node
// they point at (a component reference as its node's path; null when empty), assets by name
// (null when absent).
class JsonFieldWriter final : public FieldVisitor {
 public:
  explicit JsonFieldWriter(nlohmann::ordered_json& out) : out_(out) {}

  // A float as the JSON number with the shortest text that reads back as the same float (so 0.1f
  // shows as 0.1, not 0.10000000149011612); NaN and infinities as null.
  static nlohmann::ordered_json Number(float v);
  static nlohmann::ordered_json Array(const Vec3& v);

  void Field(std::string_view name, bool& v) override;
  void Field(std::string_view name, int& v) override;
  void Field(std::string_view name, float& v) override;
  void Field(std::string_view name, double& v) override;
  void Field(std::string_view name, std::string& v) override;
  void Field(std::string_view name, Vec2& v) override;
  void Field(std::string_view name, Vec3& v) override;
  void Field(std::string_view name, Vec4& v) override;
  void Field(std::string_view name, std::vector<std::string>& v) override;
  void Field(std::string_view name, std::vector<float>& v) override;
  void Field(std::string_view name, std::vector<int>& v) override;
  void Reference(std::string_view name, RefBase& ref, const RefType& type) override;
  void ReferenceList(std::string_view name, const RefListAccess& list,
                     const RefType& type) override;
  void AssetField(std::string_view name, const AssetAccess& asset) override;
  void AssetList(std::string_view name, const AssetListAccess& list) override;

 private:
  nlohmann::ordered_json& Slot(std::string_view name) { return out_[std::string(name)]; }
  nlohmann::ordered_json& out_;
};

}  // namespace kst
