// The style settings: YStyle's ApplySettings, SaveSettings and MatchesSettings on the test style
// definition, the colour-scheme request and the scheme store with its target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleSettingsPresets.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "support/YImageTestSupport.h"
#include "support/YTempDataFolders.h"

namespace style_settings_test {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

YHashedName Key(const char* name) { return YHashedName(YString(name)); }

std::string Text(const YXMLItem& item, const char* key) {
  const YXMLAttribute* a = item.FindAttribute(Key(key));
  return a != nullptr ? a->GetValue().ToString().ToUTF8() : std::string("<none>");
}

// A settings element of text attributes.
struct Settings : YXMLItem {
  // Each value is stored as a text variant, the form in which a hand-written settings element
  // would carry it. A number such as "1.25" is therefore still unparsed when the style receives
  // it.
  explicit Settings(Pairs values) : YXMLItem(YString("StyleConfiguration")) {
    for (const auto& [key, value] : values) SetAttribute(Key(key), YVariant(YString(value)));
  }
};

// The definition the build writes for tests (embedded fonts only), read afresh: applying settings
// changes its root.
std::shared_ptr<YResourceLibrary> TestDefinition() { return gui_test::TestStyleLibrary(); }

// The colour schemes of a style, written through the preset store as the settings window writes
// them: each scheme's attributes given as they should be stored.
class SchemeWriter : public YPresetableObject {
 public:
  // The store calls this from CreatePreset to fill the new preset's element. It copies whatever
  // `attributes` holds at that moment and ignores the other arguments, so one writer can serve for
  // several different schemes.
  bool SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) override {
    for (const auto& [key, value] : attributes) element.SetAttribute(Key(key.c_str()), YVariant(YString::FromUTF8(value)));
    return true;
  }
  // Text pairs rather than colours, so that a scheme can leave out keys, as the second Neon scheme
  // does. The list has to be replaced before each CreatePreset.
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Creates one preset per entry, in order, so an entry's position is the scheme number that
// "ColorScheme" later asks for: the third entry becomes "Scheme 2" and is found by "2". The store
// is written below the current data root, so a temporary one must be in place first.
void WriteSchemes(const char* storeName, const std::vector<std::vector<std::pair<std::string, std::string>>>& schemes) {
  SchemeWriter writer;
  YPresetManager store;
  store.SetTarget(&writer, YString(storeName), nullptr, YString());
  int32_t n = 0;
  for (const auto& scheme : schemes) {
    // Must come before CreatePreset, which pulls the contents back out of the writer through
    // SavePreset.
    writer.attributes = scheme;
    store.CreatePreset(nullptr, YString::FromUTF8("Scheme " + std::to_string(n++)));
  }
}

// The three schemes of "Neon": full ones at 0 and 2, one with a single colour and no switches at 1.
const std::vector<std::vector<std::pair<std::string, std::string>>> kNeonSchemes = {
    {{"MainColor0", "10203040"}, {"MainColor1", "11111111"}, {"MainColor2", "22222222"}, {"MainColor3", "33333333"},
     {"MainColor4", "44444444"}, {"InvertColors", "0"}, {"EnableUpperCase", "0"}},
    {{"MainColor0", "AABBCCFF"}},
    {{"MainColor0", "FF0000FF"}, {"MainColor1", "00FF00FF"}, {"MainColor2", "0000FFFF"}, {"MainColor3", "FFFF0080"},
     {"MainColor4", "00FFFF40"}, {"InvertColors", "1"}, {"EnableUpperCase", "1"}},
};

// Kept at namespace level because the hook is a plain function with no object to carry state. It
// outlives a single test, so SchemeFolder empties it before it starts to record.
std::vector<std::string> gWarnings;
void RecordWarning(const YString& text) { gWarnings.push_back(text.ToUTF8()); }

// A data root of the test's own holding the Neon schemes, and a record of warning boxes.
struct SchemeFolder {
  // The `folders` member is constructed before this body runs, so the schemes land in the
  // temporary root. The hook is set before they are written, so a warning raised during that step
  // is recorded as well.
  SchemeFolder() {
    gWarnings.clear();
    previous = SetSystemWarningBoxHook(&RecordWarning);
    WriteSchemes("StyleSettings_Neon", kNeonSchemes);
  }
  // The body runs before the members are destroyed, so the earlier hook is back in place before
  // the temporary folders go away.
  ~SchemeFolder() { SetSystemWarningBoxHook(previous); }
  std::string StoreFile(const char* storeName) const { return folders.dir + "/user/" + storeName + ".presets"; }

