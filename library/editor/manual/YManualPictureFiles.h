// YManualPictureFiles: the picture files of one manual export, written while the export goes on.
// Every file is written whole and forced to the disk (WriteFileReplacingBeneath), and a manual has
// a file for each documented control: done one after the other, the export mostly waits for the
// disk. Here a few threads write them, so that those waits overlap each other and the next
// sections' work.
//
//   YManualPictureFiles files;
//   files.Write(imagesFolder, YString("Editor_Gain.png"), writer.encodedPictures.Find(crop));
//   ...
//   files.Finish();   // all written, or the first failure thrown
//
// The threads also encode the pictures (YManualEncodedPicture::Bytes), so a large one is encoded
// while the next sections are written. The names are settled by the caller when it queues;
// IsQueued tells it which ones this object has taken already, whether or not they have reached the
// disk. The calls come from one thread (the GUI thread); the writing threads touch nothing but the
// queued pictures and the file system.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text/YString.h"

class YManualEncodedPicture;

class YManualPictureFiles {
 public:
  YManualPictureFiles() = default;
  // Waits for the writes under way; files still queued are dropped, and so is a failure that
  // Finish has not thrown (an exception leaving the export is the one to report).
  ~YManualPictureFiles();
  YManualPictureFiles(const YManualPictureFiles&) = delete;
  YManualPictureFiles& operator=(const YManualPictureFiles&) = delete;

  // Queues bytes for the file name in folder (as WriteFileReplacingBeneath takes them, missing
  // folders refused). Throws the first failure of an earlier write instead, so that an export stops
  // soon after a file cannot be made.
  void Write(const YString& folder, const YString& file, std::shared_ptr<YManualEncodedPicture> picture);
  // True when folder and file were queued here.
  bool IsQueued(const YString& folder, const YString& file) const;
  // Waits until every queued file is written; throws the first failure (once).
  void Finish();

 private:
  struct Job {
    YString folder;
    YString file;
    std::shared_ptr<YManualEncodedPicture> picture;
  };
  static constexpr size_t kThreads = 3;

  void Work();
  void ThrowFailure();
  void Stop() noexcept;

  mutable std::mutex lock_;
  std::condition_variable wake_;  // a job queued, or stopping
  std::condition_variable done_;  // a job finished
  std::deque<Job> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::set<std::string> queued_;  // folder and file joined by '/', UTF-8
  std::vector<std::thread> threads_;
};
