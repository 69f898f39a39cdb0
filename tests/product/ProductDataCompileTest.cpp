// The product data compiler: the compiled description is level-9 zlib of a YBX tree that loads
// back equal to its text XML (its MultiParameters' names as their numbers), a text the XML reader
// refuses fails the run with the reader's message and the line, and so does a fault in the names.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "product/CorvaneProductData.h"
#include "product/MultiParameterNames.h"

namespace {

// The compiler run as the build runs it: what it printed (both streams) and its exit status.
struct CompileRun {
  std::string printed;
  int exitCode = -1;
};

CompileRun RunCompiler(const std::string& arguments) {
  const std::string command = std::string(CORVANE_PRODUCTDATA_COMPILE) + " " + arguments + " 2>&1";
  CompileRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 256> chunk{};
  while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) run.printed += chunk.data();
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

TEST(ProductDataCompileTest, TheDescriptionIsCompressedYBXOfItsSource) {
  ASSERT_GT(kProductDescriptionSize, 2);
  EXPECT_EQ(kProductDescription[0], 0x78);
  EXPECT_EQ(kProductDescription[1], 0xDA);

  YMemoryStream packed;
  packed.AttachMemory(const_cast<unsigned char*>(kProductDescription), kProductDescriptionSize);
  YZLIBStream zlib;
  zlib.Open(&packed, false, 100);
  std::array<uint8_t, 4> magic{};
  ASSERT_EQ(zlib.Read(magic.data(), 4), 4);
  EXPECT_EQ(magic, (std::array<uint8_t, 4>{0x00, 'Y', 'B', 'X'}));
  zlib.Close();

  packed.Seek(0, kSeekStart);
  YXMLItem compiled;
  ASSERT_TRUE(compiled.LoadFromStream(packed).IsComplete());
  YFileStream source(YString(CORVANE_PRODUCT_DESCRIPTION_XML), YFileStream::kOpenRead);
  YXMLItem text;
  ASSERT_TRUE(text.ParseText(source).IsComplete());
  // The source names MultiParameters as the chain does; the compiled block holds their numbers.
  YFileStream chainSource(YString(CORVANE_PRODUCT_CHAIN_SOURCE), YFileStream::kOpenRead);
  YXMLItem chain;
  ASSERT_TRUE(chain.ParseText(chainSource).IsComplete());
  MultiParameterNames::FromChain(chain).ResolveDescription(text);
  EXPECT_EQ(compiled.Compare(text), 0);
  EXPECT_EQ(compiled.GetName().ToUTF8(), "plugin");
}

TEST(ProductDataCompileTest, AnXMLErrorFailsWithTheReadersMessageAndLine) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("productdata-compile-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path input = folder / "broken.xml";
  const std::filesystem::path output = folder / "broken.cpp";
  std::filesystem::remove(output);
  {
    std::ofstream xml(input);
    xml << "<plugin multi=\"52\">\n  <control target=\"1\">\n  </contrl>\n</plugin>\n";
  }
  const CompileRun run = RunCompiler(input.string() + " " + output.string() + " kBroken");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.printed.find("broken.xml:3: error: Invalid file contents. Invalid closing element name."),
            std::string::npos)
      << run.printed;
  EXPECT_FALSE(std::filesystem::exists(output));
  std::filesystem::remove_all(folder);
}

// With the chain's source, a description's fault in names fails the run with one line naming it.
TEST(ProductDataCompileTest, ADescriptionsNameFaultFailsWithTheName) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("productdata-compile-names-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path chain = folder / "chain.src.xml";
  {
    std::ofstream xml(chain);
    xml << "<YQRSsettings><MultiParameters><MultiParameter Name=\"Gain\" Group=\"A\"/>"
           "<MultiParameter Name=\"Mix\" Group=\"A\"/></MultiParameters></YQRSsettings>\n";
  }
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {R"(<plugin multi="2"><control target="mp[A/Gain]"/><control target="mp[A/Drive]"/></plugin>)",
       "description.xml: error: no MultiParameter named 'A/Drive'"},
      {R"(<plugin multi="2">A mp[A/Gain] mp[B/Mix]</plugin>)", "description.xml: error: no MultiParameter named 'B/Mix'"},
      {R"(<plugin multi="3"><control target="mp[A/Gain]"/></plugin>)",
       "description.xml: error: the description makes '3' MultiParameters (\"multi\") and the chain has 2"},
  };
  const std::filesystem::path input = folder / "description.xml";
  const std::filesystem::path output = folder / "description.cpp";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    {
      std::ofstream xml(input);
      xml << c.description << "\n";
    }
    const CompileRun run = RunCompiler(input.string() + " " + output.string() + " kDescription " + chain.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.printed.find(c.message), std::string::npos) << run.printed;
    EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), '\n'), 1) << run.printed;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
