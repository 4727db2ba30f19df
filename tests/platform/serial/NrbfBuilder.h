#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial/NrbfFormat.h"

namespace kst::test {

// Writes .NET binary object stream records byte by byte, so that tests can make the streams
// other writers produce (and broken ones) without a .NET runtime.
class NrbfBuilder {
 public:
  std::vector<std::uint8_t> bytes;

  NrbfBuilder& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  NrbfBuilder& Raw(std::initializer_list<std::uint8_t> raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  NrbfBuilder& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  NrbfBuilder& F32(float v) { return I32(std::bit_cast<std::int32_t>(v)); }
  NrbfBuilder& Rec(nrbf::RecordType type) { return U8(static_cast<std::uint8_t>(type)); }
  NrbfBuilder& Type(nrbf::BinaryType type) { return U8(static_cast<std::uint8_t>(type)); }
  NrbfBuilder& Prim(nrbf::PrimitiveType type) { return U8(static_cast<std::uint8_t>(type)); }
  // A length-prefixed string (7-bit groups, low first).
  NrbfBuilder& Str(std::string_view text) {
    auto n = static_cast<std::uint32_t>(text.size());
    do {
      U8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }

  NrbfBuilder& Header(std::int32_t rootId = 1) {
    return Rec(nrbf::RecordType::kSerializedStreamHeader).I32(rootId).I32(-1).I32(1).I32(0);
  }
  NrbfBuilder& String(std::int32_t id, std::string_view text) {
    return Rec(nrbf::RecordType::kBinaryObjectString).I32(id).Str(text);
  }
  NrbfBuilder& Ref(std::int32_t id) { return Rec(nrbf::RecordType::kMemberReference).I32(id); }
  NrbfBuilder& Null() { return Rec(nrbf::RecordType::kObjectNull); }
  NrbfBuilder& End() { return Rec(nrbf::RecordType::kMessageEnd); }
  NrbfBuilder& ObjectArray(std::int32_t id, std::int32_t length,
                           nrbf::RecordType type = nrbf::RecordType::kArraySingleObject) {
    return Rec(type).I32(id).I32(length);
  }
  // An object array of string records with ids firstId, firstId + 1, ...
  NrbfBuilder& StringArray(std::int32_t id, std::int32_t firstId,
                           std::initializer_list<std::string_view> texts) {
    ObjectArray(id, static_cast<std::int32_t>(texts.size()));
    for (std::string_view t : texts) String(firstId++, t);
    return *this;
  }

  // The class record .NET writes for a Hashtable (seven members with types), up to its values.
  NrbfBuilder& HashtableClass(std::int32_t id = 1) {
    using nrbf::BinaryType;
    Rec(nrbf::RecordType::kSystemClassWithMembersAndTypes)
        .I32(id)
        .Str(nrbf::kHashtableClass)
        .I32(7);
    for (auto name :
         {"LoadFactor", "Version", "Comparer", "HashCodeProvider", "HashSize", "Keys", "Values"}) {
      Str(name);
    }
    Type(BinaryType::kPrimitive).Type(BinaryType::kPrimitive).Type(BinaryType::kSystemClass);
    Type(BinaryType::kSystemClass).Type(BinaryType::kPrimitive).Type(BinaryType::kObjectArray);
    Type(BinaryType::kObjectArray);
    Prim(nrbf::PrimitiveType::kSingle).Prim(nrbf::PrimitiveType::kInt32);
    Str("System.Collections.IComparer").Str("System.Collections.IHashCodeProvider");
    return Prim(nrbf::PrimitiveType::kInt32);
  }
  // LoadFactor, Version, null Comparer and HashCodeProvider, HashSize: the values before Keys.
  NrbfBuilder& HashtableScalars() { return F32(0.72f).I32(2).Null().Null().I32(3); }

  // A complete stream the way .NET writes it: {"a": "1", "b": "2"}.
  static NrbfBuilder TwoEntries() {
    NrbfBuilder b;
    b.Header().HashtableClass().HashtableScalars().Ref(2).Ref(3);
    b.StringArray(2, 4, {"a", "b"}).StringArray(3, 6, {"1", "2"}).End();
    return b;
  }
};

}  // namespace kst::test
