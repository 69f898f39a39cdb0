// Per-parameter modulation: creation and registration, one table of cases through GetValue, Apply
// and RenderBlock (steady and rendered sources), the domains and wrapping, the per-block
// preparation and value rendering, analog drift, chunked rendering of host-sized blocks on a small
// stack, refusing locks and allocation after warm-up.
#include "model/parameters/YParameterModulation.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "dsp/YTierTestSupport.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YModulationTestSupport.h"

namespace {

using modulation_test::ConstantSource;
using modulation_test::ModulationFixture;
using modulation_test::StepGenerator;
using modulation_test::TriangleSource;

// The form defaults to the full name, which carries the owner's prefix ("Gain mod  - Depth"),
// while the short form is the bare label ("Depth").
std::string Name(const YParameter& p, YNameForm form = YNameForm::Full) { return p.GetDisplayName(form).ToUTF8(); }

// ---- creation ----

TEST(YParameterModulationTest, CreationNamesRegistersAndHidesItsParameters) {
  ModulationFixture f;
  // Taken before the first call of Modulation(), because creating the modulation is what adds
  // parameters to the plug-in.
  const int32_t before = f.plugin.GetParameterCount();
  YParameterModulation& m = f.Modulation();
  EXPECT_EQ(f.gain.CreateModulation(f.sources), &m) << "a second call keeps the first modulation";
  EXPECT_TRUE(f.gain.HasFlag(YParameterFlag::Modulatable));
  // 18 is depth and analog drift plus one amount for each of the 4 x 4 slots.
  EXPECT_EQ(f.plugin.GetParameterCount(), before + 18);

  YModulationSourceMatrix& matrix = m.GetMatrix();
  EXPECT_EQ(Name(matrix.Depth), "Gain mod  - Depth");
  EXPECT_EQ(Name(matrix.Depth, YNameForm::Short), "Depth");
  EXPECT_EQ(matrix.Depth.GetID().ToString().ToUTF8(), "Depth");
  EXPECT_EQ(Name(matrix.AnalogDrift), "Gain mod  - Analog drift");
  EXPECT_EQ(Name(matrix.AnalogDrift, YNameForm::Short), "Analog drift");
  EXPECT_EQ(matrix.AnalogDrift.GetID().ToString().ToUTF8(), "Analog");
  // The letter in an amount's name is the row and the digit is the slot counted from 1, so row 1,
  // slot 2 reads B3.
  EXPECT_EQ(Name(m.GetSlot(0, 0).Amount), "Gain mod  - A1");
  EXPECT_EQ(Name(m.GetSlot(3, 3).Amount), "Gain mod  - D4");
  EXPECT_EQ(Name(m.GetSlot(1, 2).Amount), "Gain mod  - B3");

  // Gathers all 18 parameters so that the flag and ownership rules below are checked on each one
  // and not on a sample.
  std::vector<YParameter*> own = {&matrix.Depth, &matrix.AnalogDrift};
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t k = 0; k < 4; ++k) own.push_back(&m.GetSlot(r, k).Amount);
  }
  for (YParameter* p : own) {
    EXPECT_FALSE(p->HasFlag(YParameterFlag::Storable)) << Name(*p);
    EXPECT_FALSE(p->HasFlag(YParameterFlag::Automatable)) << Name(*p);
    EXPECT_FALSE(p->HasFlag(YParameterFlag::Discrete)) << Name(*p);
    EXPECT_EQ(p->GetOwner(), &f.plugin) << Name(*p);
  }
  EXPECT_EQ(m.GetSlot(0, 1).Amount.GetID().ToString().ToUTF8(), "") << "amounts are views (~), never stored alone";

  // Defaults: depth 0, drift 0, amounts 1 (first slot -1 ... 1, the others 0 ... 1).
  EXPECT_EQ(matrix.Depth.GetCurrentValue(), 0.0);
  EXPECT_EQ(matrix.AnalogDrift.GetCurrentValue(), 0.0);
  EXPECT_EQ(m.GetSlot(2, 0).Amount.GetSetting()->GetMinimum(), -1.0);
  EXPECT_EQ(m.GetSlot(2, 1).Amount.GetSetting()->GetMinimum(), 0.0);
  EXPECT_EQ(m.GetSlot(2, 1).Amount.GetCurrentValue(), 1.0);
  // -1 means that no source is chosen. The row count is still 0 here, yet the slots can already be
  // reached and read.
  EXPECT_EQ(m.GetSlot(2, 1).GetSource(), -1);
  EXPECT_TRUE(m.IsEnabled());
  EXPECT_EQ(m.GetRowCount(), 0);

  // The default output transformation is the identity line from (0, 0) to (1, 1). Its Y range goes
  // down to -1 so that the line can also be bent to negate the modulation, as a case of the value
  // table does.
  YEnvelope& line = m.GetTransformation();
  ASSERT_EQ(line.GetPointCount(), 2);
  EXPECT_EQ(line.GetPoint(0).X, 0.0);
  EXPECT_EQ(line.GetPoint(0).Y, 0.0);
  EXPECT_EQ(line.GetPoint(1).X, 1.0);
  EXPECT_EQ(line.GetPoint(1).Y, 1.0);
  EXPECT_EQ(line.MinY, -1.0);
  EXPECT_EQ(line.MaxY, 1.0);
  // The envelope takes the modulation's own lock rather than one of its own. The refusing-lock
  // test below swaps this pointer to make an evaluation fail.
  EXPECT_EQ(line.OwnerLock, &m.GetLock());
}

