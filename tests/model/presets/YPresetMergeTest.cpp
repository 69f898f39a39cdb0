// The preset folder merge: keys, replacement and appending, exchange marks, categories, nested
// folders and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "model/YModelTestSupport.h"
#include "model/presets/YPresetMerge.h"
#include "model/presets/YPresetTestSupport.h"

namespace {

using core_test::ExpectThrows;
using preset_test::AttributeOf;
using preset_test::Text;
using preset_test::TypeOf;

// Checks the preset folder merge by parsing small XML trees, merging one into the other and
// comparing both the returned count and the resulting destination. Cases that fit a pair of
// compact texts run through one parameterized test. The separate tests cover what such texts hide:
// attribute types, binary values, keys and exceptions. Trees go in through Tree and come back out
// through Compact, so the order of siblings is part of each expectation. Each test builds its own
// trees, which keeps a merge that changes its destination from affecting another test.
std::unique_ptr<YXMLItem> Tree(const std::string& xml) {
  std::unique_ptr<YXMLItem> tree = model_test::Parse(xml);
  EXPECT_NE(tree, nullptr) << xml;
  return tree;
}

// The root name is fixed to f because each tree compared through this helper is parsed from a text
// whose root is f. A case with another root would need its own call.
std::string Compact(const YXMLItem& tree) { return model_test::CompactText(tree, "f"); }

// One merge: two input texts, the merge arguments, and what must come out. The fields are filled
// by position, so their order has to match the rows below.
struct MergeCase {
  const char* what;
  const char* destination;
  const char* source;
  // Written as ExchangeIndex on the presets that the merge brings in; -1 writes no mark.
  // Destination presets that no source preset touches stay unmarked, as the empty source row with
  // index 0 shows.
  int32_t exchangeIndex;
  YPresetMergeMode mode;
  bool categorize;
  // Counts source presets, not changes left in the destination. Two source presets that replace
  // the same destination preset count as 2, presets inside nested folders count too, and folders
  // themselves do not, so five empty folders give 0.
  int32_t count;
  const char* result;  // the destination afterwards, compact
};

class YPresetMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The return value and the tree are checked separately, since a merge could report the right
// number and still put a preset in the wrong place. The what text is printed on failure because
// the generated test names carry only an index.
TEST_P(YPresetMergeTest, MergesAsTheTableSays) {
  const MergeCase& c = GetParam();
  auto destination = Tree(c.destination);
  auto source = Tree(c.source);
  EXPECT_EQ(MergePresetFolders(*destination, *source, c.exchangeIndex, c.mode, c.categorize), c.count) << c.what;
  EXPECT_EQ(Compact(*destination), c.result) << c.what;
}

constexpr YPresetMergeMode kReplace = YPresetMergeMode::ReplaceMatching;
constexpr YPresetMergeMode kAdd = YPresetMergeMode::AddAll;

// For the category rows, the earlier keyword in the category table decides, not the earlier word
// in the name. "Bass Drums" becomes Drums although Bass comes first in the text, and "Sharp Leads"
// becomes Arp because "arp" sits inside "Sharp" and is tried before the Lead keyword. With
// categorize false, folder names are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, YPresetMergeTest,
    ::testing::Values(
        MergeCase{"empty source", R"(<f><preset name="a"/></f>)", "<f/>", 0, kReplace, false, 0,
                  R"(<f><preset name="a"/></f>)"},
        MergeCase{"equal source names both replace, the last wins",
                  R"(<f><preset name="A" v="0"/></f>)",
                  R"(<f><preset name="a" v="1"/><preset name="A" v="2"/></f>)", -1, kReplace, false, 2,
                  R"(<f><preset name="A" v="2"/></f>)"},
        MergeCase{"equal source names the destination lacks are both appended", "<f/>",
                  R"(<f><preset name="a" v="1"/><preset name="a" v="2"/></f>)", -1, kReplace, false, 2,
                  R"(<f><preset name="a" v="1"/><preset name="a" v="2"/></f>)"},
        MergeCase{"two equal destination keys: the later is hit",
                  R"(<f><preset name="x" v="0"/><preset name="X" v="1"/></f>)", R"(<f><preset name="x" v="9"/></f>)",
                  -1, kReplace, false, 1, R"(<f><preset name="x" v="0"/><preset name="x" v="9"/></f>)"},
        MergeCase{"names match ignoring ASCII case", R"(<f><preset name="Warm Pad" v="0"/></f>)",
                  R"(<f><preset name="warm pad" v="1"/></f>)", -1, kReplace, false, 1,
                  R"(<f><preset name="warm pad" v="1"/></f>)"},
        MergeCase{"AddAll appends even a matching name", R"(<f><preset name="a" v="0"/></f>)",
                  R"(<f><preset name="a" v="1"/></f>)", -1, kAdd, false, 1,
                  R"(<f><preset name="a" v="0"/><preset name="a" v="1"/></f>)"},
        MergeCase{"an unpacked source brings its own attributes and content",
                  R"(<f><preset name="a" info="mine" Favourite="1"><c/></preset></f>)",
                  R"(<f><preset name="a" info="theirs"><d/></preset></f>)", -1, kReplace, false, 1,
                  R"(<f><preset name="a" info="theirs"><d/></preset></f>)"},
        MergeCase{"unnamed presets match by their attributes, ExchangeIndex left out",
                  R"(<f><preset v="1" ExchangeIndex="4"/></f>)", R"(<f><preset v="1"/><preset v="2"/></f>)", -1,
                  kReplace, false, 2, R"(<f><preset v="1"/><preset v="2"/></f>)"},
        MergeCase{"a folder only in the source is added whole, every preset counted", "<f/>",
                  R"(<f><Directory Name="D"><preset name="a"/><Directory Name="E"><preset name="b"/></Directory></Directory></f>)",
                  -1, kReplace, false, 2,
                  R"(<f><Directory Name="D"><preset name="a"/><Directory Name="E"><preset name="b"/></Directory></Directory></f>)"},
        MergeCase{"nested folders merge recursively",
                  R"(<f><Directory Name="D"><preset name="a" v="0"/><Directory Name="E"/></Directory></f>)",
                  R"(<f><Directory Name="d"><preset name="a" v="1"/><Directory Name="E"><preset name="b"/></Directory></Directory></f>)",
                  -1, kReplace, false, 2,
                  R"(<f><Directory Name="D"><preset name="a" v="1"/><Directory Name="E"><preset name="b"/></Directory></Directory></f>)"},
        MergeCase{"categories: first keyword wins, unknown names stay", "<f/>",
                  R"(<f><Directory Name="Bass Drums"/><Directory Name="Synth Pads"/><Directory Name="Sharp Leads"/><Directory Name="Sequenced Strings"/><Directory Name="Vocals"/></f>)",
                  -1, kAdd, true, 0,
                  R"(<f><Directory Name="Drums"/><Directory Name="Pad"/><Directory Name="Arp"/><Directory Name="Sequences"/><Directory Name="Vocals"/></f>)"},
        MergeCase{"Bass 1 and Bass 2 make two folders: the index is built before the walk", "<f/>",
                  R"(<f><Directory Name="Bass 1"><preset name="a"/></Directory><Directory Name="Bass 2"><preset name="b"/></Directory></f>)",
                  -1, kAdd, true, 2,
                  R"(<f><Directory Name="Bass"><preset name="a"/></Directory><Directory Name="Bass"><preset name="b"/></Directory></f>)"},
        MergeCase{"Bass 1 and Bass 2 join an existing Bass folder", R"(<f><Directory Name="Bass"/></f>)",
                  R"(<f><Directory Name="Bass 1"><preset name="a"/></Directory><Directory Name="Bass 2"><preset name="b"/></Directory></f>)",
                  -1, kAdd, true, 2, R"(<f><Directory Name="Bass"><preset name="a"/><preset name="b"/></Directory></f>)"},
        MergeCase{"imports keep the marks presets carry", "<f/>", R"(<f><preset name="a" ExchangeIndex="7"/></f>)", -1,
                  kAdd, false, 1, R"(<f><preset name="a" ExchangeIndex="7"/></f>)"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return "Case" + std::to_string(info.index); });

// A packed source holds its content in its value, so replacement takes over that value and the
// packing mark while name, info and Favourite stay with the destination. This contrasts with the
// unpacked row in the table, where the source's attributes win and Favourite disappears.
TEST(YPresetMergeKeyTest, PackedReplacementKeepsTheDestinationsAttributes) {
  auto destination = Tree(R"(<f><preset name="a" info="mine" Favourite="1"><content/></preset></f>)");
  auto source = Tree(R"(<f><preset name="A" info="theirs" compressed="1"/></f>)");
  // The parsed text supplies just the compressed attribute; the binary value is put on the node
  // afterwards, before the merge reads it.
  YXMLItem& packed = *source->GetFirstSubitem();
  const uint8_t bytes[] = {1, 2, 3, 4};
  packed.GetValue().SetBuffer(bytes, sizeof(bytes), false);

  EXPECT_EQ(MergePresetFolders(*destination, *source, -1, YPresetMergeMode::ReplaceMatching, false), 1);
  ASSERT_EQ(destination->GetSubitemCount(), 1);
  const YXMLItem& merged = *destination->GetFirstSubitem();
  // Still the lower-case "a": the source's "A" matched ignoring case but did not rename the
  // preset.
  EXPECT_EQ(AttributeOf(merged, "name"), "a");
  EXPECT_EQ(AttributeOf(merged, "info"), "mine");
  EXPECT_EQ(AttributeOf(merged, "Favourite"), "1");
  // The source carried compressed as parsed text, yet the merged preset holds an 8-bit integer, so
  // the merge writes this attribute itself.
  EXPECT_EQ(TypeOf(merged, "compressed"), kVariantInt8);
  // The old content child must be gone, or the preset would hold unpacked and packed content at
  // once.
  EXPECT_EQ(merged.GetSubitemCount(), 0);
  EXPECT_EQ(merged.GetValue().Compare(packed.GetValue()), 0);
  // A copy, not the source's buffer.
  EXPECT_NE(merged.GetValue().GetBuffer(), packed.GetValue().GetBuffer());
}

// The type of the mark shows which path a preset took. Presets merged one by one get an integer,
// including c inside the matched folder D; presets that arrive within a folder the destination
// lacks, such as d and e under N, get text. A compact text would not show this difference.
TEST(YPresetMergeKeyTest, ExchangeIndexIsAnIntegerOnMergedPresetsAndTextInAddedFolders) {
  auto destination = Tree(R"(<f><preset name="a"/><Directory Name="D"/></f>)");
  auto source = Tree(
      R"(<f><preset name="a"/><preset name="b"/><Directory Name="D"><preset name="c"/></Directory>)"
      R"(<Directory Name="N"><preset name="d"/><Directory Name="M"><preset name="e"/></Directory></Directory></f>)");
  EXPECT_EQ(MergePresetFolders(*destination, *source, 0, YPresetMergeMode::ReplaceMatching, false), 5);

  std::vector<std::pair<std::string, int32_t>> marks;
  for (const YXMLItem* item = YXMLItem::NextInTree(destination.get(), destination.get()); item != nullptr;
       item = YXMLItem::NextInTree(item, destination.get())) {
    // The walk visits folders as well, and those carry no mark to check.
    if (item->GetName().ToUTF8() != "preset") continue;
    marks.emplace_back(AttributeOf(*item, "name"), TypeOf(*item, "ExchangeIndex"));
    // Whichever type the mark has, it must read back as the index 0 passed to the merge.
    EXPECT_EQ(item->FindAttribute(YHashedName(Text("ExchangeIndex")))->GetValue().ToInt32(), 0);
  }
  // Listed in tree order, not source order: a is replaced in place, c lands in the existing folder
  // D, b is appended behind D, and the new folder N follows with d and then e.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"a", kVariantInt32}, {"c", kVariantInt32}, {"b", kVariantInt32}, {"d", kVariantString}, {"e", kVariantString}};
  EXPECT_EQ(marks, expected);

  // -1 leaves everything unmarked.
  auto plain = Tree("<f/>");
  // Covers both paths again, a single preset and a whole added folder, since each writes its marks
  // in its own way.
  EXPECT_EQ(MergePresetFolders(*plain, *Tree(R"(<f><preset name="a"/><Directory Name="N"><preset name="b"/></Directory></f>)"),
                               -1, YPresetMergeMode::ReplaceMatching, false),
            2);
  EXPECT_EQ(Compact(*plain), R"(<f><preset name="a"/><Directory Name="N"><preset name="b"/></Directory></f>)");
}

// A name wins outright. Without one, packed content serves as the key, and otherwise the
// attributes are joined as key=value; in their order. ExchangeIndex is left out in any letter
// case, so a marked preset still matches its unmarked twin: a="1", two index attributes and b="x"
// give "a=1;b=x;".
TEST(YPresetMergeKeyTest, KeysOfUnnamedPresets) {
  struct KeyCase {
    const char* preset;
    const char* key;
  };
  const KeyCase cases[] = {
      {R"(<preset name="Warm"/>)", "Warm"},
      {R"(<preset a="1" ExchangeIndex="3" exchangeindex="4" b="x"/>)", "a=1;b=x;"},
      {"<preset/>", ""},
      {R"(<preset compressed="0">abc</preset>)", "compressed=0;"},  // "0" is no packing
      {R"(<preset compressed="1">abc</preset>)", "abc"},
      {R"(<preset compressed="1"></preset>)", "compressed=1;"},  // an empty value is no content
  };
  for (const KeyCase& c : cases) {
    auto preset = Tree(c.preset);
    EXPECT_EQ(GetPresetMergeKey(*preset).ToUTF8(), c.key) << c.preset;
  }
  auto buffer = Tree(R"(<preset compressed="1"/>)");
  const uint8_t bytes[] = {0xFF, 0x00, 0x10};
  buffer->GetValue().SetBuffer(bytes, sizeof(bytes), false);
  // A binary value is keyed by its text form, which starts with "$"; the bytes include a zero, so
  // the key cannot depend on a terminator.
  EXPECT_EQ(GetPresetContentKey(*buffer).ToUTF8(), buffer->GetValue().ToString().ToUTF8());
  EXPECT_EQ(GetPresetContentKey(*buffer).ToUTF8().substr(0, 1), "$");
}

// A preset with child content but neither name nor attributes has nothing to form a key from, so
// the merge throws. How much of the destination has changed by then depends on which side holds
// that preset.
TEST(YPresetMergeKeyTest, FailuresNameTheirCause) {
  const std::string unnamed = "Cannot merge presets without names.";
  // In the destination: found while indexing, before anything changes.
  auto destination = Tree(R"(<f><preset><c/></preset></f>)");
  auto source = Tree(R"(<f><preset name="new"/></f>)");
  const std::string before = Compact(*destination);
  ExpectThrows([&] { MergePresetFolders(*destination, *source, 0, YPresetMergeMode::AddAll, false); }, unnamed, 0);
  EXPECT_EQ(Compact(*destination), before);
  // Even an empty source fails on such a destination.
  ExpectThrows([&] { MergePresetFolders(*destination, *Tree("<f/>"), 0, YPresetMergeMode::AddAll, false); }, unnamed, 0);

  // In the source, nested: what was merged before stays.
  auto target = Tree(R"(<f><Directory Name="D"/></f>)");
  auto nested = Tree(R"(<f><preset name="first"/><Directory Name="D"><preset><c/></preset></Directory></f>)");
  ExpectThrows([&] { MergePresetFolders(*target, *nested, -1, YPresetMergeMode::ReplaceMatching, false); }, unnamed, 0);
  // The preset first was appended before the walk entered D and threw, so callers that need all or
  // nothing must merge into a copy.
  EXPECT_EQ(Compact(*target), R"(<f><Directory Name="D"/><preset name="first"/></f>)");

  const std::string required = "Could not find required attribute (Name).";
  // A folder without Name fails on either side. In the destination it fails even with nothing to
  // merge, because indexing reads folder names first.
  ExpectThrows([&] { MergePresetFolders(*Tree("<f><Directory/></f>"), *Tree("<f/>"), -1, YPresetMergeMode::AddAll, false); },
               required, 0);
  ExpectThrows([&] { MergePresetFolders(*Tree("<f/>"), *Tree("<f><Directory/></f>"), -1, YPresetMergeMode::AddAll, false); },
               required, 0);
  ExpectThrows([&] { GetPresetContentKey(*Tree("<preset><c/></preset>")); }, unnamed, 0);
}

// Keywords match anywhere in the name and ignore case, so "Alligator" yields Gator. "Brass" stays
// Brass because it does not contain "bass", and an empty name stays empty.
TEST(YPresetMergeKeyTest, CategoryTableOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"808 DRUMS", "Drums"},  {"Arpeggios", "Arp"},     {"Sub bass", "Bass"},     {"Fx", "FX"},
      {"Effects", "FX"},       {"pads", "Pad"},          {"Leads", "Lead"},        {"Keys", "Keyboards"},
      {"Organs", "Organ"},     {"Bells", "Bells"},       {"Perc", "Percussive"},   {"Plucks", "Pluck"},
      {"Synths", "Synth"},     {"Brass", "Brass"},       {"Alligator", "Gator"},   {"Seq", "Sequences"},
      {"Drones", "Drones"},    {"Strings", "Strings"},   {"Choir", "Choir"},       {"", ""},
  };
  for (const auto& [name, category] : cases) EXPECT_EQ(GetPresetCategoryName(Text(name)).ToUTF8(), category) << name;
}

}  // namespace
