// The product's own data as the product loads it: the signal chain's slots with their routing,
// the nested preamp, the module settings that differ from the modules' defaults and the two
// modulators; the description's outline and its 70 layout elements; and the chain's gain: unity
// for a quiet tone (each console equalizer alone, the whole chain) and finite for a full-scale
// square wave.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "dsp/YTierTestSupport.h"
#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modulators/YLFO.h"

namespace {

// Registration comes before Initialize, which loads the chain and fills its slots from the module
// catalogue. Setup is not called here, so the tests that use this directly read the state as
// loaded, with no audio processed; ProductAtRate goes on from here to a plug-in that can process.
std::unique_ptr<CustomPlugin> InitializedProduct() {
  RegisterCatalogueModules();
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  return plugin;
}

// Searches one engine's own slots and does not descend: "Pre Mojo" is found through the preamp's
// engine, not through the product. The label must match exactly. An unknown label gives nullptr,
// and callers that dereference the result directly rely on the label being in the chain.
YAudioPluginModular::Slot* ChainSlot(YAudioPluginModular& engine, const std::string& label) {
  for (int32_t i = 0; i < engine.GetSlotCount(); ++i) {
    auto* slot = static_cast<YAudioPluginModular::Slot*>(engine.GetSlot(i));
    if (slot->FullName.ToUTF8() == label) return slot;
  }
  return nullptr;
}

// The module parameter stored under "#" + id.
YParameter* StoredParameter(YAudioPlugin& module, const std::string& id) {
  for (int32_t i = 0; i < module.GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<YParameter*>(module.GetParameter(i));
    // The cast skips parameters of other kinds, and the key comparison is exact, case included, so
    // the ids in the tables must be spelled as stored: "kneesize1" but "Release".
    if (parameter != nullptr && parameter->GetStorageKey(YKeyForm::Current, YKeyTrim::Keep).ToUTF8() == "#" + id) {
      return parameter;
    }
  }
  return nullptr;
}

// One expected slot of the root grid. In the masks bit n stands for column n, so maskOut is 1 <<
// column: the preamp in column 3 writes 8. maskInSteal is a subset of maskIn in every row of the
// table.
struct SlotRow {
  const char* label;
  const char* name;
  int32_t column, row;
  uint64_t maskIn, maskInSteal, maskOut;
};

// The rows trace the signal path. The preamp writes column 3, where the three equalizers follow
// one another in place (8 in, 8 out). The three compressor inputs each read that bus and copy it
// to columns 0, 1 and 2. "Comp Select" reads all three lanes (1 + 2 + 4 = 7) and writes column 2.
// "Comp Mix" reads 12, which is the selected lane (4) plus the equalizers' bus (8), so the dry
// signal in column 3 has to survive until row 13.
TEST(CustomPluginDataTest, TheChainPlacesItsSlotsWithTheirRoutingAndModulators) {
  auto plugin = InitializedProduct();
  EXPECT_TRUE(plugin->GetLoadReport().IsEmpty()) << plugin->GetLoadReport().ToUTF8();
  EXPECT_FALSE(plugin->IsBypassed());

  // The masks as the routing computes them from the stored inputs: each slot writes its column.
  const std::vector<SlotRow> rows = {
      {"Input", "Utility", 2, 0, 1, 0, 4},          {"Preamp", "Modular6", 3, 2, 4, 4, 8},
      {"EQ US", "ConsoleEQ", 3, 6, 8, 0, 8},        {"EQ BR", "ConsoleEQ", 3, 7, 8, 0, 8},
      {"EQ GE", "ConsoleEQ", 3, 8, 8, 0, 8},        {"Comp BR In", "VolPan", 0, 9, 8, 0, 1},
      {"Comp US In", "VolPan", 1, 9, 8, 0, 2},      {"Comp GE In", "VolPan", 2, 9, 8, 0, 4},
      {"Comp BR", "MultiComp", 0, 10, 1, 0, 1},     {"Comp US", "MultiComp", 1, 10, 2, 0, 2},
      {"Comp GE", "MultiComp", 2, 10, 4, 0, 4},     {"Comp BR Out", "VolPan", 0, 11, 1, 0, 1},
      {"Comp US Out", "VolPan", 1, 11, 2, 0, 2},    {"Comp GE Out", "VolPan", 2, 11, 4, 0, 4},
      {"Comp Select", "RatioBlendMulti", 2, 12, 7, 7, 4}, {"Comp Mix", "RatioBlend", 2, 13, 12, 8, 4},
      {"Output", "VolPan", 2, 15, 4, 0, 4},
  };
  // The labels are distinct, so an equal count together with finding each label proves that the
  // chain has no slot beyond these rows.
  ASSERT_EQ(plugin->GetSlotCount(), static_cast<int32_t>(rows.size()));
  for (const SlotRow& r : rows) {
    SCOPED_TRACE(r.label);
    YAudioPluginModular::Slot* slot = ChainSlot(*plugin, r.label);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->ModuleName.ToUTF8(), r.name);
    EXPECT_TRUE(slot->Renamed);
    ASSERT_NE(slot->Module, nullptr);
    // The grid is indexed by column first, then row, and must hold the very slot object that the
    // list returned, not an equal one.
    EXPECT_EQ(plugin->Grid[static_cast<size_t>(r.column)][static_cast<size_t>(r.row)], slot);
    EXPECT_EQ(slot->MaskIn, r.maskIn);
    EXPECT_EQ(slot->MaskInSteal, r.maskInSteal);
    EXPECT_EQ(slot->MaskOut, r.maskOut);
  }
  EXPECT_EQ(ChainSlot(*plugin, "Comp Select")->InputCount, 3);

