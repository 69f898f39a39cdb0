// The multiband layer's host table: the order of its rows, the rows in use by band count, and the
// spread of a band plug-in's change to the other bands (Link, Alt in the open editor, the lock).
#include "plugin/multiband/YAudioPluginMB.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YPrompts.h"
#include "model/base/YPluginConfiguration.h"
#include "plugin/YPluginTestSupport.h"

namespace {

// A percentage that can be made to fail when a value is set.
class FailingPercent : public YPercentParameter {
 public:
  bool fails = false;
  // While fails is set, the throw comes before the base call, so the failed set leaves the value
  // as it was. A test thus sees an exception in the middle of a spread, not a changed value.
  bool SetNormalized(double position) override {
    if (fails) throw std::runtime_error("copy failed");
    return YPercentParameter::SetNormalized(position);
  }
};

// A band or master plug-in with a single parameter of its own. In the layer's table that parameter
// shows up under a prefix, as "Band 2 - Amount" or "Master - Amount", which makes a row easy to
// trace back to its plug-in.
class AmountBand : public YAudioPlugin {
 public:
  AmountBand() {
    plugin_test::MakeLight(*this);
    DefineRangeParameter(amount, this, YString("Amount"), YString("Amount"), YTinyString());
  }
  FailingPercent amount;
};

// A layer whose six band slots are filled whatever the band count, so that rows and values of
// bands out of use can be looked at too. The plug-ins go in by the constructor because MakeTable
// calls Initialize and builds the table right after it.
class TableLayer : public YAudioPluginMB {
 public:
  explicit TableLayer(bool fromPlugins = false, bool master = false) {
    plugin_test::MakeLight(*this);
    Options.HasTempGain = true;
    Options.BandsFromPlugins = fromPlugins;
    // This text becomes the first part of the master's row keys: "Master" and the parameter
    // "Amount" give "Master - Amount".
    MasterParameterPrefix = YString("Master");
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<AmountBand>());
    if (master) MasterPlugin = std::make_unique<AmountBand>();
  }
  // The index counts from zero while the row keys count from one: Band(1) holds the value of "Band
  // 2 - Amount". The unchecked cast holds because the constructor puts nothing but AmountBand into
  // BandPlugins.
  AmountBand& Band(int i) { return static_cast<AmountBand&>(*BandPlugins[static_cast<size_t>(i)]); }
  int changes = 0;
  // Counts a call before handing it on, so the nested calls that a spread makes for its copies are
  // counted as well as the outer one.
  void ParameterChanged(int32_t index, double value) override {
    ++changes;
    YAudioPluginMB::ParameterChanged(index, value);
  }
};

// The rows as the layer collects them, before the core moves the automatable ones to the front.
std::vector<std::string> Keys(YAudioPluginMB& plugin) {
  // Collecting starts from an empty table, so that the keys read are those of this one pass. The
  // clear and rebuild at the end put the regular table back, and the layer can be used by row
  // index afterwards.
  plugin.ClearParameters();
  plugin.CollectParameters();
  std::vector<std::string> keys;
  for (int32_t i = 0; i < plugin.GetRowCount(); ++i) keys.push_back(plugin.GetRow(i).GetKey());
  plugin.ClearParameters();
  plugin.RebuildParameterTable();
  return keys;
}

// Gives the first position of the key, or -1 when it is absent. Callers must test for that before
// using the result as an index.
int Find(const std::vector<std::string>& keys, const std::string& key) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

// An index into the rebuilt table. It is not interchangeable with a position in the list from
// Keys, which is taken before the automatable rows move to the front.
int RowOf(YAudioPluginMB& layer, const char* key) { return layer.GetParameterIndex(YString(key)); }

// Restores the process-wide switch a test turns.
struct ACMScope {
  // The member initializer runs before the constructor's body, so the old value is read before
  // SetACM replaces it.
  bool before = YPluginConfiguration::GetACM();
  explicit ACMScope(bool on) { YPluginConfiguration::SetACM(on); }
  ~ACMScope() { YPluginConfiguration::SetACM(before); }
};

