// YFile: the path form, joining, creating and testing paths, the special folders, and the
// recursive copy.
#include <cerrno>
#include <string>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "core/threads/YLock.h"
#include "platform/YPlatformDirectory.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformFolders.h"

namespace {

bool IsSlash(char16_t unit) noexcept { return unit == u'/' || unit == u'\\'; }

bool ReadIdentity(const YString& path, yplatform::FileIdentity& identity) {
  YByteBuffer systemPath;
  return YFile::EncodeForSystem(path, systemPath) &&
         yplatform::ReadPathIdentity(reinterpret_cast<const char*>(systemPath.Data()), identity);
}

// One folder of a recursive copy: its source and the target made for it, their identities, and the
// entries still to copy.
struct CopyFrame {
  YString source;
  YString target;
  YStringArray entries;
  int32_t cursor = 0;
  yplatform::FileIdentity sourceIdentity{};
  yplatform::FileIdentity targetIdentity{};
  bool sourceKnown = false;
  bool targetKnown = false;
};

// Whether a folder is one the copy is inside of, as a source or as a target made for one: a link to
// a parent (or a target inside its own source) is not entered again and again.
bool IsInCopy(const std::vector<CopyFrame>& copy, const yplatform::FileIdentity& identity) noexcept {
  for (const CopyFrame& frame : copy) {
    if ((frame.sourceKnown && frame.sourceIdentity == identity) || (frame.targetKnown && frame.targetIdentity == identity))
      return true;
  }
  return false;
}

// Depth first without recursion, so a tree of any depth is safe on a host thread's small stack.
void CopyTree(const YString& source, const YString& target) {
  std::vector<CopyFrame> copy;
  const auto visit = [&](const YString& from, const YString& to, bool top) {
    if (!YFile::IsDirectory(from)) {
      YFile::Copy(from, to);
      return;
    }
    CopyFrame frame;
    frame.sourceKnown = ReadIdentity(from, frame.sourceIdentity);
    if (frame.sourceKnown && IsInCopy(copy, frame.sourceIdentity)) return;
    // Below the top the parent target exists: making only the last level keeps a deep tree from
    // testing every level of every target again.
    if (top) {
      YFile::CreatePath(to);
    } else {
      YFile::CreateDirectory(to);
    }
    frame.targetKnown = ReadIdentity(to, frame.targetIdentity);
    frame.source = from;
    frame.target = to;
    YFile::GetFileList(true, true, from, from, false, frame.entries);
    copy.push_back(std::move(frame));
  };
  visit(source, target, true);
  while (!copy.empty()) {
    CopyFrame& frame = copy.back();
    if (frame.cursor == frame.entries.Count()) {
      copy.pop_back();
      continue;
    }
    const YString& entry = frame.entries[frame.cursor++];
    // Copied before the visit: a folder's visit moves the frames, frame among them.
    const YString from = YFile::CombinePath(frame.source, entry);
    const YString to = YFile::CombinePath(frame.target, entry);
    visit(from, to, false);
  }
}

// ---- The special-folder table ----

YLock& TableLock() {
  static YLock lock;
  return lock;
}

// Guarded by TableLock.
bool gTableFilled = false;
YFile::SpecialFolderTable gTable;
bool gOverridden = false;
YFile::SpecialFolderTable gOverride;

YString FromSystem(const std::string& bytes) {
  return YFile::GetAbsolutePath(DecodeSystemPath(bytes.data(), static_cast<int32_t>(bytes.size())));
}

}  // namespace

YString YFile::GetAbsolutePath(const YString& path) {
  const int32_t length = path.Length();
  if (length == 0) return path;
  YString result;
  const bool network = length >= 2 && path.At(0) == u'\\' && path.At(1) == u'\\';
  const bool drive = length >= 2 && path.At(1) == u':';
  if (network || drive || path.At(0) == u'/') {
    result = path;
  } else {
    std::string current;
    if (yplatform::ReadCurrentDirectory(current)) {
      result = GetAbsolutePath(DecodeSystemPath(current.data(), static_cast<int32_t>(current.size())));
      result.AppendChar(u'/');
    }
    result.Append(path);
  }
  result.ReplaceChar(u'\\', u'/');
  if (result.Length() > 0 && result.At(result.Length() - 1) == u'/') result = result.Substring(0, result.Length() - 1);
  return result;
}

YString YFile::CombinePath(const YString& directory, const YString& name) {
  const auto isRootOrEmpty = [](const YString& text) { return text.IsEmpty() || (text.Length() == 1 && IsSlash(text.At(0))); };
  if (isRootOrEmpty(directory)) return name;
  if (isRootOrEmpty(name)) return directory;

  const bool needsSlash = directory.At(directory.Length() - 1) != u'/';
  const int32_t nameStart = name.At(0) == u'/' ? 1 : 0;
  const bool leadingUp = name.Length() - nameStart >= 2 && name.At(nameStart) == u'.' && name.At(nameStart + 1) == u'.';
  if (!leadingUp) {
    // The everyday case, one string built in place.
    const int32_t total = directory.Length() + (needsSlash ? 1 : 0) + name.Length() - nameStart;
    YString result;
    result.Reserve(total);
    char16_t* out = result.WritableData();
    int32_t n = 0;
    for (int32_t i = 0; i < directory.Length(); ++i) out[n++] = directory.At(i);
    if (needsSlash) out[n++] = u'/';
    for (int32_t i = nameStart; i < name.Length(); ++i) out[n++] = name.At(i);
    result.SetLength(n);
    return result;
  }

  std::u16string dir = directory.ToU16();
  std::u16string rest = name.ToU16().substr(static_cast<size_t>(nameStart));
  if (needsSlash) dir += u'/';
  while (dir.size() >= 2 && ((rest.size() >= 3 && rest.compare(0, 3, u"../") == 0) || rest == u"..")) {
    // A directory that is itself a run of '..' cannot be shortened: the rest keeps its '..'.
    const size_t d = dir.size();
    if (d > 2 && dir.compare(d - 3, 3, u"../") == 0 && (d == 3 || dir[d - 4] == u'/')) break;
    rest.erase(0, rest.size() >= 3 ? 3 : rest.size());
    const size_t previous = dir.rfind(u'/', d - 2);
    if (previous == std::u16string::npos) {
      dir.clear();
    } else {
      dir.resize(previous + 1);
    }
  }
  dir += rest;
  return YString::FromUnits(dir);
}

