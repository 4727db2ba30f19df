/*
 * Turns visited fields into members of one ordered JSON object. Each override builds a JSON value
 * and stores it through Slot, which creates the member or overwrites one of the same name. Floats,
 * alone or inside vectors and lists, pass through Number, so they are written alike everywhere.
 * The values arrive as non-const references because the visitor interface serves readers too;
 * nothing is assigned to them here.
 */
#include "platform/scenefile/JsonFieldWriter.h"

#include <charconv>
#include <cmath>

#include "platform/scenefile/ScenePath.h"

namespace kst {
namespace {

using ojson = nlohmann::ordered_json;

template <class V>
ojson VectorArray(const V& v) {
  ojson a = ojson::array();
  for (int i = 0; i < V::length(); ++i) a.push_back(JsonFieldWriter::Number(v[i]));
  return a;
}

ojson PathOrNull(const RefBase& ref) {
  Object* o = ref.object();
  return o ? ojson(ScenePath::Of(o)) : ojson(nullptr);
}

ojson NameOrNull(const std::shared_ptr<Asset>& a) {
  return a ? ojson(a->name) : ojson(nullptr);
}

}  // namespace

ojson JsonFieldWriter::Number(float v) {
  if (!std::isfinite(v)) return nullptr;
  v += 0.0f;  // -0 shows as 0
  char buf[32];
  // Without a precision argument to_chars gives the shortest digits that identify the float.
  // Reading them back as a double yields the double nearest to that short text, which is what the
  // JSON library then prints.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // The plain widening stays as the result if the conversion to text fails.
  double d = v;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

ojson JsonFieldWriter::Array(const Vec3& v) {
  return VectorArray(v);
}

void JsonFieldWriter::Field(std::string_view name, bool& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Field(std::string_view name, int& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Field(std::string_view name, float& v) {
  Slot(name) = Number(v);
}
void JsonFieldWriter::Field(std::string_view name, double& v) {
  // A double needs no detour through text, and Number would narrow it to a float.
  Slot(name) = std::isfinite(v) ? ojson(v) : ojson(nullptr);
}
void JsonFieldWriter::Field(std::string_view name, std::string& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Field(std::string_view name, Vec2& v) {
  Slot(name) = VectorArray(v);
}
void JsonFieldWriter::Field(std::string_view name, Vec3& v) {
  Slot(name) = VectorArray(v);
}
void JsonFieldWriter::Field(std::string_view name, Vec4& v) {
  Slot(name) = VectorArray(v);
}
void JsonFieldWriter::Field(std::string_view name, std::vector<std::string>& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Field(std::string_view name, std::vector<int>& v) {
  Slot(name) = v;
}
void JsonFieldWriter::Field(std::string_view name, std::vector<float>& v) {
  // Built by hand, since assigning the vector directly would widen each float and skip Number.
  ojson a = ojson::array();
  for (float f : v) a.push_back(Number(f));
  Slot(name) = std::move(a);
}

void JsonFieldWriter::Reference(std::string_view name, RefBase& ref, const RefType&) {
  Slot(name) = PathOrNull(ref);
}

void JsonFieldWriter::ReferenceList(std::string_view name, const RefListAccess& list,
                                    const RefType&) {
  ojson a = ojson::array();
  // An empty reference is written as null rather than left out, so array index i stays list index
  // i.
  for (size_t i = 0, n = list.size(); i < n; ++i) a.push_back(PathOrNull(list.at(i)));
  Slot(name) = std::move(a);
}

void JsonFieldWriter::AssetField(std::string_view name, const AssetAccess& asset) {
  Slot(name) = NameOrNull(asset.get());
}

void JsonFieldWriter::AssetList(std::string_view name, const AssetListAccess& list) {
  ojson a = ojson::array();
  for (size_t i = 0, n = list.size(); i < n; ++i) a.push_back(NameOrNull(list.get(i)));
  Slot(name) = std::move(a);
}

}  // namespace kst