// The order of the rows is fixed: the target, depth, drift, then the amounts row by row. Slot (r,
// k) lands at index 3 + 4r + k, so A1 is row 3 and D4 is row 18. The name passed in replaces the
// modulation's prefix for depth and drift, but the amounts keep their full name behind it.
TEST(YParameterModulationTest, AddToHostAddsTheTargetThenEveryModulationParameter) {
  ModulationFixture f;
  f.Modulation();
  f.gain.AddToHost(f.plugin, YString("Band"));
  ASSERT_EQ(f.plugin.GetRowCount(), 19) << "whatever RowCount says";
  EXPECT_EQ(std::string(f.plugin.GetRow(0).GetKey()), "Band - Gain");
  EXPECT_EQ(std::string(f.plugin.GetRow(1).GetKey()), "Band - Depth");
  EXPECT_EQ(std::string(f.plugin.GetRow(2).GetKey()), "Band - Analog drift");
  EXPECT_EQ(std::string(f.plugin.GetRow(3).GetKey()), "Band - Gain mod  - A1");
  EXPECT_EQ(std::string(f.plugin.GetRow(18).GetKey()), "Band - Gain mod  - D4");

  ModulationFixture plain;
  plain.gain.AddToHost(plain.plugin, YString("Band"));
  EXPECT_EQ(plain.plugin.GetRowCount(), 1) << "without a modulation only the parameter";
}

// ---- one table over GetValue, Apply and RenderBlock ----

// The block arithmetic runs through the kernel table: these run once per processor tier.
class YParameterModulationTierTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YParameterModulationTierTest, testing::ValuesIn(kTierLevels), TierName);

// One line of the value table. setUp runs after the sources exist and the modulation is audible,
// so it only has to fill slots and switches. The expected number is g itself, before it is added
// to a position and clamped.
struct ValueCase {
  const char* name;
  std::function<void(ModulationFixture&)> setUp;
  double expected;  // the modulation value g
};

// Sources: 0 at 0.5, 1 at 1, 2 at 0, 3 at 0.25, 4 at 0.6, 5 at 0.2, 6 disabled (0.9).
void AddCaseSources(ModulationFixture& f, bool steady, YBoolParameter& disabled) {
  // The order of these calls fixes the indices that the table passes to UseSlot as its third
  // argument. Inserting a source in the middle would shift every later case.
  for (double v : {0.5, 1.0, 0.0, 0.25, 0.6, 0.2}) f.AddSource<ConstantSource>("S", v, steady);
  f.AddSource<ConstantSource>("Off", 0.9, steady).SetEnabledParameter(&disabled);
}

