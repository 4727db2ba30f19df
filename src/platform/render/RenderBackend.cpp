/*
 * Keeps the process-wide pointer to the installed renderer, null until one is set, without owning
 * it.
 */
#include "platform/render/RenderBackend.h"

namespace kst {
namespace {
RenderBackend* g_backend = nullptr;
}  // namespace

RenderBackend* RenderBackend::Current() {
  return g_backend;
}
void RenderBackend::SetCurrent(RenderBackend* backend) {
  g_backend = backend;
}

}  // namespace kst
