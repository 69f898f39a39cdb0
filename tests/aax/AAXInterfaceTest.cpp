/*
 * Tests the parameter side of the AAX effect base class with a small effect and no host: saving to
 * a chunk and loading it back, refusing chunks of a wrong size, and reaching parameters by
 * identifier. Chunks live in byte vectors viewed as ChunkRecord. GetChunkSize has to come first,
 * since its answer sizes the buffer that GetChunk fills and SetChunk then reads.
 */
#include "aax/AAXInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// The base with two registered parameters and nothing of its own to initialise.
class Effect : public aax::AAX_CEffectParameters {
 public:
  Effect() {
    aax::ParameterInfo bypass;
    bypass.id = "MasterBypassID";
    bypass.taper = aax::Taper::TwoState;
    bypass.displayTexts = {"bypass", "on"};
    Parameters().Add(bypass);
    aax::ParameterInfo level;
    level.id = "0";
    // Differs from the 0.75 that the tests store, so a refused chunk that still changed the target
    // would show.
    level.defaultValue = 0.5;
    Parameters().Add(level);
  }
  aax::Result EffectInit() override { return aax::kSuccess; }
};

// A host chunk record with room for capacity data bytes.
std::vector<uint8_t> MakeChunk(int32_t capacity) {
  // The 0xEE fill makes bytes that GetChunk should leave alone recognisable afterwards.
  std::vector<uint8_t> block(aax::ChunkRecord::kDataOffset + static_cast<size_t>(capacity), 0xEE);
  auto* chunk = reinterpret_cast<aax::ChunkRecord*>(block.data());
  chunk->size = 0;
  chunk->capacity = capacity;
  return block;
}

TEST(AAX_CEffectParametersTest, ParameterChunkRoundTripsAndListsItself) {
  Effect source;
  source.Parameters().Find("0")->SetNormalizedValue(0.75);
  // A two-state parameter snaps to an end: 0.6 is read back from the target as 1.0.
  source.Parameters().Find("MasterBypassID")->SetNormalizedValue(0.6);
  int32_t count = 0;
  uint32_t id = 1;
  ASSERT_EQ(source.GetNumberOfChunks(&count), aax::kSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(source.GetChunkIDFromIndex(0, &id), aax::kSuccess);
  EXPECT_EQ(id, aax::FourCharCode("elck"));
  // Index 0 is the only valid one; these are its neighbours on both sides. A failed call also
  // clears id to 0.
  for (const int32_t index : {1, -1}) {
    EXPECT_EQ(source.GetChunkIDFromIndex(index, &id), aax::kErrorInvalidChunkIndex);
    EXPECT_EQ(id, 0u);
  }

  int32_t size = 0;
  ASSERT_EQ(source.GetChunkSize(aax::kParameterChunkId, &size), aax::kSuccess);
  std::vector<uint8_t> block = MakeChunk(size);
  auto* chunk = reinterpret_cast<aax::ChunkRecord*>(block.data());
  ASSERT_EQ(source.GetChunk(aax::kParameterChunkId, chunk), aax::kSuccess);
  EXPECT_EQ(chunk->size, size);
  EXPECT_EQ(block[8], 0xEE) << "the host's header bytes stay as they were";

  Effect target;
  ASSERT_EQ(target.SetChunk(aax::kParameterChunkId, chunk), aax::kSuccess);
  EXPECT_EQ(target.Parameters().Find("0")->GetNormalizedValue(), 0.75);
  EXPECT_EQ(target.Parameters().Find("MasterBypassID")->GetNormalizedValue(), 1.0);

  // One byte short is enough for GetChunk to refuse the record.
  std::vector<uint8_t> small = MakeChunk(size - 1);
  EXPECT_EQ(source.GetChunk(aax::kParameterChunkId, reinterpret_cast<aax::ChunkRecord*>(small.data())),
            aax::kErrorIncorrectChunkSize);
}

TEST(AAX_CEffectParametersTest, DamagedChunksChangeNothing) {
  Effect source;
  source.Parameters().Find("0")->SetNormalizedValue(0.75);
  int32_t size = 0;
  ASSERT_EQ(source.GetChunkSize(aax::kParameterChunkId, &size), aax::kSuccess);
  // Four spare bytes keep a size of size + 1 within the record's capacity, while size + 100 goes
  // beyond it. Both must be refused, for different reasons.
  std::vector<uint8_t> block = MakeChunk(size + 4);
  auto* chunk = reinterpret_cast<aax::ChunkRecord*>(block.data());
  ASSERT_EQ(source.GetChunk(aax::kParameterChunkId, chunk), aax::kSuccess);

  Effect target;
  // Cut short at every length, one byte too many, and a size beyond the record.
  for (int32_t cut = 0; cut < size; ++cut) {
    chunk->size = cut;
    EXPECT_EQ(target.SetChunk(aax::kParameterChunkId, chunk), aax::kErrorIncorrectChunkSize) << cut;
  }
  chunk->size = size + 1;
  EXPECT_EQ(target.SetChunk(aax::kParameterChunkId, chunk), aax::kErrorIncorrectChunkSize);
  chunk->size = size + 100;
  EXPECT_EQ(target.SetChunk(aax::kParameterChunkId, chunk), aax::kErrorIncorrectChunkSize);
  // Still the default after all the refused loads: none of them was applied in part.
  EXPECT_EQ(target.Parameters().Find("0")->GetNormalizedValue(), 0.5);
  // The record's size is still wrong here, yet the error is the one for an unknown chunk, so the
  // identifier is judged before the size.
  EXPECT_EQ(target.SetChunk(aax::FourCharCode("Vorn"), chunk), aax::kErrorNullObject);
}

TEST(AAX_CEffectParametersTest, ValuesTextsAndGesturesWithoutAHost) {
  Effect effect;
  // Out of range input is accepted and limited: 1.5 is stored as 1.0.
  EXPECT_EQ(effect.SetParameterNormalizedValue("0", 1.5), aax::kSuccess);
  double value = 0.0;
  EXPECT_EQ(effect.GetParameterNormalizedValue("0", &value), aax::kSuccess);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(effect.GetParameterNormalizedValue("unknown", &value), aax::kErrorNullObject);
  aax::String text;
  EXPECT_EQ(effect.GetParameterStringFromValue("MasterBypassID", 1.0, &text, 8), aax::kSuccess);
  EXPECT_STREQ(text.Get(), "on");
  // Touching a parameter and setting it through SetParameterValue need a host and fail without
  // one, unlike the normalized setter above.
  EXPECT_EQ(effect.TouchParameter("0"), aax::kErrorNullObject);
  EXPECT_EQ(effect.SetParameterValue("0", 0.5), aax::kErrorNullObject);
  aax::ParameterInfo again;
  // A second parameter with the identifier of a registered one is refused by an exception, not by
  // a result code.
  again.id = "0";
  EXPECT_THROW(effect.Parameters().Add(again), std::invalid_argument);
}

}  // namespace
