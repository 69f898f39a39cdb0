// The ratio blend: its eight laws in the block forms, the single form against the side chain (steady
// and ramped), and the multi-input form's input selection, cyclic wrap and the clamp at many inputs.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/filters/YCrossfadeLaw.h"
#include "dsp/memory/YTempBufferPool.h"
#include "model/parameters/YModulationTestSupport.h"
#include "modules/utility/YFXRatioBlend.h"
#include "modules/utility/YUtilityModuleTestSupport.h"

namespace {

using namespace utility_test;

// BlendBuses of two channels each, laid out one after the other as the core hands them over.
struct BlendBuses {
  // Each bus gets its own last argument to Noise (1000, 1001, ...), so the buses differ and a
  // blend that reads the wrong input fails the comparison.
  explicit BlendBuses(int32_t count, int32_t n) {
    for (int32_t b = 0; b < count; ++b) {
      Signal bus = Noise(2, n, 0.5, 1000u + static_cast<uint32_t>(b));
      for (auto& channel : bus) data.push_back(channel);
    }
    // The pointers refer to the heap storage of data and out. Copying a BlendBuses would leave the
    // copy's pointers on the source's buffers, so the tests pass it by reference.
    for (auto& channel : data) pointers.push_back(channel.data());
    out = Signal(2, std::vector<float>(static_cast<size_t>(n)));
    outPointers = {out[0].data(), out[1].data()};
  }
  // The channels lie flat, two per bus: bus 2, channel 1 is data[5]. A test that keeps a copy of
  // data indexes it the same way.
  const std::vector<float>& In(int32_t bus, int32_t channel) const { return data[static_cast<size_t>(2 * bus + channel)]; }
  Signal data;
  std::vector<float*> pointers;
  Signal out;
  std::vector<float*> outPointers;
};

template <class Module>
void RunBlend(Module& module, BlendBuses& buses, int32_t n) {
  // Some parameter changes, Mode for one, only mark an update as pending. It is applied here,
  // before the block, so that the block runs with the new setting.
  module.ApplyPendingUpdate();
  module.ProcessBasicPlugin(buses.pointers.data(), buses.outPointers.data(), n);
}

TEST(YFXRatioBlendTest, LawsAtTheirLandmarks) {
  struct Case {
    int32_t law;
    double x, gs, gm;
  };
  // gs weights the side chain and gm the main input. Law 0 squares both weights: x = 0.25 gives
  // 0.0625 and 0.75 x 0.75 = 0.5625. Law 2 takes the sine and cosine of a quarter turn, so both
  // are 0.7071 in the middle. Laws 3, 4 and 6 are checked where both inputs are at full gain.
  const Case cases[] = {
      {0, 0.5, 0.25, 0.25}, {2, 0.5, std::sqrt(0.5), std::sqrt(0.5)}, {3, 0.5, 1.0, 1.0}, {1, 0.25, 0.25, 0.75},
      {0, 0.25, 0.0625, 0.5625}, {2, 0.25, std::sin(M_PI / 8), std::cos(M_PI / 8)}, {4, 0.5, 1.0, 1.0}, {6, 0.25, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    // No law yields a negative gain at these points, so a gain left unwritten stays at -1 and
    // fails.
    float gs = -1.0f;
    float gm = -1.0f;
    CrossfadeLaw(static_cast<uint32_t>(c.law), c.x, gs, gm);
    EXPECT_NEAR(gs, c.gs, 1e-6) << c.law << " at " << c.x;
    EXPECT_NEAR(gm, c.gm, 1e-6) << c.law << " at " << c.x;
  }
  // Whatever the curve in between, each law must end on exactly one input: gs 0 and gm 1 at x = 0,
  // the reverse at x = 1. The tests of Ratio's ends rely on this.
  for (int32_t law = 0; law < YFXRatioBlend::kLawCount; ++law) {
    for (double x : {0.0, 1.0}) {
      float gs = -1.0f;
      float gm = -1.0f;
      CrossfadeLaw(static_cast<uint32_t>(law), x, gs, gm);
      EXPECT_NEAR(gs, x, 1e-6) << law;
      EXPECT_NEAR(gm, 1.0 - x, 1e-6) << law;
    }
  }
}

TEST(YFXRatioBlendTest, BlockFormsEqualTheSingleValueLaw) {
  // With 257 points the step is 1/256, so each k/256 is exact in float and the last point is
  // exactly 1. The float positions therefore lose nothing against the double ones, and the odd
  // count leaves a tail for code that works in groups of samples.
  constexpr int32_t n = 257;
  std::vector<float> gs(n), gm(n), positions(n), ps(n), pm(n);
  for (int32_t law = 0; law < YFXRatioBlend::kLawCount; ++law) {
    // RampGains takes a start and a step per sample, PositionGains one position per sample. Both
    // are given the same positions here, so they must agree with the single-value law and with
    // each other.
    YFXRatioBlend::RampGains(law, 0.0, 1.0 / (n - 1), n, gs.data(), gm.data());
    for (int32_t k = 0; k < n; ++k) positions[static_cast<size_t>(k)] = static_cast<float>(k / double(n - 1));
    YFXRatioBlend::PositionGains(law, positions.data(), n, ps.data(), pm.data());
    for (int32_t k = 0; k < n; ++k) {
      float a = 0.0f;
      float b = 0.0f;
      CrossfadeLaw(static_cast<uint32_t>(law), k / double(n - 1), a, b);
      ASSERT_NEAR(gs[static_cast<size_t>(k)], a, 2e-6) << law << " ramp " << k;
      ASSERT_NEAR(gm[static_cast<size_t>(k)], b, 2e-6) << law << " ramp " << k;
      ASSERT_NEAR(ps[static_cast<size_t>(k)], a, 2e-6) << law << " positions " << k;
      ASSERT_NEAR(pm[static_cast<size_t>(k)], b, 2e-6) << law << " positions " << k;
    }
  }
}

class YFXRatioBlendTierTest : public YTierTest {
 protected:
  // gtest builds a new fixture for each test and tier, so each starts from a new blend with Ratio
  // at its default of 0.5.
  std::unique_ptr<YFXRatioBlend> blend = Make<YFXRatioBlend>();
};

TEST_P(YFXRatioBlendTierTest, RatioEndsGiveTheMainInputOrTheSideChain) {
  for (double r : {0.0, 1.0}) {
    Set(blend->ratio, r);
    BlendBuses buses(2, kBlock);
    RunBlend(*blend, buses, kBlock);  // the ramp to r
    // Only this second block is compared. The first still moves from the previous Ratio, 0.5 or,
    // on the second pass, 0, and its output is overwritten.
    RunBlend(*blend, buses, kBlock);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t k = 0; k < kBlock; ++k) {
        ASSERT_NEAR(buses.out[c][k], buses.In(r == 0.0 ? 0 : 1, c)[k], 1e-6) << r << " " << c << " " << k;
      }
    }
  }
}

