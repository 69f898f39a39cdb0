// The stored form of the parameter kinds: what a save writes (golden text XML), what a load takes
// back (also through YBX), the keyed stores, and damaged trees.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginComponentHost.h"
#include "model/YModelTestSupport.h"

using namespace settings_test;

namespace {

using model_test::kInf;
using model_test::kNaN;
using model_test::U;

const char* const kOwnerModeNames[] = {"Low", "Mid", "High"};
// Owner passes the address of this pointer to its list parameter, so it has to outlive each Owner.
// The count of 3 is passed separately and must follow the table.
const char* const* const gOwnerModeNames = kOwnerModeNames;

// Keeps the selection it is given; stores it as "selection".
class SelectionManager : public YPresetManager {
 public:
  void Randomize() override {}
  void UpdateControl() override {}
  // Saving and loading share this function, and the context decides the direction. A load that
  // finds no attribute leaves the selection as it was.
  void StoreSelection(const YStoreContext& context) override {
    const YHashedName key(YString("selection"));
    if (context.IsSaving()) {
      context.item->SetAttribute(key, YVariant(selection));
    } else if (const YXMLAttribute* a = context.item->FindAttribute(key)) {
      selection = a->GetValue().ToInt32();
    }
  }
  int32_t selection = 0;
};

// One owner with a parameter of each stored kind.
struct Owner : YPluginComponentHost {
  YGainParameter gain;
  YFrequencyParameterWithMaxTextLog frequency;
  YIntParameterOf<> count;
  YListParameter mode{&gOwnerModeNames, 3};
  YBoolParameter on;
  YSwitchParameter module;
  YRangeParameterOf<> view;  // "~": stored elsewhere
  // Not owned: the object belongs to module, which receives the unique_ptr in the constructor.
  SelectionManager* manager;

  // The golden text lists its keys in the order of registration used here, so a parameter added or
  // moved here needs a matching change there.
  Owner() {
    gain.GetSetting()->SetRange(-24.0, 24.0);
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
    frequency.GetSetting()->SetRange(20.0, 20000.0);
    frequency.GetSetting()->SetDefault(1000.0);
    frequency.GetSetting()->SetValue(1000.0);
    DefineRangeParameter(frequency, this, YString("Frequency"), YString("freq"), YTinyString());
    count.GetSetting()->SetRange(1, 64);
    DefineIntParameter(count, this, YString("Count"), YString("count"), YTinyString(), 1);
    // Makes a save write the entry's name: index 2 appears as "High" in the golden text, not as 2.
    mode.SetListOptions(YListParameter::kStoreByName);
    mode.Register(this, YString("Mode"), YString("mode"), YTinyString());
    on.Register(this, YString("On"), YString("on"), YTinyString());
    module.SetSwitchFlags(YSwitchParameter::kStoresValue | YSwitchParameter::kNoGroupStart);
    module.SetCollapseOptions(YSwitchParameter::kStoresCollapsed);
    auto selection = std::make_unique<SelectionManager>();
    // The raw pointer has to be taken before the move below, which leaves the unique_ptr null.
    manager = selection.get();
    module.SetPresetManager(std::move(selection));
    module.Register(this, YString("Module"), YString("module"), YTinyString());
    DefineRangeParameter(view, this, YString("View"), YString("~"), YTinyString());
  }

