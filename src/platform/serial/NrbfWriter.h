#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/serial/StringTable.h"

namespace kst {

// Writes a table of strings as the .NET binary object stream of a System.Collections.Hashtable,
// record for record what .NET's BinaryFormatter writes for a Hashtable made with `new
// Hashtable()` and filled with Add: the header, the Hashtable class record with its seven
// members and their types (LoadFactor 0.72, Version, null Comparer and HashCodeProvider,
// HashSize, Keys, Values), the keys and the values as object arrays of string records, and
// MessageEnd. Entries go in the table's (sorted) order. A value equal to an earlier key or value
// is written as a reference to that string, as .NET does for a shared string instance.
class NrbfWriter {
 public:
  // More entries than a .NET Hashtable can hold.
  static constexpr std::size_t kMaxEntries = 1'500'000'000;

  // Strings must be UTF-8. Asserts that the table is not larger than kMaxEntries.
  static std::vector<std::uint8_t> WriteStringTable(const StringTable& table);

  // The bucket count .NET's Hashtable has after `count` Add calls on a new table: it starts with
  // 3 buckets, and an Add that finds count >= (int)(0.72f * buckets) first grows the table to
  // the smallest prime of .NET's table above twice the buckets (primes beyond the table are
  // computed, skipping those p with (p - 1) divisible by 101).
  static std::int32_t HashSizeFor(std::size_t count);
};

}  // namespace kst