const ValueCase kValueCases[] = {
    {"no rows", [](ModulationFixture&) {}, 0.0},
    {"one source", [](ModulationFixture& f) { f.UseSlot(0, 0, 3); }, 0.25},
    {"first amount scales", [](ModulationFixture& f) { f.UseSlot(0, 0, 4, -0.5); }, -0.3},
    {"up and down at 0.5",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 0);
       // Up and down stretches the source from 0 ... 1 to -1 ... 1 before the amount applies: 0.5
       // becomes 2 x 0.5 - 1 = 0. In the next case 1 stays 1 and the amount turns it into -1.
       f.Modulation().GetMatrix().UpAndDown[0] = true;
     },
     0.0},
    {"up and down at 1 with amount -1",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 1, -1.0);
       f.Modulation().GetMatrix().UpAndDown[0] = true;
     },
     -1.0},
    {"disabled first source drops its row",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 6);
       // This slot's source is enabled, but it has no first value to work on, so its 0.25 is lost
       // with the row and only the 0.2 of row 1 remains.
       f.UseSlot(0, 1, 3, 1.0, YModulationOperator::Add);
       f.UseSlot(1, 0, 5);
     },
     0.2},
    {"disabled later source is skipped",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       f.UseSlot(0, 1, 6, 1.0, YModulationOperator::Add);
     },
     0.6},
    {"Mul with amount 0 keeps the row",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       // An amount of 0 means no blend at all, so Mul leaves 0.6 untouched. Multiplying by source
       // x amount instead would silence the row.
       f.UseSlot(0, 1, 5, 0.0, YModulationOperator::Mul);
     },
     0.6},
    {"Mul with amount 1 and source 0 zeroes the row",
     [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       f.UseSlot(0, 1, 2, 1.0, YModulationOperator::Mul);
     },
     0.0},
    {"Mul half way", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       f.UseSlot(0, 1, 0, 0.5, YModulationOperator::Mul);
     },
     0.6 + 0.5 * (0.5 * 0.6 - 0.6)},
    {"Add", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       f.UseSlot(0, 1, 4, 0.5, YModulationOperator::Add);
     },
     0.25 + 0.3},
    {"Sub", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       f.UseSlot(0, 1, 4, 0.5, YModulationOperator::Sub);
     },
     0.25 - 0.3},
    {"Max", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       // Max first takes the larger of 0.25 and 0.6, then goes half way there: 0.25 + 0.5 x 0.35 =
       // 0.425. Scaling the source by the amount first would compare 0.25 with 0.3 and give 0.3.
       f.UseSlot(0, 1, 4, 0.5, YModulationOperator::Max);
     },
     0.25 + 0.5 * (0.6 - 0.25)},
    {"Min", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       f.UseSlot(0, 1, 3, 0.5, YModulationOperator::Min);
     },
     0.6 + 0.5 * (0.25 - 0.6)},
    {"rows add", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       f.UseSlot(1, 0, 5);
       f.UseSlot(2, 0, 4, -1.0);
     },
     0.25 + 0.2 - 0.6},
    {"invert", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       f.Modulation().GetSlot(0, 0).SetInvert(true);
     },
     0.75},
    {"slot transformation halves", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 4);
       YModulationSourceSlot& slot = f.Modulation().GetSlot(0, 0);
       slot.EnsureTransformation();
       // The line now ends at 0.5 instead of 1, so the source value 0.6 comes out as 0.3. A slot
       // has no transformation until EnsureTransformation is called, so that call has to come
       // before the pointer is used.
       slot.GetTransformation()->ClearToPoint(0.0, 0.5);
       slot.SetTransformationEnabled(true);
     },
     0.3},
    {"output transformation negates", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       YParameterModulation& m = f.Modulation();
       m.GetTransformation().ClearToPoint(0.0, -1.0);
       m.SetTransformationEnabled(true);
     },
     -0.25},
    {"depth scales", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 1);
       f.Modulation().GetMatrix().Depth.WriteLoaded(-0.5);
     },
     -0.5},
    {"depth 0 silences the rows", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 1);
       f.Modulation().GetMatrix().Depth.WriteLoaded(0.0);
     },
     0.0},
    {"first slot without a source silences everything", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 1);
       // A missing source (-1) in a used row's first slot is stricter than a disabled one: it
       // silences row 0 as well, where a disabled source would only drop its own row.
       f.UseSlot(1, 0, -1);
     },
     0.0},
    {"source past the list's end counts as disabled", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 3);
       // Index 40 is far past the seven sources. It must not be read, and it costs only row 1, so
       // row 0 still gives its 0.25.
       f.UseSlot(1, 0, 40);
     },
     0.25},
    {"modulation off", [](ModulationFixture& f) {
       f.UseSlot(0, 0, 1);
       f.Modulation().SetEnabled(false);
     },
     0.0},
};

// Three ways to the same number must agree for every case, once with sources that report a steady
// value and once with sources that must be rendered. The scalar results are held to 1e-12, the
// float block to 2e-6.
TEST_P(YParameterModulationTierTest, GetValueApplyAndRenderBlockAgreeWithTheAnalyticValue) {
  for (const bool steady : {true, false}) {
    for (const ValueCase& c : kValueCases) {
      SCOPED_TRACE(std::string(c.name) + (steady ? " (steady)" : " (rendered)"));
      ModulationFixture f;
      YBoolParameter disabled;
      AddCaseSources(f, steady, disabled);
      f.AudibleModulation();
      c.setUp(f);
      YParameterModulation& m = f.Modulation();
      EXPECT_NEAR(f.Value(64), c.expected, 1e-12);
      // Apply is a separate evaluation, so it gets a new block in the source cache and does not
      // lean on what Value left there.
      f.context.SourceCache.BeginBlock();
      // The base position 0.5 shows both directions and the clamp: g = 0.25 gives 0.75, while g =
      // -1 would give -0.5 and is held at 0.
      EXPECT_NEAR(m.Apply(0.5, f.context, 64), std::clamp(0.5 + c.expected, 0.0, 1.0), 1e-12);
      const std::vector<float> block = f.Render(64);
      for (float v : block) ASSERT_NEAR(v, c.expected, 2e-6);
    }
  }
}

