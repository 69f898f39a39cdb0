#include "core/streams/YFileStream.h"

#include <cerrno>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YUTF8.h"
#include "platform/YPlatformError.h"

namespace {

// A message naming the file and the error text, as the failing call left it.
[[noreturn]] void ThrowFileError(const char* format, const YString& name, int32_t code) {
  const YString errorText = GetCRuntimeErrorText();
  YFormat message{YString(format)};
  message.AddString(name).AddString(errorText);
  throw YException::FromFormat(YString(), message, code);
}


}  // namespace

bool EncodeSystemPath(const YString& name, YByteBuffer& path) {
  // The encoder would drop a broken surrogate and the system would stop at a zero: either way a
  // different file than the one named would be opened.
  const int32_t length = name.Length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = name.At(i);
    if (unit == 0) return false;
    if (YUTF8::IsHighSurrogate(unit)) {
      if (i + 1 >= length || !YUTF8::IsLowSurrogate(name.At(i + 1))) return false;
      ++i;
    } else if (YUTF8::IsLowSurrogate(unit)) {
      return false;
    }
  }
  path.Resize(YUTF8::MaxBytes(length) + 1);
  char16_t held = 0;
  uint8_t* end = name.Is8Bit() ? YUTF8::EncodeLatin1(reinterpret_cast<const uint8_t*>(name.Data8()), length, path.Data())
                               : YUTF8::EncodeUnits(name.Data16(), length, held, path.Data(), YUTF8Form::kSystemName);
  *end++ = 0;
  path.Resize(end - path.Data());
  return true;
}

namespace {

// The length of the well-formed sequence starting at bytes[0] (count bytes available) and its code
// point; 0 when the lead byte does not start one (stray or cut off, overlong, a surrogate, beyond
// U+10FFFF, or one of the characters the encoder reserves for raw bytes).
int32_t DecodeSequence(const uint8_t* bytes, int32_t count, uint32_t& value) noexcept {
  const uint8_t lead = bytes[0];
  int32_t length;
  uint32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, value = lead & 0x07u;
  } else {
    return 0;
  }
  if (length > count) return 0;
  for (int32_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[i] & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  if (value >= YUTF8::kRawByteFirst && value <= YUTF8::kRawByteLast) return 0;
  return length;
}

}  // namespace

YString DecodeSystemPath(const char* bytes, int32_t count) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes);
  int32_t ascii = 0;
  while (ascii < count && in[ascii] < 0x80) ++ascii;
  if (ascii == count) return YString::FromBytes(bytes, count);

  // Each byte gives at most two units (a raw byte is a surrogate pair).
  constexpr int32_t kStackUnits = 1024;
  char16_t stack[kStackUnits];
  YBuffer heap;
  char16_t* units = stack;
  if (2 * static_cast<int64_t>(count) > kStackUnits) {
    heap.Resize(2 * static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(char16_t)));
    units = reinterpret_cast<char16_t*>(heap.Data());
  }
  int32_t n = 0;
  for (int32_t i = 0; i < ascii; ++i) units[n++] = in[i];
  for (int32_t i = ascii; i < count;) {
    uint32_t value = in[i];
    int32_t length = 1;
    if (value >= 0x80) {
      length = DecodeSequence(in + i, count - i, value);
      if (length == 0) {
        value = 0x10FE00u + in[i];
        length = 1;
      }
    }
    n += YUTF8::PutUnits(value, units + n);
    i += length;
  }
  return YString::FromUnits(units, n);
}

YFileStream::YFileStream(const YString& name, uint8_t flags) { Open(name, flags); }

YFileStream::~YFileStream() { Close(); }

void YFileStream::Close() noexcept {
  if (readHandle_ != nullptr) yplatform::CloseFile(readHandle_);
  if (writeHandle_ != nullptr && writeHandle_ != readHandle_) yplatform::CloseFile(writeHandle_);
  readHandle_ = nullptr;
  writeHandle_ = nullptr;
}

