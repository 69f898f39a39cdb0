#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#if !defined(__SANITIZE_ADDRESS__)
#include "support/YHeapPeak.h"
#endif
#include "support/YTempDataFolders.h"
#include "gui/style/YStyleSettingsItems.h"

namespace textured_style_test {

// The largest single heap request body makes. The address sanitizer's build carries no heap probe
// (its leak report traces Mesa's allocations only through the plain allocator): there body runs
// and the answer is 0, so what it loads is still checked.
int64_t LargestRequest(const std::function<void()>& body) {
#if defined(__SANITIZE_ADDRESS__)
  body();
  return 0;
#else
  return test_support::LargestHeapRequest(body);
#endif
}

using style_settings_test::Key;
using style_settings_test::Settings;
using style_settings_test::Text;

std::string MessageOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const YException& error) {
    return error.GetMessage().ToUTF8();
  }
  return "no exception";
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Screens of any scale: each window's is looked up by its name (1 for others).
class ScaledScreens : public gui_test::YFakeWindowSystem {
 public:
  double GetScaleFactor(YControl& control) override {
    const auto found = scales.find(control.GetName().ToUTF8());
    return found != scales.end() ? found->second : 1.0;
  }
  double GetSystemScale() const noexcept override { return systemScale; }
  std::map<std::string, double> scales;
  double systemScale = 1.0;
};

// A styles folder in fresh data folders (the common data's "YStyles", where a style without a
// module's folder looks), a running window manager on scripted screens, and the font engine the
// styles' fonts are faces of. The system's resource library may carry an embedded "ystyle" whose
// root says "Marker" = "embedded".
class StyleFolder {
 public:
  StyleFolder() {
    module_ = std::make_unique<YWindowsModule>();
    YWindows::Get()->SetWindowSystem(&screens);
  }
  ~StyleFolder() {
    module_.reset();
    GetSystem().GetResourceLibrary().Clear();
  }
  void Write(const std::vector<std::string>& names) const { gui_test::WriteStyleFiles(folder, names); }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
  }
  void RegisterEmbeddedStyle() {
    const std::vector<uint8_t> inner = gui_test::StyleDefinitionBlock("Marker=\"embedded\"");
    block_ = core_test::MakeLibrary({{"ystyle", std::string(inner.begin(), inner.end())}});
    YMemoryStream stream;
    stream.AttachMemory(block_.data(), static_cast<int64_t>(block_.size()));
    GetSystem().GetResourceLibrary().LoadFromStream(stream);
  }
  YWindowsModule* Module() const noexcept { return module_.get(); }

  const gui_test::YFontEngineHold engine;
  test_support::YTempDataFolders folders;
  const std::string folder = folders.StylesFolder();
  ScaledScreens screens;  // before the module: the window manager keeps it attached

 private:
  std::unique_ptr<YWindowsModule> module_;
  std::vector<uint8_t> block_;
};

bool IsEmbedded(const YTexturedStyle& style) {
  return style.GetDefinition() != nullptr && Text(*style.GetDefinition(), "Marker") == "embedded";
}

// ---- finding the definition ----

