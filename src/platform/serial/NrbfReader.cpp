/*
 * Parses a .NET binary object stream into a string table in two phases. ReadHeader and ReadRecords
 * first walk the bytes once, storing each object under its id and each class layout in a list.
 * Resolve then starts at the root id and follows references to the key and value arrays.
 * References wait for the second phase because they may point to objects that come later.
 * ReadValue, ReadClass and ReadArray call each other for nested records, sharing one cursor and
 * one error text; a false result means that text is set and parsing must stop.
 */
#include "platform/serial/NrbfReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveEncoding;
using nrbf::PrimitiveType;
using nrbf::RecordType;

struct RecordInfo {
  const char* name;  // nullptr: not a record type
  // Checked by ReadRecords only; nested positions are policed by the switch in ReadValue.
  bool topLevel;     // may stand between the header and MessageEnd on its own
};

// Indexed by the record type number.
constexpr std::array<RecordInfo, 23> kRecords{{
    {"SerializationHeaderRecord", false},
    {"ClassWithId", true},
    {"SystemClassWithMembers", true},
    {"ClassWithMembers", true},
    {"SystemClassWithMembersAndTypes", true},
    {"ClassWithMembersAndTypes", true},
    {"BinaryObjectString", true},
    {"BinaryArray", true},
    {"MemberPrimitiveTyped", false},
    {"MemberReference", false},
    {"ObjectNull", false},
    {"MessageEnd", true},
    {"BinaryLibrary", true},
    {"ObjectNullMultiple256", false},
    {"ObjectNullMultiple", false},
    {"ArraySinglePrimitive", true},
    {"ArraySingleObject", true},
    {"ArraySingleString", true},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"MethodCall", false},
    {"MethodReturn", false},
}};

// Wording for error messages. Both numbers past the table and the unnamed gaps inside it count as
// unknown: 18 gives "unknown record type 0x12".
std::string RecordName(std::uint8_t type) {
  if (type < kRecords.size() && kRecords[type].name != nullptr) {
    return fmt::format("{} record", kRecords[type].name);
  }
  return fmt::format("unknown record type {:#04x}", type);
}

// Class records without member types do not say how wide their inline primitives are; these are
// the primitive members of the classes a string Hashtable can contain. Every other member of such
// a record is of reference type and so is written as a record.
struct UntypedPrimitiveMember {
  std::string_view className;
  std::string_view member;
  PrimitiveType type;
};

// ReadClass matches class and member name together, so a member of the same name in another class
// is not taken for a primitive.
constexpr std::array<UntypedPrimitiveMember, 4> kUntypedPrimitiveMembers{{
    {nrbf::kHashtableClass, "LoadFactor", PrimitiveType::kSingle},
    {nrbf::kHashtableClass, "Version", PrimitiveType::kInt32},
    {nrbf::kHashtableClass, "HashSize", PrimitiveType::kInt32},
    {"System.OrdinalComparer", "_ignoreCase", PrimitiveType::kBoolean},
}};

// BinaryArray kinds 3..5 carry lower bounds after the lengths.
constexpr std::uint8_t kBinaryArrayKinds = 6;
constexpr std::uint8_t kFirstOffsetArrayKind = 3;
constexpr std::int32_t kMaxRank = 32;

const char* PrimitiveName(PrimitiveType type) {
  // Indexes without a check, so the type must have come through ReadPrimitiveType or the table
  // above.
  return nrbf::kPrimitives[static_cast<std::size_t>(type)].name;
}

}  // namespace

Result<StringTable> NrbfReader::ReadStringTable(std::span<const std::uint8_t> stream) {
  NrbfReader reader(stream);
  // About one object per short string record; capped so a huge file cannot reserve much.
  reader.objects_.reserve(std::min<std::size_t>(stream.size() / 16, 1 << 16));
  // The order matters: the header supplies the root id that Resolve looks up, and Resolve needs
  // every object to be stored already.
  if (!reader.ReadHeader() || !reader.ReadRecords()) {
    return Result<StringTable>::Failure(reader.error_);
  }
  // The reader and its repaired strings are gone after this return, so the table has to own its
  // text rather than keep views.
  return reader.Resolve();
}

