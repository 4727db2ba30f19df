#include "platform/net/RequestDeadlines.h"

#include <string_view>

#include "platform/core/BuildSettings.h"

namespace kst {
namespace {

constexpr float kPageDeadlineSeconds = 30;
constexpr float kBundleDeadlineSeconds = 900;

// The setting's value; the default without a word when the settings in use do not name it
// (tools and tests with settings of their own).
float Deadline(std::string_view key, float fallback) {
  const BuildSettings& settings = BuildSettings::Global();
  return settings.Has(key) ? settings.GetFloat(key, fallback) : fallback;
}

}  // namespace

WebRequest::Limits PageRequestLimits(std::uint64_t maxBytes) {
  return {maxBytes, Deadline("RequestDeadlineSeconds", kPageDeadlineSeconds)};
}

WebRequest::Limits BundleRequestLimits(std::uint64_t maxBytes) {
  return {maxBytes, Deadline("BundleDeadlineSeconds", kBundleDeadlineSeconds)};
}

}  // namespace kst
