// Restoring preset backups: an archive comes from someone else's computer, so whatever paths and
// data it holds, the restore writes only beneath the preset data folder, never throws anything but
// a YException, and leaves every file outside the data folder as it was.
//
// Input: one flag byte. Bit 0 set: the rest is the archive's bytes as they are. Otherwise the rest
// is taken apart into items (a length byte and that many path bytes, two length bytes and that
// much data), written into a well-formed archive (bit 1: data zlib-compressed), so the fuzzer
// reaches the paths and the merges instead of stopping at the archive's digest.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "YFuzzSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/presets/YPresetBackup.h"

namespace {

namespace fs = std::filesystem;
using yfuzz::Check;

// A root per process: data/ is the preset data folder, outside/ holds canaries, removed at exit.
struct Root {
  Root() {
    std::string pattern = "/tmp/corvane-restore-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    path = pattern;
    fs::create_directories(path + "/outside/deeper");
    std::ofstream(path + "/outside/canary.presets") << "canary";
    std::ofstream(path + "/outside/deeper/x.presets") << "deeper";
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(path + "/data");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(path + "/data/!temp");
    YFile::OverrideSpecialFolders(&table);
    before = Snapshot();
  }
  ~Root() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // Everything outside the data folder.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(path); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = fs::relative(it->path(), path).string();
      if (name == "data" || name.rfind("data/", 0) == 0 || name == "archive") {
        if (name == "data") it.disable_recursion_pending();
        continue;
      }
      std::string content;
      if (it->is_regular_file()) {
        std::ifstream in(it->path(), std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
      }
      entries[name] = content;
    }
    return entries;
  }
  // A fresh data folder with a link that leads outside and an existing preset file to merge into.
  void ResetData() const {
    std::error_code ignored;
    fs::remove_all(path + "/data", ignored);
    fs::create_directories(path + "/data/Sub");
    fs::create_directory_symlink(path + "/outside", path + "/data/Out");
    std::ofstream(path + "/data/Sub/A.presets") << "<Apresets><preset name=\"a\"/><Directory Name=\"D\"/></Apresets>";
  }

  std::string path;
  std::map<std::string, std::string> before;
};

const Root& TheRoot() {
  static const Root root;
  return root;
}

class MemorySources final : public YLargeResourceFileSource {
 public:
  explicit MemorySources(const std::vector<std::string>& data) : data_(data) {}
  std::unique_ptr<YStream> OpenSource(const YString&, YXMLItem& item) override {
    if (item.GetParent() == nullptr) return nullptr;
    auto stream = std::make_unique<YMemoryStream>();
    const std::string& bytes = data_[static_cast<size_t>(index_++)];
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->Seek(0, kSeekStart);
    return stream;
  }

 private:
  const std::vector<std::string>& data_;
  int32_t index_ = 0;
};

std::string BuildArchive(yfuzz::Input& input, bool compress) {
  YXMLItem definition(YString("PresetBackup"));
  std::vector<std::string> data;
  while (input.RestSize() > 0 && data.size() < 16) {
    const uint8_t* bytes = nullptr;
    const size_t pathSize = input.Take(input.Byte(), &bytes);
    const std::string path(reinterpret_cast<const char*>(bytes), pathSize);
    const size_t dataSize = input.Take(static_cast<size_t>(input.Byte()) << 8 | input.Byte(), &bytes);
    data.emplace_back(reinterpret_cast<const char*>(bytes), dataSize);
    YXMLItem& item = definition.AppendSubitem(YString("file"));
    item.SetAttribute(YHashedName(YString("path")), YVariant(YString::FromUTF8(path)));
  }
  YMemoryStream archive;
  MemorySources sources(data);
  YLargeResourceLibrary::Write(YString(), definition, archive, sources,
                               (compress ? YLargeResourceLibrary::kCompressFiles : 0) |
                                   YLargeResourceLibrary::kSequential);
  return std::string(reinterpret_cast<const char*>(archive.GetData()), static_cast<size_t>(archive.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Root& root = TheRoot();
  yfuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  std::string archive;
  if ((flags & 1) != 0) {
    archive.assign(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
  } else {
    archive = BuildArchive(input, (flags & 2) != 0);
  }
  {
    std::ofstream out(root.path + "/archive", std::ios::binary);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  }
  root.ResetData();
  YSettingsLimits limits = YSettingsLimits::Default();
  limits.maxInflatedBytes = 1 << 20;
  try {
    const YString report = RestoreAllPresets(YString::FromUTF8(root.path + "/archive"), nullptr, limits);
    Check(!report.IsEmpty());
  } catch (const YException&) {
  }
  Check(root.Snapshot() == root.before);
  return 0;
}
