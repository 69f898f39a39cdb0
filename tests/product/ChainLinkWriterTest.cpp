// The chain link writer and its build tool chain-link: a small chain source with a link of every
// address kind is written into stored keys; the written chain loads into the product with every
// link on the row of the object its address names, units become the targets' own positions, and
// a fault names its MultiParameter and link, exits with 1 and writes nothing.
#include "product/ChainLinkWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"

namespace {

// A console EQ, a multi-follower compressor, a volume-and-pan and a nested six-bus engine holding a
// utility and a saturator, with a link of every address kind; the compressor's link moves band 1 of
// a follower's side-chain equalizer, each band's rows under a label of their own.
constexpr char kSource[] = R"xml(<?xml version="1.0" encoding="utf-8"?>
<YQRSsettings #="1" Version="983552">
  <Plugins>
    <Plugin X="0" Y="0" Name="Modular6" FullName="Preamp">
      <PluginSettings>
        <Plugins>
          <Plugin X="0" Y="0" Name="Utility" FullName="Utility 1"/>
          <Plugin X="0" Y="1" Name="Saturator" FullName="Saturator 1"/>
        </Plugins>
      </PluginSettings>
    </Plugin>
    <Plugin X="0" Y="1" Name="ConsoleEQ" FullName="EQ BR"/>
    <Plugin X="0" Y="2" Name="MultiComp" FullName="Comp BR"/>
    <Plugin X="0" Y="3" Name="VolPan" FullName="Volume &amp; Pan 1"/>
  </Plugins>
  <MultiParameters>
    <MultiParameter0 Name="Gain" Speed="0">
      <Parameter Target="Volume &amp; Pan 1/param:Gain" From="-12 dB" To="24 dB" Name="gain"/>
    </MultiParameter0>
    <MultiParameter1 Name="Mojo" Speed="0">
      <Parameter Target="Preamp/Saturator 1/param:mode" From="Soft 2" To="Clip 1"/>
    </MultiParameter1>
    <MultiParameter2 Name="High pass" Speed="0">
      <Parameter Target="EQ BR/band:1/Frequency" From="160 Hz"/>
      <Parameter Target="EQ BR/bypass"/>
    </MultiParameter2>
    <MultiParameter3 Name="S/C HPF" Mode="Banks" BankCount="2" Speed="0">
      <Parameter Target="EQ BR/band:2/Frequency" Banks="20 Hz; 250 Hz" Interp="0"/>
      <Parameter Target="Comp BR/follower:1/sceq:1/Frequency"/>
    </MultiParameter3>
    <MultiParameter4 Name="Switcher" Speed="0">
      <Parameter Target="mp:6/Visible"/>
    </MultiParameter4>
    <MultiParameter5 Name="Pan" Speed="0">
      <Parameter Target="Volume &amp; Pan 1/param:Panorama" Expr="1-x*(mp5&lt;0.25)"/>
    </MultiParameter5>
    <MultiParameter6 Name="GR" Mode="Meter" Speed="0">
      <Parameter Target="Comp BR/meter:Gain reduction"/>
    </MultiParameter6>
    <MultiParameter7 Name="Wobble" Speed="0">
      <Parameter Target="lfo:1/Frequency"/>
    </MultiParameter7>
  </MultiParameters>
</YQRSsettings>)xml";