// Always returns false, so a caller can record the error and give up in one statement. The offset
// is passed in because the cursor has often moved past the place worth naming.
bool NrbfReader::Fail(std::size_t offset, std::string what) {
  error_ = fmt::format("NRBF: {} (at byte {})", what, offset);
  return false;
}

bool NrbfReader::ReadI32(std::int32_t& out, const char* what) {
  if (cursor_.ReadI32(out)) return true;
  // A failed read leaves the cursor in place, so its offset is where the missing number should
  // have begun.
  return Fail(cursor_.Offset(), fmt::format("the stream ends inside {}", what));
}

bool NrbfReader::ReadCount(std::int32_t& out, const char* what) {
  // Taken before the read so that a negative count is reported at its own position, not four bytes
  // later.
  const std::size_t at = cursor_.Offset();
  if (!ReadI32(out, what)) return false;
  if (out < 0) return Fail(at, fmt::format("{} is negative ({})", what, out));
  return true;
}

bool NrbfReader::ReadString(std::string& out) {
  std::string_view view;
  if (!ReadStringView(view)) return false;
  out = view;
  return true;
}

// Reads a length prefix and then that many bytes, without copying when the text is valid UTF-8.
// The length counts bytes, not characters.
bool NrbfReader::ReadStringView(std::string_view& out) {
  const std::size_t at = cursor_.Offset();
  std::uint32_t length = 0;
  if (!cursor_.Read7BitLength(length)) {
    return Fail(at, "a string length prefix is cut off or longer than five bytes");
  }
  if (!cursor_.ReadBytes(length, out)) {
    // Only the prefix has been consumed at this point, so the remaining count is exactly what was
    // available for the text.
    return Fail(at, fmt::format("a string of {} bytes runs past the end ({} bytes left)", length,
                                cursor_.Remaining()));
  }
  // Well-formed strings stay in the stream's bytes; repaired ones live as long as the reader.
  if (!Utf8::IsValid(out)) out = sanitized_.emplace_back(Utf8::Sanitized(out));
  return true;
}

// The header is 17 bytes: the type byte and four 32-bit numbers. The root id is kept, the header
// id is read but not checked, and the version must be exactly 1.0.
bool NrbfReader::ReadHeader() {
  std::uint8_t type = 0;
  if (!cursor_.ReadU8(type)) return Fail(0, "the stream is empty");
  if (type != static_cast<std::uint8_t>(RecordType::kSerializedStreamHeader)) {
    return Fail(
        0,
        fmt::format("the stream does not start with a header record (first byte {:#04x})", type));
  }
  std::int32_t headerId = 0, major = 0, minor = 0;
  if (!ReadI32(rootId_, "the header") || !ReadI32(headerId, "the header") ||
      !ReadI32(major, "the header") || !ReadI32(minor, "the header")) {
    return false;
  }
  if (major != 1 || minor != 0) {
    return Fail(0, fmt::format("format version {}.{} is not 1.0", major, minor));
  }
  return true;
}

bool NrbfReader::ReadRecords() {
  for (;;) {
    const std::size_t start = cursor_.Offset();
    std::uint8_t type = 0;
    // Peeks rather than reads, because ReadValue consumes the type byte itself.
    if (!cursor_.PeekU8(type)) return Fail(start, "the stream ends before its MessageEnd record");
    if (type == static_cast<std::uint8_t>(RecordType::kMessageEnd)) {
      // The peek has shown that a byte is there, so this skip can't fail and no error text is
      // needed.
      return cursor_.Skip(1);  // anything after MessageEnd is not part of the object
    }
    if (type >= kRecords.size() || !kRecords[type].topLevel) {
      return Fail(start, fmt::format("{} cannot stand at the top level", RecordName(type)));
    }
    // The value itself is not needed here: reading an object record stores it in objects_ as a
    // side effect, and Resolve finds it there by id.
    Value ignored;
    if (!ReadValue(0, false, ignored)) return false;
  }
}

