// YLargeResourceLibrary: an archive of many files in one file (the preset back-up). The stored
// files' bytes lie one after another, each raw or compressed, followed by a definition block (a
// settings tree naming every file, with "filestart" and "filesize") and a 28-byte trailer: the MD5
// of the definition tree's saved bytes, the block's stored size (64-bit) and the writer's flags
// (32-bit), all little-endian.
//
// Writing, from a tree whose "file" items name the sources (relative "path", or "srcpath"):
//
//   YLargeResourceFileSource files;
//   YLargeResourceLibrary::Write(base, tree, output, files, YLargeResourceLibrary::kCompressFiles |
//                                YLargeResourceLibrary::kCompressDefinition);
//
// With kCompressFiles and without kSequential the files are compressed on the system's worker pool,
// 65 at a time, each appended under the writer's lock as soon as it is ready; otherwise one by one
// on the calling thread.
//
// Reading:
//
//   YLargeResourceLibrary library;
//   library.Open(path);                                   // the tree is the loaded definition
//   std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(item);
//   CopyStream(entry->GetWindow(), target, INT64_MAX);    // exactly "filesize" bytes
//
// An entry borrows the library's bytes: destroy it before the library, and before the next Open.
// Every offset and size read from an archive is checked against the bytes that are really there, so
// a damaged or crafted archive throws a YException and never makes a reader leave them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YBZIP2Stream.h"
#include "core/streams/YMappedFile.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/text/YString.h"
#include "core/threads/YTask.h"

class YLock;
class YStringArray;

// Hands the writer one source stream per item; the default opens the file an item names.
class YLargeResourceFileSource {
 public:
  virtual ~YLargeResourceFileSource() = default;
  // None for the root and for items not named "file" (folded); otherwise a file stream opened for
  // reading on base joined with the item's "srcpath", or without one its required "path". Open
  // errors and a missing "path" throw.
  virtual std::unique_ptr<YStream> OpenSource(const YString& base, YXMLItem& item);
};

// One stored file opened for reading: GetWindow yields its bytes as they were before compression,
// exactly "filesize" of them.
class YLargeResourceEntry {
 public:
  enum Decompression : int32_t { kNone = 0, kZLIB = 1, kBZIP2 = 2 };

  YLargeResourceEntry() noexcept = default;
  YLargeResourceEntry(const YLargeResourceEntry&) = delete;
  YLargeResourceEntry& operator=(const YLargeResourceEntry&) = delete;
  ~YLargeResourceEntry();

  // Sets the entry up for the file at start with size bytes. With a view (the archive's bytes,
  // viewSize of them) the file is read from memory; without one (viewSize is then ignored) the
  // archive stream is seeked to start. A start outside the view, a negative size, or (stored raw) a
  // file reaching past the view throws "Resource library file is corrupt." before anything is
  // touched. The view and the archive stream are borrowed.
  void Attach(const uint8_t* view, YStream* archive, int64_t start, int64_t size, int64_t viewSize,
              Decompression decompression, bool scramble);

  YStream& GetWindow() noexcept { return window_; }
  int64_t GetStart() const noexcept { return start_; }
  int64_t GetSize() const noexcept { return size_; }

 private:
  void Detach() noexcept;

  YMemoryStream view_;
  YBZIP2Stream bzip2_;
  YZLIBStream zlib_;
  YSizeStream window_;
  YStream* archive_ = nullptr;
  int64_t start_ = 0;
  int64_t size_ = 0;
};

// Compresses one source on a worker and appends it to the archive under the writer's lock.
class YLargeResourceWriteTask final : public YTask {
 public:
  YLargeResourceWriteTask(YXMLItem& item, std::unique_ptr<YStream> source, int32_t flags, YStream& output,
                          YLock& lock, int64_t start) noexcept;

  void Run(YTaskPool& pool, YWorkerThread* worker) override;
  // The task object's address as 16 upper-case hexadecimal digits.
  YString GetName() const;
  // The first failure of Run (null when it succeeded); read once the task is idle.
  const std::exception_ptr& GetFailure() const noexcept { return failure_; }

 private:
  YXMLItem* item_;
  std::unique_ptr<YStream> source_;
  int32_t flags_;
  YStream* output_;
  YLock* lock_;
  int64_t start_;
  YMemoryStream packed_;
  std::exception_ptr failure_;
};

