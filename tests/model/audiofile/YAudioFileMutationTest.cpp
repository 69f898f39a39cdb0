// Damaged copies of builder files through every reader: each load ends in success or a YException
// and leaves a buffer whose counted channels are all allocated and readable to their last guard.
// The same checks run as libFuzzer targets under tests/fuzz; these loops are their deterministic
// share of every test run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAIFFFile.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveChunkList.h"
#include "model/audiofile/YWaveReader.h"
#include "model/audiofile/YYAFFile.h"

namespace {

using namespace audiofile_test;

constexpr int32_t kRounds = 3000;

// Four WAV files that differ in depth, encoding and chunks. In the second, the sampler loop runs
// from 2 to 9 while the data is a single stereo float frame, so even the undamaged file points
// past its own sound.
std::vector<Bytes> WavSeeds() {
  const Bytes loop = YByteBuilder().U32LE(1).U32LE(0).U32LE(2).U32LE(9).U32LE(0).U32LE(0).bytes;
  YByteBuilder smpl;
  // In a smpl chunk the loop count sits at byte 28 and the loops start at byte 36, so 28 zeros, a
  // count of 1 and one more word come before the 24 bytes of loop.
  smpl.Zeros(28).U32LE(1).U32LE(0).Append(loop);
  return {
      SimpleWav({1, 2, 3, 4, 5, 6}),
      RiffFile({RiffChunk("junk", Bytes(5, 1)), WavFormat(3, 2, 48000, 32), RiffChunk("data", FloatsLE({0.5f, -0.5f})),
                RiffChunk("smpl", smpl.bytes), RiffChunk("inst", {60, 0, 0, 0, 127, 1, 127})}),
      RiffFile({WavFormatExtensible(2, 96000, 24, 1), RiffChunk("data", PcmLE({1, 2, 3, 4}, 3))}),
      RiffFile({WavFormat(1, 1, 8000, 8), RiffChunk("LIST", {1, 2, 3}), RiffChunk("data", {0, 127, 255})}),
  };
}

std::vector<Bytes> AiffSeeds() {
  return {
      AiffFile({AiffCommon(2, 2, 16, 44100.0), AiffSound(PcmBE({1, 2, 3, 4}, 2))}),
      AiffFile({IffChunk("ANNO", {'a'}), AiffCommon(1, 2, 24, 48000.0, "sowt"), AiffSound(PcmLE({1, 2}, 3), 4)}, "AIFC"),
      AiffFile({AiffCommon(1, 2, 32, 96000.0, "fl32"), AiffSound(PcmBE({0x3F000000, 0}, 4))}, "AIFC"),
      AiffFile({AiffCommon(2, 1, 8, 8000.0), AiffSound({0x80, 0x7F})}),
  };
}

std::vector<Bytes> YafSeeds() {
  return {YafFile(44100, 2, 3, 1.0f, {1, 2, 3, 4, 5, 6}), YafFile(8000, 1, 4, 0.5f, {-1, 2147483647, 0, 9})};
}

// The damage kind follows round % 3 and the seed follows round % seeds.size(), so four seeds meet
// all three kinds within 12 rounds, 250 times in 3000. Only YException is swallowed; another
// exception type fails the test.
template <typename Load>
void RunMutations(const std::vector<Bytes>& seeds, uint32_t seed, Load&& load) {
  YByteMutator mutator(seed);
  for (int32_t round = 0; round < kRounds; ++round) {
    // The mutator's state runs on from round to round, so round 700 is repeated by running the
    // loop from 0 with the same seed.
    const Bytes file = mutator.Mutate(seeds[static_cast<size_t>(round) % seeds.size()], round);
    YSampleBuffer buffer;
    try {
      load(buffer, file);
    } catch (const YException&) {
    }
    ASSERT_TRUE(IsConsistentBuffer(buffer)) << "round " << round;
  }
}

TEST(YWaveReaderTest, MutatedFilesLoadOrThrowThroughBothPasses) {
  RunMutations(WavSeeds(), 52, [](YSampleBuffer& buffer, const Bytes& file) {
    YMemoryStream stream;
    core_test::Load(stream, file);
    // Caught here rather than in RunMutations, so the chunk list is still read when the sample
    // load fails.
    try {
      LoadWAV(buffer, stream);
    } catch (const YException&) {
    }
    stream.Seek(0, kSeekStart);
    YWaveChunkList list;
    list.Read(stream);
    for (int32_t i = 0; i < list.Count(); ++i) {
      // Size() counts the 8-byte chunk header with the payload. A failed ASSERT leaves only this
      // lambda; RunMutations goes on with the next round.
      ASSERT_GE(list[i].Size(), 8);
      ASSERT_LE(list[i].Size(), YWaveChunkList::kMaxChunkSize + 8);
    }
  });
}

TEST(YAIFFFileTest, MutatedFilesLoadOrThrow) {
  RunMutations(AiffSeeds(), 53, [](YSampleBuffer& buffer, const Bytes& file) {
    YMemoryStream stream;
    core_test::Load(stream, file);
    LoadAIFF(buffer, stream);
  });
}

TEST(YYAFFileTest, MutatedFilesLoadOrThrow) {
  RunMutations(YafSeeds(), 54, [](YSampleBuffer& buffer, const Bytes& file) {
    YMemoryStream stream;
    core_test::Load(stream, file);
    LoadYAF(buffer, stream);
  });
}

class YAudioFileRouteMutationTest : public core_test::YTemporaryFolderTest {};

// Files go through LoadAudioFile under a randomly drawn extension, so readers also get another
// format's data. With ten seeds, seed and damage kind pair up completely every 30 rounds.
TEST_F(YAudioFileRouteMutationTest, MutatedFilesUnderEveryExtensionLoadOrThrow) {
  const char* const extensions[] = {".wav", ".aif", ".aifc", ".yaf", ".flac", ".mp3", ".dat", ""};
  std::vector<Bytes> seeds = WavSeeds();
  for (const Bytes& b : AiffSeeds()) seeds.push_back(b);
  for (const Bytes& b : YafSeeds()) seeds.push_back(b);
  int32_t round = 0;
  YByteMutator mutator(55);
  for (; round < 400; ++round) {
    const Bytes file = mutator.Mutate(seeds[static_cast<size_t>(round) % seeds.size()], round);
    const std::string leaf = "f" + std::to_string(round % 3) + extensions[mutator.Next() % 8];
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadAudioFile opens it.
    std::ofstream(Path(leaf), std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                      static_cast<std::streamsize>(file.size()));
    YSampleBuffer buffer;
    try {
      LoadAudioFile(buffer, Name(leaf));
    } catch (const YException&) {
    }
    ASSERT_TRUE(IsConsistentBuffer(buffer)) << "round " << round << " " << leaf;
  }
}

}  // namespace