int64_t YFileStream::Open(const YString& name, uint8_t flags) {
  Close();
  if (!name.IsEmpty()) name_ = name;
  if (name_.IsEmpty())
    throw YException(YString("Empty filename cannot be created. This is an internal error."), kErrorGeneral);

  const bool create = (flags & kOpenCreate) != 0;
  const char* mode = nullptr;
  if (flags & kOpenWrite) {
    mode = create ? "w+b" : "r+b";
  } else if (flags & kOpenRead) {
    mode = "rb";
  }
  YByteBuffer path;
  if (!EncodeSystemPath(name_, path) || mode == nullptr) {
    yplatform::SetLastErrorCode(EINVAL);
    ThrowOpenFailure(create);
  }
  const char* systemPath = reinterpret_cast<const char*>(path.Data());
  // An existing file is replaced, not merely truncated; a failing removal shows in the open.
  if (create && (flags & kOpenWrite)) yplatform::RemoveFile(systemPath);

  yplatform::FileHandle file = yplatform::OpenFile(systemPath, mode);
  if (file == nullptr) ThrowOpenFailure(create);
  readHandle_ = file;
  writeHandle_ = file;
  // A file that cannot seek (a pipe) is read from its start; its size is unknown.
  const int64_t length = yplatform::GetFileLength(file);
  size_ = length > 0 ? length : 0;
  return size_;
}

void YFileStream::ThrowOpenFailure(bool create) const {
  if (yplatform::GetLastErrorCode() == yplatform::kErrorNotRegularFile) {
    ThrowFileError("File \"{0}\" could not be opened: it is not a regular file (a pipe, socket or device).\nError: \"{1}\".",
                   name_, kErrorOpenFailed);
  }
  ThrowFileError(create ? "File \"{0}\" could not be created. Make sure there is no write-protected file already "
                          "existing.\nError: \"{1}\"."
                        : "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".",
                 name_, kErrorOpenFailed);
}

void YFileStream::CheckInitialized() const {
  if (readHandle_ == nullptr && writeHandle_ == nullptr)
    throw YException(YString("File stream is not initialized."), kErrorNotInitialized);
}

void YFileStream::Write(const void* data, int64_t count) {
  CheckInitialized();
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    const int64_t written = writeHandle_ != nullptr ? yplatform::WriteFile(writeHandle_, bytes, count) : 0;
    if (written <= 0) {
      if (writeHandle_ == nullptr) yplatform::SetLastErrorCode(EBADF);
      ThrowFileError("Error writing to file \"{0}\", error \"{1}\".", name_, kErrorInvalidData);
    }
    bytes += written;
    count -= written;
  }
}

int64_t YFileStream::Read(void* destination, int64_t count) {
  CheckInitialized();
  if (readHandle_ == nullptr || count <= 0) return 0;
  const int64_t n = yplatform::ReadFile(readHandle_, destination, count);
  if (n == count || yplatform::IsFileEnd(readHandle_) || !yplatform::HasFileError(readHandle_)) return n;
  ThrowFileError("Error reading from file \"{0}\", error \"{1}\".", name_, kErrorInvalidData);
}

int64_t YFileStream::Seek(int64_t offset, int32_t origin) {
  CheckInitialized();
  yplatform::FileHandle handle = readHandle_ != nullptr ? readHandle_ : writeHandle_;
  if (!yplatform::SeekFile(handle, offset, origin))
    ThrowFileError("Error performing seek \"{0}\", error \"{1}\".", name_, kErrorInvalidData);
  return 0;
}

int64_t YFileStream::Position() {
  CheckInitialized();
  return yplatform::TellFile(readHandle_ != nullptr ? readHandle_ : writeHandle_);
}

void YFileStream::Flush() {
  CheckInitialized();
  // Buffered bytes that cannot be written (a full disk) are lost data: the caller must hear of it
  // here, since the close that follows has no way to report it.
  if (writeHandle_ != nullptr && yplatform::FlushFile(writeHandle_) != 0) {
    ThrowFileError("Error writing to file \"{0}\", error \"{1}\".", name_, kErrorInvalidData);
  }
}

bool YFileStream::IsEnd() { return Position() >= size_; }

void YFileStream::Truncate() {
  CheckInitialized();
  if (writeHandle_ == nullptr) return;
  const int64_t position = yplatform::TellFile(readHandle_ != nullptr ? readHandle_ : writeHandle_);
  if (position >= 0) yplatform::TruncateFile(writeHandle_, position);
}

int64_t YFileStream::Size() {
  CheckInitialized();
  const int64_t length = yplatform::GetFileLength(readHandle_ != nullptr ? readHandle_ : writeHandle_);
  if (length < 0) ThrowFileError("Error performing seek \"{0}\", error \"{1}\".", name_, kErrorInvalidData);
  return length;
}
