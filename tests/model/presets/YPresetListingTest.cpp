// What the presets window shows: folder counts and caption mark-up, the preset rows of a listing,
// the renaming of repeated names, favourites, sorting, column width and packed presets.
#include "model/presets/YPresetListing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/YSearchQuery.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

// Three folders with seven presets, three of them in the randomizer's folders.
const char kBank[] =
    "<Tunerpresets>"
    "<preset name=\"Warm pad\" info=\"soft\"/>"
    "<preset name=\"Kick\" info=\"drum\"/>"
    "<Directory Name=\"Randomizer\"><preset name=\"r1\"/><preset name=\"r2\"/></Directory>"
    "<Directory Name=\"Randomizer Multi\"><preset name=\"m1\"/></Directory>"
    "<Directory Name=\"Bass\"><preset name=\"Sub\" info=\"warm deep\"/>"
    "<Directory Name=\"Deep\"><preset name=\"Low\"/></Directory></Directory>"
    "</Tunerpresets>";

// Returns a reference into root, so the tree must outlive it.
YXMLItem& FolderNamed(YXMLItem& root, const char* name) {
  YXMLItem* folder = root.FindSubitemWithAttribute(YString("Directory"), YString("Name"), YVariant(Text(name)));
  EXPECT_NE(folder, nullptr) << name;
  return *folder;
}

std::string Caption(YXMLItem& folder, const std::string& caption, bool root, const std::string& search) {
  YSearchQuery query;
  CompilePresetSearch(Text(search), query);
  // An empty search is passed as no query at all, which selects the "(4)" form of the count; with
  // a query, even one that matches nothing, the form is "(0 of 4)".
  return FolderCaptionMarkup(folder, Text(caption), root, search.empty() ? nullptr : &query).ToUTF8();
}

// A folder of presets with these names ("~" for one without a "name").
std::unique_ptr<YXMLItem> Folder(const std::vector<std::string>& names, const std::vector<bool>& favourites = {}) {
  auto folder = std::make_unique<YXMLItem>(Text("Tunerpresets"));
  for (size_t i = 0; i < names.size(); ++i) {
    YXMLItem& preset = folder->AppendSubitem(Text("preset"));
    if (names[i] != "~") preset.SetAttribute(YHashedName(Text("name")), YVariant(Text(names[i])));
    // The favourites list may be shorter than the names; presets beyond its end are left without
    // the attribute.
    if (i < favourites.size() && favourites[i]) preset.SetAttribute(YHashedName(Text("Favourite")), YVariant(int8_t{1}));
  }
  return folder;
}

std::vector<std::string> StoredNames(const YXMLItem& folder) {
  std::vector<std::string> names;
  for (const YXMLItem* p = folder.GetFirstSubitem(); p != nullptr; p = p->GetNext()) {
    // Turns a missing name back into "~", the notation Folder takes, so the input and the stored
    // result of a test are written the same way.
    names.push_back(AttributeOf(*p, "name") == "<none>" ? "~" : AttributeOf(*p, "name"));
  }
  return names;
}

std::vector<std::string> Captions(const YPresetListing& listing) {
  std::vector<std::string> captions;
  // The "+" stands for the row's favourite flag, not for the attribute stored in the preset; the
  // two differ when named presets are off.
  for (const YPresetRow& row : listing.rows) captions.push_back(row.caption.ToUTF8() + (row.favourite ? "+" : ""));
  return captions;
}

YPresetListOptions Options(uint32_t flags, const YSearchQuery* query = nullptr) {
  YPresetListOptions options;
  options.flags = flags;
  // Only the pointer is kept, so the query must outlive the options and the listing made with
  // them.
  options.query = query;
  return options;
}

// Records what it was asked about; needs the unpacked content when told to.
class CaptionOwner : public YPresetableObject {
 public:
  bool NeedsPresetContent() const override { return needsContent; }
  bool GetPresetName(const YXMLItem& element, YString& caption, void* context) override {
    // Notes whether the content was there at the moment of the call: a packed preset has no
    // "state" child until it is unpacked. One entry is added per call, so the list's length also
    // tells how often the owner was asked.
    askedWithContent.push_back(element.FindSubitem(Text("state")) != nullptr);
    lastContext = context;
    // The base class still produces the caption, so recording does not change the rows.
    return YPresetableObject::GetPresetName(element, caption, context);
  }
  bool needsContent = false;
  std::vector<bool> askedWithContent;
  void* lastContext = nullptr;
};