  // Moves each stored parameter off its default, since a value at its default is not written. The
  // view changes too, so that its absence from the saved tree means something.
  void Change() {
    gain.GetSetting()->SetValue(3.5);
    frequency.GetSetting()->SetValue(100.0);
    count.GetSetting()->SetValue(8);
    mode.GetSetting()->SetIndex(2);
    on.SetValue(true);
    module.SetValue(true);
    module.SetCollapsed(true);
    manager->selection = 4;
    view.GetSetting()->SetValue(0.75);
  }
};

class YParameterStoreTest : public model_test::YSystemTest {
 protected:
  // Goes through the owner, which also writes the "#" mark and the preset manager's subitem. The
  // tests that call Store on a single parameter get neither.
  static void Save(Owner& owner, YXMLItem& root) {
    YStoreContext context{YStoreContext::kSaving, &root};
    owner.StoreComponents(context);
  }
  // The flags are 0, so the tree itself tells which keys to read: with the "#" attribute the short
  // "#gain" form, without it the older "parameter" form.
  static void Load(Owner& owner, YXMLItem& root) {
    YStoreContext context{0, &root};
    owner.StoreComponents(context);
  }
  static std::string Text(const YXMLItem& root) {
    YMemoryStream stream;
    root.SaveAsText(stream, false, true);
    return ToText(Contents(stream));
  }
  static YStoreContext Saving(YXMLItem& item) { return YStoreContext{YStoreContext::kSaving, &item}; }
  // For loading a single parameter from a tree that has no "#" mark; the flag asks for the "#"
  // keys instead.
  static YStoreContext Loading(YXMLItem& item) { return YStoreContext{YStoreContext::kCurrentKeyForm, &item}; }
};

// The frequency of 100 is stored as its base 10 logarithm, 2, while the gain of 3.5 is stored as
// it is. The view has no entry, because its key is "~".
const char kGoldenState[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<state #=\"1\" #gain=\"3.5\" #freq=\"2\" #count=\"8\" #mode=\"High\" #on=\"1\" #module=\"1\" "
    "#moduleCollapsed=\"1\"><#modulePresetManager selection=\"4\"/>\n</state>\n";

TEST_F(YParameterStoreTest, SavesTheGoldenTreeAndLoadsItBackThroughTextAndYBX) {
  Owner saved;
  saved.Change();
  YXMLItem root(YString("state"));
  Save(saved, root);
  EXPECT_EQ(Text(root), kGoldenState);

  // The same tree is read back twice, once from its text and once from the binary stream, and both
  // must give the same values.
  for (bool throughYBX : {false, true}) {
    YXMLItem reread;
    if (throughYBX) {
      YMemoryStream stream;
      root.SaveToStream(stream, YXMLCompression::None);
      // Saving leaves the stream position at the end, so the load would find nothing to read
      // without this.
      stream.Seek(0, 0);
      ASSERT_TRUE(reread.LoadFromStream(stream).IsComplete());
    } else {
      ParseInto(reread, Text(root));
    }
    Owner loaded;
    Load(loaded, reread);
    EXPECT_DOUBLE_EQ(loaded.gain.GetSetting()->GetValue(), 3.5) << throughYBX;
    EXPECT_DOUBLE_EQ(loaded.gain.GetCurrentValue(), 3.5);
    // Compared with a tolerance because the value has gone through a logarithm and back, which
    // need not return exactly 100.
    EXPECT_NEAR(loaded.frequency.GetSetting()->GetValue(), 100.0, 1e-9);
    EXPECT_EQ(loaded.count.GetSetting()->GetValue(), 8);
    EXPECT_EQ(loaded.mode.GetSetting()->GetValue(), 2);
    EXPECT_TRUE(loaded.on.GetValue());
    EXPECT_TRUE(loaded.module.GetValue());
    EXPECT_TRUE(loaded.module.IsCollapsed());
    EXPECT_EQ(loaded.manager->selection, 4);
    EXPECT_EQ(loaded.view.GetSetting()->GetValue(), 0.0);  // "~" is not loaded
  }
}

TEST_F(YParameterStoreTest, DefaultsAreNotWrittenAndMissingKeysLoadTheClampedDefault) {
  Owner owner;
  YXMLItem root(YString("state"));
  // The gain's default is 0, and a distance of 5e-11 still counts as being at the default, so no
  // "#gain" appears below. The 2e-10 set further down is far enough away to be written.
  owner.gain.GetSetting()->SetValue(5e-11);
  owner.module.SetCollapseOptions(YSwitchParameter::kStoresCollapsed);
  Save(owner, root);
  // The "#" mark and the preset manager's subitem are written even when all parameters are at
  // their defaults.
  EXPECT_EQ(Text(root), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<state #=\"1\"><#modulePresetManager selection=\"0\"/>\n</state>\n");

  owner.gain.GetSetting()->SetValue(2e-10);
  YXMLItem written(YString("state"));
  Save(owner, written);
  EXPECT_TRUE(written.FindAttribute(YHashedName(YString("#gain"))) != nullptr);

  // A default outside a narrowed range loads clamped, into the stored and the current value.
  Owner loaded;
  // Moves the values away first, so that the defaults found after the load must have been put
  // there by it.
  loaded.Change();
  // The range ends at 24, so the missing key has to load 24 and not 30.
  loaded.gain.GetSetting()->SetDefault(30.0);
  YXMLItem empty(YString("state"));
  // Marks the tree as the current key form, which leaves it valid but without a single parameter
  // key.
  empty.SetAttribute(YHashedName(YString("#")), YVariant(true));
  Load(loaded, empty);
  EXPECT_EQ(loaded.gain.GetSetting()->GetValue(), 24.0);
  EXPECT_EQ(loaded.gain.GetCurrentValue(), 24.0);
  EXPECT_TRUE(loaded.gain.WasCurrentChanged());
  EXPECT_EQ(loaded.frequency.GetSetting()->GetValue(), 1000.0);
  EXPECT_EQ(loaded.count.GetSetting()->GetValue(), 1);
  EXPECT_EQ(loaded.mode.GetSetting()->GetValue(), 0);
  EXPECT_FALSE(loaded.on.GetValue());
  EXPECT_FALSE(loaded.module.IsCollapsed());
}

TEST_F(YParameterStoreTest, ExclusionMarkLeavesOnlyStoreAlwaysParameters) {
  Owner owner;
  owner.Change();
  // Cleared on every parameter first, so that count is the only one carrying the flag, whatever
  // registration has set.
  for (int i = 0; i < owner.GetParameterCount(); ++i) owner.GetParameter(i)->SetFlag(YParameterFlag::StoreAlways, false);
  owner.count.SetFlag(YParameterFlag::StoreAlways, true);
  YXMLItem root(YString("preset"));
  // The mark is on the root, while the save and the load are handed only the child. The exclusion
  // therefore has to be found through the parent.
  root.SetFlags(YXMLItem::kFlagExcludeParameters);
  YXMLItem& child = root.AppendSubitem(YString("module"));
  Save(owner, child);
  EXPECT_EQ(child.GetAttributeCount(), 2);  // "#" and "#count"
  EXPECT_TRUE(child.FindAttribute(YHashedName(YString("#count"))) != nullptr);

  Owner loaded;
  loaded.gain.SetFlag(YParameterFlag::StoreAlways, false);
  // The save left this key out, so it is added by hand to give the load something to pass over:
  // the gain must stay at 0 and not become 7.
  child.SetAttribute(YHashedName(YString("#gain")), YVariant(7.0));
  Load(loaded, child);
  EXPECT_EQ(loaded.count.GetSetting()->GetValue(), 8);
  EXPECT_EQ(loaded.gain.GetSetting()->GetValue(), 0.0);
}

TEST_F(YParameterStoreTest, ListsReadOlderFormsAndUnknownNames) {
  Owner owner;
  owner.mode.GetSetting()->SetIndex(1);
  YXMLItem older(YString("state"));  // no "#": the "parameter" keys
  // The name is matched without regard to case, and it wins over the index in the next line:
  // "high" gives 2, although the index says 1.
  older.SetAttribute(YHashedName(YString("parametermodeEnum")), YVariant(YString("high")));
  older.SetAttribute(YHashedName(YString("parametermode")), YVariant(int32_t{1}));
  Load(owner, older);
  EXPECT_EQ(owner.mode.GetSetting()->GetValue(), 2);

  // Without a name the index is used.
  YXMLItem indexOnly(YString("state"));
  indexOnly.SetAttribute(YHashedName(YString("parametermode")), YVariant(int32_t{1}));
  Load(owner, indexOnly);
  EXPECT_EQ(owner.mode.GetSetting()->GetValue(), 1);

  YXMLItem unknown(YString("state"));
  unknown.SetAttribute(YHashedName(YString("#")), YVariant(true));
  // The list still holds 1 from the load before, so the 0 expected below shows that an unknown
  // name resets it to the default instead of leaving it alone.
  unknown.SetAttribute(YHashedName(YString("#mode")), YVariant(YString("Treble")));
  Load(owner, unknown);
  EXPECT_EQ(owner.mode.GetSetting()->GetValue(), 0);
}

TEST_F(YParameterStoreTest, CompleteWritesDefaultsUnderTrimmedKeys) {
  YGainParameter band;
  band.GetSetting()->SetRange(-24.0, 24.0);
  // The key is empty, so it is made from the name, and TrimKey drops the trailing number: "Band 3"
  // is stored as "#Band".
  DefineRangeParameter(band, nullptr, YString("Band 3"), YString(), YTinyString());
  band.SetFlag(YParameterFlag::TrimKey, true);
  YXMLItem root(YString("state"));
  // The complete form writes the value even at its default of 0. The second store, in the form
  // used for ordinary saves, adds nothing to the same item.
  band.Store(Saving(root), YStoreForm::Complete);
  band.Store(Saving(root), YStoreForm::Values);  // at its default: nothing
  EXPECT_EQ(Text(root), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<state #Band=\"0\"/>\n");
}

TEST_F(YParameterStoreTest, SwitchWritesCollapsedOnlyWhenCollapsedOrByDefault) {
  YSwitchParameter module;
  module.Register(nullptr, YString("EQ"), YString("eq"), YTinyString());
  module.SetCollapseOptions(YSwitchParameter::kStoresCollapsed);
  YXMLItem open(YString("state"));
  module.Store(Saving(open), YStoreForm::Values);
  // An open module whose default is open needs no entry, since a missing key loads as open.
  EXPECT_EQ(open.GetAttributeCount(), 0);

  // With collapsed as the default, a missing key would load as collapsed, so the open state has to
  // be written as an explicit 0.
  module.SetCollapseOptions(YSwitchParameter::kStoresCollapsed | YSwitchParameter::kCollapsedDefault);
  YXMLItem always(YString("state"));
  module.Store(Saving(always), YStoreForm::Values);
  EXPECT_EQ(Text(always), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<state #eqCollapsed=\"0\"/>\n");

  YXMLItem none(YString("state"));
  // Opened before the load, so that the collapsed state checked below can only come from the
  // missing key.
  module.SetCollapsed(false);
  module.Store(Loading(none), YStoreForm::Values);
  EXPECT_TRUE(module.IsCollapsed());  // the default of bit 3
}

TEST_F(YParameterStoreTest, LogFrequencyStoresTheLogarithm) {
  YFrequencyParameterWithZeroTextLog frequency;
  frequency.GetSetting()->SetRange(20.0, 20000.0);
  DefineRangeParameter(frequency, nullptr, YString("Cutoff"), YString("cutoff"), YTinyString());
  frequency.GetSetting()->SetValue(1000.0);
  YXMLItem root(YString("state"));
  frequency.Store(Saving(root), YStoreForm::Values);
  // The logarithm of 1000 is 3.
  EXPECT_NEAR(root.FindAttribute(YHashedName(YString("#cutoff")))->GetValue().ToDouble(), 3.0, 1e-15);

  // This is 0.00005 above the minimum. The load returns exactly 20, so a value this close to the
  // end of the range snaps onto it.
  root.SetAttribute(YHashedName(YString("#cutoff")), YVariant(std::log10(20.00005)));
  frequency.Store(Loading(root), YStoreForm::Values);
  EXPECT_EQ(frequency.GetSetting()->GetValue(), 20.0);
}

TEST_F(YParameterStoreTest, KeyedStoresUseTheCallersKeyAndDefault) {
  YXMLItem root(YString("state"));
  root.SetFlags(YXMLItem::kFlagExcludeParameters);  // not consulted
  YRangeParameterOf<> range;
  range.GetSetting()->SetRange(0.0, 10.0);
  DefineRangeParameter(range, nullptr, YString("View"), YString("~"), YTinyString());  // not storable
  YIntParameterOf<> integer;
  integer.GetSetting()->SetRange(0, 10);
  YBoolParameter flag;

  range.GetSetting()->SetValue(4.0);
  // The last argument is the reference that decides whether to write. The value 4 equals it, so
  // nothing is stored, whatever the parameter's own default is.
  YRangeParameter::StoreValue(range, Saving(root), YString("Value"), 4.0);
  YRangeParameter::StoreConverted(range, Saving(root), YString("Converted"), 4.0);  // at the default
  EXPECT_EQ(root.GetAttributeCount(), 0);
  // The same value 4 is now written, because the reference is 2.
  YRangeParameter::StoreValue(range, Saving(root), YString("Value"), 2.0);
  integer.GetSetting()->SetValue(3);
  YIntParameter::StoreValue(integer, Saving(root), YString("Shift"), 0);
  flag.SetValue(true);
  YBoolParameter::StoreValue(flag, Saving(root), YString("Enabled"), false);
  // The caller's keys are used as given, without the "#" in front that the parameters' own keys
  // have.
  EXPECT_EQ(Text(root), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<state Value=\"4\" Shift=\"3\" Enabled=\"1\"/>\n");

  // Both numbers lie outside the ranges of 0 to 10. The integer takes -48 unchanged, while the
  // range parameter ends at 10.
  root.SetAttribute(YHashedName(YString("Shift")), YVariant(int32_t{-48}));
  root.SetAttribute(YHashedName(YString("Value")), YVariant(12.0));
  YRangeParameter::StoreValue(range, Loading(root), YString("Value"), 0.0);
  YIntParameter::StoreValue(integer, Loading(root), YString("Shift"), 0);
  // The flag is true at this point, so the false expected below comes from the reference passed
  // for the missing key.
  YBoolParameter::StoreValue(flag, Loading(root), YString("Missing"), false);
  // The load of "Value" above left the range at 10. The missing "Converted" key replaces that with
  // the reference -5, which is clamped to 0.
  YRangeParameter::StoreConverted(range, Loading(root), YString("Converted"), -5.0);
  EXPECT_EQ(integer.GetSetting()->GetValue(), -48);  // not clamped
  EXPECT_FALSE(flag.GetValue());
  EXPECT_EQ(range.GetSetting()->GetValue(), 0.0);  // the missing key: the reference, clamped
  // Loaded again because the converted load has overwritten the first result. The stored 12 is
  // clamped to 10 in both the set and the current value.
  YRangeParameter::StoreValue(range, Loading(root), YString("Value"), 0.0);
  EXPECT_EQ(range.GetSetting()->GetValue(), 10.0);
  EXPECT_EQ(range.GetCurrentValue(), 10.0);

  // Registered again under a new name and with an empty key in place of "~". StoreUnderID then
  // writes under plain "Shape", with no "#".
  range.Register(nullptr, YString("Shape"), YString(), YTinyString());
  range.GetSetting()->SetDefault(1.0);
  range.GetSetting()->SetValue(6.0);
  YXMLItem byId(YString("state"));
  range.StoreUnderID(Saving(byId));
  EXPECT_EQ(byId.FindAttribute(YHashedName(YString("Shape")))->GetValue().ToDouble(), 6.0);
}

// Damaged trees: every attribute replaced by another kind, a non-finite number or nothing, and
// loaded. Each load either gives values inside their ranges or throws YException.
TEST_F(YParameterStoreTest, DamagedTreesLoadFiniteValuesInRange) {
  Owner saved;
  saved.Change();
  YXMLItem golden(YString("state"));
  Save(saved, golden);
  std::vector<YString> keys;
  // The "#" mark is damaged as well, which can change the key form the rest of the tree is read
  // in.
  for (const char* key : {"#", "#gain", "#freq", "#count", "#mode", "#on", "#module", "#moduleCollapsed"}) {
    keys.push_back(YString(key));
  }
  // Eleven replacements and one removal for each of the eight keys make 96 loads.
  const std::vector<YVariant> replacements = {
      YVariant(kNaN),           YVariant(kInf),          YVariant(-kInf),       YVariant(1e300),
      YVariant(-1e300),         YVariant(YString("x")),  YVariant(YString("")), YVariant(int32_t{INT32_MIN}),
      YVariant(int8_t{1}),      YVariant(float(kNaN)),   YVariant(int64_t{1} << 40),
  };
  int loads = 0;
  for (const YString& key : keys) {
    // The last pass, with r equal to the number of replacements, removes the attribute, so the
    // index into the vector stays in range.
    for (size_t r = 0; r <= replacements.size(); ++r) {
      // Each case starts from a fresh copy of the undamaged tree, so that exactly one attribute is
      // wrong at a time.
      YXMLItem damaged(golden);
      if (r == replacements.size()) {
        damaged.RemoveAttribute(YHashedName(key));
      } else {
        damaged.SetAttribute(YHashedName(key), replacements[r]);
      }
      Owner loaded;
      // Refusing the tree with a YException is an accepted result. An exception of another type is
      // not caught here and fails the test.
      try {
        Load(loaded, damaged);
      } catch (const YException&) {
        continue;
      }
      // Counts the loads that completed; the check after the loops keeps the test from passing
      // when every load throws.
      ++loads;
      const YRangeParameter* ranges[] = {&loaded.gain, &loaded.frequency};
      for (const YRangeParameter* p : ranges) {
        const double v = p->GetSetting()->GetValue();
        EXPECT_TRUE(std::isfinite(v) && v >= p->GetSetting()->GetMinimum() && v <= p->GetSetting()->GetMaximum())
            << U(key).size() << " " << r;
        // The current value must follow the loaded one, or rendering could go on with a value that
        // the checks above never saw.
        EXPECT_EQ(p->GetCurrentValue(), v);
      }
      EXPECT_GE(loaded.count.GetSetting()->GetValue(), 1);
      EXPECT_LE(loaded.count.GetSetting()->GetValue(), 64);
      EXPECT_GE(loaded.mode.GetSetting()->GetValue(), 0);
      EXPECT_LE(loaded.mode.GetSetting()->GetValue(), 2);
    }
  }
  EXPECT_GT(loads, 0);

  // A non-finite stored double counts as missing: the default comes back, not NaN.
  Owner loaded;
  // Gain and count start at 3.5 and 8, so the 0 and 1 expected below must have been set by the
  // load.
  loaded.Change();
  YXMLItem nan(golden);
  nan.SetAttribute(YHashedName(YString("#gain")), YVariant(kNaN));
  nan.SetAttribute(YHashedName(YString("#count")), YVariant(kInf));
  Load(loaded, nan);
  EXPECT_EQ(loaded.gain.GetSetting()->GetValue(), 0.0);
  EXPECT_EQ(loaded.count.GetSetting()->GetValue(), 1);
}

}  // namespace
