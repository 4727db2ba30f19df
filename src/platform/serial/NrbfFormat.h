#pragma once

#include <array>
#include <cstdint>

// Numbers of the .NET binary object stream format ([MS-NRBF]) shared by its reader and writer.

namespace kst::nrbf {

enum class RecordType : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};
constexpr std::uint8_t kBinaryTypeCount = 8;

enum class PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kString = 18,
};

// How a primitive value is stored: a fixed number of bytes, one UTF-8 character (Char), or a
// length-prefixed string (Decimal is written as its text). Null and String never stand where a
// primitive value is stored (strings are BinaryObjectString records), so they count as invalid
// there; refusing them also means every stored value takes at least one byte.
enum class PrimitiveEncoding : std::uint8_t { kInvalid, kFixed, kUtf8Char, kLengthPrefixed };

struct PrimitiveInfo {
  const char* name;
  PrimitiveEncoding encoding;
  std::uint8_t size;  // for kFixed
};

// Indexed by the PrimitiveType number; 0 and 4 are not used by the format.
constexpr std::array<PrimitiveInfo, 19> kPrimitives{{
    {"(0)", PrimitiveEncoding::kInvalid, 0},    {"Boolean", PrimitiveEncoding::kFixed, 1},
    {"Byte", PrimitiveEncoding::kFixed, 1},     {"Char", PrimitiveEncoding::kUtf8Char, 0},
    {"(4)", PrimitiveEncoding::kInvalid, 0},    {"Decimal", PrimitiveEncoding::kLengthPrefixed, 0},
    {"Double", PrimitiveEncoding::kFixed, 8},   {"Int16", PrimitiveEncoding::kFixed, 2},
    {"Int32", PrimitiveEncoding::kFixed, 4},    {"Int64", PrimitiveEncoding::kFixed, 8},
    {"SByte", PrimitiveEncoding::kFixed, 1},    {"Single", PrimitiveEncoding::kFixed, 4},
    {"TimeSpan", PrimitiveEncoding::kFixed, 8}, {"DateTime", PrimitiveEncoding::kFixed, 8},
    {"UInt16", PrimitiveEncoding::kFixed, 2},   {"UInt32", PrimitiveEncoding::kFixed, 4},
    {"UInt64", PrimitiveEncoding::kFixed, 8},   {"Null", PrimitiveEncoding::kInvalid, 0},
    {"String", PrimitiveEncoding::kInvalid, 0},
}};

constexpr const char* kHashtableClass = "System.Collections.Hashtable";

}  // namespace kst::nrbf
