// The manual export program run on the real product as a user runs it: the page and every picture
// it names are written, the pictures are the editor's and its controls' as they are shown, and a
// folder that holds anything is refused with one line and exit code 1.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string err;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header chunk; 0, 0 for a file that is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
  const std::string bytes = ReadBytes(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto at = [&](size_t i) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3]));
  };
  return {at(16), at(20)};
}

class ManualExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/manual-export-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program with one argument, without a shell; its standard error kept.
  Outcome Export(const std::string& folder) {
    Outcome run;
    const fs::path err = dir_ / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      std::string path = CORVANE_MANUAL_EXPORT_PROGRAM;
      std::string argument = folder;
      char* argv[] = {path.data(), argument.data(), nullptr};
      ::execv(path.c_str(), argv);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadBytes(err);
    fs::remove(err);
    return run;
  }

  fs::path dir_;
};

TEST_F(ManualExportCommandTest, TheProductsEditorIsWrittenWithEveryPictureItNames) {
  const fs::path folder = dir_ / "manual";
  const Outcome run = Export(folder.string());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::string page = ReadBytes(folder / "manual.html");
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("<title>Corvane</title>"), std::string::npos);
  // The product's own help texts, each in the section of its control, headed by the name its help
  // gives (the controls themselves are named by number).
  for (const char* help : {"the level into the preamp.", "how much the preamp saturates and compresses.",
                           "which console equalizer colours the sound."})
    EXPECT_NE(page.find(help), std::string::npos) << help;
  for (const char* heading : {"<h2>Preamp input</h2>", "<h2>Mojo</h2>", "<h2>Equalizer style</h2>",
                              "<h2>British threshold</h2>", "<h2>Volume</h2>"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  EXPECT_FALSE(std::regex_search(page, std::regex("<h[0-9]>[0-9]+</h[0-9]>"))) << "a section headed by a number";

  // Every picture the page names is there, a PNG with a size; and the pictures are all named.
  std::set<std::string> named;
  const std::regex source("src=\"images/([^\"]+)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it)
    named.insert((*it)[1].str());
  ASSERT_GT(named.size(), 20u);
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(folder / "images")) written.insert(entry.path().filename().string());
  EXPECT_EQ(named, written);
  for (const std::string& picture : named) {
    const auto [width, height] = PngSize(folder / "images" / picture);
    EXPECT_GT(width, 0u) << picture;
    EXPECT_GT(height, 0u) << picture;
  }
  // The whole editor first, larger than any one control's picture.
  ASSERT_TRUE(named.count("Corvane.png"));
  const auto whole = PngSize(folder / "images" / "Corvane.png");
  EXPECT_GE(whole.first, 600u);
  EXPECT_GE(whole.second, 400u);
  for (const std::string& picture : named) {
    if (picture == "Corvane.png") continue;
    const auto part = PngSize(folder / "images" / picture);
    EXPECT_LT(part.first * part.second, whole.first * whole.second) << picture;
  }
  EXPECT_LT(page.find("images/Corvane.png"), page.find("images/Corvane_"));
}

TEST_F(ManualExportCommandTest, AFolderThatHoldsAnythingIsRefused) {
  std::ofstream(dir_ / "notes.txt") << "mine";
  const Outcome run = Export(dir_.string());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "manual-export: Output folder is not empty.\n");
  EXPECT_FALSE(fs::exists(dir_ / "manual.html"));
  EXPECT_EQ(ReadBytes(dir_ / "notes.txt"), "mine");
}

}  // namespace