TEST_P(YFXRatioBlendTierTest, WithoutASeparateSideChainTheProcessedMainComesOut) {
  Set(blend->ratio, 0.8);
  Set(blend->gain, -6.0);
  // Both bus slots carry the same pointers, which is how a missing side chain shows. Ratio must
  // then have no effect: blending at 0.8 would give 0.309 x 0.501 + 0.951 = 1.106 times the input
  // instead of the expected 0.501.
  BlendBuses buses(1, kBlock);
  buses.pointers.push_back(buses.pointers[0]);
  buses.pointers.push_back(buses.pointers[1]);
  RunBlend(*blend, buses, kBlock);  // gain ramp
  RunBlend(*blend, buses, kBlock);
  const double g = std::pow(10.0, -6.0 / 20.0);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t k = 0; k < kBlock; ++k) ASSERT_NEAR(buses.out[c][k], g * buses.In(0, c)[k], 1e-6);
  }
}

TEST_P(YFXRatioBlendTierTest, ARatioChangeRampsOverTheNextBlock) {
  BlendBuses buses(2, kBlock);
  // This block runs at the default Ratio, so the ramp that follows has a settled start at 0.5.
  RunBlend(*blend, buses, kBlock);
  Set(blend->ratio, 1.0);
  RunBlend(*blend, buses, kBlock);
  for (int32_t k = 0; k < kBlock; ++k) {
    float gs = 0.0f;
    float gm = 0.0f;
    // The ramp divides by kBlock, not kBlock - 1: sample 0 still has the old value, and the last
    // one is 0.5 / kBlock short of the target, which the next block reaches.
    CrossfadeLaw(2, 0.5 + 0.5 * k / kBlock, gs, gm);
    ASSERT_NEAR(buses.out[0][k], gm * buses.In(0, 0)[k] + gs * buses.In(1, 0)[k], 2e-6) << k;
  }
  EXPECT_GT(std::fabs(buses.out[0][kBlock - 1] - buses.In(1, 0)[kBlock - 1]), 0.0f) << "one step short";
  // A change below the threshold is taken whole, without a ramp.
  Set(blend->ratio, 1.0 - 5e-11);
  RunBlend(*blend, buses, kBlock);
  float gs = 0.0f;
  float gm = 0.0f;
  CrossfadeLaw(2, 1.0 - 5e-11, gs, gm);
  for (int32_t k = 0; k < kBlock; ++k) ASSERT_NEAR(buses.out[0][k], gm * buses.In(0, 0)[k] + gs * buses.In(1, 0)[k], 1e-6);
}

