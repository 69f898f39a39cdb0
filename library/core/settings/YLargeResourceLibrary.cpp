/*
 * Packs many source files into one archive and opens them again as streams. Write walks the tree,
 * copies or compresses each source onto the output, records its range as attributes on its item,
 * and then saves that tree as the definition, so the ranges must be complete before
 * WriteDefinition runs. Reading goes backwards from the end: ReadDefinition uses the trailer to
 * find, bound and verify the definition, and OpenFile turns an item's range into an entry that
 * stacks window, inflater and archive bytes. The flags in the trailer tell the reader which of
 * these layers the writer used.
 */
#include "core/settings/YLargeResourceLibrary.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/containers/YBuffer.h"
#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/settings/YSettingsLimits.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YHashStream.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/text/YFormat.h"
#include "core/text/YShortString.h"
#include "core/threads/YLock.h"
#include "core/threads/YTaskPool.h"

namespace {

// Writing compresses at the top of the streams' 1-100 scale (zlib level 9, bzip2 blocks of 900k).
constexpr int32_t kWriteQuality = 100;

// Process-wide, so it sees the batches of every Write call in pool mode. The release store in
// SetBatchObserver pairs with the acquire load in RunBatch.
std::atomic<YLargeResourceLibrary::BatchObserver> gBatchObserver{nullptr};

// A function-local static is built once even when several threads arrive together, which matters
// because SetRange also runs on pool workers.
const YHashedName& FileStartName() {
  static const YHashedName name(YString("filestart"));
  return name;
}
const YHashedName& FileSizeName() {
  static const YHashedName name(YString("filesize"));
  return name;
}

[[noreturn]] void ThrowCorrupt() { throw YException(YString("Resource library file is corrupt."), kErrorGeneral); }

// The source compressed onto target as the flags say (bzip2, or zlib with optional scrambling);
// returns the source bytes read.
int64_t CompressOnto(YStream& source, YStream& target, int32_t flags) {
  // kBZIP2 is tested first, so kScramble has no effect on bzip2 data; the readers choose in the
  // same order.
  if ((flags & YLargeResourceLibrary::kBZIP2) != 0) {
    YBZIP2Stream packer;
    packer.Open(&target, true, kWriteQuality);
    const int64_t copied = CopyStream(source, packer, INT64_MAX);
    packer.Finish();
    packer.Close();
    return copied;
  }
  YZLIBStream packer;
  packer.Open(&target, true, kWriteQuality);
  packer.SetScramble((flags & YLargeResourceLibrary::kScramble) != 0);
  // The count is taken on the uncompressed side. It becomes "filesize", which the reader needs as
  // the length of its window over the inflated bytes; the packed length is not recorded.
  const int64_t copied = CopyStream(source, packer, INT64_MAX);
  packer.Finish();
  packer.Close();
  return copied;
}

// A file's bytes onto target: compressed with kCompressFiles, else as they are.
int64_t StoreFile(YStream& source, YStream& target, int32_t flags) {
  if ((flags & YLargeResourceLibrary::kCompressFiles) != 0) return CompressOnto(source, target, flags);
  return CopyStream(source, target, INT64_MAX);
}

// The offsets are the bytes written, not the source's size asked beforehand: a file that changes
// while it is read then still reads back as what was stored.
void SetRange(YXMLItem& item, int64_t start, int64_t size) {
  item.SetAttribute(FileStartName(), YVariant(start));
  item.SetAttribute(FileSizeName(), YVariant(size));
}

// Writes the lowest byte first whatever the machine's own byte order: 0x1234 in 2 bytes becomes 34
// 12. Bits above the given number of bytes are dropped.
void PutLittleEndian(uint8_t* at, uint64_t value, int32_t bytes) noexcept {
  for (int32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The inverse of PutLittleEndian. Each byte is widened to 64 bits before the shift, since shifts
// of up to 56 would not fit an int. The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
uint64_t GetLittleEndian(const uint8_t* at, int32_t bytes) noexcept {
  uint64_t value = 0;
  for (int32_t i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

void Digest(const uint8_t* data, int64_t size, uint8_t digest[YMD5Stream::kDigestSize]) {
  YMD5Stream md5;
  md5.Write(data, size);
  md5.Finish();
  md5.GetDigest(digest);
}

// Queues the tasks from first on and waits for each; then the first failure among them is thrown.
void RunBatch(YTaskPool& pool, YLargeResourceTaskList& tasks) {
  // Write's closing call may find an empty list: 130 files make two batches of 65 and leave
  // nothing, and then neither the observer nor the pool is called.
  const int32_t count = tasks.Count();
  if (count == 0) return;
  if (YLargeResourceLibrary::BatchObserver observer = gBatchObserver.load(std::memory_order_acquire))
    observer(count);
  for (int32_t i = 0; i < count; ++i) pool.Queue(tasks[i], 2, YReschedule::No);
  // All tasks must be idle before the first failure is looked at: the workers set failure_ without
  // a lock, and they still use the items, the output and the lock that the caller would unwind.
  tasks.WaitAll();
  // A failed task leaves its item without a range: finishing the archive would report success
  // while the file is missing from it.
  for (int32_t i = 0; i < count; ++i) {
    // The failure thrown is the first in queue order, not the earliest in time. The tasks stay in
    // the list then, and its destructor frees them.
    if (tasks[i]->GetFailure()) std::rethrow_exception(tasks[i]->GetFailure());
  }
  tasks.Clear(false, false);
}

}  // namespace

// ---- YLargeResourceFileSource ----

std::unique_ptr<YStream> YLargeResourceFileSource::OpenSource(const YString& base, YXMLItem& item) {
  if (item.GetParent() == nullptr || !YXMLItem::NamesMatch(item.GetName(), YString("file"))) return nullptr;
  static const YHashedName kSourcePath(YString("srcpath"));
  static const YHashedName kPath(YString("path"));
  // A "srcpath" that is present wins, and "path" is then not even required. An item can so be read
  // from one place while the definition names it by another.
  const YXMLAttribute* sourcePath = item.FindAttribute(kSourcePath);
  const YString relative = sourcePath != nullptr ? item.GetAttributeText(kSourcePath, YString())
                                                 : item.GetRequiredAttribute(kPath).ToString();
  return std::make_unique<YFileStream>(YFile::CombinePath(base, relative), YFileStream::kOpenRead);
}

// ---- YLargeResourceEntry ----

YLargeResourceEntry::~YLargeResourceEntry() { Detach(); }

// Takes the layers down from the outside in, because the window reads from an inflater or the
// source, and an inflater reads from the view or the archive stream. Attach also calls it, so an
// entry can be set up again.
void YLargeResourceEntry::Detach() noexcept {
  window_.ReleaseInner();
  try {
    zlib_.Close();
    bzip2_.Close();
  } catch (const YException&) {
    // Only reading streams are opened here, and closing those never refuses.
  }
  view_.Clear();
  archive_ = nullptr;
}

void YLargeResourceEntry::Attach(const uint8_t* view, YStream* archive, int64_t start, int64_t size,
                                 int64_t viewSize, Decompression decompression, bool scramble) {
  Detach();
  if (start < 0 || size < 0) ThrowCorrupt();
  // Without a view only the signs are checked here, as the archive's extent is not known to the
  // entry.
  if (view != nullptr) {
    if (viewSize < 0 || start > viewSize) ThrowCorrupt();
    // A compressed file's stored length is not recorded; its inflater stops at the view's end.
    if (decompression == kNone && size > viewSize - start) ThrowCorrupt();
  }
  archive_ = archive;
  start_ = start;
  size_ = size;

  YStream* source;
  if (view != nullptr) {
    view_.AttachMemory(const_cast<uint8_t*>(view) + start, viewSize - start);
    source = &view_;
  } else {
    // The entry then reads from the stream's own position, which it shares with other entries of
    // the same archive. Finish reading one such entry before opening the next; entries over a view
    // do not have this tie.
    archive->Seek(start, kSeekStart);
    source = archive;
  }
  if (decompression == kBZIP2) {
    bzip2_.Open(source, false, kWriteQuality);
    source = &bzip2_;
  } else if (decompression == kZLIB) {
    zlib_.Open(source, false, kWriteQuality);
    zlib_.SetScramble(scramble);
    source = &zlib_;
  }
  // The source may run on past this file into the next one, since the view reaches to the
  // archive's end, so the window is what limits reading to size bytes. For a zlib file read from a
  // view the chain is window_, zlib_, view_.
  window_.Open(source, size, false, false);
}

// ---- YLargeResourceWriteTask ----

YLargeResourceWriteTask::YLargeResourceWriteTask(YXMLItem& item, std::unique_ptr<YStream> source, int32_t flags,
                                                 YStream& output, YLock& lock, int64_t start) noexcept
    : item_(&item), source_(std::move(source)), flags_(flags), output_(&output), lock_(&lock), start_(start) {}

void YLargeResourceWriteTask::Run(YTaskPool&, YWorkerThread*) {
  try {
    // Compression goes into the task's own memory without the lock, so workers run side by side
    // and only the append is serialized.
    const int64_t size = StoreFile(*source_, packed_, flags_);
    {
      YScopedLock hold(*lock_);
      // Taking the position and writing must happen under one hold of the lock, or another task
      // could append in between and the recorded start would point at its bytes. Files therefore
      // lie in the order they finish, not in tree order.
      const int64_t position = output_->Position();
      output_->Write(packed_.GetData(), packed_.Size());
      SetRange(*item_, position - start_, size);
    }
    source_.reset();
    packed_.Clear();
  } catch (...) {
    // Kept for RunBatch, which rethrows it on the thread that called Write. The source and the
    // packed bytes are released now rather than when the whole batch is cleared.
    failure_ = std::current_exception();
    source_.reset();
    packed_.Clear();
    throw;  // the pool records the message in the error text
  }
}

YString YLargeResourceWriteTask::GetName() const {
  char digits[24];
  const int n = std::snprintf(digits, sizeof(digits), "%016" PRIX64,
                              static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
  return YString::FromBytes(digits, n);
}

// ---- YLargeResourceTaskList ----

void YLargeResourceTaskList::WaitAll() const noexcept {
  for (int32_t i = 0; i < tasks_.Count(); ++i) {
    // Bounded spinning, then a sleep on the task's state word until the pool sets it idle.
    if (tasks_[i] != nullptr) tasks_[i]->Wait(YBackOff::Spin);
  }
}

void YLargeResourceTaskList::Clear(bool onlyForget, bool freeStorage) noexcept {
  // Forgetting neither waits nor destroys, so the tasks must then have another owner.
  if (!onlyForget) WaitAll();
  tasks_.Clear(onlyForget ? YKeep::Keep : YKeep::Destroy, freeStorage ? YFreeStorage::Yes : YFreeStorage::No);
}

// ---- YLargeResourceLibrary ----

YLargeResourceLibrary::~YLargeResourceLibrary() { Close(); }

void YLargeResourceLibrary::SetBatchObserver(BatchObserver observer) noexcept {
  gBatchObserver.store(observer, std::memory_order_release);
}

void YLargeResourceLibrary::Write(const YString& base, YXMLItem& tree, YStream& output,
                                  YLargeResourceFileSource& provider, int32_t flags) {
  const int64_t start = output.Position();
  YXMLTreeWalker walker;
  walker.Begin(tree);
  // Only kCompressFiles without kSequential reaches the pool: flags 1 and 3 do, while 0, 8 and 9
  // stay on this thread. Raw copies gain nothing from workers that only compress.
  if ((flags & (kCompressFiles | kSequential)) != kCompressFiles) {
    while (walker.Next()) {
      YXMLItem& item = *walker.GetCurrent();
      std::unique_ptr<YStream> source = provider.OpenSource(base, item);
      if (!source) continue;
      const int64_t position = output.Position();
      const int64_t size = StoreFile(*source, output, flags);
      SetRange(item, position - start, size);
    }
  } else {
    YTaskPool& pool = GetSystem().GetTaskPool();
    pool.Start(-1);
    // Declared before the tasks, which hold it until they are destroyed.
    YLock lock;
    YLargeResourceTaskList tasks;
    while (walker.Next()) {
      YXMLItem& item = *walker.GetCurrent();
      std::unique_ptr<YStream> source = provider.OpenSource(base, item);
      if (!source) continue;
      auto task = std::make_unique<YLargeResourceWriteTask>(item, std::move(source), flags, output, lock, start);
      tasks.Add(task.get());
      // Ownership passes to the list only after Add has succeeded; if Add throws, the unique_ptr
      // still frees the task.
      task.release();
      // The sources are opened here, before their tasks run, so the batch size also limits how
      // many are open at once. 200 files give batches of 65, 65, 65 and a last one of 5.
      if (tasks.Count() == kBatchSize) RunBatch(pool, tasks);
    }
    RunBatch(pool, tasks);
  }
  WriteDefinition(tree, output, flags);
}

void YLargeResourceLibrary::WriteDefinition(const YXMLItem& tree, YStream& output, int32_t flags) {
  YMemoryStream saved;
  // The saved tree is already zlib-compressed in its own format; kCompressDefinition puts a second
  // layer around it, which ReadDefinition removes before the tree's loader sees the bytes.
  tree.SaveToStream(saved, YXMLCompression::Zlib);
  const int64_t blockStart = output.Position();
  if ((flags & kCompressDefinition) != 0) {
    saved.Seek(0, kSeekStart);
    CompressOnto(saved, output, flags);
  } else {
    output.Write(saved.GetData(), saved.Size());
  }
  const int64_t blockEnd = output.Position();

  uint8_t trailer[kTrailerSize];
  // The digest covers the saved bytes before the outer compression, so the reader has to undo that
  // layer first. The trailer holds the digest in bytes 0 to 15, the stored size in 16 to 23 and
  // the flags in 24 to 27.
  Digest(saved.GetData(), saved.Size(), trailer);
  PutLittleEndian(trailer + 16, static_cast<uint64_t>(blockEnd - blockStart), 8);
  PutLittleEndian(trailer + 24, static_cast<uint32_t>(flags), 4);
  output.Write(trailer, kTrailerSize);
}

void YLargeResourceLibrary::Close() noexcept {
  file_.Close();
  archive_ = nullptr;
  view_ = nullptr;
  viewSize_ = 0;
  flags_ = 0;
  Clear();
}

void YLargeResourceLibrary::Open(const YString& path) {
  Close();
  try {
    file_.Open(path);
    ReadDefinition(file_);
  } catch (...) {
    Close();
    throw;
  }
}

void YLargeResourceLibrary::ReadDefinition(YStream& archive) {
  Clear();
  archive_ = nullptr;
  view_ = nullptr;
  viewSize_ = 0;

  uint8_t trailer[kTrailerSize];
  archive.Seek(-kTrailerSize, kSeekEnd);
  if (archive.Read(trailer, kTrailerSize) != kTrailerSize) ThrowStreamReadError();
  const uint64_t size = GetLittleEndian(trailer + 16, 8);
  const int32_t flags = static_cast<int32_t>(GetLittleEndian(trailer + 24, 4));
  // Compared while still unsigned: eight FF bytes would turn into -1 as int64_t and pass a signed
  // test. The bound also keeps the sum with kTrailerSize below from overflowing.
  if (size > static_cast<uint64_t>(kMaxDefinitionSize)) {
    YFormat message{YString("Invalid large resource library format (incorrect definition size {0}).")};
    message.AddUInt64(size);
    throw YException::FromFormat(YString(), message, kErrorGeneral);
  }
  // The block must lie inside the archive, before the trailer.
  const int64_t blockSize = static_cast<int64_t>(size);
  if (blockSize + kTrailerSize > archive.Size()) ThrowCorrupt();
  archive.Seek(-(blockSize + kTrailerSize), kSeekEnd);
  YBuffer block;
  block.Resize(blockSize);
  if (blockSize > 0 && archive.Read(block.Data(), blockSize) != blockSize) ThrowStreamReadError();

  YMemoryStream stored;
  stored.AttachBuffer(block);
  YMemoryStream inflated;
  YMemoryStream* saved = &stored;
  if ((flags & kCompressDefinition) != 0) {
    // The tree's own loader bounds what it inflates; the outer block gets the same bound.
    const int64_t limit = YSettingsLimits::Default().maxInflatedBytes;
    // One byte more than the limit is asked for, so a result of exactly limit bytes passes, while
    // a longer one shows as limit + 1 and is refused without inflating the rest.
    int64_t copied;
    if ((flags & kBZIP2) != 0) {
      YBZIP2Stream unpacker;
      unpacker.Open(&stored, false, kWriteQuality);
      copied = CopyStream(unpacker, inflated, limit + 1);
      unpacker.Close();
    } else {
      YZLIBStream unpacker;
      unpacker.Open(&stored, false, kWriteQuality);
      unpacker.SetScramble((flags & kScramble) != 0);
      copied = CopyStream(unpacker, inflated, limit + 1);
      unpacker.Close();
    }
    if (copied > limit) ThrowCorrupt();
    saved = &inflated;
  }

  uint8_t digest[YMD5Stream::kDigestSize];
  Digest(saved->GetData(), saved->Size(), digest);
  if (std::memcmp(digest, trailer, sizeof(digest)) != 0) ThrowCorrupt();

  saved->Seek(0, kSeekStart);
  if (!LoadFromStream(*saved)) ThrowCorrupt();
  // The archive is published only after digest and tree have both been accepted. Until then
  // archive_ is null, and OpenFile refuses to work.
  flags_ = flags;
  archive_ = &archive;
  // Only the library's own mapped file offers a view; with any other stream view_ stays null and
  // entries seek in the stream instead.
  if (&archive == &file_) {
    view_ = file_.GetView();
    viewSize_ = file_.Size();
  }
}

std::unique_ptr<YLargeResourceEntry> YLargeResourceLibrary::OpenFile(YXMLItem& item) const {
  if (archive_ == nullptr) throw YException(YString("Large resource library is not open."), kErrorNotInitialized);
  const int64_t start = item.GetRequiredAttribute(FileStartName()).ToInt64();
  const int64_t size = item.GetRequiredAttribute(FileSizeName()).ToInt64();
  YLargeResourceEntry::Decompression decompression = YLargeResourceEntry::kNone;
  // The trailer's flags hold for the whole archive, so every file is opened with the same
  // decompression; an item carries only its range.
  if ((flags_ & kCompressFiles) != 0)
    decompression = (flags_ & kBZIP2) != 0 ? YLargeResourceEntry::kBZIP2 : YLargeResourceEntry::kZLIB;
  auto entry = std::make_unique<YLargeResourceEntry>();
  entry->Attach(view_, archive_, start, size, view_ != nullptr ? viewSize_ : INT64_MAX, decompression,
                (flags_ & kScramble) != 0);
  return entry;
}

void YLargeResourceLibrary::AddPathItem(const YString& path, YXMLItem& parent) {
  static const YHashedName kPath(YString("path"));
  // A "dir" item stays in the definition but gets no bytes or range, because the default
  // OpenSource gives no stream for it. The folder's contents are not added here.
  YXMLItem& item = parent.AppendSubitem(YFile::IsDirectory(path) ? YString("dir") : YString("file"));
  item.SetValue(YVariant(YString()));
  item.SetAttribute(kPath, YVariant(path));
}

// Items are appended in array order and duplicates are kept, so a path listed twice is also stored
// twice.
void YLargeResourceLibrary::AddPathItems(const YStringArray& paths, YXMLItem& parent) {
  for (int32_t i = 0; i < paths.Count(); ++i) AddPathItem(paths[i], parent);
}
