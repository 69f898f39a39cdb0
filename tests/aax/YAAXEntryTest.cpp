/*
 * Checks what a plug-in shows to an AAX host: the components described for a channel range, the
 * collection's names and version, and the procedures that make instances and views. The component
 * tests pass a hand-made information record and a fake effect descriptor straight to the
 * describing function. The others go through the test host or the dispatch functions, with a test
 * product whose shape and failures are set beforehand by free functions. Those settings outlast a
 * test object, so the fixture resets them before and after each test.
 */
#include "aax/YAAXEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AaxTestHost.h"
#include "AaxTestProduct.h"
#include "YAAXTestSupport.h"
#include "aax/YAAXGUI.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "support/YProgressWatchdog.h"

namespace {

using aax_test::ComponentDescriptor;
using aax_test::EffectDescriptor;

// The instances made here run their interface tick on the shared message thread: the watchdog
// turns a test whose waits for it hang into a failure.
class YAAXEntryTest : public aax_test::RecordingTest {
 protected:
  // As a member it is made before SetUp and destroyed after TearDown, so it watches both of them
  // as well as the test body.
  YProgressWatchdog watchdog_{"instances with the shared message thread", {"test thread"}};
  void SetUp() override {
    RecordingTest::SetUp();
    ResetAaxTestProduct();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp. Without this reset, a shape or a failure chosen by one
    // test would reach later tests outside this fixture.
    ResetAaxTestProduct();
    RecordingTest::TearDown();
  }
  static const YProductIdentity& Identity() { return GetProductIdentity(); }