// A still input section scales the main input inside the blend, steady and ramped, in place too.
TEST_P(YFXRatioBlendTierTest, AStillInputSectionScalesTheMainInputInTheBlend) {
  Set(blend->gain, -6.0);
  Set(blend->volume, 0.5);
  Set(blend->ratio, 0.3);
  for (const bool inPlace : {false, true}) {
    BlendBuses buses(2, kBlock);
    const Signal before = buses.data;
    // The outputs now overwrite the main input in data. The expected values must therefore come
    // from the copy in before, and data has to be restored ahead of each compared block.
    if (inPlace) buses.outPointers = {buses.pointers[0], buses.pointers[1]};
    RunBlend(*blend, buses, kBlock);  // the ramps settle
    // Assigning a Signal of the same shape copies the samples into the existing channel storage,
    // so the pointers in buses stay valid. A differently sized one could reallocate and leave them
    // dangling.
    buses.data = before;
    // Volume at 0.5 counts as a factor of 0.25, so with the -6 dB gain the main input is scaled by
    // 0.501 x 0.25 = 0.125. The side chain is not scaled.
    const double input = std::pow(10.0, -6.0 / 20.0) * 0.25;
    // ratioAt gives the Ratio expected at sample k, so one check serves both the steady block and
    // the ramped one.
    auto expect = [&](const char* what, auto ratioAt) {
      const Signal& out = inPlace ? buses.data : buses.out;
      for (int32_t c = 0; c < 2; ++c) {
        for (int32_t k = 0; k < kBlock; ++k) {
          float gs = 0.0f;
          float gm = 0.0f;
          CrossfadeLaw(2, ratioAt(k), gs, gm);
          ASSERT_NEAR(out[c][k], gm * input * before[c][k] + gs * before[2 + c][k], 2e-6) << what << " " << k;
        }
      }
    };
    RunBlend(*blend, buses, kBlock);
    expect(inPlace ? "still, in place" : "still", [](int32_t) { return 0.3; });
    buses.data = before;
    Set(blend->ratio, 0.7);
    RunBlend(*blend, buses, kBlock);
    expect(inPlace ? "ramped, in place" : "ramped", [](int32_t k) { return 0.3 + 0.4 * k / kBlock; });
    // StartRamp makes the current value the start of the next ramp. The in-place pass thus begins
    // at a settled 0.3, as the first pass did, rather than ramping down from 0.7.
    Set(blend->ratio, 0.3);
    blend->ratio.StartRamp();
  }
}