// The process ID in the name keeps test processes that run at the same time out of each other's
// files. An existing folder is no error.
std::filesystem::path TestFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("chain-link-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// Reads in binary so that comparisons see the bytes as written. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream closes when the function returns, so the text is on
// file before a tool is started on it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs a command line; its exit code and what it printed.
int RunCommand(const std::string& command, std::string& printed) {
  // The pipe carries only standard output, so error output is joined to it; the tool's messages
  // are found in one text either way.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  // Output is appended to printed in pieces of up to 255 characters, and the caller's earlier text
  // stays in front. The loop runs to the end of the output before pclose waits for the command.
  std::array<char, 256> chunk{};
  while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) printed += chunk.data();
  const int status = pclose(pipe);
  // A command ended by a signal has no exit code and gives -1, which matches neither the 0 nor the
  // 1 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives null when no parameter has the ID; the table that uses it checks each object before
// comparing.
YParameterInterface* ModuleParameter(YAudioPlugin& module, const char* id) {
  for (int32_t i = 0; i < module.GetParameterCount(); ++i) {
    if (YString::FromTinyString(module.GetParameter(i)->GetID()).ToUTF8() == id) return module.GetParameter(i);
  }
  return nullptr;
}

// Loads written chains into the product inside the test process and collects the warnings raised
// on the way.
class ChainLinkWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterCatalogueModules(); }

  // The product loading a written chain, as it loads its own; what it warns of lands in warnings_.
  std::unique_ptr<CustomPlugin> Load(const std::string& chain) {
    // The plug-in gets a pointer and a length, not a string, so the text is kept in the fixture,
    // which outlives the plug-in held by the test body.
    chain_ = chain;
    auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    plugin->UseSignalChain(chain_.data(), static_cast<int64_t>(chain_.size()));
    // The text is static and may still hold the warnings of an earlier load.
    Warnings().clear();
    // The lambda captures nothing and reaches the text through the static Warnings(). The hook
    // found in place is kept and put back after Initialize, so only this load is recorded.
    const YWarningBoxHook previous = SetSystemWarningBoxHook([](const YString& text) { Warnings() += text.ToUTF8() + "\n"; });
    plugin->Initialize();
    SetSystemWarningBoxHook(previous);
    return plugin;
  }

  // One string for the whole test process, created on first use.
  static std::string& Warnings() {
    static std::string warnings;
    return warnings;
  }

  // Takes the engine as an argument so that it also finds modules inside a nested one. A missing
  // or empty slot throws with the slot's name, which ends the test there.
  static YAudioPlugin& Module(YAudioPluginModular& engine, const char* slot) {
    YAudioPluginModular::Slot* found = engine.FindSlotById(YString::FromUTF8(slot));
    if (found == nullptr || found->Module == nullptr) throw YException(YString::FromUTF8(slot), 0);
    return *found->Module;
  }

  // Both numbers count from 1, as the writer's messages and side table do, so the source's item
  // MultiParameter3 is number 4 here.
  static YParameterLink& Link(CustomPlugin& plugin, int32_t multi, int32_t link) {
    return *plugin.GetMultiParameter(multi - 1)->GetLinks()[link - 1];
  }

  // The text last passed to Load; the next Load replaces it.
  std::string chain_;
};

