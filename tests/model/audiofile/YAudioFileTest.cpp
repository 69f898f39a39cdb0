/*
 * Loads files from a temporary folder through LoadAudioFile and checks which reader the name
 * picks, what a failure leaves in the buffer and which errors reach the caller. Write puts
 * prepared bytes on disk and returns the name to load. Failures come from mismatched or truncated
 * contents, a FIFO, a missing file and injected allocation failures. The exception hook, the
 * allocation countdown, the sample root and the special folder table outlive a single test, so the
 * tests that change them set them back before they end.
 */
#include "model/audiofile/YAudioFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YWatchdogThread.h"
#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YGlobalOptions.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveChunkList.h"
#include "support/YAllocationCounter.h"

namespace {

using namespace audiofile_test;
using core_test::ExpectThrows;

// Compared by address, so a case expects success by holding this null pointer, not an empty text.
constexpr const char* kSkip = nullptr;  // the load succeeds

// Counts the entries of Linux's /proc/self/fd. Reading the folder opens a descriptor too, but each
// call includes its own, so two counts can be compared.
int32_t OpenDescriptors() {
  return static_cast<int32_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                            std::filesystem::directory_iterator()));
}

class YAudioFileTest : public core_test::YTemporaryFolderTest {
 protected:
  // Leaf names may contain folders, as dir/sub.d/file does, so these are made first. The unnamed
  // stream closes the file within its statement, before a test loads it.
  YString Write(const std::string& leaf, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Path(leaf)).parent_path());
    std::ofstream(Path(leaf), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    return Name(leaf);
  }
};

const Bytes kWav = SimpleWav({1000, 2000, 3000, 4000});
// A data chunk of 3 bytes: less than one 16-bit stereo frame.
const Bytes kWavWithoutFrames = RiffFile({WavFormat(1, 2, 44100, 16), RiffChunk("data", {1, 2, 3})});
const Bytes kAiff = AiffFile({AiffCommon(1, 3, 16, 44100.0), AiffSound(PcmBE({1, 2, 3}, 2))});
const Bytes kYaf = YafFile(44100, 1, 5, 1.0f, {1, 2, 3, 4, 5});