  // The cast gives null when the module is not itself a modular engine, so the next assertion
  // checks the nesting as well as the slot's content.
  auto* preamp = dynamic_cast<YAudioPluginModular*>(ChainSlot(*plugin, "Preamp")->Module.get());
  ASSERT_NE(preamp, nullptr);
  ASSERT_EQ(preamp->GetSlotCount(), 4);
  const char* const inner[4][2] = {
      {"Pre Input", "Utility"}, {"Pre Dynamics", "CompGate"}, {"Pre Mojo", "Saturator"}, {"Pre Output", "VolPan"}};
  // The index into the table is also the grid row: the nested chain is a single column, in
  // processing order from top to bottom.
  for (int32_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(inner[row][0]);
    YAudioPluginModular::Slot* slot = ChainSlot(*preamp, inner[row][0]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->ModuleName.ToUTF8(), inner[row][1]);
    EXPECT_EQ(preamp->Grid[0][static_cast<size_t>(row)], slot);
  }

  ASSERT_EQ(plugin->GetModulatorListCount(), 2);
  const YAudioPlugin::YLFO& drift = *plugin->GetModulator(0);
  EXPECT_TRUE(drift.Enabled.GetValue());
  EXPECT_EQ(drift.Mode, YLFOMode::Random);
  // Its seeds follow the song position, so every render of a session drifts alike.
  EXPECT_FALSE(drift.Randomizer.TrueRandom);
  EXPECT_EQ(drift.Frequency.GetValueText().ToUTF8(), "0.2500 Hz");
  ASSERT_EQ(drift.GetLinks().Count(), 1);
  // A link stores just an index into the host parameters. Resolving it to a key checks that the
  // index still lands on the intended parameter, which adding or reordering parameters could
  // shift.
  EXPECT_EQ(plugin->GetParameterKey(drift.GetLinks()[0]->GetTargetIndex()).ToUTF8(), "Preamp - Pre Mojo - Threshold");
  const YAudioPlugin::YLFO& rate = *plugin->GetModulator(1);
  EXPECT_FALSE(rate.Enabled.GetValue());
  ASSERT_EQ(rate.GetLinks().Count(), 1);
  // The second modulator's target is the first one's frequency, so enabling it would make the
  // drift's speed move. It ships disabled.
  EXPECT_EQ(plugin->GetParameterKey(rate.GetLinks()[0]->GetTargetIndex()).ToUTF8(), "Modulators - Mod 1 - Frequency");
}

