// How the rest of the system reaches a modulator: its presets (links with their backups, nothing
// else), the program-change forwarding of its MIDI part, and the order in which it releases its
// members, watched by a detector whose destructor looks at the members that must still be alive.
#include "plugin/modulators/YLFO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YSetting.h"
#include "support/YAllocationCounter.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

// Record is a free function with no object to write to, so the texts land here. SetUp empties the
// list, which keeps one test's reports out of the next.
std::vector<std::string> reports;
void Record(const YString& text) { reports.push_back(text.ToUTF8()); }

bool answerPrompt = true;
// Fills in name and info even when it answers false. A caller has to go by the return value and
// cannot take a filled name for consent.
bool Prompt(const YString&, YString& name, const YString&, YString& info) {
  name = YString("Wobble");
  info = YString();
  return answerPrompt;
}

// What the detector saw of its modulator while it was being destroyed.
struct Seen {
  // The initial values tell a destructor that never ran from one that found nothing: links stays
  // at -1 in the first case and would be 0 in the second.
  bool destroyed = false;
  float shapePoint = 0.0f;
  double pitchValue = 0.0;
  double frequency = 0.0;
  int32_t links = -1;
};
// Lives outside the detector, which no longer exists when the test reads the results.
Seen seen;

// The modulator owns this detector through Advanced, and the detector refers back to it. Its
// destructor thus runs during the modulator's destruction and reads members that must not have
// been released yet.
class ProbeDetector final : public YLFOAdvancedDetector {
 public:
  ProbeDetector(YAudioPlugin& owner, YLFO& lfo) : YLFOAdvancedDetector(owner), lfo_(lfo) {}
  ~ProbeDetector() override {
    // Released before the modes, the rate, the shape, the generator and the links.
    seen.destroyed = true;
    seen.shapePoint = lfo_.Signal.Wavetable[100];
    seen.pitchValue = lfo_.Pitch.LastValue;
    seen.frequency = lfo_.Frequency.GetCurrentValue();
    seen.links = lfo_.GetLinks().Count();
  }

 private:
  YLFO& lfo_;
};

// A MIDI child that counts the program changes it hears.
class Listener final : public YMIDIProcessorBase {
 public:
  void ProcessProgramChange(int32_t, double, int32_t, uint8_t program) override { programs.push_back(program); }
  std::vector<int32_t> programs;
};

// Turns down each program change, whatever its channel or number.
class RejectPrograms final : public YMIDIFilter {
 public:
  bool TestProgramChange(int32_t, double, int32_t, uint8_t) override { return false; }
};

class YLFOPlumbingTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    reports.clear();
    answerPrompt = true;
    // The former hook and prompt are kept so that TearDown can put them back; both are set through
    // global functions and would otherwise outlast the test.
    previousHook = SetSystemExceptionHook(&Record);
    previousPrompt = YPresetableObject::SetNamePrompt(&Prompt);
    // The loop index becomes the parameter's row in the plug-in, which Link later uses to look up
    // the key. The table is rebuilt after both parameters are added and before the modulators are
    // created.
    for (int32_t i = 0; i < 2; ++i) {
      const YString name(("T" + std::to_string(i)).c_str());
      targets[i].GetSetting()->SetRange(0.0, 1.0);
      DefineRangeParameter(targets[i], nullptr, name, name, YTinyString());
      targets[i].SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(&targets[i], prefix);
    }
    plugin.RebuildParameterTable();
    plugin.CreateModulators(2);
  }
  void TearDown() override {
    SetSystemExceptionHook(previousHook);
    YPresetableObject::SetNamePrompt(previousPrompt);
    // Pending calls are run while the system is still up, before the base class takes it down. The
    // hook is already restored, so their failures would not reach Record.
    GetDeferredCallQueue().Flush();
    YSystemTest::TearDown();
  }

  // The name is set before ResolveTarget, which needs it to find the parameter. The link stays
  // with the modulator's list after Append and nothing here deletes it, so the reference is good
  // only while the list keeps it.
  YParameterLink& Link(YLFO& lfo, int32_t row, double backup) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(plugin.GetParameterKey(row));
    link->ResolveTarget();
    link->SetBackupValue(backup);
    lfo.GetLinks().Append(link);
    return *link;
  }

  // Declared before the plug-in, which was given pointers to them. Members are destroyed in
  // reverse order, so the targets outlive it.
  YRangeParameterOf<> targets[2];
  YAudioPlugin plugin;
  YXMLItem preset{YString("preset")};
  YSystemExceptionHook previousHook = nullptr;
  YPresetNamePrompt previousPrompt = nullptr;
};

