// What the command line changes on the real product: MultiParameters by number, name and
// "Group/Name", values by text or position, the console style and a ".preset" file.
#include "render/YRenderParameters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/CorvaneProduct.h"
#include "render/YRenderHost.h"

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, which a plain char may hold.
std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own host and
// product, and positions set in one do not reach the next.
class YRenderParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Attach(CreateProductInstance(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
    plugin_ = host_.GetPlugin();
    // The tests address parameters by fixed numbers such as 47, so a changed count stops here. A
    // fatal failure in SetUp skips the test body.
    ASSERT_EQ(plugin_->GetMultiParameterCount(), 52);
  }
  // Numbers start at 1 as on the command line, indices at 0: number 47 is index 46.
  YMultiParameter& Mp(int32_t number) { return *plugin_->GetMultiParameter(number - 1); }
  double Position(int32_t number) { return Mp(number).GetValueParameter().GetNormalized(); }
  // Returns the exception's text, or a fixed text when nothing was thrown, so a missing exception
  // shows up as a plain mismatch. Exceptions of other types pass through to GoogleTest.
  std::string MessageOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const YException& e) {
      return e.GetMessage().ToUTF8();
    }
    return "(no exception)";
  }

  YRenderHost host_;
  YAudioPlugin* plugin_ = nullptr;
};

// The product's own names: "Input" and "Output" are in "PREAMP" and in "Compressor".
TEST_F(YRenderParametersTest, NamesFindTheirMultiParameter) {
  // Addresses are compared, so the lookup must return the very object and not one that merely
  // looks alike.
  EXPECT_EQ(&FindRenderParameter(*plugin_, "47"), &Mp(47));
  EXPECT_EQ(&FindRenderParameter(*plugin_, " volume out "), &Mp(47));
  EXPECT_EQ(&FindRenderParameter(*plugin_, "None/Volume OUT"), &Mp(47));
  EXPECT_EQ(&FindRenderParameter(*plugin_, "compressor/input"), &Mp(31));
  EXPECT_EQ(&FindRenderParameter(*plugin_, "PREAMP/Input"), &Mp(1));
  EXPECT_EQ(MessageOf([&] { FindRenderParameter(*plugin_, "Input"); }),
            "\"Input\" is ambiguous: 1 PREAMP/Input, 31 Compressor/Input");
  EXPECT_EQ(&FindRenderParameter(*plugin_, "Compressor/Output"), &Mp(32));
  // Part of a name, numbers just outside 1 to 52, an empty text, a name in the wrong group and a
  // number too large for 32 bits all end in the same message.
  for (const char* unknown : {"Volume", "0", "53", "", "Compressor/Gain", "None/Input", "99999999999"}) {
    EXPECT_EQ(MessageOf([&] { FindRenderParameter(*plugin_, unknown); }),
              std::string("unknown parameter \"") + unknown + "\"; see --list");
  }
}

TEST_F(YRenderParametersTest, APositionAndTheKnobsTextReachTheSameValue) {
  SetRenderParameter(*plugin_, "47=@0.5");
  EXPECT_DOUBLE_EQ(Position(47), 0.5);
  // Takes the text shown at 0.25 while the position is 0.5, so feeding it back has to move the
  // value.
  const std::string text = Mp(47).GetValueText(0.25).ToUTF8();
  SetRenderParameter(*plugin_, "47=" + text);
  EXPECT_NEAR(Position(47), 0.25, 1e-9) << text;
  // The text at 0 is taken for 0; other texts the parser answers 0 for are refused.
  SetRenderParameter(*plugin_, "47 = " + Mp(47).GetValueText(0.0).ToUTF8());
  EXPECT_EQ(Position(47), 0.0);
  // Leaves the position at 1, so that a refused text wrongly stored as 0 would show in the last
  // check.
  SetRenderParameter(*plugin_, "47=@1");
  EXPECT_EQ(MessageOf([&] { SetRenderParameter(*plugin_, "47=abc"); }), "\"abc\" is not a value of \"Volume OUT\"");
  EXPECT_EQ(MessageOf([&] { SetRenderParameter(*plugin_, "47=@1.5"); }), "\"@1.5\" is not a position of \"Volume OUT\" (@0 ... @1)");
  EXPECT_EQ(MessageOf([&] { SetRenderParameter(*plugin_, "47"); }), "--set takes \"NAME=VALUE\", not \"47\"");
  EXPECT_EQ(Position(47), 1.0);  // a refused value changes nothing
}

