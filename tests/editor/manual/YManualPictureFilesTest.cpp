// The export's picture files written meanwhile: every queued picture is on the disk with its bytes
// after Finish, and a failing file is thrown once, with the message of a direct write.
#include "editor/manual/YManualPictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/YFileReplace.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "editor/manual/YManualWriter.h"
#include "support/YTempDataFolders.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture whose only pixel holds value.
std::shared_ptr<YManualEncodedPicture> Picture(YManualEncodedPictures& pictures, uint32_t value) {
  YBitmap picture(YSize{1, 1});
  picture.Pixels()[0] = value;
  return pictures.Find(picture);
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Twenty names share seven pixel values: p0, p7 and p14 are written from equal pictures. Files
// with the same content must still land under their own names.
TEST(YManualPictureFiles, QueuedFilesAreOnTheDiskAfterFinish) {
  test_support::YTempDataFolders folders;
  const fs::path images = fs::path(folders.dir) / "images";
  fs::create_directories(images);
  const YString folder = YString::FromUTF8(images.string());
  YManualEncodedPictures pictures;
  YManualPictureFiles files;
  for (int32_t i = 0; i < 20; ++i) {
    const YString name = YString::FromUTF8("p" + std::to_string(i) + ".png");
    files.Write(folder, name, Picture(pictures, 0xFF000000u + static_cast<uint32_t>(i % 7)));
    // Asked before Finish, so the answer has to be true whether or not the file has reached the
    // disk by now.
    EXPECT_TRUE(files.IsQueued(folder, name));
  }
  // The lookup takes folder and name together. p20.png was not queued at all, and p0.png was
  // queued, but for another folder.
  EXPECT_FALSE(files.IsQueued(folder, YString("p20.png")));
  EXPECT_FALSE(files.IsQueued(YString::FromUTF8(folders.dir + "/other"), YString("p0.png")));
  files.Finish();
  int32_t count = 0;
  for (const auto& entry : fs::directory_iterator(images)) {
    const std::string name = entry.path().filename().string();
    // The expected pixel is worked out from the file's name: "p13.png" gives "13.png", stoi stops
    // at the dot, and 13 % 7 is 6.
    const uint32_t value = 0xFF000000u + static_cast<uint32_t>(std::stoi(name.substr(1)) % 7);
    EXPECT_EQ(Contents(entry.path()), Text(Picture(pictures, value)->Bytes())) << name;
    ++count;
  }
  EXPECT_EQ(count, 20);  // and no temporary file left
}

TEST(YManualPictureFiles, AFailureIsThrownOnceWithTheDirectWritesMessage) {
  test_support::YTempDataFolders folders;
  const YString missing = YString::FromUTF8(folders.dir + "/missing");
  // The expected message is taken from a real direct write into the missing folder, so the test
  // does not depend on its wording.
  std::string direct;
  try {
    YMemoryStream data;
    data.Write("x", 1);
    WriteFileReplacingBeneath(missing, YString("a.png"), data, YMissingFolders::Refuse);
  } catch (const YException& error) {
    direct = error.GetMessage().ToUTF8();
  }
  // Empty would mean the direct write did not throw, and the comparison below would then have
  // nothing to compare with.
  ASSERT_FALSE(direct.empty());
  YManualEncodedPictures pictures;
  YManualPictureFiles files;
  files.Write(missing, YString("a.png"), Picture(pictures, 1));
  try {
    files.Finish();
    ADD_FAILURE() << "no exception";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage().ToUTF8(), direct);
  }
  // Reported once; the object writes on.
  files.Finish();
  // This folder exists, unlike the one above, so b.png shows that the earlier failure does not
  // stick to the object.
  const YString folder = YString::FromUTF8(folders.dir);
  files.Write(folder, YString("b.png"), Picture(pictures, 2));
  files.Finish();
  EXPECT_EQ(Contents(fs::path(folders.dir) / "b.png"), Text(Picture(pictures, 2)->Bytes()));
}

}  // namespace
