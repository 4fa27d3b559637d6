/*
 * Converts between PNG bytes and tightly packed 8-bit RGBA through libpng's simplified API;
 * decoding reports failure as nullopt, encoding as an empty string.
 */
#include "engine/assets/png_codec.h"

#include <png.h>

#include <cstring>

namespace lantern {

std::optional<RgbaImage> DecodePng(std::string_view bytes) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
    png_image_free(&img);
    return std::nullopt;
  }
  // The header alone has been read so far, so an oversized picture is refused before its pixels
  // are allocated.
  if (img.width == 0 || img.height == 0 || img.width > kMaxImageSide || img.height > kMaxImageSide) {
    png_image_free(&img);
    return std::nullopt;
  }
  // Set after the header read, which fills in the file's own format; PNG_IMAGE_SIZE below depends
  // on it.
  img.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  png_image_free(&img);
  return out;
}

std::string EncodePng(const RgbaImage& image) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size; the second one writes.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
    return {};
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace lantern
