/*
 * Turns PNG or JPEG bytes into RGBA rows, with the bottom row first. Decode reads the size through
 * ReadHeader, which applies the limits, then sizes the pixel buffer from that header and runs the
 * library decoder, which must find the same size again before it writes a row. Library errors
 * leave by longjmp, so buffers and other objects with destructors are owned by the callers of
 * ReadPngRows and ReadJpegRows, and messages travel in fixed arrays. Error texts start with a
 * verb, so that they read on from a picture's name.
 */
#include "platform/render/ImageDecoder.h"

#include <fmt/format.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace kst {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would not
// fit a signed int after the shift by 24.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Every chunk must lie within the bytes, up to IEND, so that no declared length makes the
// decoder reserve memory for data that is not there.
bool PngChunksFit(std::span<const std::uint8_t> b) {
  // Chunks begin right after the 8-byte signature.
  size_t pos = 8;
  while (pos + 8 <= b.size()) {
    const std::uint32_t length = BigEndian32(&b[pos]);
    // The length is compared with what remains instead of being added to pos, so a huge value
    // cannot wrap around. The loop condition keeps the subtraction from going below zero, and the
    // final 4 bytes are the chunk's checksum.
    if (length > b.size() - pos - 8 || b.size() - pos - 8 - length < 4) return false;
    if (std::memcmp(&b[pos + 4], "IEND", 4) == 0) return true;
    // Length, type and checksum take 12 bytes besides the data: an IHDR with 13 data bytes moves
    // pos from 8 to 33.
    pos += 12 + static_cast<size_t>(length);
  }
  return false;
}

// --- libpng: errors end in a longjmp back to the reading function, with the message kept ---

struct PngSource {
  // A view only: the caller's bytes must outlive the decoding. The same object serves libpng as
  // both read source and error target.
  std::span<const std::uint8_t> bytes;
  size_t pos = 0;
  char message[200] = {};
};

// libpng requires that an error handler does not return. The text is copied first, because the
// jump abandons the frames that may hold it.
void PngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

// PNG warnings are dropped and decoding goes on, unlike JPEG warnings.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // pos never passes the end, so the subtraction cannot wrap. png_error does not return, so the
  // copy runs only when enough bytes remain.
  if (length > source->bytes.size() - source->pos) png_error(png, "the picture is cut short");
  std::memcpy(out, source->bytes.data() + source->pos, length);
  source->pos += length;
}

// --- libjpeg: the same, through the error manager's exit hook ---

struct JpegErrors {
  // Must stay the first member: the hooks get only a pointer to this manager and cast it back to
  // JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JpegExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (data cut short, damaged entropy data) mean a picture that is not whole: an error.
void JpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; zero and above are trace messages, which are ignored.
  if (level < 0) JpegExit(cinfo);
}

// libjpeg calls this repeatedly while it works through the data, so a file with too many scans is
// stopped midway rather than after all of them.
void JpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > ImageDecoder::kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans",
                  ImageDecoder::kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

// Owns the decoder state, so the destructor frees it after success and after a jump alike. Zeroed
// members make destruction harmless even if jpeg_create_decompress was never reached. cinfo points
// into this object, so it must not be copied or moved.
struct JpegReader {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  JpegReader() {
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegExit;
    errors.manager.emit_message = JpegMessage;
    progress.progress_monitor = JpegProgress;
  }
  ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
};

// Decodes into rows (bottom row first). Only plain data lives in this frame, so the jump back
// from an error skips nothing that needs cleaning up.
bool ReadPngRows(PngSource& source, const ImageDecoder::Header& header, std::uint8_t** rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(source.message, sizeof source.message, "cannot start the decoder");
    return false;
  }
  // Errors from here on land in this branch. png and info are not changed after this point, so
  // their values still hold after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, PngRead);
  png_set_user_limits(png, ImageDecoder::kMaxSide, ImageDecoder::kMaxSide);
  // Ties the memory for a chunk to the file size, so that a small compressed chunk cannot unpack
  // into a huge one.
  png_set_chunk_malloc_max(png, source.bytes.size() + 1024);
  png_read_info(png, info);
  // The rows were sized from a separately parsed header, so a different size here would write
  // outside them.
  if (png_get_image_width(png, info) != std::uint32_t(header.width) ||
      png_get_image_height(png, info) != std::uint32_t(header.height))
    png_error(png, "the header changed");
  // Every layout becomes 8-bit RGBA: palettes and gray expand, 16-bit samples shorten, a missing
  // alpha channel is opaque. No gamma or colour-space change is made.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Added only where no alpha exists yet; transparency stored in the file has already become alpha
  // through png_set_expand.
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Last check before pixels are written: each row pointer has room for exactly width × 4 bytes.
  if (png_get_rowbytes(png, info) != size_t(header.width) * 4) png_error(png, "unexpected layout");
  png_read_image(png, rows);
  // Reads on to the end chunk, so an error after the pixel data also fails the picture.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

[[noreturn]] void JpegFail(JpegReader& reader, const char* why) {
  std::snprintf(reader.errors.message, sizeof reader.errors.message, "%s", why);
  std::longjmp(reader.errors.jump, 1);
}