TEST(YTexturedStyleTest, TheNamedStyleElseNeonElseTheFirstStyleFileOfTheFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* style;  // null: no "Style"
    const char* result;  // the style name, or the message
  };
  const Case cases[] = {
      {"named", {"Neon.ystyle", "Other.ystyle"}, "Other", "Other"},
      {"named missing: Neon", {"Alpha.ystyle", "Neon.ystyle"}, "Missing", "Neon"},
      {"Neon missing: the only other", {"Other.ystyle"}, "Neon", "Other"},
      {"empty: Neon before the first", {"Alpha.ystyle", "Neon.ystyle"}, "", "Neon"},
      {"absent: Neon before the first", {"Alpha.ystyle", "Neon.ystyle"}, nullptr, "Neon"},
      {"style files before libraries", {"Lib.yrf", "Zeta.ystyle"}, nullptr, "Zeta"},
      {"only a library", {"Lib.yrf"}, "Neon", "Lib"},
      {"nothing", {}, "Neon", "No styles are available. Please reinstall the software."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleFolder styles;
    styles.Write(c.files);
    std::ofstream(styles.folder + "/notes.txt") << "no style";
    const auto owned = Settings({{"Resize", "1.5"}});
    YXMLItem& settings = *owned;
    if (c.style != nullptr) settings.SetAttribute(Key("Style"), YVariant(YString(c.style)));
    YTexturedStyle style;
    style.SetModule(styles.Module());
    const std::string message = MessageOf([&] {
      style.ApplySettings(settings);
      style.Load(styles.Module());
    });
    if (c.files.empty()) {
      EXPECT_EQ(message, c.result);
      EXPECT_EQ(style.GetDefinition(), nullptr);
      continue;
    }
    ASSERT_EQ(message, "no exception");
    EXPECT_EQ(style.GetName().ToUTF8(), c.result);
    EXPECT_FALSE(style.AreResourcesSupplied());
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.5);  // the settings applied onto the definition
    EXPECT_EQ(Text(style.GetSettings(), "Style"), c.style != nullptr ? c.style : "<none>");
  }
}

// Resources are the children of "resources" whose name begins with "resource", found by "id".
TEST(YTexturedStyleTest, AResourceIsFoundByItsIdWhateverFollowsResourceInItsName) {
  YTexturedStyle style;
  const std::vector<uint8_t> block = core_test::MakeLibraryBlock(
      "<ystyle><resources><resourceknob id=\"knobimage\" offset=\"0\" size=\"2\"/>"
      "<notes id=\"notes\" offset=\"0\" size=\"2\"/></resources></ystyle>",
      "ab");
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  style.LoadResources(stream);
  EXPECT_TRUE(style.GetDefinition()->HasResource(YString("KNOBIMAGE")));
  EXPECT_FALSE(style.GetDefinition()->HasResource(YString("knob")));
  EXPECT_FALSE(style.GetDefinition()->HasResource(YString("notes")));
}

// ---- settings ----

TEST(YTexturedStyleTest, SettingsCarryTheStyleNameAndMatchOnItBeforeTheBase) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle", "Other.ystyle"});
  YTexturedStyle style;
  style.SetModule(styles.Module());
  style.ApplySettings(*Settings({{"Style", "Neon"}, {"Resize", "1.25"}}));
  style.Load(styles.Module());

  YXMLItem saved(YString("StyleConfiguration"));
  style.SaveSettings(saved);
  EXPECT_EQ(Text(saved, "Style"), "Neon");
  EXPECT_DOUBLE_EQ(saved.FindAttribute(Key("Resize"))->GetValue().ToDouble(), 1.25);
  EXPECT_TRUE(style.MatchesSettings(saved));

  struct Case {
    const char* style;  // null: no "Style"
    const char* resize;
    bool matches;
  };
  const Case cases[] = {{"neon", "1.25", true},   {"N\xC3\xA9ON", "1.25", true}, {"neon", "2", false},
                        {"Other", "1.25", false}, {"Neon2", "1.25", false},      {nullptr, "1.25", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style != nullptr ? c.style : "<none>");
    const auto owned = Settings({{"Resize", c.resize}});
    YXMLItem& settings = *owned;
    if (c.style != nullptr) settings.SetAttribute(Key("Style"), YVariant(YString::FromUTF8(c.style)));
    EXPECT_EQ(style.MatchesSettings(settings), c.matches);
  }
  // The style from "Other.ystyle" under that name; saved and applied again it comes out the same.
  YTexturedStyle other;
  other.SetModule(styles.Module());
  other.ApplySettings(*Settings({{"Style", "Other"}}));
  other.Load(styles.Module());
  YXMLItem otherSaved(YString("StyleConfiguration"));
  other.SaveSettings(otherSaved);
  YTexturedStyle again;
  again.SetModule(styles.Module());
  again.ApplySettings(otherSaved);
  again.Load(styles.Module());
  EXPECT_EQ(again.GetName().ToUTF8(), "Other");
  EXPECT_TRUE(again.MatchesSettings(otherSaved));
}

