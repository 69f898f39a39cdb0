// The modular layer's slot over tag modules: what it takes from its catalogue entry, the module
// events it answers, "Enabled" and "Bank" with their rows, the banks of module settings and the
// MultiParameters a switch re-sends, and the work a change on the audio thread leaves to the
// next flush of the deferred-call queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/modular/YModularTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using modular_test::TagModule;
using Slot = YAudioPluginModular::Slot;

using modular_test::TestModular;
// Six targets, as the expected values in the re-send test show; the bank fixture makes one
// MultiParameter for each.
constexpr int kTargets = TestModular::kTargets;

class YAudioPluginModularSlotTest : public modular_test::ModularTest {
 protected:
  // The fixture owns the entry, and a second call replaces it, so after two placements just the
  // later entry is still alive. MakeUniqueFullName supplies the number that keeps names apart.
  Slot& Place(YAudioPluginModular& modular, int32_t inputs = 2) {
    entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(inputs));
    return modular.CreateSlot(*entry, modular.MakeUniqueFullName(entry->DisplayName));
  }
  // The editor's road: the stored value, then the current value, whose listeners act.
  static void Edit(YParameterInterface& parameter, double position) {
    // The position is normalized, not a value: with three banks "Bank" runs from 0 to 2, so 1.0
    // selects the internal bank 2.
    parameter.SetNormalized(position);
    parameter.SetCurrentNormalized(position);
  }
  // The cast is unchecked and holds for slots that came from a TagEntry; a slot with another kind
  // of module must not be passed.
  static TagModule& TagOf(Slot& slot) { return static_cast<TagModule&>(*slot.Module); }
  // The module's whole state with its gain at value, as a bank tree.
  static void FillBank(Slot& slot, double value) {
    TagModule& tag = TagOf(slot);
    const double before = tag.gain.GetSetting()->GetValue();
    tag.gain.WriteLoaded(value);
    YXMLItem& bank = *slot.Banks[0];
    YXMLItem saved(YString("Bank"));
    // kSaving turns the direction round: the same call that loads a module's state from a tree
    // here writes it into saved.
    tag.LoadStateFromTree(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &saved});
    // The gain goes back to what it was, so a test that later reads the new gain knows that a bank
    // load brought it.
    tag.gain.WriteLoaded(before);
    (void)bank;
    filled = std::make_unique<YXMLItem>(saved);
  }
  // Static because FillBank is; it holds the tree of the latest call, and tests Assign it to the
  // bank they want to fill.
  static inline std::unique_ptr<YXMLItem> filled;
  std::unique_ptr<YModuleCatalogueEntry> entry;
};

TEST_F(YAudioPluginModularSlotTest, ASlotTakesItsShapeFromTheEntry) {
  TestModular modular;
  EXPECT_EQ(modular.FXFlags, YAudioPluginWithFX::kFXHideModuleAutomation);
  EXPECT_EQ(modular.BusCount, 6);
  EXPECT_EQ(modular.RowCount, 16);
  EXPECT_TRUE(modular.ReceivesMIDI);
  Slot& slot = Place(modular, 0);
  EXPECT_EQ(slot.FullName.ToUTF8(), "Tag 1");
  EXPECT_EQ(slot.ModuleId.ToUTF8(), "Tag");
  EXPECT_EQ(slot.Module->GetInputBusCount(), 0);  // no inputs declared: no input channels
  EXPECT_EQ(slot.InputCount, 0);
  EXPECT_EQ(slot.CurrentBank, 1);
  ASSERT_EQ(slot.InputIndex.Count(), 6);
  EXPECT_TRUE(slot.InputIndex.IsInline());
  for (int i = 0; i < 6; ++i) {
    // Both index lists start at -1 because 0 is itself an index and could not stand for an entry
    // that is not set.
    EXPECT_EQ(slot.InputIndex[i], -1);
    EXPECT_EQ(slot.OutputIndex[i], -1);
    EXPECT_EQ(slot.InputSteal[i], 0);
  }
  Slot& second = Place(modular, 2);
  // Both entries share one display name, so the second slot gets the next number. Its two input
  // channels make one stereo bus, where the first slot's zero channels made none.
  EXPECT_EQ(second.FullName.ToUTF8(), "Tag 2");
  EXPECT_EQ(second.Module->GetInputBusCount(), 1);
  EXPECT_EQ(second.Module->GetParent(), &modular);
}