// Reads one record wherever a value may stand, along with everything nested in it. Containers
// recurse with a depth one higher, and the limit keeps a deeply nested stream from exhausting the
// call stack. Null runs are accepted only where the caller can spread them over several slots.
bool NrbfReader::ReadValue(int depth, bool allowNullRuns, Value& out) {
  if (depth > kMaxDepth) {
    return Fail(cursor_.Offset(),
                fmt::format("objects are nested deeper than {} levels", kMaxDepth));
  }
  for (;;) {
    const std::size_t start = cursor_.Offset();
    std::uint8_t byte = 0;
    if (!cursor_.ReadU8(byte)) return Fail(start, "the stream ends where a record should start");
    const auto type = static_cast<RecordType>(byte);
    // Resets the result for each record. A plain ObjectNull returns it untouched, so a default
    // Value must mean one null; ReadElements adds its count to move forward.
    out = Value{};
    switch (type) {
      case RecordType::kBinaryLibrary:
        if (!ReadLibrary()) return false;
        continue;  // a library record precedes the record that uses it
      case RecordType::kBinaryObjectString: {
        std::int32_t id = 0;
        Object string;
        if (!ReadI32(id, "a string record") || !ReadStringView(string.text)) return false;
        out.kind = Value::Kind::kObject;
        out.id = id;
        // The text is a view, so storing a string object copies no characters unless they needed
        // repair.
        return Define(start, id, std::move(string));
      }
      case RecordType::kMemberReference:
        out.kind = Value::Kind::kObject;
        return ReadI32(out.id, "a reference");  // resolved once every record is read
      case RecordType::kObjectNull:
        return true;
      case RecordType::kObjectNullMultiple256:
      case RecordType::kObjectNullMultiple: {
        // A class member takes exactly one value, so a run there would leave the members after it
        // misaligned.
        if (!allowNullRuns) return Fail(start, "a run of nulls outside an array");
        std::int32_t count = 0;
        if (type == RecordType::kObjectNullMultiple256) {
          std::uint8_t small = 0;
          if (!cursor_.ReadU8(small)) return Fail(start, "the stream ends inside a null run");
          count = small;
        } else if (!ReadI32(count, "a null run")) {
          return false;
        }
        // A run of zero would fill no slot, and ReadElements could then loop without getting
        // closer to the array's length.
        if (count < 1) return Fail(start, fmt::format("a run of {} nulls", count));
        out.count = static_cast<std::uint32_t>(count);
        return true;
      }
      case RecordType::kMemberPrimitiveTyped:
        out.kind = Value::Kind::kPrimitive;
        // The value is stepped over; only its type is kept, which is enough for Describe to name
        // it in an error.
        return ReadPrimitiveType(out.primitive) && SkipPrimitive(out.primitive);
      case RecordType::kClassWithId:
      case RecordType::kSystemClassWithMembers:
      case RecordType::kClassWithMembers:
      case RecordType::kSystemClassWithMembersAndTypes:
      case RecordType::kClassWithMembersAndTypes:
        out.kind = Value::Kind::kObject;
        return ReadClass(type, start, depth, out.id);
      case RecordType::kBinaryArray:
      case RecordType::kArraySinglePrimitive:
      case RecordType::kArraySingleObject:
      case RecordType::kArraySingleString:
        out.kind = Value::Kind::kObject;
        return ReadArray(type, start, depth, out.id);
      default:
        return Fail(start, fmt::format("{} cannot stand here", RecordName(byte)));
    }
  }
}

