/*
 * Checks the reader that turns a .NET binary object stream holding a Hashtable into a string
 * table. Fixture files and hand-built streams go through the same call, ReadStringTable. One case
 * table lists layouts that must give a table, another lists broken or unsupported streams with a
 * part of the message each must produce. Most hand-built streams start from the same Hashtable
 * record and vary in what follows, so that a case differs from a valid stream in one respect. The
 * remaining tests cover truncation, the nesting limit, error offsets and ill-formed text.
 */
#include "platform/serial/NrbfReader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/serial/LocalizationFixtures.h"
#include "platform/serial/NrbfBuilder.h"
#include "support/CaseName.h"

namespace kst {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using test::NrbfBuilder;

// Used as a default by the accept cases, so it has to stay above their table: objects in one
// source file are initialised in the order they are defined.
const StringTable kTwoEntries{{"a", "1"}, {"b", "2"}};

TEST(NrbfReader, ReadsTheFixtureStream) {
  const auto table = NrbfReader::ReadStringTable(test::ReadFixture("plain_small.nrbf"));
  ASSERT_TRUE(table.Ok()) << table.error;
  EXPECT_EQ(table.value, test::FixtureTable("plain_small.json"));
}

TEST(NrbfReader, EveryTruncationOfTheFixtureFails) {
  const auto stream = test::ReadFixture("plain_small.nrbf");
  ASSERT_FALSE(stream.empty());
  // The loop stops one byte short of the full stream, since the whole of it is valid.
  for (std::size_t n = 0; n < stream.size(); ++n) {
    const auto table = NrbfReader::ReadStringTable(std::span(stream).first(n));
    EXPECT_FALSE(table.Ok()) << "prefix of " << n << " bytes";
    EXPECT_EQ(table.error.rfind("NRBF: ", 0), 0u) << table.error;
  }
}

TEST(NrbfReader, EveryTruncationOfAHandMadeStreamFails) {
  const auto stream = NrbfBuilder::TwoEntries().bytes;
  // Proves the full stream is readable, so the failures below come from the cut and not from the
  // builder. Even the prefix that lacks just the final MessageEnd byte must fail.
  ASSERT_TRUE(NrbfReader::ReadStringTable(stream).Ok());
  for (std::size_t n = 0; n < stream.size(); ++n) {
    EXPECT_FALSE(NrbfReader::ReadStringTable(std::span(stream).first(n)).Ok()) << n;
  }
}

// Streams that other writers may produce, each holding {"a": "1", "b": "2"}.
struct AcceptCase {
  const char* name;
  // A function, so the bytes are built when the test runs.
  std::function<NrbfBuilder()> make;
  // A case that leaves this out expects the usual two entries.
  StringTable expected = kTwoEntries;
};

// A comparer class record with one member of every primitive type, each with a value.
void AllPrimitivesComparer(NrbfBuilder& b, std::int32_t id, std::int32_t library) {
  struct P {
    PrimitiveType type;
    std::vector<std::uint8_t> value;
  };
  // The values differ in width, and Char and Decimal have no fixed one. Reading a single type with
  // the wrong length would shift what follows and break the rest of the stream.
  const std::vector<P> prims = {
      {PrimitiveType::kBoolean, {1}},
      {PrimitiveType::kByte, {0xAB}},
      {PrimitiveType::kChar, {0xE2, 0x82, 0xAC}},  // one three-byte UTF-8 character
      {PrimitiveType::kDecimal, {4, '1', '.', '2', '5'}},
      {PrimitiveType::kDouble, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {PrimitiveType::kInt16, {1, 2}},
      {PrimitiveType::kInt32, {1, 2, 3, 4}},
      {PrimitiveType::kInt64, {1, 2, 3, 4, 5, 6, 7, 8}},
      {PrimitiveType::kSByte, {0xFF}},
      {PrimitiveType::kSingle, {0, 0, 0x80, 0x3F}},
      {PrimitiveType::kTimeSpan, {1, 2, 3, 4, 5, 6, 7, 8}},
      {PrimitiveType::kDateTime, {1, 2, 3, 4, 5, 6, 7, 8}},
      {PrimitiveType::kUInt16, {1, 2}},
      {PrimitiveType::kUInt32, {1, 2, 3, 4}},
      {PrimitiveType::kUInt64, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  b.Rec(RecordType::kClassWithMembersAndTypes).I32(id).Str("Test.AllPrimitives");
  // One more than the primitives, for the "names" array added below.
  b.I32(static_cast<std::int32_t>(prims.size() + 1));
  for (std::size_t i = 0; i < prims.size(); ++i) b.Str("m" + std::to_string(i));
  b.Str("names");
  // The record lists the types of the members first. The details come after them, and just for
  // members that need some: a primitive names its type, a string array adds nothing.
  for (std::size_t i = 0; i < prims.size(); ++i) b.Type(BinaryType::kPrimitive);
  b.Type(BinaryType::kStringArray);
  for (const P& p : prims) b.Prim(p.type);
  b.I32(library);
  // Member values of primitive type stand bare, without a record byte, because the class has
  // already declared their types.
  for (const P& p : prims) b.bytes.insert(b.bytes.end(), p.value.begin(), p.value.end());
  // A string array with null runs of both kinds, a reference and a typed primitive.
  b.ObjectArray(id + 100, 300, RecordType::kArraySingleString).String(id + 101, "x");
  // The runs must fill the array exactly: 1 string + 3 nulls + 294 nulls + 1 reference + 1 null =
  // 300 slots.
  b.Rec(RecordType::kObjectNullMultiple256).U8(3).Rec(RecordType::kObjectNullMultiple).I32(294);
  b.Ref(id + 101).Null();
}

const AcceptCase kAcceptCases[] = {
    {"dotnet_layout", [] { return NrbfBuilder::TwoEntries(); }},
    {"arrays_inline_in_the_members",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().HashtableScalars();
       // Here the array records stand directly in the Keys and Values slots, where the usual
       // layout has references to arrays that follow later.
       b.StringArray(2, 4, {"a", "b"}).StringArray(3, 6, {"1", "2"}).End();
       return b;
     }},
    {"array_single_string",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().HashtableScalars().Ref(2).Ref(3);
       // This record type says that the elements are strings, yet each one is still a full string
       // record with its own id.
       b.ObjectArray(2, 2, RecordType::kArraySingleString).String(4, "a").String(5, "b");
       b.ObjectArray(3, 2, RecordType::kArraySingleString).String(6, "1").String(7, "2").End();
       return b;
     }},
    {"binary_arrays_single_and_with_offset",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().HashtableScalars().Ref(2).Ref(3);
       // The fields are id 2, array kind 0 (single), rank 1, length 2 and the element type.
       b.Rec(RecordType::kBinaryArray).I32(2).U8(0).I32(1).I32(2).Type(BinaryType::kString);
       b.String(4, "a").String(5, "b");
       // Kind 3 adds a lower bound after the length. It has to be read, but it must not shift how
       // keys and values pair up.
       b.Rec(RecordType::kBinaryArray).I32(3).U8(3).I32(1).I32(2).I32(10);  // lower bound 10
       b.Type(BinaryType::kObject).String(6, "1").String(7, "2").End();
       return b;
     }},
    {"values_refer_back_to_keys_and_each_other",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().HashtableScalars().Ref(2).Ref(3);
       b.StringArray(2, 4, {"a", "b", "c"});
       // Object 4 is the key "a" and object 7 the value "1", so "b" maps to "a" and "c" to "1".
       // Strings in one array can thus be shared with the other.
       b.ObjectArray(3, 3).String(7, "1").Ref(4).Ref(7).End();
       return b;
     },
     {{"a", "1"}, {"b", "a"}, {"c", "1"}}},
    {"root_record_late_and_members_reordered",
     [] {
       NrbfBuilder b;
       // The header names object 9 as root, so the reader can't take the first object it meets.
       // The keys array comes before the root here.
       b.Header(9).StringArray(2, 4, {"a", "b"});
       b.Rec(RecordType::kSystemClassWithMembersAndTypes).I32(9).Str(nrbf::kHashtableClass);
       b.I32(4).Str("Values").Str("HashSize").Str("Keys").Str("LoadFactor");
       b.Type(BinaryType::kObjectArray).Type(BinaryType::kPrimitive);
       b.Type(BinaryType::kObjectArray).Type(BinaryType::kPrimitive);
       // Type details follow the order of the primitive members: Int32 for HashSize, then Single
       // for LoadFactor.
       b.Prim(PrimitiveType::kInt32).Prim(PrimitiveType::kSingle);
       // Values refers forward to array 3, Keys back to array 2. Members must be matched by name,
       // since Values comes first.
       b.Ref(3).I32(3).Ref(2).F32(0.72f);
       b.StringArray(3, 6, {"1", "2"}).End();
       return b;
     }},
    {"untyped_class_records",
     [] {
       NrbfBuilder b;
       // This record carries member names but no types. The bare numbers below give no hint of
       // their width, so the reader has to know the types of these classes itself.
       b.Header().Rec(RecordType::kSystemClassWithMembers).I32(1).Str(nrbf::kHashtableClass);
       b.I32(6).Str("LoadFactor").Str("Version").Str("KeyComparer").Str("HashSize");
       b.Str("Keys").Str("Values");
       b.F32(0.72f).I32(2);
       // The comparer object stands in its member slot, between Version and HashSize, and must be
       // read to its end to find the next member.
       b.Rec(RecordType::kSystemClassWithMembers).I32(2).Str("System.OrdinalComparer").I32(1);
       b.Str("_ignoreCase").U8(1);
       b.I32(3).Ref(3).Ref(4);
       b.StringArray(3, 5, {"a", "b"}).StringArray(4, 7, {"1", "2"}).End();
       return b;
     }},
    {"typed_key_comparer_six_members",
     [] {
       NrbfBuilder b;
       b.Header().Rec(RecordType::kSystemClassWithMembersAndTypes).I32(1);
       b.Str(nrbf::kHashtableClass).I32(6).Str("LoadFactor").Str("Version").Str("KeyComparer");
       b.Str("HashSize").Str("Keys").Str("Values");
       b.Type(BinaryType::kPrimitive).Type(BinaryType::kPrimitive).Type(BinaryType::kSystemClass);
       b.Type(BinaryType::kPrimitive).Type(BinaryType::kObjectArray).Type(BinaryType::kObjectArray);
       // The details mix primitive types and a class name in member order: Single, Int32, the
       // comparer's interface name, Int32. The two object arrays add none.
       b.Prim(PrimitiveType::kSingle).Prim(PrimitiveType::kInt32);
       b.Str("System.Collections.IEqualityComparer").Prim(PrimitiveType::kInt32);
       b.F32(0.72f).I32(2);
       b.Rec(RecordType::kSystemClassWithMembersAndTypes).I32(2).Str("System.OrdinalComparer");
       b.I32(1).Str("_ignoreCase").Type(BinaryType::kPrimitive).Prim(PrimitiveType::kBoolean);
       b.U8(0);
       b.I32(3).Ref(3).Ref(4);
       b.StringArray(3, 5, {"a", "b"}).StringArray(4, 7, {"1", "2"}).End();
       return b;
     }},
    {"library_class_with_every_primitive_and_class_with_id",
     [] {
       NrbfBuilder b;
       // Written by hand rather than through HashtableScalars, which would put nulls where this
       // case wants objects.
       b.Header().HashtableClass().F32(0.72f).I32(2);
       // A library record takes up no member slot. The Comparer is still the next value, and its
       // class can name library 50 because the record comes first.
       b.Rec(RecordType::kBinaryLibrary).I32(50).Str("Test, Version=1.0.0.0");
       AllPrimitivesComparer(b, 10, 50);
       // The second object of the same class reuses the metadata of the first.
       b.Rec(RecordType::kClassWithId).I32(11).I32(10);
       // Bare values in the order of the class: Boolean, Byte, Char, Decimal and Double. This time
       // the Char takes one byte and the Decimal text one character, so lengths can't be reused
       // from the first object.
       std::vector<std::uint8_t> values = {1, 0xAB, 'c', 1, '7', 0, 0, 0, 0, 0, 0, 0, 0};
       b.bytes.insert(b.bytes.end(), values.begin(), values.end());
       // Int16, Int32, Int64, SByte and Single.
       b.Raw({1, 2, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0, 0, 0x80, 0x3F});
       // TimeSpan, DateTime, UInt16 and UInt32.
       b.Raw({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 1, 2, 3, 4});
       // UInt64, then a null where the first object had its array of names.
       b.Raw({1, 2, 3, 4, 5, 6, 7, 8}).Null();
       b.I32(3).Ref(2).Ref(3);
       b.StringArray(2, 4, {"a", "b"}).StringArray(3, 6, {"1", "2"}).End();
       return b;
     }},
    {"primitive_arrays_and_typed_primitives_elsewhere",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().F32(0.72f).I32(2);
       // An object array takes the place of the Comparer, although the class declares an interface
       // there. The reader has to step over it, not judge it.
       b.ObjectArray(20, 3).Rec(RecordType::kArraySinglePrimitive).I32(21).I32(3);
       b.Prim(PrimitiveType::kInt16).Raw({1, 0, 2, 0, 3, 0});
       // Inside an object array a primitive needs its own record with a type, as the array
       // declares none.
       b.Rec(RecordType::kMemberPrimitiveTyped).Prim(PrimitiveType::kDouble);
       b.Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
       // Kind 2 is rectangular with rank 2, so two lengths follow and 2 * 3 = 6 characters must be
       // read.
       b.Rec(RecordType::kBinaryArray).I32(22).U8(2).I32(2).I32(2).I32(3);  // 2 x 3 Chars
       b.Type(BinaryType::kPrimitive)
           .Prim(PrimitiveType::kChar)
           .Raw({'a', 'b', 'c', 'd', 'e', 'f'});
       // The null fills HashCodeProvider and the 3 is HashSize, after which the usual references
       // follow.
       b.Null().I32(3).Ref(2).Ref(3);
       b.StringArray(2, 4, {"a", "b"}).StringArray(3, 6, {"1", "2"}).End();
       return b;
     }},
    {"bytes_after_message_end_are_ignored",
     [] {
       // Reading ends at the MessageEnd record, so trailing bytes are not taken for records.
       return NrbfBuilder::TwoEntries().Raw({0xDE, 0xAD, 0xBE, 0xEF});
     }},
};

class NrbfAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(NrbfAccepts, ReadsTheTable) {
  const auto table = NrbfReader::ReadStringTable(GetParam().make().bytes);
  ASSERT_TRUE(table.Ok()) << table.error;
  EXPECT_EQ(table.value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfAccepts, testing::ValuesIn(kAcceptCases), test::CaseName());

// Broken or unsupported streams with the message each must give.
struct RefuseCase {
  const char* name;
  std::function<NrbfBuilder()> make;
  // A fragment that must occur somewhere in the error, so prefix and offset can be left out.
  const char* message;
};

// The Hashtable up to the Keys array, with references to arrays 2 and 3.
NrbfBuilder Prologue() {
  // Both references fill the last two members and complete the root object, so whatever a case
  // appends next stands at the top level.
  NrbfBuilder b;
  b.Header().HashtableClass().HashtableScalars().Ref(2).Ref(3);
  return b;
}

// Builds a chain of depth + 1 objects: the root defines the class, and each further object reuses
// it by id and sits in the "next" member of the one before. The class is not a Hashtable, so even
// a chain that can be read in full gives no table.
NrbfBuilder Nested(int depth) {
  NrbfBuilder b;
  b.Header().Rec(RecordType::kSystemClassWithMembersAndTypes).I32(1).Str("Test.Node").I32(1);
  b.Str("next").Type(BinaryType::kObject);
  for (int i = 0; i < depth; ++i) b.Rec(RecordType::kClassWithId).I32(2 + i).I32(1);
  b.Null().End();
  return b;
}

const RefuseCase kRefuseCases[] = {
    {"empty", [] { return NrbfBuilder(); }, "the stream is empty (at byte 0)"},
    {"no_header",
     [] {
       return NrbfBuilder().Raw({0x9A, 1, 2, 3});
     },
     "does not start with a header record (first byte 0x9a)"},
    {"wrong_version",
     [] {
       // The last two numbers are the major and minor version, here 2 and 0.
       return NrbfBuilder().Rec(RecordType::kSerializedStreamHeader).I32(1).I32(-1).I32(2).I32(0);
     },
     "format version 2.0 is not 1.0"},
    {"unknown_record_type", [] { return Prologue().U8(0x2A); },
     "unknown record type 0x2a cannot stand at the top level"},
    {"garbled_comparer",
     [] {
       // The bad byte stands where the Comparer's record should begin, so the message says "here"
       // and not "at the top level".
       NrbfBuilder b;
       b.Header().HashtableClass().F32(0.72f).I32(2).U8(0xDB);
       return b;
     },
     "unknown record type 0xdb cannot stand here"},
    {"null_at_top_level", [] { return Prologue().Null(); },
     "ObjectNull record cannot stand at the top level"},
    {"method_call", [] { return Prologue().U8(21); }, "MethodCall record cannot stand"},
    {"no_message_end", [] { return Prologue().StringArray(2, 4, {"a"}).StringArray(3, 5, {"1"}); },
     "the stream ends before its MessageEnd record"},
    {"string_past_the_end",
     [] {
       // The length prefix promises 100 bytes where 2 remain. It must be checked against the rest
       // of the stream before anything is copied.
       return Prologue()
           .ObjectArray(2, 1)
           .Rec(RecordType::kBinaryObjectString)
           .I32(4)
           .U8(100)
           .Raw({'a', 'b'});
     },
     "a string of 100 bytes runs past the end (2 bytes left)"},
    {"string_length_of_six_groups",
     [] {
       // The sixth group goes past the five bytes that a 32-bit length can need.
       return Prologue()
           .ObjectArray(2, 1)
           .Rec(RecordType::kBinaryObjectString)
           .I32(4)
           .Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
     },
     "length prefix is cut off or longer than five bytes"},
    {"huge_array_length",
     [] { return Prologue().ObjectArray(2, 0x7FFFFFFF).String(4, "a").String(5, "b").End(); },
     "MessageEnd record cannot stand here"},
    {"negative_array_length", [] { return Prologue().ObjectArray(2, -5); },
     "the array length is negative (-5)"},
    {"huge_member_count",
     [] {
       // 0x40000000 is 1073741824 members, of which one name is present. The count comes from the
       // stream and can't be used to reserve memory unchecked.
       NrbfBuilder b;
       b.Header().Rec(RecordType::kSystemClassWithMembersAndTypes).I32(1).Str("X").I32(0x40000000);
       return b.Str("a");
     },
     "class X claims 1073741824 members"},
    {"huge_primitive_array",
     [] {
       // 2147483647 * 8 = 17179869176 bytes, which doesn't fit in 32 bits, so the size has to be
       // computed in a wider type.
       return Prologue()
           .Rec(RecordType::kArraySinglePrimitive)
           .I32(2)
           .I32(0x7FFFFFFF)
           .Prim(PrimitiveType::kInt64);
     },
     "an array of 2147483647 Int64 values needs 17179869176 bytes"},
    {"huge_binary_array",
     [] {
       // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32-bit arithmetic and look like an
       // empty array.
       return Prologue()
           .Rec(RecordType::kBinaryArray)
           .I32(2)
           .U8(2)
           .I32(2)
           .I32(0x10000)
           .I32(0x10000);
     },
     "more than 2^31 - 1 elements"},
    {"null_run_overflows_array",
     [] { return Prologue().ObjectArray(2, 3).Rec(RecordType::kObjectNullMultiple).I32(4); },
     "a run of 4 nulls overflows the 3 slots left"},
    {"null_run_as_member",
     [] {
       // A run of two nulls would fill two slots, but a member holds one value. Runs are valid
       // just inside arrays.
       NrbfBuilder b;
       b.Header().HashtableClass().F32(0.72f).I32(2).Rec(RecordType::kObjectNullMultiple256).U8(2);
       return b;
     },
     "a run of nulls outside an array"},
    {"nested_too_deep", [] { return Nested(1000); }, "nested deeper than 64 levels"},
    {"int32_key",
     [] {
       NrbfBuilder b = Prologue();
       b.ObjectArray(2, 2)
           .Rec(RecordType::kMemberPrimitiveTyped)
           .Prim(PrimitiveType::kInt32)
           .I32(42);
       // The rest of the stream is well formed, so the integer key is the one thing left to
       // refuse.
       b.String(4, "b").StringArray(3, 5, {"1", "2"}).End();
       return b;
     },
     "element 0 of the Hashtable's Keys is a primitive Int32, not a string"},
    {"null_value",
     [] {
       return Prologue()
           .StringArray(2, 4, {"a", "b"})
           .ObjectArray(3, 2)
           .String(6, "1")
           .Null()
           .End();
     },
     "element 1 of the Hashtable's Values is null, not a string"},
    {"null_run_values",
     [] {
       // The run counts as two elements, so the lengths agree and the message names the first
       // null, element 0.
       return Prologue()
           .StringArray(2, 4, {"a", "b"})
           .ObjectArray(3, 2)
           .Rec(RecordType::kObjectNullMultiple256)
           .U8(2)
           .End();
     },
     "element 0 of the Hashtable's Values is null"},
    {"object_value",
     [] {
       // The object has no members and is itself valid; it is refused for not being a string.
       NrbfBuilder b = Prologue().StringArray(2, 4, {"a"}).ObjectArray(3, 1);
       b.Rec(RecordType::kSystemClassWithMembersAndTypes).I32(9).Str("System.Object").I32(0);
       return b.End();
     },
     "element 0 of the Hashtable's Values is an object of class System.Object"},
    {"dangling_reference",
     [] {
       // References may point forward, so an unknown id is an error only once the whole stream has
       // been read.
       return Prologue()
           .StringArray(2, 4, {"a", "b"})
           .ObjectArray(3, 2)
           .String(6, "1")
           .Ref(77)
           .End();
     },
     "a reference to object 77, which the stream never defines"},
    {"keys_missing",
     [] {
       NrbfBuilder b;
       b.Header()
           .Rec(RecordType::kSystemClassWithMembersAndTypes)
           .I32(1)
           .Str(nrbf::kHashtableClass);
       // The class declares a single member, Values, and its array is valid, so the missing Keys
       // are what remains to report.
       b.I32(1).Str("Values").Type(BinaryType::kObjectArray).Ref(3).StringArray(3, 5, {"1"}).End();
       return b;
     },
     "the Hashtable has no Keys"},
    {"keys_null",
     [] {
       NrbfBuilder b;
       b.Header().HashtableClass().HashtableScalars().Null().Ref(3);
       return b.StringArray(3, 5, {"1"}).End();
     },
     "the Hashtable's Keys is null, not an array of objects"},
    {"values_primitive_array",
     [] {
       NrbfBuilder b = Prologue().StringArray(2, 4, {"a"});
       b.Rec(RecordType::kArraySinglePrimitive).I32(3).I32(1).Prim(PrimitiveType::kInt32).I32(7);
       return b.End();
     },
     "the Hashtable's Values is an array, not an array of objects"},
    {"keys_of_rank_two",
     [] {
       NrbfBuilder b = Prologue();
       // The lengths are 1 and 1, so there is one key for one value and the counts agree. The rank
       // alone is refused.
       b.Rec(RecordType::kBinaryArray).I32(2).U8(2).I32(2).I32(1).I32(1).Type(BinaryType::kString);
       return b.String(4, "a").StringArray(3, 5, {"1"}).End();
     },
     "the Hashtable's Keys is an array of rank 2"},
    {"unequal_lengths",
     [] {
       return Prologue().StringArray(2, 4, {"a", "b"}).StringArray(3, 6, {"1"}).End();
     },
     "the Hashtable has 2 keys but 1 values"},
    {"duplicate_key",
     [] {
       // The later entry doesn't replace the earlier one; the stream is refused.
       return Prologue().StringArray(2, 4, {"a", "a"}).StringArray(3, 6, {"1", "2"}).End();
     },
     "the key \"a\" appears twice"},
    {"duplicate_object_id",
     [] {
       // The first array gives its strings the ids 4 and 5, and the second starts again at 5.
       return Prologue().StringArray(2, 4, {"a", "b"}).StringArray(3, 5, {"1", "2"}).End();
     },
     "object id 5 is defined twice"},
    {"root_missing",
     [] {
       NrbfBuilder b = NrbfBuilder::TwoEntries();
       // Byte 0 is the record type and bytes 1 to 4 hold the root id, lowest byte first. Changing
       // byte 1 turns id 1 into 9, which no object has.
       b.bytes[1] = 9;  // the header's root id
       return b;
     },
     "the root object 9 is not in the stream"},
    {"root_is_a_string", [] { return NrbfBuilder().Header(4).String(4, "hello").End(); },
     "the root object is a string, not a System.Collections.Hashtable"},
    {"class_with_id_before_its_metadata",
     [] { return NrbfBuilder().Header().Rec(RecordType::kClassWithId).I32(1).I32(8).End(); },
     "ClassWithId uses the class of object 8, which is not defined before it"},
    {"undefined_library",
     [] {
       NrbfBuilder b;
       b.Header().Rec(RecordType::kClassWithMembersAndTypes).I32(1).Str("X").I32(0).I32(5);
       return b.End();
     },
     "class X names library 5, which is not defined before it"},
    {"string_as_typed_primitive",
     [] {
       // Strings have a record of their own and are not accepted as a typed primitive.
       return Prologue()
           .ObjectArray(2, 1)
           .Rec(RecordType::kMemberPrimitiveTyped)
           .Prim(PrimitiveType::kString)
           .Str("a");
     },
     "primitive type 18 is not valid here"},
    {"bad_member_type",
     [] {
       NrbfBuilder b;
       b.Header().Rec(RecordType::kSystemClassWithMembersAndTypes).I32(1).Str("X").I32(1).Str("m");
       return b.U8(9);
     },
     "member type 9 is not a known type"},
    {"bad_char_value",
     [] {
       NrbfBuilder b = Prologue().ObjectArray(2, 1).Rec(RecordType::kMemberPrimitiveTyped);
       // In UTF-8 a byte of the form 10xxxxxx, such as 0x80, continues a character and can't begin
       // one.
       return b.Prim(PrimitiveType::kChar).U8(0x80);
     },
     "a Char value starts with byte 0x80"},
};

class NrbfRefuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(NrbfRefuses, WithAMessageNamingTheFault) {
  const RefuseCase& c = GetParam();
  const auto table = NrbfReader::ReadStringTable(c.make().bytes);
  ASSERT_FALSE(table.Ok());
  // A refused stream leaves no partial table, even when the fault lies behind entries that could
  // be read.
  EXPECT_TRUE(table.value.empty());
  EXPECT_EQ(table.error.rfind("NRBF: ", 0), 0u) << table.error;
  EXPECT_NE(table.error.find(c.message), std::string::npos) << table.error;
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfRefuses, testing::ValuesIn(kRefuseCases), test::CaseName());

TEST(NrbfReader, ReadsNestingUpToTheLimitAndNoFurther) {
  // The innermost null has kMaxDepth enclosing objects: still read, and the stream then fails
  // only because its root is no Hashtable. One more level is refused.
  const auto deepest = NrbfReader::ReadStringTable(Nested(NrbfReader::kMaxDepth - 1).bytes);
  EXPECT_NE(deepest.error.find("the root object is an object of class Test.Node"),
            std::string::npos)
      << deepest.error;
  // Nested adds the root to its depth, so this call makes kMaxDepth + 1 objects around the null,
  // one more than the call above.
  const auto deeper = NrbfReader::ReadStringTable(Nested(NrbfReader::kMaxDepth).bytes);
  EXPECT_NE(deeper.error.find("nested deeper than"), std::string::npos) << deeper.error;
}

TEST(NrbfReader, ErrorsCarryTheByteOffset) {
  NrbfBuilder b = Prologue();
  // The size before the append is the index of the bad byte, so the message must point at the
  // start of the offending record and not behind it.
  const std::size_t at = b.bytes.size();
  b.U8(0x2A);
  const auto table = NrbfReader::ReadStringTable(b.bytes);
  EXPECT_NE(table.error.find("(at byte " + std::to_string(at) + ")"), std::string::npos)
      << table.error;
}

TEST(NrbfReader, ReplacesIllFormedUtf8InStrings) {
  // 0xFF is not valid anywhere in UTF-8. Unlike structural faults it doesn't refuse the stream:
  // the byte becomes U+FFFD, which is EF BF BD, and the text before it is kept.
  NrbfBuilder b = Prologue().StringArray(2, 4, {"k"}).StringArray(3, 5, {"ok\xFF"}).End();
  const auto table = NrbfReader::ReadStringTable(b.bytes);
  ASSERT_TRUE(table.Ok()) << table.error;
  EXPECT_EQ(table.value.at("k"), "ok\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kst