TEST_P(YFXRatioBlendTierTest, BlocksAllocateNothing) {
  BlendBuses buses(2, kBlock);
  // The first block runs outside the count, so that only the running state is measured.
  RunBlend(*blend, buses, kBlock);
  const int64_t count = test_support::CountAllocations([&] {
    // The three values cover both paths: a ramp from 0.5 to 0.1, a steady block at 0.1 and a ramp
    // up to 0.9. The parameter write is inside the count as well, so it may not allocate either.
    for (double r : {0.1, 0.1, 0.9}) {
      blend->ratio.SetCurrentNormalized(r);
      RunBlend(*blend, buses, kBlock);
    }
  });
  EXPECT_EQ(count, 0);
}

TEST(YFXRatioBlendTest, AModeChangeAsksTheEditorToRedrawAndRatioDoesNot) {
  auto blend = Make<YFXRatioBlend>();
  // Law 2 is the default, which is why the other tests pass 2 to CrossfadeLaw without setting
  // Mode.
  EXPECT_EQ(blend->mode.GetSetting()->GetValue(), 2);
  EXPECT_EQ(blend->mode.GetValueText().ToUTF8(), "Constant power");
  Set(blend->ratio, 0.3);
  EXPECT_FALSE(blend->IsProcessingUpdatePending());
  SetIndex(blend->mode, 5, YFXRatioBlend::kLawCount);
  EXPECT_EQ(blend->mode.GetValueText().ToUTF8(), "Fade smooth");
  EXPECT_TRUE(blend->IsProcessingUpdatePending());
  // The repaint flag is checked only after the pending update has been applied, since the mode
  // change by itself just requests that update.
  blend->ApplyPendingUpdate();
  EXPECT_NE(blend->GetEditorFlags() & YAudioPlugin::kRepaintEditor, 0);
}

TEST(YFXRatioBlendTest, RowsAsTheHostAndTheEditorSeeThem) {
  auto blend = Make<YFXRatioBlend>();
  ExpectPresentedRows(*blend, &blend->ratio,
                      {{"Ratio", "Ratio", "", 0, 0, false, false},
                       {"Gain", "Gain", "Input", 0, 0, true, false},
                       {"Volume", "Volume", "", 0, 0, false, false},
                       {"Panorama", "panorama", "", 0, 0, false, false},
                       {"Mode", "Mode", "", 0, 0, false, true}});
  EXPECT_EQ(blend->gain.GetValueText().ToUTF8(), "+12.00 dB") << "the setting's default format";
  EXPECT_EQ(blend->panorama.GetControlColour(), 0xff007f7du);
  auto multi = Make<YFXRatioBlendMulti>();
  ExpectPresentedRows(*multi, &multi->ratio,
                      {{"Ratio", "Ratio", "", 0, 0, false, false},
                       {"Mode", "Mode", "", 0, 0, false, true},
                       {"Cyclic mode", "Cyclic", "", 0, 0, false, true}});
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXRatioBlendTierTest, testing::ValuesIn(kTierLevels), TierName);

class YFXRatioBlendMultiTest : public testing::Test {
 protected:
  std::unique_ptr<YFXRatioBlendMulti> blend = Make<YFXRatioBlendMulti>();
  // The constant path at ratio r: its output against gm x input a + gs x input b at position f.
  void ExpectBlend(BlendBuses& buses, double r, int32_t a, int32_t b, double f) {
    // StartRamp after Set removes the distance between the old and new Ratio. Without it the block
    // would ramp from the previous call's value and not match a single pair of gains.
    Set(blend->ratio, r);
    blend->ratio.StartRamp();
    RunBlend(*blend, buses, kBlock);
    float gs = 0.0f;
    float gm = 0.0f;
    // At f = 0 the law gives gs = 0, so b has no influence on the result; it matters only in the
    // calls with f above 0.
    CrossfadeLaw(2, f, gs, gm);
    for (int32_t k = 0; k < kBlock; ++k) {
      ASSERT_NEAR(buses.out[1][k], gm * buses.In(a, 1)[k] + gs * buses.In(b, 1)[k], 1e-6) << r << " at " << k;
    }
  }
};

