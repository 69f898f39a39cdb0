/*
 * Connects the GUI's manual hooks to the section and screenshot writers, and keeps an export's
 * pictures and window names free of repeats. Find turns a bitmap into a shared picture object,
 * whose PNG bytes are made later, when Bytes is first called.
 */
#include "editor/manual/YManualWriter.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "editor/manual/YManualScreenshots.h"
#include "editor/manual/YManualSections.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlStructure.h"

namespace {

void WriteWindowScreenshot(YControl& window) { SaveNumberedScreenshot(window); }

void WriteSubWindowSection(YControl& window, YManualWriter* writer, const YString& text, int32_t number,
                           int32_t flags) {
  if (writer == nullptr) return;
  WriteSubWindowManual(window, *writer, text, number, flags != 0);
}

void ChangeLevel(YManualWriter* writer, int32_t delta) {
  if (writer != nullptr) writer->level += delta;
}

constexpr YManualWriterHooks kHooks{&WriteWindowScreenshot, &WriteSubWindowSection, &ChangeLevel};

// FNV-1a over the pixels' bytes: only a filter, every match is confirmed pixel by pixel.
uint64_t HashPixels(const uint32_t* pixels, size_t count) noexcept {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < count; ++i) {
    hash ^= pixels[i];
    // The unsigned product wraps at 64 bits, which the language defines and the hash relies on.
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

const std::vector<uint8_t>& YManualEncodedPicture::Bytes() {
  // The lock is held through the encoding, so a second thread waits and then gets the finished
  // bytes. Once encoded_ is set png_ no longer changes, so the returned reference can be read
  // without the lock while the object lives.
  const std::lock_guard<std::mutex> hold(lock_);
  if (!encoded_) {
    YMemoryStream png;
    picture_.SavePNG(png);
    png_.assign(png.GetData(), png.GetData() + png.Size());
    encoded_ = true;
  }
  return png_;
}

std::shared_ptr<YManualEncodedPicture> YManualEncodedPictures::Find(const YBitmap& picture) {
  const uint32_t* pixels = picture.Pixels();
  if (pixels == nullptr) return std::make_shared<YManualEncodedPicture>(picture);
  const size_t count = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
  const uint64_t hash = HashPixels(pixels, count);
  for (const Entry& entry : entries_) {
    const YBitmap& known = entry.picture->Picture();
    // The sizes are compared before the pixels because counts can agree: 2 by 6 and 3 by 4 both
    // make 12.
    if (entry.hash == hash && known.Width() == picture.Width() && known.Height() == picture.Height() &&
        std::equal(pixels, pixels + count, known.Pixels()))
      return entry.picture;
  }
  entries_.push_back(Entry{hash, std::make_shared<YManualEncodedPicture>(picture)});
  return entries_.back().picture;
}

bool YManualWriter::AddWindowName(const YString& name) {
  // Inserting only after a failed search keeps the list sorted and free of duplicates, which the
  // next search depends on.
  if (documentedWindows.FindSorted(0, documentedWindows.Count() - 1, name) >= 0) return true;
  documentedWindows.InsertSorted(name);
  return false;
}

// kHooks has static storage, so the pointer handed over stays valid.
void InstallManualWriterHooks() noexcept { SetManualWriterHooks(&kHooks); }