TEST(CustomPluginDataTest, TheModulesCarryTheChainsSettings) {
  auto plugin = InitializedProduct();
  auto* preamp = dynamic_cast<YAudioPluginModular*>(ChainSlot(*plugin, "Preamp")->Module.get());
  ASSERT_NE(preamp, nullptr);
  // The engine pointer picks the level to search: the preamp's engine for its inner slots, root
  // for the strip's own. The text is the displayed value, so a change in a parameter's formatting
  // or unit fails here just as a changed value does.
  struct Setting {
    YAudioPluginModular* engine;
    const char* slot;
    const char* id;
    const char* text;
  };
  YAudioPluginModular* root = plugin.get();
  const std::vector<Setting> settings = {
      {preamp, "Pre Dynamics", "kneesize1", "50.0%"},   {preamp, "Pre Dynamics", "Release", "200 ms"},
      {preamp, "Pre Dynamics", "Attack", "10 ms"},
      {preamp, "Pre Dynamics", "RMSLength", "10 ms"},   {preamp, "Pre Dynamics", "Processor1", "On"},
      {preamp, "Pre Mojo", "depth", "37.9%"},           {preamp, "Pre Mojo", "evenharmonics", "50.0%"},
      {preamp, "Pre Mojo", "threshold", "-52.8 dB"},    {root, "EQ US", "Analog", "0.00%"},
      {root, "EQ US", "SoftSaturation", "1.2%"},        {root, "EQ US", "HPType", "HP 12"},
      {root, "EQ BR", "HPType", "HP 24"},               {root, "EQ GE", "High-pass", "Off"},
      {root, "Comp BR", "RMSLength1", "2.0 ms"},        {root, "Comp BR", "Knee1", "14.0%"},
      {root, "Comp BR", "SMode1", "Soft 2"},            {root, "Comp BR", "LookAhead", "Off"},
      {root, "Comp US", "RMSLength1", "Peak"},          {root, "Comp US", "Ratio1", "4.00 : 1"},
      {root, "Comp US", "Attack1", "0.80 ms"},          {root, "Comp US", "SMode1", "Clip 1"},
      {root, "Comp GE", "Threshold1", "-24.0 dB"},      {root, "Comp GE", "Ratio1", "3.00 : 1"},
      {root, "Comp GE", "Knee1", "60.0%"},              {root, "Comp GE", "ReleaseMode1", "Automatic fast"},
      {root, "Comp GE", "Saturator0", "On"},            {root, "Comp GE", "SEvenHarmonics0", "150.0%"},
      {root, "Comp Select", "Mode", "Linear"},          {root, "Comp Mix", "Mode", "Linear"},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(std::string(s.slot) + " " + s.id);
    YAudioPluginModular::Slot* slot = ChainSlot(*s.engine, s.slot);
    ASSERT_NE(slot, nullptr);
    YParameter* parameter = StoredParameter(*slot->Module, s.id);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetValueText().ToUTF8(), s.text);
  }
}

// The bands in use of an equalizer: type, frequency, quality; the others are switched off.
struct Band {
  const char* type;
  double frequency;
  double quality;
};

