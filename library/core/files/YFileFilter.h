// File-type filters: YFileFilter, one named list of extensions ("Preset backup files" for
// "presetbackup"), and YFileFilterList, the filters a file dialog or a file list offers, which accepts
// a file when one of its filters does. The file lists take any YFileNameFilter for file names and any
// YDirectoryFilter for the folders they may list.
//
//   YFileFilterList audio;
//   audio.Add(YString("Audio files"), YString("wav;aif;aiff;flac"));
//   audio.Accept(YString("/samples/Kick.WAV"));    // true: extensions match case- and accent-blind
//   audio.Accept(YString("/samples/notes.txt"));   // false
//
// A list is built once and then only read, so any number of threads may call Accept on it.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/containers/YStringArray.h"
#include "core/text/YString.h"

// Which entries that are not folders a file list may take as files.
enum class YListedFiles : uint8_t {
  kAny,          // every one: FIFOs, sockets, devices and dangling links as well
  kRegularOnly,  // regular files (and links to one) only: what a reader can open
};

// Decides which files (by name or path) enter a file list.
class YFileNameFilter {
 public:
  virtual ~YFileNameFilter() = default;
  virtual bool Accept(const YString& name) const = 0;
  // Which kinds of entry Accept is asked about at all; the list decides it from the type its
  // directory read gives, without a further system call.
  virtual YListedFiles ListedFiles() const noexcept { return YListedFiles::kAny; }
};

// Decides which folders a file list may list (the folder's whole path).
class YDirectoryFilter {
 public:
  virtual ~YDirectoryFilter() = default;
  virtual bool Accept(const YString& directory) const = 0;
};

struct YFileFilter {
  // The patterns are text split at every ';' (two in a row give an empty pattern, which matches
  // names without extension), sorted by CompareStringsFolded; empty text gives no patterns, which
  // accepts every name.
  YFileFilter(const YString& name, const YString& text);

  YString name;           // shown in a file dialog
  YStringArray patterns;  // extensions without the dot
};

class YFileFilterList final : public YFileNameFilter {
 public:
  // With kRegularOnly a list takes nothing a reader could not open (a FIFO would stop it).
  explicit YFileFilterList(YListedFiles listed = YListedFiles::kAny) noexcept : listed_(listed) {}
  YFileFilterList(const YFileFilterList&) = delete;
  YFileFilterList& operator=(const YFileFilterList&) = delete;

  // Appends a filter; throws std::bad_alloc, the list unchanged.
  void Add(const YString& name, const YString& text);
  // Whether the extension of name (the text after the last '.' of its file name) is one of a
  // filter's patterns, or a filter has no patterns at all. An empty list accepts nothing.
  bool Accept(const YString& name) const override;
  YListedFiles ListedFiles() const noexcept override { return listed_; }

  int32_t Count() const noexcept { return filters_.Count(); }
  const YFileFilter& operator[](int32_t index) const noexcept { return *filters_[index]; }
  // Deletes every filter and frees the storage.
  void Clear() noexcept { filters_.Clear(YKeep::Destroy, YFreeStorage::Yes); }

 private:
  YPointerArray<YFileFilter> filters_;
  YListedFiles listed_;
};