// Only the id is remembered, for ReadClass to check that a class names a known library. The name
// is read to get past it.
bool NrbfReader::ReadLibrary() {
  const std::size_t at = cursor_.Offset();
  std::int32_t id = 0;
  std::string name;
  if (!ReadI32(id, "a library record") || !ReadString(name)) return false;
  if (!libraries_.insert(id).second) {
    return Fail(at, fmt::format("library id {} is defined twice", id));
  }
  return true;
}

// Arrays and classes arrive here after their contents have been read, so nested objects are stored
// before the one that holds them. An id that is already taken fails the parse instead of replacing
// the first object.
bool NrbfReader::Define(std::size_t start, std::int32_t id, Object object) {
  if (!objects_.emplace(id, std::move(object)).second) {
    return Fail(start, fmt::format("object id {} is defined twice", id));
  }
  return true;
}

// Obtains a class layout, either from an earlier record or by reading a new one, and then reads
// one value per member in the layout's order. Layouts are found through the id of the object that
// first carried them: ClassWithId with metadata id 5 reuses the layout that came with object 5.
bool NrbfReader::ReadClass(RecordType type, std::size_t start, int depth, std::int32_t& id) {
  std::size_t layoutIndex = 0;
  if (type == RecordType::kClassWithId) {
    std::int32_t metadataId = 0;
    if (!ReadI32(id, "a class record") || !ReadI32(metadataId, "a class record")) return false;
    const auto it = layoutOfClassId_.find(metadataId);
    if (it == layoutOfClassId_.end()) {
      return Fail(start, fmt::format("ClassWithId uses the class of object {}, which is not "
                                     "defined before it",
                                     metadataId));
    }
    layoutIndex = it->second;
  } else {
    ClassLayout layout;
    std::int32_t memberCount = 0;
    if (!ReadI32(id, "a class record") || !ReadString(layout.name) ||
        !ReadCount(memberCount, "the member count")) {
      return false;
    }
    // Each member name takes at least its one-byte length prefix, so more members than bytes left
    // is impossible. Checking before the resize keeps a damaged count from allocating: 1000
    // members with 50 bytes left are refused here.
    if (static_cast<std::size_t>(memberCount) > cursor_.Remaining()) {
      return Fail(start, fmt::format("class {} claims {} members, more than the {} bytes left",
                                     layout.name, memberCount, cursor_.Remaining()));
    }
    layout.members.resize(static_cast<std::size_t>(memberCount));
    for (std::string& member : layout.members) {
      if (!ReadString(member)) return false;
    }
    const bool typed = type == RecordType::kSystemClassWithMembersAndTypes ||
                       type == RecordType::kClassWithMembersAndTypes;
    if (typed) {
      if (!ReadMemberTypes(layout)) return false;
    } else {
      // Without type information in the record, members keep the default type and are read as
      // records, except those listed in the table of known primitives.
      layout.types.resize(layout.members.size());
      for (std::size_t i = 0; i < layout.members.size(); ++i) {
        for (const UntypedPrimitiveMember& known : kUntypedPrimitiveMembers) {
          if (known.className == layout.name && known.member == layout.members[i]) {
            layout.types[i] = {BinaryType::kPrimitive, known.type};
          }
        }
      }
    }
    // The two system class forms carry no library id. In the others it follows the member names
    // and any types, so it has to be read at this point.
    if (type == RecordType::kClassWithMembers || type == RecordType::kClassWithMembersAndTypes) {
      const std::size_t at = cursor_.Offset();
      std::int32_t library = 0;
      if (!ReadI32(library, "a class record")) return false;
      if (!libraries_.contains(library)) {
        return Fail(at, fmt::format("class {} names library {}, which is not defined before it",
                                    layout.name, library));
      }
    }
    // Registered before the member values are read, so that an object nested among them can
    // already refer to this layout. A repeated id leaves the first mapping in place, and Define
    // reports the duplicate.
    layouts_.push_back(std::move(layout));
    layoutIndex = layouts_.size() - 1;
    layoutOfClassId_.emplace(id, layoutIndex);
  }

  Object object;
  object.kind = Object::Kind::kClass;
  object.layout = layoutIndex;
  // Members may hold class records of their own, which grow layouts_: index, don't hold.
  const std::size_t memberCount = layouts_[layoutIndex].members.size();
  object.values.reserve(memberCount);
  for (std::size_t i = 0; i < memberCount; ++i) {
    // Copied by value, because a reference into layouts_ could dangle once a nested record adds a
    // layout.
    const MemberType member = layouts_[layoutIndex].types[i];
    Value value;
    // Primitive members are stored as bare bytes with no record type in front; any other member is
    // a full record.
    if (member.type == BinaryType::kPrimitive) {
      value.kind = Value::Kind::kPrimitive;
      value.primitive = member.primitive;
      if (!SkipPrimitive(member.primitive)) return false;
    } else if (!ReadValue(depth + 1, false, value)) {
      return false;
    }
    // Values stay parallel to the layout's member names, which lets ResolveStrings find a member's
    // value by the same index.
    object.values.push_back(value);
  }
  return Define(start, id, std::move(object));
}