TEST_F(ChainLinkWriterTest, EveryAddressKindLandsOnTheRowOfItsObject) {
  const ChainLinkWriter::Result result = ChainLinkWriter::Write(kSource);
  // Target and Expr exist only in the source form. Any left over would mean a link that was not
  // turned into a stored key or expression.
  EXPECT_EQ(result.Chain.find("Target="), std::string::npos);
  EXPECT_EQ(result.Chain.find("Expr="), std::string::npos);
  std::unique_ptr<CustomPlugin> plugin = Load(result.Chain);
  EXPECT_EQ(Warnings().find("Module not found: "), std::string::npos) << Warnings();
  // The search before this singles out a missing module in the failure text; this one accepts no
  // warning of any kind.
  EXPECT_EQ(Warnings(), "");
  EXPECT_TRUE(plugin->GetLoadReport().IsEmpty()) << plugin->GetLoadReport().ToUTF8();

  // A cast to a reference throws if the slot holds another type of module, so the objects below
  // are of the type they claim.
  auto& nested = dynamic_cast<YAudioPluginModular&>(Module(*plugin, "Preamp"));
  auto& equalizer = dynamic_cast<YFXDynamicBandEqualizer&>(Module(*plugin, "EQ BR"));
  auto& compressor = dynamic_cast<YFXMultiFollowerCompressor&>(Module(*plugin, "Comp BR"));
  YAudioPlugin& volume = Module(*plugin, "Volume & Pan 1");
  // The expected objects are taken from the modules directly. Numbers count from 1 while the
  // accessors count from 0: the source's mp:6 is GetMultiParameter(5). The gain reduction meter
  // belongs to the slot and the LFO to the plug-in, not to a module.
  const struct {
    int32_t multi, link;
    YParameterInterface* object;
  } cases[] = {
      {1, 1, ModuleParameter(volume, "Gain")},
      {2, 1, ModuleParameter(Module(nested, "Saturator 1"), "mode")},
      {3, 1, &equalizer.equalizer.bandParameters.Set(0).Frequency},
      {3, 2, &equalizer.GetBypassParameter()},
      {4, 1, &equalizer.equalizer.bandParameters.Set(1).Frequency},
      {4, 2, &compressor.preprocessors[0].Equalizer.bandParameters.Group(0).Frequency},
      {5, 1, &plugin->GetMultiParameter(5)->GetVisibleParameter()},
      {6, 1, ModuleParameter(volume, "Panorama")},
      {7, 1, &plugin->FindSlotById(YString("Comp BR"))->MeterGainReduction},
      {8, 1, &plugin->GetModulator(0)->Frequency},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "MultiParameter " << c.multi << " link " << c.link);
    ASSERT_NE(c.object, nullptr);
    const YParameterLink& link = Link(*plugin, c.multi, c.link);
    ASSERT_GE(link.GetTargetIndex(), 0);
    // The link finds its row when the chain is loaded. The row must hold the very object the
    // address meant, and the stored name must be that row's key.
    EXPECT_EQ(plugin->GetHostParameter(link.GetTargetIndex()), c.object);
    EXPECT_EQ(link.GetParameterName(), plugin->GetParameterKey(link.GetTargetIndex()));
  }
  // The nested engine's module is addressed through both slots; its key names both.
  EXPECT_NE(result.SideTable.find("mp\t2\t1\tPreamp/Saturator 1/param:mode\t"), std::string::npos) << result.SideTable;
  // A line ends with the path through both slots and then the parameter's own ID, without the
  // "param:" prefix.
  EXPECT_NE(result.SideTable.find("\tPreamp/Saturator 1\tmode\n"), std::string::npos) << result.SideTable;
  // A line begins with "mp", the MultiParameter's number and the link's, followed by the address
  // as written and the key it became, all parted by tabs.
  EXPECT_NE(result.SideTable.find("mp\t4\t2\tComp BR/follower:1/sceq:1/Frequency\tComp BR - Follower 1 - EQ 1 - Frequency\t"),
            std::string::npos);
  EXPECT_EQ(Link(*plugin, 1, 1).GetName().ToUTF8(), "gain");  // other attributes stay as written
}

