// The catalogue's look-ups: names first, then ids and display names, case and accents ignored;
// alias chains followed, an alias back to the asked name and cycles ending with none.
#include <gtest/gtest.h>

#include <memory>

#include "plugin/modular/YModularTestSupport.h"
#include "plugin/modular/YModuleCatalogueHost.h"

namespace {

class YModuleCatalogueHostTest : public modular_test::ModularTest {
 protected:
  void SetUp() override {
    ModularTest::SetUp();
    Add("Comp", "CompGate", "Compressor");    // 0
    Add("Eq", "", "Dynamic Équaliseur");        // 1: the name is the id
    Add("Sat", "Saturator", "");               // 2: the display name is the name
    Add("Saturator", "Other", "");             // 3: its id is entry 2's name
    host.AliasMap.Set(YString("OldEq"), YString("Older"));
    host.AliasMap.Set(YString("Older"), YString("dynamic equaliseur"));  // two steps to entry 1
    host.AliasMap.Set(YString("Back"), YString("BACK"));                 // leads back to the asked name
    host.AliasMap.Set(YString("Loop1"), YString("Loop2"));
    host.AliasMap.Set(YString("Loop2"), YString("Loop1"));               // a cycle
    host.AliasMap.Set(YString("Gone"), YString("NoSuchModule"));
  }
  void Add(const char* id, const char* name, const char* display) {
    host.Catalogue.push_back(std::make_unique<YModuleCatalogueEntry>(
        YString::FromUTF8(id), YString::FromUTF8(name), YString::FromUTF8(display), YString("Utility"),
        &modular_test::MakeTag, 2, 1, false));
  }
  int Find(const char* text) const { return IndexOf(host.FindCatalogueEntry(YString::FromUTF8(text))); }
  int FindWithAliases(const char* text) const {
    return IndexOf(host.FindCatalogueEntryWithAliases(YString::FromUTF8(text)));
  }
  int IndexOf(const YModuleCatalogueEntry* entry) const {
    for (size_t i = 0; i < host.Catalogue.size(); ++i) {
      if (host.Catalogue[i].get() == entry) return static_cast<int>(i);
    }
    return -1;
  }
  YModuleCatalogueHost host;
};

TEST_F(YModuleCatalogueHostTest, EntriesFallBackFromNameToIdAndFromDisplayNameToName) {
  EXPECT_EQ(host.Catalogue[1]->Name.ToUTF8(), "Eq");
  EXPECT_EQ(host.Catalogue[2]->DisplayName.ToUTF8(), "Saturator");
  EXPECT_EQ(host.Catalogue[0]->DisplayName.ToUTF8(), "Compressor");
}

TEST_F(YModuleCatalogueHostTest, FindTriesNamesBeforeIdsAndDisplayNames) {
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"compgate", 0},            // a name
      {"COMP", 0},                // an id
      {"compressor", 0},          // a display name
      {"dynamic equaliseur", 1},  // accents ignored
      {"Saturator", 2},           // entry 2's name wins over entry 3's id
      {"other", 3},
      {"", -1},
      {"Nothing", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.text), c.index) << c.text;
}

TEST_F(YModuleCatalogueHostTest, AliasesAreFollowedAndEndWithoutAnEntry) {
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"Sat", 2},     // a direct hit needs no alias
      {"OldEq", 1},   // two steps
      {"Back", -1},   // an alias leading back to the asked name
      {"Loop1", -1},  // a cycle ends within the catalogue's size
      {"Gone", -1},   // an alias no entry answers to
      {"Unknown", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWithAliases(c.text), c.index) << c.text;
}

}  // namespace
