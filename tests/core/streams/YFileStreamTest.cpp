/*
 * Exercises YFileStream on real files in a temporary folder and checks the outcome with the
 * standard library as well, so that a fault in the stream cannot hide itself. Failures are
 * compared by message and code: 257 when a file cannot be opened, 258 for use without an open
 * file, 256 when a call on an open file fails. Further tests cover the texts of system errors, the
 * console stream over given and standard handles, and how several readers behave on a FIFO. The
 * fixture makes the folder before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YWatchdogThread.h"
#include "core/files/YPathGuard.h"
#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMappedFile.h"
#include "core/streams/YConsoleStream.h"
#include "core/system/YException.h"
#include "core/streams/YFileStream.h"
#include "core/system/YSystemError.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFile.h"

namespace {

namespace fs = std::filesystem;
using core_test::ExpectThrows;

// The name is the full path as the stream was given it, and the error is the system's own text.
std::string OpenMessage(const std::string& name, const char* error) {
  return "File \"" + name + "\" could not be opened. Make sure that it exists.\nError: \"" + error + "\".";
}

// The variant expected when the mode contains kOpenCreate.
std::string CreateMessage(const std::string& name, const char* error) {
  return "File \"" + name + "\" could not be created. Make sure there is no write-protected file already existing.\nError: \"" +
         error + "\".";
}

// A fresh folder under /tmp for each test, removed afterwards.
class YFileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The number mixes the random device with the clock, so runs side by side get different
    // folders. Should the name be taken, create_directory returns false and the test body is not
    // run.
    dir_ = "/tmp/corvane-filestream-" + std::to_string(random());
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override {
    // With an error code passed in, a failed removal is ignored instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  YString Name(const std::string& leaf) const { return YString::FromUTF8(Path(leaf)); }
  void MakeFile(const std::string& leaf, const std::string& content) const {
    // The temporary stream is destroyed at the end of the statement, so the content is on disk
    // before a test opens the file.
    std::ofstream(Path(leaf), std::ios::binary) << content;
  }
  // Gives an empty string for a missing file as well, so comparing with "" does not prove that a
  // file exists.
  std::string FileContent(const std::string& leaf) const {
    std::ifstream in(Path(leaf), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

// Adds nothing to the fixture; it gives the console tests a suite name of their own.
class YConsoleStreamTest : public YFileStreamTest {};

TEST_F(YFileStreamTest, MissingFileThrowsWithSystemTextAndStaysClosed) {
  YFileStream stream;
  ExpectThrows([&] { stream.Open(Name("missing.bin"), YFileStream::kOpenRead); },
               OpenMessage(Path("missing.bin"), "No such file or directory"), 257);
  EXPECT_FALSE(stream.IsValid());
  // The name is kept although the open failed.
  EXPECT_EQ(stream.GetName().ToUTF8(), Path("missing.bin"));

  char buffer[4];
  // Each of these calls must notice the missing handle before it does anything else, and report it
  // in the same way.
  const std::function<void()> slots[] = {
      [&] { stream.Read(buffer, 4); }, [&] { stream.Write(buffer, 4); }, [&] { stream.Seek(0, 0); },
      [&] { stream.Position(); },      [&] { stream.Flush(); },          [&] { stream.IsEnd(); },
      [&] { stream.Truncate(); },      [&] { stream.Size(); },
  };
  for (const auto& slot : slots) ExpectThrows(slot, "File stream is not initialized.", 258);

  // The constructor passes the failure on; creating in a missing folder names the create case.
  ExpectThrows([&] { YFileStream opened(Name("missing.bin"), YFileStream::kOpenRead); },
               OpenMessage(Path("missing.bin"), "No such file or directory"), 257);
  // The folder "no" does not exist, so creating fails with the same system text as a missing file
  // but inside the message for creating.
  ExpectThrows([&] { stream.Open(Name("no/such.bin"), YFileStream::kOpenWrite | YFileStream::kOpenCreate); },
               CreateMessage(Path("no/such.bin"), "No such file or directory"), 257);
  // A mode of 0 asks neither for reading nor for writing and is refused as an invalid argument,
  // with the message for opening.
  ExpectThrows([&] { stream.Open(Name("x"), 0); }, OpenMessage(Path("x"), "Invalid argument"), 257);
}

TEST_F(YFileStreamTest, EmptyNameReopensTheStoredOne) {
  YFileStream fresh;
  // A new stream has no stored name to fall back on, so an empty one is an error here.
  ExpectThrows([&] { fresh.Open(YString(), YFileStream::kOpenRead); },
               "Empty filename cannot be created. This is an internal error.", 0);
  MakeFile("a.txt", "hello");
  YFileStream stream(Name("a.txt"), YFileStream::kOpenRead);
  char buffer[8];
  // Moves the position to 3, so that the 0 seen after reopening shows a new start.
  EXPECT_EQ(stream.Read(buffer, 3), 3);
  // Open returns the size of the file, 5 for "hello".
  EXPECT_EQ(stream.Open(YString(), YFileStream::kOpenRead), 5);
  EXPECT_EQ(stream.Position(), 0);
  stream.Close();
  EXPECT_FALSE(stream.IsValid());
  // Closing keeps the name, which is what an Open with an empty name relies on.
  EXPECT_EQ(stream.GetName().ToUTF8(), Path("a.txt"));
}

TEST_F(YFileStreamTest, CreateReplacesAnExistingFile) {
  MakeFile("old.bin", std::string(100, 'o'));
  YFileStream stream;
  // The 100 old bytes are gone as soon as the file is open, so the returned size is 0.
  EXPECT_EQ(stream.Open(Name("old.bin"), YFileStream::kOpenWrite | YFileStream::kOpenCreate), 0);
  EXPECT_EQ(stream.Size(), 0);
  // The stored size is the size at opening: after 50 bytes the stream still reports its end.
  stream.WriteZeros(50);
  EXPECT_EQ(stream.Position(), 50);
  EXPECT_TRUE(stream.IsEnd());
  // Size looks at the file as it is now, while IsEnd goes by the 0 stored at opening.
  EXPECT_EQ(stream.Size(), 50);
  EXPECT_EQ(stream.Position(), 50);  // Size returns to where it was
}

TEST_F(YFileStreamTest, ShortReadAtTheEndIsNoError) {
  MakeFile("ten.bin", "0123456789");
  YFileStream stream(Name("ten.bin"), YFileStream::kOpenRead);
  EXPECT_FALSE(stream.IsEnd());
  // Four bytes before the end of ten is position 6, so the read for ten bytes gets only "6789".
  stream.Seek(-4, kSeekEnd);
  char buffer[10];
  EXPECT_EQ(stream.Read(buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.Read(buffer, 10), 0);
  // Seek returns 0 and not the new position, which has to be asked for separately.
  EXPECT_EQ(stream.Seek(2, kSeekStart), 0);
  EXPECT_EQ(stream.Position(), 2);
  stream.Seek(3, kSeekCurrent);
  EXPECT_EQ(stream.Position(), 5);
}

TEST_F(YFileStreamTest, FailingCallsNameTheFileAndTheError) {
  MakeFile("ro.bin", "abc");
  YFileStream stream(Name("ro.bin"), YFileStream::kOpenRead);
  const std::string name = Path("ro.bin");
  // The file is open for reading only. The failure shows at the write itself and does not wait for
  // a flush.
  ExpectThrows([&] { stream.Write("x", 1); }, "Error writing to file \"" + name + "\", error \"Bad file descriptor\".", 256);
  // 5 is none of the seek origins; the next call has a valid origin but a target before the start
  // of the file.
  ExpectThrows([&] { stream.Seek(0, 5); }, "Error performing seek \"" + name + "\", error \"Invalid argument\".", 256);
  ExpectThrows([&] { stream.Seek(-1, kSeekStart); }, "Error performing seek \"" + name + "\", error \"Invalid argument\".", 256);

  // The C runtime would open a folder for reading, and only the read would fail: the open refuses it.
  ExpectThrows([&] { YFileStream folder(YString::FromUTF8(dir_), YFileStream::kOpenRead); },
               OpenMessage(dir_, "Is a directory"), 257);
}

// A file that cannot grow (a full disk, a quota, a size limit): the bytes sit in the runtime's buffer
// until the flush, which must not report success. The size limit stands in for the full disk.
TEST_F(YFileStreamTest, AFlushThatCannotWriteThrows) {
  // Declared before the stream and therefore destroyed after it, so the stream also closes while
  // the limit holds.
  const core_test::YFileSizeLimit limit(16);
  YFileStream stream(Name("limited.bin"), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
  const std::string bytes(100, 'x');
  // No error is expected yet: the 100 bytes wait in the buffer, and only the flush meets the limit
  // of 16.
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  ExpectThrows([&] { stream.Flush(); }, "Error writing to file \"" + Path("limited.bin") + "\", error \"File too large\".", 256);
}

TEST_F(YFileStreamTest, TruncateCutsAtThePosition) {
  YFileStream stream(Name("cut.bin"), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
  stream.Write(std::string(50, 'c').data(), 50);
  // Truncate takes its length from the current position, so this seek decides that 10 of the 50
  // bytes remain.
  stream.Seek(10, kSeekStart);
  stream.Truncate();
  EXPECT_EQ(stream.Size(), 10);
  stream.Close();
  // Checked after closing, so that bytes still waiting in a buffer at the truncation would show as
  // a larger file.
  EXPECT_EQ(fs::file_size(Path("cut.bin")), 10u);
}

TEST_F(YFileStreamTest, ReadingAndWritingMixOnOneHandle) {
  MakeFile("mix.bin", "0123456789");
  YFileStream stream(Name("mix.bin"), YFileStream::kOpenWrite);  // read and write, not recreated
  EXPECT_EQ(stream.Size(), 10);
  char buffer[4];
  ASSERT_EQ(stream.Read(buffer, 3), 3);
  // Follows a read with no seek in between. C runtime files need a positioning call or a flush
  // when the direction changes, so the stream has to see to that. The read took "012", the write
  // replaces "34", and the next read continues with "56".
  stream.Write("ab", 2);
  ASSERT_EQ(stream.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "56");
  stream.Flush();
  stream.Close();
  // The length is unchanged: the write replaced bytes and inserted none.
  EXPECT_EQ(FileContent("mix.bin"), "012ab56789");
}

TEST_F(YFileStreamTest, NamesRoundTripToDisk) {
  struct Case {
    const char* label;
    YString leaf;
    std::string onDisk;
  } cases[] = {
      {"accent", YString::FromUnits(u"caf\u00E9.txt"), "caf\xC3\xA9.txt"},
      {"8-bit accent", YString("lat\xE9.txt"), "lat\xC3\xA9.txt"},
      {"emoji", YString::FromUnits(u"smile\U0001F600.txt"), "smile\xF0\x9F\x98\x80.txt"},
      // Bytes that are not UTF-8 arrive as U+10FE00 + byte and go back to the system unchanged.
      {"raw bytes", YString::FromUnits(u"raw\U0010FE80\U0010FEFF.bin"), "raw\x80\xFF.bin"},
      // Below U+10FE80 the same plane is never a raw byte (those bytes always decode): a character.
      {"plane 16", YString::FromUnits(u"p\U0010FE41.bin"), "p\xF4\x8F\xB9\x81.bin"},
  };
  // Each file is written and read through the same YString, while the check in between uses the
  // expected bytes of the name on disk. Without that check, a wrong conversion that is the same
  // both ways would go unnoticed.
  for (const Case& c : cases) {
    const YString name = YString::FromUTF8(dir_ + "/") + c.leaf;
    {
      YFileStream stream(name, YFileStream::kOpenWrite | YFileStream::kOpenCreate);
      // The label is the content, so two names that ended up as one file would show when read
      // back.
      stream.Write(c.label, static_cast<int64_t>(std::strlen(c.label)));
    }
    EXPECT_TRUE(fs::is_regular_file(Path(c.onDisk))) << c.label;
    YFileStream back(name, YFileStream::kOpenRead);
    // Filled with zeros and longer than each label, so the text read is still terminated for the
    // string comparison.
    char buffer[32] = {};
    EXPECT_EQ(back.Read(buffer, 32), static_cast<int64_t>(std::strlen(c.label)));
    EXPECT_STREQ(buffer, c.label);
  }
  // Every file the system lists was made by one of the cases.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

TEST_F(YFileStreamTest, NamesTheSystemCannotTakeUnchangedAreRefused) {
  // This is the file that a name cut at its zero would reach: "a", zero, "b" would become "a", and
  // opening it with kOpenCreate would empty it.
  MakeFile("a", "must stay");
  const YString prefix = YString::FromUTF8(dir_ + "/a");
  const char16_t zero[] = {u'\0', u'b'};
  // Half of a surrogate pair has no valid UTF-8 form. The three arrays cover a high half followed
  // by a letter, a low half with nothing before it, and a high half at the end of the name.
  const char16_t high[] = {0xD83D, u'b'};
  const char16_t low[] = {0xDE00, u'b'};
  const char16_t lastHigh[] = {u'b', 0xD83D};
  for (const auto* units : {zero, high, low, lastHigh}) {
    // The length is given explicitly, since the first array starts with a zero unit.
    const YString name = prefix + YString::FromUnits(units, 2);
    YFileStream stream;
    try {
      stream.Open(name, YFileStream::kOpenWrite | YFileStream::kOpenCreate);
      ADD_FAILURE() << "opened";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), 257);
      EXPECT_NE(e.GetMessage().ToU16().find(u"Error: \"Invalid argument\"."), std::u16string::npos);
    }
    EXPECT_FALSE(stream.IsValid());
  }
  // Nothing was cut at the zero and nothing was created.
  EXPECT_EQ(FileContent("a"), "must stay");
  // The one entry is the file made at the start.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST(YSystemErrorTest, TextOfTheLastCapturedError) {
  // Code 0 stands for no error and must give the fallback text.
  yplatform::SetLastErrorCode(0);
  EXPECT_EQ(GetLastErrorText().ToUTF8(), "No error description available.");
  // The failed open stores the error that the next two lines ask for.
  EXPECT_EQ(yplatform::OpenFile("/nonexistent-corvane/x", "rb"), nullptr);
  EXPECT_EQ(GetLastErrorText().ToUTF8(), "No such file or directory");
  EXPECT_EQ(GetCRuntimeErrorText().ToUTF8(), "No such file or directory");
  yplatform::SetLastErrorCode(99999);  // a number the system has no text for
  EXPECT_EQ(GetLastErrorText().ToUTF8(), "No error description available.");
}

TEST_F(YConsoleStreamTest, OverGivenHandles) {
  // The file covers both kinds of line end, a line longer than the buffer and a last line without
  // an end.
  MakeFile("in.txt", std::string("ab\r\ncd\n") + std::string(300, 'x') + "\nlast");
  yplatform::FileHandle input = yplatform::OpenFile(Path("in.txt").c_str(), "rb");
  yplatform::FileHandle output = yplatform::OpenFile(Path("out.txt").c_str(), "w+b");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  {
    YConsoleStream console(input, output);
    EXPECT_TRUE(console.IsValid());
    // Room for 255 characters and the terminating zero. The line of 300 therefore arrives as 255
    // and then 45, both with result 0.
    char line[256];
    struct Expect {
      std::string text;
      // The last line counts as a normal read although no line end follows it. Only the read after
      // it returns 2, with an empty text.
      int32_t result;
    } expected[] = {{"ab", 0}, {"cd", 0}, {std::string(255, 'x'), 0}, {std::string(45, 'x'), 0}, {"last", 0}, {"", 2}};
    for (const Expect& e : expected) {
      EXPECT_EQ(console.ReadText8(line, sizeof line), e.result);
      EXPECT_EQ(std::string(line), e.text);
    }
    // Write passes bytes through unchanged, so E9 stays a single byte in the file, while
    // WriteString turns the same character into the two bytes C3 A9.
    console.Write("raw\xE9|", 5);
    console.WriteString(YString("\xE9"));  // 8-bit text is widened, then UTF-8
    console.WriteLine(YString::FromUnits(u"\U0001F600"));
  }
  // The console stream left both handles open: they still work and are closed here once.
  EXPECT_EQ(yplatform::WriteFile(output, "!", 1), 1);
  EXPECT_TRUE(yplatform::CloseFile(output));
  EXPECT_TRUE(yplatform::CloseFile(input));
  EXPECT_EQ(FileContent("out.txt"), "raw\xE9|\xC3\xA9\xF0\x9F\x98\x80\n!");
}

// Only the state and a flush are checked. Nothing is read, so the test cannot wait for input.
TEST_F(YConsoleStreamTest, StandardHandles) {
  YConsoleStream console;
  EXPECT_TRUE(console.IsValid());
  EXPECT_EQ(console.GetName().Length(), 0);
  console.Flush();
}

// A FIFO with nothing writing to it: a reader that opened it blocking would wait for ever. Every
// reader answers at once, each on a watched thread, so a regression fails instead of hanging the run.
TEST_F(YFileStreamTest, EveryReaderRefusesAFifoAtOnce) {
  const std::string fifo = Path("pipe.preset");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const YString name = YString::FromUTF8(fifo);
  // The messages are compared from their start only, so this may end before the message does.
  const std::string notRegular = "File \"" + fifo + "\" could not be opened: it is not a regular file";
  struct Case {
    const char* reader;
    // Runs on another thread and refers to the locals of this test, which must outlive the call.
    std::function<void()> read;
    std::string message;  // the start of the YException's message; empty: no YException expected
  };
  // The file streams and the settings tree share one message, and the mapped file and the picture
  // have their own. The GUI options report the failure by returning false and throw nothing.
  const Case cases[] = {
      {"file stream", [&] { YFileStream stream(name, YFileStream::kOpenRead); }, notRegular},
      {"file stream for update", [&] { YFileStream stream(name, YFileStream::kOpenWrite); }, notRegular},
      {"beneath-open", [&] { YBeneathFileStream().OpenBeneath(YString::FromUTF8(dir_), YString("pipe.preset"),
                                                              YFileStream::kOpenRead, false); }, notRegular},
      {"mapped file", [&] { YMappedFile().Open(name); },
       "Could not open file " + fifo + " for mapping. Error: Not a regular file"},
      {"settings tree", [&] { (void)YXMLItem().LoadFromFile(name); }, notRegular},
      {"picture", [&] { YBitmap().LoadFile(name); }, "Could not load image \"" + fifo + "\"."},
      {"GUI options", [&] { EXPECT_FALSE(LoadGUIOptionsFile(name)); }, ""},
  };
  // Frees a reader that is stuck: opening the FIFO for writing lets a blocked open for reading
  // return, and closing it at once gives that reader an end of file. Without O_NONBLOCK this open
  // would itself wait when there is no reader; with it, the call fails and there is nothing to
  // close.
  const auto release = [&] {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    std::string thrown;
    const bool finished = core_test::RunWatched(
        [&] {
          try {
            c.read();
          } catch (const YException& e) {
            // The exception is caught on the thread where it was thrown, and only its text is
            // carried over to the checks below.
            thrown = e.GetMessage().ToUTF8();
          }
        },
        256 * 1024, release);
    EXPECT_TRUE(finished) << "the reader waited on the FIFO";
    if (c.message.empty()) {
      EXPECT_EQ(thrown, "");
    } else {
      // Searching backwards from position 0 can only match at the start, so this tests for a
      // prefix.
      EXPECT_EQ(thrown.rfind(c.message, 0), 0u) << thrown;
    }
  }
}

}  // namespace