  test_support::YTempDataFolders folders;
  YWarningBoxHook previous = nullptr;
};

// A style on the test definition, loaded.
struct LoadedStyle {
  // The order matters: ApplySettings throws while the style has no resources, and it writes to
  // their root, which Load then reads. With a null pointer the style shows the definition's own
  // values.
  explicit LoadedStyle(const YXMLItem* settings = nullptr) {
    style.AdoptResources(TestDefinition());
    if (settings != nullptr) style.ApplySettings(*settings);
    style.Load(nullptr);
  }
  YStyle style;
};

// Returns the configured colours in index order, so that a whole set can be compared with a
// literal list in one expectation and a swapped pair would show.
std::vector<YColor> Configured(const YStyle& style) {
  std::vector<YColor> colours;
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i) colours.push_back(style.GetConfiguredMainColor(i));
  return colours;
}

// ---- applying ----

TEST(YStyleTest, SettingsWithoutResizeMakeTheDefinitionsResizeOneAndTheSizeFactorTheScreenScale) {
  // Locals are destroyed in reverse order, so the hold declared first is released after each style
  // below it is gone.
  const gui_test::YFontEngineHold engine;  // before the styles
  ResetGUIOptions();
  test_support::YTempDataFolders folders;
  YHeadlessWindowBackEnd backEnd;
  // One screen at 144 dpi. Against the usual 96 dpi that is 144 / 96 = 1.5, the scale expected
  // once the style has been loaded for a module.
  backEnd.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 144}});
  backEnd.SetProcessDpiAwareness(2);
  YWindowSystemModel system(backEnd);
  system.RegisterWindowClass(nullptr);
  {
    YWindowsModule module;
    YWindows::Get()->SetWindowSystem(&system);
    YStyle style;
    style.AdoptResources(TestDefinition());
    // A factor of 1.6 on the definition makes the outcome telling: the settings applied next have
    // no "Resize", and the root must then read "1" and not keep 1.6.
    style.GetResources().SetAttribute(Key("Resize"), YVariant(YString("1.6")));
    style.ApplySettings(Settings({{"InvertColors", "0"}}));
    const YXMLAttribute* resize = style.GetResources().FindAttribute(Key("Resize"));
    ASSERT_NE(resize, nullptr);
    // The default goes onto the root as text, not as a number, so both the type and the exact
    // spelling "1" are checked.
    EXPECT_EQ(resize->GetValue().GetType(), kVariantString);
    EXPECT_EQ(resize->GetValue().ToString().ToUTF8(), "1");
    style.Load(&module);
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
    // The size factor of 1.0 adds nothing, so what remains is the screen's 1.5.
    EXPECT_DOUBLE_EQ(style.GetScale(), 1.5);
  }
  ResetGUIOptions();
}