TEST_F(YFXRatioBlendMultiTest, ThreeInputsAreSelectedAndBlended) {
  blend->SetInputBusCount(3);
  BlendBuses buses(3, kBlock);
  // Without Cyclic, three inputs span two steps, position = Ratio x 2: 0.75 gives 1.5, halfway
  // between inputs 1 and 2. At 1.0 the last input comes out alone.
  ExpectBlend(buses, 0.0, 0, 1, 0.0);
  ExpectBlend(buses, 0.5, 1, 2, 0.0);
  ExpectBlend(buses, 0.75, 1, 2, 0.5);
  ExpectBlend(buses, 1.0, 2, 2, 0.0);
  // Cyclic adds the step from the last input back to the first, position = Ratio x 3: 0.75 gives
  // 2.25, a quarter of the way from input 2 to input 0, and 1.0 arrives at input 0 again.
  SetOn(blend->cyclic);
  ExpectBlend(buses, 1.0 / 3.0, 1, 2, 0.0);
  ExpectBlend(buses, 2.0 / 3.0, 2, 0, 0.0);
  ExpectBlend(buses, 1.0, 0, 1, 0.0);
  ExpectBlend(buses, 0.75, 2, 0, 0.25);
}

TEST_F(YFXRatioBlendMultiTest, InPlaceTheWrappedBlendStillReadsBothInputs) {
  blend->SetInputBusCount(3);
  SetOn(blend->cyclic);
  BlendBuses buses(3, kBlock);
  const Signal before = buses.data;
  // The output replaces input 0, which is also the second input of the wrapped pair. A blend that
  // wrote the share of input 2 before reading input 0 would lose the latter.
  buses.outPointers = {buses.pointers[0], buses.pointers[1]};
  Set(blend->ratio, 0.75);
  blend->ratio.StartRamp();
  RunBlend(*blend, buses, kBlock);
  float gs = 0.0f;
  float gm = 0.0f;
  CrossfadeLaw(2, 0.25, gs, gm);
  for (int32_t k = 0; k < kBlock; ++k) {
    // before[4] is channel 0 of bus 2 and before[0] is channel 0 of bus 0, the pair selected by
    // 0.75 x 3 = 2.25.
    ASSERT_NEAR(buses.data[0][k], gm * before[4][k] + gs * before[0][k], 1e-6) << k;
  }
}

TEST_F(YFXRatioBlendMultiTest, OneInputIsCopiedAndNoneIsSilence) {
  BlendBuses buses(1, kBlock);
  blend->SetInputBusCount(1);
  RunBlend(*blend, buses, kBlock);
  // Exact equality: a single input is passed through without any gain, even with Ratio at its
  // default.
  EXPECT_EQ(buses.out[0], buses.In(0, 0));
  // out still holds the copy from the previous block, so the zeros expected below show that the
  // block clears its output rather than leaving it alone.
  blend->SetInputBusCount(0);
  RunBlend(*blend, buses, kBlock);
  EXPECT_EQ(buses.out[0], std::vector<float>(kBlock, 0.0f));
}

TEST_F(YFXRatioBlendMultiTest, PerSamplePositionOneReadsTheLastInputForAnyCount) {
  // Position 1 must stay just below d - 1, or the pair would reach past the last input. In float,
  // d - 1 - 2^-20 is exact up to 17 inputs; at 18 it rounds to 17 itself, which would select
  // inputs 17 and 18 although 17 is the last. The counts lie on both sides of that limit.
  for (int32_t d : {3, 17, 18, 20, 64}) {
    auto many = Make<YFXRatioBlendMulti>();
    many->SetInputBusCount(d);
    BlendBuses buses(d, 64);
    std::vector<float> positions(64, 1.0f);
    many->BlendPerSample(buses.pointers.data(), buses.outPointers.data(), positions.data(), 64);
    for (int32_t k = 0; k < 64; ++k) ASSERT_NEAR(buses.out[0][k], buses.In(d - 1, 0)[k], 1e-5) << d << " at " << k;
  }
}

