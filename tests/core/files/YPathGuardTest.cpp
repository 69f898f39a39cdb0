// The path guard: which relative paths name something beneath a folder, and opens and folder
// creation that no link can lead out of it, through the kernel's resolution and through the walk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/files/YPathGuard.h"
#include "platform/YPlatformBeneath.h"

namespace {

namespace fs = std::filesystem;

using core_test::Text;

TEST(YPathGuardTest, RelativePathTable) {
  // The length limit is 1024 bytes of UTF-8 with the slashes counted: 500 + 1 + 523 = 1024 passes,
  // while 1022 + 3 = 1025 fails although it has fewer units. A colon refuses the path when it is
  // the second unit of a part, so "x/a:b" fails by its last part and "ab:c" passes.
  const std::pair<std::string, bool> cases[] = {
      {"a.presets", true},
      {"Synth/Lead.presets", true},
      {"a/b/c/d", true},
      {"..a/b..", true},
      {"...", true},
      {"ab:c", true},  // a colon after the second unit is no drive
      {"x/a:b", false},
      {"Ünïcode/名前", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/../../x", false},
      {"a/./x", false},
      {"a/..", false},
      {"/etc/passwd", false},
      {"a//b", false},
      {"a/", false},
      {"C:/x", false},
      {"c:x", false},
      {"a\\b", false},
      {"a\\..\\x", false},
      {std::string("a\0b", 3), false},
      {std::string(1024, 'x'), true},
      {std::string(1025, 'x'), false},
      {std::string(500, 'x') + "/" + std::string(523, 'y'), true},
      {std::string(1022, 'x') + "\xE2\x82\xAC", false},  // 1023 units, 1025 bytes in UTF-8
  };
  for (const auto& [path, safe] : cases) {
    YString text;
    // Only a path holding a NUL is built here, unit by unit, so that no conversion can end the
    // text at the NUL. The units are fixed: a new row with a NUL elsewhere would still be tested
    // as a, NUL, b.
    for (const char piece : {'a', '\0', 'b'}) {
      if (path.find('\0') != std::string::npos) text.AppendChar(static_cast<char16_t>(piece));
    }
    if (text.IsEmpty()) text = Text(path);
    EXPECT_EQ(IsSafeRelativePath(text), safe) << path.substr(0, 40) << " (" << path.size() << " bytes)";
  }
  const std::pair<const char*, bool> parts[] = {{"name", true}, {"a/b", false}, {"..", false}, {"", false}, {"X:", false}};
  for (const auto& [part, safe] : parts) EXPECT_EQ(IsSafePathPart(Text(part)), safe) << part;
}

// Each test runs with the kernel's resolution (where it has it) and with the walk.
class YPathGuardBeneathTest : public core_test::YTemporaryFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base class comes first because everything below is made in its temporary folder.
  // GetParam() is true for the walk.
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    yplatform::ForceBeneathWalk(GetParam());
    MakeFolder("base");
    MakeFolder("base/inner");
    MakeFolder("outside");
    MakeFile("outside/secret.presets", "secret");
    fs::create_directory_symlink(Path("outside"), Path("base/out"));
    fs::create_symlink(Path("outside/secret.presets"), Path("base/file-link.presets"));
    // A relative target counts from the link's own folder: from base/inner, "../.." is the folder
    // that holds base, so inner/up/outside reaches the outside folder.
    fs::create_directory_symlink("../..", Path("base/inner/up"));
    // The target does not exist, so following this link while creating folders would make
    // outside/none.
    fs::create_directory_symlink(Path("outside/none"), Path("base/dangling"));
  }
  void TearDown() override {
    // The switch outlives the test object, so it is put back for the tests that run next.
    yplatform::ForceBeneathWalk(false);
    YTemporaryFolderTest::TearDown();
  }

  // Returns "ok" or the exception's message, so a test can compare either as plain text. Close
  // stands inside the try, so an error raised there counts as a failed write too.
  std::string WriteBeneath(const std::string& relative, bool createFolders) {
    try {
      YBeneathFileStream out;
      out.OpenBeneath(Name("base"), Text(relative), YFileStream::kOpenWrite | YFileStream::kOpenCreate, createFolders);
      out.Write("new", 3);
      out.Close();
      return "ok";
    } catch (const YException& e) {
      return e.GetMessage().ToUTF8();
    }
  }
  std::string ReadBeneath(const std::string& relative) {
    try {
      YBeneathFileStream in;
      const int64_t size = in.OpenBeneath(Name("base"), Text(relative), YFileStream::kOpenRead, false);
      std::string bytes(static_cast<size_t>(size), '\0');
      in.Read(bytes.data(), size);
      return bytes;
    } catch (const YException& e) {
      return "refused";
    }
  }
};