TEST_F(ChainLinkWriterTest, NamedMultiParametersWriteTheChainTheirNumbersWrite) {
  // The source with a group on every MultiParameter, its terms and switch targets once by number
  // and once by name.
  std::string numbered = kSource;
  // Each search starts one character after the last hit, so text inserted behind that hit does not
  // disturb the walk. Closing tags begin with "</" and are not found.
  for (size_t at = numbered.find("<MultiParameter"); at != std::string::npos; at = numbered.find("<MultiParameter", at + 1)) {
    const size_t name = numbered.find(" Name=", at);
    // The enclosing <MultiParameters> begins with the same letters and must get no group. The 16
    // characters compared include its final "s".
    if (numbered.compare(at, 16, "<MultiParameters") != 0) numbered.insert(name, " Group=\"G\"");
  }
  // Works on a copy and changes the first occurrence only. The text sought must be there: replace
  // throws when find gives npos.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // "Pan" is the sixth MultiParameter and "Switcher" the fifth, so the names stand for mp:6 in the
  // target and mp5 in the expression.
  const std::string named =
      replaced(replaced(numbered, "mp:6/Visible", "mp[G/Pan]/Visible"), "(mp5&lt;", "(mp[G/Switcher]&lt;");
  // And with its items unnumbered, each numbered by its place.
  std::string unnumbered = named;
  // Takes the digit from the opening and closing tag of all eight items, leaving their order as
  // the only source of their numbers.
  for (int k = 0; k < 8; ++k) {
    unnumbered = replaced(replaced(unnumbered, "<MultiParameter" + std::to_string(k) + " ", "<MultiParameter "),
                          "</MultiParameter" + std::to_string(k) + ">", "</MultiParameter>");
  }
  const ChainLinkWriter::Result byNumber = ChainLinkWriter::Write(numbered);
  const ChainLinkWriter::Result byName = ChainLinkWriter::Write(named);
  const ChainLinkWriter::Result byPlace = ChainLinkWriter::Write(unnumbered);
  // Chain and side table must be equal to the last character: names are resolved while writing and
  // leave no trace in the result.
  EXPECT_EQ(byName.Chain, byNumber.Chain);
  EXPECT_EQ(byName.SideTable, byNumber.SideTable);
  EXPECT_EQ(byName.Chain.find("mp["), std::string::npos);
  EXPECT_EQ(byPlace.Chain, byNumber.Chain);
  EXPECT_EQ(byPlace.SideTable, byNumber.SideTable);

  // The duplicate name and the missing group are reported at MultiParameter 5, the first link that
  // uses a name, although that link asks for neither of the MultiParameters at fault. In the last
  // case only the first item is numbered, and the mixture is refused.
  const struct {
    std::string source;
    const char* message;
  } faults[] = {
      {replaced(named, "mp[G/Pan]", "mp[G/Panorama]"), "MultiParameter 5 link 1: no MultiParameter named 'G/Panorama'"},
      {replaced(named, "Name=\"Wobble\"", "Name=\"Gain\""), "MultiParameter 5 link 1: MultiParameters 1 and 8 are both named 'G/Gain'"},
      {replaced(named, "Group=\"G\" Name=\"Mojo\"", "Name=\"Mojo\""), "MultiParameter 5 link 1: MultiParameter 2 has no group"},
      {replaced(named, "(mp[G/Switcher]&lt;", "(mp[G/Switcher&lt;"), "MultiParameter 6 link 1: '1-x*(mp[G/Switcher<0.25)' opens"},
      {replaced(replaced(unnumbered, "<MultiParameter Group", "<MultiParameter0 Group"), "</MultiParameter>", "</MultiParameter0>"),
       "number every MultiParameter item or none"},
  };
  for (const auto& c : faults) {
    try {
      (void)ChainLinkWriter::Write(c.source);
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const YException& e) {
      // Searches for the message as a part, since some of the expected texts are only the
      // beginning of what is reported.
      EXPECT_NE(e.GetMessage().ToUTF8().find(c.message), std::string::npos) << e.GetMessage().ToUTF8();
    }
  }
}