// KeepsParameterOrder is set after Initialize, so the table is cleared and built once more.
// Without that the rows would still be in the order chosen before the flag was set.
std::unique_ptr<TableLayer> MakeTable(bool fromPlugins = false, bool master = false, bool keepOrder = true) {
  auto layer = std::make_unique<TableLayer>(fromPlugins, master);
  layer->Initialize();
  layer->KeepsParameterOrder = keepOrder;
  layer->ClearParameters();
  layer->RebuildParameterTable();
  return layer;
}

}  // namespace

TEST(YAudioPluginMBTest, HostTableOrder) {
  ACMScope acm(false);
  auto layer = MakeTable(false, true);
  const std::vector<std::string> keys = Keys(*layer);
  // The layer's own rows are keyed by their full names, the band plug-ins' rows as every plug-in's.
  std::vector<std::string> layerRows{"Dry/Wet",
                                     "Input gain",
                                     "Output gain",
                                     "Temporary gain",
                                     "Crossover type",
                                     "Crossover analog mode",
                                     "Level crossover slope",
                                     "Level crossover value",
                                     "Crossover tone",
                                     "Crossover smoothing",
                                     "Crossover transient release",
                                     "Crossover transient resolution",
                                     "Crossover spectral resolution"};
  // The band rows count from one, and there is one limit fewer than there are bands, since a limit
  // lies between two neighbours. Mute and bypass alternate band by band instead of forming two
  // blocks.
  for (int i = 1; i <= 6; ++i) layerRows.push_back("Band gain " + std::to_string(i));
  for (int i = 1; i <= 5; ++i) layerRows.push_back("Band limit " + std::to_string(i));
  for (int i = 1; i <= 6; ++i) layerRows.push_back("Band panorama " + std::to_string(i));
  for (int i = 1; i <= 6; ++i) {
    layerRows.push_back("Band mute " + std::to_string(i));
    layerRows.push_back("Band bypass " + std::to_string(i));
  }
  layerRows.push_back("Master - Amount");
  for (int i = 1; i <= 6; ++i) layerRows.push_back("Band " + std::to_string(i) + " - Amount");
  // Rows that are not the layer's may come before "Dry/Wet", so the offsets further down count
  // from its position and not from zero.
  const int first = Find(keys, "Dry/Wet");
  ASSERT_GE(first, 0);
  std::vector<std::string> seen;
  for (const std::string& key : keys) {
    // Keeps the known keys in table order and passes over the others. The comparison then fails on
    // a missing key, a swapped pair and a key that appears twice.
    if (Find(layerRows, key) >= 0) seen.push_back(key);
  }
  EXPECT_EQ(seen, layerRows);
  // The layer's rows follow one another from "Dry/Wet" on, each band's rows together.
  EXPECT_EQ(keys[static_cast<size_t>(first + 12)], "Crossover spectral resolution");
  // The offsets follow from the block sizes: 13 general rows take 0 to 12, gains 13 to 18, limits
  // 19 to 23, panoramas 24 to 29, and six mute and bypass pairs 30 to 41.
  EXPECT_EQ(keys[static_cast<size_t>(first + 13)], "Band gain 1");
  EXPECT_EQ(keys[static_cast<size_t>(first + 41)], "Band bypass 6");
}

TEST(YAudioPluginMBTest, HostTablePanoramasFollowACMAndTheOrderFlag) {
  struct Case {
    bool acm, keepOrder, last;
  };
  // The panoramas move to the end just when ACM is on and the order need not be kept. Either
  // condition alone leaves them behind the limits.
  for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.acm << c.keepOrder);
    ACMScope acm(c.acm);
    auto layer = MakeTable(false, false, c.keepOrder);
    const std::vector<std::string> keys = Keys(*layer);
    const int pan = Find(keys, "Band panorama 1");
    ASSERT_GE(pan, 0);
    if (c.last) {
      // Six panorama rows at the very end means that the first one sits six before the size and
      // the sixth is the last row.
      EXPECT_EQ(pan, static_cast<int>(keys.size()) - 6);
      EXPECT_EQ(keys.back(), "Band panorama 6");
    } else {
      EXPECT_EQ(pan, Find(keys, "Band limit 5") + 1);
    }
  }
}