TEST_P(YPathGuardBeneathTest, LinksCannotLeadOut) {
  for (const char* relative : {"out/secret.presets", "inner/up/outside/secret.presets", "dangling/x.presets",
                               "out/new.presets"}) {
    // Folder creation is on, which is the harder case: missing folders may be made on the way, but
    // not through a link.
    EXPECT_NE(WriteBeneath(relative, true), "ok") << relative;
    EXPECT_EQ(ReadBeneath(relative), "refused") << relative;
  }
  // A file link is never read through; a write replaces the link itself with a file of ours.
  EXPECT_EQ(ReadBeneath("file-link.presets"), "refused");
  EXPECT_EQ(WriteBeneath("file-link.presets", false), "ok");
  EXPECT_FALSE(fs::is_symlink(Path("base/file-link.presets")));
  EXPECT_EQ(Content("base/file-link.presets"), "new");
  EXPECT_EQ(Content("outside/secret.presets"), "secret");
  EXPECT_FALSE(Has("outside/new.presets"));
  EXPECT_FALSE(Has("outside/none"));
  // Creation has to fail both below a link to an existing folder and at a link whose target is
  // missing.
  EXPECT_THROW(CreatePathBeneath(Name("base"), Text("out/deeper")), YException);
  EXPECT_THROW(CreatePathBeneath(Name("base"), Text("dangling")), YException);
  EXPECT_FALSE(Has("outside/deeper"));
  EXPECT_FALSE(Has("outside/none"));
}

TEST_P(YPathGuardBeneathTest, WritesAndReadsBeneathTheFolder) {
  // Without createFolders the missing a/b is an error, and nothing of it may be left behind. Six
  // characters cover the message's start up to its opening quote.
  EXPECT_EQ(WriteBeneath("a/b/c.presets", false).substr(0, 6), "File \"");
  EXPECT_FALSE(Has("base/a"));
  EXPECT_EQ(WriteBeneath("a/b/c.presets", true), "ok");
  EXPECT_EQ(Content("base/a/b/c.presets"), "new");
  EXPECT_EQ(ReadBeneath("a/b/c.presets"), "new");
  // Truncated, not appended to.
  MakeFile("base/inner/long.presets", "a much longer old content");
  EXPECT_EQ(WriteBeneath("inner/long.presets", false), "ok");
  EXPECT_EQ(Content("base/inner/long.presets"), "new");
  CreatePathBeneath(Name("base"), Text("x/y/z"));
  EXPECT_TRUE(fs::is_directory(Path("base/x/y/z")));
  // A folder is no file.
  EXPECT_EQ(ReadBeneath("inner"), "refused");
  core_test::ExpectThrows([&] { CreatePathBeneath(Name("base"), Text("../escape")); }, "Invalid path \"../escape\".",
                          kErrorOpenFailed);
  EXPECT_EQ(WriteBeneath("/abs.presets", true), "Invalid path \"/abs.presets\".");
  EXPECT_FALSE(Has("escape"));
}

TEST_P(YPathGuardBeneathTest, ALinkThatStaysBeneathIsFollowedOnlyByTheKernel) {
  fs::create_directory_symlink("inner", Path("base/alias"));
  // Where the kernel cannot resolve beneath a folder, both runs expect the link to be refused.
  const bool kernel = !GetParam() && yplatform::KernelResolvesBeneath();
  EXPECT_EQ(WriteBeneath("alias/f.presets", false) == "ok", kernel);
  // alias points at inner, so a write that is let through lands in base/inner.
  EXPECT_EQ(Has("base/inner/f.presets"), kernel);
}

// The parameter ends the test's name, as in
// Resolution/YPathGuardBeneathTest.LinksCannotLeadOut/Walk.
INSTANTIATE_TEST_SUITE_P(Resolution, YPathGuardBeneathTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Walk" : "Kernel"; });

}  // namespace
