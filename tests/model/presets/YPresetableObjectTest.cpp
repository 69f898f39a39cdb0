// The preset base: captions from "name", and the name prompt of SavePreset.
#include "model/presets/YPresetableObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

// The answers the prompt gives, one per call; what it was shown is recorded.
struct PromptScript {
  std::vector<std::string> names;
  std::vector<std::string> infos;
  std::vector<std::string> shownNames;
  std::vector<std::string> shownInfos;
  // Index of the next answer. It picks from names and infos together, so a test must give both
  // lists the same length.
  size_t call = 0;
  bool cancelAtEnd = true;
};
// Answer is a free function with no context argument, so it reaches the running test's script
// through this pointer. It is set only between SetUp and TearDown.
PromptScript* script = nullptr;

bool Answer(const YString& title, YString& name, const YString& label, YString& info) {
  EXPECT_EQ(title.ToUTF8(), "Enter the name of the new preset");
  EXPECT_EQ(label.ToUTF8(), "Information");
  script->shownNames.push_back(name.ToUTF8());
  script->shownInfos.push_back(info.ToUTF8());
  // Running out of answers acts as a cancel, which also ends the repeated asking after an empty
  // name. The texts shown are recorded before this check, so a cancelled prompt still counts as
  // shown.
  if (script->call >= script->names.size()) return false;
  name = YString::FromUTF8(script->names[script->call]);
  info = YString::FromUTF8(script->infos[script->call]);
  ++script->call;
  return true;
}

class YPresetableObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = &answers;
    previous = YPresetableObject::SetNamePrompt(&Answer);
  }
  // The hook outlives the fixture, so it is put back before the script pointer is cleared; Answer
  // would otherwise dereference null.
  void TearDown() override {
    YPresetableObject::SetNamePrompt(previous);
    script = nullptr;
  }
  std::string Attribute(const char* key) {
    const YXMLAttribute* a = element.FindAttribute(YHashedName(YString::FromUTF8(key)));
    return a == nullptr ? "<none>" : a->GetValue().ToString().ToUTF8();
  }
  PromptScript answers;
  YPresetNamePrompt previous = nullptr;
  YPresetableObject object;
  YXMLItem element{YString("preset")};
};

TEST_F(YPresetableObjectTest, SavePresetProposesANumberedNameAndWritesNameAndInfo) {
  answers.names = {"Warm", };
  answers.infos = {""};
  EXPECT_TRUE(object.SavePreset(element, 4, nullptr, false, YString()));
  // The proposal is the preset count plus one: 4 existing presets give "Preset 5".
  EXPECT_EQ(answers.shownNames[0], "Preset 5");
  EXPECT_EQ(Attribute("name"), "Warm");
  EXPECT_EQ(Attribute("info"), "");  // written even when empty
}

// An empty name is not accepted and brings the prompt up again. The information typed in the first
// round must be offered in the second, and the proposed name "Given" is used in place of a
// numbered one.
TEST_F(YPresetableObjectTest, AnEmptyNameAsksAgainWithTheTextsTheUserLeft) {
  answers.names = {"", "Bright"};
  answers.infos = {"typed info", "typed info"};
  EXPECT_TRUE(object.SavePreset(element, 0, nullptr, false, YString("Given")));
  ASSERT_EQ(answers.shownNames.size(), 2u);
  EXPECT_EQ(answers.shownNames[0], "Given");
  EXPECT_EQ(answers.shownInfos[1], "typed info");
  EXPECT_EQ(Attribute("name"), "Bright");
}

TEST_F(YPresetableObjectTest, CancelAndSkipWriteNothing) {
  EXPECT_FALSE(object.SavePreset(element, 0, nullptr, false, YString()));  // no answers: cancelled
  EXPECT_TRUE(object.SavePreset(element, 0, nullptr, true, YString()));
  // Only the cancelled call showed a prompt. Skipping returns true without asking and leaves the
  // element without attributes.
  EXPECT_TRUE(answers.shownNames.size() == 1u);
  EXPECT_EQ(element.GetAttributeCount(), 0);
}

TEST_F(YPresetableObjectTest, GetPresetNameReadsNameOrUnnamed) {
  YString caption("kept");
  EXPECT_FALSE(object.GetPresetName(element, caption, nullptr));
  EXPECT_EQ(caption.ToUTF8(), "kept");
  element.SetAttribute(YHashedName(YString("name")), YVariant(YString()));
  EXPECT_TRUE(object.GetPresetName(element, caption, nullptr));
  EXPECT_EQ(caption.ToUTF8(), "Unnamed preset");
  element.SetAttribute(YHashedName(YString("name")), YVariant(YString("Lead")));
  EXPECT_TRUE(object.GetPresetName(element, caption, nullptr));
  EXPECT_EQ(caption.ToUTF8(), "Lead");
}

}  // namespace
