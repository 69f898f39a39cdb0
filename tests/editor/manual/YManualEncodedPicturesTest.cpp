// The export's pictures by their pixels: a picture of the same size and pixels as an earlier one is
// the earlier one, whose bytes equal a fresh encoding; any other picture is a new one; the bytes are
// encoded once, whichever thread asks first.
#include "editor/manual/YManualWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"

namespace {

std::vector<uint8_t> FreshPNG(const YBitmap& picture) {
  YMemoryStream png;
  picture.SavePNG(png);
  return std::vector<uint8_t>(png.GetData(), png.GetData() + png.Size());
}

YBitmap Picture(int32_t width, int32_t height, uint32_t seed) {
  YBitmap picture(YSize{width, height});
  for (int32_t i = 0; i < width * height; ++i)
    picture.Pixels()[i] = 0xFF000000u | (seed + static_cast<uint32_t>(i) * 977u);
  return picture;
}

TEST(YManualEncodedPictures, LookalikesAreOnePictureAndEveryOtherIsNew) {
  YBitmap first = Picture(6, 4, 1);
  YBitmap oneDifferent = Picture(6, 4, 1);
  oneDifferent.Pixels()[23] ^= 1u;
  const YBitmap turned = Picture(4, 6, 1);  // the same pixel values in another shape
  const YBitmap other = Picture(6, 4, 2);
  YManualEncodedPictures pictures;
  const std::shared_ptr<YManualEncodedPicture> kept = pictures.Find(first);
  first.Pixels()[0] = 0;  // the picture kept is a copy
  const YBitmap* const others[] = {&oneDifferent, &turned, &other};
  for (const YBitmap* picture : others) {
    const std::shared_ptr<YManualEncodedPicture> found = pictures.Find(*picture);
    EXPECT_NE(found, kept);
    EXPECT_EQ(found->Bytes(), FreshPNG(*picture));
  }
  EXPECT_EQ(pictures.Find(Picture(6, 4, 1)), kept);
  EXPECT_EQ(kept->Bytes(), FreshPNG(Picture(6, 4, 1)));
}

TEST(YManualEncodedPictures, BytesAreEncodedOnceForEveryThread) {
  YManualEncodedPictures pictures;
  const std::shared_ptr<YManualEncodedPicture> picture = pictures.Find(Picture(64, 48, 7));
  const std::vector<uint8_t>* fromThread = nullptr;
  std::thread other([&] { fromThread = &picture->Bytes(); });
  const std::vector<uint8_t>* fromHere = &picture->Bytes();
  other.join();
  EXPECT_EQ(fromThread, fromHere);
  EXPECT_EQ(*fromHere, FreshPNG(Picture(64, 48, 7)));
}

TEST(YManualEncodedPictures, PalettedPicturesAreNeverSharedAndEmptyOnesThrow) {
  YBitmap paletted;
  paletted.SetSizePaletted(YSize{3, 2});
  for (int32_t k = 0; k < YBitmap::kPaletteSize; ++k) paletted.Palette()[k] = 0xFF000000u | static_cast<uint32_t>(k);
  for (int32_t i = 0; i < 6; ++i) paletted.Indices()[i] = static_cast<uint8_t>(i);
  YManualEncodedPictures pictures;
  const std::shared_ptr<YManualEncodedPicture> first = pictures.Find(paletted);
  EXPECT_NE(pictures.Find(paletted), first);
  EXPECT_EQ(first->Bytes(), FreshPNG(paletted));
  const std::shared_ptr<YManualEncodedPicture> empty = pictures.Find(YBitmap());
  EXPECT_THROW(empty->Bytes(), YException);
  EXPECT_THROW(empty->Bytes(), YException);  // tried again, failing again
}

}  // namespace