TEST(YTexturedStyleTest, AMissingOrBadResizeLeavesTheFactorAtOne) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle"});
  YTexturedStyle style;
  for (const char* resize : std::vector<const char*>{"2", nullptr, "-3", "nonsense"}) {
    SCOPED_TRACE(resize != nullptr ? resize : "<none>");
    YXMLItem settings(YString("StyleConfiguration"));
    if (resize != nullptr) settings.SetAttribute(Key("Resize"), YVariant(YString(resize)));
    style.ApplySettings(settings);
    style.Load(styles.Module());
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), resize != nullptr && resize[0] == '2' ? 2.0 : 1.0);
  }
}

// A supplied definition (the embedded one, with the product's settings merged) is the style's for
// good: settings do not replace it, the clone and the variants share it, and it is freed once, with
// the last of them, also after the module that supplied it closed.
TEST(YTexturedStyleTest, ASuppliedDefinitionIgnoresSettingsAndIsSharedByTheCloneAndTheVariants) {
  const gui_test::YFontEngineHold engine;  // the styles outlive the folder's
  std::weak_ptr<YResourceLibrary> watch;
  std::unique_ptr<YTexturedStyle> style = std::make_unique<YTexturedStyle>();
  std::unique_ptr<YStyle> copy;
  {
    StyleFolder styles;
    styles.Write({"Neon.ystyle", "Other.ystyle"});
    auto definition = gui_test::StyleDefinition("Resize=\"1.75\" Accent=\"blue\"");
    watch = definition;
    style->AdoptResources(std::move(definition));
    style->Load(styles.Module());
    EXPECT_DOUBLE_EQ(style->GetResizeFactor(), 1.75);
    EXPECT_EQ(Text(style->GetSettings(), "Accent"), "blue");  // the definition's root

    style->ApplySettings(*Settings({{"Style", "Other"}, {"Resize", "1.0"}}));
    style->Load(styles.Module());
    EXPECT_EQ(style->GetDefinition(), watch.lock().get());
    EXPECT_DOUBLE_EQ(style->GetResizeFactor(), 1.75);

    YControl window(nullptr, YString("wide"));
    styles.screens.scales["wide"] = 2.0;
    auto* variant = dynamic_cast<YTexturedStyle*>(style->GetStyleForWindow(window));
    ASSERT_NE(variant, nullptr);
    ASSERT_NE(variant, style.get());
    EXPECT_EQ(variant->GetDefinition(), style->GetDefinition());
    EXPECT_TRUE(variant->AreResourcesSupplied());
    EXPECT_DOUBLE_EQ(variant->GetScale(), 3.5);
    EXPECT_EQ(Text(*style->GetDefinition(), "Resize"), "1.75");  // the definition reads as before

    copy.reset(style->CloneStyle());
    ASSERT_NE(dynamic_cast<YTexturedStyle*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<YTexturedStyle&>(*copy).GetDefinition(), style->GetDefinition());
    EXPECT_EQ(copy->GetReferenceCount(), 0);
  }  // the module and the window manager close first
  style.reset();
  EXPECT_FALSE(watch.expired());  // the clone still reads it
  copy.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(YTexturedStyleTest, AFileBasedStyleClonesIntoAnEmptyStyleThatTheSettingsLoadAgain) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle", "Other.ystyle"});
  YTexturedStyle style;
  style.SetModule(styles.Module());
  style.ApplySettings(*Settings({{"Style", "Other"}, {"Resize", "1.25"}}));
  style.Load(styles.Module());
  std::unique_ptr<YStyle> copy(style.CloneStyle());
  auto& textured = dynamic_cast<YTexturedStyle&>(*copy);
  EXPECT_EQ(textured.GetDefinition(), nullptr);
  EXPECT_STREQ(textured.GetClassInfo().name, "YTexturedStyle");
  EXPECT_STREQ(textured.GetClassInfo().description, "Universal textured style using XML definition");
  YXMLItem saved(YString("StyleConfiguration"));
  style.SaveSettings(saved);
  textured.SetModule(styles.Module());
  textured.ApplySettings(saved);
  textured.Load(styles.Module());
  EXPECT_EQ(textured.GetName().ToUTF8(), "Other");
  EXPECT_NE(textured.GetDefinition(), style.GetDefinition());
  EXPECT_TRUE(textured.MatchesSettings(saved));
}

