// Graph areas and their set: values at creation and the stored form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/graph/YGraphArea.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

using model_test::Loading;
using model_test::Saving;

// Saves the set into a fresh root and returns its text. The tests compare that text as a whole, so
// an extra attribute, a missing one or a changed order fails them.
std::string SavedSet(YGraphAreaSet& set) {
  YXMLItem root(YString("Areas"));
  set.Store(Saving(root));
  return CompactText(root, "Areas");
}

TEST(YGraphAreaTest, CreatedAreaSavesItsValues) {
  YGraphAreaSet set;
  set.Add(new YGraphArea);
  // MaximizeRows appears although nobody set it: it is on at creation, but a missing attribute
  // loads as off, so the on state has to be written. Min and Max still hold their created values
  // and are saved as empty elements.
  EXPECT_EQ(SavedSet(set),
            "<Areas MaximizeRows=\"1\"><Item Color=\"FF000064\" Enabled=\"1\" Row=\"0\" Height=\"1\" "
            "Name=\"Undefined\"><Min/><Max/></Item></Areas>");
  const YGraphArea& area = set[0];
  EXPECT_EQ(area.Min.GetValue(), 2.6434526764861874);
  EXPECT_NEAR(area.Min.GetStep(), 0.00075, 1e-15);
  EXPECT_NEAR(area.Max.GetBigStep(), 0.0075, 1e-14);
  EXPECT_TRUE(area.IsEnabled());
  EXPECT_EQ(area.GetText().ToUTF8(), "Undefined");
}

TEST(YGraphAreaTest, AreasRoundTripThroughTextAndYBX) {
  YGraphAreaSet set;
  auto* bass = new YGraphArea;
  bass->Name = YString("Bass");
  bass->Min.SetValue(1.5);
  bass->Max.SetValue(2.25);
  // In memory alpha is the top byte, in the text it is the last pair: 0x8000FF00 is saved as
  // 00FF0080.
  bass->Color = 0x8000FF00;
  bass->Row = 2;
  bass->Height = 3;
  bass->SetEnabledState(0);
  set.Add(bass);
  set.Add(new YGraphArea);
  set.RowHeight = 21;
  set.FromTop = true;
  set.Alpha = 0.25;
  const std::string golden =
      "<Areas RowHeight=\"21\" FromTop=\"1\" MaximizeRows=\"1\" Alpha=\"0.25\">"
      "<Item Color=\"00FF0080\" Enabled=\"0\" Row=\"2\" Height=\"3\" Name=\"Bass\"><Min value=\"1.5\"/>"
      "<Max value=\"2.25\"/></Item>"
      "<Item Color=\"FF000064\" Enabled=\"1\" Row=\"0\" Height=\"1\" Name=\"Undefined\"><Min/><Max/></Item></Areas>";
  EXPECT_EQ(SavedSet(set), golden);

  std::unique_ptr<YXMLItem> text = Parse(golden);
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  // The text tree and its binary copy must load alike, and saving again must give the same golden
  // string.
  for (YXMLItem* tree : {text.get(), binary.get()}) {
    YGraphAreaSet loaded;
    // Three areas against two in the tree tell the outcomes apart: appending would give 5,
    // overwriting in place 3, replacing gives 2.
    loaded.Add(new YGraphArea);
    loaded.Add(new YGraphArea);
    loaded.Add(new YGraphArea);
    loaded.Store(Loading(*tree));
    ASSERT_EQ(loaded.Count(), 2);  // the three before were cleared
    EXPECT_EQ(SavedSet(loaded), golden);
    EXPECT_EQ(loaded[0].Min.GetValue(), 1.5);
    EXPECT_FALSE(loaded[0].IsEnabled());
  }
}

TEST(YGraphAreaTest, LoadingFillsTheGaps) {
  const struct {
    const char* xml;
    uint32_t color;
    bool enabled;
    int32_t row;
  } cases[] = {
      {"<Item Color=\"00FF00\"/>", 0xFF00FF00, true, 0},   // six digits: opaque
      {"<Item Color=\"0000FF80\"/>", 0x800000FF, true, 0}, // eight: alpha last
      {"<Item Enabled=\"0\" Row=\"4\"/>", 0xFF000000, false, 4},  // no colour: opaque black
  };
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    // A new area for each case, so no value carries over. A missing Color does not keep the
    // created 0x64FF0000 but becomes opaque black, while a missing Name leaves the old one.
    YGraphArea area;
    area.Name = YString("Kept");
    area.Store(Loading(*tree));
    EXPECT_EQ(area.Color, c.color) << c.xml;
    EXPECT_EQ(area.IsEnabled(), c.enabled) << c.xml;
    EXPECT_EQ(area.Row, c.row) << c.xml;
    EXPECT_EQ(area.Height, 1) << c.xml;
    EXPECT_EQ(area.Name.ToUTF8(), "Kept") << c.xml;  // no "Name": unchanged
    EXPECT_EQ(area.Min.GetValue(), 2.6434526764861874);  // "Min" created empty: the default
  }
}

TEST(YGraphAreaTest, SetValuesAtTheirDefaultsAreNotWritten) {
  YGraphAreaSet set;
  EXPECT_EQ(set.RowHeight, 20);
  EXPECT_TRUE(set.MaximizeRows);
  EXPECT_EQ(set.Alpha, 0.5);
  EXPECT_EQ(set.BorderAlpha, 1.0);
  // Off is the state that is left out, so with the other fields as created no attribute remains.
  set.MaximizeRows = false;
  EXPECT_EQ(SavedSet(set), "<Areas/>");
  set.RowHeight = 21;
  set.BorderAlpha = 0.5;
  set.InvertRows = true;
  // The order is that of Store, not of the assignments: BorderAlpha was set before InvertRows but
  // is written after it.
  EXPECT_EQ(SavedSet(set), "<Areas RowHeight=\"21\" InvertRows=\"1\" BorderAlpha=\"0.5\"/>");

  // A saved set without "MaximizeRows" loads with it off, whatever it was.
  YGraphAreaSet loaded;
  YXMLItem empty(YString("Areas"));
  loaded.Store(Loading(empty));
  EXPECT_FALSE(loaded.MaximizeRows);
  EXPECT_EQ(loaded.RowHeight, 20);
}

}  // namespace