// The write tasks of one Write call. Clearing (and destruction) first waits for every task that is
// still queued or running, so no task is freed under a worker.
class YLargeResourceTaskList {
 public:
  YLargeResourceTaskList() noexcept = default;
  YLargeResourceTaskList(const YLargeResourceTaskList&) = delete;
  YLargeResourceTaskList& operator=(const YLargeResourceTaskList&) = delete;
  ~YLargeResourceTaskList() { Clear(false, true); }

  // Unless onlyForget, every task is destroyed with its source and its compressed bytes; with
  // freeStorage the array is freed too. Count 0.
  void Clear(bool onlyForget, bool freeStorage) noexcept;
  void Add(YLargeResourceWriteTask* task) { tasks_.Add(task); }
  int32_t Count() const noexcept { return tasks_.Count(); }
  YLargeResourceWriteTask* operator[](int32_t index) const noexcept { return tasks_[index]; }
  // Waits until every task is idle.
  void WaitAll() const noexcept;

 private:
  YPointerArray<YLargeResourceWriteTask> tasks_;
};

class YLargeResourceLibrary : public YXMLItem {
 public:
  // The writer's flags, stored in the trailer.
  static constexpr int32_t kCompressFiles = 1;
  static constexpr int32_t kCompressDefinition = 2;
  static constexpr int32_t kBZIP2 = 4;        // bzip2 instead of zlib
  static constexpr int32_t kSequential = 8;   // compress on the calling thread
  static constexpr int32_t kScramble = 0x10;  // the zlib streams scramble their compressed bytes

  static constexpr int64_t kTrailerSize = 28;
  static constexpr int64_t kMaxDefinitionSize = 0x200000;
  // Pool mode queues this many tasks, then waits for them.
  static constexpr int32_t kBatchSize = 65;

  YLargeResourceLibrary() noexcept = default;
  YLargeResourceLibrary(const YLargeResourceLibrary&) = delete;
  YLargeResourceLibrary& operator=(const YLargeResourceLibrary&) = delete;
  ~YLargeResourceLibrary();

  // Every source the provider gives for the tree's items (pre-order) goes onto output from its
  // position on, then the definition block and the trailer; each such item gets "filestart"
  // (relative to where writing began) and "filesize". Any failure throws: a source that cannot be
  // opened, and in pool mode the first failure of a batch's tasks once that batch has finished.
  static void Write(const YString& base, YXMLItem& tree, YStream& output, YLargeResourceFileSource& provider,
                    int32_t flags);
  // The definition block and the trailer, at the output's position.
  static void WriteDefinition(const YXMLItem& tree, YStream& output, int32_t flags);

  // Replaces the library by the archive in the file (entries of the previous one must be gone).
  // Besides the file's own messages: a trailer that cannot be read gives "Could not read the required
  // data from stream." (256), a block above 0x200000 bytes "Invalid large resource library format
  // (incorrect definition size {0}).", and a block that does not fit into the file, a digest that
  // differs or a definition that is no settings tree "Resource library file is corrupt." (code 0
  // both); the library is then empty.
  void Open(const YString& path);
  // The trailer and the definition from the archive stream (borrowed; it must outlive the entries).
  void ReadDefinition(YStream& archive);
  // Releases the archive and empties the tree.
  void Close() noexcept;

  // The stored file of an item of the loaded definition. Throws "Could not find required attribute
  // ({0})." without "filestart" or "filesize", and "Resource library file is corrupt." when they do
  // not lie inside the archive.
  std::unique_ptr<YLargeResourceEntry> OpenFile(YXMLItem& item) const;

  // Appends to parent a "dir" item (path is a folder) or a "file" item, with "path".
  static void AddPathItem(const YString& path, YXMLItem& parent);
  static void AddPathItems(const YStringArray& paths, YXMLItem& parent);

  int32_t GetFlags() const noexcept { return flags_; }
  const uint8_t* GetView() const noexcept { return view_; }
  int64_t GetViewSize() const noexcept { return viewSize_; }

  // Test hook: told the number of tasks of every batch pool mode queues (null: nobody).
  using BatchObserver = void (*)(int32_t taskCount);
  static void SetBatchObserver(BatchObserver observer) noexcept;

 private:
  YMappedFile file_;
  YStream* archive_ = nullptr;
  const uint8_t* view_ = nullptr;
  int64_t viewSize_ = 0;
  int32_t flags_ = 0;
};
