#include "core/settings/YSettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <zlib.h>

#include "core/settings/YBXFormat.h"
#include "core/system/YException.h"
#include "core/streams/YFileStream.h"
#include "core/text/YFormat.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YSystemError.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YZLIBStream.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFile.h"
#include "platform/YPlatformReplace.h"

std::atomic<bool> YSettingsFile::disableYBX_{false};

namespace {

// The stream's position, 0 when it cannot tell.
int64_t StartOf(YStream& stream) {
  try {
    return stream.Position();
  } catch (const YException&) {
    return 0;
  }
}

[[noreturn]] void ThrowFileFailure(const char* format, const YString& name, const YString& reason, int32_t code) {
  YFormat message{YString(format)};
  message.AddString(name);
  message.AddString(reason);
  throw YException::FromFormat(YString(), message, code);
}

// ---- replacing a file ----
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

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The name with each unit no file name can hold (U+0000, a surrogate without its partner) written as
// "\uXXXX": the message then shows where the fault is, and a zero cannot cut it short.
YString ShowInvalidName(const YString& name) {
  YString shown;
  const int32_t length = name.Length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = name.At(i);
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(name.At(i + 1))) {
      shown.AppendChar(unit).AppendChar(name.At(++i));
    } else if (unit == 0 || IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      shown.Append(YString("\\u"));
      for (int shift = 12; shift >= 0; shift -= 4) shown.AppendChar(static_cast<char16_t>("0123456789ABCDEF"[(unit >> shift) & 15]));
    } else {
      shown.AppendChar(unit);
    }
  }
  return shown;
}

// Removes the temporary file when the write does not get as far as the rename.
class TemporaryFile {
 public:
  TemporaryFile() noexcept = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // Removed while still locked, so that no clean-up takes it for abandoned in between.
    if (handle_ != nullptr && !renamed_) yplatform::RemoveFile(path_.c_str());
    if (handle_ != nullptr) yplatform::CloseFile(handle_);
  }
  std::string path_;
  yplatform::FileHandle handle_ = nullptr;
  bool renamed_ = false;
};

}  // namespace

void YSettingsFile::WriteFileReplacing(const YString& path, YMemoryStream& data) {
  static std::atomic<uint32_t> counter{0};
  static const char* const kCreateFailure =
      "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.\nError: \"{1}\".";
  static const char* const kWriteFailure = "Error writing to file \"{0}\", error \"{1}\".";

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
    ThrowFileFailure(kCreateFailure, path, GetLastErrorText(), kErrorOpenFailed);
  }
  // A sibling of the target, so the rename stays on one file system.
  const char* slash = std::strrchr(target, '/');
  const std::string folder(target, slash != nullptr ? static_cast<size_t>(slash - target) + 1 : 0);
  const char* targetName = target + folder.size();
  std::string prefix = ".";
  AppendHex(prefix, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(targetName),
                                                static_cast<uInt>(std::strlen(targetName)))));
  prefix += '.';
  yplatform::RemoveAbandonedFiles(folder.c_str(), IsTemporaryOf, prefix.data());

  yplatform::FileOwnership previous{};
  const yplatform::FileLookup lookup = yplatform::ReadFileOwnership(target, previous);
  if (lookup == yplatform::FileLookup::kFailed) ThrowFileFailure(kCreateFailure, path, GetLastErrorText(), kErrorOpenFailed);
  const bool replacing = lookup == yplatform::FileLookup::kFound;

  TemporaryFile file;
  for (int attempt = 1;; ++attempt) {
    file.path_ = folder + prefix;
    AppendHex(file.path_, yplatform::CurrentProcessNumber());
    AppendHex(file.path_, counter.fetch_add(1, std::memory_order_relaxed));
    file.path_ += kTemporarySuffix;
    // The old file may be private: until the new one carries its permissions, only we may read it.
    file.handle_ = yplatform::CreateLockedFile(file.path_.c_str(), replacing ? 0600 : 0666);
    if (file.handle_ != nullptr) break;
    const int error = yplatform::GetLastErrorCode();
    if (attempt == kCreateAttempts || (error != EEXIST && error != EAGAIN)) {
      ThrowFileFailure(kCreateFailure, path, GetLastErrorText(), kErrorOpenFailed);
    }
  }

  const uint8_t* bytes = data.GetData();
  int64_t remaining = data.Size();
  while (remaining > 0) {
    const int64_t piece = remaining < 65536 ? remaining : 65536;
    const int64_t written = yplatform::WriteFile(file.handle_, bytes, piece);
    if (written <= 0) ThrowFileFailure(kWriteFailure, path, GetLastErrorText(), kErrorInvalidData);
    bytes += written;
    remaining -= written;
  }
  if (replacing && !yplatform::SetFileOwnership(file.handle_, previous)) {
    ThrowFileFailure(kWriteFailure, path, GetLastErrorText(), kErrorInvalidData);
  }
  // The last buffered bytes reach the file only here: a failing flush or sync is a failed write.
  if (!yplatform::SyncFile(file.handle_)) ThrowFileFailure(kWriteFailure, path, GetLastErrorText(), kErrorInvalidData);
  // Renamed while still locked, so no clean-up can take the finished file for abandoned.
  if (!yplatform::ReplaceFileWith(file.path_.c_str(), target)) {
    ThrowFileFailure("File \"{0}\" could not be replaced.\nError: \"{1}\".", path, GetLastErrorText(), kErrorOpenFailed);
  }
  file.renamed_ = true;
}