TEST_F(YAudioPluginModularSlotTest, AFactoryThatThrowsLeavesNoSlot) {
  TestModular modular;
  YModuleCatalogueEntry broken(YString("Broken"), YString(), YString(), YString("Utility"),
                               &modular_test::MakeBrokenTag, 1, 1, false);
  // The exception has to reach the caller, and the count of 0 shows that no half-built slot stays
  // in the list.
  EXPECT_THROW(modular.CreateSlot(broken, YString("Broken 1")), YException);
  EXPECT_EQ(modular.GetSlotCount(), 0);
}

TEST_F(YAudioPluginModularSlotTest, ModuleEventsReachTheModular) {
  TestModular modular;
  Slot& slot = Place(modular);
  // The last argument decides: 1 starts the countdown at 48000 / 4 = 12000 samples, and the 0 sent
  // next cancels it.
  slot.Module->LatencyChangeEvent().ExecuteImmediately(YLatencyChangeArgs{nullptr, 0, 1});
  EXPECT_EQ(modular.GetLatencyCheckCountdown(), 12000);  // a quarter of a second at 48 kHz
  slot.Module->LatencyChangeEvent().ExecuteImmediately(YLatencyChangeArgs{nullptr, 0, 0});
  EXPECT_EQ(modular.GetLatencyCheckCountdown(), 0);

  int windowStorage = 0;
  plugin_test::RecordingWindowOperations window;
  modular.SetPluginWindow(plugin_test::FakeWindow(windowStorage), &window);
  EXPECT_FALSE(slot.Renamed);
  slot.Module->ChangeEvent(YAudioPluginBase::kEditorChanged).ExecuteImmediately(YPluginChangeArgs{nullptr, 1, 2});
  EXPECT_TRUE(slot.Renamed);
  EXPECT_EQ(window.log, std::vector<std::string>{"Invalidate"});
  EXPECT_EQ(modular.guiSetups, 1);
  // The window and its storage are declared after the modular and so are destroyed before it;
  // detaching them here keeps the modular from holding dangling pointers while it is torn down.
  modular.SetPluginWindow(nullptr, nullptr);
}

TEST_F(YAudioPluginModularSlotTest, EnabledRunsOneRoutingUpdateAndDecidesActivity) {
  TestModular modular;
  Slot& slot = Place(modular);
  EXPECT_TRUE(slot.IsActive());
  Edit(slot.Enabled, 0.0);
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 1);
  EXPECT_FALSE(slot.IsActive());
  // The handler does not compare with the previous state: called directly, with "Enabled" still
  // off, it runs one more routing update.
  slot.OnEnabledChanged();
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 2);
}

TEST_F(YAudioPluginModularSlotTest, EnabledAndBankRowsFollowWhateverTheMeters) {
  for (bool meters : {false, true}) {
    TestModular modular;
    if (meters) modular.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    Place(modular);
    modular.ClearParameters();
    // The slot was placed after construction, so the table is cleared and built again before its
    // rows are looked up by name.
    modular.RebuildParameterTable();
    std::vector<std::string> rows;
    for (int32_t i = 0; i < modular.GetHostParameterCount(); ++i) {
      const std::string name = modular.GetParameterName(i, YParameterNameForm::Plain).ToUTF8();
      if (name == "Tag 1 - Enabled" || name == "Tag 1 - Bank" || name == "Tag 1 - Meters - In") rows.push_back(name);
    }
    // The host's automatable rows come first, so only the set is fixed here.
    std::sort(rows.begin(), rows.end());
    // The names are listed in sorted order, and "Meters" sorts after "Enabled", so appending it
    // keeps the list comparable with the sorted rows.
    std::vector<std::string> expected{"Tag 1 - Bank", "Tag 1 - Enabled"};
    if (meters) expected.push_back("Tag 1 - Meters - In");
    EXPECT_EQ(rows, expected);
  }
}

// ---- banks ----

