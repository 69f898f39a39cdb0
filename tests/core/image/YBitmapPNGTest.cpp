/*
 * Checks PNG reading and writing of YBitmap against pictures whose pixels are computed here. Each
 * case builder fills a file layout and the expected colours side by side from one sample formula;
 * the layout is then written as a PNG, loaded and compared. Grey and palette images of up to 8
 * bits must load as paletted bitmaps, the other kinds as 32-bit ones. Saving is checked with a
 * separate reference reader, so that a mistake shared by the writer and the loader cannot hide.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageCodecTestSupport.h"

using core_test::ExpectThrows;
using image_test::Bgra;
using image_test::Bytes;
using image_test::LoadPNGBytes;
using image_test::PNGLayout;

namespace {

Bytes SavePNGBytes(const YBitmap& bitmap) {
  YMemoryStream stream;
  bitmap.SavePNG(stream);
  return core_test::Contents(stream);
}

// Packs one sample per entry into rows of the given depth (most significant bits first).
Bytes Pack(const std::vector<uint8_t>& samples, int depth) {
  // Rounds up to whole bytes: seven 2-bit samples need 14 bits and so two bytes.
  Bytes row((samples.size() * static_cast<size_t>(depth) + 7) / 8, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t bit = i * static_cast<size_t>(depth);
    // Depths of 1, 2, 4 and 8 divide a byte evenly, so no sample straddles two. With depth 2,
    // sample 1 starts at bit 2 and shifts left by 8 - 2 - 2 = 4. A sample must be below 2^depth or
    // it would overwrite its neighbour.
    row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - depth - static_cast<int>(bit % 8)));
  }
  return row;
}

// The sample of pixel (x, y) in a picture of values 0 .. limit - 1 that every pixel varies.
uint8_t Sample(uint32_t x, uint32_t y, uint32_t c, uint32_t limit) { return static_cast<uint8_t>((x * 5 + y * 3 + c * 7) % limit); }

std::vector<png_color> Palette(int count) {
  std::vector<png_color> palette;
  // Red wraps past 255 from entry 18 on, but blue, k * 3 + 1, reaches only 118 for the 40 entries
  // used at most, so entries stay distinct and a wrong index is noticed.
  for (int k = 0; k < count; ++k)
    palette.push_back(png_color{static_cast<png_byte>(k * 15), static_cast<png_byte>(200 - k), static_cast<png_byte>(k * 3 + 1)});
  return palette;
}

// Keeps the file to write together with what the loader must return for it, so the two cannot
// drift apart.
struct ReadCase {
  std::string what;
  PNGLayout layout;
  bool paletted;
  std::vector<uint32_t> expected;  // colour of each pixel, read through the palette when paletted
};

// Greyscale, palette, RGB and RGBA pictures of the given depth and the pixels the reader must give.
ReadCase GreyCase(const char* what, int depth, bool interlaced) {
  // A row of 7 samples does not fill its last byte at depths 1, 2 and 4, which exercises the
  // padding bits.
  const uint32_t w = 7, h = 5, levels = 1u << depth;
  ReadCase c{what, {w, h, depth, PNG_COLOR_TYPE_GRAY, interlaced, {}, {}, {}}, true, {}};
  for (uint32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> samples;
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t v = Sample(x, y, 0, levels);
      samples.push_back(v);
      // Stretches the sample range to 0..255: the 2-bit value 2 becomes 2 * 255 / 3 = 170, and
      // 8-bit values stay as they are.
      const uint8_t grey = static_cast<uint8_t>(v * 255 / (levels - 1));
      c.expected.push_back(Bgra(grey, grey, grey, 255));
    }
    c.layout.rows.push_back(Pack(samples, depth));
  }
  return c;
}

ReadCase PaletteCase(const char* what, int depth, int count, std::vector<png_byte> alphas, bool interlaced) {
  const uint32_t w = 9, h = 4;
  const auto palette = Palette(count);
  ReadCase c{what, {w, h, depth, PNG_COLOR_TYPE_PALETTE, interlaced, palette, alphas, {}}, true, {}};
  for (uint32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> samples;
    for (uint32_t x = 0; x < w; ++x) {
      // Limited by the entry count and not by the depth, so an index never points past the palette
      // in the file.
      const uint8_t k = Sample(x, y, 0, static_cast<uint32_t>(count));
      samples.push_back(k);
      // The alpha list may be shorter than the palette; entries beyond its end are opaque, as PNG
      // defines.
      const uint8_t a = k < alphas.size() ? alphas[k] : 255;
      c.expected.push_back(Bgra(palette[k].blue, palette[k].green, palette[k].red, a));
    }
    c.layout.rows.push_back(Pack(samples, depth));
  }
  return c;
}

// channels 2 (grey, alpha), 3 (RGB) or 4 (RGBA) of 8 or 16 bits; 16-bit samples get a low byte that
// must be dropped.
ReadCase ColourCase(const char* what, int colorType, int channels, int depth, bool interlaced) {
  const uint32_t w = 17, h = 9;
  ReadCase c{what, {w, h, depth, colorType, interlaced, {}, {}, {}}, false, {}};
  for (uint32_t y = 0; y < h; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t s[4];
      for (int k = 0; k < channels; ++k) {
        // The channel number shifts the sample by 7, so swapped channels give different values.
        s[k] = Sample(x, y, static_cast<uint32_t>(k), 256);
        row.push_back(s[k]);
        // PNG stores 16-bit samples high byte first, so this one is the low byte. It changes with
        // x and must leave no trace in the result.
        if (depth == 16) row.push_back(static_cast<uint8_t>(0x5A + x));
      }
      if (channels == 2) c.expected.push_back(Bgra(s[0], s[0], s[0], s[1]));
      // Samples arrive as red, green, blue while Bgra takes blue first, hence the reversed order.
      if (channels == 3) c.expected.push_back(Bgra(s[2], s[1], s[0], 255));
      if (channels == 4) c.expected.push_back(Bgra(s[2], s[1], s[0], s[3]));
    }
    c.layout.rows.push_back(row);
  }
  return c;
}

void ExpectPixels(const YBitmap& bitmap, const ReadCase& c) {
  // The assertions leave this helper at the first mismatch, so the expected pixels are not indexed
  // with a wrong size and one fault does not print hundreds of lines.
  ASSERT_EQ(bitmap.Width(), static_cast<int32_t>(c.layout.width));
  ASSERT_EQ(bitmap.Height(), static_cast<int32_t>(c.layout.height));
  ASSERT_EQ(bitmap.IsPaletted(), c.paletted);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      ASSERT_EQ(bitmap.Pixel(x, y), c.expected[static_cast<size_t>(y * bitmap.Width() + x)]) << x << ", " << y;
}

}  // namespace

TEST(YBitmapTest, LoadPNGGivesThePixelsWritten) {
  ReadCase rgbWithTransparentColour = ColourCase("RGB with a transparent colour stays opaque", PNG_COLOR_TYPE_RGB, 3, 8, false);
  // Added after the expected pixels were computed, so those still demand alpha 255 everywhere.
  rgbWithTransparentColour.layout.transparency = {0};
  const ReadCase cases[] = {
      ColourCase("8-bit RGB", PNG_COLOR_TYPE_RGB, 3, 8, false),
      ColourCase("8-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 8, false),
      ColourCase("16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 16, false),
      ColourCase("16-bit RGB", PNG_COLOR_TYPE_RGB, 3, 16, false),
      ColourCase("grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2, 8, false),
      ColourCase("16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2, 16, false),
      ColourCase("interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 8, true),
      ColourCase("interlaced RGB", PNG_COLOR_TYPE_RGB, 3, 8, true),
      rgbWithTransparentColour,
      GreyCase("8-bit grey", 8, false),
      GreyCase("2-bit grey", 2, false),
      GreyCase("1-bit grey", 1, false),
      GreyCase("interlaced 4-bit grey", 4, true),
      PaletteCase("1-bit palette", 1, 2, {}, false),
      PaletteCase("2-bit palette", 2, 4, {}, false),
      PaletteCase("4-bit palette", 4, 16, {10, 20, 30}, false),
      PaletteCase("8-bit palette", 8, 40, {}, false),
      PaletteCase("interlaced 8-bit palette", 8, 40, {0, 128}, true),
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes png = image_test::WritePNG(c.layout);
    ASSERT_FALSE(png.empty());
    YBitmap bitmap;
    LoadPNGBytes(bitmap, png);
    ExpectPixels(bitmap, c);
  }
}

TEST(YBitmapTest, LoadPNGBuildsThePalette) {
  YBitmap bitmap;
  const ReadCase palette = PaletteCase("16 entries, 3 alphas", 8, 16, {10, 20, 30}, false);
  LoadPNGBytes(bitmap, image_test::WritePNG(palette.layout));
  ASSERT_TRUE(bitmap.IsPaletted());
  const auto colours = Palette(16);
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    // Entries 0 to 2 take the file's three alphas and 3 to 15 are opaque; the slots the file does
    // not define must be opaque white.
    const uint32_t expected = k < 16 ? Bgra(colours[k].blue, colours[k].green, colours[k].red,
                                            k == 0 ? 10 : k == 1 ? 20 : k == 2 ? 30 : 255)
                                     : 0xFFFFFFFFu;
    EXPECT_EQ(bitmap.Palette()[k], expected);
  }
  // Loaded into the same bitmap, so colours left over from the previous palette would show. 8-bit
  // grey needs a ramp in which entry k is grey level k.
  LoadPNGBytes(bitmap, image_test::WritePNG(GreyCase("grey", 8, false).layout));
  ASSERT_TRUE(bitmap.IsPaletted());
  for (uint32_t k = 0; k < 256; ++k) EXPECT_EQ(bitmap.Palette()[k], Bgra(uint8_t(k), uint8_t(k), uint8_t(k), 255));
}

TEST(YBitmapTest, LoadPNGRefusesDamagedFilesAndFailingStreams) {
  const Bytes good = image_test::WritePNG(ColourCase("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 8, false).layout);
  Bytes badSignature = good;
  // Byte 1 of the PNG signature is the letter P.
  badSignature[1] = 'Q';
  Bytes badCRC = good;
  // The end chunk takes the last 12 bytes and the checksum of the image data the 4 before it, so
  // 20 back is still data.
  badCRC[good.size() - 20] ^= 0x01;  // inside the image data chunk
  // Removes the end chunk, the checksum and 14 bytes of image data.
  const Bytes cut(good.begin(), good.end() - 30);
  for (const auto& [what, bytes] : {std::pair{"cut in the image data", cut}, {"bad CRC", badCRC}, {"bad signature", badSignature}}) {
    SCOPED_TRACE(what);
    YBitmap bitmap;
    ExpectThrows([&] { LoadPNGBytes(bitmap, bytes); }, "Error loading a PNG file.", 0);
    // A load that fails midway must not leave a partly filled picture behind.
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
  }
  core_test::FailingStream failing(good, 60);
  YBitmap bitmap;
  // A stream that fails is reported with the PNG loader's general message and not with the
  // stream's own.
  ExpectThrows([&] { bitmap.LoadPNG(failing); }, "Error loading a PNG file.", 0);
}

TEST(YBitmapTest, SavePNGRoundTripsThroughTheReferenceReader) {
  // Includes a single pixel and a single row, the smallest shapes a writer has to handle.
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {17, 9}, {8, 1}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const auto pixels = image_test::TestPixels(w, h);
    YBitmap bitmap;
    bitmap.SetSize(w, h);
    std::memcpy(bitmap.Pixels(), pixels.data(), pixels.size() * 4);
    bool ok = false;
    const image_test::Decoded back = image_test::ReadPNGReference(SavePNGBytes(bitmap), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, pixels);
    // And through our own reader too.
    YBitmap again;
    LoadPNGBytes(again, SavePNGBytes(bitmap));
    EXPECT_EQ(std::memcmp(again.Pixels(), pixels.data(), pixels.size() * 4), 0);
  }
  ExpectThrows([] { SavePNGBytes(YBitmap()); }, "Empty image cannot be saved to PNG.", 0);
}

TEST(YBitmapTest, SavePNGWritesTransparencyOnlyWhenNeeded) {
  YBitmap bitmap;
  bitmap.SetSizePaletted(YSize{5, 3});
  for (int k = 0; k < 256; ++k) bitmap.Palette()[k] = Bgra(uint8_t(k), uint8_t(255 - k), uint8_t(k / 2), 255);
  // Indices 0, 17, up to 238 spread over the palette but skip entry 200.
  for (int i = 0; i < 15; ++i) bitmap.Indices()[i] = static_cast<uint8_t>(i * 17);
  const auto chunkLength = [](const Bytes& png, const char* type) -> int64_t {
    // A chunk's type follows its four-byte big-endian length, so the search starts at 4 and reads
    // backwards from the match. -1 stands for a chunk that is absent.
    for (size_t i = 4; i + 4 <= png.size(); ++i) {
      if (std::memcmp(png.data() + i, type, 4) == 0)
        return int64_t{png[i - 4]} << 24 | int64_t{png[i - 3]} << 16 | int64_t{png[i - 2]} << 8 | png[i - 1];
    }
    return -1;
  };
  for (const uint8_t alpha : {uint8_t{255}, uint8_t{254}}) {
    SCOPED_TRACE(int{alpha});
    // No pixel uses entry 200, so the transparency chunk must depend on the whole palette and not
    // just on the colours in use.
    bitmap.Palette()[200] = (bitmap.Palette()[200] & 0x00FFFFFFu) | uint32_t{alpha} << 24;
    const Bytes png = SavePNGBytes(bitmap);
    // All 256 entries are written at three bytes each, 768 in total; transparency, when present,
    // takes one byte per entry.
    EXPECT_EQ(chunkLength(png, "PLTE"), 768);
    EXPECT_EQ(chunkLength(png, "tRNS"), alpha == 255 ? -1 : 256);
    bool ok = false;
    const image_test::Decoded back = image_test::ReadPNGReference(png, &ok);
    ASSERT_TRUE(ok);
    for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(back.pixels[static_cast<size_t>(i)], bitmap.Pixel(i % 5, i / 5));
  }
  YBitmap empty;
  // A height without a width counts as empty too.
  empty.SetSize(0, 10);
  ExpectThrows([&] { SavePNGBytes(empty); }, "Empty image cannot be saved to PNG.", 0);
  core_test::FailingStream failing(Bytes(), 0);
  ExpectThrows([&] { bitmap.SavePNG(failing); }, "Error loading a PNG file.", 0);
}
