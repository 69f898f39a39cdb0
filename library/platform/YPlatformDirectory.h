// Reading directories and asking what a name is, for the file lists and path services. Paths are
// zero-terminated UTF-8, as for YPlatformFile.h; failures record the system error for the calling
// thread (YPlatformError.h).
//
//   yplatform::DirectoryReader reader;
//   yplatform::DirectoryEntry entry;
//   if (reader.Open("/data/presets"))
//     while (reader.Next(entry)) Use(entry.name, entry.nameLength, entry.targetMode);
//
// One thread at a time per reader.
#pragma once

#include <cstdint>
#include <string>

namespace yplatform {

// The file-type bits of a mode as the system reports them (the source checks them against the
// system's own values).
inline constexpr uint32_t kModeTypeMask = 0170000;
inline constexpr uint32_t kModeDirectory = 0040000;
inline constexpr uint32_t kModeRegular = 0100000;
inline constexpr uint32_t kModeLink = 0120000;

inline bool IsDirectoryMode(uint32_t mode) noexcept { return (mode & kModeTypeMask) == kModeDirectory; }
inline bool IsLinkMode(uint32_t mode) noexcept { return (mode & kModeTypeMask) == kModeLink; }
inline bool IsRegularMode(uint32_t mode) noexcept { return (mode & kModeTypeMask) == kModeRegular; }

// The longest name of one directory entry, terminator included.
inline constexpr int32_t kMaxNameBytes = 256;

// One entry as the reader delivers it: the find data of a walk.
struct DirectoryEntry {
  char name[kMaxNameBytes];  // zero-terminated bytes, as the system stores them
  int32_t nameLength;
  uint32_t mode;        // type bits of the entry itself: a link stays a link
  uint32_t targetMode;  // type bits of what it names, links followed (0 for a dangling link)
};

// The identity of a directory, to notice a walk that comes back to a folder it is inside of.
struct FileIdentity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// Walks one directory. The system is always asked one entry ahead of the entry handed out, so the
// caller may delete or rename that entry before asking for the next one. '.', '..' and names that
// hold a '\' (which the framework's name operations would read as a separator) are never delivered.
class DirectoryReader {
 public:
  DirectoryReader() noexcept = default;
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;
  ~DirectoryReader() { Close(); }

  // Opens the directory (links followed); false on failure.
  bool Open(const char* path) noexcept;
  // The next entry; false at the end (a failing read also ends the walk).
  bool Next(DirectoryEntry& entry) noexcept;
  // The open directory's identity; false when none is open.
  bool GetIdentity(FileIdentity& identity) const noexcept;
  void Close() noexcept;

 private:
  // Reads the next deliverable entry into ahead_; false at the end.
  bool ReadAhead() noexcept;

  void* directory_ = nullptr;  // the system's DIR
  bool haveAhead_ = false;
  DirectoryEntry ahead_{};
};

// The type bits of path (links followed or not); 0 when the name does not exist or cannot be asked
// about (the error is recorded).
uint32_t ReadPathMode(const char* path, bool followLinks) noexcept;
// The identity of the directory or file at path (links followed); false on failure.
bool ReadPathIdentity(const char* path, FileIdentity& identity) noexcept;
// The process's current folder; false on failure (it was removed, say).
bool ReadCurrentDirectory(std::string& path);

}  // namespace yplatform
