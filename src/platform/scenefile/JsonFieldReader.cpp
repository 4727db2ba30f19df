/*
 * Reads typed fields out of a JSON object and reports values of the wrong type to a sink. Each
 * read goes through Member, which finds the value and records its name; plain values are then
 * converted on the spot, while paths and asset names are handed to the sink to link. A name that
 * is absent leaves the caller's value as it was, so defaults survive. ReportUnknownFields works
 * from the recorded names, so it has to run after all the fields have been read.
 */
#include "platform/scenefile/JsonFieldReader.h"

#include <climits>
#include <cmath>

#include "platform/scenefile/JsonPointer.h"

namespace kst {
namespace {

using nlohmann::json;

// Conversions of one JSON value to a field type; false when the value has another type.
bool Convert(const json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}
bool Convert(const json& j, int& out) {
  // Unsigned values go first because is_number_integer is true for them too: 18446744073709551615
  // read as long long would become -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    const auto u = j.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto wide = j.get<long long>();
    if (wide < INT_MIN || wide > INT_MAX) return false;
    out = static_cast<int>(wide);
    return true;
  }
  // 3.0 is a whole number as well; 3.5 is not.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // The range is checked before the cast, which is undefined for a double that doesn't fit an
    // int. 2147483648.0 is refused here, and so is NaN, as it differs from its own floor.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}
bool Convert(const json& j, double& out) {
  // Whole numbers count as well, so a file may write 3 for a floating-point field.
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}
bool Convert(const json& j, float& out) {
  double d = 0;
  if (!Convert(j, d)) return false;
  out = static_cast<float>(d);
  return true;
}
bool Convert(const json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// The general text serves float and double; the other types read through Scalar and List have
// their own below.
template <class T>
constexpr const char* kExpected = "a number";
template <>
constexpr const char* kExpected<bool> = "true or false";
template <>
constexpr const char* kExpected<int> = "a whole number";
template <>
constexpr const char* kExpected<std::string> = "a string";

}  // namespace

JsonFieldReader::JsonFieldReader(const nlohmann::json& fields, std::string pointer, Sink& sink)
    : fields_(fields), pointer_(std::move(pointer)), sink_(sink) {}

const nlohmann::json* JsonFieldReader::Member(std::string_view name) {
  auto it = fields_.find(name);
  if (it == fields_.end()) return nullptr;
  // Recorded before the type is looked at, so a member of the wrong type is reported once and not
  // again as unknown.
  used_.emplace(name);
  return &*it;
}

// The found type is the JSON library's name for it, so 3.5 in an int field reads "expected a whole
// number, found number".
void JsonFieldReader::WrongType(std::string_view pointer, std::string_view expected,
                                const nlohmann::json& got) {
  sink_.FieldError(pointer, std::string("expected ") + std::string(expected) + ", found " +
                                std::string(got.type_name()));
}

void JsonFieldReader::ReportUnknownFields(std::string_view message) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it)
    if (!used_.contains(it.key()))
      sink_.FieldError(JsonPointer::Append(pointer_, it.key()), message);
}

template <class T>
void JsonFieldReader::Scalar(std::string_view name, T& v) {
  const json* j = Member(name);
  if (!j) return;
  T value{};
  if (Convert(*j, value)) {
    v = std::move(value);
  } else {
    WrongType(JsonPointer::Append(pointer_, name), kExpected<T>, *j);
  }
}

template <class T>
void JsonFieldReader::List(std::string_view name, std::vector<T>& v) {
  const json* j = Member(name);
  if (!j) return;
  const std::string here = JsonPointer::Append(pointer_, name);
  if (!j->is_array()) return WrongType(here, "an array", *j);
  // Filled on the side and moved over only when every element converts. With [1, "x", 3] for ints,
  // the error points at index 1 and the caller keeps its old list; an empty array does replace it.
  std::vector<T> values;
  values.reserve(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    T value{};
    if (!Convert((*j)[i], value))
      return WrongType(JsonPointer::Append(here, i), kExpected<T>, (*j)[i]);
    values.push_back(std::move(value));
  }
  v = std::move(values);
}

template <class V>
void JsonFieldReader::Vector(std::string_view name, V& v) {
  const json* j = Member(name);
  if (!j) return;
  constexpr int n = V::length();
  const std::string expected = "an array of " + std::to_string(n) + " numbers";
  const std::string here = JsonPointer::Append(pointer_, name);
  // The length has to match exactly: [1, 2] for a Vec3 is an error, not a vector with a default z.
  // Errors point at the whole array, even when a single element is wrong, and leave v unchanged.
  if (!j->is_array() || j->size() != static_cast<size_t>(n)) return WrongType(here, expected, *j);
  V value;
  for (int i = 0; i < n; ++i)
    if (!Convert((*j)[i], value[i])) return WrongType(here, expected, *j);
  v = value;
}

