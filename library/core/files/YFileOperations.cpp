// YFile: the operations that change the file system or hand something to the desktop.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/files/YFile.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFileSystem.h"
#include "platform/YPlatformProcess.h"

namespace {

const char* Text(const YByteBuffer& systemPath) noexcept { return reinterpret_cast<const char*>(systemPath.Data()); }

bool StartsWithNoCase(const YString& text, const char* prefix) noexcept {
  int32_t i = 0;
  for (; prefix[i] != 0; ++i) {
    if (i >= text.Length()) return false;
    char16_t unit = text.At(i);
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + 32);
    if (unit != static_cast<char16_t>(prefix[i])) return false;
  }
  return true;
}

// What the desktop's opener may be given: web and mail addresses, and files or folders that exist
// under an absolute name. Never a bare program name or a relative path, which the opener would
// resolve against a folder the user did not choose.
bool MayOpenWithDesktop(const YString& target, YByteBuffer& systemText) {
  if (StartsWithNoCase(target, "http:") || StartsWithNoCase(target, "https:") ||
      StartsWithNoCase(target, "mailto:")) {
    if (EncodeSystemPath(target, systemText)) return true;
    yplatform::SetLastErrorCode(EINVAL);
    return false;
  }
  if (!YFile::EncodeForSystem(target, systemText)) return false;
  yplatform::FileTimes times{};
  return yplatform::ReadFileTimes(Text(systemText), times);
}

// Percent-encoding of the UTF-8 bytes of text: unreserved characters stay, everything else is %XX.
YString PercentEncode(const YString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string bytes = text.ToUTF8();
  YString result;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      result.AppendChar(byte);
    } else {
      result.AppendChar(u'%');
      result.AppendChar(static_cast<char16_t>(kHex[byte >> 4]));
      result.AppendChar(static_cast<char16_t>(kHex[byte & 15]));
    }
  }
  return result;
}

void OpenQuietly(const char* context, const YString& address) {
  YGuarded(context, [&] { YFile::Execute(address, nullptr, YString(), false, true); });
}

}  // namespace

void YFile::Delete(const YString& path) {
  // Clearing a read-only attribute first is not needed: removing a name depends on the folder's
  // permissions only, so a read-only file goes like any other.
  YByteBuffer systemPath;
  if (!EncodeForSystem(path, systemPath) || !yplatform::DeleteFileName(Text(systemPath))) {
    throw SystemFailure(YFormat("Could not delete file \"{0}\".").AddString(path));
  }
}

void YFile::RemoveDirectory(const YString& path) {
  YByteBuffer systemPath;
  if (!EncodeForSystem(path, systemPath) || !yplatform::RemoveEmptyDirectory(Text(systemPath))) {
    throw SystemFailure(YFormat("Could not remove directory \"{0}\".").AddString(path));
  }
}

void DeleteEntryCallback(const YString& path, void* /*context*/, bool isDirectory) {
  if (isDirectory) {
    YFile::RemoveDirectory(path);
  } else {
    YFile::Delete(path);
  }
}

void YFile::DeleteRecursive(const YString& path) {
  // The empty path is the computer's top level and '/' the real root (also as '/..' and the like):
  // a walk of either would delete everything the process may delete.
  YByteBuffer systemPath;
  if (path.IsEmpty() || (EncodeForSystem(path, systemPath) && yplatform::IsRootDirectory(Text(systemPath)))) {
    yplatform::SetLastErrorCode(EPERM);
    throw SystemFailure(YFormat("Could not remove directory \"{0}\".").AddString(path));
  }
  ForEachFile(path, &DeleteEntryCallback, nullptr, false);
}

void YFile::CreateDirectory(const YString& path) {
  if (IsDirectory(path)) return;
  YByteBuffer systemPath;
  if (!EncodeForSystem(path, systemPath) || !yplatform::MakeDirectory(Text(systemPath))) {
    throw SystemFailure(YFormat("Could not create path \"{0}\".").AddString(path));
  }
}

void YFile::Rename(const YString& oldPath, const YString& newPath) {
  // Exact identity: a change of letter case alone is a real rename on Linux.
  if (oldPath == newPath) return;
  YByteBuffer from;
  YByteBuffer to;
  if (!EncodeForSystem(oldPath, from) || !EncodeForSystem(newPath, to) ||
      !yplatform::RenameWithoutReplace(Text(from), Text(to))) {
    throw SystemFailure(YFormat("Could not rename file \"{0}\" to \"{1}\".").AddString(oldPath).AddString(newPath));
  }
}

void YFile::Copy(const YString& source, const YString& target) {
  constexpr int64_t kChunk = 65536;
  // Opening the target deletes it first: a copy onto the source itself would lose the file.
  YByteBuffer from;
  YByteBuffer to;
  if (EncodeForSystem(source, from) && EncodeForSystem(target, to) && yplatform::IsSameFile(Text(from), Text(to))) return;
  YFileStream input(source, YFileStream::kOpenRead);
  YFileStream output(target, YFileStream::kOpenWrite | YFileStream::kOpenCreate);
  // On the heap: a host may call this on a thread with a small stack.
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
  for (;;) {
    const int64_t count = input.Read(buffer.get(), kChunk);
    if (count <= 0) break;
    output.Write(buffer.get(), count);
    if (count < kChunk) break;
  }
  output.Flush();
}

int32_t YFile::Execute(const YString& file, const YStringArray* arguments, const YString& workingDirectory,
                       bool wait, bool shellOnly) {
  YByteBuffer folder;
  if (!workingDirectory.IsEmpty() && !EncodeForSystem(workingDirectory, folder)) {
    throw SystemFailure(YFormat("Could not execute file \"{0}\".").AddString(file));
  }
  const char* child = workingDirectory.IsEmpty() ? nullptr : Text(folder);
  if (!shellOnly) {
    const int32_t count = arguments != nullptr ? arguments->Count() : 0;
    std::vector<YByteBuffer> texts(static_cast<size_t>(count) + 1);
    std::vector<const char*> vector;
    bool encoded = EncodeSystemPath(file, texts[0]);
    for (int32_t i = 0; i < count && encoded; ++i) encoded = EncodeSystemPath((*arguments)[i], texts[i + 1]);
    if (encoded) {
      for (const YByteBuffer& text : texts) vector.push_back(Text(text));
      vector.push_back(nullptr);
      int32_t exitStatus = 0;
      if (yplatform::StartProcess(vector[0], vector.data(), child, wait, exitStatus)) return exitStatus;
    } else {
      yplatform::SetLastErrorCode(EINVAL);
    }
  }
  // The opener shows one thing: arguments have no meaning for it and are not passed.
  const int startError = yplatform::GetLastErrorCode();
  YByteBuffer target;
  if (MayOpenWithDesktop(file, target)) {
    const int32_t result = yplatform::OpenWithDesktop(Text(target), child, wait);
    if (result >= 0) return wait ? result : 0;
  } else if (!shellOnly) {
    // The direct start's reason says more than why the opener was not asked.
    yplatform::SetLastErrorCode(startError);
  }
  throw SystemFailure(YFormat("Could not execute file \"{0}\".").AddString(file));
}

void YFile::ExecuteWWW(const YString& address) {
  if (address.IsEmpty()) return;
  OpenQuietly("YFile::ExecuteWWW", address);
}

void YFile::ExecuteMail(const YString& address, const YString& subject) {
  YString text("mailto:");
  text.Append(address);
  if (!subject.IsEmpty()) {
    text.Append(YString("?subject="));
    text.Append(PercentEncode(subject));
  }
  OpenQuietly("YFile::ExecuteMail", text);
}
