/*
 * Builds TGA files in memory and checks what LoadTGA makes of them: either an exception with a
 * given message and code, or a picture of given size, form and pixels. Cases collects the table,
 * partly by hand and partly through TypeCase, which covers the image types and depths. Stored
 * bytes and expected colours both derive from a pixel number i, so AppendStored and Expected have
 * to be changed together. The last test loads one such file through a resource entry, plain and
 * deflated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/settings/YResourceEntry.h"
#include "core/streams/YMemoryStream.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageCodecTestSupport.h"

using image_test::AppendPixel32;
using image_test::Bgra;
using image_test::Bytes;
using image_test::MakeTGA;
using image_test::TGAHeader;

namespace {

// Expected in the palette entries that a file's colour map doesn't reach.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A message that isn't null makes this a failure case, and the picture fields are then ignored.
// The what and bytes fields have to stay first, because the cases are initialised by position.
struct TGACase {
  std::string what;
  Bytes bytes;
  // Either the failure...
  const char* message = nullptr;
  int32_t code = 0;
  // ... or the picture: size, form, and a check of its pixels.
  int32_t width = 0, height = 0;
  bool paletted = false;
  // May stay empty, as for pictures without pixels; calling an empty std::function throws, so the
  // test looks before it calls.
  std::function<void(const YBitmap&)> check = {};
};

// The default descriptor has bit 5 set, which puts the first stored row at the top. TypeCase
// depends on it when it expects pixel i at (i % 4, i / 4).
TGAHeader Header(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0x20) {
  TGAHeader h;
  h.imageType = type;
  h.width = width;
  h.height = height;
  h.depth = depth;
  h.descriptor = descriptor;
  return h;
}

// Depth is fixed at 8, one byte per index, while entrySize counts the bits of a map entry: 24
// means three bytes.
TGAHeader MappedHeader(uint8_t type, uint16_t width, uint16_t height, uint16_t entries, uint8_t entrySize) {
  TGAHeader h = Header(type, width, height, 8);
  h.mapType = 1;
  h.mapLength = entries;
  h.entrySize = entrySize;
  return h;
}

// The pixel (x, y) of the 4 x 3 test pictures, and how each depth stores it.
uint8_t Grey(int i) { return static_cast<uint8_t>(i * 20 + 5); }
// For the pixels 0 to 11 alpha stays at or below 231, so a kept alpha can be told from the 255
// expected where the file stores none.
uint32_t Colour(int i) { return Bgra(uint8_t(i * 20), uint8_t(100 + i), uint8_t(250 - i * 3), uint8_t(i * 21)); }

void AppendStored(Bytes& to, int i, int depth) {
  const uint32_t c = Colour(i);
  switch (depth) {
    case 32: AppendPixel32(to, c); break;
    case 24: image_test::Append(to, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}); break;
    case 16: {
      // Five bits each for blue, green and red from the bottom up, then the attribute bit. Pixel
      // 11 gives 11, 1, 20 and 1, so v = 0xD02B, stored low byte first as 0x2B, 0xD0.
      const uint16_t v = static_cast<uint16_t>((i % 32) | ((i * 3) % 32) << 5 | ((31 - i) % 32) << 10 | (i % 2) << 15);
      image_test::Append(to, {uint8_t(v), uint8_t(v >> 8)});
      break;
    }
    default: to.push_back(Grey(i));
  }
}

uint32_t Expected(int i, int depth) {
  switch (depth) {
    case 32: return Colour(i);
    case 24: return Colour(i) | 0xFF000000u;
    // Five-bit values are multiplied by 8 with the low bits left at 0, so 31 becomes 248 and not
    // 255. Pixel 11 from above is expected as 88, 8, 160 with alpha 128.
    case 16: return Bgra(uint8_t((i % 32) * 8), uint8_t(((i * 3) % 32) * 8), uint8_t(((31 - i) % 32) * 8), i % 2 != 0 ? 128 : 0);
    default: return Bgra(Grey(i), Grey(i), Grey(i), 255);
  }
}

// Types 2 and 3 uncompressed, 10 and 11 as alternating raw and run packets (a run of the first pixel
// of each pair of pixels, so the picture has runs); mapped types 1 and 9 through a 24-bit map.
TGACase TypeCase(uint8_t type, int depth) {
  const int count = 12;
  TGACase c{"type " + std::to_string(type) + " depth " + std::to_string(depth), {}};
  c.width = 4;
  c.height = 3;
  const bool mapped = type == 1 || type == 9;
  // Bit 3 is what sets the run-length types 9, 10 and 11 apart from 1, 2 and 3.
  const bool runs = (type & 8) != 0;
  c.paletted = mapped;
  Bytes rest;
  std::vector<uint32_t> expected;
  if (mapped) {
    // The map goes in before any pixel, as the format has it ahead of the image data.
    for (int k = 0; k < 5; ++k) image_test::Append(rest, {uint8_t(k), uint8_t(k * 2), uint8_t(k * 3)});
  }
  const auto storeOne = [&](int i) {
    if (mapped) {
      // The remainder keeps the index within the five map entries.
      rest.push_back(static_cast<uint8_t>(i % 5));
    } else {
      AppendStored(rest, i, depth);
    }
  };
  const auto expectedOne = [&](int i) {
    return mapped ? Bgra(uint8_t(i % 5), uint8_t((i % 5) * 2), uint8_t((i % 5) * 3), 255) : Expected(i, depth);
  };
  for (int i = 0; i < count; i += 2) {
    if (!runs) {
      storeOne(i);
      storeOne(i + 1);
      expected.push_back(expectedOne(i));
      expected.push_back(expectedOne(i + 1));
    } else if (i % 4 == 0) {
      // The high bit marks a run and the low seven bits hold the count less one. Only pixel i is
      // stored, so its colour is expected twice: the picture becomes 0, 0, 2, 3, 4, 4, 6, 7 and so
      // on.
      rest.push_back(0x81);  // run of 2
      storeOne(i);
      expected.push_back(expectedOne(i));
      expected.push_back(expectedOne(i));
    } else {
      rest.push_back(0x01);  // raw 2
      storeOne(i);
      storeOne(i + 1);
      expected.push_back(expectedOne(i));
      expected.push_back(expectedOne(i + 1));
    }
  }
  const TGAHeader h = mapped ? MappedHeader(type, 4, 3, 5, 24) : Header(type, 4, 3, static_cast<uint8_t>(depth));
  c.bytes = MakeTGA(h, rest);
  // Captured by value, since the check runs long after this function's vector is gone.
  c.check = [expected](const YBitmap& b) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.Pixel(i % 4, i / 4), expected[static_cast<size_t>(i)]) << i;
  };
  return c;
}

std::vector<TGACase> Cases() {
  std::vector<TGACase> cases;
  const auto fail = [&](const std::string& what, Bytes bytes, const char* message, int32_t code) {
    TGACase c{what, std::move(bytes)};
    c.message = message;
    c.code = code;
    cases.push_back(c);
  };
  const auto load = [&](const std::string& what, Bytes bytes, int32_t w, int32_t h, bool paletted,
                        std::function<void(const YBitmap&)> check) {
    TGACase c{what, std::move(bytes)};
    c.width = w;
    c.height = h;
    c.paletted = paletted;
    c.check = std::move(check);
    cases.push_back(c);
  };
  const char* kNoHeader = "Invalid file contents. No TGA header present.";
  const char* kBadHeader = "Invalid file contents. Invalid TGA header.";
  const char* kCorrupt = "TGA image file is corrupt.";

  // One byte less than the 18 of a TGA header.
  fail("17 bytes", Bytes(17, 0), kNoHeader, 256);
  // One entry more than a byte can index. The 2000 bytes exceed the 771 of the map plus 4 indices,
  // so the failure can't come from missing data.
  fail("257 map entries", MakeTGA(MappedHeader(1, 2, 2, 257, 24), Bytes(2000, 0)), kBadHeader, 256);
  fail("16-bit map entries", MakeTGA(MappedHeader(1, 2, 2, 4, 16), Bytes(100, 0)), kBadHeader, 256);
  fail("28-bit map entries", MakeTGA(MappedHeader(1, 2, 2, 4, 28), Bytes(100, 0)), kBadHeader, 256);
  TGAHeader wideIndices = MappedHeader(1, 2, 2, 4, 24);
  wideIndices.depth = 16;
  fail("16-bit indices", MakeTGA(wideIndices, Bytes(100, 0)), kBadHeader, 256);
  fail("65535 x 65535", MakeTGA(Header(2, 65535, 65535, 32), Bytes(100, 0)), kBadHeader, 256);
  fail("mapped 65535 x 65535", MakeTGA(MappedHeader(1, 65535, 65535, 2, 24), Bytes(100, 0)), kBadHeader, 256);
  // 4 * 3 pixels of 4 bytes need 48, so one byte is missing. The 24-bit case below is also one
  // short, 35 of 36, but is expected to fail with the stream's own message and code.
  fail("short 32-bit block", MakeTGA(Header(2, 4, 3, 32), Bytes(47, 0)), kCorrupt, 0);
  // Six bytes fill the two map entries; then 0x7F announces 128 raw indices and only two follow.
  fail("short raw index packet", MakeTGA(MappedHeader(9, 4, 3, 2, 24), Bytes{1, 2, 3, 4, 5, 6, 0x7F, 0, 1}), kCorrupt, 0);
  fail("short 24-bit pixel", MakeTGA(Header(2, 4, 3, 24), Bytes(35, 0)), "Could not read the required data from stream.", 256);

  // One zero dimension is enough for an empty 0 x 0 bitmap: the height of 5 isn't kept, nor the
  // paletted form in the next case.
  load("width 0", MakeTGA(Header(2, 0, 5, 32), Bytes()), 0, 0, false, {});
  load("mapped height 0", MakeTGA(MappedHeader(1, 5, 0, 2, 24), Bytes()), 0, 0, false, {});
  {
    Bytes rows;
    for (int i = 0; i < 6; ++i) AppendPixel32(rows, Colour(i));
    load("bit 5 clear: first row at the bottom", MakeTGA(Header(2, 3, 2, 32, 0x00), rows), 3, 2, false, [](const YBitmap& b) {
      EXPECT_EQ(b.Pixel(0, 1), Colour(0));
      EXPECT_EQ(b.Pixel(2, 0), Colour(5));
    });
    load("bit 5 set: first row at the top", MakeTGA(Header(2, 3, 2, 32, 0x20), rows), 3, 2, false, [](const YBitmap& b) {
      EXPECT_EQ(b.Pixel(0, 0), Colour(0));
      EXPECT_EQ(b.Pixel(2, 1), Colour(5));
    });
  }
  // Read low byte first, the pixels are 0xFFFF and 0x7FFF, which differ in the attribute bit only.
  load("16-bit white with and without attribute", MakeTGA(Header(2, 2, 1, 16), Bytes{0xFF, 0xFF, 0xFF, 0x7F}), 2, 1, false,
       [](const YBitmap& b) {
         EXPECT_EQ(b.Pixel(0, 0), Bgra(248, 248, 248, 128));
         EXPECT_EQ(b.Pixel(1, 0), Bgra(248, 248, 248, 0));
       });
  {
    // 0xFF repeats one pixel 128 times across rows of 17; 0x7F carries 128 pixels; the last run
    // reaches 78 pixels past the picture, which are dropped.
    const int w = 17, h = 18;  // 306 pixels: 128 + 128 + 50 (+ 78 dropped)
    Bytes data{0xFF};
    AppendPixel32(data, Colour(1));
    data.push_back(0x7F);
    for (int i = 0; i < 128; ++i) AppendPixel32(data, Bgra(uint8_t(i), 0, 0, 255));
    data.push_back(0xFF);
    AppendPixel32(data, Colour(2));
    load("run and raw packets of 128 across rows, excess dropped", MakeTGA(Header(10, w, h, 32), data), w, h, false,
         [](const YBitmap& b) {
           EXPECT_EQ(b.Pixel(0, 0), Colour(1));
           // Pixel 127 is at (8, 7) and pixel 128 at (9, 7), so the packets meet in the middle of
           // a row.
           EXPECT_EQ(b.Pixel(127 % 17, 127 / 17), Colour(1));
           EXPECT_EQ(b.Pixel(128 % 17, 128 / 17), Bgra(0, 0, 0, 255));
           EXPECT_EQ(b.Pixel(255 % 17, 255 / 17), Bgra(127, 0, 0, 255));
           EXPECT_EQ(b.Pixel(256 % 17, 256 / 17), Colour(2));
           EXPECT_EQ(b.Pixel(16, 17), Colour(2));
         });
  }
  {
    Bytes data;
    for (int k = 0; k < 10; ++k) image_test::Append(data, {uint8_t(k), uint8_t(k + 1), uint8_t(k + 2)});
    // The two indices pick the last entry of the map and the first.
    image_test::Append(data, {9, 0});
    load("10 24-bit map entries", MakeTGA(MappedHeader(1, 2, 1, 10, 24), data), 2, 1, true, [](const YBitmap& b) {
      EXPECT_EQ(b.Palette()[9], Bgra(9, 10, 11, 255));
      for (int k = 10; k < 256; ++k) EXPECT_EQ(b.Palette()[k], kWhite) << k;
      EXPECT_EQ(b.Pixel(0, 0), Bgra(9, 10, 11, 255));
      EXPECT_EQ(b.Pixel(1, 0), Bgra(0, 1, 2, 255));
    });
    Bytes entries32;
    // Colour(7) has alpha 147, which shows that a 32-bit entry keeps its alpha where a 24-bit one
    // becomes opaque.
    AppendPixel32(entries32, Colour(7));
    entries32.push_back(0);
    load("32-bit map entries", MakeTGA(MappedHeader(1, 1, 1, 1, 32), entries32), 1, 1, true,
         [](const YBitmap& b) { EXPECT_EQ(b.Pixel(0, 0), Colour(7)); });
  }
  {
    TGAHeader h = Header(2, 1, 1, 32);
    h.idLength = 200;
    Bytes pixel;
    AppendPixel32(pixel, Colour(3));
    load("200-byte identification", MakeTGA(h, pixel), 1, 1, false, [](const YBitmap& b) { EXPECT_EQ(b.Pixel(0, 0), Colour(3)); });
  }
  for (uint8_t type : {uint8_t{2}, uint8_t{10}})
    for (int depth : {32, 24, 16, 8}) cases.push_back(TypeCase(type, depth));
  for (uint8_t type : {uint8_t{3}, uint8_t{11}}) cases.push_back(TypeCase(type, 8));
  for (uint8_t type : {uint8_t{1}, uint8_t{9}}) cases.push_back(TypeCase(type, 8));
  return cases;
}

}  // namespace

TEST(YBitmapTest, LoadTGA) {
  for (const TGACase& c : Cases()) {
    SCOPED_TRACE(c.what);
    YMemoryStream stream;
    core_test::Load(stream, c.bytes);
    YBitmap bitmap;
    // Starting from a 2 x 2 picture, the width of 0 after a failure shows that the old picture was
    // dropped.
    bitmap.SetSize(2, 2);
    if (c.message != nullptr) {
      core_test::ExpectThrows([&] { bitmap.LoadTGA(stream); }, c.message, c.code);
      EXPECT_EQ(bitmap.Width(), 0);
      continue;
    }
    bitmap.LoadTGA(stream);
    ASSERT_EQ(bitmap.Width(), c.width);
    ASSERT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(bitmap.IsPaletted(), c.paletted);
    // The right and bottom edges are inclusive, so an empty picture has the clip {0, 0, -1, -1}.
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, c.width - 1, c.height - 1}));
    if (c.check) c.check(bitmap);
  }
}

TEST(YBitmapTest, LoadTGAResourceReadsTheEntrysStream) {
  Bytes pixel;
  AppendPixel32(pixel, Colour(4));
  const Bytes tga = MakeTGA(Header(2, 1, 1, 32), pixel);
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    const Bytes stored = compressed ? core_test::DirectDeflate(tga, 9) : tga;
    YResourceEntry entry;
    entry.GetData().Write(stored.data(), static_cast<int64_t>(stored.size()));
    // The flag has to match the form of the bytes just written; both passes must end in the same
    // pixel.
    entry.SetCompressed(compressed);
    YBitmap bitmap;
    bitmap.LoadTGAResource(entry);
    ASSERT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Pixel(0, 0), Colour(4));
  }
}
