// YFileTypeIcons: the small picture the file browsers show in front of a file or folder.
//
//   const YBitmap* icon = YFileTypeIcons::Get(path);   // null only for an unreadable folder picture
//
// A folder shows the PNG picture in a file ".directoryicon" inside it or in the nearest folder above
// it that has one; otherwise, and for files, one of nine built-in pictures, chosen by the folder's
// role (home, documents, downloads, desktop, other) or by the file's type (the audio, image and text
// lists of YFileTypeFilters.h, else a plain file). Every picture is loaded once and kept until the
// process exits; callers neither own nor free it. Built-in pictures (32 x 32) and folder pictures at
// least 20 pixels wide have resolution factor 2.
//
// The service lives in the gui library, beside the bitmaps it returns, because core's YFile cannot
// see them. Paths are compared exactly (Linux names differ by letter case). It never throws; the
// caches are not locked, so only the GUI thread calls it.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "core/image/YBitmap.h"

class YFileTypeIcons {
 public:
  YFileTypeIcons() = delete;

  static const YBitmap* Get(const YString& path) noexcept;
};

// The icons of one folder's entries, as YFileTypeIcons::Get gives them, for a browser that lists the
// folder: the pictures of the folders above it are looked up once, not once per entry, and each
// entry's kind comes from the listing instead of another look at the disk. A folder picture added
// above the folder while the object lives is not seen. GUI thread only, as Get.
//
//   YFolderEntryIcons icons(folder);
//   while (walk.Next(entry)) Show(entry.name, icons.Get(entry.name, entry.isDirectory));
//
// A browser that lists a folder it met in the listing above passes what that listing learnt about
// the folder's own picture (Get's below), so that the folders above are not looked at again.
struct YInheritedFolderPicture {
  const YBitmap* picture = nullptr;  // the nearest ".directoryicon" picture at or above the folder
  bool found = false;                // whether there is such a file at all
  bool known = false;                // false: look the folders up
};

class YFolderEntryIcons {
 public:
  // The special folders with a picture of their own: home, documents, downloads, desktop.
  static constexpr int32_t kRoleCount = 4;

  // inherited: the folder's own state as the listing above gave it, or null (or not known) to look.
  explicit YFolderEntryIcons(const YString& folder, const YInheritedFolderPicture* inherited = nullptr) noexcept;
  // The icon of the entry name (a bare name, or a whole path for the top level's entries). For a
  // directory, below (when given) receives what a listing of that directory inherits.
  const YBitmap* Get(const YString& name, bool isDirectory, YInheritedFolderPicture* below = nullptr) const noexcept;

 private:
  YString folder_;
  YString rolePaths_[kRoleCount];  // the special folders' paths, read once
  const YBitmap* inherited_ = nullptr;
  bool inheritedFound_ = false;
  bool failed_ = false;
};