  // The components described for an information record.
  static std::vector<ComponentDescriptor*> Describe(EffectDescriptor& effect, const AAXPluginInformation& info) {
    DescribeAAXComponents(Identity(), info, effect);
    // Copies the pointers out of the effect's list, so callers keep the effect alive while they
    // use the result.
    return effect.components;
  }
  static AAXPluginInformation Range(int32_t low, int32_t high) {
    // One bus each way, so no side chain or auxiliary output joins the list; tests that want more
    // change the record afterwards.
    AAXPluginInformation info;
    info.inputBuses = 1;
    info.outputBuses = 1;
    info.minimumChannels = low;
    info.maximumChannels = high;
    return info;
  }
};

TEST_F(YAAXEntryTest, ChannelRangesGiveTheComponentsInOrder) {
  struct Case {
    int32_t low, high;
    std::vector<std::vector<uint32_t>> components;  // input format, output format, variant
  };
  // Variants up to 35 fit out * (out - 1) / 2 + in - 1 for in and out channels: 1 to 2 gives 1, 3
  // to 3 gives 5, 8 to 8 gives 35. The range 2 to 2 keeps the 1 to 2 row because its output fits.
  // Reaching 9 adds three rows at once, which share variant 36, and a range whose low end is above
  // its high end gives no components.
  const Case cases[] = {
      {1, 2, {{0x1, 0x1, 0}, {0x1, 0x10002, 1}, {0x10002, 0x10002, 2}}},
      {2, 2, {{0x1, 0x10002, 1}, {0x10002, 0x10002, 2}}},
      {3, 8,
       {{0x20003, 0x20003, 5},
        {0x40004, 0x40004, 9},
        {0x50005, 0x50005, 14},
        {0x60006, 0x60006, 20},
        {0xB0007, 0xB0007, 27},
        {0xC0008, 0xC0008, 35}}},
      {1, 9,
       {{0x1, 0x1, 0},
        {0x1, 0x10002, 1},
        {0x10002, 0x10002, 2},
        {0x20003, 0x20003, 5},
        {0x40004, 0x40004, 9},
        {0x50005, 0x50005, 14},
        {0x60006, 0x60006, 20},
        {0xB0007, 0xB0007, 27},
        {0xC0008, 0xC0008, 35},
        {0xE0004, 0xE0004, 36},
        {0x120009, 0x120009, 36},
        {0x130010, 0x130010, 36}}},
      {9, 16, {{0xE0004, 0xE0004, 36}, {0x120009, 0x120009, 36}, {0x130010, 0x130010, 36}}},
      {3, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    EffectDescriptor effect;
    const std::vector<ComponentDescriptor*> components = Describe(effect, Range(c.low, c.high));
    // Stops the case on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(components.size(), c.components.size());
    for (size_t i = 0; i < components.size(); ++i) {
      EXPECT_EQ(components[i]->Property(aax::kPropertyInputStemFormat), c.components[i][0]) << i;
      EXPECT_EQ(components[i]->Property(aax::kPropertyOutputStemFormat), c.components[i][1]) << i;
      // Both identifiers are a base plus the variant, so variant 2 gives 0x57657871 here.
      EXPECT_EQ(components[i]->Property(aax::kPropertyPlugInId), 0x5765786Fu + c.components[i][2]) << i;
      EXPECT_EQ(components[i]->Property(aax::kPropertySecondPlugInId), 0x2E4A1B07u + c.components[i][2]) << i;
    }
  }
}

TEST_F(YAAXEntryTest, ComponentHasItsFieldsPropertiesAndProcedureInOrder) {
  EffectDescriptor effect;
  const std::vector<ComponentDescriptor*> components = Describe(effect, Range(1, 2));
  ASSERT_EQ(components.size(), 3u);
  const ComponentDescriptor& mono = *components[0];
  // Field numbers are fixed, not packed: 1, 5 and 6 are left out because this record has no side
  // chain and no MIDI. The next test has them.
  EXPECT_EQ(mono.fields, (std::vector<int32_t>{0, 2, 3, 4, 7}));
  EXPECT_EQ(mono.calls, (std::vector<std::string>{"AudioIn 0", "AudioOut 2", "AudioBufferLength 3", "DataInPort 4 4 1",
                                                  "PrivateData 7 8 0", "ProcessProcedure"}));
  ASSERT_NE(mono.processProperties, nullptr);
  // Compared as a list, so the order in which the properties are added counts as well as their
  // values.
  const std::vector<std::pair<int32_t, uint32_t>> expected = {
      {11, 0x5765786Fu}, {12, aax::FourCharCode("CrvT")}, {60, 1}, {51, 0x1}, {52, 0x1},
      {13, 0x5765786Fu}, {14, 0x2E4A1B07u},               {304, 1}, {308, 1}};
  EXPECT_EQ(mono.processProperties->properties, expected);
  EXPECT_EQ(mono.process, &YAAXProcessCallback);
}

TEST_F(YAAXEntryTest, BusesAndMIDIAddTheirFields) {
  AAXPluginInformation info = Range(2, 2);
  // The first output bus is the main one; the other three become auxiliary stems named Output 2 to
  // Output 4. Likewise the second input bus becomes the side chain.
  info.outputBuses = 4;
  info.inputBuses = 2;
  info.midiInput = true;
  info.midiOutput = true;
  EffectDescriptor effect;
  const std::vector<ComponentDescriptor*> components = Describe(effect, info);
  ASSERT_EQ(components.size(), 2u);
  // Both components must record the same calls, although one has a mono input and the other a
  // stereo one.
  for (const ComponentDescriptor* component : components) {
    EXPECT_EQ(component->calls,
              (std::vector<std::string>{"AudioIn 0", "SideChainIn 1", "AudioOut 2", "AuxOutputStem 0 0x10002 Output 2",
                                        "AuxOutputStem 0 0x10002 Output 3", "AuxOutputStem 0 0x10002 Output 4",
                                        "AudioBufferLength 3", "DataInPort 4 4 1", "MIDINode 5 0 CorvaneTest 0xffff",
                                        "MIDINode 6 1 CorvaneTest Out 0xffff", "PrivateData 7 8 0", "ProcessProcedure"}));
  }
}

TEST_F(YAAXEntryTest, StemFormatsOutsideTheTableAreNone) {
  // The flag chooses between two sets of formats: 9 and 16 have none without it, while 1, 2 and 8
  // have none with it.
  for (const int32_t channels : {0, 9, 10, 16, -1}) EXPECT_EQ(AAXStemFormat(channels, false), 0xFF9C0000u) << channels;
  for (const int32_t channels : {0, 1, 2, 8, 10}) EXPECT_EQ(AAXStemFormat(channels, true), 0xFF9C0000u) << channels;
}

TEST_F(YAAXEntryTest, PackageVersionPacksMajorMinorAndRevision) {
  // Each part takes one byte, with the revision lowest: "2.10.3" gives 02, 0A and 03. Missing
  // parts count as 0.
  EXPECT_EQ(AAXPackageVersion("1.9"), 0x00010900u);
  EXPECT_EQ(AAXPackageVersion("2.10.3"), 0x00020A03u);
  EXPECT_EQ(AAXPackageVersion("1"), 0x00010000u);
  // A part is limited to 255, so 999 becomes FF and does not spill into the major number.
  EXPECT_EQ(AAXPackageVersion("1.999"), 0x0001FF00u);
  EXPECT_EQ(AAXPackageVersion(""), 0u);
}

TEST_F(YAAXEntryTest, DescriptionFillsTheCollectionFromTheIdentity) {
  aax_test::AaxTestHost host;
  ASSERT_EQ(host.Describe(), aax::kSuccess);
  ASSERT_EQ(host.collection.effects.size(), 1u);
  EXPECT_EQ(host.collection.effects[0].first, "CorvaneTest");
  EXPECT_EQ(host.collection.manufacturer, "Corvane Audio");
  EXPECT_EQ(host.collection.packageNames, std::vector<std::string>{"CorvaneTest"});
  EXPECT_EQ(host.collection.packageVersion, 0x00010900u);
  EffectDescriptor* effect = host.Effect();
  EXPECT_EQ(effect->names, std::vector<std::string>{"CorvaneTest"});
  EXPECT_EQ(effect->createEffect, &CreateAAXEffectParameters);
  EXPECT_EQ(effect->createView, &CreateAAXEffectGUI);
  // The default test shape: two channels, one bus each way, no MIDI.
  EXPECT_EQ(effect->components.size(), 3u);
  // One temporary plug-in, initialised, shut down and deleted once.
  const AaxTestProductCounters counters = GetAaxTestCounters();
  EXPECT_EQ(counters.created, 1);
  EXPECT_EQ(counters.initialized, 1);
  EXPECT_EQ(counters.shutDown, 1);
  EXPECT_EQ(counters.deleted, 1);
}

TEST_F(YAAXEntryTest, CollectionWithoutDescriptorOrComponents) {
  aax_test::AaxTestHost host;
  // The collection now hands out no effect descriptor; describing must report that and add no
  // effect.
  host.collection.giveDescriptors = false;
  EXPECT_EQ(host.Describe(), aax::kErrorNullObject);
  EXPECT_TRUE(host.collection.effects.empty());

  // A component descriptor that is not given is skipped.
  EffectDescriptor effect;
  effect.giveComponents = false;
  EXPECT_TRUE(Describe(effect, Range(1, 2)).empty());
}

TEST_F(YAAXEntryTest, InformationComesFromTheInitialisedPlugin) {
  CorvaneTestShape shape;
  // The bus counts differ from each other and only one MIDI direction is on, so values that end up
  // in the wrong field would show.
  shape.channels = 6;
  shape.inputBuses = 2;
  shape.outputBuses = 3;
  shape.midiInput = true;
  SetAaxTestShape(shape);
  AAXPluginInformation info;
  YAAXDispatchGetPluginInformation("CorvaneTest", "", &info);
  EXPECT_EQ(info.inputBuses, 2);
  EXPECT_EQ(info.outputBuses, 3);
  EXPECT_EQ(info.minimumChannels, 1);
  EXPECT_EQ(info.maximumChannels, 6);
  EXPECT_TRUE(info.midiInput);
  EXPECT_FALSE(info.midiOutput);
}

TEST_F(YAAXEntryTest, DescriptionLetsAFailedCreationThrough) {
  CorvaneTestShape shape;
  shape.throwAt = CorvaneTestThrow::Creation;
  SetAaxTestShape(shape);
  aax_test::AaxTestHost host;
  // Describing passes the exception on to its caller, whereas creating an instance, in the next
  // test, turns the same failure into null.
  EXPECT_THROW(host.Describe(), YException);
}

TEST_F(YAAXEntryTest, CreateInstanceGivesNullOnFailures) {
  {
    CorvaneTestShape shape;
    shape.throwAt = CorvaneTestThrow::Creation;
    SetAaxTestShape(shape);
    EXPECT_EQ(YAAXDispatchCreateInstance("CorvaneTest", ""), nullptr);
    // A failed creation of this kind gives null silently; the foreign failure below gives null and
    // leaves one report.
    EXPECT_TRUE(Reports().empty());
  }
  // Takes back the throwing shape, so that only the foreign failure can act in the next call.
  SetAaxTestShape(CorvaneTestShape{});
  SetAaxTestForeignFailure(true);
  EXPECT_EQ(YAAXDispatchCreateInstance("CorvaneTest", ""), nullptr);
  EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! AAX Plugin main"});
}

TEST_F(YAAXEntryTest, CreateProceduresMakeAnInstanceAndADetachedView) {
  aax_test::AaxTestHost host;
  // Must come first: the creation procedures used below are the ones that describing put into the
  // effect's descriptor.
  ASSERT_EQ(host.Describe(), aax::kSuccess);
  aax_test::AaxTestInstance& instance = host.CreateInstance();
  ASSERT_NE(instance.effect, nullptr);
  EXPECT_EQ(instance.initResult, aax::kSuccess);
  auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(instance.effect.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->GetFormatName(), YString("AAX"));

  // Owned here and declared after the host, so the view is destroyed before the host and its
  // instance.
  std::unique_ptr<aax::AAX_CEffectGUI> view(static_cast<aax::AAX_CEffectGUI*>(host.Effect()->createView()));
  ASSERT_NE(view, nullptr);
  aax::Point size{};
  // No effect has been attached to this view, so there is no editor to measure.
  EXPECT_EQ(view->GetViewSize(&size), aax::kErrorNullObject);
}

}  // namespace