// Compares the enabled bands in index order and skips disabled ones, so expected lists bands by
// their position in the equalizer. The size assertion must come before the loop, which indexes
// both vectors together. A fatal failure returns from this helper alone; the calling test goes on
// to its next equalizer.
void ExpectBands(const YEqualizer& equalizer, const std::vector<Band>& expected) {
  std::vector<const YEqualizerBand*> used;
  for (int32_t i = 0; i < equalizer.bands.Count(); ++i) {
    if (equalizer.bands[i].Enabled) used.push_back(&equalizer.bands[i]);
  }
  ASSERT_EQ(used.size(), expected.size());
  for (size_t i = 0; i < used.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const YEqualizerBand& band = *used[i];
    EXPECT_STREQ(YEqualizerBand::TypeNameOf(band.Kind(), band.Type), expected[i].type);
    // X is the base-10 logarithm of the frequency: 100 Hz is stored as 2. The tolerance is
    // relative, for example 0.012 Hz at 12 kHz.
    EXPECT_NEAR(std::pow(10.0, band.X), expected[i].frequency, 1e-6 * expected[i].frequency);
    EXPECT_NEAR(YEqualizerBand::QualityOf(band.Q), expected[i].quality, 1e-4);
    EXPECT_EQ(band.Y, 0.0);
  }
}

TEST(CustomPluginDataTest, TheEqualizersAndSideChainsCarryTheirBands) {
  auto plugin = InitializedProduct();
  // Casting to a reference throws when a slot holds another kind of module, which fails the test
  // at once. The returned reference points into the module, so it is valid as long as plugin
  // lives.
  const auto equalizer = [&](const char* slot) -> const YEqualizer& {
    return dynamic_cast<YFXDynamicBandEqualizer&>(*ChainSlot(*plugin, slot)->Module).equalizer;
  };
  // A first-order high-order shelf: its order 10 (1 - w)^2 is 1 at this quality.
  const double firstOrder = YEqualizerBand::QualityOf(1.0 - std::sqrt(0.1));
  {
    SCOPED_TRACE("EQ US");
    // The high shelf sits three quarters of the way from 3 to 15 kHz on a logarithmic scale: 3000
    // * 5^0.75 is about 10031 Hz.
    ExpectBands(equalizer("EQ US"), {{"LowShelf", 100.0, 1.0 / std::sqrt(2.0)},
                                     {"PeakAnalog", 250.0, 1.0},
                                     {"PeakAnalog", 1000.0, 1.0},
                                     {"PeakAnalog", 3000.0, 1.0},
                                     {"PeakAnalog", 7000.0, 1.0},
                                     {"HighShelf", 3000.0 * std::pow(5.0, 0.75), 1.0 / std::sqrt(2.0)}});  // a step of 3 ... 15 kHz
  }
  {
    SCOPED_TRACE("EQ BR");
    ExpectBands(equalizer("EQ BR"),
                {{"LowShelf", 100.0, 1.05}, {"PeakAnalog", 1600.0, 0.77}, {"HighShelf", 12000.0, 1.0 / std::sqrt(2.0)}});
  }
  {
    SCOPED_TRACE("EQ GE");
    // The middle band follows the same rule over a factor of 8: 700 * 8^0.75 is about 3330 Hz.
    ExpectBands(equalizer("EQ GE"),
                {{"LowShelfHO", 60.0, firstOrder}, {"PeakAnalog", 700.0 * std::pow(8.0, 0.75), 0.6}, {"HighShelfHO", 10000.0, firstOrder}});  // a step of 0.7 ... 5.6 kHz
  }
  for (const char* slot : {"Comp BR", "Comp US", "Comp GE"}) {
    SCOPED_TRACE(slot);
    auto& compressor = dynamic_cast<YFXMultiFollowerCompressor&>(*ChainSlot(*plugin, slot)->Module);
    // The side-chain equalizer itself is on although all of its bands are off.
    EXPECT_TRUE(compressor.preprocessors[0].SideChainEqEnabled);
    // The high-pass is off ("OFF") until its switch picks a corner; the American and German ones
    // are two sections at one corner: 24 dB per octave.
    const YEqualizer& sideChain = compressor.preprocessors[0].Equalizer;
    const int32_t sections = std::string(slot) == "Comp BR" ? 1 : 2;
    for (int32_t i = 0; i < sideChain.bands.Count(); ++i) {
      SCOPED_TRACE(i + 1);
      const YEqualizerBand& band = sideChain.bands[i];
      EXPECT_FALSE(band.Enabled);
      // Bands past the used sections need only be disabled; their type, frequency and quality are
      // left unchecked.
      if (i >= sections) continue;
      EXPECT_STREQ(YEqualizerBand::TypeNameOf(band.Kind(), band.Type), "HighPass");
      EXPECT_NEAR(std::pow(10.0, band.X), 20.0, 1e-4);
      EXPECT_NEAR(YEqualizerBand::QualityOf(band.Q), 1.0 / std::sqrt(2.0), 1e-4);
    }
  }
  // Every band of the strip's equalizers, loaded from the chain, draws its equalizer's picture of
  // its slot in an editor.
  const auto expectPictures = [](const YEqualizer& eq) {
    // Without this check an equalizer with no bands would pass, since the loop below would compare
    // nothing.
    ASSERT_GT(eq.bands.Count(), 0);
    // Compares addresses, not content: band i has to point at entry i of its own equalizer's
    // array. A pointer into another equalizer's pictures would fail even if the pictures were the
    // same.
    for (int32_t i = 0; i < eq.bands.Count(); ++i) EXPECT_EQ(eq.bands[i].HandleImage, &eq.bandImages[i]) << i;
  };
  for (const char* slot : {"EQ US", "EQ BR", "EQ GE"}) {
    SCOPED_TRACE(slot);
    expectPictures(equalizer(slot));
  }
  for (const char* slot : {"Comp BR", "Comp US", "Comp GE"}) {
    SCOPED_TRACE(slot);
    expectPictures(dynamic_cast<YFXMultiFollowerCompressor&>(*ChainSlot(*plugin, slot)->Module).preprocessors[0].Equalizer);
  }
}