// With the bands taken from plug-ins, the layer's general rows and the master's rows stay, and no
// key may start with the band word, neither "Band gain 1" nor "Band 1 - Amount".
TEST(YAudioPluginMBTest, HostTableWithBandsFromPluginsHasNoBandRows) {
  ACMScope acm(true);
  auto layer = MakeTable(true, true, false);
  const std::vector<std::string> keys = Keys(*layer);
  EXPECT_GE(Find(keys, "Crossover type"), 0);
  EXPECT_GE(Find(keys, "Master - Amount"), 0);
  for (const std::string& key : keys) {
    // With a start position of 0, rfind can match at the beginning of the key and nowhere else, so
    // a result of 0 means that the key starts with "Band ".
    EXPECT_NE(key.rfind("Band ", 0), 0u) << key;
  }
}

TEST(YAudioPluginMBTest, RowsInUseFollowTheBandCount) {
  auto layer = MakeTable();
  struct Case {
    const char* key;
    int bands;
    bool active;
  };
  // A row is out of use when the number in its key exceeds the band count: 3 against 2 is
  // inactive, 3 against 3 is active. "Band gain 4" has a letter where the number would be, reads
  // as 0 and stays active even with one band.
  const Case cases[] = {{"Band 3 - Amount", 2, false}, {"Band 3 - Amount", 3, true}, {"Band 6 - Amount", 5, false},
                        {"Band gain 4", 1, true},      {"Crossover type", 1, true}};
  for (const Case& c : cases) {
    // The count is written straight to the field. The table keeps its rows, and only the answer
    // about their use changes.
    layer->BandCount = c.bands;
    EXPECT_EQ(layer->IsParameterActive(RowOf(*layer, c.key)), c.active) << c.key << " " << c.bands;
  }
  // Keys that are not rows of the table: read from the key text alone.
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("Band "), 0);
  // The band word matches in either case but needs the space after it: "Bands" and "Ban" give no
  // number at all, while "Band " without digits gives 0. A sign is read, and a number too large
  // for 32 bits stops at the largest int.
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("band x"), 0);
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("Band -2 - x"), -2);
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("Band 99999999999 - x"), 2147483647);
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("Bands"), std::nullopt);
  EXPECT_EQ(YAudioPluginMB::ReadBandNumber("Ban"), std::nullopt);
  // An index outside the table counts as in use.
  EXPECT_TRUE(layer->IsParameterActive(-1));
}

TEST(YAudioPluginMBTest, RowsWithALetterAfterTheBandWordAreAlwaysInUse) {
  auto layer = std::make_unique<TableLayer>(false, true);
  // The prefix must be in place before the table is built. It makes a master key, "Band x -
  // Amount", that looks like a band's row, yet its number reads as 0 and so never exceeds a band
  // count.
  layer->MasterParameterPrefix = YString("Band x");
  layer->Initialize();
  layer->ClearParameters();
  layer->RebuildParameterTable();
  const int row = RowOf(*layer, "Band x - Amount");
  ASSERT_GE(row, 0);
  for (int bands : {1, 6}) {
    layer->BandCount = bands;
    EXPECT_TRUE(layer->IsParameterActive(row)) << bands;
  }
}

namespace {

// The hook is a plain function without state of its own, so the modifiers it reports have to sit
// in a variable at namespace scope.
uint32_t gModifiers = 0;
uint32_t ReportModifiers() { return gModifiers; }

// Answers the key modifiers the test sets; restores the hooks before.
struct ModifierScope {
  // A member and not a local of the constructor, because its address is handed to SetPromptHooks
  // and must stay valid until the destructor puts the earlier hooks back.
  YPromptHooks hooks;
  const YPromptHooks* before;
  explicit ModifierScope(uint32_t modifiers) {
    gModifiers = modifiers;
    hooks.getKeyModifiers = &ReportModifiers;
    before = SetPromptHooks(&hooks);
  }
  ~ModifierScope() { SetPromptHooks(before); }
};

// Reads all six bands, including those beyond the band count, so that a test can show that unused
// bands were left alone.
std::vector<double> Amounts(TableLayer& layer) {
  std::vector<double> values;
  for (int i = 0; i < 6; ++i) values.push_back(layer.Band(i).amount.GetNormalized());
  return values;
}

// Acts as a host does: the value is set first and then reported, and the report is what starts a
// spread. A failed ASSERT_GE leaves only this helper, which must return void for it; the calling
// test goes on.
void Change(TableLayer& layer, const char* key, double value) {
  const int row = RowOf(layer, key);
  ASSERT_GE(row, 0) << key;
  YParameterInterface* parameter = layer.GetHostParameter(row);
  parameter->SetNormalized(value);
  layer.ParameterChanged(row, value);
}

}  // namespace

