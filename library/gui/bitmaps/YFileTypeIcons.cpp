#include "gui/bitmaps/YFileTypeIcons.h"

#include <cstdint>
#include <new>

#include "core/containers/YOwnedObjectMap.h"
#include "core/containers/YStringMap.h"
#include "core/files/YFile.h"
#include "core/files/YFileTypeFilters.h"
#include "core/system/YException.h"
#include "core/text/YUTF8.h"
#include "gui/bitmaps/YFileTypeIconImages.h"
#include "platform/YPlatformFileSystem.h"

namespace {

constexpr int32_t kHighDensityFolderPictureWidth = 20;
// System names up to this many bytes are encoded on the stack.
constexpr int64_t kStackNameBytes = 4096;

// YFile::IsDirectory without its heap block for the system name, since the file browsers ask for
// every row they show: an absolute path of plain units (no zero, no surrogate) is encoded on the
// stack, which gives the same bytes; anything else takes the general way.
bool IsDirectory(const YString& path) {
  const int32_t length = path.Length();
  if (length == 0 || path.At(0) != u'/' || YUTF8::MaxBytes(length) + 1 > kStackNameBytes) return YFile::IsDirectory(path);
  uint8_t name[kStackNameBytes];
  uint8_t* end;
  if (path.Is8Bit()) {
    for (int32_t i = 0; i < length; ++i)
      if (path.Data8()[i] == 0) return YFile::IsDirectory(path);
    end = YUTF8::EncodeLatin1(reinterpret_cast<const uint8_t*>(path.Data8()), length, name);
  } else {
    const char16_t* units = path.Data16();
    for (int32_t i = 0; i < length; ++i)
      if (units[i] == 0 || (units[i] >= 0xD800 && units[i] <= 0xDFFF)) return YFile::IsDirectory(path);
    char16_t held = 0;
    end = YUTF8::EncodeUnits(units, length, held, name);
  }
  *end = 0;
  return yplatform::IsDirectoryPath(reinterpret_cast<const char*>(name));
}

// Folder pictures by the full path of their ".directoryicon" file. The map's keys fold case and
// accents, so a look-up confirms the exact path among the entries of its bucket.
class YFolderPictureCache {
 public:
  YFolderPictureCache() = default;
  YFolderPictureCache(const YFolderPictureCache&) = delete;
  YFolderPictureCache& operator=(const YFolderPictureCache&) = delete;
  ~YFolderPictureCache() { map_.Clear(false, true); }

  YBitmap* Find(const YString& path) const noexcept {
    if (map_.BucketCount() == 0) return nullptr;
    const auto& bucket = map_.GetBucket(map_.BucketIndexOf(path));
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      if (bucket[i].key == path) return bucket[i].value;
    }
    return nullptr;
  }
  void Insert(const YString& path, YBitmap* picture) { map_.Insert(path, picture); }

 private:
  YStringMap<YBitmap*> map_;
};

YFolderPictureCache& FolderPictures() {
  static YFolderPictureCache cache;
  return cache;
}

YOwnedObjectMap<YBitmap>& BuiltInPictures() {
  static YOwnedObjectMap<YBitmap> cache;
  return cache;
}

// The picture of an existing ".directoryicon" file, loaded once; a file that cannot be read gives
// null, and is read again on the next call.
const YBitmap* FolderPictureFile(const YString& file) {
  if (YBitmap* cached = FolderPictures().Find(file)) return cached;
  auto* picture = new YBitmap;
  try {
    picture->LoadPNGFile(file);
    if (picture->Width() >= kHighDensityFolderPictureWidth) picture->SetResolutionFactor(2);
    FolderPictures().Insert(file, picture);
  } catch (...) {
    delete picture;
    return nullptr;
  }
  return picture;
}

// The picture of the nearest ".directoryicon" at or above folder. found tells whether a file was met
// at all.
const YBitmap* FolderPicture(const YString& folder, bool& found) {
  found = false;
  for (YString p = folder; !p.IsEmpty(); p = YFile::GetParentPath(p)) {
    const YString file = YFile::CombinePath(p, YString(".directoryicon"));
    if (!YFile::Exists(file)) continue;
    found = true;
    return FolderPictureFile(file);
  }
  return nullptr;
}

// The special folders whose role has a picture, in the order of YFolderEntryIcons' copies.
constexpr struct {
  int32_t folder;
  const YEmbeddedImage* image;
} kSpecialRoles[YFolderEntryIcons::kRoleCount] = {{YFile::kFolderHome, &yfiletypeicons::kHomeFolderIcon},
                                                  {YFile::kFolderDocuments, &yfiletypeicons::kDocumentsIcon},
                                                  {YFile::kFolderDownloads, &yfiletypeicons::kDownloadsIcon},
                                                  {YFile::kFolderDesktop, &yfiletypeicons::kDesktopIcon}};