// Every image the editor registers (the product's embedded images).
const std::set<std::string>& ProductImages() {
  // The names are compared with case, so they have to stay spelled exactly as the description
  // refers to them.
  static const std::set<std::string> images = {
      "A",          "AGC",          "B",           "BgCompGE",     "BgCompUS",     "BgEQGE",    "BgEQUS",
      "BgPreGE",    "BgPreUS",      "BRUSGE",      "bypass",       "copy",         "EQOnOff",   "FADER",
      "KnobCompBr", "KnobCompGE",   "KnobCompUS",  "KnobEQBRrBig", "KnobEQBrSmall", "KnobEQGE", "KnobEQUSBlue",
      "KnobEQUSRed", "KnobPREBr",   "KnobPREGE",   "KnobPREUS",    "KnobCRV",      "L",         "LOGO",
      "MeterLED",   "MetrBGBr",     "MetrBGGE",    "MetrBGUS",     "MetrRafBr",    "MetrRafGE", "MetrRafUS",
      "oversampling", "plugin",     "preset",      "R",            "redo",         "undo"};
  return images;
}

std::string DescriptionText(const YXMLItem& item, const char* key) {
  return item.GetAttributeText(YHashedName(YString(key)), YString()).ToUTF8();
}

TEST(CustomPluginDataTest, TheDescriptionLaysOutSeventyControls) {
  auto plugin = InitializedProduct();
  const YSettingsBlock& block = *plugin->GetSettingsBlock();
  // The names form a set, so one entered twice would lower the count and fail here.
  ASSERT_EQ(ProductImages().size(), 41u);

  // Searching backwards from position 0 can match at the very start only, which makes this a
  // "starts with" test.
  const std::string outline = block.GetValue().ToString().ToUTF8();
  EXPECT_EQ(outline.rfind("PREAMP 1 Input 2 Mojo 3 Output 4 Mojo Style EQUALIZER 5 EQ switcher 6 Enable BR 7 High pass", 0),
            0u)
      << outline;
  EXPECT_NE(outline.find("COMPRESSOR 31 Input 32 Output 33 DRY/WET"), std::string::npos);
  EXPECT_NE(outline.find("EXTRA 47 Volume OUT METRY 48 Meter INPUT"), std::string::npos);
  // 15 is the length of the expected ending, so the outline has to stop right after the last
  // meter.
  EXPECT_EQ(outline.substr(outline.size() - 15), "52 GER GR meter");
  EXPECT_EQ(outline.find('\n'), std::string::npos);

  const std::set<std::string> commands = {"a",       "b",          "copyab",  "oversampling", "undo", "redo",
                                          "bypass",  "presetprev", "presets", "presetnext",   "www"};
  std::vector<const YXMLItem*> controls;
  // Walks the top-level items alone. The collected pointers refer to items of the plug-in's
  // settings block, so plugin must outlive them.
  for (const YXMLItem* item = block.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() == YString("control")) controls.push_back(item);
  }
  ASSERT_EQ(controls.size(), 70u);
  std::set<int> multiParameters;
  std::map<std::string, int> byType;
  for (const YXMLItem* control : controls) {
    const std::string target = DescriptionText(*control, "target");
    SCOPED_TRACE(target + " " + DescriptionText(*control, "image"));
    // A target is either one of the command words or the number of a MultiParameter, counted from
    // 1.
    if (commands.count(target) == 0) {
      const int n = std::stoi(target);
      EXPECT_TRUE(n >= 1 && n <= 52);
      // std::stoi stops at the first character that is not a digit, so "7x" would read as 7.
      // Converting back and comparing rejects such text, and leading zeros too.
      EXPECT_EQ(std::to_string(n), target);
      multiParameters.insert(n);
    }
    EXPECT_EQ(ProductImages().count(DescriptionText(*control, "image")), 1u);
    const std::string pos = DescriptionText(*control, "pos");
    const size_t comma = pos.find(',');
    ASSERT_NE(comma, std::string::npos);
    const int x = std::stoi(pos.substr(0, comma));
    const int y = std::stoi(pos.substr(comma + 1));
    // Checks that a control's position falls inside 1948 by 1250; its size is not taken into
    // account. "120,45" would read as x = 120, y = 45.
    EXPECT_TRUE(x >= 0 && x < 1948 && y >= 0 && y < 1250) << pos;
    ++byType[DescriptionText(*control, "type")];
  }
  // With each number between 1 and 52, 52 distinct ones mean that no MultiParameter is left
  // without a control. Several controls may share a number, as the meters and their backgrounds
  // do.
  EXPECT_EQ(multiParameters.size(), 52u);
  // The four counts add up to the 70 controls, so a control that changes its type shows up in two
  // of them.
  EXPECT_EQ(byType, (std::map<std::string, int>{{"", 60}, {"switch", 6}, {"slider", 1}, {"image", 3}}));

  // The elements the layout gives strips, heights and switch kinds, by target and image.
  struct Look {
    // Target and image together identify a control, because a target alone can be ambiguous: "50"
    // belongs to both "MetrRafBr" and "MetrBGBr".
    const char* target;
    const char* image;
    const char* type;
    const char* count;
    const char* height;
  };
  const std::vector<Look> looks = {
      {"oversampling", "oversampling", "switch", "5", ""}, {"bypass", "bypass", "", "2", ""},
      {"4", "BRUSGE", "switch", "3", ""},                  {"5", "BRUSGE", "switch", "3", ""},
      {"35", "BRUSGE", "switch", "3", ""},                 {"6", "EQOnOff", "switch", "2", ""},
      {"34", "EQOnOff", "switch", "2", ""},                {"47", "FADER", "slider", "", "900"},
      {"48", "MeterLED", "", "25", ""},                    {"49", "MeterLED", "", "25", ""},
      {"50", "MetrRafBr", "", "", "80"},                   {"51", "MetrRafUS", "", "", "72"},
      {"52", "MetrRafGE", "", "", "80"},                   {"50", "MetrBGBr", "image", "", ""},
      {"51", "MetrBGUS", "image", "", ""},                 {"52", "MetrBGGE", "image", "", ""},
      {"13", "BgEQUS", "", "", ""},                        {"27", "BgEQGE", "", "", ""},
      {"41", "BgCompUS", "", "", ""},                      {"44", "BgCompGE", "", "", ""},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(std::string(look.target) + " " + look.image);
    const YXMLItem* found = nullptr;
    for (const YXMLItem* control : controls) {
      if (DescriptionText(*control, "target") == look.target && DescriptionText(*control, "image") == look.image) found = control;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(DescriptionText(*found, "type"), look.type);
    EXPECT_EQ(DescriptionText(*found, "count"), look.count);
    EXPECT_EQ(DescriptionText(*found, "height"), look.height);
    // Backgrounds are pictures the mouse passes through.
    if (std::string(look.image).rfind("Bg", 0) == 0 || std::string(look.image).rfind("MetrBG", 0) == 0) {
      EXPECT_EQ(DescriptionText(*found, "static"), "1");
    }
  }
  // A bypassed plug-in's settings stay in reach and its level meters show what passes: nothing
  // hides on bypass. The selectors select the state under the pointer; every other switch (BYPASS,
  // the ON buttons) toggles on a click.
  const std::set<std::string> selectors = {"oversampling", "4", "5", "35"};
  for (const YXMLItem* control : controls) {
    const std::string target = DescriptionText(*control, "target");
    SCOPED_TRACE(target);
    EXPECT_EQ(DescriptionText(*control, "hideonbypass"), "");
    EXPECT_EQ(DescriptionText(*control, "clickswitch"), selectors.count(target) != 0 ? "0" : "");
  }
}