void JsonFieldReader::Field(std::string_view name, bool& v) {
  Scalar(name, v);
}
void JsonFieldReader::Field(std::string_view name, int& v) {
  Scalar(name, v);
}
void JsonFieldReader::Field(std::string_view name, float& v) {
  Scalar(name, v);
}
void JsonFieldReader::Field(std::string_view name, double& v) {
  Scalar(name, v);
}
void JsonFieldReader::Field(std::string_view name, std::string& v) {
  Scalar(name, v);
}
void JsonFieldReader::Field(std::string_view name, Vec2& v) {
  Vector(name, v);
}
void JsonFieldReader::Field(std::string_view name, Vec3& v) {
  Vector(name, v);
}
void JsonFieldReader::Field(std::string_view name, Vec4& v) {
  Vector(name, v);
}
void JsonFieldReader::Field(std::string_view name, std::vector<std::string>& v) {
  List(name, v);
}
void JsonFieldReader::Field(std::string_view name, std::vector<float>& v) {
  List(name, v);
}
void JsonFieldReader::Field(std::string_view name, std::vector<int>& v) {
  List(name, v);
}

void JsonFieldReader::Reference(std::string_view name, RefBase& ref, const RefType& type) {
  const json* j = Member(name);
  if (!j) return;
  std::string here = JsonPointer::Append(pointer_, name);
  // The string test has to come before get_ref, which throws on a value of another type. Null and
  // an empty path both clear the reference, whereas a value of the wrong type leaves it alone.
  if (j->is_null() || (j->is_string() && j->get_ref<const std::string&>().empty())) {
    ref.Reset();
  } else if (j->is_string()) {
    sink_.LinkReference(ref, type, j->get<std::string>(), std::move(here));
  } else {
    WrongType(here, "a path or null", *j);
  }
}

void JsonFieldReader::ReferenceList(std::string_view name, const RefListAccess& list,
                                    const RefType& type) {
  const json* j = Member(name);
  if (!j) return;
  const std::string here = JsonPointer::Append(pointer_, name);
  if (!j->is_array()) return WrongType(here, "an array of paths", *j);
  // Sized once before the loop, so that no resize in it can move a reference the sink has already
  // been given.
  list.resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    RefBase& ref = list.at(i);
    // Cleared first, since an element kept by the resize may still hold an old target. Unlike in
    // List, a bad entry doesn't stop the rest: ["a/b", null, 7] gives three slots, the first
    // linked through the sink, the second empty, the third empty and reported.
    ref.Reset();
    const json& e = (*j)[i];
    if (e.is_string() && !e.get_ref<const std::string&>().empty()) {
      sink_.LinkReference(ref, type, e.get<std::string>(), JsonPointer::Append(here, i));
    } else if (!e.is_null() && !e.is_string()) {
      WrongType(JsonPointer::Append(here, i), "a path or null", e);
    }
  }
}

void JsonFieldReader::AssetField(std::string_view name, const AssetAccess& asset) {
  const json* j = Member(name);
  if (!j) return;
  std::string here = JsonPointer::Append(pointer_, name);
  if (j->is_null()) {
    asset.set(nullptr);
  } else if (j->is_string()) {
    // An empty string is not taken as null here, unlike in Reference; it goes to the sink as a
    // name.
    sink_.LinkAsset(asset.set, j->get<std::string>(), std::move(here));
  } else {
    WrongType(here, "an asset name or null", *j);
  }
}

void JsonFieldReader::AssetList(std::string_view name, const AssetListAccess& list) {
  const json* j = Member(name);
  if (!j) return;
  const std::string here = JsonPointer::Append(pointer_, name);
  if (!j->is_array()) return WrongType(here, "an array of asset names", *j);
  list.resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    const json& e = (*j)[i];
    list.set(i, nullptr);
    if (e.is_string()) {
      // The callback holds its own copies of the setter and the index, so it doesn't depend on the
      // list parameter or the loop variable if the sink calls it after this method returns.
      auto set = list.set;
      sink_.LinkAsset([set, i](const std::shared_ptr<Asset>& a) { return set(i, a); },
                      e.get<std::string>(), JsonPointer::Append(here, i));
    } else if (!e.is_null()) {
      WrongType(JsonPointer::Append(here, i), "an asset name or null", e);
    }
  }
}

}  // namespace kst
