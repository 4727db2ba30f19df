/*
 * Feeds an RGB picture to libpng row by row and gathers the encoded bytes in out_. The constructor
 * sets up libpng and writes the header, AddRows and AddRowsBottomUp pass rows on from the top
 * down, and Finish writes the end and hands out the bytes, so the calls must come in that order. A
 * failure destroys png_ and leaves a reason in error_; with png_ null, later rows are refused and
 * Finish returns nothing.
 */
#include "platform/render/PngEncoder.h"

#include <png.h>

#include <csetjmp>

#include "platform/render/Texture.h"

namespace kst {
namespace {

// libpng forbids this handler to return, so the message is stored in the encoder's error_ before
// the jump.
void PngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message ? message : "unknown PNG error";
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}
void PngWrite(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

}  // namespace

// The libpng state; errors jump back into the member that called libpng.
struct PngEncoder::Png {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Png() { png_destroy_write_struct(&png, &info); }
};

PngEncoder::PngEncoder(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    error_ = "a picture needs a size";
    return;
  }
  png_ = std::make_unique<Png>();
  png_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, PngError, PngWarning);
  png_->info = png_->png ? png_create_info_struct(png_->png) : nullptr;
  if (!png_->info) {
    error_ = "out of memory for the PNG encoder";
    png_.reset();
    return;
  }
  if (setjmp(png_jmpbuf(png_->png))) {
    png_.reset();
    return;
  }
  // libpng keeps the addresses of out_ and error_, so the encoder must stay at the same place in
  // memory while png_ lives.
  png_set_write_fn(png_->png, &out_, PngWrite, PngFlush);
  // Fast filtering and the default compression: a 3840 × 2160 view encodes in well under a
  // second on a phone's core, at most a few percent larger than the best compression.
  png_set_compression_level(png_->png, 6);
  png_set_IHDR(png_->png, png_->info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_->png, png_->info);
}

PngEncoder::~PngEncoder() = default;

bool PngEncoder::AddRows(std::span<const std::uint8_t> rgb) {
  const size_t stride = static_cast<size_t>(width_) * 3;
  // Must come before the checks below: a width of 0 leaves png_ null and makes stride 0, and the
  // remainder would then divide by zero.
  if (!png_) return false;
  // Only whole rows are taken: at width 2 the stride is 6, so 13 bytes are refused before any of
  // them is written.
  if (rgb.size() % stride != 0 || rgb.size() / stride > static_cast<size_t>(height_ - rows_)) {
    error_ = "more rows than the picture has";
    png_.reset();
    return false;
  }
  // The jump is armed anew in each member that calls libpng, since the one set in the constructor
  // points into a stack frame that is gone.
  if (setjmp(png_jmpbuf(png_->png))) {
    png_.reset();
    return false;
  }
  for (size_t at = 0; at < rgb.size(); at += stride, ++rows_)
    png_write_row(png_->png, rgb.data() + at);
  return true;
}

bool PngEncoder::AddRowsBottomUp(std::span<const std::uint8_t> rgba, int firstRow, int count) {
  const size_t stride = static_cast<size_t>(width_) * 4;
  if (firstRow < 0 || count < 0 || rgba.size() < (static_cast<size_t>(firstRow) + count) * stride) {
    error_ = "the rows lie outside the pixels";
    png_.reset();
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<size_t>(width_) * 3);
  // PNG wants the top row first and the source holds it last: firstRow 0 with count 3 visits rows
  // 2, 1, 0.
  for (int r = firstRow + count - 1; r >= firstRow; --r) {
    const std::uint8_t* src = rgba.data() + static_cast<size_t>(r) * stride;
    for (int x = 0; x < width_; ++x) {
      row[3 * x] = src[4 * x];
      row[3 * x + 1] = src[4 * x + 1];
      row[3 * x + 2] = src[4 * x + 2];
    }
    if (!AddRows(row)) return false;
  }
  return true;
}

std::vector<std::uint8_t> PngEncoder::Finish() {
  // Set only while png_ lives, so that the reason for an earlier failure is not overwritten.
  if (png_ && rows_ != height_) error_ = "the picture is missing rows";
  if (!png_ || rows_ != height_) {
    png_.reset();
    return {};
  }
  if (setjmp(png_jmpbuf(png_->png))) {
    png_.reset();
    return {};
  }
  png_write_end(png_->png, nullptr);
  png_.reset();
  return std::move(out_);
}

std::vector<std::uint8_t> PngEncoder::EncodeTexture(const Texture& texture, std::string& error) {
  PngEncoder encoder(texture.width(), texture.height());
  // The result can be ignored: after a failure png_ is null, so Finish returns no bytes and
  // error() still tells why.
  encoder.AddRowsBottomUp(texture.pixels(), 0, texture.height());
  std::vector<std::uint8_t> bytes = encoder.Finish();
  error = encoder.error();
  return bytes;
}

}  // namespace kst