TEST(YAudioPluginMBTest, LinkSpreadsABandChangeToTheOtherBandsInUse) {
  auto layer = MakeTable();
  layer->BandCount = 3;
  layer->Link = true;
  const std::vector<double> before = Amounts(*layer);
  // Resets the counter after the set-up, so that the 3 expected below is one outer call plus one
  // for each of the two copies to bands 1 and 3.
  layer->changes = 0;
  Change(*layer, "Band 2 - Amount", 0.25);
  const std::vector<double> after = Amounts(*layer);
  EXPECT_DOUBLE_EQ(after[0], 0.25);
  EXPECT_DOUBLE_EQ(after[1], 0.25);
  EXPECT_DOUBLE_EQ(after[2], 0.25);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
  // The change itself and one nested call per copy, which stops at the lock.
  EXPECT_EQ(layer->changes, 3);
  // The lock must be free again after a spread, or later changes would stay in their own band.
  EXPECT_EQ(layer->LinkLock.load(), 0);

  // The layer's own band gain never spreads.
  Change(*layer, "Band gain 2", 0.75);
  EXPECT_NE(layer->BandGains[0]->GetNormalized(), 0.75);
  EXPECT_NE(layer->BandGains[2]->GetNormalized(), 0.75);

  // A spread under way: nothing more spreads.
  layer->LinkLock.store(1);
  // With the lock held by hand, band 1 takes 0.5 for itself, while band 2 keeps the 0.25 from the
  // first spread. The lock is then released by hand, as no spread owns it.
  Change(*layer, "Band 1 - Amount", 0.5);
  EXPECT_DOUBLE_EQ(layer->Band(1).amount.GetNormalized(), 0.25);
  layer->LinkLock.store(0);
}

TEST(YAudioPluginMBTest, WithoutLinkAltSpreadsOnlyWithTheEditorOpen) {
  plugin_test::RecordingWindowOperations operations;
  struct Case {
    bool window, alt, spreads;
  };
  // Alt needs a plug-in window whose editor is shown. Alt without a window and a window without
  // Alt both leave the other bands as they were.
  for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, true},
                        Case{true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.window << c.alt);
    auto layer = MakeTable();
    layer->BandCount = 3;
    int window = 0;
    if (c.window) {
      layer->SetPluginWindow(plugin_test::FakeWindow(window), &operations);
      layer->GetPrimarySettings().EditorShown = 1;
    }
    ModifierScope modifiers(c.alt ? kKeyModifierAlt : 0u);
    Change(*layer, "Band 1 - Amount", 0.125);
    // An exact comparison is fine here because 0.125 has an exact binary form. Both sides are
    // truth values, so one line covers the cases that spread and those that do not.
    EXPECT_EQ(layer->Band(2).amount.GetNormalized() == 0.125, c.spreads);
    // The window is taken off before the iteration ends: the local behind it is declared after the
    // layer and so is destroyed before it.
    layer->SetPluginWindow(nullptr, &operations);
  }
  // Alt with the editor closed.
  auto layer = MakeTable();
  int window = 0;
  layer->SetPluginWindow(plugin_test::FakeWindow(window), &operations);
  // A window is set, but the editor in it counts as closed, so Alt must not spread the change.
  layer->GetPrimarySettings().EditorShown = 0;
  ModifierScope modifiers(kKeyModifierAlt);
  Change(*layer, "Band 1 - Amount", 0.125);
  EXPECT_NE(layer->Band(1).amount.GetNormalized(), 0.125);
  layer->SetPluginWindow(nullptr, &operations);
}