// The section switches take "On" and "Off" as they show them: on runs the section, off bypasses it.
TEST_F(YRenderParametersTest, TheSectionSwitchesTakeOnAndOff) {
  for (const char* name : {"Equalizer/Enable", "Compressor/Enable"}) {
    SCOPED_TRACE(name);
    YMultiParameter& mp = FindRenderParameter(*plugin_, name);
    // Off comes first, so the later On has to change the value whatever the product starts with.
    SetRenderParameter(*plugin_, std::string(name) + "=Off");
    EXPECT_EQ(mp.GetValueParameter().GetNormalized(), 0.0);
    EXPECT_EQ(mp.GetValueText(0.0).ToUTF8(), "Off");
    SetRenderParameter(*plugin_, std::string(name) + "= on ");
    EXPECT_EQ(mp.GetValueParameter().GetNormalized(), 1.0);
    EXPECT_EQ(mp.GetValueText(1.0).ToUTF8(), "On");
  }
}

TEST_F(YRenderParametersTest, StyleSelectsTheBankOfEachSwitcher) {
  const char* const styles[] = {"British", "American", "German"};
  // The order 0, 2, 1 makes every step a real change of bank.
  for (const auto& [text, bank] : {std::pair{"british", 0}, {"German", 2}, {"american", 1}}) {
    SCOPED_TRACE(text);
    SetConsoleStyle(*plugin_, ParseConsoleStyle(text));
    for (const int32_t number : {4, 5, 35}) {
      // The banks are spread evenly over 0 to 1, so a position times (count - 1) gives the bank.
      // With three banks the span is 2 and bank 1 sits at 0.5. The lower limit of 1 keeps the span
      // above zero for a single bank.
      const int32_t span = std::max(Mp(number).GetBankCount() - 1, 1);
      // A switcher with fewer banks than styles is expected to stop at its last one, hence the
      // minimum.
      EXPECT_NEAR(Position(number) * span, std::min(bank, span), 1e-12) << "MultiParameter " << number;
    }
    // The product's own banks: the style's name on the preamp and equalizer switchers, the
    // compressor of that style on the compressor's.
    EXPECT_EQ(Mp(4).GetValueText(Position(4)).ToUTF8(), styles[bank]);
    EXPECT_EQ(Mp(5).GetValueText(Position(5)).ToUTF8(), styles[bank]);
    EXPECT_EQ(Mp(35).GetValueText(Position(35)).ToUTF8(), std::string(styles[bank]) + " Compressor");
  }
  EXPECT_EQ(MessageOf([] { ParseConsoleStyle("french"); }), "unknown style \"french\"; british, american or german");
}