TEST(YStyleTest, AppliedSettingsGoOntoTheDefinitionRootAndTheNextLoadReadsThem) {
  const gui_test::YFontEngineHold engine;  // before the styles
  // The colour is copied out before the temporary style is destroyed at the end of the statement.
  // It comes from a separate reading of the definition, so the settings applied below cannot have
  // touched it.
  const YColor definition2 = LoadedStyle().style.GetConfiguredMainColor(2);
  YStyle style;
  style.AdoptResources(TestDefinition());
  style.ApplySettings(Settings({{"Resize", "1.25"}, {"MainColor1", "11223344"}, {"MainColor4", "55667788"},
                                {"InvertColors", "256"}, {"EnableUpperCase", "1"}}));
  YResourceLibrary& root = style.GetResources();
  EXPECT_EQ(Text(root, "Resize"), "1.25");
  EXPECT_EQ(Text(root, "InvertColors"), "256");  // an integer, read by its low byte
  // The switch was given as the text "1" but sits on the root as a 32-bit integer: ApplySettings
  // converts switches and does not just copy them.
  EXPECT_EQ(root.FindAttribute(Key("EnableUpperCase"))->GetValue().GetType(), kVariantInt32);
  style.Load(nullptr);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.25);
  // The value 256 is 0x100, whose low byte is 0, so the switch reads as off although the number is
  // not zero.
  EXPECT_FALSE(style.GetInvertColors());
  EXPECT_TRUE(style.GetEnableUpperCase());
  // Colour text is red, green, blue, alpha, while a YColor holds alpha in its top byte. "11223344"
  // therefore becomes 0x44112233: the last pair of digits moves to the front.
  EXPECT_EQ(style.GetConfiguredMainColor(1), 0x44112233u);
  EXPECT_EQ(style.GetConfiguredMainColor(4), 0x88556677u);
  EXPECT_EQ(style.GetConfiguredMainColor(2), definition2);  // absent: the definition's
  // Settings without switches clear them.
  style.ApplySettings(Settings({}));
  // Loaded again before the switch is checked, because the load is what reads the root. The empty
  // settings cleared the switches there but left the colours alone, so an absent colour key does
  // not bring the definition's colour back.
  style.Load(nullptr);
  EXPECT_FALSE(style.GetEnableUpperCase());
  EXPECT_EQ(style.GetConfiguredMainColor(1), 0x44112233u);  // the root keeps what it was given
}

TEST(YStyleTest, TheColorSchemeReadsAsTextUpToItsFirstOtherCharacter) {
  const gui_test::YFontEngineHold engine;  // before the styles
  struct Case {
    const char* text;  // null: absent
    int32_t scheme;
    const char* saved;
  };
  // Digits count up to the first other character, so "12x7" gives 12, and text without leading
  // digits gives 0. A sign is accepted, and a number too large for 32 bits stops at INT32_MAX and
  // does not wrap. A negative number is kept in the style but not written when saving.
  const Case cases[] = {{"2", 2, "2"},        {"abc", 0, "0"}, {"-3", -3, "<none>"}, {"", 0, "0"},
                        {"12x7", 12, "12"},   {"-", 0, "0"},   {nullptr, 0, "0"},    {"99999999999", INT32_MAX, "2147483647"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "absent");
    YStyle style;
    style.AdoptResources(TestDefinition());
    Settings settings(c.text != nullptr ? Pairs{{"ColorScheme", c.text}} : Pairs{});
    style.ApplySettings(settings);
    // Checked without a Load: the scheme number is available from the style as soon as
    // ApplySettings returns.
    EXPECT_EQ(style.GetColorScheme(), c.scheme);
    YXMLItem saved(YString("StyleConfiguration"));
    // For the other cases the old 5 shows that SaveSettings overwrites a number already in the
    // element.
    saved.SetAttribute(Key("ColorScheme"), YVariant(5));  // a stale one goes with a negative scheme
    style.SaveSettings(saved);
    EXPECT_EQ(Text(saved, "ColorScheme"), c.saved);
  }
}

TEST(YStyleTest, WithoutResourcesSettingsCannotBeAppliedOrSaved) {
  YStyle style;
  Settings settings({{"Resize", "1.5"}});
  // Pass 0 tries to apply and pass 1 to save, both on a style that was given no resources.
  // ADD_FAILURE is reached when the call returns normally; a YException skips it and has its
  // message compared.
  for (int32_t operation = 0; operation < 2; ++operation) {
    try {
      if (operation == 0) style.ApplySettings(settings);
      if (operation == 1) style.SaveSettings(settings);
      ADD_FAILURE() << "no exception from operation " << operation;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Style resources have not been loaded.");
    }
  }
  // The refused save must not have altered the element it was given.
  EXPECT_EQ(Text(settings, "Resize"), "1.5");
}

