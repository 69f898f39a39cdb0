/*
 * Tests a relative path as text first, then hands it with its base to the platform's beneath
 * calls, which make the folders or open the file. CreatePathBeneath and OpenBeneath both run that
 * test before encoding, so a refused path never reaches the file system. The directory filter
 * works apart from this, on folder paths a listing has already joined.
 */
#include "core/files/YPathGuard.h"

#include <cerrno>

#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformBeneath.h"
#include "platform/YPlatformDirectory.h"
#include "platform/YPlatformError.h"

namespace {

bool IsAsciiLetter(char16_t unit) noexcept { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }

// Judges the half-open range from start to end in place, so no substring is allocated for each
// part.
bool IsSafePart(const YString& path, int32_t start, int32_t end) noexcept {
  const int32_t length = end - start;
  if (length <= 0) return false;
  if (length == 1 && path.At(start) == u'.') return false;
  if (length == 2 && path.At(start) == u'.' && path.At(start + 1) == u'.') return false;
  // "C:" and "C:x" would be a drive where the path is taken to Windows.
  if (length >= 2 && IsAsciiLetter(path.At(start)) && path.At(start + 1) == u':') return false;
  for (int32_t i = start; i < end; ++i) {
    const char16_t unit = path.At(i);
    if (unit == 0 || unit == u'\\' || unit == u'/') return false;
  }
  return true;
}

[[noreturn]] void ThrowInvalidPath(const YString& relative) {
  throw YException::FromFormat(YString(), YFormat("Invalid path \"{0}\".").AddString(relative), kErrorOpenFailed);
}

}  // namespace

bool IsSafePathPart(const YString& part) noexcept { return IsSafePart(part, 0, part.Length()); }

bool IsSafeRelativePath(const YString& path) noexcept {
  const int32_t length = path.Length();
  // A cheap early bound: UTF-8 never needs fewer bytes than UTF-16 needs units, so a longer text
  // cannot pass the byte limit below.
  if (length == 0 || length > kMaxGuardedPathBytes) return false;
  int32_t start = 0;
  // Running to i == length closes the last part as well. "a/../b" gives the ranges 0-1 and 2-4,
  // and the second is refused; "/a", "a//b" and "a/" each give an empty range and fail too.
  for (int32_t i = 0; i <= length; ++i) {
    if (i == length || path.At(i) == u'/') {
      if (!IsSafePart(path, start, i)) return false;
      start = i + 1;
    }
  }
  YByteBuffer encoded;
  // The size less one leaves out the terminator. 600 units of "é" pass the unit test above but
  // take 1200 bytes and fail here.
  return EncodeSystemPath(path, encoded) && encoded.Size() - 1 <= kMaxGuardedPathBytes;
}

void CreatePathBeneath(const YString& base, const YString& relative) {
  if (!IsSafeRelativePath(relative)) ThrowInvalidPath(relative);
  YByteBuffer basePath;
  YByteBuffer relativePath;
  // A base that cannot be encoded is reported the same way, with the relative path in the message.
  if (!EncodeSystemPath(base, basePath) || !EncodeSystemPath(relative, relativePath)) ThrowInvalidPath(relative);
  if (!yplatform::CreateFoldersBeneath(reinterpret_cast<const char*>(basePath.Data()),
                                       reinterpret_cast<const char*>(relativePath.Data()))) {
    throw SystemFailure(YFormat("Could not create path \"{0}\".").AddString(relative));
  }
}

int64_t YBeneathFileStream::OpenBeneath(const YString& base, const YString& relative, uint8_t flags,
                                        bool createFolders) {
  Close();
  name_ = relative.IsEmpty() ? base : base + YString("/") + relative;
  if (!IsSafeRelativePath(relative)) ThrowInvalidPath(relative);
  const bool create = (flags & kOpenWrite) != 0;
  YByteBuffer basePath;
  YByteBuffer relativePath;
  if (!EncodeSystemPath(base, basePath) || !EncodeSystemPath(relative, relativePath)) ThrowInvalidPath(relative);
  yplatform::FileHandle file = yplatform::OpenFileBeneath(
      reinterpret_cast<const char*>(basePath.Data()), reinterpret_cast<const char*>(relativePath.Data()),
      create ? yplatform::BeneathAccess::kCreate : yplatform::BeneathAccess::kRead, createFolders);
  if (file == nullptr) ThrowOpenFailure(create);
  readHandle_ = file;
  writeHandle_ = file;
  // A file opened for writing starts empty, so its length is not asked for; a negative length from
  // the platform counts as 0.
  const int64_t length = create ? 0 : yplatform::GetFileLength(file);
  size_ = length > 0 ? length : 0;
  return size_;
}

bool YLinkFreeDirectoryFilter::Accept(const YString& directory) const {
  // Must come before the link test, or a listing started at a link would be empty.
  if (directory == root_) return true;
  if (!excluded_.IsEmpty() && directory == excluded_) return false;
  YByteBuffer path;
  if (!EncodeSystemPath(directory, path)) return false;
  return !yplatform::IsLinkMode(yplatform::ReadPathMode(reinterpret_cast<const char*>(path.Data()), false));
}