TEST(YPresetListingTest, FolderCaptionsCountPresetsAndLeaveTheRandomizerOutOfTheRoot) {
  auto root = ParseXML(kBank);
  YXMLItem& bass = FolderNamed(*root, "Bass");
  YXMLItem& randomizer = FolderNamed(*root, "Randomizer");
  struct Case {
    YXMLItem* folder;
    const char* caption;
    bool root;
    std::string search;
    std::string markup;
  };
  // The root's total is 4, from Warm pad, Kick, Sub and Low: r1, r2 and m1 are left out, and even
  // a search for them gives "0 of 4". Asked for directly, the Randomizer folder does count its own
  // two. "warm" finds Warm pad by name and Sub by its information, hence "2 of 4", while "warm
  // deep" needs both words and leaves only Sub.
  const Case cases[] = {
      {root.get(), "", true, "", "<p singleline=1>Root <alpha value=120><i>(4)"},
      {&bass, "Bass", false, "", "<p singleline=1>Bass <alpha value=120><i>(2)"},
      {&randomizer, "Randomizer", false, "", "<p singleline=1>Randomizer <alpha value=120><i>(2)"},
      {root.get(), "", true, "warm", "<p singleline=1>Root <alpha value=120><i>(2 of 4)"},  // name or info
      {&bass, "Bass", false, "warm", "<p singleline=1>Bass <alpha value=120><i>(1 of 2)"},
      {&bass, "Bass", false, "zzz", "<p singleline=1>Bass <alpha value=120><i>(0 of 2)"},
      {root.get(), "", true, "warm deep", "<p singleline=1>Root <alpha value=120><i>(1 of 4)"},  // both words
      {root.get(), "", true, "warm&deep", "<p singleline=1>Root <alpha value=120><i>(1 of 4)"},
      {root.get(), "", true, "kick|low", "<p singleline=1>Root <alpha value=120><i>(2 of 4)"},   // either
      {root.get(), "", true, "r1|m1", "<p singleline=1>Root <alpha value=120><i>(0 of 4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Caption(*c.folder, c.caption, c.root, c.search), c.markup) << c.caption << " / " << c.search;
  }

  auto twelve = Folder(std::vector<std::string>(12, "Pad"));
  // Folder builds a root element, so it is renamed to look like an ordinary folder before its
  // caption is made.
  twelve->SetName(Text("Directory"));
  EXPECT_EQ(Caption(*twelve, "Pads", false, "nothing"), "<p singleline=1>Pads <alpha value=120><i>(0 of 12)");
  // Without a query every preset counts as matching, so matching equals the total.
  EXPECT_EQ(CountFolderPresets(*twelve, nullptr).matching, 12);
}

TEST(YPresetListingTest, NamesInsertedIntoMarkupShowLiterally) {
  auto root = ParseXML("<Tunerpresets><Directory Name=\"&lt;cred&gt;x &amp; y\"><preset name=\"a\"/></Directory></Tunerpresets>");
  YXMLItem& folder = *root->GetFirstSubitem();
  // The caption goes in unescaped, and the mark-up function must do the escaping. Otherwise
  // "<cred>" would be taken for a tag and vanish from what is shown.
  const std::string markup = Caption(folder, "<cred>x & y", false, "");
  EXPECT_EQ(markup, "<p singleline=1>&lt;cred&gt;x &amp; y <alpha value=120><i>(1)");
  YString shown = Text(markup);
  shown.StripMarkup();
  // Stripping removes the real tags and turns the entities back, which leaves the folder's name as
  // it was typed, followed by the count.
  EXPECT_EQ(shown.ToUTF8(), "<cred>x & y (1)");
}

TEST(YPresetListingTest, RepeatedNamesAreMadeUniqueAndCounted) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> renamed;
    int32_t changes;
    std::vector<std::string> rows;
  };
  // A name ending in a capital below Z has that letter advanced, so PAD becomes PAE; other
  // endings, Z included, get " A" appended. Steps repeat until the name is free: with Bass and
  // Bass A taken, the third Bass passes Bass A and stops at Bass B, and the last preset, itself
  // Bass A, moves on to Bass C. Comparison ignores case and accents, so elan clashes with Élan.
  const Case cases[] = {
      {{"Pad", "pad", "PAD"}, {"Pad", "pad A", "PAE"}, 2, {"Pad", "pad A", "PAE"}},
      {{"Bass Y", "BASS Y"}, {"Bass Y", "BASS Z"}, 1, {"Bass Y", "BASS Z"}},
      {{"bass y", "bass y"}, {"bass y", "bass y A"}, 1, {"bass y", "bass y A"}},  // lower case: appended
      {{"Bass Z", "Bass Z"}, {"Bass Z", "Bass Z A"}, 1, {"Bass Z", "Bass Z A"}},
      {{"Bass", "Bass", "Bass", "Bass A"}, {"Bass", "Bass A", "Bass B", "Bass C"}, 3,
       {"Bass", "Bass A", "Bass B", "Bass C"}},
      {{"Élan", "elan", "a1", "A1"}, {"Élan", "elan A", "a1", "A1 A"}, 2, {"Élan", "elan A", "a1", "A1 A"}},
      // The first preset without a name gets no row; the second is named "X".
      {{"~", "~"}, {"~", "X"}, 1, {"X"}},
      {{"One", "Two"}, {"One", "Two"}, 0, {"One", "Two"}},
  };
  for (const Case& c : cases) {
    auto folder = Folder(c.names);
    YPresetListing listing;
    // The result counts renamed presets, not attempts: the four Bass presets give 3, although two
    // of them needed more than one step.
    EXPECT_EQ(ListFolderPresets(*folder, Options(kPresetListNamed), listing), c.changes) << c.names[0];
    // The new names are written into the folder itself and not just into the rows, so listing a
    // folder can change the store's data.
    EXPECT_EQ(StoredNames(*folder), c.renamed);
    EXPECT_EQ(Captions(listing), c.rows);
  }
}

