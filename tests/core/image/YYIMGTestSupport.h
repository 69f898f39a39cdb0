// The test-side YIMG writer for the JPEG container types: the header field by field, the alpha plane
// deflated by our own zlib stream, the first-frame alpha delta coding, and the previous-frame pixel
// delta coding of film strips. Pictures come from libjpeg-turbo's compressor; expected pixels are
// what the writer put in (colours as libjpeg-turbo itself decodes them).
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YBitmapTestSupport.h"
#include "core/image/YImageCodecTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"

namespace image_test {

inline Bytes Deflate(const Bytes& raw) {
  YMemoryStream target;
  {
    YZLIBStream z;
    z.Open(&target, true, 100);
    if (!raw.empty()) z.Write(raw.data(), static_cast<int64_t>(raw.size()));
    z.Finish();
    z.Close();
  }
  return Bytes(target.GetData(), target.GetData() + target.Size());
}

struct YIMGFields {
  int32_t width = 0;
  int32_t height = 0;
  int32_t frameHeight = 0;
  int32_t type = 2;
  int32_t firstSize = 0;
  int32_t secondSize = 0;
};

inline Bytes YIMGHeaderOf(const YIMGFields& f) {
  Bytes out{'Y', 'I', 'M', 'G'};
  for (int32_t v : {f.width, f.height, f.frameHeight, f.type, f.firstSize, f.secondSize, -1, -1}) PutInt32(out, v);
  return out;
}

// Type 1: the header, then the JPEG.
inline Bytes MakeYIMGJPEG(int32_t width, int32_t height, const Bytes& jpeg) {
  Bytes out = YIMGHeaderOf({width, height, 0, 1, 0, 0});
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  return out;
}

// Type 2: the header, the JPEG, the deflated alpha plane (stored bytes, already delta-coded).
inline Bytes MakeYIMGJPEGAlpha(int32_t width, int32_t height, int32_t frameHeight, const Bytes& jpeg,
                               const Bytes& storedAlpha) {
  const Bytes packed = Deflate(storedAlpha);
  Bytes out = YIMGHeaderOf({width, height, frameHeight, 2, static_cast<int32_t>(jpeg.size()),
                            static_cast<int32_t>(packed.size())});
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// Every alpha byte past the first frame (of frame bytes) stored against frame 0, + 128.
inline Bytes EncodeAlphaAgainstFirstFrame(const Bytes& alpha, size_t frame) {
  Bytes stored = alpha;
  for (size_t i = frame; i < alpha.size(); ++i) stored[i] = static_cast<uint8_t>(alpha[i] - alpha[i % frame] + 128);
  return stored;
}

// Every pixel past the first frame stored against the pixel one frame above, byte by byte:
// (pixel ^ 0x80) - above.
inline std::vector<uint32_t> EncodePreviousFrameDeltas(const std::vector<uint32_t>& pixels, size_t frame) {
  std::vector<uint32_t> stored = pixels;
  for (size_t i = frame; i < pixels.size(); ++i) {
    uint32_t out = 0;
    for (int b = 0; b < 4; ++b) {
      const uint8_t value = static_cast<uint8_t>(pixels[i] >> (8 * b)) ^ 0x80;
      const uint8_t above = static_cast<uint8_t>(pixels[i - frame] >> (8 * b));
      out |= uint32_t{static_cast<uint8_t>(value - above)} << (8 * b);
    }
    stored[i] = out;
  }
  return stored;
}

// A pattern of alpha bytes that differs between pixels and frames.
inline Bytes TestAlpha(size_t count) {
  Bytes alpha(count);
  for (size_t i = 0; i < count; ++i) alpha[i] = static_cast<uint8_t>(i * 37 + (i / 16) * 11 + 5);
  return alpha;
}

// libjpeg-turbo's colours with the alpha plane put in.
inline std::vector<uint32_t> WithAlpha(std::vector<uint32_t> pixels, const Bytes& alpha) {
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | uint32_t{alpha[i]} << 24;
  return pixels;
}

}  // namespace image_test

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace image_test {

// A fresh folder for a test's files, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/corvane-images-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  void Write(const std::string& leaf, const Bytes& bytes) const {
    std::ofstream(Path(leaf), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

// A TGA of the pixels, 32-bit, rows from the top.
inline Bytes MakeTopDownTGA(uint16_t width, uint16_t height, const std::vector<uint32_t>& pixels) {
  TGAHeader h;
  h.width = width;
  h.height = height;
  // Byte by byte: a range insert here trips a false g++ 12 bounds warning.
  const Bytes head = TGAHeaderBytes(h);
  Bytes out;
  out.reserve(head.size() + pixels.size() * 4);
  for (uint8_t byte : head) out.push_back(byte);
  for (uint32_t pixel : pixels) AppendPixel32(out, pixel);
  return out;
}

}  // namespace image_test
