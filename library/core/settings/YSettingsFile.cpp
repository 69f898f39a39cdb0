#include "core/settings/YSettingsFile.h"

#include <memory>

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

// Removes the temporary file when the write does not get as far as the rename.
class TemporaryFile {
 public:
  explicit TemporaryFile(const char* path) noexcept : path_(path) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (handle_ != nullptr) yplatform::CloseFile(handle_);
    if (path_ != nullptr) yplatform::RemoveFile(path_);
  }
  yplatform::FileHandle handle_ = nullptr;
  // Null once the file has been renamed over the target.
  const char* path_;
};

}  // namespace

void YSettingsFile::WriteFileReplacing(const YString& path, YMemoryStream& data) {
  static std::atomic<uint32_t> counter{0};
  static const char* const kCreateFailure =
      "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.\nError: \"{1}\".";

  YByteBuffer target;
  if (path.IsEmpty() || !EncodeSystemPath(path, target)) {
    throw YException(YString("Empty filename cannot be created. This is an internal error."), kErrorGeneral);
  }
  // A sibling of the target, so the rename stays on one file system; the process number and a
  // counter keep concurrent saves (threads, processes) of one target apart.
  YString temporaryName(path);
  YFormat suffix{YString(".{0}-{1}.tmp")};
  suffix.AddInteger(static_cast<int64_t>(yplatform::CurrentProcessNumber()));
  suffix.AddInteger(static_cast<int64_t>(counter.fetch_add(1, std::memory_order_relaxed)));
  temporaryName.Append(suffix.GetResult());
  YByteBuffer temporary;
  if (!EncodeSystemPath(temporaryName, temporary)) ThrowFileFailure(kCreateFailure, path, YString("Invalid file name."), kErrorOpenFailed);
  const char* temporaryPath = reinterpret_cast<const char*>(temporary.Data());
  const char* targetPath = reinterpret_cast<const char*>(target.Data());

  // "x": never take over a file that someone else created under the same name.
  yplatform::FileHandle handle = yplatform::OpenFile(temporaryPath, "wbx");
  if (handle == nullptr) ThrowFileFailure(kCreateFailure, path, GetLastErrorText(), kErrorOpenFailed);
  TemporaryFile file(temporaryPath);
  file.handle_ = handle;

  const uint8_t* bytes = data.GetData();
  int64_t remaining = data.Size();
  while (remaining > 0) {
    const int64_t piece = remaining < 65536 ? remaining : 65536;
    const int64_t written = yplatform::WriteFile(handle, bytes, piece);
    if (written <= 0) ThrowFileFailure("Error writing to file \"{0}\", error \"{1}\".", path, GetLastErrorText(), kErrorInvalidData);
    bytes += written;
    remaining -= written;
  }
  // The last buffered bytes reach the file only here: a failing close is a failed write.
  file.handle_ = nullptr;
  if (!yplatform::CloseFile(handle) || !yplatform::SyncFileData(temporaryPath)) {
    ThrowFileFailure("Error writing to file \"{0}\", error \"{1}\".", path, GetLastErrorText(), kErrorInvalidData);
  }
  if (!yplatform::ReplaceFileWith(temporaryPath, targetPath)) {
    ThrowFileFailure("File \"{0}\" could not be replaced.\nError: \"{1}\".", path, GetLastErrorText(), kErrorOpenFailed);
  }
  file.path_ = nullptr;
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

void YXMLItem::LoadFromText(YStream& stream) {
  const int64_t start = StartOf(stream);
  try {
    YZLIBStream zlib;
    zlib.Open(&stream, false, YSettingsFile::kCompressionQuality);
    ParseText(zlib);
    return;
  } catch (const YException&) {
    // Not compressed text: read it as it is from the same place.
  }
  stream.Seek(start, kSeekStart);
  ParseText(stream);
}

bool YXMLItem::LoadFromStream(YStream& stream) {
  // Each "$" line is decoded into a memory stream of its own, and detection runs again on it.
  std::unique_ptr<YMemoryStream> decoded;
  YStream* source = &stream;
  for (int32_t nesting = 0;; ++nesting) {
    const int64_t start = StartOf(*source);
    try {
      LoadYBX(*source);
      return true;
    } catch (const YException&) {
    }
    source->Seek(start, kSeekStart);
    try {
      LoadFromText(*source);
      return true;
    } catch (const YException&) {
    }
    source->Seek(start, kSeekStart);
    uint8_t first = 0;
    if (source->Read(&first, 1) != 1) ThrowStreamReadError();
    // Matches no form: the item stays as the last text attempt left it.
    if (first != '$') return false;
    if (nesting >= YSettingsFile::kMaxEncodedNesting) {
      throw YException(YString("Invalid file contents. Encoded settings are nested too deeply."), kErrorInvalidData);
    }
    const YString line = source->ReadLine();
    auto next = std::make_unique<YMemoryStream>();
    DecodeBinaryText(*next, line, false);
    next->Seek(0, kSeekStart);
    decoded = std::move(next);
    source = decoded.get();
  }
}

bool YXMLItem::LoadFromFile(const YString& path) {
  YFileStream file(path, YFileStream::kOpenRead);
  return LoadFromStream(file);
}
