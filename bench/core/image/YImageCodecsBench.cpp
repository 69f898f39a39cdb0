// The image codecs on 1024 x 1024 pictures next to the libraries' own fastest paths: LoadPNG beside
// libpng's simplified reader (to BGRA, or to indices and a colour map for the palette picture) and
// LoadJPEG beside libjpeg-turbo decoding straight to BGRA from memory. SavePNG at level 9 and LoadTGA
// of a run-length picture give figures only. Items are pixels: the rate reads as pixels per second.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSide = 1024;

// A photograph-like picture: smooth gradients with a little noise, so compressors work as usual.
YBitmap Picture(int32_t side, bool paletted) {
  YBitmap bitmap;
  uint32_t seed = 12345;
  const auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>(seed >> 29);
  };
  if (paletted) {
    bitmap.SetSizePaletted(YSize{side, side});
    for (uint32_t k = 0; k < 256; ++k) bitmap.Palette()[k] = 0xFF000000u | k * 0x010203u;
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        bitmap.Indices()[size_t(y) * size_t(side) + size_t(x)] = static_cast<uint8_t>((x + y) / 8 + noise());
    return bitmap;
  }
  bitmap.SetSize(side, side);
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const uint32_t b = static_cast<uint32_t>((x / 4 + noise()) & 255), g = static_cast<uint32_t>((y / 4 + noise()) & 255);
      const uint32_t r = static_cast<uint32_t>(((x + y) / 8 + noise()) & 255), a = static_cast<uint32_t>(255 - (x / 16));
      bitmap.Pixels()[size_t(y) * size_t(side) + size_t(x)] = b | g << 8 | r << 16 | a << 24;
    }
  }
  return bitmap;
}

Bytes SaveToBytes(const YBitmap& bitmap) {
  YMemoryStream stream;
  bitmap.SavePNG(stream);
  return Bytes(stream.GetData(), stream.GetData() + stream.Size());
}

Bytes MakeJPEG(const YBitmap& bitmap) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap.Width());
  info.image_height = static_cast<JDIMENSION>(bitmap.Height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(bitmap.Pixels()) + size_t{info.next_scanline} * info.image_width);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// A 512 x 512 32-bit run-length TGA of runs 1 to 16 pixels long, raw packets between them.
Bytes MakeRunLengthTGA() {
  const int32_t side = 512;
  Bytes out{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 32, 0x20};
  int64_t done = 0;
  uint32_t colour = 0xFF203040u;
  for (int32_t packet = 0; done < int64_t{side} * side; ++packet) {
    const int64_t n = std::min<int64_t>(1 + packet % 16, int64_t{side} * side - done);
    const bool run = packet % 2 == 0;
    out.push_back(static_cast<uint8_t>((run ? 0x80 : 0) | (n - 1)));
    for (int64_t k = 0; k < (run ? 1 : n); ++k) {
      colour = colour * 1664525u + 1013904223u;
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(colour >> (8 * b)));
    }
    done += n;
  }
  return out;
}

const Bytes& PNGFile(bool paletted) {
  static const Bytes rgba = SaveToBytes(Picture(kSide, false));
  static const Bytes palette = SaveToBytes(Picture(kSide, true));
  return paletted ? palette : rgba;
}

const Bytes& JPEGFile() {
  static const Bytes jpeg = MakeJPEG(Picture(kSide, false));
  return jpeg;
}

// One of our readers over the file in memory, again and again; items are the picture's pixels.
template <void (YBitmap::*Load)(YStream&)>
void LoadRepeatedly(benchmark::State& state, const Bytes& file, int64_t pixels) {
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(file.data()), static_cast<int64_t>(file.size()));
  YBitmap bitmap;
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    (bitmap.*Load)(stream);
    benchmark::DoNotOptimize(bitmap.Width());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_LoadPNG(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadPNG>(state, PNGFile(state.range(0) != 0), int64_t{kSide} * kSide);
}
BENCHMARK(BM_LoadPNG)->Arg(0)->Arg(1)->ArgName("palette")->Unit(benchmark::kMillisecond);

void BM_LoadPNGSimplifiedReader(benchmark::State& state) {
  const bool paletted = state.range(0) != 0;
  const Bytes& file = PNGFile(paletted);
  std::vector<uint32_t> pixels(size_t{kSide} * kSide);
  std::vector<uint32_t> colours(256);
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = paletted ? PNG_FORMAT_BGRA_COLORMAP : PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, paletted ? colours.data() : nullptr);
    png_image_free(&image);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LoadPNGSimplifiedReader)->Arg(0)->Arg(1)->ArgName("palette")->Unit(benchmark::kMillisecond);

void BM_LoadJPEG(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadJPEG>(state, JPEGFile(), int64_t{kSide} * kSide);
}
BENCHMARK(BM_LoadJPEG)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEGFromMemory(benchmark::State& state) {
  const Bytes& file = JPEGFile();
  std::vector<uint32_t> pixels(size_t{kSide} * kSide);
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + size_t{info.output_scanline} * info.output_width);
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DecodeJPEGFromMemory)->Unit(benchmark::kMillisecond);

void BM_SavePNG(benchmark::State& state) {
  const YBitmap bitmap = Picture(kSide, false);
  YMemoryStream stream;
  for (auto _ : state) {
    stream.Clear();
    bitmap.SavePNG(stream);
    benchmark::DoNotOptimize(stream.Size());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SavePNG)->Unit(benchmark::kMillisecond);

void BM_LoadTGA(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadTGA>(state, MakeRunLengthTGA(), int64_t{512} * 512);
}
BENCHMARK(BM_LoadTGA)->Unit(benchmark::kMillisecond);

}  // namespace