// ---- the colour-scheme request ----

TEST(YStyleTest, AColorSchemeRequestReplacesTheColourKeysByTheSchemeOrRemovesThem) {
  const gui_test::YFontEngineHold engine;  // before the styles
  // Has to exist before any style resolves a request, since it points the data root at the folder
  // that holds the Neon schemes.
  SchemeFolder folder;
  const std::vector<YColor> definition = Configured(LoadedStyle().style);
  // Scheme 2 as YColor values: its fourth entry "FFFF0080" becomes 0x80FFFF00 and its fifth
  // "00FFFF40" becomes 0x4000FFFF.
  const std::vector<YColor> scheme2 = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFF00u, 0x4000FFFFu};
  const std::vector<YColor> given = {0xFF010101u, 0xFF020202u, 0xFF030303u, 0xFF040404u, 0xFF050505u};
  struct Case {
    const char* name;
    // An initializer_list does not own its pairs. The brace-initialised table below keeps them
    // alive for as long as `cases` exists, so a Case must not be copied out to outlive it.
    Pairs request;
    std::vector<YColor> colours;
    const char* invert;  // the settings' "InvertColors" afterwards
  };
  // A request needs both the switch and a scheme number; without either of them the given colours
  // stay. Once it is a request, the colour keys do not survive it: a scheme that is found replaces
  // them, and one that is not found removes them, so the definition's colours show through.
  const Case cases[] = {
      {"no scheme number", {{"SetDefaultColors", "1"}}, given, "0"},
      {"no request", {{"SetDefaultColors", "0"}, {"ColorScheme", "2"}}, given, "0"},
      {"scheme 2 of Neon", {{"SetDefaultColors", "1"}, {"ColorScheme", "2"}, {"Style", ""}}, scheme2, "1"},
      {"named Neon", {{"SetDefaultColors", "1"}, {"ColorScheme", "2"}, {"Style", "Neon"}}, scheme2, "1"},
      {"scheme 7 is missing", {{"SetDefaultColors", "1"}, {"ColorScheme", "7"}}, definition, "<none>"},
      {"a negative scheme", {{"SetDefaultColors", "1"}, {"ColorScheme", "-1"}}, definition, "<none>"},
      {"a style without schemes", {{"SetDefaultColors", "1"}, {"ColorScheme", "0"}, {"Style", "Glass"}}, definition,
       "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with the five colours and one switch filled in, so that kept, replaced and removed
    // keys give three different results.
    Settings settings({{"MainColor0", "010101FF"}, {"MainColor1", "020202FF"}, {"MainColor2", "030303FF"},
                                  {"MainColor3", "040404FF"}, {"MainColor4", "050505FF"}, {"InvertColors", "0"}});
    for (const auto& [key, value] : c.request) settings.SetAttribute(Key(key), YVariant(YString(value)));
    // This resolves the request inside ApplySettings, while the call to ApplyDefaultColors further
    // down does it directly on the element. Running both on the same input checks that they agree.
    LoadedStyle loaded(&settings);
    EXPECT_EQ(Configured(loaded.style), c.colours);
    EXPECT_EQ(loaded.style.GetInvertColors(), std::string(c.invert) == "1");
    EXPECT_EQ(Text(settings, "MainColor0"), "010101FF");  // ApplySettings leaves the caller's element

    ApplyDefaultColors(loaded.style, settings);  // in place
    EXPECT_EQ(Text(settings, "InvertColors"), c.invert);
    // The expected text follows from the case's colour set: no key when the definition shows
    // through, scheme 2's own text when it was found, otherwise the value the element started
    // with.
    const char* colour3 = c.colours == definition ? "<none>" : c.colours == scheme2 ? "FFFF0080" : "040404FF";
    EXPECT_EQ(Text(settings, "MainColor3"), colour3);
    EXPECT_EQ(Text(settings, "SetDefaultColors"), Text(Settings(c.request), "SetDefaultColors"));  // stays
  }
  // Checked after the loop, so it covers the cases with a missing scheme, a negative number and a
  // style without a store: none of them may put up a warning box.
  EXPECT_TRUE(gWarnings.empty());
}

