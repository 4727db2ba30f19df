#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace kst {

// A visitor that passes over every field: a derived visitor overrides the kinds it looks at
// (with `using FieldSkipper::Field;` where it overrides some Field overloads only).
class FieldSkipper : public FieldVisitor {
 public:
  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, double&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, Vec2&) override {}
  void Field(std::string_view, Vec3&) override {}
  void Field(std::string_view, Vec4&) override {}
  void Field(std::string_view, std::vector<std::string>&) override {}
  void Field(std::string_view, std::vector<float>&) override {}
  void Field(std::string_view, std::vector<int>&) override {}
  void Reference(std::string_view, RefBase&, const RefType&) override {}
  void ReferenceList(std::string_view, const RefListAccess&, const RefType&) override {}
  void AssetField(std::string_view, const AssetAccess&) override {}
  void AssetList(std::string_view, const AssetListAccess&) override {}
};

}  // namespace kst
