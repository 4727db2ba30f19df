#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Result.h"
#include "platform/serial/ByteCursor.h"
#include "platform/serial/NrbfFormat.h"
#include "platform/serial/StringTable.h"

namespace kst {

// Reads a .NET binary object stream ([MS-NRBF]) whose root object is a
// System.Collections.Hashtable of strings to strings, as the language files hold it.
//
// The whole record grammar is read, so streams from any conforming writer work: class records
// with and without member types (ClassWithId reusing earlier metadata, BinaryLibrary records),
// strings, references (backward and forward; forward ones are resolved after the last record),
// nulls and null runs, all array records, typed primitives and inline primitives of every type.
// Of the Hashtable only the members "Keys" and "Values" (found by name) are used. Class records
// without member types carry no sizes for inline primitives; for those the reader knows the
// primitive members of the Hashtable and of System.OrdinalComparer and reads all other members
// as records, which is what any member of reference type is.
//
// Everything else is refused with a message naming the fault and its byte offset: unknown
// record types, keys or values that are not strings, a missing root, missing or unequal
// Keys/Values, duplicate keys, references to undefined objects, truncation anywhere, counts the
// remaining bytes cannot hold, nesting deeper than kMaxDepth. Bytes after MessageEnd are
// ignored, as .NET does. Strings are UTF-8; ill-formed bytes become U+FFFD. Nothing is logged.
class NrbfReader {
 public:
  static constexpr int kMaxDepth = 64;

  static Result<StringTable> ReadStringTable(std::span<const std::uint8_t> stream);

 private:
  struct Value {
    enum class Kind : std::uint8_t { kNull, kPrimitive, kObject };
    Kind kind = Kind::kNull;
    nrbf::PrimitiveType primitive{};  // kPrimitive
    std::int32_t id = 0;              // kObject: the id of the object (defined before or after)
    std::uint32_t count = 1;          // kNull: the number of array slots it fills
  };

  struct MemberType {
    nrbf::BinaryType type = nrbf::BinaryType::kObject;
    nrbf::PrimitiveType primitive{};  // for kPrimitive
  };

  struct ClassLayout {
    std::string name;
    std::vector<std::string> members;
    std::vector<MemberType> types;
  };

  struct Object {
    enum class Kind : std::uint8_t { kString, kClass, kArray, kPrimitiveArray };
    Kind kind = Kind::kString;
    std::string_view text;      // kString: into the stream, or into sanitized_
    std::size_t layout = 0;     // kClass: index into layouts_
    std::vector<Value> values;  // kClass: one per member; kArray: elements, null runs folded
    std::uint32_t length = 0;   // kArray: number of elements
    std::int32_t rank = 1;      // kArray
  };

  explicit NrbfReader(std::span<const std::uint8_t> stream) : cursor_(stream) {}

  bool ReadHeader();
  bool ReadRecords();
  bool ReadValue(int depth, bool allowNullRuns, Value& out);
  bool ReadLibrary();
  bool ReadClass(nrbf::RecordType type, std::size_t start, int depth, std::int32_t& id);
  bool ReadMemberTypes(ClassLayout& layout);
  bool ReadTypeInfo(nrbf::BinaryType type, MemberType& out);
  bool ReadArray(nrbf::RecordType type, std::size_t start, int depth, std::int32_t& id);
  bool ReadBinaryArray(std::size_t start, int depth, std::int32_t& id, Object& array);
  bool ReadElements(Object& array, std::uint32_t length, int depth);
  bool SkipPrimitives(nrbf::PrimitiveType type, std::uint32_t count);
  bool ReadPrimitiveType(nrbf::PrimitiveType& out);
  bool SkipPrimitive(nrbf::PrimitiveType type);
  bool ReadString(std::string& out);
  bool ReadStringView(std::string_view& out);
  bool ReadI32(std::int32_t& out, const char* what);
  bool ReadCount(std::int32_t& out, const char* what);
  bool Define(std::size_t start, std::int32_t id, Object object);
  bool Fail(std::size_t offset, std::string what);

  Result<StringTable> Resolve() const;
  Result<std::vector<std::string_view>> ResolveStrings(const Object& table,
                                                       const char* member) const;
  std::string Describe(const Value& value) const;

  ByteCursor cursor_;
  std::int32_t rootId_ = 0;
  std::unordered_map<std::int32_t, Object> objects_;
  std::vector<ClassLayout> layouts_;
  std::unordered_map<std::int32_t, std::size_t> layoutOfClassId_;
  std::unordered_set<std::int32_t> libraries_;
  std::deque<std::string> sanitized_;  // strings that were not valid UTF-8, repaired
  std::string error_;
};

}  // namespace kst
