// YFile: names, attributes, size and times.
#include "core/files/YFile.h"

#include <cerrno>
#include <chrono>

#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFileSystem.h"

namespace {

// The index of the separator that ends the parent: the last '\' when the path holds one (even
// with a '/' after it), else the last '/'; -1 when there is neither.
int32_t FindLastSeparator(const YString& path) noexcept {
  for (int32_t i = path.Length() - 1; i >= 0; --i) {
    if (path.At(i) == u'\\') return i;
  }
  for (int32_t i = path.Length() - 1; i >= 0; --i) {
    if (path.At(i) == u'/') return i;
  }
  return -1;
}

void AppendPart(YString& path, const YString& part) {
  if (!path.IsEmpty()) path.AppendChar(u'/');
  path.Append(part);
}

// The calendar fields of a time in whole seconds since 1970 (UTC); false when the year does not
// fit the record.
bool FillDateTime(int64_t seconds, YDateTime& record) {
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> clock{time - day};
  const int year = static_cast<int>(date.year());
  if (year < INT16_MIN || year > INT16_MAX) return false;
  record.hour = static_cast<int8_t>(clock.hours().count());
  record.minute = static_cast<int8_t>(clock.minutes().count());
  record.second = static_cast<int8_t>(clock.seconds().count());
  record.microsecond = 0;
  record.year = static_cast<int16_t>(year);
  record.month = static_cast<int8_t>(static_cast<unsigned>(date.month()));
  record.day = static_cast<int8_t>(static_cast<unsigned>(date.day()));
  return true;
}

}  // namespace

bool YFile::EncodeForSystem(const YString& path, YByteBuffer& systemPath) {
  if (path.IsEmpty() || path.At(0) != u'/') {
    yplatform::SetLastErrorCode(ENOENT);
    return false;
  }
  if (!EncodeSystemPath(path, systemPath)) {
    yplatform::SetLastErrorCode(EINVAL);
    return false;
  }
  return true;
}

YString YFile::GetParentPath(const YString& path) {
  const int32_t separator = FindLastSeparator(path);
  return separator < 0 ? YString() : path.Substring(0, separator);
}

YString YFile::GetFileName(const YString& path) {
  const int32_t separator = FindLastSeparator(path);
  return separator < 0 ? path : path.Substring(separator + 1, path.Length() - separator - 1);
}

YString YFile::GetExtension(const YString& path) {
  const YString name = GetFileName(path);
  for (int32_t i = name.Length() - 1; i >= 0; --i) {
    if (name.At(i) == u'.') return name.Substring(i + 1, name.Length() - i - 1);
  }
  return YString();
}

YString YFile::GetRelativePath(const YString& path, const YString& base) {
  // Linux names differ by letter case, so path identity is exact here.
  if (path == base) return YString();
  if (base.IsEmpty()) return path;
  YStringArray pathParts;
  YStringArray baseParts;
  path.Split(u'/', pathParts, YString());
  base.Split(u'/', baseParts, YString());
  int32_t shared = 0;
  while (shared < pathParts.Count() && shared < baseParts.Count() && pathParts[shared] == baseParts[shared]) {
    ++shared;
  }
  if (shared == 0) return path;
  YString result;
  for (int32_t i = shared; i < baseParts.Count(); ++i) AppendPart(result, YString(".."));
  for (int32_t i = shared; i < pathParts.Count(); ++i) AppendPart(result, pathParts[i]);
  return result;
}

YString JoinStrings(const YStringArray& array, const YString& separator) {
  YString result;
  if (array.Count() == 0) return result;
  result.Append(array[0]);
  for (int32_t i = 1; i < array.Count(); ++i) {
    result.Append(separator);
    result.Append(array[i]);
  }
  return result;
}

bool YFile::IsDirectory(const YString& path) {
  if (path.IsEmpty()) return true;
  // A bare drive of a Windows-made path counts as a folder without asking, as it would there.
  if (path.Length() == 2 && path.At(1) == u':') return true;
  YByteBuffer systemPath;
  return EncodeForSystem(path, systemPath) && yplatform::IsDirectoryPath(reinterpret_cast<const char*>(systemPath.Data()));
}

bool YFile::DirectoryExists(const YString& path) {
  if (path.IsEmpty()) return true;
  YByteBuffer systemPath;
  return EncodeForSystem(path, systemPath) && yplatform::IsDirectoryPath(reinterpret_cast<const char*>(systemPath.Data()));
}

bool YFile::IsHiddenEntry(const YString& directory, const YString& name) {
  if (directory.Length() < 2) return false;
  // Linux has no hidden attribute: a leading dot is the convention every file manager follows.
  return name.IsEmpty() || name.At(0) == u'.';
}

int64_t YFile::GetSize(const YString& path) {
  YByteBuffer systemPath;
  if (!EncodeForSystem(path, systemPath)) return -1;
  // The C runtime opens a folder for reading without complaint; a folder has no size here.
  if (yplatform::IsDirectoryPath(reinterpret_cast<const char*>(systemPath.Data()))) return -1;
  try {
    YFileStream stream(path, YFileStream::kOpenRead);
    const int64_t position = stream.Position();
    stream.Seek(0, kSeekEnd);
    const int64_t size = stream.Position();
    stream.Seek(position, kSeekStart);
    return size;
  } catch (const YException&) {
    return -1;
  }
}

void YFile::GetTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite, YDateTime* lastAccess) {
  YByteBuffer systemPath;
  yplatform::FileTimes times{};
  if (!EncodeForSystem(path, systemPath) ||
      !yplatform::ReadFileTimes(reinterpret_cast<const char*>(systemPath.Data()), times)) {
    throw SystemFailure(YFormat("Cannot retrieve file time of  \"{0}\".").AddString(path));
  }
  YDateTime records[3];
  if (!FillDateTime(times.creation, records[0]) || !FillDateTime(times.lastWrite, records[1]) ||
      !FillDateTime(times.lastAccess, records[2])) {
    yplatform::SetLastErrorCode(EOVERFLOW);
    throw SystemFailure(YFormat("Could not set system times to {0}.").AddString(path));
  }
  if (creation != nullptr) *creation = records[0];
  if (lastWrite != nullptr) *lastWrite = records[1];
  if (lastAccess != nullptr) *lastAccess = records[2];
}
