// YManualWriter: the state of one HTML manual export, owned by the code that drives the export for
// its whole length. It names the stream the sections go to, the folder their PNG pictures go to
// (the page refers to them as "images/<file>"), the capture of the window being documented, the
// sub-windows documented so far and the control-type blocks collected for the driver to write.
//
//   YMemoryStream html;
//   YManualWriter writer;
//   writer.output = &html;
//   writer.imagesDirectory = YString("/tmp/manual/images");   // must exist
//   writer.level = 1;                                          // the top container's heading number
//   ManualExportMode.store(1);
//   WriteSubWindowManual(*editor, writer, YString(), 1, true);
//
// The sections (YManualSections.h) change depth, window depth, level, the sub-window flag and the
// window picture only for their own duration. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/containers/YStringMap.h"
#include "core/image/YBitmap.h"
#include "core/text/YString.h"

class YManualPictureFiles;
class YStream;

// One picture of an export and its PNG bytes, encoded by the first caller of Bytes, on whichever
// thread that is (the picture files' threads, or the GUI thread writing directly).
class YManualEncodedPicture {
 public:
  explicit YManualEncodedPicture(const YBitmap& picture) : picture_(picture) {}
  YManualEncodedPicture(const YManualEncodedPicture&) = delete;
  YManualEncodedPicture& operator=(const YManualEncodedPicture&) = delete;

  const YBitmap& Picture() const noexcept { return picture_; }
  // The bytes, encoded at the first call; any thread. Throws as YBitmap::SavePNG does (and tries
  // again at the next call).
  const std::vector<uint8_t>& Bytes();

 private:
  const YBitmap picture_;
  // A lock rather than a once flag: an encoding that throws must leave the next call free to try.
  std::mutex lock_;
  bool encoded_ = false;
  std::vector<uint8_t> png_;
};

// The pictures of one export by their exact pixels. A manual shows many controls that look alike
// (the same knob at its default on the same background); each such picture is encoded once and
// its bytes reused, which the encoder's fixed settings make identical to a fresh encoding.
//
//   std::shared_ptr<YManualEncodedPicture> encoded = writer.encodedPictures.Find(crop);
//   WriteBytes(encoded->Bytes());
//
// GUI thread only (the pictures it hands out may be encoded on any thread).
class YManualEncodedPictures {
 public:
  // The earlier picture of the same size and pixels, or a new one for picture. A paletted picture
  // is a new one every time.
  std::shared_ptr<YManualEncodedPicture> Find(const YBitmap& picture);

 private:
  struct Entry {
    uint64_t hash = 0;
    std::shared_ptr<YManualEncodedPicture> picture;
  };
  std::vector<Entry> entries_;
};

class YManualWriter {
 public:
  // Sorted, without duplicates, compared ignoring accents and ASCII case.
  YStringArray documentedWindows;
  YStream* output = nullptr;         // borrowed
  YBitmap* windowPicture = nullptr;  // borrowed: the capture of the window being documented
  YString imagesDirectory;
  // Control-type name to its finished HTML block.
  YStringMap<YString> controlTypes;
  int32_t depth = 0;        // WriteControlManual calls under way
  int32_t windowDepth = 0;  // the depth at which the current window's documentation began
  int32_t level = 0;        // heading and nesting level: one more for every open container section
  uint8_t subWindow = 0;    // set while a sub-window's top control is written
  // Counts the hand-overs to code that may change what a window shows (a control's own export, its
  // manual events, a sub-window brought to its default state): a window picture taken since the
  // last count still shows the window as it is.
  uint64_t guiHandOvers = 0;
  YManualEncodedPictures encodedPictures;
  // Borrowed: while set (the outermost WriteSubWindowManual sets it for its length), the pictures'
  // files are written by its threads; otherwise each is written before its section goes on.
  YManualPictureFiles* pictureFiles = nullptr;

  // True when name (in any case) is among the documented windows; otherwise records it.
  bool AddWindowName(const YString& name);
};

// Puts the manual's entry points into the GUI's seam (gui/controls/base/YControlStructure.h): the
// caption panel's Ctrl+Shift click saves a numbered screenshot, a control's sub-window export
// writes its window's section. Idempotent.
void InstallManualWriterHooks() noexcept;
