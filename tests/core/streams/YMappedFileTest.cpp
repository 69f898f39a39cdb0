/*
 * Exercises YMappedFile on real files: opening, reading, seeking, closing, and the state left
 * behind by a failure. Byte i of data.bin has the value i, so a position can be checked by the
 * byte read there. Path gives the text expected in messages and Name the same path for Open, while
 * MakeFile adds or replaces files. Open takes the contents in, so later changes on disk do not
 * reach an open object.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMappedFile.h"
#include "core/system/YException.h"

namespace {

namespace fs = std::filesystem;
using core_test::ExpectThrows;

// A fresh folder under /tmp for each test, removed afterwards; a 100-byte file "data.bin" holding
// 0, 1, ... 99 in it.
class YMappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    dir_ = "/tmp/corvane-mappedfile-" + std::to_string(random());
    // create_directory returns false for a folder that already exists, so a name clash stops the
    // test instead of mixing files.
    ASSERT_TRUE(fs::create_directory(dir_));
    for (int i = 0; i < 100; ++i) bytes_.push_back(static_cast<uint8_t>(i));
    MakeFile("data.bin", bytes_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports instead of throwing, so a failed removal does not fail the
    // test.
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  YString Name(const std::string& leaf) const { return YString::FromUTF8(Path(leaf)); }
  void MakeFile(const std::string& leaf, const std::vector<uint8_t>& content) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller opens it. The default mode truncates, so a second call with the same leaf
    // replaces the content.
    std::ofstream(Path(leaf), std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  }

  std::string dir_;
  std::vector<uint8_t> bytes_;
};

TEST_F(YMappedFileTest, OpenFailuresNameThePathAndTheSystemText) {
  YMappedFile file;
  ExpectThrows([&] { file.Open(Name("missing.bin")); },
               "Could not open file " + Path("missing.bin") + " for mapping. Error: No such file or directory", 0);
  EXPECT_FALSE(file.IsValid());
  // A failed Open keeps the name it was given, unlike Close, which empties it.
  EXPECT_EQ(file.GetName().ToUTF8(), Path("missing.bin"));

  MakeFile("empty.bin", {});
  // An empty file gets past the opening step and fails at the mapping step, hence the other
  // message.
  ExpectThrows([&] { file.Open(Name("empty.bin")); },
               "Could not create file mapping for " + Path("empty.bin") + ". Error: Invalid argument", 0);
  EXPECT_FALSE(file.IsValid());
  EXPECT_EQ(file.Size(), 0);

  // The C runtime would open a folder; its made-up size must not be taken in.
  ExpectThrows([&] { file.Open(YString::FromUTF8(dir_)); },
               "Could not open file " + dir_ + " for mapping. Error: Is a directory", 0);
}

TEST_F(YMappedFileTest, AFailingOpenReleasesWhatWasOpenBefore) {
  YMappedFile file;
  file.Open(Name("data.bin"));
  ASSERT_TRUE(file.IsValid());
  // The failed call leaves the object empty rather than back on data.bin: GetView is null and Read
  // returns 0 instead of throwing.
  EXPECT_THROW(file.Open(Name("missing.bin")), YException);
  EXPECT_FALSE(file.IsValid());
  EXPECT_EQ(file.GetView(), nullptr);
  uint8_t byte;
  EXPECT_EQ(file.Read(&byte, 1), 0);
}

TEST_F(YMappedFileTest, ReadingPastTheEndCopiesTheRestAndReachesTheEnd) {
  YMappedFile file;
  file.Open(Name("data.bin"));
  EXPECT_TRUE(file.IsValid());
  EXPECT_EQ(file.Size(), 100);
  EXPECT_EQ(file.GetName().ToUTF8(), Path("data.bin"));
  std::vector<uint8_t> out(150, 0xEE);
  EXPECT_EQ(file.Read(out.data(), 30), 30);
  EXPECT_FALSE(file.IsEnd());
  // 30 bytes are already read, so 100 - 30 = 70 come back although 120 were asked for; the 0xEE at
  // out[100] shows that nothing was written beyond them.
  EXPECT_EQ(file.Read(out.data() + 30, 120), 70);
  EXPECT_TRUE(file.IsEnd());
  EXPECT_EQ(file.Position(), 100);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100), bytes_);
  EXPECT_EQ(out[100], 0xEE);
  EXPECT_EQ(file.Read(out.data(), 10), 0);
  EXPECT_EQ(file.Read(out.data(), 0), 0);
  ExpectThrows([&] { file.Read(out.data(), -1); }, "Trying to read a block of negative size.", 0);
}

TEST_F(YMappedFileTest, SeekClampsIntoTheFile) {
  struct Case {
    int64_t from;
    int64_t offset;
    int32_t origin;
    int64_t expected;
  };
  // Results stay within 0 to 100, so -5 from the start gives 0 wherever the position was. 100 +
  // INT64_MAX does not fit in an int64_t, so the clamp cannot rest on a plain sum.
  const Case cases[] = {
      {0, -10, kSeekEnd, 90},      {0, 10, kSeekEnd, 100},        {50, -5, kSeekStart, 0},
      {0, 42, kSeekStart, 42},     {40, 7, kSeekCurrent, 47},     {40, -70, kSeekCurrent, 0},
      {0, INT64_MAX, kSeekEnd, 100}, {10, INT64_MIN, kSeekCurrent, 0}, {0, 1000, kSeekStart, 100},
  };
  YMappedFile file;
  file.Open(Name("data.bin"));
  for (const Case& c : cases) {
    file.Seek(c.from, kSeekStart);
    EXPECT_EQ(file.Seek(c.offset, c.origin), c.expected) << c.from << " " << c.offset << " " << c.origin;
    EXPECT_EQ(file.Position(), c.expected);
  }
  file.Seek(90, kSeekStart);
  uint8_t byte = 0;
  ASSERT_EQ(file.Read(&byte, 1), 1);
  EXPECT_EQ(byte, 90);
  ExpectThrows([&] { file.Seek(0, 3); }, "Invalid seek origin.", 2);
}

TEST_F(YMappedFileTest, WritingIsNotAServiceAndCloseIsRepeatable) {
  YMappedFile file;
  file.Open(Name("data.bin"));
  ExpectThrows([&] { file.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 1);
  // A position other than 0 tells a kept position from one that was reset.
  file.Seek(20, kSeekStart);
  file.Close();
  EXPECT_FALSE(file.IsValid());
  EXPECT_TRUE(file.GetName().IsEmpty());
  // Size and position stay as they were; nothing is read any more.
  EXPECT_EQ(file.Size(), 100);
  EXPECT_EQ(file.Position(), 20);
  uint8_t byte;
  EXPECT_EQ(file.Read(&byte, 1), 0);
  file.Close();
  EXPECT_FALSE(file.IsValid());
}

// Another process may cut the file short while it is open; the bytes taken in at Open stay readable
// (a mapping of the file itself would fault here).
TEST_F(YMappedFileTest, AFileCutShortAfterOpenStillReadsWhole) {
  YMappedFile file;
  file.Open(Name("data.bin"));
  fs::resize_file(Path("data.bin"), 0);
  std::vector<uint8_t> out(100);
  EXPECT_EQ(file.Read(out.data(), 100), 100);
  EXPECT_EQ(out, bytes_);
  // Several objects hold the same file independently.
  MakeFile("data.bin", {7, 8, 9});
  YMappedFile other;
  other.Open(Name("data.bin"));
  EXPECT_EQ(other.Size(), 3);
  // The first object still has the value 3 at index 3, an index that the rewritten 3-byte file
  // does not have.
  EXPECT_EQ(file.GetView()[3], 3);
}

// Files of several MiB take the block that the system maps for them; its bytes must be the file's,
// to the last one.
TEST_F(YMappedFileTest, ALargeFileIsTakenInWhole) {
  // 5 MiB + 123 bytes is 5243003, not a whole number of pages, so the last page is only partly
  // filled.
  std::vector<uint8_t> big((size_t{5} << 20) + 123);
  std::mt19937 random(5);
  for (uint8_t& byte : big) byte = static_cast<uint8_t>(random());
  MakeFile("big.bin", big);
  YMappedFile file;
  file.Open(Name("big.bin"));
  ASSERT_EQ(file.Size(), static_cast<int64_t>(big.size()));
  // One byte more than the file, so Read has to stop by itself; the spare byte is dropped before
  // comparing.
  std::vector<uint8_t> out(big.size() + 1);
  EXPECT_EQ(file.Read(out.data(), static_cast<int64_t>(out.size())), static_cast<int64_t>(big.size()));
  out.pop_back();
  EXPECT_EQ(out, big);
  file.Open(Name("data.bin"));
  EXPECT_EQ(file.Size(), 100);
}

}  // namespace