TEST_F(YRenderParametersTest, APresetFileIsAppliedWhole) {
  const YString id = plugin_->GetSettingsBlock()->GroupIds[0];
  SetRenderParameter(*plugin_, "47=@0.75");
  YXMLItem captured(YString("preset"));
  plugin_->CapturePreset(captured, id);
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string path = std::filesystem::temp_directory_path() / ("render-preset-" + std::to_string(::getpid()) + ".preset");
  {
    // The inner scope ends the stream's life before the file is read back.
    YFileStream file;
    file.Open(YString::FromUTF8(path), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
    captured.SaveAsText(file, false, false);
  }
  // Moves away from the captured 0.75, so that finding 0.75 again can only come from the file.
  SetRenderParameter(*plugin_, "47=@0.1");
  LoadRenderPreset(*plugin_, path);
  EXPECT_NEAR(Position(47), 0.75, 1e-9);
  // A cut file is refused before anything changes.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  SetRenderParameter(*plugin_, "47=@0.1");
  // rfind with position 0 looks only at the start, so this checks the beginning of the message and
  // leaves the rest open.
  EXPECT_EQ(MessageOf([&] { LoadRenderPreset(*plugin_, path); }).rfind("cannot read", 0), 0u);
  EXPECT_NEAR(Position(47), 0.1, 1e-9);
  std::remove(path.c_str());
  EXPECT_EQ(MessageOf([&] { LoadRenderPreset(*plugin_, path); }), "cannot open \"" + path + "\": No such file or directory");
}

TEST_F(YRenderParametersTest, APresetNameIsLookedUpInTheProductsFolder) {
  const YString folder = plugin_->GetPresetFolder(plugin_->GetSettingsBlock()->GroupIds[0], YPresetScope::User);
  // Asked before Warm.preset is written, so the lookup fails in both places and the message must
  // name the folder searched.
  EXPECT_EQ(MessageOf([&] { LoadRenderPreset(*plugin_, "Warm"); }),
            "preset \"Warm\" not found in " + folder.ToUTF8() + " nor in the factory presets");
  SetRenderParameter(*plugin_, "47=@0.75");
  YXMLItem captured(YString("preset"));
  plugin_->CapturePreset(captured, plugin_->GetSettingsBlock()->GroupIds[0]);
  {
    YFileStream file;
    // The bare name "Warm" is found as this file: the product's user folder, the name and the
    // ".preset" ending.
    file.Open(YFile::CombinePath(folder, YString("Warm.preset")), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
    captured.SaveAsText(file, false, false);
  }
  SetRenderParameter(*plugin_, "47=@0.2");
  LoadRenderPreset(*plugin_, "Warm");
  EXPECT_NEAR(Position(47), 0.75, 1e-9);
}

// A name the user's folder lacks is a factory preset's (case ignored): the settings the bank holds,
// and the preset box's current name; the saved settings load back to the same positions.
TEST_F(YRenderParametersTest, AFactoryPresetLoadsByNameAndSavesBack) {
  ASSERT_GE(plugin_->GetFactoryPresetCount(), 12);
  const YString name = plugin_->GetFactoryPresetName(1);
  // The name goes in as lower case, yet the current name checked below must have the bank's own
  // spelling.
  LoadRenderPreset(*plugin_, Lowercase(name.ToUTF8()));
  YSettingsBlock& block = *plugin_->GetSettingsBlock();
  EXPECT_EQ(block.CurrentFolders[block.CurrentSlot()][0].ToUTF8(), "Factory");
  EXPECT_EQ(block.CurrentNames[block.CurrentSlot()][0].ToUTF8(), name.ToUTF8());
  std::vector<double> loaded;
  for (int32_t n = 1; n <= 47; ++n) loaded.push_back(Position(n));

  const std::string path = std::filesystem::temp_directory_path() / ("render-save-" + std::to_string(::getpid()) + ".preset");
  SaveRenderPreset(*plugin_, path);
  // Loads another preset between saving and loading back, so that matching positions come from the
  // saved file and are not left over.
  LoadRenderPreset(*plugin_, plugin_->GetFactoryPresetName(0).ToUTF8());
  LoadRenderPreset(*plugin_, path);
  for (int32_t n = 1; n <= 47; ++n) EXPECT_NEAR(Position(n), loaded[static_cast<size_t>(n - 1)], 1e-9) << n;
  std::remove(path.c_str());
}

TEST_F(YRenderParametersTest, TheListShowsEveryMultiParameter) {
  const std::string list = ListRenderParameters(*plugin_);
  // One line per parameter, each closed by a newline and with no heading, gives exactly 52
  // newlines.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 52);
  // The fields are separated by tabs: number, group, name. The leading newline ties 47 to the
  // start of a line, so it cannot match inside another field.
  EXPECT_NE(list.find("\n47\tNone\tVolume OUT\t"), std::string::npos) << list;
}

}  // namespace
