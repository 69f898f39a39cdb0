/*
 * Compares two bitmaps by reading each into a row-by-row vector of 32-bit pixels and taking the
 * largest channel difference per pixel. ExpectSameImage is the strict case of ExpectSimilarImage,
 * which reports through non-fatal gtest failures and writes its pictures only when the comparison
 * fails. WritePNG serves both these pictures and WriteImagePNG.
 */
#include "support/YImageTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"

namespace {

std::filesystem::path OutputFolder() {
  const char* chosen = std::getenv("CORVANE_TEST_OUTPUT");
  // A variable that is set but empty counts as unset. The last fallback is relative to the working
  // directory.
  if (chosen != nullptr && chosen[0] != '\0') return chosen;
#ifdef CORVANE_TEST_OUTPUT_DEFAULT
  return CORVANE_TEST_OUTPUT_DEFAULT;
#else
  return "test-output";
#endif
}

std::string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "image";
  // Parameterized tests have slashes in their names, which would point into subfolders that nobody
  // creates: "Sizes/Blur.Small/0" becomes "Sizes_Blur.Small_0".
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The pixels as libpng's BGRA rows (the bitmap's own byte order).
void WritePNG(const std::filesystem::path& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  png_image image;
  // libpng requires the fields not set below, its opaque pointer among them, to be zero.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  // The row stride of 0 tells libpng that rows follow each other without gaps, as they do in the
  // vector.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "could not write " << path << ": " << image.message;
  }
}

std::vector<uint32_t> PixelsOf(const YBitmap& bitmap) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
  return pixels;
}

// The largest difference over the four bytes, not their sum: 0xFF102030 against 0xFF132028 gives
// 8, from 0x30 and 0x28. The casts to signed keep a negative difference from wrapping.
int32_t ChannelDistance(uint32_t a, uint32_t b) {
  int32_t largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t d = std::abs(static_cast<int32_t>((a >> shift) & 255) - static_cast<int32_t>((b >> shift) & 255));
    if (d > largest) largest = d;
  }
  return largest;
}

}  // namespace

void ExpectSameImage(const YBitmap& actual, const YBitmap& expected, int32_t tolerance) {
  ExpectSimilarImage(actual, expected, tolerance, 0, std::string());
}

void ExpectSimilarImage(const YBitmap& actual, const YBitmap& expected, int32_t tolerance, int64_t maxDiff,
                        const std::string& label) {
  const std::filesystem::path folder = OutputFolder();
  const std::string name = TestName() + (label.empty() ? "" : "." + label);
  // Sizes must match before the pixel loop, which uses one index for both vectors.
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    ADD_FAILURE() << "size " << actual.Width() << " x " << actual.Height() << ", expected " << expected.Width()
                  << " x " << expected.Height();
    if (!label.empty()) {
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      WritePNG(folder / (name + ".actual.png"), actual.Width(), actual.Height(), PixelsOf(actual));
    }
    return;
  }
  const std::vector<uint32_t> a = PixelsOf(actual), e = PixelsOf(expected);
  std::vector<uint32_t> difference(a.size());
  int64_t differing = 0, first = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool bad = ChannelDistance(a[i], e[i]) > tolerance;
    // Differences show red on black: the eye finds a stray pixel at once.
    difference[i] = bad ? 0xFFFF0000u : 0xFF000000u;
    if (!bad) continue;
    if (first < 0) first = static_cast<int64_t>(i);
    ++differing;
  }
  // With maxDiff at 0 or more, going on means at least one pixel differed, so first is a valid
  // index below.
  if (differing <= maxDiff) return;
  const int32_t width = actual.Width();
  ADD_FAILURE() << differing << " pixel(s) differ by more than " << tolerance << " (" << maxDiff
                << " allowed); first at (" << first % width << ", " << first / width << "): 0x" << std::hex
                << a[static_cast<size_t>(first)] << ", expected 0x" << e[static_cast<size_t>(first)];
  // An error here is dropped because WritePNG reports a failure itself when it cannot write into
  // the folder.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  WritePNG(folder / (name + ".actual.png"), width, actual.Height(), a);
  WritePNG(folder / (name + ".expected.png"), width, actual.Height(), e);
  WritePNG(folder / (name + ".difference.png"), width, actual.Height(), difference);
}

void WriteImagePNG(const YBitmap& bitmap, const std::string& path) {
  // Writes to path as given; unlike the comparison, it creates no folder first.
  WritePNG(path, bitmap.Width(), bitmap.Height(), PixelsOf(bitmap));
}