TEST_F(YAudioFileTest, TheExtensionChoosesTheReader) {
  struct Case {
    const char* leaf;
    Bytes file;
    int32_t length;         // after a successful load
    const char* message;    // or the failure
    bool chunkList;         // loaded through the WAV route
  };
  // A known extension binds the reader: WAV bytes named .aif fail as AIFF, while the same bytes
  // named .dat load through the last route. Case does not count, and .aiffx still picks AIFF.
  const std::vector<Case> cases = {
      {"SOUND.WAV", kWav, 2, kSkip, true},
      {"x.Wav", kWav, 2, kSkip, true},
      {"short.wav", kWavWithoutFrames, 0, kSkip, true},  // only the last route checks for emptiness
      {"a.aiffx", kAiff, 3, kSkip, false},
      {"b.AIFC", kAiff, 3, kSkip, false},
      {"wav-inside.aif", kWav, 0, "Invalid file contents. The stream is not an AIFF standard file.", false},
      {"c.yaf", kYaf, 5, kSkip, false},
      {"d.YaF", kYaf, 5, kSkip, false},
      {"wav-inside.yaf", kWav, 0, "Invalid file contents. No YAF header found.", false},
      {"x.dat", kWav, 2, kSkip, true},
      {"dir/sub.d/file", kWav, 2, kSkip, true},
      {"x.dat.", kWav, 2, kSkip, true},
      {"empty.dat", kWavWithoutFrames, 0, "Empty audio file.", false},
      {"dir/sub.d/empty", kWavWithoutFrames, 0, "Empty audio file.", false},
      {"folder.d/a\\b.yaf", kYaf, 5, kSkip, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const YString path = Write(c.leaf, c.file);
    YSampleBuffer buffer;
    if (c.message == kSkip) {
      LoadAudioFile(buffer, path);
      EXPECT_EQ(buffer.Length(), c.length);
      EXPECT_EQ(buffer.WaveChunks() != nullptr, c.chunkList);
    } else {
      ExpectThrows([&] { LoadAudioFile(buffer, path); }, c.message,
                   std::string(c.message) == "Empty audio file." ? 0 : 256);
    }
  }
}

// A FIFO with no writer, named as each reader's file: every reader refuses it at once (on a watched
// thread, so a reader that waits fails the test instead of hanging the run).
TEST_F(YAudioFileTest, EveryReaderRefusesAFifoAtOnce) {
  for (const char* leaf : {"pipe.wav", "pipe.aiff", "pipe.yaf", "pipe.flac", "pipe.mp3", "pipe.dat"}) {
    SCOPED_TRACE(leaf);
    MakeFifo(leaf);
    std::string thrown;
    // The message leaves the watched thread through thrown, so the checks run on the test's own
    // thread.
    const bool finished = core_test::RunWatched(
        [&] {
          YSampleBuffer buffer;
          try {
            LoadAudioFile(buffer, Name(leaf));
          } catch (const YException& e) {
            thrown = e.GetMessage().ToUTF8();
          }
        },
        256 * 1024, [&] { ReleaseFifo(leaf); });
    EXPECT_TRUE(finished) << "the reader waited on the FIFO";
    // rfind with position 0 tests only the start of the message, so whatever text follows is
    // accepted.
    EXPECT_EQ(thrown.rfind("File \"" + Path(leaf) + "\" could not be opened: it is not a regular file", 0), 0u)
        << thrown;
  }
}

TEST_F(YAudioFileTest, FLACLoadsWithoutAFrameLimitAndLeavesTheBufferAloneOnFailure) {
  YSampleBuffer source;
  source.Setup(1, 44100.0, 70000, YClearSamples::Yes);
  YMemoryStream encoded;
  SaveFLAC(source, encoded);
  const Bytes flac(encoded.GetData(), encoded.GetData() + encoded.Size());
  YSampleBuffer buffer;
  LoadAudioFile(buffer, Write("tone.FLAC", flac));
  EXPECT_EQ(buffer.Length(), 70000);

  FillSentinel(buffer);
  // The snapshot holds channel 0's address as well as the samples, so a failed load that rebuilt
  // equal contents in new memory would show.
  const YBufferSnapshot before(buffer);
  EXPECT_THROW(LoadAudioFile(buffer, Write("broken.flac", kWav)), YException);
  EXPECT_TRUE(before.Matches(buffer));
}

TEST_F(YAudioFileTest, OtherReadersReleaseTheBufferFirstAndEveryFailureClosesTheFile) {
  const int32_t descriptors = OpenDescriptors();
  for (const char* leaf : {"broken.wav", "broken.aiff", "broken.yaf", "broken.mp3", "broken.flac", "broken"}) {
    SCOPED_TRACE(leaf);
    // RIFF and two bytes: the size field is cut short, so no reader finds a usable file.
    const YString path = Write(leaf, Bytes{'R', 'I', 'F', 'F', 0, 0});
    YSampleBuffer buffer;
    FillSentinel(buffer);
    EXPECT_THROW(LoadAudioFile(buffer, path), YException);
    // FillSentinel left two channels allocated, so 0 shows the release. FLAC is exempt because it
    // keeps the buffer on failure.
    if (std::string(leaf) != "broken.flac") {
      EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  YSampleBuffer buffer;
  EXPECT_THROW(LoadAudioFile(buffer, Name("missing.wav")), YException);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(YAudioFileTest, CustomChunkFailuresNeverFailTheLoad) {
  // The header walk stops at "data"; the chunk pass goes on and meets a negative size.
  const Bytes file = RiffFile({RiffChunk("LIST", {1, 2}), WavFormat(1, 1, 44100, 16), RiffChunk("data", PcmLE({16384}, 2)),
                               RiffChunk("junk", {}, -2)});
  YSampleBuffer buffer;
  LoadAudioFile(buffer, Write("chunks.wav", file));
  EXPECT_EQ(buffer.Length(), 1);
  EXPECT_EQ(buffer.Channel(0)[0], 16384.0f / 32767.0f);
  ASSERT_NE(buffer.WaveChunks(), nullptr);
  // LIST, read before the negative size stopped the pass, is kept; the format and data chunks are
  // not counted.
  EXPECT_EQ(buffer.WaveChunks()->Count(), 1);
}

// The hook is a plain function without state of its own, so the texts it receives need static
// storage.
std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
void Capture(const YString& text) { Reports().push_back(text.ToUTF8()); }

// Every allocation of the load fails in turn; those inside the chunk pass are reported and dropped.
TEST_F(YAudioFileTest, ForeignFailuresOfTheChunkPassAreReportedAndDropped) {
  const YString path = Write("chunks.wav", RiffFile({WavFormat(1, 1, 44100, 16), RiffChunk("data", PcmLE({16384}, 2)),
                                                     RiffChunk("LIST", {1, 2}), RiffChunk("cue ", {3, 4})}));
  const YSystemExceptionHook previous = SetSystemExceptionHook(&Capture);
  int32_t dropped = 0;
  // With k = 0 the load's first allocation fails, with k = 1 the second, until a load needs no
  // more than k. The 200 only bounds the loop.
  for (int64_t k = 0; k < 200; ++k) {
    Reports().clear();
    YSampleBuffer buffer;
    bool loaded = false;
    // Armed last and disarmed straight after the load, so the test's own allocations are not hit.
    test_support::FailAllocationAfter(k);
    try {
      LoadAudioFile(buffer, path);
      loaded = true;
    } catch (...) {
    }
    test_support::FailAllocationAfter(-1);
    if (loaded && Reports().empty()) break;  // k is past the last allocation: nothing failed
    if (!loaded) continue;                   // the failure hit the sample pass, which passes it on
    ++dropped;
    EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! Load custom chunks"});
    EXPECT_EQ(buffer.Length(), 1);
    EXPECT_EQ(buffer.Channel(0)[0], 16384.0f / 32767.0f);
  }
  // The checks before this are EXPECTs, which do not return, so a failed one cannot skip the
  // restore.
  SetSystemExceptionHook(previous);
  // Without this the test would pass even if no failure ever reached the chunk pass.
  EXPECT_GT(dropped, 0);
}

TEST_F(YAudioFileTest, SampleRootIsEmptyUntilSetAndDefaultsToSamplesInTheHomeFolder) {
  EXPECT_TRUE(GetSampleRoot().IsEmpty());
  SetSampleRoot(YString::FromUTF8("/data/Samples"));
  EXPECT_EQ(GetSampleRoot().ToUTF8(), "/data/Samples");
  // Back to empty, since the root outlives the test.
  SetSampleRoot(YString());

  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderDocuments] = YString::FromUTF8("/home/tester/Documents");
  YFile::OverrideSpecialFolders(&table);
  EXPECT_EQ(GetDefaultSampleRoot().ToUTF8(), "/home/tester/Samples");
  // Worked out again at each call: a table replaced later is followed.
  table.entries[YFile::kFolderDocuments] = YString::FromUTF8("/srv/users/kim/Documents");
  YFile::OverrideSpecialFolders(&table);
  EXPECT_EQ(GetDefaultSampleRoot().ToUTF8(), "/srv/users/kim/Samples");
  // Ends the override while table still exists.
  YFile::OverrideSpecialFolders(nullptr);
}

}  // namespace
