/*
 * Converts objects held in std::any to and from byte streams, choosing the format by C++ type from
 * a constant table. For picks the row, and the formatter it returns forwards Deserialize and
 * Serialize to that row's functions, which call the NRBF reader and writer.
 */
#include "localization/BinaryFormatter.h"

#include <fmt/format.h>

#include "platform/serial/NrbfReader.h"
#include "platform/serial/NrbfWriter.h"
#include "platform/serial/StringTable.h"

namespace kst {

struct BinaryFormatter::Layout {
  const std::type_info* type;
  const char* streamClass;
  Result<std::any> (*read)(std::span<const std::uint8_t> stream);
  std::vector<std::uint8_t> (*write)(const std::any& object);
};

namespace {

Result<std::any> ReadStringTable(std::span<const std::uint8_t> stream) {
  auto table = NrbfReader::ReadStringTable(stream);
  if (!table.Ok()) return Result<std::any>::Failure(std::move(table.error));
  return Result<std::any>::Success(std::any(std::move(table.value)));
}

std::vector<std::uint8_t> WriteStringTable(const std::any& object) {
  return NrbfWriter::WriteStringTable(std::any_cast<const StringTable&>(object));
}

// A row's write function must cast to the type the row names, since Serialize checks the object
// against that type only.
constexpr BinaryFormatter::Layout kLayouts[] = {
    {&typeid(StringTable), "System.Collections.Hashtable", &ReadStringTable, &WriteStringTable},
};

}  // namespace

// Gives null for a type without a row, so test the result before use.
std::unique_ptr<BinaryFormatter> BinaryFormatter::For(const std::type_info& type) {
  for (const Layout& layout : kLayouts)
    if (*layout.type == type) return std::unique_ptr<BinaryFormatter>(new BinaryFormatter(layout));
  return nullptr;
}

const std::type_info& BinaryFormatter::type() const {
  return *layout_.type;
}

const char* BinaryFormatter::streamClass() const {
  return layout_.streamClass;
}

Result<std::any> BinaryFormatter::Deserialize(std::span<const std::uint8_t> stream) const {
  return layout_.read(stream);
}

std::vector<std::uint8_t> BinaryFormatter::Serialize(const std::any& object) const {
  // An empty std::any reports void as its type, so it does not match either.
  KST_ASSERT(object.type() == *layout_.type,
             fmt::format("BinaryFormatter::Serialize: the object is not a {}", streamClass()));
  return layout_.write(object);
}

}  // namespace kst