int32_t CountItems(const YXMLItem& item, const char* name) {
  int32_t n = 0;
  YXMLSubitemIterator items(item, YString(name));
  while (items.Next()) ++n;
  return n;
}

TEST_F(YLFOPlumbingTest, APresetCarriesTheLinksAndTheirBackupsOnly) {
  YLFO& source = *plugin.GetModulator(0);
  Link(source, 0, 0.3);
  Link(source, 1, -1.0);
  source.Mode = YLFOMode::Random;
  ASSERT_TRUE(source.SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_EQ(CountItems(preset, "Parameter"), 2);

  YLFO& other = *plugin.GetModulator(1);
  // The receiving modulator differs from the source in mode, rate and links. A preset that carried
  // more than links would turn Envelope into Random, and one that appended instead of replacing
  // would leave three links.
  other.Mode = YLFOMode::Envelope;
  other.Frequency.GetSetting()->SetValue(7.0);
  const float shape = other.Signal.Wavetable[1000];
  Link(other, 1, 0.9);
  EXPECT_TRUE(other.LoadPreset(preset, nullptr));
  ASSERT_EQ(other.GetLinks().Count(), 2);
  EXPECT_EQ(other.GetLinks()[0]->GetTargetIndex(), 0);
  // 0.3 has no exact binary form, so a few units in the last place are tolerated after the round
  // trip. The -1.0 is exact and is compared as such.
  EXPECT_DOUBLE_EQ(other.GetLinks()[0]->GetBackupValue(), 0.3);
  EXPECT_EQ(other.GetLinks()[1]->GetBackupValue(), -1.0);
  EXPECT_EQ(other.GetLinks()[1]->GetOwner(), &plugin);
  EXPECT_EQ(other.Mode, YLFOMode::Envelope);
  EXPECT_EQ(other.Frequency.GetSetting()->GetValue(), 7.0);
  EXPECT_EQ(other.Signal.Wavetable[1000], shape);
  EXPECT_TRUE(reports.empty());
}

TEST_F(YLFOPlumbingTest, ACancelledNameWritesNoLinks) {
  YLFO& lfo = *plugin.GetModulator(0);
  Link(lfo, 0, 0.5);
  // There is a link to save and the prompt does supply a name, so the missing items can only come
  // from the refusal.
  answerPrompt = false;
  EXPECT_FALSE(lfo.SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_EQ(CountItems(preset, "Parameter"), 0);
}

TEST_F(YLFOPlumbingTest, AForeignFailureWhileLoadingIsReportedAndReleasesTheLock) {
  YLFO& lfo = *plugin.GetModulator(0);
  Link(lfo, 0, 0.5);
  Link(lfo, 1, 0.5);
  ASSERT_TRUE(lfo.SavePreset(preset, 0, nullptr, false, YString()));
  // Makes an allocation fail inside LoadPreset. The call with -1 has to come before the checks,
  // because these allocate memory themselves.
  test_support::FailAllocationAfter(1);
  bool result = false;
  EXPECT_NO_THROW(result = lfo.LoadPreset(preset, nullptr));
  test_support::FailAllocationAfter(-1);
  // The failure shows up in the report, not in the result: LoadPreset still answers true and lets
  // no exception out.
  EXPECT_TRUE(result);
  EXPECT_EQ(reports, (std::vector<std::string>{"SYSTEM EXCEPTION! LoadPreset"}));
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
  EXPECT_FALSE(lfo.GetComponentLock().IsHeldByCaller());
  // The old pair is not restored after this kind of failure; the list ends up with fewer than two
  // links.
  EXPECT_LT(lfo.GetLinks().Count(), 2);
}

// A modulator's item with more links than a list holds is refused with the old links and the
// switch as they were, by the whole parameter list and by the link store alone.
TEST_F(YLFOPlumbingTest, TooManyLinksAreRefusedAndTheOldOnesKept) {
  YLFO& lfo = *plugin.GetModulator(0);
  Link(lfo, 0, 0.5);
  Link(lfo, 1, 0.5);
  lfo.Enabled.SetNormalized(1.0);
  YXMLItem item(YString("LFO0"));
  // The loop includes kMaxLinks itself and so appends one item more than a list can hold.
  for (int32_t i = 0; i <= YParameterLinkList::kMaxLinks; ++i) item.AppendSubitem(YString("Parameter"));
  const YStoreContext load{0, &item};
  // The count must be tested before anything is changed. If the old links were cleared first, they
  // would be gone by the time the exception is thrown.
  EXPECT_THROW(lfo.StoreParameterList(load), YException);
  EXPECT_EQ(lfo.GetLinks().Count(), 2);
  EXPECT_EQ(lfo.Enabled.GetNormalized(), 1.0);
  EXPECT_THROW(lfo.StoreLinks(load), YException);
  EXPECT_EQ(lfo.GetLinks().Count(), 2);
}

TEST_F(YLFOPlumbingTest, AProgramChangeReachesTheChildrenThatHearIt) {
  YLFO& lfo = *plugin.GetModulator(0);
  Listener hears, wrongChannel, disabled, filtered;
  // The mask has the bit of channel 3 cleared and the others set, and the message below is sent on
  // channel 3. Each of the three silent children has exactly one reason not to hear it.
  wrongChannel.ChannelMask = ~(1u << 3);
  disabled.Enabled = false;
  RejectPrograms reject;
  filtered.Filter = &reject;
  for (Listener* child : {&hears, &wrongChannel, &disabled, &filtered}) lfo.AddChild(child);
  lfo.ProcessProgramChange(0, 0.0, 3, 9);
  EXPECT_EQ(hears.programs, (std::vector<int32_t>{9}));
  EXPECT_TRUE(wrongChannel.programs.empty());
  EXPECT_TRUE(disabled.programs.empty());
  EXPECT_TRUE(filtered.programs.empty());
  // The children are local variables, while the modulator belongs to the fixture's plug-in and
  // lives on. Without their removal it would keep pointers to destroyed objects.
  for (Listener* child : {&hears, &wrongChannel, &disabled, &filtered}) lfo.RemoveChild(child);
}

TEST_F(YLFOPlumbingTest, DestructionReleasesTheDetectorBeforeTheModesAndTheShape) {
  for (const bool withDetector : {true, false}) {
    SCOPED_TRACE(withDetector);
    // Cleared for each pass, since the first one leaves destroyed set and the pass without a
    // detector expects it to be false.
    seen = Seen{};
    const int32_t children = plugin.GetChildCount();
    auto lfo = std::make_unique<YLFO>(plugin);
    plugin.AddChild(lfo.get());
    Link(*lfo, 0, 0.5);
    // Values such as 0.625 and 3.0 are exact in binary and can be compared without tolerance. The
    // current frequency is written separately from the setting because the detector reads the
    // current value.
    lfo->Pitch.LastValue = 0.625;
    lfo->Frequency.GetSetting()->SetValue(3.0);
    *lfo->Frequency.GetCurrentValuePointer() = 3.0;
    // Copied beforehand, as the modulator is gone when the comparison is made.
    const float point = lfo->Signal.Wavetable[100];
    if (withDetector) lfo->Advanced = std::make_unique<ProbeDetector>(plugin, *lfo);
    lfo.reset();
    // The modulator was added as a child above and never removed by the test, so its own
    // destruction must take it off the plug-in's list.
    EXPECT_EQ(plugin.GetChildCount(), children);
    EXPECT_EQ(seen.destroyed, withDetector);
    if (withDetector) {
      EXPECT_EQ(seen.shapePoint, point);
      EXPECT_EQ(seen.pitchValue, 0.625);
      EXPECT_EQ(seen.frequency, 3.0);
      EXPECT_EQ(seen.links, 1);
    }
  }
}

}  // namespace
