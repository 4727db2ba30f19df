/*
 * Builds the stream in one forward pass: bytes are appended and never patched, so each count, id
 * and hash size must be known when it is written. The class record comes first and points ahead to
 * its two arrays, which follow with the strings inside them. One map from text to id spans both
 * arrays, which is how a repeated text becomes a reference. The table holds no bucket count, so
 * that is found by replaying the growth of a Hashtable with as many entries.
 */
#include "platform/serial/NrbfWriter.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/serial/NrbfFormat.h"

namespace kst {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

constexpr float kLoadFactor = 0.72f;

// The primes .NET's hash tables grow through.
constexpr std::array<std::int32_t, 72> kPrimes{
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
constexpr std::int32_t kHashPrime = 101;
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

bool IsPrime(std::int32_t candidate) {
  if ((candidate & 1) == 0) return candidate == 2;
  // Dividing instead of squaring the divisor avoids overflow for candidates near INT32_MAX.
  for (std::int32_t divisor = 3; divisor <= candidate / divisor; divisor += 2) {
    if (candidate % divisor == 0) return false;
  }
  return true;
}

// Gives the first listed prime not below min: 6 gives 7, 14 gives 17. The search after the list is
// reached for min above 7199369 and tries odd numbers only.
std::int32_t GetPrime(std::int32_t min) {
  for (std::int32_t prime : kPrimes) {
    if (prime >= min) return prime;
  }
  for (std::int32_t i = min | 1; i < INT32_MAX; i += 2) {
    if (IsPrime(i) && (i - 1) % kHashPrime != 0) return i;
  }
  return min;
}

std::int32_t ExpandPrime(std::int32_t oldSize) {
  // Doubled in 64 bits, since twice a large bucket count does not fit in 32; the cap keeps the
  // result within the range of the cast.
  const std::int64_t newSize = 2 * std::int64_t{oldSize};
  if (newSize > kMaxPrimeArrayLength) return kMaxPrimeArrayLength;
  return GetPrime(static_cast<std::int32_t>(newSize));
}

std::int32_t LoadSize(std::int32_t buckets) {
  // The cast truncates: 3 buckets give 2.16, so 2, and 7 give 5.04, so 5.
  return static_cast<std::int32_t>(kLoadFactor * static_cast<float>(buckets));
}

// The Hashtable's members as .NET declares them, with the type information of each.
struct Member {
  std::string_view name;
  BinaryType type;
  PrimitiveType primitive;    // for kPrimitive
  std::string_view typeName;  // for kSystemClass
};

// This order fixes the order of names, types and values in the stream. WriteStringTable writes the
// values by hand, so a change here needs a matching change there.
constexpr std::array<Member, 7> kHashtableMembers{{
    {"LoadFactor", BinaryType::kPrimitive, PrimitiveType::kSingle, {}},
    {"Version", BinaryType::kPrimitive, PrimitiveType::kInt32, {}},
    {"Comparer", BinaryType::kSystemClass, {}, "System.Collections.IComparer"},
    {"HashCodeProvider", BinaryType::kSystemClass, {}, "System.Collections.IHashCodeProvider"},
    {"HashSize", BinaryType::kPrimitive, PrimitiveType::kInt32, {}},
    {"Keys", BinaryType::kObjectArray, {}, {}},
    {"Values", BinaryType::kObjectArray, {}, {}},
}};

// Object ids: the Hashtable is 1, its two arrays 2 and 3, the strings follow.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kKeysId = 2;
constexpr std::int32_t kValuesId = 3;
constexpr std::int32_t kFirstStringId = 4;

class Stream {
 public:
  std::vector<std::uint8_t> bytes;

  void U8(std::uint8_t v) { bytes.push_back(v); }
  void Record(RecordType type) { U8(static_cast<std::uint8_t>(type)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  // The length goes first in groups of 7 bits, lowest first, with the high bit set while more
  // follow: 300 becomes AC 02. The do loop gives an empty string its single zero byte.
  void String(std::string_view text) {
    KST_ASSERT(text.size() <= INT32_MAX, "NrbfWriter::WriteStringTable: string too long");
    auto length = static_cast<std::uint32_t>(text.size());
    do {
      const auto group = static_cast<std::uint8_t>(length & 0x7F);
      length >>= 7;
      U8(length != 0 ? group | 0x80 : group);
    } while (length != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
};

}  // namespace

// Counts 0 to 2 stay at 3 buckets. For 3, the test 2 >= 2 grows the table to 7, which lasts up to
// 5 entries; the sixth grows it to 17.
std::int32_t NrbfWriter::HashSizeFor(std::size_t count) {
  std::int32_t buckets = kPrimes.front();
  // The Add of entry number `n` (one-based) grows the table when n - 1 >= LoadSize; each growth
  // more than doubles LoadSize, so one growth per Add always suffices.
  while (count > 0 && count - 1 >= static_cast<std::size_t>(LoadSize(buckets)) &&
         buckets < kMaxPrimeArrayLength) {
    buckets = ExpandPrime(buckets);
  }
  return buckets;
}

std::vector<std::uint8_t> NrbfWriter::WriteStringTable(const StringTable& table) {
  KST_ASSERT(table.size() <= kMaxEntries, "NrbfWriter::WriteStringTable: too many entries");
  const auto count = static_cast<std::int32_t>(table.size());
  Stream out;
  out.bytes.reserve(256 + table.size() * 48);

  out.Record(RecordType::kSerializedStreamHeader);
  out.I32(kRootId);
  out.I32(-1);  // header id
  out.I32(1);   // format version 1.0
  out.I32(0);

  out.Record(RecordType::kSystemClassWithMembersAndTypes);
  out.I32(kRootId);
  out.String(nrbf::kHashtableClass);
  out.I32(static_cast<std::int32_t>(kHashtableMembers.size()));
  // The format wants all names, then all type bytes, then the extra type data, hence three loops.
  // Object arrays have no extra data.
  for (const Member& m : kHashtableMembers) out.String(m.name);
  for (const Member& m : kHashtableMembers) out.U8(static_cast<std::uint8_t>(m.type));
  for (const Member& m : kHashtableMembers) {
    if (m.type == BinaryType::kPrimitive) out.U8(static_cast<std::uint8_t>(m.primitive));
    if (m.type == BinaryType::kSystemClass) out.String(m.typeName);
  }

  // Member values in declaration order. Version counts modifications: one per Add.
  out.F32(kLoadFactor);
  out.I32(count);
  out.Record(RecordType::kObjectNull);
  out.Record(RecordType::kObjectNull);
  out.I32(HashSizeFor(table.size()));
  out.Record(RecordType::kMemberReference);
  out.I32(kKeysId);
  out.Record(RecordType::kMemberReference);
  out.I32(kValuesId);

  // The views point into the table's own strings, so no text is copied. For a -> x, b -> a, the
  // keys get ids 4 and 5, x gets 6, and the value a becomes a reference to 4.
  std::unordered_map<std::string_view, std::int32_t> written;
  written.reserve(table.size() * 2);
  std::int32_t nextId = kFirstStringId;
  const auto writeArray = [&](std::int32_t arrayId, bool keys) {
    out.Record(RecordType::kArraySingleObject);
    out.I32(arrayId);
    out.I32(count);
    for (const auto& [key, value] : table) {
      const std::string_view text = keys ? key : value;
      const auto [it, isNew] = written.emplace(text, nextId);
      if (isNew) {
        out.Record(RecordType::kBinaryObjectString);
        out.I32(nextId++);
        out.String(text);
      } else {
        out.Record(RecordType::kMemberReference);
        out.I32(it->second);
      }
    }
  };
  writeArray(kKeysId, true);
  writeArray(kValuesId, false);

  out.Record(RecordType::kMessageEnd);
  // A member of a local is not moved by a plain return, so without std::move the whole buffer
  // would be copied.
  return std::move(out.bytes);
}

}  // namespace kst
