/*
 * Keeps the process's current share sheet in one unowned pointer, initially null.
 */
#include "platform/device/ShareSheet.h"

namespace kst {
namespace {
ShareSheet* g_sheet = nullptr;
}  // namespace

ShareSheet* ShareSheet::Current() {
  return g_sheet;
}

void ShareSheet::SetCurrent(ShareSheet* sheet) {
  g_sheet = sheet;
}

}  // namespace kst
