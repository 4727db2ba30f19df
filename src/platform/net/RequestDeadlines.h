#pragma once

#include <cstdint>

#include "platform/net/WebRequest.h"

namespace kst {

// The bounds of the program's requests to the content server: the byte bound the caller knows
// for what it asks, and an overall deadline from the build settings, so that a server dripping
// its answer cannot hold the program up for ever ("RequestDeadlineSeconds" for the probe page,
// the manifest and the language files; "BundleDeadlineSeconds" for content bundles, which may be
// large on a slow line).
WebRequest::Limits PageRequestLimits(std::uint64_t maxBytes);
WebRequest::Limits BundleRequestLimits(std::uint64_t maxBytes);

}  // namespace kst