TEST(YPresetListingTest, AutoOpenOrASearchListsRepeatedNamesUnchanged) {
  YSearchQuery query;
  CompilePresetSearch(Text("pad"), query);
  // Either condition alone must switch the renaming off, so each option set has just one of them.
  const YPresetListOptions cases[] = {Options(kPresetListNamed | kPresetListAutoOpen), Options(kPresetListNamed, &query)};
  for (const YPresetListOptions& options : cases) {
    auto folder = Folder({"Pad", "pad", "PAD"});
    YPresetListing listing;
    EXPECT_EQ(ListPresets(*folder, true, options, listing), 0);
    EXPECT_EQ(StoredNames(*folder), (std::vector<std::string>{"Pad", "pad", "PAD"}));
    EXPECT_EQ(listing.rows.size(), 3u);
  }
  // Without named presets names are neither searched nor renamed.
  auto folder = Folder({"Pad", "Pad"});
  YPresetListing listing;
  // A query alone does not stop the listing here: with the named flag missing, both equal names
  // are listed and the result is 0 changes.
  EXPECT_EQ(ListFolderPresets(*folder, Options(0, &query), listing), 0);
  EXPECT_EQ(Captions(listing), (std::vector<std::string>{"Pad", "Pad"}));
}

TEST(YPresetListingTest, ListPresetsWalksTheSubtreeWithAutoOpenBelowTheRootOrWithASearch) {
  auto root = ParseXML(kBank);
  YXMLItem& bass = FolderNamed(*root, "Bass");
  YSearchQuery query;
  CompilePresetSearch(Text("w"), query);
  struct Case {
    YXMLItem* folder;
    bool isRoot;
    YPresetListOptions options;
    std::vector<std::string> rows;
  };
  // Auto-open has no effect at the root, which still lists just its direct presets, but it opens
  // Deep below Bass and so adds Low. A search walks down even from the root: "w" is found in Warm
  // pad, in Sub through its information "warm deep", and in Low.
  const Case cases[] = {
      {root.get(), true, Options(kPresetListNamed), {"Warm pad", "Kick"}},
      {root.get(), true, Options(kPresetListNamed | kPresetListAutoOpen), {"Warm pad", "Kick"}},
      {&bass, false, Options(kPresetListNamed), {"Sub"}},
      {&bass, false, Options(kPresetListNamed | kPresetListAutoOpen), {"Sub", "Low"}},
      {root.get(), true, Options(kPresetListNamed, &query), {"Warm pad", "Sub", "Low"}},  // pre-order, any depth
  };
  for (const Case& c : cases) {
    YPresetListing listing;
    ListPresets(*c.folder, c.isRoot, c.options, listing);
    EXPECT_EQ(Captions(listing), c.rows) << c.rows.front();
  }
}