// ---- scale variants ----

TEST(YTexturedStyleTest, WindowsAtOneScaleShareAVariantAThirdScaleMakesAnotherAndReloadingDropsThem) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle"});
  YTexturedStyle style;
  style.SetModule(styles.Module());
  style.ApplySettings(*Settings({{"Resize", "1.2"}}));
  style.Load(styles.Module());
  YControl a(nullptr, YString("a")), b(nullptr, YString("b")), c(nullptr, YString("c")), plain(nullptr, YString("p"));
  styles.screens.scales = {{"a", 2.0}, {"b", 2.0 + 1e-12}, {"c", 1.5}};
  EXPECT_EQ(style.GetStyleForWindow(plain), &style);  // the screen's own scale
  YStyle* first = style.GetStyleForWindow(a);
  ASSERT_NE(first, &style);
  EXPECT_EQ(style.GetStyleForWindow(b), first);
  YStyle* second = style.GetStyleForWindow(c);
  EXPECT_NE(second, first);
  EXPECT_NE(second, &style);
  EXPECT_EQ(style.GetVariantCount(), 2);
  EXPECT_EQ(style.GetStyleForWindow(a), first);
  // "Resize" 1.2 at a window scale of 2 on a screen scale of 1: built with 2.4.
  EXPECT_DOUBLE_EQ(first->GetResizeFactor(), 2.4);
  EXPECT_DOUBLE_EQ(first->GetScale(), 2.4);
  EXPECT_DOUBLE_EQ(dynamic_cast<YTexturedStyle&>(*first).GetInstanceScale(), 2.0);
  EXPECT_DOUBLE_EQ(second->GetResizeFactor(), 1.8);
  EXPECT_EQ(Text(style.GetSettings(), "Resize"), "1.2");  // read as before
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.2);
  style.Load(styles.Module());
  EXPECT_EQ(style.GetVariantCount(), 0);
  EXPECT_NE(style.GetStyleForWindow(a), &style);  // made afresh
  EXPECT_EQ(style.GetVariantCount(), 1);
}

TEST(YTexturedStyleTest, TheVariantScaleIsTheWindowsOverTheScreensAndAFailedVariantLeavesTheStyle) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle"});
  styles.screens.systemScale = 2.0;
  YTexturedStyle style;
  style.SetModule(styles.Module());
  style.ApplySettings(*Settings({{"Resize", "1.2"}}));
  style.Load(styles.Module());
  EXPECT_DOUBLE_EQ(style.GetInstanceScale(), 2.0);
  EXPECT_DOUBLE_EQ(style.GetScale(), 2.4);
  YControl low(nullptr, YString("low")), odd(nullptr, YString("odd"));
  styles.screens.scales = {{"low", 1.0}, {"odd", 3.0}};
  YStyle* variant = style.GetStyleForWindow(low);
  ASSERT_NE(variant, &style);
  EXPECT_DOUBLE_EQ(variant->GetResizeFactor(), 0.6);  // 1.2 x 1 / 2
  EXPECT_DOUBLE_EQ(variant->GetScale(), 1.2);

  // The style file is gone: the variant cannot be built, and the window keeps the style.
  std::filesystem::remove(styles.folder + "/Neon.ystyle");
  EXPECT_EQ(style.GetStyleForWindow(odd), &style);
  EXPECT_EQ(style.GetVariantCount(), 1);
  EXPECT_EQ(Text(style.GetSettings(), "Resize"), "1.2");
  // Without "Resize" the settings stay without it.
  styles.Write({"Neon.ystyle"});
  style.ApplySettings(*Settings({{"InvertColors", "0"}}));
  style.Load(styles.Module());
  ASSERT_NE(style.GetStyleForWindow(odd), &style);
  EXPECT_EQ(style.GetSettings().FindAttribute(Key("Resize")), nullptr);
}