TEST(YAudioPluginMBTest, AThrowingCopyLeavesTheLinkLockFree) {
  auto layer = MakeTable();
  layer->BandCount = 2;
  layer->Link = true;
  // Band(1) is the target of the copy, not the source. The change to band 1 itself succeeds, and
  // the exception then comes out of ParameterChanged through Change.
  layer->Band(1).amount.fails = true;
  EXPECT_THROW(Change(*layer, "Band 1 - Amount", 0.5), std::runtime_error);
  // The lock must be given back on the way out of an exception as well, otherwise one failed copy
  // would end linking for the rest of the layer's life.
  EXPECT_EQ(layer->LinkLock.load(), 0);
}

// ---- the settings store ----

namespace {

// Store works in both directions: the kSaving flag makes it write into the item, and without the
// flag, as in Load, it reads from it.
void Save(YAudioPluginMB& layer, YXMLItem& item) { layer.Store(YStoreContext{YStoreContext::kSaving, &item}); }
void Load(YAudioPluginMB& layer, YXMLItem& item) { layer.Store(YStoreContext{0, &item}); }

// The marker text tells a missing attribute from one that is present but empty.
std::string Attribute(const YXMLItem& item, const char* key) {
  return item.GetAttributeText(YHashedName(YString(key)), YString("<none>")).ToUTF8();
}

void Set(YXMLItem& item, const char* key, const YVariant& value) { item.SetAttribute(YHashedName(YString(key)), value); }

}  // namespace

TEST(YAudioPluginMBTest, StoreConvertsOlderCrossoverKeys) {
  struct Case {
    std::vector<const char*> on;
    int type;
  };
  // The fixed-Q key refines the linear-phase one, from 2 to 3, and the disabled key wins over the
  // level and linear-phase keys set beside it. With none of the keys present the type becomes 0.
  const Case cases[] = {{{"LinearPhaseCrossover"}, 2},
                        {{"LinearPhaseCrossover", "LinearPhaseCrossoverFixedQ"}, 3},
                        {{"CrossoverLevel"}, 4},
                        {{"CrossoverDisabled", "CrossoverLevel", "LinearPhaseCrossover"}, 7},
                        {{}, 0}};
  for (const Case& c : cases) {
    auto layer = MakeTable();
    // Starts from a type that no case expects, so a load that left the type untouched would show,
    // above all in the case without keys.
    layer->CrossoverType.GetSetting()->SetIndex(5);
    YXMLItem item(YString("layer"));
    for (const char* key : c.on) Set(item, key, YVariant(true));
    Load(*layer, item);
    EXPECT_EQ(layer->CrossoverType.GetSetting()->GetValue(), c.type) << c.on.size();
  }
}

TEST(YAudioPluginMBTest, StoreLooksCrossoverNamesUpWithoutCase) {
  struct Case {
    const char* key;
    const char* text;  // null: missing
    int value;
  };
  // The two lists fall back differently: an unknown or empty type becomes 0, an unknown or missing
  // mode becomes 3.
  const Case cases[] = {{"CrossoverType", "LINEAR-PHASE", 2}, {"CrossoverType", "nonsense", 0},
                        {"CrossoverType", "", 0},             {"CrossoverMode", "12dB/oct", 2},
                        {"CrossoverMode", nullptr, 3},        {"CrossoverMode", "fast", 3}};
  for (const Case& c : cases) {
    auto layer = MakeTable();
    layer->CrossoverType.GetSetting()->SetIndex(5);
    layer->CrossoverMode.GetSetting()->SetIndex(6);
    YXMLItem item(YString("layer"));
    // Gives each item a valid type. The type cases then replace it with their own text, and the
    // mode cases leave it standing.
    Set(item, "CrossoverType", YVariant(YString("Analog")));
    if (c.text != nullptr) Set(item, c.key, YVariant(YString(c.text)));
    Load(*layer, item);
    YListParameter& list = std::string(c.key) == "CrossoverType" ? layer->CrossoverType : layer->CrossoverMode;
    EXPECT_EQ(list.GetSetting()->GetValue(), c.value) << c.key << " " << (c.text ? c.text : "missing");
  }
  auto layer = MakeTable();
  YXMLItem item(YString("layer"));
  Set(item, "CrossoverType", YVariant(YString("Disabled")));
  Load(*layer, item);
  EXPECT_EQ(layer->CrossoverType.GetSetting()->GetValue(), 7);
  // Loading also changes the item: the older name "Disabled" selects type 7 and is replaced in the
  // tree by that type's present name.
  EXPECT_EQ(Attribute(item, "CrossoverType"), "Parallel");
}

