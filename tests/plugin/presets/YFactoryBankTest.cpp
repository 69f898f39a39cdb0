// The factory bank on its own: what a load keeps when the data does not read whole, and the checks a
// preset passes before it is copied out, at the edges of the MultiParameter numbers and positions.
#include "plugin/presets/YFactoryBank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"

namespace {

void Load(YFactoryBank& bank, const std::string& text) {
  bank.Load(text.data(), static_cast<int64_t>(text.size()));
}

const char kBank[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FactoryPresets>"
    "<preset name=\"Edges\" info=\"both ends\" 1=\"0\" 3=\"1\" look=\"x\"/>"
    "<other name=\"NotAPreset\"/>"
    "<preset name=\"Huge\" 99999999999999999999=\"0.5\"/>"
    "<preset name=\"Zero\" 0=\"0.5\"/>"
    "<preset name=\"Above\" 4=\"0.5\"/>"
    "<preset name=\"High\" 2=\"1.5\"/>"
    "<preset name=\"Low\" 2=\"-0.25\"/>"
    "<preset name=\"NotANumber\" 2=\"nan\"/>"
    "</FactoryPresets>";

}  // namespace

// Data that does not read whole leaves no bank at all, also in place of a good one, with the reason
// kept; the next good load clears it. Only "preset" children count, and out of range is empty.
TEST(YFactoryBankTest, ALoadThatDoesNotReadWholeLeavesNoBankAndSaysWhy) {
  YFactoryBank bank;
  EXPECT_EQ(bank.GetCount(), 0);
  EXPECT_TRUE(bank.GetError().IsEmpty());
  Load(bank, kBank);
  ASSERT_EQ(bank.GetCount(), 7);
  EXPECT_TRUE(bank.GetError().IsEmpty());
  EXPECT_EQ(bank.GetName(1).ToUTF8(), "Huge");
  EXPECT_EQ(bank.GetInfo(0).ToUTF8(), "both ends");
  EXPECT_EQ(bank.Find(YString("NotAPreset")), -1);
  EXPECT_EQ(bank.Find(YString()), -1);
  for (const int32_t outside : {-1, 7, INT32_MAX}) {
    EXPECT_TRUE(bank.GetName(outside).IsEmpty());
    EXPECT_TRUE(bank.GetInfo(outside).IsEmpty());
  }

  // Cut behind the first whole preset: it reads as far as it goes, with the root still open.
  const std::string text(kBank);
  const std::string cut = text.substr(0, text.find("/>") + 2);
  const std::string broken = text.substr(0, text.find("look=") + 6);
  for (const std::string& bad : {cut, broken, std::string("\x01\x02 no settings"), std::string()}) {
    SCOPED_TRACE(bad);
    Load(bank, kBank);
    Load(bank, bad);
    EXPECT_EQ(bank.GetCount(), 0);
    EXPECT_EQ(bank.GetError().ToUTF8().rfind("The factory presets could not be read", 0), 0u) << bank.GetError().ToUTF8();
  }
  Load(bank, kBank);
  EXPECT_EQ(bank.GetCount(), 7);
  EXPECT_TRUE(bank.GetError().IsEmpty());
}

// Against a plug-in of three MultiParameters: numbers 1 and 3 and positions 0 and 1 pass, anything
// beyond (a number too long for any integer included) is refused and leaves the item as it was.
TEST(YFactoryBankTest, APresetIsCheckedWholeBeforeItIsCopied) {
  YFactoryBank bank;
  Load(bank, kBank);
  YXMLItem copied;
  bank.CopyPreset(YString("edges"), copied, 3);
  EXPECT_EQ(copied.GetAttributeText(YHashedName(YString("1")), YString()).ToUTF8(), "0");
  EXPECT_EQ(copied.GetAttributeText(YHashedName(YString("3")), YString()).ToUTF8(), "1");
  EXPECT_EQ(copied.GetAttributeText(YHashedName(YString("look")), YString()).ToUTF8(), "x");

  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"Huge", "MultiParameter 99999999999999999999 does not exist."},
      {"Zero", "MultiParameter 0 does not exist."},
      {"Above", "MultiParameter 4 does not exist."},
      {"High", "MultiParameter 2 has no position between 0 and 1."},
      {"Low", "MultiParameter 2 has no position between 0 and 1."},
      {"NotANumber", "MultiParameter 2 has no position between 0 and 1."},
      {"Missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YXMLItem item(YString("kept"));
    item.SetAttribute(YHashedName(YString("mark")), YVariant(YString("before")));
    std::string message;
    try {
      bank.CopyPreset(YString(c.name), item, 3);
    } catch (const YException& e) {
      message = e.GetMessage().ToUTF8();
    }
    const std::string expected = c.reason != nullptr ? std::string("The factory preset \"") + c.name + "\" is damaged: " +
                                                           c.reason + " The settings stay as they were."
                                                     : std::string("There is no factory preset \"") + c.name + "\".";
    EXPECT_EQ(message, expected);
    EXPECT_EQ(item.GetName().ToUTF8(), "kept");
    EXPECT_EQ(item.GetAttributeText(YHashedName(YString("mark")), YString()).ToUTF8(), "before");
    EXPECT_EQ(item.GetAttributeCount(), 1);
  }
}