TEST_P(YParameterModulationTierTest, RenderedSourcesFollowTheSourceSampleBySample) {
  ModulationFixture f;
  TriangleSource& tri = f.AddSource<TriangleSource>("Tri", 40);
  f.AddSource<ConstantSource>("Half", 0.5, true);
  YParameterModulation& m = f.AudibleModulation();
  f.UseSlot(0, 0, 0, 0.5);
  f.UseSlot(0, 1, 1, 1.0, YModulationOperator::Max);
  m.GetSlot(0, 0).SetInvert(true);
  const std::vector<float> block = f.Render(100);
  for (int32_t i = 0; i < 100; ++i) {
    // Inversion comes before the amount: a source at 0.25 gives (1 - 0.25) x 0.5 = 0.375. The
    // other order would give 1 - 0.125 = 0.875 and win the Max against 0.5.
    const double o = (1.0 - tri.At(i)) * 0.5;
    ASSERT_NEAR(block[static_cast<size_t>(i)], std::max(0.5, o), 2e-6) << i;
  }
}

// The block holds 0.5 + 0.5 + 0: both rows on the shared source read the same rendered samples,
// and the inactive source adds nothing. Had it been rendered, the sum would be 1.7.
TEST(YParameterModulationTest, ASourceBlockIsRenderedOncePerContextAndBlockUnlessPerTarget) {
  ModulationFixture f;
  ConstantSource& shared = f.AddSource<ConstantSource>("Shared", 0.5, false);
  f.AddSource<ConstantSource>("Idle", 0.7, false);
  // The 1 is the index of "Idle". Activity is set in the context's cache and not on the source, so
  // it holds for this context.
  f.context.SourceCache.SetActive(1, false);
  f.AudibleModulation();
  f.UseSlot(0, 0, 0);
  f.UseSlot(1, 0, 0);
  f.UseSlot(2, 0, 1);
  const std::vector<float> block = f.Render(32);
  EXPECT_EQ(shared.renderCalls, 1) << "two rows, one render";
  EXPECT_FLOAT_EQ(block[5], 1.0f) << "an inactive source renders zeros";
  f.Render(32);
  EXPECT_EQ(shared.renderCalls, 2) << "a new block renders again";
}

// A per-target source still has to give both slots the same samples within one block. If the
// second slot rendered it again and the triangle moved on, the sum would no longer be twice the
// triangle's value at each sample.
TEST(YParameterModulationTest, APerTargetSourceInTwoSlotsIsRenderedOnceForTheBlock) {
  ModulationFixture f;
  TriangleSource& tri = f.AddSource<TriangleSource>("Tri", 40, 0, true);
  f.AudibleModulation();
  f.UseSlot(0, 0, 0);
  f.UseSlot(0, 1, 0, 1.0, YModulationOperator::Add);
  const std::vector<float> block = f.Render(64);
  for (int32_t i = 0; i < 64; ++i) ASSERT_NEAR(block[static_cast<size_t>(i)], 2.0 * tri.At(i), 2e-6) << i;
}

// ---- domains, wrapping ----

