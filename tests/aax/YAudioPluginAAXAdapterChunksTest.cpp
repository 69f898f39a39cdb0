/*
 * Checks how an adapter saves and loads the plug-in's state through the host's chunk calls. A save
 * is normally a pair of calls: GetChunkSize serialises the state and keeps the bytes pending, and
 * the next GetChunk hands over those same bytes and empties the pending state. A GetChunk with no
 * size query before it serialises by itself. SetChunk takes the bytes back into another instance,
 * or refuses them without touching a parameter. Expected answers for other chunk ids come from
 * calling the library's base class directly on the same object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "YAAXProcessTestSupport.h"

namespace {

using aax_test::AaxTestChunk;
using aax_test::AaxTestHost;
using aax_test::ProcessInstance;
using aax_test::ProcessShape;
using aax_test::ScriptedTransport;
using aax_test::kVorn;

// 65536 bytes, ample for the small test states, so that capacity plays no part except in the tests
// that choose a tight record themselves.
constexpr int32_t kRoom = 1 << 16;

// An adapter whose state serialisation fails on request, as a failing stream or store would.
class FailingStateAdapter : public YAudioPluginAAXAdapter {
 public:
  using YAudioPluginAAXAdapter::YAudioPluginAAXAdapter;
  // The tick runs on another thread, so it is stopped while this derived part still exists; the
  // base destructor would run only after the override below is gone.
  ~FailingStateAdapter() override { StopInterfaceTick(); }
  aax_test::FailingParameter::Failure failure = aax_test::FailingParameter::Failure::None;

 protected:
  // The throw comes before the base writes anything. The failure field is read at each call, so a
  // test can change it between two calls on one adapter.
  void WriteChunkState(YStream& output) override {
    if (failure == aax_test::FailingParameter::Failure::YException) throw YException(YString("No state today."));
    if (failure == aax_test::FailingParameter::Failure::Foreign) throw std::runtime_error("the state fails");
    YAudioPluginAAXAdapter::WriteChunkState(output);
  }
};

// Host and transport are members while instances are locals of the test bodies, so each instance
// is destroyed before the objects its host link points to.
class YAudioPluginAAXAdapterChunksTest : public aax_test::RecordingTest {
 protected:
  // A failed EffectInit marks the test as failed but still returns the instance, so callers need
  // no null check.
  std::unique_ptr<ProcessInstance> Make() {
    auto instance = std::make_unique<ProcessInstance>(host_, transport_, ProcessShape{}, 2, 64);
    EXPECT_EQ(instance->initResult, aax::kSuccess);
    return instance;
  }
  // Id "0" is the gain and "1" the tone, in the order the plug-in collects them. Results are not
  // checked here; Values shows whether the update arrived.
  static void Set(YAudioPluginAAXAdapter& adapter, double gain, double tone) {
    adapter.UpdateParameterNormalizedValue("0", gain, aax::UpdateSource::Host);
    adapter.UpdateParameterNormalizedValue("1", tone, aax::UpdateSource::Host);
  }
  // Reads through the adapter, as a host would, not from the plug-in's fields. The start value -1
  // lies outside the normalized range, so an unwritten answer stands out.
  static std::vector<double> Values(YAudioPluginAAXAdapter& adapter) {
    std::vector<double> values;
    for (const char* id : {"0", "1"}) {
      double value = -1.0;
      EXPECT_EQ(adapter.GetParameterNormalizedValue(id, &value), aax::kSuccess);
      values.push_back(value);
    }
    return values;
  }
  // The "Vorn" chunk after a size query, checked against the size announced.
  static std::vector<uint8_t> Save(YAudioPluginAAXAdapter& adapter) {
    // The query has to come first: the read then uses up the pending bytes, and its size must
    // match the one announced.
    int32_t size = -1;
    EXPECT_EQ(adapter.GetChunkSize(kVorn, &size), aax::kSuccess);
    AaxTestChunk chunk(kRoom);
    EXPECT_EQ(adapter.GetChunk(kVorn, chunk.Record()), aax::kSuccess);
    EXPECT_EQ(chunk.Record()->size, size);
    return chunk.Data();
  }

  AaxTestHost host_;
  ScriptedTransport transport_;
};

TEST_F(YAudioPluginAAXAdapterChunksTest, StateChunkFollowsTheLibrarysChunk) {
  auto instance = Make();
  YAudioPluginAAXAdapter& adapter = instance->Adapter();
  int32_t count = 0;
  EXPECT_EQ(adapter.GetNumberOfChunks(&count), aax::kSuccess);
  EXPECT_EQ(count, 2);
  struct Case {
    int32_t index;
    aax::Result result;
    uint32_t id;
  };
  const Case cases[] = {{0, aax::kSuccess, aax::kParameterChunkId},
                        {1, aax::kSuccess, kVorn},
                        {2, aax::kErrorInvalidChunkIndex, 0},
                        {-1, aax::kErrorInvalidChunkIndex, 0}};
  for (const Case& c : cases) {
    // Starts as all ones, so the 0 expected for a bad index proves that the call clears the id and
    // does not merely leave it alone.
    uint32_t id = 0xFFFFFFFFu;
    EXPECT_EQ(adapter.GetChunkIDFromIndex(c.index, &id), c.result) << c.index;
    EXPECT_EQ(id, c.id) << c.index;
  }
}

TEST_F(YAudioPluginAAXAdapterChunksTest, ChunkHoldsExactlyTheAnnouncedBytesAndLeavesTheHeader) {
  auto instance = Make();
  YAudioPluginAAXAdapter& adapter = instance->Adapter();
  int32_t size = -1;
  ASSERT_EQ(adapter.GetChunkSize(kVorn, &size), aax::kSuccess);
  ASSERT_GT(size, 0);
  // The query keeps the serialised bytes, not just their number, for the read that follows.
  EXPECT_EQ(adapter.GetPendingStateSize(), size);
  // The record has room for exactly the announced bytes, and one guard byte is watched behind it.
  AaxTestChunk chunk(size + 1, 0x3C);
  // Differs from the 0x3C fill, so a write of even one byte past the capacity would show.
  chunk.Bytes().back() = 0x5A;
  chunk.Record()->capacity = size;
  AaxTestChunk reference(size + 1, 0x3C);
  reference.Record()->capacity = size;
  ASSERT_EQ(adapter.GetChunk(kVorn, chunk.Record()), aax::kSuccess);
  EXPECT_EQ(chunk.Record()->size, size);
  EXPECT_EQ(chunk.Record()->capacity, size);
  // Bytes 4 to 55 must equal those of a record with the same fill and capacity that was never
  // passed to GetChunk. The first four bytes are left out of the comparison.
  EXPECT_TRUE(std::equal(chunk.Bytes().begin() + 4, chunk.Bytes().begin() + 56, reference.Bytes().begin() + 4));
  EXPECT_EQ(chunk.Bytes().back(), 0x5A);
  EXPECT_EQ(adapter.GetPendingStateSize(), 0);
}

TEST_F(YAudioPluginAAXAdapterChunksTest, ReadsWithoutSizeQueriesSerialiseEachTime) {
  auto instance = Make();
  YAudioPluginAAXAdapter& adapter = instance->Adapter();
  AaxTestChunk first(kRoom), second(kRoom), third(kRoom);
  // Nothing changes between these two reads, so equal data also shows that serialising the same
  // state twice gives the same bytes.
  ASSERT_EQ(adapter.GetChunk(kVorn, first.Record()), aax::kSuccess);
  ASSERT_EQ(adapter.GetChunk(kVorn, second.Record()), aax::kSuccess);
  EXPECT_GT(first.Data().size(), 0u);
  EXPECT_EQ(first.Data(), second.Data());
  EXPECT_TRUE(first.HeaderIntact());
  // A change after the size query does not reach the read that follows it; the next read has it.
  int32_t size = 0;
  ASSERT_EQ(adapter.GetChunkSize(kVorn, &size), aax::kSuccess);
  // Moves both values after the bytes were fixed. Serialising again in the next read could break
  // the size already announced to the host.
  Set(adapter, 0.9, 0.1);
  ASSERT_EQ(adapter.GetChunk(kVorn, third.Record()), aax::kSuccess);
  EXPECT_EQ(third.Data(), first.Data());
  ASSERT_EQ(adapter.GetChunk(kVorn, third.Record()), aax::kSuccess);
  EXPECT_NE(third.Data(), first.Data());
}

TEST_F(YAudioPluginAAXAdapterChunksTest, StateChunkRestoresEveryParameterInASecondInstance) {
  auto source = Make();
  auto target = Make();
  Set(source->Adapter(), 0.8, 0.6);
  const std::vector<uint8_t> data = Save(source->Adapter());
  // The capacity is exactly the data's length, so the load has to manage without spare room.
  AaxTestChunk chunk(static_cast<int32_t>(data.size()));
  std::copy(data.begin(), data.end(), chunk.Record()->Data());
  chunk.Record()->size = static_cast<int32_t>(data.size());
  // Makes sure that the two instances differ before the load; otherwise the last comparison would
  // pass without any restoring.
  ASSERT_NE(Values(target->Adapter()), Values(source->Adapter()));
  EXPECT_EQ(target->Adapter().SetChunk(kVorn, chunk.Record()), aax::kSuccess);
  EXPECT_EQ(Values(target->Adapter()), Values(source->Adapter()));
}

TEST_F(YAudioPluginAAXAdapterChunksTest, UnreadableStateChunkLeavesThePluginUntouched) {
  auto source = Make();
  auto target = Make();
  // The source keeps its defaults 0.5 and 0.25, so a partial load of its truncated state would
  // move these values and be noticed.
  Set(target->Adapter(), 0.7, 0.3);
  const std::vector<double> before = Values(target->Adapter());
  const std::vector<uint8_t> good = Save(source->Adapter());
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t size;  // the size field (capacity is the data's length)
  };
  std::vector<uint8_t> garbage(200);
  // A fixed pattern that wraps at 256: 11, 48, 85 and so on, with 270 stored as 14 at index 7.
  // Each run therefore tests the same bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  const Case cases[] = {
      {"garbage", garbage, 200},
      {"truncated", truncated, static_cast<int32_t>(truncated.size())},
      {"empty", {}, 0},
      {"size beyond the capacity", good, static_cast<int32_t>(good.size()) + 1},
      {"negative size", good, -4},
  };
  // One target serves all cases, so a value changed by a refused chunk would also show in the
  // cases after it. The two cases that use the good data can fail on their size field alone.
  for (const Case& c : cases) {
    AaxTestChunk chunk(static_cast<int32_t>(c.data.size()));
    std::copy(c.data.begin(), c.data.end(), chunk.Record()->Data());
    chunk.Record()->size = c.size;
    EXPECT_EQ(target->Adapter().SetChunk(kVorn, chunk.Record()), aax::kErrorIncorrectChunkSize) << c.name;
    EXPECT_EQ(Values(target->Adapter()), before) << c.name;
  }
  EXPECT_EQ(target->Adapter().SetChunk(kVorn, nullptr), aax::kErrorIncorrectChunkSize);
  // Refusing a chunk is an ordinary answer to the host and must not be reported as an exception.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(YAudioPluginAAXAdapterChunksTest, StateThatDoesNotFitTheRecordIsNotWritten) {
  auto instance = Make();
  YAudioPluginAAXAdapter& adapter = instance->Adapter();
  // Covers both sources of the bytes: those left pending by a size query and those serialised
  // inside the read.
  for (const bool sized : {true, false}) {
    SCOPED_TRACE(sized ? "after a size query" : "without a size query");
    int32_t size = 0;
    if (sized) {
      ASSERT_EQ(adapter.GetChunkSize(kVorn, &size), aax::kSuccess);
    }
    AaxTestChunk chunk(16);
    // The copy includes the header, so a refused read may not even update the size field.
    const std::vector<uint8_t> before = chunk.Bytes();
    EXPECT_EQ(adapter.GetChunk(kVorn, chunk.Record()), aax::kErrorIncorrectChunkSize);
    EXPECT_EQ(chunk.Bytes(), before);
    // The refused read drops the pending bytes too, so a later read starts from the current state.
    EXPECT_EQ(adapter.GetPendingStateSize(), 0);
  }
}

TEST_F(YAudioPluginAAXAdapterChunksTest, OtherIdsReachTheLibraryUnchanged) {
  auto source = Make();
  auto target = Make();
  YAudioPluginAAXAdapter& adapter = source->Adapter();
  // The registered parameters' values, which only the library's chunk carries.
  adapter.aax::AAX_CEffectParameters::UpdateParameterNormalizedValue("0", 0.125, aax::UpdateSource::Host);
  // The first id is the library's own chunk; the second is not among the ids the adapter lists, so
  // here the two results need only agree, not succeed.
  for (const uint32_t id : {aax::kParameterChunkId, aax::FourCharCode("Abcd")}) {
    SCOPED_TRACE(id);
    int32_t size = -1, baseSize = -1;
    const aax::Result sizeResult = adapter.GetChunkSize(id, &size);
    // The qualified name bypasses the adapter's override and runs the library's version on the
    // same object.
    EXPECT_EQ(sizeResult, adapter.aax::AAX_CEffectParameters::GetChunkSize(id, &baseSize));
    EXPECT_EQ(size, baseSize);
    AaxTestChunk chunk(kRoom), baseChunk(kRoom);
    EXPECT_EQ(adapter.GetChunk(id, chunk.Record()), adapter.aax::AAX_CEffectParameters::GetChunk(id, baseChunk.Record()));
    EXPECT_EQ(chunk.Data(), baseChunk.Data());
    EXPECT_EQ(adapter.GetPendingStateSize(), 0);
    EXPECT_EQ(target->Adapter().SetChunk(id, chunk.Record()),
              target->Adapter().aax::AAX_CEffectParameters::SetChunk(id, chunk.Record()));
  }
  double value = 0.0;
  // Read at the library's level, where the source's value was set. 0.125 has an exact binary form
  // and differs from the default 0.5, so an exact comparison is meaningful.
  ASSERT_EQ(target->Adapter().aax::AAX_CEffectParameters::GetParameterNormalizedValue("0", &value), aax::kSuccess);
  EXPECT_EQ(value, 0.125);
}

TEST_F(YAudioPluginAAXAdapterChunksTest, FailureWhileSerialisingGivesNullObject) {
  using Failure = aax_test::FailingParameter::Failure;
  struct Case {
    const char* name;
    bool sizeQuery;
    Failure failure;
    std::vector<std::string> reports;
  };
  // A YException gives the error result silently; a foreign exception gives the same result and
  // leaves one report.
  const Case cases[] = {
      {"size query, YException", true, Failure::YException, {}},
      {"size query, foreign", true, Failure::Foreign, {"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::GetChunkSize"}},
      {"chunk read, YException", false, Failure::YException, {}},
      {"chunk read, foreign", false, Failure::Foreign, {"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::YAudioPluginAAXAdapter"}},
  };
  YModule module;
  // The inner block ends the adapter, and with it the plug-in it owns, before the module's count
  // is given back.
  YModuleIncRef(&module);
  {
    auto* plugin = new aax_test::ProcessPlugin(YPluginCreateInfo{&module, YString("Blocks"), YString()}, ProcessShape{});
    FailingStateAdapter adapter(plugin);
    adapter.StopInterfaceTick();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      aax_test::ClearRecordedReports();
      adapter.failure = c.failure;
      // An arbitrary start value: a failed query must leave the caller's variable as it was.
      int32_t size = 77;
      AaxTestChunk chunk(kRoom);
      const aax::Result result =
          c.sizeQuery ? adapter.GetChunkSize(kVorn, &size) : adapter.GetChunk(kVorn, chunk.Record());
      EXPECT_EQ(result, aax::kErrorNullObject);
      EXPECT_EQ(Reports(), c.reports);
      EXPECT_EQ(size, 77);
      EXPECT_EQ(chunk.Record()->size, 0);
      EXPECT_EQ(adapter.GetPendingStateSize(), 0);
    }
    // Missing places for the answer are failures of the same kind.
    adapter.failure = Failure::None;
    aax_test::ClearRecordedReports();
    EXPECT_EQ(adapter.GetChunkSize(kVorn, nullptr), aax::kErrorNullObject);
    EXPECT_EQ(adapter.GetChunk(kVorn, nullptr), aax::kErrorNullObject);
    EXPECT_TRUE(Reports().empty());
  }
  YModuleDecRef(&module);
}

}  // namespace