// ---- saving ----

void YXMLItem::SaveToStream(YStream& stream, bool compress) const {
  if (YSettingsFile::IsYBXDisabled()) {
    SaveAsText(stream, compress, false);
    return;
  }
  if (compress) {
    YZLIBStream zlib;
    zlib.Open(&stream, true, YSettingsFile::kCompressionQuality);
    YTextWriter writer(&zlib, YTextWriter::kDefaultCapacity);
    writer.PutBlock(YBXFormat::kMagic, 4);
    SaveYBX(writer, 0);
    writer.Close();
    zlib.Finish();
    zlib.Close();
    return;
  }
  YTextWriter writer(&stream, YTextWriter::kDefaultCapacity);
  writer.PutBlock(YBXFormat::kMagic, 4);
  SaveYBX(writer, 0);
  writer.Close();
}

void YXMLItem::SaveToFile(const YString& path, bool compress) const {
  if (YSettingsFile::IsYBXDisabled()) {
    SaveToTextFile(path, compress);
    return;
  }
  YMemoryStream memory;
  SaveToStream(memory, compress);
  YSettingsFile::WriteFileReplacing(path, memory);
}

void YXMLItem::SaveToTextFile(const YString& path, bool compress) const {
  YMemoryStream memory;
  SaveAsText(memory, compress, false);
  YSettingsFile::WriteFileReplacing(path, memory);
}

YString YXMLItem::SaveToEncodedText() const {
  YMemoryStream memory;
  SaveToStream(memory, true);
  YString text;
  EncodeBinaryText(memory, text, true, true);
  return text;
}

// ---- loading ----

namespace {

// Enough of the first bytes to tell the forms apart (the YBX magic is the longest mark).
constexpr int32_t kLeadSize = 4;

enum class StoredForm : int32_t {
  kCompressed,   // a zlib stream of YBX or of text
  kYBX,          // the magic 00 'Y' 'B' 'X'
  kEncodedLine,  // "$" and Base64 of any form
  kText,         // anything else: text XML, if it is a tree at all
};

// The first bytes of a stream; fewer than kLeadSize only where its data ends.
struct Lead {
  uint8_t bytes[kLeadSize] = {};
  int32_t count = 0;