// The built-in picture of folder, the special folders' paths given in kSpecialRoles order.
const YEmbeddedImage& FolderImageAmong(const YString& folder, const YString* rolePaths) {
  for (int32_t i = 0; i < YFolderEntryIcons::kRoleCount; ++i) {
    // A role the machine has no folder for is '', which only the top level would match.
    if (!rolePaths[i].IsEmpty() && rolePaths[i] == folder) return *kSpecialRoles[i].image;
  }
  return yfiletypeicons::kFolderIcon;
}

void ReadRolePaths(YString* rolePaths) {
  for (int32_t i = 0; i < YFolderEntryIcons::kRoleCount; ++i) rolePaths[i] = YFile::GetSpecialFolder(kSpecialRoles[i].folder);
}

const YEmbeddedImage& FolderImage(const YString& folder) {
  if (folder.IsEmpty()) return yfiletypeicons::kFolderIcon;
  YString rolePaths[YFolderEntryIcons::kRoleCount];
  ReadRolePaths(rolePaths);
  return FolderImageAmong(folder, rolePaths);
}

const YEmbeddedImage& FileImage(const YString& path) {
  if (FileTypeFiltersInitialized()) {
    if (GetFileTypeFilter(YFileType::Audio).Accept(path)) return yfiletypeicons::kAudioFileIcon;
    if (GetFileTypeFilter(YFileType::Image).Accept(path)) return yfiletypeicons::kImageFileIcon;
    if (GetFileTypeFilter(YFileType::Text).Accept(path)) return yfiletypeicons::kTextFileIcon;
  }
  return yfiletypeicons::kFileIcon;
}

const YBitmap* BuiltInPicture(const YEmbeddedImage& image) {
  const auto key = static_cast<int64_t>(reinterpret_cast<uintptr_t>(image.bytes));
  if (YBitmap* cached = BuiltInPictures().Find(key)) return cached;
  auto* picture = new YBitmap;
  try {
    picture->LoadYIMGFromMemory(image.bytes, image.size);
    picture->SetResolutionFactor(2);
    BuiltInPictures().Insert(key, picture);
  } catch (...) {
    delete picture;
    throw;
  }
  return picture;
}

}  // namespace

const YBitmap* YFileTypeIcons::Get(const YString& path) noexcept {
  try {
    // On this system a folder that IsDirectory reports also exists (DirectoryExists asks the same).
    const bool isDirectory = IsDirectory(path);
    if (isDirectory) {
      bool found = false;
      const YBitmap* picture = FolderPicture(path, found);
      if (found) return picture;
    }
    return BuiltInPicture(isDirectory ? FolderImage(path) : FileImage(path));
  } catch (...) {
    // Built-in pictures cannot fail to decode; what is left is running out of memory, and a file
    // browser without an icon is better than one that stops.
    return nullptr;
  }
}

YFolderEntryIcons::YFolderEntryIcons(const YString& folder, const YInheritedFolderPicture* inherited) noexcept {
  try {
    folder_ = folder;
    ReadRolePaths(rolePaths_);
    if (inherited != nullptr && inherited->known) {
      inherited_ = inherited->picture;
      inheritedFound_ = inherited->found;
    } else {
      inherited_ = FolderPicture(folder, inheritedFound_);
    }
  } catch (...) {
    // As in Get: without memory the entries show no picture rather than stopping the listing.
    failed_ = true;
  }
}

const YBitmap* YFolderEntryIcons::Get(const YString& name, bool isDirectory, YInheritedFolderPicture* below) const noexcept {
  if (below != nullptr) *below = YInheritedFolderPicture{};
  // Only a bare name lies directly in the folder: a whole path (the top level's) has folders of
  // its own above it, which its listing looks up.
  if (below != nullptr && (name.IsEmpty() || name.Find(YString("/")) >= 0)) below = nullptr;
  if (failed_) return nullptr;
  try {
    const YString path = YFile::CombinePath(folder_, name);
    if (!isDirectory) return BuiltInPicture(FileImage(path));
    const YString own = YFile::CombinePath(path, YString(".directoryicon"));
    if (YFile::Exists(own)) {
      const YBitmap* picture = FolderPictureFile(own);
      // A picture that did not load is tried again by the listing below, as a look-up would.
      if (below != nullptr && picture != nullptr) *below = {picture, true, true};
      return picture;
    }
    if (below != nullptr && (!inheritedFound_ || inherited_ != nullptr)) *below = {inherited_, inheritedFound_, true};
    if (inheritedFound_) return inherited_;
    return BuiltInPicture(path.IsEmpty() ? yfiletypeicons::kFolderIcon : FolderImageAmong(path, rolePaths_));
  } catch (...) {
    return nullptr;
  }
}