TEST(YParameterModulationTest, ApplyWrapsClampsAndMapsTheFrequencyDomain) {
  struct Case {
    double x, g;
    int32_t domain;
    bool circular;
    double expected;
  };
  // Circular positions wrap (1 + 0.25 gives 0.25, 0 - 0.25 gives 0.75) and the others clamp. In
  // domain 1 the position stands for 20 x 1000^x Hz and g adds 10000 Hz per unit, so x = 0.5 with
  // g = -1 falls below 20 Hz and ends at 0.
  const Case cases[] = {
      {1.0, 0.25, 0, true, 0.25},   {0.0, -0.25, 0, true, 0.75}, {1.0, 0.25, 0, false, 1.0},
      {0.0, -0.25, 0, false, 0.0},  {0.3, 0.2, 0, false, 0.5},   {0.5, 1.0, 1, false, 0.9085345},
      {0.5, -1.0, 1, false, 0.0},   {1.0, 1.0, 1, false, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(YParameterModulation::ApplyTo(c.x, c.g, c.domain, c.circular), c.expected, 1e-6)
        << c.x << " + " << c.g << " domain " << c.domain;
  }
  // 20 x 1000^0.5 + 10000 Hz is about 10632.46 Hz.
  const double position = YParameterModulation::ApplyTo(0.5, 1.0, 1, false);
  // Maps the position back to Hz, which checks the result against the frequency itself and not
  // only against a stored position.
  EXPECT_NEAR(20.0 * std::pow(1000.0, position), 10632.46, 0.01);
}

// Compares the block path with ApplyTo sample by sample. Up and down makes the modulation run
// through both signs, and the positions ramp from 0 to 1, so wrapping and clamping are met at both
// ends.
TEST_P(YParameterModulationTierTest, ApplyBlockWrapsClampsAndMapsLikeApply) {
  for (const int32_t domain : {0, 1}) {
    for (const bool circular : {false, true}) {
      ModulationFixture f;
      f.AddSource<TriangleSource>("Tri", 50);
      YParameterModulation& m = f.AudibleModulation();
      f.UseSlot(0, 0, 0, -1.0);
      m.GetMatrix().UpAndDown[0] = true;
      m.SetDomain(domain);
      m.SetCircular(circular);
      std::vector<float> positions(100);
      for (int32_t i = 0; i < 100; ++i) positions[static_cast<size_t>(i)] = static_cast<float>(i) / 99.0f;
      std::vector<float> modulation = f.Render(100);
      // A second modulation whose triangle starts at the same sample takes the positions.
      ModulationFixture g;
      g.AddSource<TriangleSource>("Tri", 50);
      YParameterModulation& m2 = g.AudibleModulation();
      g.UseSlot(0, 0, 0, -1.0);
      m2.GetMatrix().UpAndDown[0] = true;
      m2.SetDomain(domain);
      m2.SetCircular(circular);
      // ApplyBlock is called directly here, so the test opens the block itself. The positions are
      // overwritten in place, which is why the expected value is computed from the ramp again.
      g.context.SourceCache.BeginBlock();
      m2.ApplyBlock(g.context, positions.data(), 100);
      for (int32_t i = 0; i < 100; ++i) {
        const double expected = YParameterModulation::ApplyTo(static_cast<float>(i) / 99.0f,
                                                              modulation[static_cast<size_t>(i)], domain, circular);
        ASSERT_NEAR(positions[static_cast<size_t>(i)], expected, 2e-5) << i << " domain " << domain;
      }
    }
  }
}

// The comparison is exact on purpose: with nothing to apply, the positions must not even pass
// through a conversion that could round them. The modulation is left without rows first, then has
// a row but is switched off.
TEST(YParameterModulationTest, ApplyBlockLeavesPositionsAloneWithoutRowsOrWhenOff) {
  ModulationFixture f;
  f.AddSource<ConstantSource>("One", 1.0);
  YParameterModulation& m = f.AudibleModulation();
  std::vector<float> positions(16, 0.3f);
  m.ApplyBlock(f.context, positions.data(), 16);
  for (float p : positions) EXPECT_EQ(p, 0.3f);
  f.UseSlot(0, 0, 0);
  m.SetEnabled(false);
  m.ApplyBlock(f.context, positions.data(), 16);
  for (float p : positions) EXPECT_EQ(p, 0.3f);
}

// ---- per-block preparation and value rendering ----

TEST(YParameterModulationTest, BlockPreparationMarksWhatTheOwnerMustRender) {
  ModulationFixture f;
  ConstantSource& source = f.AddSource<ConstantSource>("One", 1.0);
  YParameterModulation& m = f.AudibleModulation();
  // Settles the current value as the block's start, so that blockConstant below depends on the
  // sources alone and not on a pending change.
  f.gain.CommitValue();

  f.gain.PrepareModulationBlock();
  EXPECT_FALSE(f.gain.blockModulated) << "no rows, no drift";
  EXPECT_TRUE(f.gain.blockConstant);
  EXPECT_EQ(f.gain.GetModulatedValue(f.context, 32), 50.0);

  f.UseSlot(0, 0, 0);
  source.SetIdle(true);
  f.gain.PrepareModulationBlock();
  // Idle sources still modulate. They only hold still, so the block is modulated and constant at
  // once, and a single GetModulatedValue can stand for all of its samples.
  EXPECT_TRUE(f.gain.blockModulated);
  EXPECT_TRUE(f.gain.modulationIdle) << "every source idle";
  EXPECT_TRUE(f.gain.blockConstant);
  EXPECT_NEAR(f.gain.GetModulatedValue(f.context, 32), 100.0, 1e-9) << "position 0.5 + 1, clamped";

  source.SetIdle(false);
  f.gain.PrepareModulationBlock();
  EXPECT_FALSE(f.gain.modulationIdle);
  EXPECT_FALSE(f.gain.blockConstant);

  // The row is still there, but switching the modulation off must win over it, and the block
  // counts as constant again.
  m.SetEnabled(false);
  f.gain.PrepareModulationBlock();
  EXPECT_FALSE(f.gain.blockModulated);
  EXPECT_TRUE(f.gain.blockConstant);
}

TEST(YParameterModulationTest, RenderValueBlockRampsModulatesAndConvertsToValues) {
  ModulationFixture f;
  f.AddSource<ConstantSource>("Quarter", 0.25);
  f.AudibleModulation();
  f.gain.CommitValue();
  f.gain.SetCurrentNormalized(0.7);  // 50 -> 70 over the next block

  f.gain.PrepareModulationBlock();
  ASSERT_TRUE(f.gain.blockChanged);
  std::vector<float> values(4);
  f.gain.RenderValueBlock(f.context, 4, values.data());
  // The ramp goes from the old value towards the new one in steps of 20 / 4 = 5: 50, 55, 60, 65.
  // The target 70 is not reached in this block; it is where the next one starts.
  EXPECT_NEAR(values[0], 50.0f, 1e-4);
  EXPECT_NEAR(values[2], 60.0f, 1e-4);
  EXPECT_NEAR(values[3], 65.0f, 1e-4);

  // A steady block with a source: the start position moved by 0.25 everywhere.
  f.UseSlot(0, 0, 0);
  // Preparing again takes 0.7 as the new start, so nothing ramps any more and each sample is 0.7 +
  // 0.25 = 0.95, which is 95 in values.
  f.gain.PrepareModulationBlock();
  f.gain.RenderValueBlock(f.context, 4, values.data());
  for (float v : values) EXPECT_NEAR(v, 95.0f, 1e-4);
  EXPECT_NEAR(f.gain.GetModulatedValue(f.context, 4), 95.0, 1e-9);

  // A one-sample block writes only the start value, also when the value changed.
  f.Modulation().SetRowCount(0);
  f.gain.SetCurrentNormalized(0.1);
  f.gain.PrepareModulationBlock();
  ASSERT_TRUE(f.gain.blockChanged);
  float one = -1.0f;
  f.gain.RenderValueBlock(f.context, 1, &one);
  // 70 is the start of the block. The new target of 10 must not show yet, although the block has
  // only one sample.
  EXPECT_NEAR(one, 70.0f, 1e-4);
}

// ---- analog drift ----

struct DriftFixture : ModulationFixture {
  DriftFixture() {
    settings.AnalogDriftEnabled = true;
    settings.AnalogDriftAmount = 0.5;
    YParameterModulation& m = Modulation();
    m.GetMatrix().AnalogDrift.WriteLoaded(0.2);  // reach 0.2 x 0.5 = 0.1 in positions
    // A fixed seed makes the wander repeatable and lets the tests count draws by stepping a
    // generator from the same state.
    context.RandomState = 0x1234;
    gain.CommitValue();
  }
  // Renders one block of n samples and returns it as positions. The block must be opened and
  // prepared before it is rendered. The drift carries on from one call to the next, so several
  // calls make one longer stretch.
  std::vector<float> Positions(int32_t n) {
    std::vector<float> values(static_cast<size_t>(n));
    context.SourceCache.BeginBlock();
    gain.PrepareModulationBlock();
    gain.RenderValueBlock(context, n, values.data());
    // The gain runs from 0 to 100, so dividing by 100 gives the position back.
    for (float& v : values) v /= 100.0f;
    return values;
  }
};

TEST(YParameterModulationTest, DriftWandersWithinItsReachAroundThePosition) {
  DriftFixture f;
  f.gain.PrepareModulationBlock();
  EXPECT_TRUE(f.gain.blockModulated) << "drift alone modulates";
  EXPECT_TRUE(f.Modulation().IsDriftActive());
  const std::vector<float> values = f.Positions(4 * 48000);
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  EXPECT_GE(*low, 0.4f - 1e-6f);
  EXPECT_LE(*high, 0.6f + 1e-6f);
  EXPECT_GT(*high - *low, 0.01f) << "it moves";
  float largestStep = 0.0f;
  for (size_t i = 1; i < values.size(); ++i) largestStep = std::max(largestStep, std::fabs(values[i] - values[i - 1]));
  // A full swing of 0.2 over the 48000 samples between two points is about 4e-6 per sample on
  // average. Jumping straight to a new point could step by far more than this limit.
  EXPECT_LT(largestStep, 1e-3f) << "smoothly";
}

TEST(YParameterModulationTest, DriftDrawsOnePointPerPeriodAndRepeatsFromTheSameSeed) {
  DriftFixture f;
  const uint64_t seed = f.context.RandomState;
  const std::vector<float> first = f.Positions(120000);  // 2.5 s at 48 kHz, rate 0: one point a second
  // Four points are drawn when the drift starts, then one at each full second: 2.5 s passes two of
  // them, which makes six.
  EXPECT_EQ(f.context.RandomState, StepGenerator(seed, 4 + 2));
  f.settings.AnalogDriftRate = 0.25;  // 2 points a second
  f.Positions(48000);
  // The earlier 2.5 s left the wander half way between two points. One second at 2 points a second
  // passes two more, so eight draws in all. The new rate takes effect without starting again,
  // which would cost another four.
  EXPECT_EQ(f.context.RandomState, StepGenerator(seed, 4 + 2 + 2));

  DriftFixture again;
  EXPECT_EQ(again.Positions(120000), first) << "same seed, same order, same wander";
  // Blocks continue one wander: two halves equal one whole.
  DriftFixture halves;
  // The split at 60000 samples, or 1.25 s, falls between two points, so the second half must pick
  // up the position inside the segment. A small tolerance is allowed because the block borders
  // differ.
  std::vector<float> joined = halves.Positions(60000);
  const std::vector<float> second = halves.Positions(60000);
  joined.insert(joined.end(), second.begin(), second.end());
  for (size_t i = 0; i < joined.size(); ++i) ASSERT_NEAR(joined[i], first[i], 1e-6) << i;
}

// Three separate switches each hold the drift: suppression on the plug-in, the shared setting, and
// the modulation itself. The gain must then rest at 0.5.
TEST(YParameterModulationTest, DriftStopsWhenSuppressedOffOrTheModulationIsOff) {
  for (int32_t way = 0; way < 3; ++way) {
    DriftFixture f;
    if (way == 0) f.plugin.SetDriftSuppressed(true);
    if (way == 1) f.settings.AnalogDriftEnabled = false;
    if (way == 2) f.Modulation().SetEnabled(false);
    const std::vector<float> values = f.Positions(1000);
    for (float v : values) ASSERT_NEAR(v, 0.5f, 1e-6) << way;
  }
  DriftFixture child;
  // Declared after its parent, so it is destroyed first and its parent pointer stays valid for its
  // whole life.
  YAudioPluginBase nested;
  nested.SetParentPlugin(&child.plugin);
  EXPECT_TRUE(nested.GetSharedProcessSettings().AnalogDriftEnabled) << "a nested plug-in reads its parent's";
  EXPECT_FALSE(YAudioPluginBase().GetSharedProcessSettings().AnalogDriftEnabled);
}

TEST(YParameterModulationTest, DriftAddsToRowsAndSurvivesDepthZero) {
  DriftFixture f;
  f.AddSource<ConstantSource>("One", 1.0);
  // This source at 1 would push the gain to position 1 if depth 0 let it through. Staying within
  // 0.4 ... 0.6 shows that the depth scales the rows but not the drift.
  f.UseSlot(0, 0, 0);
  const std::vector<float> values = f.Positions(2000);
  for (float v : values) {
    ASSERT_GE(v, 0.4f - 1e-6f);
    ASSERT_LE(v, 0.6f + 1e-6f);
  }
  EXPECT_NE(values.front(), 0.5f);
  // GetValue draws one value for the block.
  const uint64_t before = f.context.RandomState;
  const double g = f.Value(32);
  // The scalar path costs one draw whatever the block length, unlike the rendered path, which
  // draws by elapsed time.
  EXPECT_EQ(f.context.RandomState, StepGenerator(before, 1));
  EXPECT_LE(std::fabs(g), 0.1 + 1e-12);
}

TEST(YParameterModulationTest, DriftHoldsWhileTheSampleRateIsNotPositive) {
  // NaN is listed because it compares false with everything: a check for rate <= 0 would let it
  // pass, and it would then spread into the position.
  for (const double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN()}) {
    DriftFixture f;
    f.plugin.SetSampleRate(rate);
    const uint64_t seed = f.context.RandomState;
    const std::vector<float> values = f.Positions(5000);
    for (float v : values) {
      ASSERT_TRUE(std::isfinite(v)) << rate;
      ASSERT_EQ(v, values.front()) << rate;
    }
    // The starting points are drawn even without a usable rate, but time stands still, so no
    // further one follows.
    EXPECT_EQ(f.context.RandomState, StepGenerator(seed, 4)) << "only the record's four points";
    f.plugin.SetSampleRate(48000.0);
    const std::vector<float> later = f.Positions(5000);
    EXPECT_NE(later.back(), later.front()) << "moves again once the rate is positive";
  }
}