TEST_F(ChainLinkWriterTest, UnitsBecomeTheTargetsOwnPositions) {
  std::unique_ptr<CustomPlugin> plugin = Load(ChainLinkWriter::Write(kSource).Chain);
  const YParameterLink& gain = Link(*plugin, 1, 1);
  // A link given From and To is stored with range mode 4; the one without either, checked further
  // down, has mode 0.
  EXPECT_EQ(gain.GetRangeMode(), 4);
  EXPECT_NEAR(gain.GetBaseValue(), 0.25, 1e-12);  // -12 dB of -24 ... 24 dB
  EXPECT_NEAR(gain.GetMaxValue(), 1.0, 1e-12);

  YParameterLink& mode = Link(*plugin, 2, 1);
  YParameterInterface* saturatorMode = plugin->GetHostParameter(mode.GetTargetIndex());
  // The mode's positions are checked by the text they show, so the test need not know how many
  // modes there are or how they are spaced.
  EXPECT_EQ(saturatorMode->ValueToText(mode.GetBaseValue()).ToUTF8(), "Soft 2");
  EXPECT_EQ(saturatorMode->ValueToText(mode.GetMaxValue()).ToUTF8(), "Clip 1");

  YParameterLink& highPass = Link(*plugin, 3, 1);
  YParameterInterface* frequency = plugin->GetHostParameter(highPass.GetTargetIndex());
  EXPECT_EQ(frequency->ValueToText(highPass.GetBaseValue()).ToUTF8(), "160.0 Hz");
  EXPECT_EQ(Link(*plugin, 3, 2).GetRangeMode(), 0);  // no From or To: the stored form's default

  YParameterLink& banks = Link(*plugin, 4, 1);
  // Comes from Interp="0" in the source. The second link of the same MultiParameter has no such
  // attribute and interpolates, as checked below.
  EXPECT_FALSE(banks.GetInterpolate());
  YParameterInterface* bandFrequency = plugin->GetHostParameter(banks.GetTargetIndex());
  // The values of "20 Hz; 250 Hz" go to the banks in their written order, and the space after the
  // semicolon does no harm.
  EXPECT_EQ(bandFrequency->ValueToText(banks.GetBankValues()[0]).ToUTF8(), "20.00 Hz");
  EXPECT_EQ(bandFrequency->ValueToText(banks.GetBankValues()[1]).ToUTF8(), "250.0 Hz");
  EXPECT_TRUE(Link(*plugin, 4, 2).GetInterpolate());

  // 1-x*(mp5<0.25): with MultiParameter 5 at 0 the pan follows 1-x, at 1 it stays at 1.
  YMultiParameter& pan = *plugin->GetMultiParameter(5);
  YMultiParameter& switcher = *plugin->GetMultiParameter(4);
  YParameterInterface* panorama = plugin->GetHostParameter(Link(*plugin, 6, 1).GetTargetIndex());
  // Sets the value and the current value to the same number, so the two cannot differ when the
  // link's result is read.
  const auto edit = [](YMultiParameter& multi, double value) {
    multi.GetValueParameter().SetNormalized(value);
    multi.GetValueParameter().SetCurrentNormalized(value);
  };
  edit(switcher, 0.0);
  edit(pan, 0.3);
  // A comparison counts as 1 when true: 0 < 0.25 gives 1 - 0.3 * 1 = 0.7.
  EXPECT_NEAR(panorama->GetNormalized(), 0.7, 1e-12);
  edit(switcher, 1.0);
  edit(pan, 0.4);
  // Now 1 < 0.25 is false and counts as 0, so 1 - 0.4 * 0 = 1. Had the switch been ignored, the
  // result would be 0.6.
  EXPECT_NEAR(panorama->GetNormalized(), 1.0, 1e-12);
}