// Two passes, since the stream holds all the type bytes first and the extra details afterwards.
// Members of type String and Int32 are stored as 1, 0, 8: String, Primitive, then the primitive
// number, as String adds nothing.
bool NrbfReader::ReadMemberTypes(ClassLayout& layout) {
  layout.types.resize(layout.members.size());
  for (MemberType& member : layout.types) {
    const std::size_t at = cursor_.Offset();
    std::uint8_t type = 0;
    if (!cursor_.ReadU8(type)) return Fail(at, "the stream ends inside the member types");
    if (type >= nrbf::kBinaryTypeCount) {
      return Fail(at, fmt::format("member type {} is not a known type", type));
    }
    member.type = static_cast<BinaryType>(type);
  }
  for (MemberType& member : layout.types) {
    if (!ReadTypeInfo(member.type, member)) return false;
  }
  return true;
}

// Reads the details that follow a type byte, for class members and BinaryArray elements alike.
// Names and library ids are consumed only to keep the cursor aligned; the primitive type is the
// one detail kept.
bool NrbfReader::ReadTypeInfo(BinaryType type, MemberType& out) {
  out.type = type;
  std::string ignoredName;
  std::int32_t ignoredLibrary = 0;
  switch (type) {
    case BinaryType::kPrimitive:
    case BinaryType::kPrimitiveArray:
      return ReadPrimitiveType(out.primitive);
    case BinaryType::kSystemClass:
      return ReadString(ignoredName);
    case BinaryType::kClass:
      return ReadString(ignoredName) && ReadI32(ignoredLibrary, "a class type");
    default:
      return true;  // String, Object and the arrays of those carry no more information
  }
}

// Refuses numbers outside the table and those marked invalid (0, 4, 17 and 18), so later lookups
// by this type stay in range and find a real encoding.
bool NrbfReader::ReadPrimitiveType(PrimitiveType& out) {
  const std::size_t at = cursor_.Offset();
  std::uint8_t type = 0;
  if (!cursor_.ReadU8(type)) return Fail(at, "the stream ends inside a primitive type");
  if (type >= nrbf::kPrimitives.size() ||
      nrbf::kPrimitives[type].encoding == PrimitiveEncoding::kInvalid) {
    return Fail(at, fmt::format("primitive type {} is not valid here", type));
  }
  out = static_cast<PrimitiveType>(type);
  return true;
}