TEST(YAudioPluginMBTest, StoreBandCount) {
  {
    auto layer = MakeTable();
    // A count of one is left out of the store, which works because a missing count loads as one,
    // as the case with 1000 below shows.
    layer->SetBandCount(1);
    YXMLItem item(YString("layer"));
    Save(*layer, item);
    EXPECT_EQ(Attribute(item, "BandCount"), "<none>");
    EXPECT_TRUE(item.HasSubitem(YString("CrossoverAnalyzer2")));
  }
  struct Case {
    int stored;  // 1000: missing
    int loaded;
  };
  // The loaded count is held between 1 and 6: 9 becomes 6, and 0 and -3 become 1.
  for (const Case& c : {Case{9, 6}, Case{0, 1}, Case{-3, 1}, Case{1000, 1}, Case{4, 4}}) {
    auto layer = MakeTable();
    YXMLItem item(YString("layer"));
    // Called for the child and not for its result: with a band child the item has the form of a
    // layer's store and not that of a single module, which loads as one band.
    item.GetSubitem(YString("band0"));
    if (c.stored != 1000) Set(item, "BandCount", YVariant(static_cast<int32_t>(c.stored)));
    Load(*layer, item);
    EXPECT_EQ(layer->BandCount, c.loaded) << c.stored;
  }
}

TEST(YAudioPluginMBTest, StoreSwitchesAgainstTheirLoadDefaults) {
  auto layer = MakeTable();
  YXMLItem fresh(YString("layer"));
  Save(*layer, fresh);
  // A switch is written only when it differs from the value a load assumes for a missing key, and
  // that need not be a new layer's value. The pan switch starts on and is assumed on, so it is
  // left out; the output gain switch starts on but is assumed off, so it is written.
  EXPECT_EQ(Attribute(fresh, "DryWetAffectsInputPan"), "<none>");
  EXPECT_EQ(Attribute(fresh, "MBDryWetAffectsOutputGain"), "1");
  layer->DryWetAffectsInputPan = false;
  YXMLItem item(YString("layer"));
  Save(*layer, item);
  EXPECT_EQ(Attribute(item, "DryWetAffectsInputPan"), "0");
  auto other = MakeTable();
  Load(*other, item);
  EXPECT_FALSE(other->DryWetAffectsInputPan);
  // An empty item does not leave the switches alone. Each missing key sets its load default, so
  // the pan switch goes from off back to on.
  YXMLItem empty(YString("layer"));
  Load(*other, empty);
  EXPECT_FALSE(other->MBDryWetAffectsOutputGain);
  EXPECT_TRUE(other->DryWetAffectsInputPan);
}

