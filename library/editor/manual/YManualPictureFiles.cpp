#include "editor/manual/YManualPictureFiles.h"

#include <utility>

#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "editor/manual/YManualWriter.h"

namespace {

std::string QueuedKey(const YString& folder, const YString& file) { return folder.ToUTF8() + "/" + file.ToUTF8(); }

}  // namespace

YManualPictureFiles::~YManualPictureFiles() { Stop(); }

void YManualPictureFiles::Write(const YString& folder, const YString& file,
                                std::shared_ptr<YManualEncodedPicture> picture) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (failure_ != nullptr) ThrowFailure();
    jobs_.push_back(Job{folder, file, std::move(picture)});
  }
  queued_.insert(QueuedKey(folder, file));
  // The threads start with the first files: an export without pictures starts none.
  if (threads_.size() < kThreads) {
    try {
      threads_.emplace_back(&YManualPictureFiles::Work, this);
    } catch (...) {
      // With no thread at all the file would never be written and Finish would wait for ever.
      if (threads_.empty()) {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.clear();
        throw;
      }
    }
  }
  wake_.notify_one();
}

bool YManualPictureFiles::IsQueued(const YString& folder, const YString& file) const {
  return queued_.count(QueuedKey(folder, file)) != 0;
}

void YManualPictureFiles::Finish() {
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [&] { return (jobs_.empty() && running_ == 0) || failure_ != nullptr; });
  if (failure_ != nullptr) ThrowFailure();
}

// Under lock_: the failure leaves the object, which then reports none again; the files queued
// after the failing one were dropped.
void YManualPictureFiles::ThrowFailure() {
  std::exception_ptr failure = std::move(failure_);
  failure_ = nullptr;
  jobs_.clear();
  std::rethrow_exception(failure);
}

void YManualPictureFiles::Stop() noexcept {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void YManualPictureFiles::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    // After a failure the export is lost: the files behind it are not written.
    if (failure_ != nullptr) {
      jobs_.clear();
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    hold.unlock();
    std::exception_ptr failure;
    try {
      const std::vector<uint8_t>& bytes = job.picture->Bytes();
      YMemoryStream data;
      data.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      // Beneath the images folder: a link at the name is replaced, never followed out of it.
      WriteFileReplacingBeneath(job.folder, job.file, data, YMissingFolders::Refuse);
    } catch (...) {
      failure = std::current_exception();
    }
    hold.lock();
    --running_;
    if (failure != nullptr && failure_ == nullptr) failure_ = std::move(failure);
    done_.notify_all();
  }
}
