// The current-preset record: the ID written only when set, the name never written, and the name
// read back from its own attribute or taken from the ID's last part.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/presets/YPresetManager.h"
#include "model/parameters/YSetting.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

TEST(YPresetSelectionTest, SavingWritesOnlyAnID) {
  YPresetSelection selection{YString("Warm Lead"), YString()};
  YXMLItem item(YString("S"));
  selection.Store(YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(CompactText(item, "S"), "<S/>");

  selection.ID = YString("Factory~Vocals~Warm Lead");
  selection.Name = YString("Something else");
  selection.Store(YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(CompactText(item, "S"), R"(<S CurrentPresetID="Factory~Vocals~Warm Lead"/>)");

  // Loaded again, the name is the ID's, not the one set apart from it.
  YPresetSelection loaded{YString("old"), YString("old")};
  loaded.Store(YStoreContext{0, &item});
  EXPECT_EQ(loaded.ID, selection.ID);
  EXPECT_EQ(loaded.Name, YString("Warm Lead"));
}

TEST(YPresetSelectionTest, LoadingTakesTheNameFromItsAttributeOrFromTheID) {
  struct Case {
    const char* xml;
    const char* id;
    const char* name;
  };
  for (const Case& c : {Case{"<S/>", "", ""}, Case{R"(<S CurrentPresetID="Factory~Vocals~Warm Lead"/>)",
                                                   "Factory~Vocals~Warm Lead", "Warm Lead"},
                        Case{R"(<S CurrentPresetID="Init"/>)", "Init", "Init"},
                        Case{R"(<S CurrentPresetID="Factory~"/>)", "Factory~", ""},
                        Case{R"(<S CurrentPresetID="a~b" CurrentPresetName="Other"/>)", "a~b", "Other"},
                        Case{R"(<S CurrentPresetName="Only a name"/>)", "", "Only a name"}}) {
    std::unique_ptr<YXMLItem> item = Parse(c.xml);
    ASSERT_NE(item, nullptr);
    YPresetSelection selection{YString("before"), YString("before")};
    selection.Store(YStoreContext{0, item.get()});
    EXPECT_EQ(selection.ID.ToUTF8(), c.id) << c.xml;
    EXPECT_EQ(selection.Name.ToUTF8(), c.name) << c.xml;
  }
}

}  // namespace
