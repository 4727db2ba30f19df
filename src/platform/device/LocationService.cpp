/*
 * Keeps the process's current location service in one unowned pointer, null until one is set.
 */
#include "platform/device/LocationService.h"

namespace kst {
namespace {
LocationService* g_service = nullptr;
}  // namespace

LocationService* LocationService::Current() {
  return g_service;
}

void LocationService::SetCurrent(LocationService* service) {
  g_service = service;
}

}  // namespace kst