bool NrbfReader::SkipPrimitive(PrimitiveType type) {
  const std::size_t at = cursor_.Offset();
  const nrbf::PrimitiveInfo& info = nrbf::kPrimitives[static_cast<std::size_t>(type)];
  switch (info.encoding) {
    case PrimitiveEncoding::kFixed:
      if (cursor_.Skip(info.size)) return true;
      return Fail(at, fmt::format("the stream ends inside a {} value", info.name));
    case PrimitiveEncoding::kUtf8Char: {
      // The lead byte's leading one bits give the length of a UTF-8 character: none for one
      // byte, two to four for longer ones; a single one marks a continuation byte.
      std::uint8_t lead = 0;
      if (!cursor_.ReadU8(lead)) return Fail(at, "the stream ends inside a Char value");
      const int ones = std::countl_one(lead);
      if (ones == 1 || ones > 4) {
        return Fail(at, fmt::format("a Char value starts with byte {:#04x}", lead));
      }
      // The lead byte is already consumed, so one fewer is skipped: E2 starts with three one bits,
      // which leaves two bytes to pass. The continuation bytes are not examined.
      if (cursor_.Skip(ones == 0 ? 0 : static_cast<std::size_t>(ones - 1))) return true;
      return Fail(at, "the stream ends inside a Char value");
    }
    case PrimitiveEncoding::kLengthPrefixed: {
      std::string ignored;
      return ReadString(ignored);
    }
    case PrimitiveEncoding::kInvalid:
      break;
  }
  return Fail(at, fmt::format("primitive type {} is not valid here", info.name));
}

bool NrbfReader::SkipPrimitives(PrimitiveType type, std::uint32_t count) {
  const nrbf::PrimitiveInfo& info = nrbf::kPrimitives[static_cast<std::size_t>(type)];
  if (info.encoding == PrimitiveEncoding::kFixed) {
    // The product needs 64 bits: 1,000,000,000 Int64 values take 8,000,000,000 bytes, which would
    // wrap in 32 bits and could pass the check below.
    const std::uint64_t bytes = std::uint64_t{count} * info.size;
    if (bytes > cursor_.Remaining()) {
      return Fail(cursor_.Offset(),
                  fmt::format("an array of {} {} values needs {} bytes, {} are left", count,
                              info.name, bytes, cursor_.Remaining()));
    }
    return cursor_.Skip(static_cast<std::size_t>(bytes));
  }
  // Variable-width values take at least one byte each, so this ends with the data.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!SkipPrimitive(type)) return false;
  }
  return true;
}

// Handles the three single-dimension forms itself and leaves BinaryArray to its own method. In
// each case the array is stored only after its elements are read.
bool NrbfReader::ReadArray(RecordType type, std::size_t start, int depth, std::int32_t& id) {
  Object array;
  array.kind = Object::Kind::kArray;
  if (type == RecordType::kBinaryArray) {
    if (!ReadBinaryArray(start, depth, id, array)) return false;
    return Define(start, id, std::move(array));
  }
  std::int32_t length = 0;
  if (!ReadI32(id, "an array record") || !ReadCount(length, "the array length")) return false;
  if (type == RecordType::kArraySinglePrimitive) {
    PrimitiveType element{};
    if (!ReadPrimitiveType(element) ||
        !SkipPrimitives(element, static_cast<std::uint32_t>(length))) {
      return false;
    }
    // The elements were skipped, so no values are kept. The separate kind makes ResolveStrings
    // refuse such an array rather than see it as empty.
    array.kind = Object::Kind::kPrimitiveArray;
  } else if (!ReadElements(array, static_cast<std::uint32_t>(length), depth)) {
    return false;
  }
  return Define(start, id, std::move(array));
}