// "Default" in each form becomes the MultiParameter's default and value; a switch's own "On" and
// "Off" texts are its ends (its parser reads only "0" as off).
TEST_F(ChainLinkWriterTest, ADefaultIsWrittenFromItsOwnForm) {
  // One MultiParameter for each form of "Default": a value in the target's unit, a bank name, a
  // switch text, a percentage, and a unit value that has to fall on one of five steps.
  constexpr char kDefaults[] = R"xml(<YQRSsettings #="1" Version="983552">
  <Plugins>
    <Plugin X="0" Y="0" Name="ConsoleEQ" FullName="EQ BR"/>
    <Plugin X="0" Y="1" Name="VolPan" FullName="Out"/>
  </Plugins>
  <MultiParameters>
    <MultiParameter0 Name="Gain" Speed="0" Default="0 dB"><Parameter Target="Out/param:Gain" From="-24 dB" To="12 dB"/></MultiParameter0>
    <MultiParameter1 Name="Style" Mode="Banks" BankCount="3" BankName0="A" BankName1="B" BankName2="C" Default="C" Speed="0">
      <Parameter Target="EQ BR/bypass" Banks="Off;On;Off" Interp="0"/>
    </MultiParameter1>
    <MultiParameter2 Name="Enable" Mode="Switch" Default="Off" Speed="0"><Parameter Target="EQ BR/bypass" From="On" To="Off"/></MultiParameter2>
    <MultiParameter3 Name="Mix" ValueMode="Percents" Default="25 %" Speed="0"><Parameter Target="Out/param:Gain"/></MultiParameter3>
    <MultiParameter4 Name="Level" StepCount="5" Default="-2.95 dB" Speed="0"><Parameter Target="Out/param:Gain" From="-24 dB" To="4 dB"/></MultiParameter4>
  </MultiParameters>
</YQRSsettings>)xml";
  std::unique_ptr<CustomPlugin> plugin = Load(ChainLinkWriter::Write(kDefaults).Chain);
  // A stepped value's default is its step's very position, not the text's rounding of it.
  const double expected[] = {2.0 / 3.0, 1.0, 0.0, 0.25, 0.75};
  for (int32_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n + 1);
    YMultiParameterValue& value = plugin->GetMultiParameter(n)->GetValueParameter();
    EXPECT_NEAR(value.GetNormalized(), expected[n], 1e-12);
    // Default and value are checked separately, since the writer has to set both.
    EXPECT_NEAR(value.GetSetting()->GetDefault(), expected[n], 1e-12);  // the range is 0 ... 1
  }
  // Compared exactly: -2.95 dB taken literally would be about 0.7518, and the default has to be
  // the step itself.
  EXPECT_EQ(plugin->GetMultiParameter(4)->GetValueParameter().GetSetting()->GetDefault(), 0.75);
  EXPECT_EQ(Link(*plugin, 2, 1).GetBankValues()[0], 0.0);
  EXPECT_EQ(Link(*plugin, 2, 1).GetBankValues()[1], 1.0);
  // "On" to "Off" is stored as 1 down to 0. The ends keep their written order and are not sorted.
  EXPECT_EQ(Link(*plugin, 3, 1).GetBaseValue(), 1.0);
  EXPECT_EQ(Link(*plugin, 3, 1).GetMaxValue(), 0.0);

  // Writes kDefaults with one attribute changed and returns the message. Without an exception it
  // returns a text that no expected message equals, so the comparison fails and shows why.
  const auto fault = [&kDefaults](const std::string& from, const std::string& to) {
    std::string text = kDefaults;
    text.replace(text.find(from), from.size(), to);
    try {
      ChainLinkWriter::Write(text);
    } catch (const YException& e) {
      return e.GetMessage().ToUTF8();
    }
    return std::string("(no exception)");
  };
  // The limit is the link's own range, which ends at 12 dB here, and not the gain's, which reaches
  // 24 dB.
  EXPECT_EQ(fault("Default=\"0 dB\"", "Default=\"20 dB\""), "MultiParameter 1: 'Default' '20 dB' lies outside the MultiParameter's range");
  EXPECT_EQ(fault("Default=\"C\"", "Default=\"D\""), "MultiParameter 2: 'Default' names no bank: 'D'");
  EXPECT_EQ(fault("Default=\"Off\"", "Default=\"1\""), "MultiParameter 3: 'Default' of a switch is On or Off, not '1'");
  // The number alone is not taken as a position; a Percents value needs its "%" sign.
  EXPECT_EQ(fault("Default=\"25 %\"", "Default=\"0.25\""), "MultiParameter 4: 'Default' of a Percents value is a percentage, not '0.25'");
  // -1 dB is at 23/28, about 0.82, between the steps at 0.75 and 1. It is too far from either to
  // count as a rounded step, unlike -2.95 dB.
  EXPECT_EQ(fault("Default=\"-2.95 dB\"", "Default=\"-1 dB\""), "MultiParameter 5: 'Default' '-1 dB' lies between the MultiParameter's steps");
}

