#include "core/files/YFileReplace.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <zlib.h>

#include "core/containers/YBuffer.h"
#include "core/files/YPathGuard.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "core/text/YUTF8.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFile.h"
#include "platform/YPlatformReplace.h"

namespace {

// ---- the temporary file's name ----
//
// A save writes ".HHHHHHHH.PPPPPPPPCCCCCCCC.ytmp" beside the file it replaces: H the CRC-32 of
// that file's name, P the process number, C a per-process counter (lower-case hexadecimal). The
// length is fixed, so every name the system accepts can be saved; the leading dot hides it; the hash
// lets the next save of the same file recognise what a killed save left, and nothing else.

constexpr size_t kTemporaryPrefixBytes = 10;  // ".HHHHHHHH."
constexpr size_t kTemporaryUniqueBytes = 16;  // process number and counter
constexpr char kTemporarySuffix[] = ".ytmp";
constexpr size_t kTemporaryNameBytes = kTemporaryPrefixBytes + kTemporaryUniqueBytes + sizeof(kTemporarySuffix) - 1;
// A name may be taken (by a still-open leftover of an earlier process with our number, or by anyone's
// file), or a clean-up may remove ours before we lock it; a few fresh names get past either.
constexpr int kCreateAttempts = 8;

constexpr char kCreateFailure[] =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.\nError: \"{1}\".";
constexpr char kWriteFailure[] = "Error writing to file \"{0}\", error \"{1}\".";

std::atomic<uint32_t> gTemporaryCounter{0};

void AppendHex(std::string& out, uint32_t value) {
  for (int shift = 28; shift >= 0; shift -= 4) out += "0123456789abcdef"[(value >> shift) & 15];
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// context: the prefix of the target's temporaries.
bool IsTemporaryOf(const char* name, void* context) {
  const char* prefix = static_cast<const char*>(context);
  if (std::strlen(name) != kTemporaryNameBytes || std::memcmp(name, prefix, kTemporaryPrefixBytes) != 0) return false;
  for (size_t i = kTemporaryPrefixBytes; i < kTemporaryPrefixBytes + kTemporaryUniqueBytes; ++i) {
    if (!IsLowerHex(name[i])) return false;
  }
  return std::strcmp(name + kTemporaryPrefixBytes + kTemporaryUniqueBytes, kTemporarySuffix) == 0;
}

// ---- failures ----

[[noreturn]] void ThrowFileFailure(const char* format, const YString& name, int32_t code) {
  YFormat message{YString(format)};
  message.AddString(name);
  message.AddString(GetLastErrorText());
  throw YException::FromFormat(YString(), message, code);
}


// The name with each unit no file name can hold (U+0000, a surrogate without its partner) written as
// "\uXXXX": the message then shows where the fault is, and a zero cannot cut it short.
YString ShowInvalidName(const YString& name) {
  YString shown;
  const int32_t length = name.Length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = name.At(i);
    if (YUTF8::IsHighSurrogate(unit) && i + 1 < length && YUTF8::IsLowSurrogate(name.At(i + 1))) {
      shown.AppendChar(unit).AppendChar(name.At(++i));
    } else if (unit == 0 || YUTF8::IsHighSurrogate(unit) || YUTF8::IsLowSurrogate(unit)) {
      shown.Append(YString("\\u"));
      for (int shift = 12; shift >= 0; shift -= 4) shown.AppendChar(static_cast<char16_t>("0123456789ABCDEF"[(unit >> shift) & 15]));
    } else {
      shown.AppendChar(unit);
    }
  }
  return shown;
}

// ---- the shared steps ----

// Removes the temporary file when the write does not get as far as the rename.
class TemporaryFile {
 public:
  explicit TemporaryFile(const yplatform::ReplaceFolder& folder) noexcept : folder_(folder) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // Removed while still locked, so that no clean-up takes it for abandoned in between.
    if (handle_ != nullptr && !renamed_) folder_.Remove(name_.c_str());
    if (handle_ != nullptr) yplatform::CloseFile(handle_);
  }
  const yplatform::ReplaceFolder& folder_;
  std::string name_;
  yplatform::FileHandle handle_ = nullptr;
  bool renamed_ = false;
};

