#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/serial/StringTable.h"

namespace kst::test {

// The language files made by an independent .NET-compatible serializer, each with a .json of
// the table it holds (or {"error": "..."} for files that must fail).
inline std::filesystem::path LocalizationFixtureDir() {
  return std::filesystem::path(KST_SHARED_FIXTURES_DIR) / "localization";
}

// The key and vector texts the fixtures were encrypted with.
inline constexpr const char* kFixtureKey = "QWMZRTPL";
inline constexpr const char* kFixtureIv = "40719263";

inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  return ReadFileBytes(LocalizationFixtureDir() / name);
}

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The expected table of a fixture, or nothing when the fixture must fail: its json is a single
// "error" text, or it holds values that are not strings (which the reader refuses).
inline std::optional<StringTable> ExpectedTable(const nlohmann::json& json) {
  if (json.size() == 1 && json.contains("error") && json["error"].is_string()) return std::nullopt;
  StringTable table;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return std::nullopt;
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

inline StringTable FixtureTable(const std::string& jsonName) {
  return ExpectedTable(ReadJson(LocalizationFixtureDir() / jsonName)).value();
}

}  // namespace kst::test