// Reads the raw bytes from the written XML and compares them with what the product makes of the
// same chain.
TEST_F(ChainLinkWriterTest, TheStoredBankValuesAreLittleEndianDoubles) {
  const ChainLinkWriter::Result result = ChainLinkWriter::Write(kSource);
  YMemoryStream text;
  text.AttachMemory(const_cast<char*>(result.Chain.data()), static_cast<int64_t>(result.Chain.size()));
  YXMLItem root;
  ASSERT_TRUE(root.ParseText(text).IsComplete());
  // Item MultiParameter3 is the fourth MultiParameter, and its first link is the one with "Banks",
  // the same link that Link(*plugin, 4, 1) gives below.
  YXMLItem* link = root.GetRequiredSubitem(YString("MultiParameters")).GetRequiredSubitem(YString("MultiParameter3")).FindSubitem(YString("Parameter"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetAttributeText(YHashedName(YString("ExtRes")), YString()).ToUTF8(), "1");
  EXPECT_EQ(link->GetAttributeText(YHashedName(YString("Interpolate")), YString()).ToUTF8(), "0");
  // Two banks of 8 bytes make 16. The buffer has room for one byte more, so a longer value is not
  // cut down to the expected size.
  std::array<uint8_t, 17> bytes{};
  ASSERT_EQ(link->GetBinaryValue(bytes.data(), static_cast<int32_t>(bytes.size()), true, YXMLItem::kBinaryZeroRest), 16);
  std::unique_ptr<CustomPlugin> plugin = Load(result.Chain);
  const double* stored = Link(*plugin, 4, 1).GetBankValues();
  for (int32_t bank = 0; bank < 2; ++bank) {
    uint64_t bits = 0;
    // Goes from the eighth byte to the first, so the first one stored ends up lowest. Built by
    // shifts, the result does not depend on the byte order of the machine running the test.
    for (int b = 7; b >= 0; --b) bits = bits << 8 | bytes[bank * 8 + b];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    // Exact equality, because the bits are stored as they are, with no rounding through text.
    EXPECT_EQ(value, stored[bank]) << bank;
  }
}

// Runs the built tools as separate processes, on files in a folder that is made before each test
// and removed with its contents afterwards.
class ChainLinkToolTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = TestFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // chain-link on source; its exit code, printed text in printed.
  int ChainLink(const std::string& source, std::string& printed) {
    // The tool takes three paths in this order: the source to read, the chain to write and the
    // table of links to write.
    WriteFile(folder_ / "chain.src.xml", source);
    return RunCommand(std::string(CORVANE_CHAIN_LINK) + " " + (folder_ / "chain.src.xml").string() + " " +
                   (folder_ / "chain.xml").string() + " " + (folder_ / "chain-links.tsv").string(),
               printed);
  }

  // Holds the source and all that the tools write during one test.
  std::filesystem::path folder_;
};