TEST(YPresetListingTest, FavouritesSortingAndColumnWidth) {
  const std::vector<std::string> names = {"b", "Alpha", "alpha", "C"};
  const std::vector<bool> favourites = {true, false, true, true};
  struct Case {
    uint32_t flags;
    std::vector<std::string> rows;  // "+": the heart
    int32_t columnWidth;
  };
  // Auto-open keeps "Alpha" and "alpha" apart from the renaming.
  constexpr uint32_t kNamed = kPresetListNamed | kPresetListAutoOpen;
  // The width is that of the widest row plus 10. Here that is the favourite "alpha": 5 letters at
  // 7 plus 20 for the heart make 55, so 65 in all, or 45 when no heart is drawn. Sorting ignores
  // case, so b comes before C, and Alpha stays ahead of alpha because it was ahead in the folder.
  const Case cases[] = {
      {kNamed, {"b+", "Alpha", "alpha+", "C+"}, 5 * 7 + 20 + 10},
      {kNamed | kPresetListFavouritesOnly, {"b+", "alpha+", "C+"}, 5 * 7 + 20 + 10},
      {kPresetListFavouritesOnly, {"b", "alpha", "C"}, 5 * 7 + 10},  // no heart without named presets
      {kNamed | kPresetListSorted, {"Alpha", "alpha+", "b+", "C+"}, 5 * 7 + 20 + 10},  // equal keep order
  };
  for (const Case& c : cases) {
    auto folder = Folder(names, favourites);
    YPresetListOptions options = Options(c.flags);
    // A fixed 7 per character and 20 for a heart take the place of font metrics, so the expected
    // widths can be worked out by hand.
    options.measure = [](const YString& caption, bool heart) { return caption.Length() * 7 + (heart ? 20 : 0); };
    YPresetListing listing;
    ListFolderPresets(*folder, options, listing);
    EXPECT_EQ(Captions(listing), c.rows) << c.flags;
    EXPECT_EQ(listing.columnWidth, c.columnWidth) << c.flags;
  }
  auto empty = Folder({});
  YPresetListing listing;
  ListFolderPresets(*empty, Options(kPresetListNamed), listing);
  // With no rows the column is just the added 10.
  EXPECT_EQ(listing.columnWidth, 10);
}

TEST(YPresetListingTest, APackedPresetIsUnpackedForItsCaptionOnlyWhenTheOwnerNeedsTheContent) {
  auto folder = ParseXML("<Tunerpresets><preset name=\"Packed\"><state>1</state></preset></Tunerpresets>");
  ASSERT_EQ(YPresetManager::CompressPresets(*folder), 1);
  // Checks that packing really removed the child; otherwise the owner would see content in both
  // passes and the test would prove nothing.
  ASSERT_EQ(folder->GetFirstSubitem()->FindSubitem(Text("state")), nullptr);
  int context = 0;
  // Both passes use the same packed folder. The pass without content comes first, so it cannot see
  // anything the unpacking pass might leave behind.
  for (bool needs : {false, true}) {
    CaptionOwner owner;
    owner.needsContent = needs;
    YPresetListOptions options = Options(kPresetListNamed);
    options.owner = &owner;
    options.context = &context;
    YPresetListing listing;
    ListFolderPresets(*folder, options, listing);
    EXPECT_EQ(Captions(listing), std::vector<std::string>{"Packed"});
    // Exactly one entry means that the owner is asked once per preset, and its value that
    // unpacking happens before the question and only on demand.
    EXPECT_EQ(owner.askedWithContent, std::vector<bool>{needs});
    EXPECT_EQ(owner.lastContext, &context);
  }

  // A broken packed value ends the listing with the unpacking error.
  auto broken = ParseXML("<Tunerpresets><preset name=\"B\" compressed=\"1\">$AAAA</preset></Tunerpresets>");
  CaptionOwner owner;
  // Needed for the failure to appear: the value is unpacked only for an owner that asks for the
  // content.
  owner.needsContent = true;
  YPresetListOptions options = Options(kPresetListNamed);
  options.owner = &owner;
  YPresetListing listing;
  EXPECT_THROW(ListFolderPresets(*broken, options, listing), YException);
}

TEST(YPresetNameSetTest, NamesMatchFoldedAndAStubbornNameIsTakenAfterTheHundredthChange) {
  YPresetNameSet set;
  EXPECT_TRUE(set.Add(Text("Crème")));
  EXPECT_FALSE(set.Add(Text("CREME")));
  EXPECT_TRUE(set.Contains(Text("creme")));
  // Folding covers case and accents but not spaces, so a trailing space makes a different name.
  EXPECT_FALSE(set.Contains(Text("creme ")));

  std::vector<YString> candidates = {Text("n")};
  // Builds the very chain MakeUnique will walk: "n" and its 100 successors, each made from the one
  // before.
  for (int32_t i = 0; i < 100; ++i) candidates.push_back(YPresetNameSet::NextCandidate(candidates.back()));
  for (const YString& name : candidates) set.Add(name);
  YString name = Text("n");
  // All 101 names are taken, so every step collides. The search gives up after the 100th change
  // and keeps that name although it is in the set, so a true result means that the name was
  // changed, not that it is unique.
  EXPECT_TRUE(set.MakeUnique(name));
  EXPECT_EQ(name.ToUTF8(), candidates.back().ToUTF8());
  // An empty name has no ending to build on and becomes "X", the same name the listing gives to a
  // second nameless preset.
  EXPECT_EQ(YPresetNameSet::NextCandidate(YString()).ToUTF8(), "X");
  set.Clear();
  EXPECT_FALSE(set.Contains(Text("n")));
}

}  // namespace
}  // namespace preset_test
