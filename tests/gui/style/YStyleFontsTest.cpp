// The style's eight fonts as Load reads them from "fonts": the sizes and the size factor, the faces
// tried in order, the embedded font file, the fall-back families and the first system font, on font
// lists made of files copied into the test's own font folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/YResourceLibraryTestSupport.h"
#include "core/font/YFont.h"
#include "core/font/YFontTestSupport.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleTestDefinition.h"

namespace {

const char* const kStyleFontNames[8] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};

std::string FontLoadMessage(const std::function<void()>& run) {
  try {
    run();
  } catch (const YException& error) {
    return error.GetMessage().ToUTF8();
  }
  return "no exception";
}

class YStyleFontsTest : public core_test::YFontFolderTest {
 protected:
  // The "fonts" element: every font the embedded Roboto at 11 pixels unless given; an element given
  // as "" is left out.
  static std::string Fonts(const std::map<std::string, std::string>& elements) {
    std::string xml = "<fonts>";
    for (const char* name : kStyleFontNames) {
      const auto given = elements.find(name);
      if (given == elements.end()) {
        xml += std::string("<") + name + " height=\"11\" id=\"fontRobotoRegular\"/>";
      } else if (!given->second.empty()) {
        xml += given->second;
      }
    }
    return xml + "</fonts>";
  }
  static void Load(YStyle& style, const std::string& rootAttributes, const std::map<std::string, std::string>& fonts,
                   const std::vector<core_test::TestResource>& extra = {}) {
    style.AdoptResources(gui_test::StyleDefinition(rootAttributes, Fonts(fonts), extra));
    style.Load(nullptr);
  }
  // Roboto Condensed, a family none of the fall-backs names, from the same package as Roboto.
  void CopyCondensed(const std::string& leaf) const {
    const std::filesystem::path dir = std::filesystem::path(core_test::RobotoFile("Regular")).parent_path();
    for (const auto& candidate : {dir / "RobotoCondensed-Regular.ttf", dir.parent_path() / "RobotoCondensed-Regular.ttf"}) {
      if (!std::filesystem::exists(candidate)) continue;
      std::filesystem::create_directories(std::filesystem::path(Path(leaf)).parent_path());
      std::filesystem::copy_file(candidate, Path(leaf), std::filesystem::copy_options::overwrite_existing);
      return;
    }
    GTEST_SKIP() << "RobotoCondensed-Regular.ttf is not installed beside Roboto";
  }
  static std::string FaceName(YStyle& style, int32_t number) {
    const YFontFace* face = style.GetBaseFont(number).GetFace();
    return face != nullptr ? face->face.ToUTF8() : "<none>";
  }
};

// Heights and widths are truncated at the definition's size, then scaled (rint: 16.5 gives 16);
// an element without "height" keeps 12 and 0 unscaled.
TEST_F(YStyleFontsTest, SizesAreTruncatedThenScaledAndWithoutAHeightStayTwelveAndZero) {
  const struct {
    const char* resize;
    const char* element;
    float width, height;
  } cases[] = {
      {"1", "height=\"11\" width=\"0\"", 11, 11},   {"1.5", "height=\"11\" width=\"0\"", 16, 16},
      {"1.5", "", 0, 12},                           {"2", "width=\"30\"", 0, 12},
      {"1", "height=\"10.9\" width=\"7.9\"", 7, 10}, {"1.5", "height=\"11\" width=\"0.5\"", 16, 16},
      {"0.5", "height=\"9\" width=\"20\"", 10, 4},
      // A file's sizes no face opens at, or none could be painted at, are kept within 1 to 1024.
      {"1", "height=\"0.4\"", 1, 1},                {"1", "height=\"-30\" width=\"5\"", 5, 1},
      {"1", "height=\"1e9\"", 1024, 1024},           {"1", "height=\"nan\"", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resize) + ": " + c.element);
    YStyle style;
    Load(style, std::string("Resize=\"") + c.resize + "\"",
         {{"normal", std::string("<normal id=\"fontRobotoRegular\" ") + c.element + "/>"}});
    float width = 0, height = 12;
    style.ReadFontSize(style.GetResources().GetSubitem(YString("fonts")).GetSubitem(YString("normal")), 1.0, width,
                       height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    const YFontFace* face = style.GetBaseFont(0).GetFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Height(), c.height);
    EXPECT_EQ(face->Width(), c.width);
  }
}

