// YMappedFile: a read-only stream over a whole file held in memory. Opening takes the file in at
// once; reading copies out of memory and seeking only moves the position. The resource archives and
// the preset back-ups are read through it.
//
//   YMappedFile file;
//   file.Open(path);                  // throws with the system's text when the file cannot be had
//   const uint8_t* bytes = file.GetView();
//   file.Read(buffer, 4096);
//
// The bytes are a private copy of the file made at Open, not a mapping of the file itself: here
// another process may shrink a file that is mapped, and touching the lost pages would kill the host
// with SIGBUS. The copy keeps every read a plain memory copy that can never fault, whatever happens
// to the file afterwards. One thread at a time.
#pragma once

#include <cstdint>

#include "core/streams/YFileStream.h"
#include "core/text/YString.h"

class YMappedFile : public YFileBackedStream {
 public:
  YMappedFile() noexcept = default;
  ~YMappedFile() override;

  // Closes whatever is open, then takes in the file. Failures throw (code 0, the path as given and
  // the system's text):
  //   "Could not open file {0} for mapping. Error: {1}"        the file cannot be opened;
  //   "Could not retrieve size of file {0} for mapping. Error: {1}"  its size cannot be had;
  //   "Could not create file mapping for {0}. Error: {1}"      the file is empty (nothing to map);
  //   "Could not map file {0} to memory. Error: {1}"           the copy fails (memory, a read error,
  //                                                            a file that shrank meanwhile).
  // After a failure nothing is held; the name and, once known, the size stay. Open does not change
  // the position: a new object reads from 0.
  void Open(const YString& path);
  // Frees the bytes and empties the name; size and position stay as they are. Safe to repeat.
  void Close() noexcept;

  // A negative count throws "Trying to read a block of negative size." (code 0); at the end, or with
  // nothing open, the result is 0.
  int64_t Read(void* destination, int64_t count) override;
  // Returns the new position, clamped to 0 ... size; an unknown origin throws "Invalid seek
  // origin." (code 2).
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position() override { return position_; }
  bool IsEnd() override { return position_ >= size_; }
  int64_t Size() override { return size_; }
  // True while the file's bytes are held.
  bool IsValid() override { return view_ != nullptr; }

  // The file's bytes (null when nothing is open); they stay put until Close or the next Open.
  const uint8_t* GetView() const noexcept { return view_; }

 private:
  uint8_t* view_ = nullptr;  // a bulk block (platform/YPlatformBulkMemory.h) of viewBytes_ bytes
  int64_t viewBytes_ = 0;
  int64_t size_ = 0;
  int64_t position_ = 0;
};
