/*
 * Packs 32-bit pixels into a byte vector made of a fixed 36-byte header followed by one or two
 * compressed payloads. EncodeYIMG checks the pixel count, writes the dimensions, then lets the
 * kind choose the payload: deflated pixels, a JPEG, or a JPEG followed by a deflated alpha plane.
 * Payload sizes are known only after compression, so they are patched into the header before the
 * payloads are appended. Failures surface as exceptions, so no partial container is returned.
 */
#include "ProductImageWriter.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

#include "core/streams/YZLIBStream.h"

namespace {

constexpr int32_t kJPEGQuality = 92;

// Stores the value low byte first whatever the host's byte order: 154 becomes 9A 00 00 00. The
// four bytes must already exist, as nothing here grows the vector.
void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

std::vector<uint8_t> Deflate(const void* data, size_t size) {
  const YBuffer packed = YZLIBStream::Deflate(data, static_cast<int64_t>(size), 100);
  const auto* bytes = static_cast<const uint8_t*>(packed.Data());
  return std::vector<uint8_t>(bytes, bytes + packed.Size());
}

// The colour of the pixels as a baseline JPEG (alpha ignored).
std::vector<uint8_t> CompressJPEG(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // libjpeg requires that error_exit not return; throwing leaves the library and reaches the
  // cleanup below.
  errors.error_exit = [](j_common_ptr) { throw std::runtime_error("JPEG compression failed"); };
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  try {
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    // The defaults depend on in_color_space, so it is set first; they also reset the quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJPEGQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      auto* row = reinterpret_cast<JSAMPLE*>(const_cast<uint32_t*>(pixels.data()) +
                                             static_cast<size_t>(info.next_scanline) * width);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only once jpeg_finish_compress has flushed the output.
    out.assign(buffer, buffer + size);
  } catch (...) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw;
  }
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeYIMG(const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                                int32_t frameHeight, YIMGKind kind) {
  // The cast widens the product before multiplying. CompressJPEG relies on this check, since it
  // reads width * height pixels without bounds of its own.
  if (pixels.size() != static_cast<size_t>(width) * height) throw std::runtime_error("pixel count mismatch");
  // Zero-filled, so the second size at offset 24 stays 0 for kinds with one payload.
  std::vector<uint8_t> out(36, 0);
  std::memcpy(out.data(), "YIMG", 4);
  PutInt32(out, 4, width);
  PutInt32(out, 8, height);
  PutInt32(out, 12, frameHeight);
  switch (kind) {
    case YIMGKind::kZlib: {
      PutInt32(out, 16, 0);
      const std::vector<uint8_t> packed = Deflate(pixels.data(), pixels.size() * 4);
      PutInt32(out, 20, static_cast<int32_t>(packed.size()));
      Append(out, packed.data(), packed.size());
      break;
    }
    case YIMGKind::kJPEG: {
      PutInt32(out, 16, 1);
      const std::vector<uint8_t> jpeg = CompressJPEG(pixels, width, height);
      PutInt32(out, 20, static_cast<int32_t>(jpeg.size()));
      Append(out, jpeg.data(), jpeg.size());
      break;
    }
    case YIMGKind::kJPEGAlpha: {
      PutInt32(out, 16, 2);
      const std::vector<uint8_t> jpeg = CompressJPEG(pixels, width, height);
      std::vector<uint8_t> alpha(pixels.size());
      for (size_t i = 0; i < pixels.size(); ++i) alpha[i] = static_cast<uint8_t>(pixels[i] >> 24);
      // Frames past the first as differences from it: mostly 128 where a strip only turns a pointer.
      const size_t frame = static_cast<size_t>(frameHeight) * width;
      // A frameHeight of 0 must not get through, as it would make i % frame divide by zero; a
      // single frame has nothing to difference.
      if (frameHeight > 0 && frame < alpha.size()) {
        for (size_t i = alpha.size(); i-- > frame;) {
          // Wraps modulo 256, so it is reversible: alpha 0 over a first-frame 255 gives -127,
          // stored as 129, and 129 + 255 - 128 wraps back to 0.
          alpha[i] = static_cast<uint8_t>(alpha[i] - alpha[i % frame] + 128);
        }
      }
      const std::vector<uint8_t> packed = Deflate(alpha.data(), alpha.size());
      PutInt32(out, 20, static_cast<int32_t>(jpeg.size()));
      PutInt32(out, 24, static_cast<int32_t>(packed.size()));
      Append(out, jpeg.data(), jpeg.size());
      Append(out, packed.data(), packed.size());
      break;
    }
  }
  return out;
}