TEST_F(ChainLinkToolTest, AFaultNamesItsLinkExitsWithOneAndWritesNothing) {
  const std::string source = kSource;
  // Each case starts again from the untouched source and changes the first occurrence only, so a
  // case has just the one fault.
  const auto replaced = [&source](const std::string& from, const std::string& to) {
    std::string text = source;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Some faults depend on the target: 250 Hz is accepted for the equalizer's band 2 in the same
  // source, but not for band 1 of a follower. A module the catalogue lacks is a fault of the whole
  // chain, so its message names no MultiParameter or link.
  const struct {
    std::string source;
    const char* message;
  } cases[] = {
      {replaced("EQ BR/band:1/Frequency", "EQ US/band:1/Frequency"), "MultiParameter 3 link 1: no target 'EQ US/band:1/Frequency'"},
      {replaced("param:Gain", "param:Loudness"), "MultiParameter 1 link 1: no target 'Volume & Pan 1/param:Loudness'"},
      {replaced("EQ BR/bypass", "EQ BR/band:11/Gain"), "MultiParameter 3 link 2: no target 'EQ BR/band:11/Gain'"},
      {replaced("\"Soft 2\"", "\"Soft 9\""),
       "MultiParameter 2 link 1: 'Soft 9' is not a value of 'Preamp - Saturator 1 - Mode'"},
      {replaced("20 Hz; 250 Hz", "20 Hz; 250 Hz; 1 kHz"), "MultiParameter 4 link 1: 'Banks' gives 3 values for 2 banks"},
      {replaced("From=\"-12 dB\"", "From=\"-30 dB\""), "MultiParameter 1 link 1: '-30 dB' is not a value of 'Volume & Pan 1 - Gain'"},
      {replaced("sceq:1/Frequency\"", "sceq:1/Frequency\" From=\"250 Hz\""),
       "MultiParameter 4 link 2: '250 Hz' is not a value of 'Comp BR - Follower 1 - EQ 1 - Frequency'"},
      {replaced("sceq:1", "sceq:7"), "MultiParameter 4 link 2: no target 'Comp BR/follower:1/sceq:7/Frequency'"},
      {replaced("lfo:1/Frequency", "lfo:3/Frequency"), "MultiParameter 8 link 1: no target 'lfo:3/Frequency'"},
      {replaced("<Parameter Target=\"mp:6/Visible\"/>", "<Parameter Target=\"mp:6/Visible\" Banks=\"on;off\"/>"),
       "MultiParameter 5 link 1: 'Banks' on a link whose owner has no banks"},
      {replaced("Expr=\"1-x*(mp5&lt;0.25)\"", "Expr=\"1-x*(\""), "MultiParameter 6 link 1: "},
      {replaced("mp:6/Visible", "mp[Pan]/Visible"), "MultiParameter 5 link 1: MultiParameter 1 has no group"},
      {replaced("<Parameter Target=\"mp:6/Visible\"/>", "<Parameter Value=\"0.5\"/>"),
       "MultiParameter 5 link 1: no 'Target'"},
      {replaced("Name=\"MultiComp\"", "Name=\"MultiCompressor\""),
       "the chain does not load: Module not found: MultiCompressor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Makes sure that a chain file found after the run was written by that run. Removing a file
    // that does not exist is no error.
    std::filesystem::remove(folder_ / "chain.xml");
    std::string printed;
    EXPECT_EQ(ChainLink(c.source, printed), 1);
    // The message is searched for after the source's file name, so the folder in front of it may
    // be anything.
    EXPECT_NE(printed.find(std::string("chain.src.xml: error: ") + c.message), std::string::npos) << printed;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "chain.xml"));
  }
}

// The chain goes on through the second tool, which turns it into a C++ source. Anything that
// changes from run to run, such as a time or an unstable order, would show as a difference in
// either file.
TEST_F(ChainLinkToolTest, RunsTwiceToTheSameChainAndBlob) {
  std::string chains[2];
  std::string blobs[2];
  for (int run = 0; run < 2; ++run) {
    std::string printed;
    // On a failure the tool's own output is shown, and the test ends before it reads files that
    // were not written.
    ASSERT_EQ(ChainLink(kSource, printed), 0) << printed;
    chains[run] = ReadFile(folder_ / "chain.xml");
    const std::string compile = std::string(CORVANE_PRODUCTDATA_COMPILE) + " " + (folder_ / "chain.xml").string() + " " +
                                (folder_ / "chain.cpp").string() + " kChain";
    ASSERT_EQ(RunCommand(compile, printed), 0) << printed;
    blobs[run] = ReadFile(folder_ / "chain.cpp");
    // Both results are deleted so that the second pass cannot read what the first one left.
    std::filesystem::remove(folder_ / "chain.xml");
    std::filesystem::remove(folder_ / "chain.cpp");
  }
  // A missing file reads as an empty string, and two of those would pass the comparison that
  // follows.
  EXPECT_FALSE(chains[0].empty());
  EXPECT_EQ(chains[0], chains[1]);
  EXPECT_EQ(blobs[0], blobs[1]);
  // The tool must write exactly what the library call returns, with nothing added or converted on
  // the way to the file.
  EXPECT_EQ(chains[0], ChainLinkWriter::Write(kSource).Chain);
  const std::string table = ReadFile(folder_ / "chain-links.tsv");
  EXPECT_EQ(table, ChainLinkWriter::Write(kSource).SideTable);
}

}  // namespace