  explicit Lead(YStream& stream) {
    while (count < kLeadSize) {
      const int64_t n = stream.Read(bytes + count, kLeadSize - count);
      if (n <= 0) break;
      count += static_cast<int32_t>(n);
    }
  }
  bool IsYBX() const noexcept { return count == kLeadSize && std::memcmp(bytes, YBXFormat::kMagic, kLeadSize) == 0; }
  bool IsCompressed() const noexcept { return count >= 2 && YZLIBStream::IsHeader(bytes[0], bytes[1]); }
  StoredForm Form() const noexcept {
    if (IsCompressed()) return StoredForm::kCompressed;
    if (IsYBX()) return StoredForm::kYBX;
    if (count > 0 && bytes[0] == '$') return StoredForm::kEncodedLine;
    return StoredForm::kText;
  }
};

// The lead at the stream's position, which is then restored for the reader that the lead picks.
// Looking once replaces trying each reader in turn, which inflated the data up to twice and set up
// a 256 KiB staging block each time before a raw form was even tried.
Lead PeekLead(YStream& stream) {
  const int64_t start = StartOf(stream);
  Lead lead(stream);
  stream.Seek(start, kSeekStart);
  return lead;
}

// The lead's bytes, then the rest of the stream they came from: the reader picked by the first
// inflated bytes starts with them, and the data is inflated only once.
class LeadThenRest final : public YStream {
 public:
  LeadThenRest(const Lead& lead, YStream& rest) noexcept : lead_(lead), rest_(rest) {}

  int64_t Read(void* destination, int64_t count) override {
    if (count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    const int64_t take = std::min<int64_t>(count, lead_.count - at_);
    if (take > 0) {
      std::memcpy(out, lead_.bytes + at_, static_cast<size_t>(take));
      at_ += static_cast<int32_t>(take);
    }
    if (take == count) return take;
    const int64_t skip = take > 0 ? take : 0;
    return skip + rest_.Read(out + skip, count - skip);
  }

 private:
  const Lead& lead_;
  YStream& rest_;
  int32_t at_ = 0;
};

// Notes whether the source threw, so that a failing medium can be told from data that is not the
// form its first bytes announced. The readers only read.
class WatchedStream final : public YStream {
 public:
  explicit WatchedStream(YStream& source) noexcept : source_(source) {}