TEST(YAudioPluginMBTest, StoreRoundTripOfBandsAndLimits) {
  auto layer = MakeTable();
  layer->SetBandCount(3);
  layer->Link = true;
  layer->BandGains[1]->WriteLoaded(-6.0);
  layer->BandMutes[2]->SetValue(true);
  layer->Band(1).amount.SetNormalized(0.3);
  YXMLItem item(YString("layer"));
  Save(*layer, item);
  EXPECT_EQ(Attribute(item, "Link"), "1");
  // The children count from zero and exist just for the bands in use: three bands give band0 to
  // band2.
  EXPECT_TRUE(item.HasSubitem(YString("band2")));
  EXPECT_FALSE(item.HasSubitem(YString("band3")));

  auto other = MakeTable();
  // Starts with more bands than the store holds, so the load has to lower the count and not merely
  // raise it.
  other->SetBandCount(5);
  Load(*other, item);
  EXPECT_EQ(other->BandCount, 3);
  EXPECT_TRUE(other->Link);
  EXPECT_DOUBLE_EQ(other->BandGains[1]->GetSetting()->GetValue(), -6.0);
  EXPECT_TRUE(other->BandMutes[2]->GetValue());
  EXPECT_NEAR(other->Band(1).amount.GetNormalized(), 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(other->BandLimits[0]->GetSetting()->GetValue(), layer->BandLimits[0]->GetSetting()->GetValue());

  // A limit beyond the range loads clamped.
  Set(item, "Limit0", YVariant(9.0));
  // Loads the same tree a second time into a layer that already holds it. The 9.0 lies above the
  // range and comes out as its upper end.
  Load(*other, item);
  EXPECT_DOUBLE_EQ(other->BandLimits[0]->GetSetting()->GetValue(), YBandLimitSetting::kMaximum);
}

TEST(YAudioPluginMBTest, StoreWithBandsFromPluginsLeavesTheBandsOut) {
  auto layer = MakeTable(true);
  YXMLItem item(YString("layer"));
  Save(*layer, item);
  EXPECT_EQ(Attribute(item, "Link"), "<none>");
  EXPECT_EQ(Attribute(item, "BandCount"), "<none>");
  EXPECT_EQ(Attribute(item, "Gain0"), "<none>");
}

TEST(YAudioPluginMBTest, StoreOfASingleBandModuleLoadsIntoBandZero) {
  auto layer = MakeTable();
  YXMLItem flat(YString("layer"));
  layer->Band(0).amount.SetNormalized(0.7);
  // The band writes its settings straight into the root item, with no band children. The layer
  // must take such a tree as one band and hand the root to band zero.
  layer->Band(0).Store(YStoreContext{YStoreContext::kSaving, &flat});
  auto other = MakeTable();
  Load(*other, flat);
  EXPECT_EQ(other->BandCount, 1);
  EXPECT_NEAR(other->Band(0).amount.GetNormalized(), 0.7, 1e-9);
}

namespace {

std::string Text(const YXMLItem& item) {
  YMemoryStream stream;
  item.SaveAsText(stream, false, true);
  // The length is passed along because the stream's bytes need not end in a zero.
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

// The store of a three-band layer with "Linear-phase", a tone of 3 dB, band 2's gain at -6 dB,
// band 3 muted and band 2's plug-in changed: the layer's keys in store order, the analyzer child,
// then the band children.
std::string GoldenStoreText() {
  // Settings at their load defaults are absent, so only changed values and those that differ from
  // the assumed ones appear. Indices count from zero: Gain1 is band 2, Mute2 is band 3, and three
  // bands have two limits. A change to a default or to the order in which keys are stored changes
  // this text.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<layer CrossoverMode=\"24dB/oct\" CrossoverType=\"Linear-phase\" DryWetAffectsInputGain=\"1\" "
         "MBDryWetAffectsOutputGain=\"1\" CSSlope=\"3\" Link=\"1\" BandCount=\"3\" Limit0=\"2.30102999566\" "
         "Limit1=\"3.30102999566\" Gain1=\"-6\" Mute2=\"1\" #=\"1\" Version=\"67840\" ControllersEnabled=\"0\" "
         "MaxLFOBlockSize=\"32\"><CrossoverAnalyzer2 Source=\"2\" Smoothness=\"0.05\" RainbowEnabled=\"1\" "
         "WindowType=\"Hann\" AxisColor=\"00000000\" GridColor=\"00000000\"><SmoothnessEnv ENVPRESET=\"2\"/>"
         "<Prefiltering><Point x=\"1.30102999566\" FlagsB=\"-115\"/>"
         "<Point x=\"4.30102999566\" FlagsB=\"-115\"/></Prefiltering>"
         "<AP0 Enabled=\"1\" Peaks=\"1\" ShowColorValues=\"1\"/></CrossoverAnalyzer2>\n"
         "<band0 #=\"1\" Version=\"67840\" ControllersEnabled=\"0\" MaxLFOBlockSize=\"32\"/>\n"
         "<band1 #=\"1\" #Amount=\"0.3\" Version=\"67840\" ControllersEnabled=\"0\" MaxLFOBlockSize=\"32\"/>\n"
         "<band2 #=\"1\" Version=\"67840\" ControllersEnabled=\"0\" MaxLFOBlockSize=\"32\"/>\n"
         "</layer>\n";
}

}  // namespace

TEST(YAudioPluginMBTest, StoreGoldenTextAndRoundTripThroughTextAndYBX) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    auto layer = MakeTable();
    layer->SetBandCount(3);
    layer->Link = true;
    layer->CrossoverType.GetSetting()->SetIndex(2);
    layer->CSSlope.WriteLoaded(3.0);
    layer->BandGains[1]->WriteLoaded(-6.0);
    layer->BandMutes[2]->SetValue(true);
    layer->Band(1).amount.SetNormalized(0.3);
    YXMLItem first(YString("layer"));
    Save(*layer, first);
    // The first save settles the analyzer's source to what a load gives (no signal is offered).
    YXMLItem saved(YString("layer"));
    Save(*layer, saved);
    EXPECT_EQ(Text(saved), GoldenStoreText());

    // The guard turns the binary form off for the text run and leaves it on for the other, for as
    // long as the iteration lasts.
    settings_test::DisableYBXGuard form(!binary);
    YMemoryStream stream;
    saved.SaveToStream(stream, YXMLCompression::None);
    // Saving leaves the position behind the last byte, so the stream must go back to its start
    // before it is read.
    stream.Seek(0, kSeekStart);
    YXMLItem read(YString("layer"));
    (void)read.LoadFromStream(stream);
    auto other = MakeTable();
    Load(*other, read);
    YXMLItem again(YString("layer"));
    Save(*other, again);
    // Both runs compare the text form, so the binary path has to bring back the same keys, values
    // and order as the text path.
    EXPECT_EQ(Text(again), Text(saved));
    EXPECT_EQ(other->BandCount, 3);
    EXPECT_EQ(other->CrossoverType.GetSetting()->GetValue(), 2);
    EXPECT_NEAR(other->Band(1).amount.GetNormalized(), 0.3, 1e-9);
  }
}

