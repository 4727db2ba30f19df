/*
 * Folds a component's fields into one running hash: AddComponent hands this visitor to
 * Component::Fields, whose calls come back into the overloads below and feed h_. Field names are
 * ignored, so values count by their order alone.
 */
#include "platform/scene/FieldSignature.h"

#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

namespace kst {

void FieldSignature::AddComponent(Component& component) {
  // The address tells apart two components whose fields are equal.
  h_.Add(&component);
  component.Fields(*this);
}

void FieldSignature::AddAsset(const Asset* asset) {
  // The pointer goes in even when null, so clearing an asset slot changes the input too.
  h_.Add(asset);
  if (asset) asset->AddShownState(h_);
}

template <class T>
void FieldSignature::Values(const std::vector<T>& v) {
  // The count keeps neighbouring lists apart: {1}, {2, 3} feeds 1, 1, 2, 2, 3, while {1, 2}, {3}
  // feeds 2, 1, 2, 1, 3.
  h_.Add(v.size());
  for (const T& value : v) h_.Add(value);
}

void FieldSignature::Field(std::string_view, bool& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, int& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, float& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, double& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, std::string& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, Vec2& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, Vec3& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, Vec4& v) {
  h_.Add(v);
}
void FieldSignature::Field(std::string_view, std::vector<std::string>& v) {
  Values(v);
}
void FieldSignature::Field(std::string_view, std::vector<float>& v) {
  Values(v);
}
void FieldSignature::Field(std::string_view, std::vector<int>& v) {
  Values(v);
}

void FieldSignature::Reference(std::string_view, RefBase& ref, const RefType&) {
  // Only the target's identity counts, not its content.
  h_.Add(ref.object());
}

void FieldSignature::ReferenceList(std::string_view, const RefListAccess& list, const RefType&) {
  const size_t n = list.size();
  h_.Add(n);
  for (size_t i = 0; i < n; ++i) h_.Add(list.at(i).object());
}

void FieldSignature::AssetField(std::string_view, const AssetAccess& asset) {
  AddAsset(asset.get().get());
}

void FieldSignature::AssetList(std::string_view, const AssetListAccess& list) {
  const size_t n = list.size();
  h_.Add(n);
  for (size_t i = 0; i < n; ++i) AddAsset(list.get(i).get());
}

}  // namespace kst