// The chain with the product's settings, at 48 kHz, the drift modulator off.
std::unique_ptr<CustomPlugin> ProductAtRate() {
  // The drift is off because it moves the preamp's threshold, which would make the measured gain
  // depend on the moment of measuring. The sample rate and the switches are set before Setup.
  // Setup is checked with EXPECT because a fatal assertion cannot be used in a function that
  // returns a value.
  auto plugin = InitializedProduct();
  plugin->GetModulator(0)->Enabled.SetValue(false);
  plugin->hostSampleRate = 48000.0;
  plugin->PluginSwitches.SleepOnSilence = false;
  EXPECT_TRUE(plugin->Setup());
  return plugin;
}

constexpr int32_t kToneFrames = 480;  // ten periods of 1 kHz at 48 kHz

// The phase starts again at 0 in each block. Because a block holds ten whole periods of 48
// samples, repeated blocks still join into one continuous tone.
double Phase(int32_t i) { return 2.0 * M_PI * 1000.0 * i / 48000.0; }

// Blocks of the signal through the plug-in; the last block's output.
std::vector<std::vector<float>> RunBlocks(CustomPlugin& plugin, const std::vector<float>& signal, int32_t blocks) {
  // Twelve channels are passed in each direction, with the signal on the first two and silence on
  // the rest. signal must hold kToneFrames samples, since its copies replace the input buffers
  // that each call reads in full.
  std::vector<std::vector<float>> in(12, std::vector<float>(kToneFrames, 0.0f));
  std::vector<std::vector<float>> out(12, std::vector<float>(kToneFrames, 0.0f));
  in[0] = in[1] = signal;
  // The pointers are taken after the signal has been copied in, because assigning a vector may
  // move its storage.
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  for (int32_t block = 0; block < blocks; ++block) {
    YAudioPluginBase::AudioThreadScope audio;
    plugin.ProcessDispatch(inputs.data(), outputs.data(), kToneFrames, YPlaybackInfo{});
  }
  return out;
}