TEST(YAudioPluginMBTest, StoreReadsTheAnalyzerOnlyWhenPresentAndLeavesDefaultLimitsOut) {
  auto layer = MakeTable();
  layer->SetBandCount(3);
  YXMLItem item(YString("layer"));
  Save(*layer, item);
  EXPECT_TRUE(item.HasSubitem(YString("CrossoverAnalyzer2")));

  // A tree without the analyzer child leaves the analyzer's settings as they are and adds no child.
  auto other = MakeTable();
  // The switch is set away from what the saved tree holds, so that one load can show it untouched
  // and the next can show it read.
  other->Analyzer.settings.freeze = true;
  YXMLItem bare(YString("layer"));
  Load(*other, bare);
  EXPECT_TRUE(other->Analyzer.settings.freeze);
  EXPECT_FALSE(bare.HasSubitem(YString("CrossoverAnalyzer2")));
  Load(*other, item);
  EXPECT_FALSE(other->Analyzer.settings.freeze);

  // The store compares a limit with the limit's own default (440 Hz), not with the split a band
  // count starts from: a limit moved onto that default, or within the tolerance of it, is not written.
  YBandLimitParameter& limit = *layer->BandLimits[1];
  limit.GetSetting()->SetValue(YBandLimitSetting::kDefault);
  // The offset of 1e-12 tests the tolerance: the value is not equal to the default, yet it counts
  // as unchanged.
  layer->BandLimits[0]->GetSetting()->SetValue(YBandLimitSetting::kDefault + 1e-12);
  YXMLItem unchanged(YString("layer"));
  Save(*layer, unchanged);
  EXPECT_EQ(Attribute(unchanged, "Limit0"), "<none>");
  EXPECT_EQ(Attribute(unchanged, "Limit1"), "<none>");
  auto loaded = MakeTable();
  loaded->SetBandCount(3);
  // The band count has moved the limits to its own starting split by now, so this load must write
  // the limit's default over it for the missing key. Otherwise a limit left out on saving would
  // come back at another place.
  Load(*loaded, unchanged);
  EXPECT_DOUBLE_EQ(loaded->BandLimits[1]->GetSetting()->GetValue(), YBandLimitSetting::kDefault);
  // An offset far beyond the tolerance, so the limit has to be written this time.
  limit.GetSetting()->SetValue(YBandLimitSetting::kDefault + 0.25);
  YXMLItem changed(YString("layer"));
  Save(*layer, changed);
  EXPECT_NE(Attribute(changed, "Limit1"), "<none>");
}