// ---- the resources written back ----

TEST(YTexturedStyleTest, WrittenResourcesReloadToTheSameDefinitionAndDataBlock) {
  StyleFolder styles;
  styles.Write({"Neon.ystyle"});
  YTexturedStyle style;
  style.ApplySettings(*Settings({{"InvertColors", "0"}}));
  style.Load(styles.Module());
  YMemoryStream written;
  style.WriteResources(written);
  written.Seek(0, kSeekStart);
  YTexturedStyle reloaded;
  reloaded.LoadResources(written);
  YMemoryStream again;
  reloaded.WriteResources(again);
  ASSERT_EQ(again.Size(), written.Size());
  EXPECT_EQ(std::memcmp(again.GetData(), written.GetData(), static_cast<size_t>(written.Size())), 0);
  // The data block is the file's, byte for byte, after the three numbers and the definition.
  const std::string file = ReadWhole(styles.folder + "/Neon.ystyle");
  auto int32At = [](const uint8_t* p) { return int64_t{p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24}; };
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const int64_t dataSize = int32At(bytes + 8);
  const int64_t writtenDefinition = int32At(written.GetData() + 4);
  ASSERT_EQ(int32At(written.GetData() + 8), dataSize);
  EXPECT_EQ(std::memcmp(written.GetData() + 12 + writtenDefinition, bytes + file.size() - dataSize,
                        static_cast<size_t>(dataSize)),
            0);
  EXPECT_EQ(reloaded.GetDefinition()->GetResources().Count(), style.GetDefinition()->GetResources().Count());
}

// ---- damaged style files ----

// A TGA header (type 2, 32 bits, top-left origin) of the given size, followed by no pixels.
std::string TgaHeader(int32_t width, int32_t height) {
  std::string header(18, '\0');
  header[2] = 2;
  header[12] = static_cast<char>(width & 0xFF);
  header[13] = static_cast<char>(width >> 8);
  header[14] = static_cast<char>(height & 0xFF);
  header[15] = static_cast<char>(height >> 8);
  header[16] = 32;
  header[17] = 0x20;
  return header;
}