TEST_F(YAudioPluginModularSlotTest, BanksRangeCurrentBankAndSwitching) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t current;
    int32_t maximum;
    int32_t currentAfter;
    const char* shownLast;
  };
  // The maximum is the count less one but at least 1, so one bank still gives the range 0 to 1.
  // The current bank is clamped to the real banks: with three of them 7 becomes 2 and -3 becomes
  // 0, and with one bank the initial 1 becomes 0.
  const Case cases[] = {
      {"one bank", 1, 1, 1, 0, "2"},       {"two banks", 2, 1, 1, 1, "2"},    {"five banks", 5, 1, 4, 1, "5"},
      {"current above", 3, 7, 2, 2, "3"},  {"current below", 3, -3, 2, 0, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModular modular;
    Slot& slot = Place(modular);
    slot.BankCount = c.count;
    slot.CurrentBank = c.current;
    slot.UpdateBanks(true);
    EXPECT_EQ(slot.Bank.GetSetting()->GetMinimum(), 0);
    EXPECT_EQ(slot.Bank.GetSetting()->GetMaximum(), c.maximum);
    EXPECT_EQ(slot.CurrentBank, c.currentAfter);
    EXPECT_EQ(static_cast<int32_t>(slot.Banks.size()), c.count);
    EXPECT_EQ(slot.Bank.ValueToText(0.0).ToUTF8(), "1");  // the internal 0 shows 1
    EXPECT_EQ(slot.Bank.ValueToText(1.0).ToUTF8(), c.shownLast);
  }

  TestModular modular;
  Slot& slot = Place(modular);
  TagModule& tag = TagOf(slot);
  slot.BankCount = 1;
  slot.UpdateBanks(true);
  tag.gain.WriteLoaded(2.5);
  Edit(slot.Bank, 1.0);  // one bank: a change does nothing
  EXPECT_EQ(slot.CurrentBank, 0);
  EXPECT_DOUBLE_EQ(tag.gain.GetSetting()->GetValue(), 2.5);

  slot.BankCount = 2;
  slot.UpdateBanks(true);
  FillBank(slot, 3.0);
  slot.Banks[1]->Assign(*filled);
  // Going to 0 first makes the edit to 1 a real change, wherever the one-bank edit above left the
  // parameter.
  Edit(slot.Bank, 0.0);
  Edit(slot.Bank, 1.0);
  EXPECT_EQ(slot.CurrentBank, 1);
  EXPECT_DOUBLE_EQ(tag.gain.GetSetting()->GetValue(), 3.0);

  slot.BankCount = 4;  // raising the count adds empty trees
  slot.UpdateBanks(false);
  ASSERT_EQ(slot.Banks.size(), 4u);
  EXPECT_EQ(slot.Banks[3]->GetAttributeCount() + slot.Banks[3]->GetSubitemCount(), 0);
  EXPECT_EQ(slot.Banks[3]->GetName().ToUTF8(), "Bank");
  // TextToValue returns a normalized position: with four banks the range is 0 to 3, so the typed 3
  // means the internal 2, at two thirds of the way.
  Edit(slot.Bank, slot.Bank.TextToValue(YString("3")));  // typing 3 selects the internal 2
  EXPECT_EQ(slot.CurrentBank, 2);
  EXPECT_DOUBLE_EQ(tag.gain.GetSetting()->GetValue(), 1.0);  // an empty tree loads the defaults

  // Lowering the count drops the trees at the end, and the current bank, 2 until now, is clamped
  // to the last one left, 1.
  slot.BankCount = 2;
  slot.UpdateBanks(true);
  EXPECT_EQ(slot.Banks.size(), 2u);
  EXPECT_EQ(slot.CurrentBank, 1);
}

TEST_F(YAudioPluginModularSlotTest, BankUpdateListReadsNumbersWithoutWrapping) {
  struct Case {
    const char* text;
    std::vector<int32_t> numbers;
  };
  // An empty field next to a comma reads as 0, yet a wholly empty text gives no numbers at all.
  // Fields without digits, such as "x" or a lone "-", and numbers beyond 32 bits are dropped,
  // while both 32-bit limits are still accepted.
  const Case cases[] = {
      {"", {}},
      {"3,,5", {3, 0, 5}},
      {"3,", {3, 0}},
      {"99999999999,2", {2}},
      {"4294967298", {}},  // would wrap to 2
      {"-1,x,+4,-", {-1, 4}},
      {"2147483647,-2147483648", {2147483647, -2147483647 - 1}},
  };
  TestModular modular;
  Slot& slot = Place(modular);
  for (const Case& c : cases) {
    slot.BankUpdateMP = YString(c.text);
    EXPECT_EQ(slot.ParseBankUpdateMP(), c.numbers) << c.text;
  }
}