void YFile::CreatePath(const YString& path) {
  if (IsDirectory(path)) return;
  const int32_t length = path.Length();
  for (int32_t at = 0; at < length;) {
    int32_t end = at;
    while (end < length && path.At(end) != u'/') ++end;
    const YString prefix = path.Substring(0, end);
    try {
      CreateDirectory(prefix);
    } catch (const YException&) {
      // Another thread or process may have made this level just now; only a level that is still
      // missing is a failure.
      if (!IsDirectory(prefix)) throw;
    }
    at = end + 1;
  }
  if (!IsDirectory(path)) throw SystemFailure(YFormat("Could not create path \"{0}\".").AddString(path));
}

bool YFile::Exists(const YString& path) {
  if (path.IsEmpty()) return true;
  YByteBuffer systemPath;
  return EncodeForSystem(path, systemPath) &&
         yplatform::ReadPathMode(reinterpret_cast<const char*>(systemPath.Data()), false) != 0;
}

YString YFile::GetNameWithoutExtension(const YString& path) {
  const YString name = GetFileName(path);
  for (int32_t i = name.Length() - 1; i >= 0; --i) {
    if (name.At(i) == u'.') return name.Substring(0, i);
  }
  return name;
}

YString YFile::ReplaceExtension(const YString& path, const YString& extension) {
  // The last '\' is the separator when the path has one, as in the other name operations.
  int32_t separator = -1;
  for (int32_t i = path.Length() - 1; i >= 0 && separator < 0; --i) {
    if (path.At(i) == u'\\') separator = i;
  }
  for (int32_t i = path.Length() - 1; i >= 0 && separator < 0; --i) {
    if (path.At(i) == u'/') separator = i;
  }
  int32_t dot = -1;
  for (int32_t i = path.Length() - 1; i >= 0 && dot < 0; --i) {
    if (path.At(i) == u'.') dot = i;
  }
  YString result;
  if (dot >= 0 && dot >= separator) {
    result = path.Substring(0, dot + 1);
  } else {
    result = path;
    result.AppendChar(u'.');
  }
  result.Append(extension);
  return result;
}

YString YFile::GetSiblingPath(const YString& path, const YString& name) { return CombinePath(GetParentPath(path), name); }

void YFile::CopyRecursive(const YString& source, const YString& target) { CopyTree(source, target); }

YFile::SpecialFolderTable YFile::ReadSpecialFolders() {
  const yplatform::UserFolders user = yplatform::ReadUserFolders();
  const YString vendor(kVendorFolderName);
  SpecialFolderTable table;
  YString* e = table.entries;
  e[kFolderCommonData] = CombinePath(FromSystem(yplatform::kCommonDataFolder), vendor);
  if (!user.userData.empty()) e[kFolderUserData] = CombinePath(FromSystem(user.userData), vendor);
  e[kFolderHome] = FromSystem(user.home);
  e[kFolderDocuments] = FromSystem(user.documents);
  e[kFolderCommonDocuments] = e[kFolderDocuments];
  e[kFolderPrograms] = FromSystem(yplatform::kProgramsFolder);
  e[kFolderCommonPrograms] = FromSystem(yplatform::kCommonProgramsFolder);
  e[kFolderCommonStartMenu] = FromSystem(yplatform::kCommonMenuFolder);
  e[kFolderStartMenu] = FromSystem(user.userMenu);
  e[kFolderCommonProgramsMenu] = e[kFolderCommonStartMenu];
  e[kFolderProgramsMenu] = e[kFolderStartMenu];
  e[kFolderDesktop] = FromSystem(user.desktop);
  e[kFolderCommonLibrary] = CombinePath(e[kFolderCommonData], YString("LIB"));
  e[kFolderFonts] = FromSystem(yplatform::kFontsFolder);
  e[kFolderDownloads] = FromSystem(user.downloads);
  e[kFolderMusic] = FromSystem(user.music);
  e[kFolderVideos] = FromSystem(user.videos);
  e[kFolderPictures] = FromSystem(user.pictures);
  e[kFolderTemp] = FromSystem(user.temp);
  // Without a user folder the private one would be a relative name below the current folder.
  if (!e[kFolderUserData].IsEmpty()) e[kFolderPrivateTemp] = CombinePath(e[kFolderUserData], YString("!temp"));
  return table;
}

YString YFile::GetSpecialFolder(int32_t index) {
  if (index < 0 || index >= kSpecialFolderCount) return YString();
  YString folder;
  {
    YScopedLock hold(TableLock());
    if (gOverridden) {
      folder = gOverride.entries[index];
    } else {
      if (!gTableFilled) {
        gTable = ReadSpecialFolders();
        gTableFilled = true;
      }
      folder = gTable.entries[index];
    }
  }
  if (index == kFolderPrivateTemp) CreatePath(folder);
  return folder;
}

void YFile::OverrideSpecialFolders(const SpecialFolderTable* table) {
  YScopedLock hold(TableLock());
  gOverridden = table != nullptr;
  gOverride = table != nullptr ? *table : SpecialFolderTable();
}
