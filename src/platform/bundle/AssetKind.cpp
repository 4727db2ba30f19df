/*
 * Translates asset kinds to names, and names or stored byte codes back to kinds, by searching one
 * small table.
 */
#include "platform/bundle/AssetKind.h"

#include <array>

namespace kst {
namespace {

struct KindName {
  AssetKind kind;
  std::string_view name;
};

// A new kind needs a row here; without one its name is "unknown" and its code is refused.
constexpr std::array kKinds = {
    KindName{AssetKind::Scene, "scene"},       KindName{AssetKind::Template, "template"},
    KindName{AssetKind::Mesh, "mesh"},         KindName{AssetKind::Image, "image"},
    KindName{AssetKind::Text, "text"},         KindName{AssetKind::Json, "json"},
    KindName{AssetKind::Manifest, "manifest"},
};

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "unknown";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (const auto& k : kKinds) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

// Compares against the listed kinds instead of casting the byte, so a code outside the table, such
// as 0 or 8, gives nullopt and never an AssetKind without an enumerator.
std::optional<AssetKind> AssetKindFromCode(std::uint8_t code) {
  for (const auto& k : kKinds) {
    if (static_cast<std::uint8_t>(k.kind) == code) return k.kind;
  }
  return std::nullopt;
}

}  // namespace kst