// Replaces the file name (one part, UTF-8) of an open folder by data; shown names it in messages.
// Every step works inside the folder held open, so where the file lands was settled when it was
// opened (through links for a plain path, beneath a base for a guarded one).
void ReplaceInFolder(const yplatform::ReplaceFolder& folder, const char* name, const YString& shown, YMemoryStream& data) {
  std::string prefix = ".";
  AppendHex(prefix, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)))));
  prefix += '.';
  folder.RemoveAbandoned(IsTemporaryOf, prefix.data());

  yplatform::FileOwnership previous{};
  const yplatform::FileLookup lookup = folder.ReadOwnership(name, previous);
  if (lookup == yplatform::FileLookup::kFailed) ThrowFileFailure(kCreateFailure, shown, kErrorOpenFailed);
  const bool replacing = lookup == yplatform::FileLookup::kFound;

  TemporaryFile file(folder);
  for (int attempt = 1;; ++attempt) {
    file.name_ = prefix;
    AppendHex(file.name_, yplatform::CurrentProcessNumber());
    AppendHex(file.name_, gTemporaryCounter.fetch_add(1, std::memory_order_relaxed));
    file.name_ += kTemporarySuffix;
    // The old file may be private: until the new one carries its permissions, only we may read it.
    file.handle_ = folder.CreateLocked(file.name_.c_str(), replacing ? 0600 : 0666);
    if (file.handle_ != nullptr) break;
    const int error = yplatform::GetLastErrorCode();
    if (attempt == kCreateAttempts || (error != EEXIST && error != EAGAIN)) {
      ThrowFileFailure(kCreateFailure, shown, kErrorOpenFailed);
    }
  }

  const uint8_t* bytes = data.GetData();
  int64_t remaining = data.Size();
  while (remaining > 0) {
    const int64_t piece = remaining < 65536 ? remaining : 65536;
    const int64_t written = yplatform::WriteFile(file.handle_, bytes, piece);
    if (written <= 0) ThrowFileFailure(kWriteFailure, shown, kErrorInvalidData);
    bytes += written;
    remaining -= written;
  }
  if (replacing && !yplatform::SetFileOwnership(file.handle_, previous)) {
    ThrowFileFailure(kWriteFailure, shown, kErrorInvalidData);
  }
  // The last buffered bytes reach the file only here: a failing flush or sync is a failed write.
  if (!yplatform::SyncFile(file.handle_)) ThrowFileFailure(kWriteFailure, shown, kErrorInvalidData);
  // Renamed while still locked, so no clean-up can take the finished file for abandoned.
  if (!folder.Replace(file.name_.c_str(), name)) {
    ThrowFileFailure("File \"{0}\" could not be replaced.\nError: \"{1}\".", shown, kErrorOpenFailed);
  }
  file.renamed_ = true;
}

}  // namespace

void WriteFileReplacing(const YString& path, YMemoryStream& data) {
  if (path.IsEmpty()) throw YException(YString("Empty filename cannot be created. This is an internal error."), kErrorGeneral);
  YByteBuffer named;
  if (!EncodeSystemPath(path, named)) {
    YFormat message{YString("Invalid file name \"{0}\": file names cannot hold U+0000 or unpaired surrogates.")};
    message.AddString(ShowInvalidName(path));
    throw YException::FromFormat(YString(), message, kErrorOpenFailed);
  }
  // Through a symbolic link the file it finally names is replaced; replacing the link itself would
  // turn it into a copy and leave the real file stale.
  char target[yplatform::kMaxPathBytes];
  if (!yplatform::ResolveFinalTarget(reinterpret_cast<const char*>(named.Data()), target)) {
    ThrowFileFailure(kCreateFailure, path, kErrorOpenFailed);
  }
  // A sibling of the target, so the rename stays on one file system.
  const char* slash = std::strrchr(target, '/');
  const std::string folderPath(target, slash != nullptr ? static_cast<size_t>(slash - target) + 1 : 0);
  yplatform::ReplaceFolder folder;
  if (!folder.Open(folderPath.c_str())) ThrowFileFailure(kCreateFailure, path, kErrorOpenFailed);
  ReplaceInFolder(folder, target + folderPath.size(), path, data);
}

void WriteFileReplacingBeneath(const YString& base, const YString& relative, YMemoryStream& data,
                               YMissingFolders folders) {
  YByteBuffer basePath;
  YByteBuffer relativePath;
  if (!IsSafeRelativePath(relative) || !EncodeSystemPath(base, basePath) || !EncodeSystemPath(relative, relativePath)) {
    throw YException::FromFormat(YString(), YFormat("Invalid path \"{0}\".").AddString(relative), kErrorOpenFailed);
  }
  const YString shown = base + YString("/") + relative;
  // A safe relative path has a last part after its last '/'; the folders before it are opened
  // beneath base, and the name is never looked up through anything but that folder.
  const std::string whole(reinterpret_cast<const char*>(relativePath.Data()));
  const size_t cut = whole.rfind('/');
  const std::string parent = cut == std::string::npos ? std::string() : whole.substr(0, cut);
  const char* name = whole.c_str() + (cut == std::string::npos ? 0 : cut + 1);
  yplatform::ReplaceFolder folder;
  if (!folder.OpenBeneath(reinterpret_cast<const char*>(basePath.Data()), parent.c_str(),
                          folders == YMissingFolders::Create)) {
    ThrowFileFailure(kCreateFailure, shown, kErrorOpenFailed);
  }
  ReplaceInFolder(folder, name, shown, data);
}
