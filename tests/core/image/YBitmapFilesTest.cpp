// Loading image files of any kind by name, and saving PNG files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/image/YYIMGTestSupport.h"

using core_test::ExpectThrows;
using core_test::Text;
using image_test::Bytes;
using image_test::PixelsOf;

// A dot counts only after the last separator, and both slash and backslash separate. A trailing
// dot gives an empty extension, while a name that starts with its only dot is all extension.
TEST(YBitmapTest, GetFileExtensionTakesTheLastDotOfTheFileName) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"Knob.tar.PNG", "PNG"}, {"/a.b/Knob", ""}, {"C:\\x.y\\Knob", ""}, {"a.b\\c/d", ""},
      {"dir/c.d\\Knob.tga", "tga"}, {"Knob.", ""}, {"", ""}, {".yimg", "yimg"},
  };
  for (const auto& c : cases) EXPECT_EQ(YBitmap::GetFileExtension(Text(c.path)).ToUTF8(), c.extension) << c.path;
}

// The extensions are in mixed case to show that case is ignored. The file tga.png holds TGA data
// under a PNG name, so it loads only if the TGA reader is tried after the named one fails.
TEST(YBitmapTest, LoadFileChoosesTheReaderByExtensionWithTGALast) {
  image_test::ScratchFolder folder;
  const auto pixels = image_test::TestPixels(6, 4);
  // JPEG loses detail, so the expected pixels come from a reference decode and not from the source
  // picture.
  const image_test::Decoded photo = image_test::DecodeJPEGReference(image_test::MakeJPEG(5, 3, 3, JCS_RGB));
  folder.Write("Picture.PNG", image_test::MakeTestPNG(6, 4));
  folder.Write("tga.png", image_test::MakeTopDownTGA(6, 4, pixels));
  folder.Write("strip.YiMg", image_test::MakeYIMG(6, 4, pixels));
  folder.Write("photo.JPeG", image_test::MakeJPEG(5, 3, 3, JCS_RGB));
  folder.Write("noextension", image_test::MakeTopDownTGA(6, 4, pixels));
  const struct {
    const char* leaf;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"Picture.PNG", pixels}, {"tga.png", pixels}, {"strip.YiMg", pixels},
      {"photo.JPeG", photo.pixels}, {"noextension", pixels},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaf);
    YBitmap bitmap;
    // Cleared first, so that the flag checked below can only come from LoadFile.
    bitmap.SetChanged(false);
    bitmap.LoadFile(Text(folder.Path(c.leaf)));
    EXPECT_EQ(PixelsOf(bitmap), c.expected);
    EXPECT_TRUE(bitmap.IsChanged());
  }
}

// Wrong content, a missing file and a bad header all end in one message that names the full path;
// the reader's own text does not reach the caller.
TEST(YBitmapTest, LoadFileFailsWithTheSameMessageWhateverWentWrong) {
  image_test::ScratchFolder folder;
  folder.Write("x.jpg", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  folder.Write("bad.yimg", image_test::YIMGHeader(300000, 1, 0));
  for (const char* leaf : {"x.jpg", "missing.png", "bad.yimg"}) {
    SCOPED_TRACE(leaf);
    const std::string path = folder.Path(leaf);
    YBitmap bitmap;
    ExpectThrows([&] { bitmap.LoadFile(Text(path)); }, (std::string("Could not load image \"").append(path).append("\".")).c_str(), 0);
  }
}

TEST(YBitmapTest, SavePNGFileWritesAFileThatLoadsBack) {
  image_test::ScratchFolder folder;
  const auto pixels = image_test::TestPixels(3, 2);
  YBitmap bitmap(YSize{3, 2});
  // Pixels are four bytes each with no padding between rows, so one copy fills the bitmap.
  std::memcpy(bitmap.Pixels(), pixels.data(), pixels.size() * 4);
  const YString path = Text(folder.Path("saved.png"));
  bitmap.SavePNGFile(path);
  bitmap.SavePNGFile(path);  // an existing file is replaced
  YBitmap loaded;
  loaded.LoadPNGFile(path);
  EXPECT_EQ(PixelsOf(loaded), pixels);

  YBitmap empty;
  // Unlike loading, saving an empty bitmap reports the PNG writer's own message, without a path.
  ExpectThrows([&] { empty.SavePNGFile(Text(folder.Path("empty.png"))); }, "Empty image cannot be saved to PNG.", 0);
  // Only the exception type is checked for a folder that does not exist.
  EXPECT_THROW(bitmap.SavePNGFile(Text(folder.Path("no/such/folder.png"))), YException);
}
