#include "core/streams/YMappedFile.h"

#include <cerrno>
#include <cstring>

#include "core/streams/YSeekTarget.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformBulkMemory.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFile.h"
#include "platform/YPlatformFileSystem.h"

namespace {

[[noreturn]] void ThrowMappingError(const char* format, const YString& path) {
  const YString errorText = GetLastErrorText();
  YFormat message{YString(format)};
  message.AddString(path).AddString(errorText);
  throw YException::FromFormat(YString(), message, kErrorGeneral);
}

// Closes the handle on every way out of Open.
class FileCloser {
 public:
  explicit FileCloser(yplatform::FileHandle file) noexcept : file_(file) {}
  ~FileCloser() { yplatform::CloseFile(file_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  yplatform::FileHandle file_;
};

}  // namespace

YMappedFile::~YMappedFile() { Close(); }

void YMappedFile::Close() noexcept {
  yplatform::FreeBulkMemory(view_, viewBytes_);
  view_ = nullptr;
  viewBytes_ = 0;
  name_ = YString();
}

void YMappedFile::Open(const YString& path) {
  Close();
  name_ = path;

  YByteBuffer systemPath;
  if (!EncodeSystemPath(path, systemPath)) {
    yplatform::SetLastErrorCode(EINVAL);
    ThrowMappingError("Could not open file {0} for mapping. Error: {1}", path);
  }
  const char* name = reinterpret_cast<const char*>(systemPath.Data());
  // The C runtime opens a folder for reading as well; only the read would fail, after a size the
  // folder's own file system made up.
  if (yplatform::IsDirectoryPath(name)) {
    yplatform::SetLastErrorCode(EISDIR);
    ThrowMappingError("Could not open file {0} for mapping. Error: {1}", path);
  }
  yplatform::FileHandle file = yplatform::OpenFile(name, "rb");
  if (file == nullptr) ThrowMappingError("Could not open file {0} for mapping. Error: {1}", path);
  FileCloser closer(file);

  const int64_t size = yplatform::GetFileLength(file);
  if (size < 0) ThrowMappingError("Could not retrieve size of file {0} for mapping. Error: {1}", path);
  size_ = size;
  // The system refuses to map zero bytes, and so does this copy: the messages stay the same.
  if (size == 0) {
    yplatform::SetLastErrorCode(EINVAL);
    ThrowMappingError("Could not create file mapping for {0}. Error: {1}", path);
  }

  // Large files are the ones whose many page faults would cost more than the copy itself.
  auto* bytes = static_cast<uint8_t*>(yplatform::AllocateBulkMemory(size));
  if (bytes == nullptr) ThrowMappingError("Could not map file {0} to memory. Error: {1}", path);
  const int64_t got = yplatform::ReadFile(file, bytes, size);
  if (got != size) {
    // A short read without an error flag means the file shrank between measuring and reading.
    if (!yplatform::HasFileError(file)) yplatform::SetLastErrorCode(EIO);
    yplatform::FreeBulkMemory(bytes, size);  // records no error of its own
    ThrowMappingError("Could not map file {0} to memory. Error: {1}", path);
  }
  view_ = bytes;
  viewBytes_ = size;
}

int64_t YMappedFile::Read(void* destination, int64_t count) {
  if (count < 0) throw YException(YString("Trying to read a block of negative size."), kErrorGeneral);
  if (view_ == nullptr) return 0;
  const int64_t n = count < size_ - position_ ? count : size_ - position_;
  if (n <= 0) return 0;
  std::memcpy(destination, view_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t YMappedFile::Seek(int64_t offset, int32_t origin) {
  position_ = SeekTarget(offset, origin, position_, size_);
  return position_;
}