// Reads the general array form: kind, rank, one length per dimension, optional lower bounds,
// element type, then all elements as one flat sequence. The caller stores the finished array.
bool NrbfReader::ReadBinaryArray(std::size_t start, int depth, std::int32_t& id, Object& array) {
  std::uint8_t kind = 0;
  if (!ReadI32(id, "an array record")) return false;
  if (!cursor_.ReadU8(kind)) return Fail(start, "the stream ends inside an array record");
  if (kind >= kBinaryArrayKinds) return Fail(start, fmt::format("array kind {} is unknown", kind));
  if (!ReadI32(array.rank, "an array record")) return false;
  if (array.rank < 1 || array.rank > kMaxRank) {
    return Fail(start, fmt::format("an array of rank {}", array.rank));
  }
  std::uint64_t total = 1;
  for (std::int32_t i = 0; i < array.rank; ++i) {
    std::int32_t length = 0;
    if (!ReadCount(length, "an array length")) return false;
    total *= static_cast<std::uint64_t>(length);
    // Tested after every factor, so the product entering the next step is below 2^31 and can't
    // overflow 64 bits. Two lengths of 65536 give 2^32 and fail. A zero length makes the total
    // zero, yet the remaining lengths are still read.
    if (total > INT32_MAX) return Fail(start, "an array with more than 2^31 - 1 elements");
  }
  // One 32-bit bound per dimension, so rank 2 skips 8 bytes. The bounds have no effect on the
  // elements.
  if (kind >= kFirstOffsetArrayKind && !cursor_.Skip(4 * static_cast<std::size_t>(array.rank))) {
    return Fail(start, "the stream ends inside the lower bounds of an array");
  }
  std::uint8_t elementType = 0;
  if (!cursor_.ReadU8(elementType)) return Fail(start, "the stream ends inside an array record");
  if (elementType >= nrbf::kBinaryTypeCount) {
    return Fail(start, fmt::format("array element type {} is not a known type", elementType));
  }
  MemberType element;
  if (!ReadTypeInfo(static_cast<BinaryType>(elementType), element)) return false;
  const auto count = static_cast<std::uint32_t>(total);
  if (element.type == BinaryType::kPrimitive) {
    array.kind = Object::Kind::kPrimitiveArray;
    return SkipPrimitives(element.primitive, count);
  }
  return ReadElements(array, count, depth);
}

// Reads records until they account for every slot. For length 5, a string, a run of 3 nulls and a
// reference fill 1 + 3 + 1 slots but add only three entries to values, so that list can be shorter
// than the array.
bool NrbfReader::ReadElements(Object& array, std::uint32_t length, int depth) {
  // The declared length is never used to reserve memory: a null run can stand for many slots,
  // and a damaged length must cost no more than the records that are really there.
  array.length = length;
  std::uint32_t filled = 0;
  while (filled < length) {
    const std::size_t at = cursor_.Offset();
    Value value;
    if (!ReadValue(depth + 1, true, value)) return false;
    // The loop condition keeps filled below length, so the subtraction can't wrap. Accepting a
    // longer run would swallow slots that don't exist.
    if (value.kind == Value::Kind::kNull && value.count > length - filled) {
      return Fail(at, fmt::format("a run of {} nulls overflows the {} slots left in the array",
                                  value.count, length - filled));
    }
    filled += value.kind == Value::Kind::kNull ? value.count : 1;
    array.values.push_back(value);
  }
  return true;
}

// Words a value for an error message. It looks ids up in objects_, so it gives the right answer
// only after all records are read; before that, a later object would be reported as undefined.
std::string NrbfReader::Describe(const Value& value) const {
  switch (value.kind) {
    case Value::Kind::kNull:
      return "null";
    case Value::Kind::kPrimitive:
      return fmt::format("a primitive {}", PrimitiveName(value.primitive));
    case Value::Kind::kObject:
      break;
  }
  const auto it = objects_.find(value.id);
  if (it == objects_.end()) {
    return fmt::format("a reference to object {}, which the stream never defines", value.id);
  }
  switch (it->second.kind) {
    case Object::Kind::kString:
      return "a string";
    case Object::Kind::kClass:
      return fmt::format("an object of class {}", layouts_[it->second.layout].name);
    case Object::Kind::kArray:
    case Object::Kind::kPrimitiveArray:
      break;
  }
  return "an array";
}