// The default is kept as given (1.5), while both the setting's value and the parameter's current
// value are held to the maximum of 1.
TEST(YParameterModulationTest, SetDriftDefaultClampsTheValueButKeepsTheDefault) {
  ModulationFixture f;
  YParameterModulation& m = f.Modulation();
  m.SetDriftDefault(1.5);
  EXPECT_EQ(m.GetMatrix().AnalogDrift.GetCurrentValue(), 1.0);
  EXPECT_EQ(m.GetMatrix().AnalogDrift.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(m.GetMatrix().AnalogDrift.GetSetting()->GetDefault(), 1.5);
  m.SetDriftDefault(0.1);
  EXPECT_EQ(m.GetMatrix().AnalogDrift.GetCurrentValue(), 0.1);
}

// ---- host-sized blocks on a small stack ----

struct BigBlockRun {
  std::vector<float> block;
  std::vector<float> positions;
  std::vector<double> expected;
};

// Builds the whole fixture on the calling thread, so evaluation, rendering and ApplyBlock all have
// to fit on its stack. With steady sources every sample equals the one scalar value stored first
// in expected.
void* RenderBigBlock(void* argument) {
  auto* run = static_cast<BigBlockRun*>(argument);
  ModulationFixture f;
  f.AddSource<ConstantSource>("A", 0.3);
  f.AddSource<ConstantSource>("B", 0.8);
  YParameterModulation& m = f.AudibleModulation();
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t k = 0; k < 4; ++k) f.UseSlot(r, k, (r + k) % 2, k == 0 ? 0.5 : 0.25, static_cast<YModulationOperator>(k % 5));
  }
  m.GetTransformation().ClearToPoint(-0.5, 0.5);
  m.SetTransformationEnabled(true);
  run->expected.push_back(f.Value(65536));
  run->block = f.Render(65536);
  run->positions.assign(65536, 0.25f);
  f.context.SourceCache.BeginBlock();
  m.ApplyBlock(f.context, run->positions.data(), 65536);
  return nullptr;
}

