// Large resource libraries (preset back-ups) come from users' disks: any bytes either open or throw
// a YException, and every stored file of an archive that opens reads inside the archive's bytes
// (the address checker sees the exact-size block the mapped file holds), or throws while inflating.
//
// Input: one flag byte (bit 0: read through a memory stream without a view, so entries seek the
// archive stream; else the archive is written to a scratch file and opened), then the archive.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "YFuzzSupport.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"

namespace {

using yfuzz::Check;

// One scratch file per process, removed when the fuzzer exits.
const std::string& ScratchPath() {
  struct Scratch {
    std::string path = "/tmp/corvane-largelibrary-fuzz-" + std::to_string(getpid()) + ".bin";
    ~Scratch() { std::remove(path.c_str()); }
  };
  static const Scratch scratch;
  return scratch.path;
}

// Reads every stored file's window (at most 1 MiB of each, so that an inflating bomb stays cheap).
void ReadStoredFiles(YLargeResourceLibrary& library) {
  static const YHashedName kFileStart(YString("filestart"));
  YXMLTreeWalker walker;
  walker.Begin(library);
  while (walker.Next()) {
    YXMLItem& item = *walker.GetCurrent();
    if (item.FindAttribute(kFileStart) == nullptr) continue;
    try {
      std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(item);
      uint8_t buffer[4096];
      int64_t total = 0;
      for (int rounds = 0; rounds < 256; ++rounds) {
        const int64_t n = entry->GetWindow().Read(buffer, sizeof(buffer));
        Check(n >= 0 && n <= static_cast<int64_t>(sizeof(buffer)));
        total += n;
        if (n == 0) break;
      }
      Check(total <= entry->GetSize());
    } catch (const YException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const bool throughMemory = (input.Byte() & 1) != 0;
  yfuzz::ExactCopy archive(input.Rest(), input.RestSize());
  YLargeResourceLibrary library;
  YMemoryStream memory;
  try {
    if (throughMemory) {
      memory.AttachMemory(archive.Data(), static_cast<int64_t>(archive.Size()));
      library.ReadDefinition(memory);
    } else {
      FILE* file = std::fopen(ScratchPath().c_str(), "wb");
      Check(file != nullptr);
      if (archive.Size() > 0) Check(std::fwrite(archive.Data(), 1, archive.Size(), file) == archive.Size());
      std::fclose(file);
      library.Open(YString::FromUTF8(ScratchPath()));
      Check(library.GetViewSize() == static_cast<int64_t>(archive.Size()));
    }
  } catch (const YException&) {
    Check(library.GetSubitemCount() == 0);
    return 0;
  }
  ReadStoredFiles(library);
  return 0;
}