// Finds the named member of the Hashtable and follows it to an array, then each element to its
// string. The views returned point into the stream or the repaired strings, so they are good only
// while the reader and the stream exist.
Result<std::vector<std::string_view>> NrbfReader::ResolveStrings(const Object& table,
                                                                 const char* member) const {
  using R = Result<std::vector<std::string_view>>;
  const ClassLayout& layout = layouts_[table.layout];
  const Value* found = nullptr;
  for (std::size_t i = 0; i < layout.members.size(); ++i) {
    // The search runs to the end, so if a layout repeats a name, the last one counts.
    if (layout.members[i] == member) found = &table.values[i];
  }
  if (found == nullptr) return R::Failure(fmt::format("NRBF: the Hashtable has no {}", member));
  // The end iterator stands for a null or primitive member as well as an undefined id, so one
  // check covers them all, and Describe tells them apart in the message.
  const auto it = found->kind == Value::Kind::kObject ? objects_.find(found->id) : objects_.end();
  if (it == objects_.end() || it->second.kind != Object::Kind::kArray) {
    return R::Failure(fmt::format("NRBF: the Hashtable's {} is {}, not an array of objects", member,
                                  Describe(*found)));
  }
  const Object& array = it->second;
  // The single-dimension records never set a rank, so an object's default rank has to be 1 for
  // them to pass.
  if (array.rank != 1) {
    return R::Failure(
        fmt::format("NRBF: the Hashtable's {} is an array of rank {}", member, array.rank));
  }
  std::vector<std::string_view> strings;
  strings.reserve(array.values.size());
  for (const Value& element : array.values) {
    const auto string =
        element.kind == Value::Kind::kObject ? objects_.find(element.id) : objects_.end();
    if (string == objects_.end() || string->second.kind != Object::Kind::kString) {
      // Every earlier element added exactly one string, and a null fails here at once, so the
      // number collected so far is also the failing element's index.
      return R::Failure(fmt::format("NRBF: element {} of the Hashtable's {} is {}, not a string",
                                    strings.size(), member, Describe(element)));
    }
    strings.push_back(string->second.text);
  }
  return R::Success(std::move(strings));
}

// Turns the stored objects into the table. Only the root's Keys and Values matter; its other
// members are ignored. The two arrays are paired by position, so key 3 belongs to value 3, and two
// empty arrays give an empty table.
Result<StringTable> NrbfReader::Resolve() const {
  using R = Result<StringTable>;
  const auto root = objects_.find(rootId_);
  if (root == objects_.end()) {
    return R::Failure(fmt::format("NRBF: the root object {} is not in the stream", rootId_));
  }
  if (root->second.kind != Object::Kind::kClass ||
      layouts_[root->second.layout].name != nrbf::kHashtableClass) {
    // A stand-alone reference to the root, built so that Describe can say what was found in its
    // place.
    Value rootValue;
    rootValue.kind = Value::Kind::kObject;
    rootValue.id = rootId_;
    return R::Failure(fmt::format("NRBF: the root object is {}, not a {}", Describe(rootValue),
                                  nrbf::kHashtableClass));
  }
  auto keys = ResolveStrings(root->second, "Keys");
  if (!keys.Ok()) return R::Failure(std::move(keys.error));
  auto values = ResolveStrings(root->second, "Values");
  if (!values.Ok()) return R::Failure(std::move(values.error));
  // Checked before the pairing loop, which indexes both lists with one counter.
  if (keys.value.size() != values.value.size()) {
    return R::Failure(fmt::format("NRBF: the Hashtable has {} keys but {} values",
                                  keys.value.size(), values.value.size()));
  }
  StringTable table;
  for (std::size_t i = 0; i < keys.value.size(); ++i) {
    // Our writer stores keys sorted, so hinting at the end makes each insertion constant time;
    // for other orders the hint costs nothing.
    const std::size_t before = table.size();
    table.emplace_hint(table.end(), keys.value[i], values.value[i]);
    // A hinted insertion returns only an iterator and doesn't say whether it added anything, so an
    // unchanged size is the sign of a duplicate key. Without this check the second value would be
    // dropped silently.
    if (table.size() == before) {
      return R::Failure(fmt::format("NRBF: the key \"{}\" appears twice", keys.value[i]));
    }
  }
  return R::Success(std::move(table));
}

}  // namespace kst