  int64_t Read(void* destination, int64_t count) override {
    try {
      return source_.Read(destination, count);
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  bool HasFailed() const noexcept { return failed_; }

 private:
  YStream& source_;
  bool failed_ = false;
};

void MakeEmpty(YXMLItem& item) noexcept {
  item.Clear();
  item.SetName(YString());
}

// Runs one load. Running out of memory anywhere in it (inflating, decoding a "$" line, building the
// tree) is reported like a limit: the tree is emptied and the budget throws its exception.
template <typename Body>
auto WithinMemory(YXMLItem& item, YSettingsBudget& budget, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    MakeEmpty(item);
    budget.RefuseOutOfMemory();
  }
}

// The rest of a "$" line, refused once it is longer than a line whose data fits the byte limit:
// without that, one line of a huge file would be held whole before anything looked at its size.
YString ReadEncodedLine(YStream& source, YSettingsBudget& budget) {
  constexpr int32_t kPiece = 4096;
  char bytes[kPiece];
  char16_t units[kPiece];
  YString line;
  int32_t result;
  do {
    result = source.ReadText8(bytes, kPiece);
    int32_t n = 0;
    while (n < kPiece && bytes[n] != 0) {
      units[n] = static_cast<char16_t>(static_cast<unsigned char>(bytes[n]));
      ++n;
    }
    // Base64 gives three bytes for four units; the line so far decodes to at least this many.
    const int64_t held = static_cast<int64_t>(line.Length()) + n;
    budget.CheckBlock(held / 4 * 3 - 2);
    line.Append(units, n);
  } while (result == kLineContinues);
  if (result == kLineNoData && line.IsEmpty()) {
    throw YException(YString("Could not load a line from stream."), kErrorInvalidData);
  }
  return line;
}

}  // namespace

void YXMLItem::LoadYBX(YStream& stream, const YSettingsLimits& limits) {
  MakeEmpty(*this);
  YSettingsBudget budget(limits);
  WithinMemory(*this, budget, [&] {
    const Lead lead = PeekLead(stream);
    if (!lead.IsCompressed()) {
      ReadYBXWithin(stream, budget);
      return;
    }
    YZLIBStream zlib;
    zlib.Open(&stream, false, YSettingsFile::kCompressionQuality);
    ReadYBXWithin(zlib, budget);
  });
}

YLoadResult YXMLItem::LoadFromText(YStream& stream, const YSettingsLimits& limits) {
  MakeEmpty(*this);
  YSettingsBudget budget(limits);
  return WithinMemory(*this, budget, [&] {
    const Lead lead = PeekLead(stream);
    if (!lead.IsCompressed()) return ParseTextWithin(stream, budget);
    YZLIBStream zlib;
    zlib.Open(&stream, false, YSettingsFile::kCompressionQuality);
    return ParseTextWithin(zlib, budget);
  });
}

YLoadResult YXMLItem::LoadFromStream(YStream& stream, const YSettingsLimits& limits) {
  // Whatever fails below, no earlier content is left to be taken for the loaded tree.
  MakeEmpty(*this);
  // One budget for the whole load, whichever forms the data is wrapped in.
  YSettingsBudget budget(limits);
  // Reads the form that the lead announced, from the stream's position (where the lead starts).
  const auto readForm = [&](YStream& from, const Lead& lead) -> YLoadResult {
    switch (lead.Form()) {
      case StoredForm::kCompressed: {
        YZLIBStream zlib;
        zlib.Open(&from, false, YSettingsFile::kCompressionQuality);
        // Compressed YBX and compressed text differ only in what they inflate to.
        const Lead inflated(zlib);
        LeadThenRest whole(inflated, zlib);
        if (!inflated.IsYBX()) return ParseTextWithin(whole, budget);
        ReadYBXWithin(whole, budget);
        return YLoadResult::kComplete;
      }
      case StoredForm::kYBX:
        ReadYBXWithin(from, budget);
        return YLoadResult::kComplete;
      default:
        return ParseTextWithin(from, budget);
    }
  };
  return WithinMemory(*this, budget, [&]() -> YLoadResult {
    // Each "$" line is decoded into a memory stream of its own, and detection runs again on it.
    std::unique_ptr<YMemoryStream> decoded;
    YStream* source = &stream;
    for (int32_t nesting = 0;; ++nesting) {
      const Lead lead = PeekLead(*source);
      if (lead.count == 0) ThrowStreamReadError();
      if (lead.Form() != StoredForm::kEncodedLine) {
        // A memory stream cannot fail, and the YBX reader reads one where its bytes lie.
        WatchedStream watched(*source);
        YStream& reader = typeid(*source) == typeid(YMemoryStream) ? *source : watched;
        try {
          return readForm(reader, lead);
        } catch (const YException&) {
          // The readers leave the item empty. Data that does not read as the form it starts like
          // matches no form; a failing medium is not such data and passes, and neither is data
          // refused by a limit: the caller must learn that it was too big, not that it was no tree.
          if (watched.HasFailed() || budget.Refused()) throw;
          return YLoadResult::kNoForm;
        }
      }
      if (nesting >= YSettingsFile::kMaxEncodedNesting) {
        throw YException(YString("Invalid file contents. Encoded settings are nested too deeply."), kErrorInvalidData);
      }
      uint8_t mark = 0;
      if (source->Read(&mark, 1) != 1) ThrowStreamReadError();
      const YString line = ReadEncodedLine(*source, budget);
      auto next = std::make_unique<YMemoryStream>();
      DecodeBinaryText(*next, line, false);
      next->Seek(0, kSeekStart);
      decoded = std::move(next);
      source = decoded.get();
    }
  });
}

YLoadResult YXMLItem::LoadFromFile(const YString& path, const YSettingsLimits& limits) {
  YFileStream file(path, YFileStream::kOpenRead);
  return LoadFromStream(file, limits);
}