TEST_F(YFXRatioBlendMultiTest, ARampedRatioCrossesTheInputs) {
  blend->SetInputBusCount(3);
  BlendBuses buses(3, kBlock);
  Set(blend->ratio, 0.0);
  // The start is fixed at 0 before the target is set to 1, so a single block sweeps the whole
  // range.
  blend->ratio.StartRamp();
  Set(blend->ratio, 1.0);
  RunBlend(*blend, buses, kBlock);
  for (int32_t k = 0; k < kBlock; ++k) {
    // The position runs from 0 to just under 2: the first half of the block blends inputs 0 and 1,
    // the second half inputs 1 and 2. As it never reaches 2, g + 1 stays a valid input.
    const float p = static_cast<float>(static_cast<double>(k) / kBlock) * 2.0f;
    const int32_t g = static_cast<int32_t>(p);
    float gs = 0.0f;
    float gm = 0.0f;
    CrossfadeLaw(2, p - static_cast<float>(g), gs, gm);
    ASSERT_NEAR(buses.out[0][k], gm * buses.In(g, 0)[k] + gs * buses.In(g + 1, 0)[k], 2e-6) << k;
  }
}

// Runs body on a thread whose stack is only 64 KiB, as some hosts give their audio threads.
template <class Body>
void OnSmallStack(Body body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_t thread;
  // pthread_create needs a plain function pointer, so the lambda captures nothing and receives
  // body through the argument. Passing the address of the local body works because the thread is
  // joined before this function returns.
  auto run = [](void* argument) -> void* {
    (*static_cast<Body*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(YFXRatioBlendTest, LongBlocksRunOnASmallStack) {
  // One float array of this length takes 32 KiB, so two gain arrays on the stack would already use
  // up the 64 KiB.
  constexpr int32_t n = 8192;
  auto blend = Make<YFXRatioBlend>();
  BlendBuses buses(2, n);
  // Moving Ratio away from its default makes the block ramp, so it needs gains that differ from
  // sample to sample.
  Set(blend->ratio, 1.0);
  OnSmallStack([&] { RunBlend(*blend, buses, n); });
  float gs = 0.0f;
  float gm = 0.0f;
  CrossfadeLaw(2, 0.5 + 0.5 * (n - 1) / n, gs, gm);
  EXPECT_NEAR(buses.out[0][n - 1], gm * buses.In(0, 0)[n - 1] + gs * buses.In(1, 0)[n - 1], 1e-5);
  auto multi = Make<YFXRatioBlendMulti>();
  // With two inputs the position is Ratio x 1, so the multi-input form must give the same blend as
  // the single one.
  multi->SetInputBusCount(2);
  Set(multi->ratio, 1.0);
  OnSmallStack([&] { RunBlend(*multi, buses, n); });
  EXPECT_NEAR(buses.out[0][n - 1], gm * buses.In(0, 0)[n - 1] + gs * buses.In(1, 0)[n - 1], 1e-5);
}

// A nested blend owns the modulations; its block preparation takes Ratio's ramp ends and flags.
TEST(YFXRatioBlendTest, PrepareBlockModulationSetsTheRatioBlockFields) {
  YAudioPlugin host(module_test::Info());
  std::unique_ptr<YFXRatioBlend> blend = YFXRatioBlend::CreateModule(module_test::Info());
  // The blend is attached before Initialize and Setup, and afterwards it has modulation objects.
  // The unattached blend at the end of this test has none.
  host.AttachSubPlugin(*blend, false);
  blend->Initialize();
  blend->hostSampleRate = kRate;
  blend->hostChannels = 2;
  ASSERT_TRUE(blend->Setup());
  for (YRangeParameter* p : {static_cast<YRangeParameter*>(&blend->ratio), static_cast<YRangeParameter*>(&blend->gain),
                             static_cast<YRangeParameter*>(&blend->volume),
                             static_cast<YRangeParameter*>(&blend->panorama)}) {
    ASSERT_NE(p->GetModulation(), nullptr);
  }
  const double from = blend->ratio.GetCurrentValue();
  const double to = blend->ratio.GetSetting()->GetMaximum();
  // This preparation takes the value as it stands, so the next one has a known start: its block
  // runs from the old value to the new one.
  blend->PrepareBlockModulation(kBlock);
  Set(blend->ratio, to);
  blend->PrepareBlockModulation(kBlock);
  EXPECT_DOUBLE_EQ(blend->ratio.blockStartValue, from);
  EXPECT_DOUBLE_EQ(blend->ratio.blockEndValue, to);
  EXPECT_TRUE(blend->ratio.blockChanged);
  EXPECT_FALSE(blend->ratio.blockModulated) << "a modulation not switched on is never active";
  EXPECT_TRUE(blend->ratio.modulationIdle);
  EXPECT_FALSE(blend->ratio.blockConstant);
  blend->PrepareBlockModulation(kBlock);  // held
  EXPECT_DOUBLE_EQ(blend->ratio.blockStartValue, to);
  EXPECT_FALSE(blend->ratio.blockChanged);
  EXPECT_FALSE(blend->ratio.blockModulated);
  EXPECT_TRUE(blend->ratio.blockConstant);

  // Not nested: no modulation objects, and the preparation leaves Ratio's block fields alone.
  std::unique_ptr<YFXRatioBlend> plain = Make<YFXRatioBlend>();
  EXPECT_EQ(plain->ratio.GetModulation(), nullptr);
  Set(plain->ratio, plain->ratio.GetSetting()->GetMaximum());
  plain->PrepareBlockModulation(kBlock);
  EXPECT_FALSE(plain->ratio.blockChanged);
}


// A nested blend whose Ratio a triangle source drives (Ratio itself at 0, depth 1), processed
// through its own voice context as the modular layer's modulated path runs it.
template <class Blend>
struct ModulatedBlend {
  // Declared after host and triangle, blend is destroyed before them, so the source it was given
  // outlives it.
  explicit ModulatedBlend(int32_t inputs) : blend(Blend::CreateModule(module_test::Info())) {
    host.AttachSubPlugin(*blend, false);
    blend->Initialize();
    blend->hostSampleRate = kRate;
    blend->hostChannels = 2;
    EXPECT_TRUE(blend->Setup());
    blend->SetInputBusCount(inputs);
    const int32_t index = blend->modulationSources.Add(&triangle, YString("Triangle"));
    YParameterModulation& m = *blend->ratio.GetModulation();
    // With Depth and Amount both at 1 and Ratio at 0, the modulated Ratio is the triangle's value
    // itself, and the tests can compare directly with triangle.At.
    m.GetMatrix().Depth.WriteLoaded(1.0);
    m.SetRowCount(1);
    m.SetSourceCount(0, 1);
    m.GetSlot(0, 0).SetSource(index);
    m.GetSlot(0, 0).Amount.WriteLoaded(1.0);
    Set(blend->ratio, 0.0);
    // Otherwise the ramp from the default 0.5 down to 0 would be added to the triangle in the
    // first block.
    blend->ratio.StartRamp();
    // Called with a null pointer, it is used only to ask for the size, which is checked against
    // the storage before the context is built there.
    EXPECT_LE(blend->CreateModulationContext(nullptr), static_cast<int32_t>(sizeof memory));
    blend->CreateModulationContext(memory);
    context = std::launder(reinterpret_cast<typename Blend::VoiceContext*>(memory));
    context->Process.SourceCache.Prepare(blend->modulationSources.GetCount(), 4096, 64);
    context->Process.SourceCache.SetActive(index, true);
  }
  // The context lives in the memory member and not on the heap, so its destructor is called by
  // hand and nothing is freed. This runs before the members go, while blend still exists.
  ~ModulatedBlend() { context->~VoiceContext(); }

  // One block; the Ratio values it should have used are the triangle's from sample `start` on.
  void Run(BlendBuses& buses, int32_t n) {
    context->Process.SourceCache.BeginBlock();
    blend->PrepareBlockModulation(n);
    // A constant Ratio would mean that the modulation is not active, and the comparison would not
    // be testing the per-sample path.
    ASSERT_FALSE(blend->ratio.blockConstant);
    ASSERT_EQ(blend->ProcessModulatedBlockLocked(YModulationNote{}, *context, buses.pointers.data(),
                                                 buses.outPointers.data(), n, false),
              0);
  }

  YAudioPlugin host{module_test::Info()};
  modulation_test::TriangleSource triangle{300};
  std::unique_ptr<Blend> blend;
  alignas(32) unsigned char memory[2048];
  typename Blend::VoiceContext* context = nullptr;
};

// The modulated path on every tier.
class YFXRatioBlendModulatedTierTest : public YTierTest {};

// Per-sample Ratio values from the source, in a block that fits the scratch and in ones longer
// than the set-up's largest block, whose two gain arrays come from the shared pool and go back.
TEST_P(YFXRatioBlendModulatedTierTest, PerSampleRatioValuesAlsoBeyondTheScratch) {
  ModulatedBlend<YFXRatioBlend> f(2);
  // Emptying the pool first makes the free count below show only the buffers which these blocks
  // took and returned.
  FreeAllTempBuffers();
  const int32_t poolClass = TempBufferClassOf(1025 * static_cast<int32_t>(sizeof(float)));
  int64_t start = 0;
  // The first block needs no pool buffer. The second takes two and returns them; the third must
  // reuse those, as two more would raise the free count to 4.
  for (const int32_t n : {kBlock, 1025, 1025}) {
    BlendBuses buses(2, n);
    f.Run(buses, n);
    for (int32_t k = 0; k < n; ++k) {
      float gs = 0.0f;
      float gm = 0.0f;
      CrossfadeLaw(2, f.triangle.At(start + k), gs, gm);
      ASSERT_NEAR(buses.out[0][k], gm * buses.In(0, 0)[k] + gs * buses.In(1, 0)[k], 4e-6) << n << " at " << k;
      ASSERT_NEAR(buses.out[1][k], gm * buses.In(0, 1)[k] + gs * buses.In(1, 1)[k], 4e-6) << n << " at " << k;
    }
    // The triangle runs on across blocks, so the expected values continue from the samples already
    // processed.
    start += n;
    EXPECT_EQ(GetFreeTempBufferCount(poolClass), n > kBlock ? 2 : 0) << "the two gain arrays, given back";
  }
}

TEST_P(YFXRatioBlendModulatedTierTest, TheMultiInputFormSelectsPerSampleAlsoBeyondTheScratch) {
  ModulatedBlend<YFXRatioBlendMulti> f(3);
  FreeAllTempBuffers();
  const int32_t poolClass = TempBufferClassOf(2500 * static_cast<int32_t>(sizeof(float)));
  int64_t start = 0;
  for (const int32_t n : {kBlock, 2500}) {
    BlendBuses buses(3, n);
    f.Run(buses, n);
    for (int32_t k = 0; k < n; ++k) {
      // For three inputs the limit is 2 - 2^-20. When the triangle is at 1 the position stays at
      // 1.999999, so g is 1 and g + 1 is input 2, the last one, instead of a fourth that does not
      // exist.
      const float p = std::min(static_cast<float>(f.triangle.At(start + k)) * 2.0f, 3.0f - (1.0f + 0x1p-20f));
      const int32_t g = static_cast<int32_t>(p);
      float gs = 0.0f;
      float gm = 0.0f;
      CrossfadeLaw(2, p - static_cast<float>(g), gs, gm);
      ASSERT_NEAR(buses.out[0][k], gm * buses.In(g, 0)[k] + gs * buses.In(g + 1, 0)[k], 4e-6) << n << " at " << k;
    }
    start += n;
    // One buffer of this class is expected here, against two in the single form: only the
    // positions are held for the whole block.
    EXPECT_EQ(GetFreeTempBufferCount(poolClass), n > kBlock ? 1 : 0) << "the rendered positions, given back";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXRatioBlendModulatedTierTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
