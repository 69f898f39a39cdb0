// YPathGuard: relative paths that come from outside input (archive items, host states, preset
// files) and are joined to a folder of ours. Two checks in turn: the text must name something
// beneath the folder (IsSafeRelativePath), and the file system must not lead the access out of it
// through a link (the beneath-opens, over platform/YPlatformBeneath.h).
//
//   if (!IsSafeRelativePath(item)) return Skip(item);
//   YBeneathFileStream out;
//   out.OpenBeneath(dataFolder, item, YFileStream::kOpenWrite | YFileStream::kOpenCreate, true);
//
// A file that must be written whole or not at all goes through WriteFileReplacingBeneath
// (core/files/YFileReplace.h) instead of a write-opened stream.
//
// Everything here is safe on any thread.
#pragma once

#include <cstdint>

#include "core/files/YFileFilter.h"
#include "core/streams/YFileStream.h"
#include "core/text/YString.h"

// The longest relative path accepted, in UTF-8 bytes.
inline constexpr int32_t kMaxGuardedPathBytes = 1024;

// One part of a path (a file or folder name): not empty, not "." or "..", without '/', '\', NUL
// and without a drive ("X:").
bool IsSafePathPart(const YString& part) noexcept;
// A relative path of safe parts joined by '/': no leading '/', no drive, no '\', no NUL, no empty,
// "." or ".." part, and at most kMaxGuardedPathBytes bytes.
bool IsSafeRelativePath(const YString& path) noexcept;

// Creates every missing folder of relative beneath base. Throws "Invalid path "{0}"." for a path
// that is not safe and "Could not create path "{0}"." with the system's text when a folder cannot
// be made or a link would lead out of base.
void CreatePathBeneath(const YString& base, const YString& relative);

// A file stream opened beneath a folder.
class YBeneathFileStream final : public YFileStream {
 public:
  // Opens base joined with relative: kOpenRead for an existing file, kOpenWrite | kOpenCreate to
  // create or truncate it. With createFolders missing folders are made beneath base first. Throws
  // "Invalid path "{0}"." for a path that is not safe, else the file stream's open errors (a link
  // leading out of base fails like a missing file; only a regular file opens, without waiting: a
  // FIFO throws at once). Returns the file's size.
  int64_t OpenBeneath(const YString& base, const YString& relative, uint8_t flags, bool createFolders);
};

// Keeps a recursive file list out of directory links (a link may lead anywhere, into a loop or out
// of the listed folder) and out of one excluded folder. The listed folder itself is always entered,
// link or not: it is the caller's choice.
class YLinkFreeDirectoryFilter final : public YDirectoryFilter {
 public:
  // Both paths in the form the list joins them (YFile::CombinePath); an empty excluded names none.
  YLinkFreeDirectoryFilter(const YString& root, const YString& excluded) : root_(root), excluded_(excluded) {}
  bool Accept(const YString& directory) const override;

 private:
  YString root_;
  YString excluded_;
};
