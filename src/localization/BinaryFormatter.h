#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "platform/core/Result.h"

namespace kst {

// Reads and writes the objects of one type as .NET binary object streams ([MS-NRBF]). The
// program knows the stream layout of a few types (today one: a StringTable, which travels as a
// System.Collections.Hashtable of strings); SerializeCache keeps one formatter per type.
//
// Objects are passed as std::any holding a value of the formatter's type.
class BinaryFormatter {
 public:
  // The formatter for `type`, or null when no stream layout is known for that type.
  static std::unique_ptr<BinaryFormatter> For(const std::type_info& type);

  const std::type_info& type() const;
  // The .NET class the objects travel as, for messages ("System.Collections.Hashtable").
  const char* streamClass() const;

  // Reads the one object that the stream holds; bytes after its end are ignored. The error text
  // names the fault and, for a damaged stream, its byte offset.
  Result<std::any> Deserialize(std::span<const std::uint8_t> stream) const;
  // The stream for an object. The object must hold a value of the formatter's type.
  std::vector<std::uint8_t> Serialize(const std::any& object) const;

  struct Layout;

 private:
  explicit BinaryFormatter(const Layout& layout) : layout_(layout) {}
  const Layout& layout_;
};

}  // namespace kst