// A style file that fails anywhere while loading gives way to the embedded "ystyle", with the
// settings applied to it, under the name the user chose and without a message.
TEST(YTexturedStyleTest, AStyleFileThatCannotBeLoadedGivesWayToTheEmbeddedStyle) {
  struct Case {
    const char* name;
    std::function<void(const StyleFolder&)> write;
  };
  const Case cases[] = {
      {"truncated",
       [](const StyleFolder& s) {
         const std::string whole = ReadWhole(gui_test::TestStylePath());
         s.WriteBytes("Neon.ystyle", std::vector<uint8_t>(whole.begin(), whole.begin() + 200));
       }},
      {"without fonts", [](const StyleFolder& s) { s.WriteBytes("Neon.ystyle", core_test::MakeLibraryBlock("<ystyle/>", "")); }},
      {"without the check icons",
       [](const StyleFolder& s) { s.WriteBytes("Neon.ystyle", gui_test::BareStyleDefinitionBlock("")); }},
      {"65 MiB",
       [](const StyleFolder& s) {
         std::ofstream(s.folder + "/Neon.ystyle") << "x";
         std::filesystem::resize_file(s.folder + "/Neon.ystyle", uintmax_t{65} << 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleFolder styles;
    styles.RegisterEmbeddedStyle();
    c.write(styles);
    YTexturedStyle style;
    const int64_t largest = LargestRequest([&] {
      style.ApplySettings(*Settings({{"Style", "Neon"}, {"Resize", "1.5"}}));
      style.Load(styles.Module());
    });
    EXPECT_TRUE(IsEmbedded(style));
    EXPECT_FALSE(style.AreResourcesSupplied());
    EXPECT_EQ(style.GetName().ToUTF8(), "Neon");
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.5);
    EXPECT_LT(largest, int64_t{16} << 20);  // the 65 MiB file is never read
  }
}

// Without an embedded style to give way to, a definition that fails in its looks leaves no style:
// the window manager discards the one it made.
TEST(YTexturedStyleTest, AStyleThatFailsInItsLooksIsDiscardedByItsCreator) {
  StyleFolder styles;
  styles.WriteBytes("Neon.ystyle", gui_test::BareStyleDefinitionBlock(""));
  const size_t before = YWindows::Get()->GetStyles().size();
  EXPECT_EQ(MessageOf([&] { YWindows::Get()->GetSharedStyle(styles.Module(), *Settings({{"Style", "Neon"}})); }),
            "Could not find required attribute (iconon).");
  EXPECT_EQ(YWindows::Get()->GetStyles().size(), before);
}

// A picture beyond 4096 pixels a side, known from its header, is left missing before its pixels
// exist: here a small zlib stream of zeros that would inflate to 64 MiB of pixels.
TEST(YTexturedStyleTest, APictureOfAStyleFileBeyondTheSideLimitIsLeftMissing) {
  StyleFolder styles;
  styles.RegisterEmbeddedStyle();
  const int32_t side = YTexturedStyle::kLargestPictureSide + 1;
  const std::string huge = TgaHeader(side, side) + std::string(size_t{4} * side * side, '\0');
  const std::string fits = TgaHeader(2, 3) + std::string(24, '\x7F');
  styles.WriteBytes("Neon.ystyle", gui_test::StyleDefinitionBlock("", "", {{"bitmapyes", huge, true}, {"bitmapno", fits, true}}));
  YTexturedStyle style;
  const int64_t largest = LargestRequest([&] {
    style.ApplySettings(*Settings({{"InvertColors", "0"}}));
    style.Load(styles.Module());
  });
  EXPECT_FALSE(IsEmbedded(style));  // the file's definition stays
  EXPECT_EQ(style.GetMessageBitmap(0)->Width(), 1);
  EXPECT_EQ(style.GetMessageBitmap(0)->Height(), 1);
  EXPECT_EQ(style.GetMessageBitmap(1)->Width(), 2);  // a picture within the limit is read
  EXPECT_LT(largest, int64_t{4} * side * side / 4);
}

}  // namespace textured_style_test

namespace {

// The block hangs in the control's own table: found in any of its entries, the later ones first,
// entry 0 last.
TEST(YTexturedStyleTest, AStyleBlockIsFoundAnywhereInTheControlsTableEntryZeroLast) {
  YTexturedStyle style;
  YControl control;
  YTaggedObject first, second, upper;
  auto& tags = control.GetTaggedEntries();
  EXPECT_EQ(style.FindStyleBlock(0, tags), nullptr);
  EXPECT_EQ(YTexturedStyle::kStyleBlockTag, 0x43425343);
  tags[12] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // beyond the first eight entries
  tags[12] = {};
  tags[15] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // the last entry
  tags[15] = {};
  tags[0] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &first};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &first);  // only in entry 0: still found
  tags[5] = {YTag("xxxx"), YObjectKind::Borrowed, &second};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &first);
  tags[9] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // the later entries come before entry 0
  tags[3] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &second};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &second);  // and in their order
  tags.ReleaseAll();  // borrowed: only forgotten
}

}  // namespace
