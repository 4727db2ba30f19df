#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kst {

// The main scene's globe camera as authored (content/scenes/globe/camera-rig.json): the globe
// scenes' cameras orbit the globe with the same mode, speeds and limits.
class GlobeCameraRig {
 public:
  // The fields of the RotatingCamera on the node "MainRotationCamera" of the rig file; none, with
  // an error text, when the file can't be read or has no such camera.
  static std::optional<nlohmann::ordered_json> OrbitFields(const std::filesystem::path& file,
                                                           std::string& error);

  static constexpr const char* kCameraNode = "MainRotationCamera";
};

}  // namespace kst