TEST_F(YStyleFontsTest, WithoutLarge4TheLarge3ElementServesThreeTimesAsHigh) {
  for (const char* resize : {"1", "1.5"}) {
    SCOPED_TRACE(resize);
    YStyle style;
    Load(style, std::string("Resize=\"") + resize + "\"",
         {{"large3", "<large3 height=\"21\" verticalshift=\"2\" id=\"fontRobotoBold\"/>"}, {"large4", ""}});
    const YFontFace* face = style.GetBaseFont(7).GetFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Height(), resize[1] == 0 ? 63 : 94);  // rint(94.5) is even
    EXPECT_EQ(style.GetBaseFont(6).GetFace()->Height(), resize[1] == 0 ? 21 : 32);
    EXPECT_EQ(style.GetBaseFont(7).verticalShift, 2);
  }
}

// The faces are tried in document order; the first one installed wins and the embedded file is not
// read. Without any, the embedded file takes the element's styles.
TEST_F(YStyleFontsTest, TheFirstInstalledFaceWinsElseTheEmbeddedFileWithTheElementsStyles) {
  CopyCondensed("common/Fonts/RobotoCondensed-Regular.ttf");
  if (IsSkipped()) return;
  YStyle style;
  Load(style, "",
       {{"normal", "<normal height=\"11\" id=\"fontRobotoBold\"><face name=\"\"/><face name=\"No Such Family\"/>"
                   "<face name=\"Roboto Condensed\" height=\"14\"/></normal>"},
        {"bold", "<bold height=\"12\" bold=\"1\" italic=\"1\" id=\"fontRobotoRegular\"><face name=\"No Such Family\"/></bold>"}});
  const YFontFace* normal = style.GetBaseFont(0).GetFace();
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(FaceName(style, 0), "Roboto Condensed");
  EXPECT_FALSE(normal->path.IsEmpty());  // a system file, not the embedded one
  EXPECT_EQ(style.GetBaseFont(0).GetDescription().height, 14.0);  // the face's own height
  const YFontFace* bold = style.GetBaseFont(1).GetFace();
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->path.IsEmpty());
  EXPECT_EQ(FaceName(style, 1), "Roboto");  // the embedded regular file
  EXPECT_TRUE(bold->bold);                  // with the element's styles imitated
  EXPECT_TRUE(bold->italic);
  EXPECT_EQ(bold->Height(), 12);
}

// Without an installed face and a usable "id": the families "Roboto", "D-Din", "Arial", "Tahoma",
// then the first font of the system's list; a missing, compressed or broken resource counts as none.
TEST_F(YStyleFontsTest, WithoutFaceOrIdTheFallbackFamiliesThenTheFirstSystemFont) {
  const struct {
    const char* name;
    bool roboto;
    const char* element;
    const char* face;
  } cases[] = {
      {"Roboto installed", true, "<normal height=\"13\"/>", "Roboto"},
      {"only another family", false, "<normal height=\"13\"/>", "Roboto Condensed"},
      {"missing resource", false, "<normal height=\"13\" id=\"fontNone\"/>", "Roboto Condensed"},
      {"compressed resource", false, "<normal height=\"13\" id=\"fontPacked\"/>", "Roboto Condensed"},
      {"broken file", false, "<normal height=\"13\" id=\"fontBroken\"><face name=\"Nothing\"/></normal>",
       "Roboto Condensed"},
  };
  const std::vector<core_test::TestResource> extra = {{"fontPacked", "abc", true}, {"fontBroken", "not a font"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("common/Fonts"));
    MakeFolder("common/Fonts");
    CopyCondensed("common/Fonts/RobotoCondensed-Regular.ttf");
    if (IsSkipped()) return;
    if (c.roboto) CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
    RestartEngine();
    {
      YStyle style;
      Load(style, "", {{"normal", c.element}}, extra);
      EXPECT_EQ(FaceName(style, 0), c.face);
      ASSERT_NE(style.GetBaseFont(0).GetFace(), nullptr);
      EXPECT_FALSE(style.GetBaseFont(0).GetFace()->path.IsEmpty());
      EXPECT_EQ(style.GetBaseFont(0).GetFace()->Height(), 13);
    }
  }
}

