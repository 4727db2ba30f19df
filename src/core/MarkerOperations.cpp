/*
 * Keeps one process-wide, unowned pointer to the marker operations, null until Install; a later
 * Install replaces it.
 */
#include "core/MarkerOperations.h"

namespace kst {
namespace {

MarkerOperations* installed = nullptr;

}  // namespace

MarkerOperations* MarkerOperations::Installed() {
  return installed;
}

void MarkerOperations::Install(MarkerOperations* operations) {
  installed = operations;
}

}  // namespace kst
