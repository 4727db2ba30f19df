#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/FieldVisitor.h"

namespace kst {

// Reads a component's fields from the "fields" object of its scene-file description. Values of
// the wrong type are reported and leave the field as it was. References and assets can only be
// looked up once the whole file is read, so they are handed to the sink, which links them later.
class JsonFieldReader final : public FieldVisitor {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void FieldError(std::string_view pointer, std::string_view message) = 0;
    // `path` is the text of the reference ("Canvas/Panel", "Canvas/Panel:Toggle").
    virtual void LinkReference(RefBase& ref, const RefType& type, std::string path,
                               std::string pointer) = 0;
    using AssetSetter = std::function<bool(const std::shared_ptr<Asset>&)>;
    virtual void LinkAsset(AssetSetter set, std::string name, std::string pointer) = 0;
  };

  // `fields` must be a JSON object; `pointer` is its place in the file.
  JsonFieldReader(const nlohmann::json& fields, std::string pointer, Sink& sink);

  // Counts a member as read by someone else.
  void MarkUsed(std::string_view name) { used_.emplace(name); }
  // Reports each member of the object that nobody read, with `message`.
  void ReportUnknownFields(std::string_view message);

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
  // The member `name` (marked as used), or null when the file does not set it.
  const nlohmann::json* Member(std::string_view name);
  template <class T>
  void Scalar(std::string_view name, T& v);
  template <class T>
  void List(std::string_view name, std::vector<T>& v);
  template <class V>
  void Vector(std::string_view name, V& v);
  void WrongType(std::string_view pointer, std::string_view expected, const nlohmann::json& got);

  const nlohmann::json& fields_;
  std::string pointer_;
  Sink& sink_;
  std::set<std::string, std::less<>> used_;
};

}  // namespace kst
