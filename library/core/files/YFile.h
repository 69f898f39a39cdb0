// YFile: the framework's static file-system services. Paths are YString values written with '/'
// (GetAbsolutePath and CombinePath produce that form); the name operations also accept '\'.
//
// On Linux a path is absolute when it begins with '/', and the empty path is the computer's top
// level. Path identity is exact: names that differ only in letter case are different files.
// Failures throw YException (empty context, code 0) with the system's description appended.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/containers/YStringArray.h"
#include "core/system/YDateTime.h"
#include "core/text/YString.h"

class YFile {
 public:
  YFile() = delete;

  // ---- Names (pure text operations, never fail) ----

  // The text before the last separator, empty when there is none. The last '\' decides when the
  // path holds one, else the last '/'.
  static YString GetParentPath(const YString& path);
  // The text after the last separator; the whole path when there is none.
  static YString GetFileName(const YString& path);
  // The text after the last '.' of the file name; empty when the name has none.
  static YString GetExtension(const YString& path);
  // path relative to base, both written with '/'; a path sharing no leading part with base is
  // returned unchanged.
  static YString GetRelativePath(const YString& path, const YString& base);

  // ---- Attributes, size and times ----

  // True for the empty path (the top level), a bare drive ('Q:') and an existing directory.
  static bool IsDirectory(const YString& path);
  // True for the empty path and an existing directory.
  static bool DirectoryExists(const YString& path);
  // Whether the file browser hides an entry: the empty name and names beginning with '.'.
  static bool IsHiddenEntry(const YString& directory, const YString& name);
  // The size in bytes; -1 when the file cannot be read (missing, a directory ...).
  static int64_t GetSize(const YString& path);
  // The creation (birth, else last write), last write and last access times in UTC, microseconds
  // 0. Any output may be null. Throws when the file's times cannot be read.
  static void GetTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite,
                       YDateTime* lastAccess);

  // ---- Operations ----

  // Deletes a file, read-only or not (not a directory).
  static void Delete(const YString& path);
  // Removes an empty directory.
  static void RemoveDirectory(const YString& path);
  // Deletes a file, or a directory tree bottom-up; a link is removed, never followed. Refuses the
  // top level ('' and '/'). Stops at the first failure, leaving the rest in place.
  static void DeleteRecursive(const YString& path);
  // Creates the last level of path; nothing happens when it is a directory already (or the empty
  // path, or a bare drive). The parent must exist.
  static void CreateDirectory(const YString& path);
  // Moves oldPath to newPath; never replaces an existing newPath. The same path twice does nothing.
  static void Rename(const YString& oldPath, const YString& newPath);
  // Copies the bytes of source to target (replacing target), not attributes or times.
  static void Copy(const YString& source, const YString& target);
  // Starts a program (searched on the executable path) with the given arguments (may be null), in
  // workingDirectory (the child's only; empty keeps ours). With wait, returns the program's exit
  // code; without, returns 0 (the child is reaped when it ends). When the program cannot be
  // started, or with shellOnly, an http:, https: or mailto: address or an existing absolute path
  // is handed to the desktop's opener. Throws when nothing could be started.
  static int32_t Execute(const YString& file, const YStringArray* arguments,
                         const YString& workingDirectory, bool wait, bool shellOnly);
  // Opens a web address with the desktop's opener; never throws. The empty address does nothing.
  static void ExecuteWWW(const YString& address);
  // Opens a new mail to address with the subject (percent-encoded) with the desktop's opener; never
  // throws.
  static void ExecuteMail(const YString& address, const YString& subject);

  // The zero-terminated UTF-8 name given to the system for path (see EncodeSystemPath). Only a path
  // beginning with '/' reaches the system, so a Windows-made 'C:/x' is never made under the current
  // folder: false for any other path (ENOENT recorded) and for a name the system cannot take
  // (EINVAL recorded), so the caller can append GetLastErrorText to its message.
  static bool EncodeForSystem(const YString& path, YByteBuffer& systemPath);

  // Paths, special folders and data paths

  // The indices of GetSpecialFolder. On Linux the user's folders come from the password database's
  // home and ~/.config/user-dirs.dirs; folders the machine has no counterpart for stay empty.
  enum SpecialFolder : int32_t {
    kFolderCommonData = 0,          // /usr/local/share/<vendor>
    kFolderUserData = 1,            // <home>/.local/share/<vendor>
    kFolderHome = 2,
    kFolderCommonDocuments = 3,     // the documents folder (there is no common one)
    kFolderDocuments = 4,
    kFolderPrograms = 5,            // /opt
    kFolderCommonPrograms = 6,      // /usr/local/lib
    kFolderCommonStartMenu = 7,     // /usr/local/share/applications
    kFolderStartMenu = 8,           // <home>/.local/share/applications
    kFolderCommonProgramsMenu = 9,  // as 7
    kFolderProgramsMenu = 10,       // as 8
    kFolderCommonDesktop = 11,      // empty
    kFolderDesktop = 12,
    kFolderSystem = 13,             // empty
    kFolderCommonLibrary = 14,      // the common data folder's "LIB"
    kFolderFonts = 15,              // /usr/share/fonts
    kFolderDownloads = 16,
    kFolderMusic = 17,
    kFolderVideos = 18,
    kFolderPictures = 19,
    kFolderTemp = 20,               // TMPDIR when absolute, else /tmp
    kFolderPrivateTemp = 21,        // the user data folder's "!temp", created when asked for
    kSpecialFolderCount = 22
  };
  struct SpecialFolderTable {
    YString entries[kSpecialFolderCount];
  };

  // The path in framework form: a relative path is taken from the current folder, every '\'
  // becomes '/', one trailing '/' is dropped ('/' itself becomes '', the top level). Paths beginning
  // with '/', with '\\' (network) or with a drive ('C:') are taken as they are; nothing else is
  // normalised ('.', '..' and doubled separators stay).
  static YString GetAbsolutePath(const YString& path);
  // directory and name joined by one '/', leading '..' of name applied to directory where it can be.
  static YString CombinePath(const YString& directory, const YString& name);
  // Creates every missing directory of path. Throws "Could not create path \"{0}\"." with the
  // system's text for the first level that cannot be made.
  static void CreatePath(const YString& path);
  // True for the empty path and for any name the system knows (a link counts, even a dangling one).
  static bool Exists(const YString& path);
  // The file name of path without its last '.' and what follows.
  static YString GetNameWithoutExtension(const YString& path);
  // path with its extension replaced by extension (given without the dot), or '.' and it appended.
  static YString ReplaceExtension(const YString& path, const YString& extension);
  // name placed in the directory of path.
  static YString GetSiblingPath(const YString& path, const YString& name);
  // Copies a file, or a directory tree entry by entry (a folder the walk is already inside of, as
  // through a link to a parent, is not entered again). Throws at the first failure.
  static void CopyRecursive(const YString& source, const YString& target);

  // The special folder of index (a copy); '' for an index outside 0 ... 21. The table is read from
  // the machine once per process; kFolderPrivateTemp is created first, which may throw.
  static YString GetSpecialFolder(int32_t index);
  // The table as the machine gives it now (what the first GetSpecialFolder keeps).
  static SpecialFolderTable ReadSpecialFolders();
  // The whole table GetSpecialFolder answers from, copied (null: the machine's again): for tests,
  // and for command-line tools whose user's folders come from the environment.
  static void OverrideSpecialFolders(const SpecialFolderTable* table);

  // Listing

  // Receives each file and directory of a ForEachFile walk.
  using EntryCallback = void (*)(const YString& path, void* context, bool isDirectory);

  // Appends to out the entries of path (or path itself when it is a file), each relative to base
  // (absolute when base is empty), and then sorts all of out in natural order. With recurse the
  // subdirectories' entries follow (without includeDirectories only their files); a folder the walk
  // is already inside of is not entered again. filter decides on file names, directoryFilter on the
  // folders to list (YFileFilter.h). A folder that cannot be read adds nothing.
  static void GetFileList(bool includeDirectories, bool includeFiles, const YString& base, const YString& path,
                          bool recurse, YStringArray& out, const class YFileNameFilter* filter = nullptr,
                          const class YDirectoryFilter* directoryFilter = nullptr);
  // The walk behind GetFileList, unsorted: prefix joined with each entry name. Never throws.
  static void GetFileListRecursed(bool includeDirectories, bool includeFiles, const YString& path,
                                  const YString& prefix, bool recurse, YStringArray& out,
                                  const class YFileNameFilter* filter, const class YDirectoryFilter* directoryFilter);
  // Reports every file and directory of the tree at path to callback, each directory after its
  // contents and path itself last (unless skipSelf). A link is reported as a file and never entered,
  // so a walk that removes what it is given removes the link, not its target. A path that is not a
  // directory is reported once as a file. The iterator's and the callback's exceptions pass through.
  static void ForEachFile(const YString& path, EntryCallback callback, void* context, bool skipSelf);
  // Appends the top level's folders: each subdirectory of '/' as an absolute path, sorted.
  static void GetDrives(YStringArray& out);
};

// The items of array joined, separator between neighbours; an empty array gives the empty text.
YString JoinStrings(const YStringArray& array, const YString& separator);

// The callback of YFile::DeleteRecursive: removes a directory, deletes anything else.
void DeleteEntryCallback(const YString& path, void* context, bool isDirectory);