TEST_F(YStyleFontsTest, AnEmptySystemFontListLeavesLoadWithItsMessage) {
  YStyle style;
  EXPECT_EQ(FontLoadMessage([&] { Load(style, "", {{"italic", "<italic height=\"11\"><face name=\"Roboto\"/></italic>"}}); }),
            "No fonts are available on the system.");
  EXPECT_NE(style.GetBaseFont(1).GetFace(), nullptr);  // the fonts before it were loaded
  EXPECT_EQ(style.GetBaseFont(2).GetFace(), nullptr);
}

TEST_F(YStyleFontsTest, SpacingAndShiftsComeFromTheElementUnscaled) {
  const struct {
    const char* spacing;
    int32_t letterSpacing;
  } cases[] = {{"0.5", 32}, {"-1.25", -80}, {"0.5078125", 32}, {"0.5234375", 34}, {"0", 0}};  // 32.5, 33.5: even
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    YStyle style;
    Load(style, "Resize=\"1.5\"",
         {{"small", std::string("<small height=\"9\" id=\"fontRobotoRegular\" verticalshift=\"3\" verticalspace=\"-2\" "
                                "spacebetweenchars=\"") + c.spacing + "\"><face name=\"Nothing\" verticalshift=\"9\"/></small>"}});
    const YFont& font = style.GetBaseFont(3);
    EXPECT_EQ(font.letterSpacing, c.letterSpacing);
    EXPECT_EQ(font.verticalShift, 3);
    EXPECT_EQ(font.lineSpacing, -2);
    EXPECT_EQ(style.GetBaseFont(0).letterSpacing, 0);
  }
}

TEST_F(YStyleFontsTest, AMissingRequiredElementIsNamedAndTheEarlierFontsStayLoaded) {
  YStyle style;
  EXPECT_EQ(FontLoadMessage([&] { Load(style, "", {{"small", ""}}); }), "Could not find required subitem (small).");
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(style.GetBaseFont(i).GetFace(), nullptr) << i;
  EXPECT_EQ(style.GetBaseFont(3).GetFace(), nullptr);
  EXPECT_EQ(style.GetMetric(0), 4);  // the metrics before the fonts were read

  const std::vector<uint8_t> block = core_test::MakeLibraryBlock("<ystyle/>", "");
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  auto bare = std::make_shared<YResourceLibrary>();
  bare->LoadFromStream(stream);
  YStyle without;
  without.AdoptResources(bare);
  EXPECT_EQ(FontLoadMessage([&] { without.Load(nullptr); }), "Could not find required subitem (fonts).");
}

// Select keeps a face whose description did not change, and the embedded files are compared with
// what the face holds: a second Load reads no font file. A new size factor loads new faces.
TEST_F(YStyleFontsTest, ASecondLoadWithUnchangedFontsKeepsEveryFace) {
  CopyCondensed("common/Fonts/RobotoCondensed-Regular.ttf");
  if (IsSkipped()) return;
  YStyle style;
  const std::map<std::string, std::string> fonts = {
      {"normal", "<normal height=\"11\"><face name=\"Roboto Condensed\"/></normal>"}};
  Load(style, "", fonts);
  const YFontFace* faces[8];
  for (int32_t i = 0; i < 8; ++i) faces[i] = style.GetBaseFont(i).GetFace();
  style.Load(nullptr);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(style.GetBaseFont(i).GetFace(), faces[i]) << i;
  style.GetResources().SetAttribute(YHashedName(YString("Resize")), YVariant(2.0));
  style.Load(nullptr);
  EXPECT_EQ(style.GetBaseFont(0).GetFace()->Height(), 22);
  EXPECT_EQ(style.GetBaseFont(3).GetFace()->Height(), 22);
  EXPECT_EQ(FaceName(style, 0), "Roboto Condensed");
}

}  // namespace