bool ReadJpegRows(JpegReader& reader, std::span<const std::uint8_t> bytes,
                  const ImageDecoder::Header& header, std::uint8_t* rgba) {
  jpeg_decompress_struct& cinfo = reader.cinfo;
  // Has to come before the first libjpeg call, since the error hooks jump to this point.
  if (setjmp(reader.errors.jump)) return false;
  jpeg_create_decompress(&cinfo);
  // Set after jpeg_create_decompress, which clears the struct apart from its error manager and
  // client data.
  cinfo.progress = &reader.progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    JpegFail(reader, "CMYK is not supported");
  // A libjpeg-turbo extension that writes four bytes a pixel with opaque alpha, for gray and
  // colour pictures alike.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != JDIMENSION(header.width) ||
      cinfo.output_height != JDIMENSION(header.height) || cinfo.output_components != 4)
    JpegFail(reader, "unexpected layout");
  const size_t stride = size_t(header.width) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgba + size_t(header.height - 1 - int(cinfo.output_scanline)) * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

// The sign test comes first because pixels() converts to unsigned. The pixel count is a limit of
// its own: 8192 × 8192 passes the side limit but has twice kMaxPixels.
std::string ImageDecoder::LimitProblem(const Header& header) {
  if (header.width <= 0 || header.height <= 0) return "has no pixels";
  if (header.width > kMaxSide || header.height > kMaxSide || header.pixels() > kMaxPixels)
    return fmt::format("is {} × {} pixels, more than the limit of {} pixels ({} a side)",
                       header.width, header.height, kMaxPixels, kMaxSide);
  return {};
}

std::optional<ImageDecoder::Header> ImageDecoder::ReadHeader(std::span<const std::uint8_t> bytes,
                                                             std::string& error) {
  auto header = ReadDimensions(bytes, error);
  if (!header) return std::nullopt;
  error = LimitProblem(*header);
  if (!error.empty()) return std::nullopt;
  return header;
}

std::optional<ImageDecoder::Header> ImageDecoder::ReadDimensions(
    std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
    return PngHeader(bytes, error);
  if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
    return JpegHeader(bytes, error);
  error = "is not a PNG or JPEG picture";
  return std::nullopt;
}

std::optional<ImageDecoder::Header> ImageDecoder::PngHeader(std::span<const std::uint8_t> bytes,
                                                            std::string& error) {
  // 33 bytes are the signature (8), the chunk length and type (8), the 13 bytes of IHDR data and
  // the checksum (4). Width and height are the first two data fields, at offsets 16 and 20.
  if (bytes.size() < 33 || BigEndian32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4)) {
    error = "is a PNG picture without its header";
    return std::nullopt;
  }
  if (!PngChunksFit(bytes)) {
    error = "is a PNG picture that is cut short or damaged";
    return std::nullopt;
  }
  const std::uint32_t width = BigEndian32(&bytes[16]);
  const std::uint32_t height = BigEndian32(&bytes[20]);
  // Sides beyond 2^31 are no PNG; as the largest int they still fail the limits.
  const auto side = [](std::uint32_t v) {
    return static_cast<int>(std::min<std::uint32_t>(v, INT32_MAX));
  };
  return Header{Format::Png, side(width), side(height)};
}

std::optional<ImageDecoder::Header> ImageDecoder::JpegHeader(std::span<const std::uint8_t> bytes,
                                                             std::string& error) {
  JpegReader reader;
  jpeg_decompress_struct& cinfo = reader.cinfo;
  if (setjmp(reader.errors.jump)) {
    error = fmt::format("is a damaged JPEG picture ({})", reader.errors.message);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // Reads only as far as the first scan, so no pixels are decoded. TRUE makes a stream that holds
  // tables but no picture an error.
  jpeg_read_header(&cinfo, TRUE);
  return Header{Format::Jpeg, static_cast<int>(cinfo.image_width),
                static_cast<int>(cinfo.image_height)};
}

bool ImageDecoder::Decode(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba,
                          std::string& error) {
  rgba.clear();
  auto header = ReadHeader(bytes, error);
  if (!header) return false;
  const bool ok = header->format == Format::Png ? DecodePng(bytes, *header, rgba, error)
                                                : DecodeJpeg(bytes, *header, rgba, error);
  // Swapping with an empty vector also gives the memory back, which clear() would not do.
  if (!ok) std::vector<std::uint8_t>().swap(rgba);
  return ok;
}

bool ImageDecoder::DecodePng(std::span<const std::uint8_t> bytes, const Header& header,
                             std::vector<std::uint8_t>& rgba, std::string& error) {
  // The memory is taken here, outside the function that may jump, so it is always released.
  rgba.resize(header.pixels() * 4);
  // libpng writes the top line through rows[0], which points at the last row of the buffer; this
  // turns the picture over without a second copy.
  std::vector<std::uint8_t*> rows(size_t(header.height));
  for (int y = 0; y < header.height; ++y)
    rows[size_t(y)] = rgba.data() + size_t(header.height - 1 - y) * size_t(header.width) * 4;
  PngSource source{bytes};
  if (!ReadPngRows(source, header, rows.data())) {
    error = fmt::format("is a damaged PNG picture ({})", source.message);
    return false;
  }
  return true;
}

bool ImageDecoder::DecodeJpeg(std::span<const std::uint8_t> bytes, const Header& header,
                              std::vector<std::uint8_t>& rgba, std::string& error) {
  rgba.resize(header.pixels() * 4);
  JpegReader reader;
  if (!ReadJpegRows(reader, bytes, header, rgba.data())) {
    error = fmt::format("is a damaged JPEG picture ({})", reader.errors.message);
    return false;
  }
  return true;
}

}  // namespace kst