std::vector<float> Sine(double amplitude) {
  std::vector<float> sine(kToneFrames);
  for (int32_t i = 0; i < kToneFrames; ++i) sine[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(Phase(i)));
  return sine;
}

// The level of the 1 kHz component of one period-aligned block relative to amplitude, dB.
double ToneGainDb(const std::vector<float>& out, double amplitude) {
  // Correlates the block with a sine and a cosine of 1 kHz. For a tone of amplitude A the two sums
  // combine to A * 480 / 2 whatever its phase, so a delay in the chain does not alter the result,
  // and harmonics cancel over whole periods. At A = 0.0316 that is about 7.59; times 2 / 480 it
  // gives 0.0316 again, which is 0 dB relative to the input.
  double sine = 0.0, cosine = 0.0;
  for (int32_t i = 0; i < kToneFrames; ++i) {
    sine += out[static_cast<size_t>(i)] * std::sin(Phase(i));
    cosine += out[static_cast<size_t>(i)] * std::cos(Phase(i));
  }
  return 20.0 * std::log10(2.0 * std::hypot(sine, cosine) / kToneFrames / amplitude);
}

// -30 dB, an amplitude of about 0.0316.
const double kQuiet = std::pow(10.0, -30.0 / 20.0);

// The signal tests run once per processor tier.
class CustomPluginDataTierTest : public YTierTest {};

