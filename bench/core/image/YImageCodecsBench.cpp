// The image codecs on 1024 x 1024 pictures next to the libraries' own fastest paths. LoadPNG and
// LoadJPEG reload into a bitmap that already has the picture's size (the block is reused, as for a
// skin or a preview reloaded), beside libpng's row reader and libjpeg-turbo decoding from memory into
// one buffer kept across iterations; the /fresh forms load into a new bitmap each time (a new block,
// its pages touched for the first time), and libpng's simplified reader (to BGRA, or to indices and
// a colour map for the palette picture) is the library's other way in. SavePNG at level 9 and
// LoadTGA of a run-length picture give figures only. Items are pixels: the rate reads as pixels per
// second. Compare medians of interleaved repetitions (--benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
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

// One of our readers over the file in memory, again and again, into one bitmap (which keeps its
// block from the first load on) or into a new bitmap each time; items are the picture's pixels.
enum class YTarget { kSameBitmap, kFreshBitmap };

template <void (YBitmap::*Load)(YStream&)>
void LoadRepeatedly(benchmark::State& state, const Bytes& file, int64_t pixels, YTarget target = YTarget::kSameBitmap) {
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(file.data()), static_cast<int64_t>(file.size()));
  YBitmap bitmap;
  (bitmap.*Load)(stream);
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    if (target == YTarget::kFreshBitmap) {
      YBitmap fresh;
      (fresh.*Load)(stream);
      benchmark::DoNotOptimize(fresh.Width());
    } else {
      (bitmap.*Load)(stream);
      benchmark::DoNotOptimize(bitmap.Width());
    }
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_LoadPNG(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadPNG>(state, PNGFile(state.range(0) != 0), int64_t{kSide} * kSide);
}
BENCHMARK(BM_LoadPNG)->Arg(0)->Arg(1)->ArgName("palette")->Unit(benchmark::kMillisecond);

void BM_LoadPNGFresh(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadPNG>(state, PNGFile(state.range(0) != 0), int64_t{kSide} * kSide, YTarget::kFreshBitmap);
}
BENCHMARK(BM_LoadPNGFresh)->Arg(0)->Arg(1)->ArgName("palette")->Unit(benchmark::kMillisecond);

// libpng's row reader over the file in memory into a buffer kept across loads: the transformations
// LoadPNG asks for these two pictures (blue before red for the colour one; the palette picture's
// indices as they are, and its palette read), one row at a time. False when libpng fails.
struct YPNGMemory {
  const uint8_t* data;
  size_t size;
  size_t at;
};

bool DecodePNGRows(const Bytes& file, bool paletted, uint8_t* out, uint32_t* palette) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  YPNGMemory memory{file.data(), file.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &memory, [](png_structp p, png_bytep data, size_t length) {
    auto* from = static_cast<YPNGMemory*>(png_get_io_ptr(p));
    if (from->size - from->at < length) png_error(p, "cut");
    std::memcpy(data, from->data + from->at, length);
    from->at += length;
  });
  png_read_info(png, info);
  if (paletted) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    for (int k = 0; k < count; ++k)
      palette[k] = uint32_t{entries[k].blue} | uint32_t{entries[k].green} << 8 | uint32_t{entries[k].red} << 16 | 0xFF000000u;
  } else {
    png_set_bgr(png);
  }
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out + rowBytes * y, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_DecodePNGRowsIntoBuffer(benchmark::State& state) {
  const bool paletted = state.range(0) != 0;
  const Bytes& file = PNGFile(paletted);
  std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4);
  std::vector<uint32_t> palette(256);
  for (auto _ : state) {
    if (!DecodePNGRows(file, paletted, pixels.data(), palette.data())) {
      state.SkipWithError("libpng refused the picture");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DecodePNGRowsIntoBuffer)->Arg(0)->Arg(1)->ArgName("palette")->Unit(benchmark::kMillisecond);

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

void BM_LoadJPEGFresh(benchmark::State& state) {
  LoadRepeatedly<&YBitmap::LoadJPEG>(state, JPEGFile(), int64_t{kSide} * kSide, YTarget::kFreshBitmap);
}
BENCHMARK(BM_LoadJPEGFresh)->Unit(benchmark::kMillisecond);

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
