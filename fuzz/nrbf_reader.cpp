// Feeds arbitrary bytes to the object stream reader. Whatever it accepts must come back
// unchanged through the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/serial/NrbfReader.h"
#include "platform/serial/NrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto table = kst::NrbfReader::ReadStringTable({data, size});
  if (!table.Ok()) return 0;
  const auto again =
      kst::NrbfReader::ReadStringTable(kst::NrbfWriter::WriteStringTable(table.value));
  if (!again.Ok() || again.value != table.value) std::abort();
  return 0;
}
