// YFileStamp: what a cache of a file's content remembers to tell whether anyone wrote the file
// since. Size and modification time to the second miss a second writer within the same second
// that keeps the size; this stamp adds the nanoseconds, the change time and the file's identity,
// so a file replaced through a temporary and a rename never passes for the one that was read.
//
//   YFileStamp stamp;
//   if (!stamp.Read(path)) ...;           // missing or unreadable: size -1, never equal to a read one
//   if (stamp == cached) return;          // the file is as it was
//
// Any thread; no state beyond the object.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

struct YFileStamp {
  int64_t size = -1;  // -1: the file could not be read
  int64_t modifiedSeconds = 0;
  uint32_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  uint32_t changedNanoseconds = 0;
  uint64_t device = 0;
  uint64_t inode = 0;

  // One status call of path. False (and the stamp reset to its unread state) when the file cannot
  // be read.
  bool Read(const YString& path) noexcept;
  // Equal only when both were read: an unread stamp never matches, not even another unread one.
  friend bool operator==(const YFileStamp& a, const YFileStamp& b) noexcept {
    return a.size >= 0 && b.size >= 0 && a.size == b.size && a.modifiedSeconds == b.modifiedSeconds &&
           a.modifiedNanoseconds == b.modifiedNanoseconds && a.changedSeconds == b.changedSeconds &&
           a.changedNanoseconds == b.changedNanoseconds && a.device == b.device && a.inode == b.inode;
  }
};
