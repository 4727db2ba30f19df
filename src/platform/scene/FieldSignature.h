#pragma once

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/SignatureHasher.h"

namespace kst {

class Asset;
class Component;

// Adds what a component's own field description holds to a signature, so that whatever a
// component lists in Fields counts for the frame without a second list of it here: values as
// they are, references by the object they point at, assets by which one it is and what of it
// shows (Asset::AddShownState: a texture's or mesh's version, a material's content).
// Only reads: a visit changes no field.
class FieldSignature final : public FieldVisitor {
 public:
  // The hasher that the fields go into, for the caller's own values.
  SignatureHasher& hasher() { return h_; }
  uint64_t value() const { return h_.value(); }

  // The component itself and every field it describes.
  void AddComponent(Component& component);
  void AddAsset(const Asset* asset);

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
  template <class T>
  void Values(const std::vector<T>& v);

  SignatureHasher h_;
};

}  // namespace kst