TEST_P(CustomPluginDataTierTest, AQuietToneLeavesTheChainAtItsLevel) {
  auto plugin = ProductAtRate();
  // Two seconds: the compressors' followers and the blends have settled.
  const auto out = RunBlocks(*plugin, Sine(kQuiet), 200);
  for (size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(ToneGainDb(out[c], kQuiet), 0.0, 0.5);
  }
}

// "#GainOut" of the console equalizers is their measured make-up (product/data/TUNING.md): each one
// alone, with its flat bands, passes the quiet tone at unity. The others and the preamp are
// bypassed and the mix plays the dry bus only.
TEST_P(CustomPluginDataTierTest, EachConsoleEqualizerAloneIsUnityWithFlatBands) {
  for (const char* equalizer : {"EQ US", "EQ BR", "EQ GE"}) {
    SCOPED_TRACE(equalizer);
    // A new plug-in for each equalizer, so that no filter state or bypass setting carries over
    // from the one measured before.
    auto plugin = ProductAtRate();
    for (const char* other : {"Preamp", "EQ US", "EQ BR", "EQ GE"}) {
      // The equalizer under test gets false and the other three modules true, so a single loop
      // both releases the one and bypasses the rest.
      ChainSlot(*plugin, other)->Module->GetBypassParameter().SetValue(std::string(other) != equalizer);
    }
    StoredParameter(*ChainSlot(*plugin, "Comp Mix")->Module, "Ratio")->SetCurrentNormalized(0.0);
    // 50 blocks are half a second. Just the last one is measured, which leaves the changes made
    // after Setup time to settle.
    const auto out = RunBlocks(*plugin, Sine(kQuiet), 50);
    // 0.01 dB is about 0.1 % in amplitude, far tighter than the 0.5 dB (about 6 %) allowed for the
    // whole chain.
    EXPECT_NEAR(ToneGainDb(out[0], kQuiet), 0.0, 0.01);
  }
}

TEST_P(CustomPluginDataTierTest, AFullScaleSquareWaveStaysFinite) {
  auto plugin = ProductAtRate();
  std::vector<float> square(kToneFrames);
  // 24 samples up and 24 down make a 1 kHz square wave, so its blocks also join without a break.
  for (int32_t i = 0; i < kToneFrames; ++i) square[static_cast<size_t>(i)] = (i % 48) < 24 ? 1.0f : -1.0f;
  const auto out = RunBlocks(*plugin, square, 100);
  for (size_t c = 0; c < 2; ++c) {
    double peak = 0.0;
    for (float x : out[c]) {
      // Has to be tested for each sample before the peak is updated: std::max(peak, NaN) returns
      // peak, so a NaN would leave no trace in it.
      ASSERT_TRUE(std::isfinite(x));
      peak = std::max(peak, static_cast<double>(std::fabs(x)));
    }
    // Silence is finite too; this makes sure that the chain still passes a signal.
    EXPECT_GT(peak, 0.1);
  }
}

// GoogleTest runs the TEST_P bodies through this instantiation, once for each entry of
// kTierLevels, and TierName names the instances.
INSTANTIATE_TEST_SUITE_P(Tiers, CustomPluginDataTierTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
