#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kst {

// Reads PNG and JPEG pictures (libpng, libjpeg-turbo) into RGBA8 pixels, bottom row first.
// Pictures come from downloads and the data directory, so every size is checked against the
// limits below before any memory is taken for pixels, and a damaged picture ends in an error
// text, never in a crash. The functions keep no state and may run on any thread.
class ImageDecoder {
 public:
  enum class Format { Png, Jpeg };
  struct Header {
    Format format;
    int width;
    int height;
    std::uint64_t pixels() const { return std::uint64_t(width) * std::uint64_t(height); }
  };

  // The largest picture of the content is an 8K map (8192 × 4096); nothing larger is ours.
  static constexpr int kMaxSide = 8192;
  static constexpr std::uint64_t kMaxPixels = std::uint64_t{8192} * 4096;
  // All pictures of one bundle together: the 8K material library holds ten 4096 × 4096 halves.
  static constexpr std::uint64_t kMaxBundlePixels = 6 * kMaxPixels;
  // Progressive JPEGs of ours have about ten scans; thousands would only cost time.
  static constexpr int kMaxJpegScans = 100;

  // Format and size from the header alone; nothing and an error text when the bytes are no PNG
  // or JPEG picture or the picture exceeds kMaxSide / kMaxPixels.
  static std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes, std::string& error);
  // The same without the limits.
  static std::optional<Header> ReadDimensions(std::span<const std::uint8_t> bytes,
                                              std::string& error);
  // Why a picture of this size is refused; empty when it is within the limits.
  static std::string LimitProblem(const Header& header);

  // Decodes the whole picture into width × height × 4 bytes. False and an error text when it is
  // damaged, cut short or not of the size its header gave; rgba is empty then.
  static bool Decode(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba,
                     std::string& error);

 private:
  static std::optional<Header> PngHeader(std::span<const std::uint8_t> bytes, std::string& error);
  static std::optional<Header> JpegHeader(std::span<const std::uint8_t> bytes, std::string& error);
  static bool DecodePng(std::span<const std::uint8_t> bytes, const Header& header,
                        std::vector<std::uint8_t>& rgba, std::string& error);
  static bool DecodeJpeg(std::span<const std::uint8_t> bytes, const Header& header,
                         std::vector<std::uint8_t>& rgba, std::string& error);
};

}  // namespace kst