TEST_P(YParameterModulationTierTest, AnOfflineSizedBlockRendersOnASmallStack) {
  BigBlockRun run;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 65536 floats take exactly 256 KiB, the size of this stack, so even one block-length buffer on
  // the stack would overrun it.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, &RenderBigBlock, &run), 0);
  // The results are read only after the join, so run needs no lock.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(run.block.size(), 65536u);
  const double g = run.expected.front();
  for (size_t i = 0; i < run.block.size(); ++i) ASSERT_NEAR(run.block[i], g, 2e-6) << i;
  for (float p : run.positions) ASSERT_NEAR(p, std::clamp(0.25 + g, 0.0, 1.0), 2e-6);
}

// However the block is divided inside, a source sees one request of 5000 samples. Split requests
// would show in renderCalls or lastRenderLength. The steady source is asked for a single value
// instead.
TEST(YParameterModulationTest, SourcesAreAskedOnceWithTheWholeBlock) {
  ModulationFixture f;
  ConstantSource& rendered = f.AddSource<ConstantSource>("R", 0.5, false);
  ConstantSource& steady = f.AddSource<ConstantSource>("S", 0.5, true);
  f.AudibleModulation();
  f.UseSlot(0, 0, 0);
  f.UseSlot(0, 1, 1);
  f.Render(5000);
  EXPECT_EQ(rendered.renderCalls, 1);
  EXPECT_EQ(rendered.lastRenderLength, 5000);
  EXPECT_EQ(steady.valueCalls, 1);
}