// Gives each MultiParameter one target of its own, T0 for the first and so on, all with the value
// 0.5, next to a slot with three banks. Bank 2 stores a gain of 3.0 and the module plays bank 1,
// so a switch to the last bank shows in the gain.
class YAudioPluginModularSlotBankTest : public YAudioPluginModularSlotTest {
 protected:
  void SetUp() override {
    YAudioPluginModularSlotTest::SetUp();
    modular.Initialize();
    slot = &Place(modular);
    modular.ClearParameters();
    // Links find their targets by name, so the rows of the new slot must be in the table before a
    // test links to "Tag 1 - Bank".
    modular.RebuildParameterTable();
    ASSERT_EQ(modular.GetMultiParameterCount(), kTargets);
    for (int i = 0; i < kTargets; ++i) {
      YMultiParameter& mp = *modular.GetMultiParameter(i);
      Link(mp, "T" + std::to_string(i));
      mp.GetValueParameter().WriteLoaded(0.5);
    }
    slot->BankCount = 3;
    slot->UpdateBanks(true);
    FillBank(*slot, 3.0);
    slot->Banks[2]->Assign(*filled);
  }
  // Adds to the links that are already there: a MultiParameter linked twice drives both targets.
  // The name is set before ResolveTarget, which needs it, and AttachLinks runs once the link is in
  // the list.
  void Link(YMultiParameter& mp, const std::string& target) {
    auto* link = new YParameterLink(&modular);
    link->SetParameterName(YString::FromUTF8(target));
    link->ResolveTarget();
    mp.GetLinks().Append(link);
    mp.AttachLinks();
  }
  TestModular modular{kTargets};
  Slot* slot = nullptr;
};

TEST_F(YAudioPluginModularSlotBankTest, ASwitchResendsTheListedMultiParametersOnly) {
  modular.GetMultiParameter(3)->editor.controlsMPs = true;  // MultiParameter 4 drives others: skipped
  // The targets start at 0.0 and the MultiParameters stand at 0.5, so a target that reads 0.5
  // afterwards was re-sent.
  for (auto& target : modular.targets) target.WriteLoaded(0.0);
  // The numbers count from 1: 3 and 5 reach the targets at indexes 2 and 4. The empty field reads
  // as 0 and is ignored like -1 and 9, which name no MultiParameter; the large number is dropped
  // instead of wrapping to 2.
  slot->BankUpdateMP = YString("3,,5,4,4294967298,-1,9");
  slot->BankUpdateLevel = 2147483647;  // deeper than the parents: the topmost, the modular itself
  Edit(slot->Bank, 1.0);
  EXPECT_EQ(slot->CurrentBank, 2);
  std::vector<double> values;
  for (auto& target : modular.targets) values.push_back(target.GetSetting()->GetValue());
  EXPECT_EQ(values, (std::vector<double>{0.0, 0.0, 0.5, 0.0, 0.5, 0.0}));
}

TEST_F(YAudioPluginModularSlotBankTest, AChangeOnTheAudioThreadWaitsForTheNextFlush) {
  YMultiParameter& mp = *modular.GetMultiParameter(5);
  Link(mp, "Tag 1 - Bank");
  mp.GetValueParameter().WriteLoaded(0.0);
  // The quiet propagation moves "Bank" to 0 without switching, as CurrentBank is still 1 further
  // down. The flush then empties the queue, so what waits later comes from the block alone.
  mp.PropagateValue(YMultiParameter::Propagate::Quietly);
  GetDeferredCallQueue().Flush();
  TagModule& tag = TagOf(*slot);
  ASSERT_EQ(slot->Bank.GetSetting()->GetValue(), 0);

  int64_t allocations = -1;
  {
    YAudioPluginBase::AudioThreadScope audio;
    // The count covers the parameter changes alone; the checks follow once the scope has ended and
    // the thread no longer passes for the audio thread.
    allocations = test_support::CountAllocations([&] {
      mp.GetValueParameter().SetNormalized(1.0);
      mp.GetValueParameter().SetCurrentNormalized(1.0);  // propagates to "Bank"
      Edit(slot->Enabled, 0.0);
    });
  }
  EXPECT_EQ(allocations, 0);
  // The parameter itself moves at once, from 0 to the last of three banks; the bank load and the
  // routing update are what wait.
  EXPECT_EQ(slot->Bank.GetSetting()->GetValue(), 2);
  EXPECT_EQ(slot->CurrentBank, 1);  // not loaded inside the block
  EXPECT_DOUBLE_EQ(tag.gain.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 0);

  // A single flush does both pieces of waiting work: it loads bank 2 and runs one routing update
  // for "Enabled".
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(slot->CurrentBank, 2);
  EXPECT_DOUBLE_EQ(tag.gain.GetSetting()->GetValue(), 3.0);
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 1);
}

}  // namespace