TEST(YStyleTest, AnUnreadableSchemeStoreIsNoSchemeWithoutAMessageAndIsKept) {
  const gui_test::YFontEngineHold engine;  // before the styles
  SchemeFolder folder;
  // SchemeFolder has just written a good store here, and the next statement replaces its contents.
  // The temporary stream closes at the end of that statement, so the bytes are on file before the
  // style looks for scheme 0.
  const std::string file = folder.StoreFile("StyleSettings_Neon");
  { std::ofstream(file, std::ios::trunc) << "\x01\x02 not a preset file"; }
  YStyle style;
  style.AdoptResources(TestDefinition());
  Settings settings({{"SetDefaultColors", "1"}, {"ColorScheme", "0"}, {"MainColor0", "010101FF"}});
  ApplyDefaultColors(style, settings);
  // The damaged store is treated like one that lacks the scheme: the request still removes the
  // colour key and does not leave the given colour standing.
  EXPECT_EQ(Text(settings, "MainColor0"), "<none>");
  EXPECT_TRUE(gWarnings.empty());
  std::ifstream in(file);
  // Reads the file back whole. A store that had been deleted, emptied or rewritten during the
  // lookup would give different text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "\x01\x02 not a preset file");
}

// ---- comparing ----

TEST(YStyleTest, MatchingComparesSizeSwitchesAndTheColoursGiven) {
  const gui_test::YFontEngineHold engine;  // before the styles
  SchemeFolder folder;
  // Colours 2 to 4 are left out and so come from the definition. That is why the six-digit case
  // works out its expected result from the loaded style and does not state it.
  const Settings applied({{"Resize", "1"}, {"MainColor0", "10203040"}, {"MainColor1", "11111111"},
                                     {"InvertColors", "0"}, {"EnableUpperCase", "1"}});
  LoadedStyle loaded(&applied);
  struct Case {
    const char* name;
    Pairs settings;
    bool matches;
  };
  // Each row is compared with size 1, capitals on and inversion off. A factor off by 1e-11 passes
  // and one off by 1e-4 does not; 257 is 0x101, low byte 1, so it counts as on. "11111112" differs
  // from the applied colour in alpha alone and still fails. For missing scheme 9 the black
  // "MainColor0" is removed before the comparison, so it cannot cause a mismatch.
  const Case cases[] = {
      {"the same", {{"Resize", "1"}, {"MainColor0", "10203040"}, {"MainColor1", "11111111"}, {"EnableUpperCase", "1"}}, true},
      {"size within 1e-10", {{"Resize", "1.00000000001"}, {"EnableUpperCase", "1"}}, true},
      {"size off by 1e-4", {{"Resize", "1.0001"}, {"EnableUpperCase", "1"}}, false},
      {"no Resize counts as 1", {{"EnableUpperCase", "1"}}, true},
      {"no colour keys: size and switches only", {{"Resize", "1"}, {"EnableUpperCase", "1"}}, true},
      {"capitals off", {{"EnableUpperCase", "0"}}, false},
      {"capitals by their low byte", {{"EnableUpperCase", "257"}}, true},
      {"inversion 256 is off", {{"InvertColors", "256"}, {"EnableUpperCase", "1"}}, true},
      {"inversion on", {{"InvertColors", "1"}, {"EnableUpperCase", "1"}}, false},
      {"another colour", {{"MainColor1", "11111112"}, {"EnableUpperCase", "1"}}, false},
      {"a colour in six digits", {{"MainColor2", "FFFFFF"}, {"EnableUpperCase", "1"}},
       loaded.style.GetConfiguredMainColor(2) == 0xFFFFFFFFu},
      {"scheme 0 asked for", {{"SetDefaultColors", "1"}, {"ColorScheme", "0"}, {"EnableUpperCase", "1"}}, false},
      {"a missing scheme leaves size and switches", {{"SetDefaultColors", "1"}, {"ColorScheme", "9"}, {"MainColor0", "00000000"},
       {"EnableUpperCase", "1"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case because MatchesSettings may rewrite the element it is given.
    Settings settings(c.settings);
    EXPECT_EQ(loaded.style.MatchesSettings(settings), c.matches);
  }
  // The request was resolved in the element: scheme 0's colours are in it now.
  Settings asked({{"SetDefaultColors", "1"}, {"ColorScheme", "0"}});
  // The result is ignored; what counts is that "MainColor4", which the element did not have, is
  // filled in afterwards.
  loaded.style.MatchesSettings(asked);
  EXPECT_EQ(Text(asked, "MainColor4"), "44444444");
  EXPECT_TRUE(gWarnings.empty());
}

// ---- saving ----

TEST(YStyleTest, SavedSettingsLoadAnotherStyleAsTheFirstIsAndNeverRepeatARequest) {
  const gui_test::YFontEngineHold engine;  // before the styles
  SchemeFolder folder;
  // The switch given here contradicts scheme 2, which turns capitals on. The expectations below
  // show that the scheme wins.
  const Settings applied({{"Resize", "1.4"}, {"SetDefaultColors", "1"}, {"ColorScheme", "2"},
                                     {"EnableUpperCase", "0"}});
  LoadedStyle first(&applied);
  EXPECT_TRUE(first.style.GetInvertColors());  // scheme 2's switches
  EXPECT_TRUE(first.style.GetEnableUpperCase());
  YXMLItem saved(YString("StyleConfiguration"));
  first.style.SaveSettings(saved);
  // The saved element holds the resolved colours without the request. Loading it therefore takes
  // the colours as they stand, even if the stored schemes have changed since; the scheme number is
  // kept alongside.
  EXPECT_EQ(Text(saved, "SetDefaultColors"), "<none>");
  EXPECT_EQ(Text(saved, "MainColor3"), "FFFF0080");
  EXPECT_EQ(saved.FindAttribute(Key("InvertColors"))->GetValue().GetType(), kVariantInt8);  // a boolean
  EXPECT_EQ(saved.FindAttribute(Key("Resize"))->GetValue().GetType(), kVariantDouble);
  EXPECT_EQ(Text(saved, "ColorScheme"), "2");

  // Through the file the windows module writes and reads.
  const YString path = YString::FromUTF8(folder.folders.dir + "/StyleSettingsV13.cfg");
  // Going through a file tests more than copying the element: the typed double and boolean have to
  // be written out and understood again when they are read.
  saved.SaveToTextFile(path, false);
  YXMLItem read;
  ASSERT_TRUE(read.LoadFromFile(path).IsComplete());
  LoadedStyle second(&read);
  EXPECT_EQ(Configured(second.style), Configured(first.style));
  EXPECT_EQ(second.style.GetInvertColors(), first.style.GetInvertColors());
  EXPECT_EQ(second.style.GetEnableUpperCase(), first.style.GetEnableUpperCase());
  EXPECT_DOUBLE_EQ(second.style.GetResizeFactor(), 1.4);
  EXPECT_EQ(second.style.GetColorScheme(), 2);
  // Checked crosswise: the first style against what came back from the file, and the second
  // against the element that was never written out and read.
  EXPECT_TRUE(first.style.MatchesSettings(read));
  EXPECT_TRUE(second.style.MatchesSettings(saved));
}

// ---- the scheme store and its target ----

TEST(YStyleSettingsPresetsTest, TheStoreIsNamedAfterTheStyleKeptAlphanumeric) {
  test_support::YTempDataFolders folders;
  YStyle style;
  YStyleSettingsPresets schemes(style);
  // Before a style name is set the store has the bare name, without the underscore that
  // SetStyleName adds.
  EXPECT_EQ(schemes.StoreName.ToUTF8(), "StyleSettings");
  EXPECT_EQ(schemes.Owner, &schemes.GetTarget());
  EXPECT_EQ(schemes.OwnerControl, nullptr);
  EXPECT_TRUE(schemes.ExplicitFilePath.IsEmpty());
  for (const auto& [name, store] : {std::pair{"Dark Blue 2", "StyleSettings_DarkBlue2"}, std::pair{"Neon", "StyleSettings_Neon"},
                                    std::pair{"Ä-ß_+", "StyleSettings_"}}) {
    // Characters outside plain letters and digits are dropped, not replaced: "Dark Blue 2" gives
    // "DarkBlue2", and "Ä-ß_+" leaves nothing after the prefix, since accented letters and the
    // name's own underscore go too.
    schemes.SetStyleName(YString::FromUTF8(name));
    EXPECT_EQ(schemes.StoreName.ToUTF8(), store);
  }
  EXPECT_EQ(&schemes.GetTarget().GetStyle(), &style);
  // One cell per main colour: five of 24 pixels side by side make the 120 by 24 preview tested
  // below.
  EXPECT_EQ(schemes.GetTarget().GetCellSize(), (YSize{24, 24}));
  EXPECT_TRUE(schemes.GetTarget().NeedsPresetContent());
}

TEST(YStyleSettingsPresetsTest, ASchemeSetsTheColoursAsTheyAreAndCapitalsUnlessItSaysOtherwise) {
  const gui_test::YFontEngineHold engine;  // before the styles
  SchemeFolder folder;
  LoadedStyle loaded;
  YStyleSettingsPresets schemes(loaded.style);
  schemes.SetStyleName(YString("Neon"));
  // The store is named first, so that this reads the Neon schemes.
  schemes.ReloadPresets();
  YXMLItem scheme;
  schemes.GetTopLevelPresetContent(1, scheme);  // only "MainColor0", no switches
  ASSERT_TRUE(schemes.GetTarget().LoadPreset(scheme, nullptr));
  // Colours 1 to 3 missing from a scheme become opaque mid grey. A missing colour 4 takes the red,
  // green and blue of colour 3 with alpha 0, hence 0x007F7F7F and not 0xFF7F7F7F.
  const std::vector<YColor> expected = {0xFFAABBCCu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0x007F7F7Fu};
  EXPECT_EQ(Configured(loaded.style), expected);
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i) EXPECT_EQ(loaded.style.GetMainColor(i), expected[i]);
  EXPECT_FALSE(loaded.style.GetInvertColors());
  // A scheme without this switch turns capitals on, unlike ApplySettings, where settings without
  // switches clear them.
  EXPECT_TRUE(loaded.style.GetEnableUpperCase());

  schemes.GetTopLevelPresetContent(2, scheme);  // inverted: still the colours as written
  schemes.GetTarget().LoadPreset(scheme, nullptr);
  EXPECT_TRUE(loaded.style.GetInvertColors());
  EXPECT_EQ(loaded.style.GetMainColor(0), 0xFFFF0000u);
  EXPECT_EQ(loaded.style.GetConfiguredMainColor(3), 0x80FFFF00u);
  // The store holds schemes 0 to 2, so 3 is the first number past the end; it must throw and not
  // hand back an empty element.
  EXPECT_THROW(schemes.GetTopLevelPresetContent(3, scheme), YException);

  // Saving writes the colours and switches as loaded, and they read back.
  YXMLItem saved(YString("preset"));
  ASSERT_TRUE(schemes.GetTarget().SavePreset(saved, 0, nullptr, true, YString()));
  EXPECT_EQ(Text(saved, "MainColor4"), "00FFFF40");
  EXPECT_EQ(Text(saved, "InvertColors"), "1");
  EXPECT_EQ(Text(saved, "EnableUpperCase"), "1");
  // Loading scheme 1 in between moves the style away from what was saved. Colour 1 is grey at that
  // point, so finding it green again proves that the saved preset was read.
  schemes.GetTopLevelPresetContent(1, scheme);
  schemes.GetTarget().LoadPreset(scheme, nullptr);
  schemes.GetTarget().LoadPreset(saved, nullptr);
  EXPECT_EQ(loaded.style.GetConfiguredMainColor(1), 0xFF00FF00u);
  EXPECT_TRUE(loaded.style.GetInvertColors());
}

TEST(YStyleSettingsPresetsTest, APreviewShowsTheFiveColoursAndReplacesTheBitmapItKept) {
  // No definition is adopted and nothing is loaded: the preview is painted from the scheme's own
  // values.
  YStyle style;
  YStyleSettingsTarget target(style);
  Settings scheme({{"MainColor0", "AABBCCFF"}});
  YCaptionRef caption(YString("Scheme 1"), 0);
  const YCaptionRef shared = caption;  // the list's copy: it keeps what it shows
  ASSERT_TRUE(target.MakePreview(scheme, caption));
  // Attaching the bitmap must give `caption` data of its own. Had it been written into data shared
  // with the copy, the copy would show the picture as well.
  EXPECT_EQ(shared.Get().GetOwnedObject(), nullptr);
  // The cast is unchecked and holds because MakePreview stores a YBitmap as the caption's owned
  // object.
  auto bitmap = std::static_pointer_cast<YBitmap>(caption.Get().GetOwnedObject());
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Width(), 120);
  ASSERT_EQ(bitmap->Height(), 24);
  YBitmap expected(YSize{120, 24});
  const YColor cells[5] = {0xFFAABBCCu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0x007F7F7Fu};
  // Dividing x by 24 picks the cell: pixels 0 to 23 take colour 0, and 96 to 119 take colour 4.
  // The comparison that follows allows no difference.
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 120; ++x) expected.Pixels()[y * 120 + x] = cells[x / 24];
  ExpectSameImage(*bitmap, expected, 0);
  EXPECT_EQ(caption.GetText().ToUTF8(), "Scheme 1");

  // What the list paints: the caption with its picture.
  YBitmap row(YSize{200, 24});
  row.Fill(0xFF202020u);
  YDrawerToYBitmap drawer(row);
  // The picture refers to the very bitmap the caption owns, not to a copy, so it depends on the
  // caption keeping that bitmap.
  EXPECT_EQ(caption.Get().GetPicture(caption, drawer).image, bitmap.get());
  // Writes the preview to a file for viewing when the variable is set; the checks do not depend on
  // it.
  if (const char* out = std::getenv("CORVANE_STYLE_PREVIEW_PNG")) WriteImagePNG(*bitmap, out);

  // A second preview of the same caption frees the first bitmap.
  std::weak_ptr<YBitmap> first = bitmap;
  // `bitmap` still holds the first picture while the second is made, so the new one cannot be
  // given the same address and comparing the pointers is meaningful.
  const YBitmap* firstPixels = bitmap.get();
  target.MakePreview(Settings({{"MainColor0", "000000FF"}, {"MainColor3", "FFFFFF80"}}), caption);
  const auto second = std::static_pointer_cast<YBitmap>(caption.Get().GetOwnedObject());
  EXPECT_NE(second.get(), firstPixels);
  // With this hold gone, the weak pointer expires provided the caption has let go of the first
  // bitmap too.
  bitmap.reset();  // the test's own hold on the first
  EXPECT_TRUE(first.expired());
  // Column 4 * 24 = 96 is where the fifth cell starts. Colour 3 was "FFFFFF80", that is
  // 0x80FFFFFF, and losing its alpha gives 0x00FFFFFF.
  EXPECT_EQ(second->Pixel(4 * 24, 0), 0x00FFFFFFu);  // colour 4 from colour 3 without alpha
}

}  // namespace style_settings_test