// ---- failures ----

class RefusingLock : public YLockable {
 public:
  bool Lock(bool, int32_t, bool) override { return false; }
  void Unlock(int32_t) override {}
};

TEST(YParameterModulationTest, ARefusingLockThrowsOutOfEvaluationAndStore) {
  ModulationFixture f;
  f.AddSource<ConstantSource>("One", 0.5);
  YParameterModulation& m = f.AudibleModulation();
  f.UseSlot(0, 0, 0);
  RefusingLock refusing;
  // The transformation must be on, so that evaluating the row goes through the envelope whose lock
  // is about to be replaced.
  m.SetTransformationEnabled(true);
  m.GetTransformation().OwnerLock = &refusing;
  f.context.SourceCache.BeginBlock();
  core_test::ExpectThrows([&] { (void)m.GetValue(f.context, 8); }, "Could not acquire lock.", 0);
  YXMLItem item(YString("MOD"));
  core_test::ExpectThrows([&] { m.Store(YStoreContext{YStoreContext::kSaving, &item}); }, "Could not acquire lock.", 0);
  // Count is written before the envelope is reached, so the item keeps it when Store throws. A
  // caller that catches the exception is left with a partly filled item.
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("Count")), YString()).ToUTF8(), "1")
      << "what was saved before the failure stays";
  // The refusing lock is destroyed before the fixture, so the envelope gets its own lock back and
  // is not left pointing at a dead object.
  m.GetTransformation().OwnerLock = &m.GetLock();
}

// ---- allocation ----

TEST(YParameterModulationTest, RenderingAllocatesNothingAfterOneWarmUpBlock) {
  DriftFixture f;
  f.AddSource<TriangleSource>("T1", 100);
  f.AddSource<TriangleSource>("T2", 70);
  f.AddSource<ConstantSource>("C", 0.4);
  YParameterModulation& m = f.Modulation();
  // At the default depth of 0 the rows are silent, so a real depth is set to have them count in
  // the measured blocks.
  m.GetMatrix().Depth.WriteLoaded(0.5);
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t k = 0; k < 4; ++k) {
      // The sum r + k runs from 0 to 6, so the slots use all three sources and all five operator
      // values.
      f.UseSlot(r, k, (r + k) % 3, 0.5, static_cast<YModulationOperator>((r + k) % 5));
      YModulationSourceSlot& slot = m.GetSlot(r, k);
      slot.EnsureTransformation();
      slot.GetTransformation()->ClearToPoint(0.2, 0.9);
      slot.SetTransformationEnabled(true);
    }
  }
  m.SetTransformationEnabled(true);
  // Sizes the cache for this number of sources and 512 samples up front. A longer block or more
  // sources would fall outside what was prepared.
  f.context.SourceCache.Prepare(f.sources.GetCount(), 512, 8);
  std::vector<float> values(512);
  // The warm-up and the measured runs share this function, so both take the same path. The values
  // buffer is created outside it and does not enter the count.
  const auto block = [&] {
    f.context.SourceCache.BeginBlock();
    f.gain.PrepareModulationBlock();
    f.gain.RenderValueBlock(f.context, 512, values.data());
    (void)f.gain.GetModulatedValue(f.context, 512);
  };
  block();
  EXPECT_EQ(test_support::CountAllocations([&] {
              for (int32_t i = 0; i < 20; ++i) block();
            }),
            0);
}

}  // namespace
