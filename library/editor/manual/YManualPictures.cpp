/*
 * Cuts a control's area out of the captured window picture, or paints a caption on its own, and
 * saves the result as a PNG. Both ways build a stem from the control's path and meet in
 * SavePicture, which picks a free name, gets the encoded picture and either queues it or writes it
 * at once. What comes back is attribute text for an image element, empty when there was nothing to
 * show. Rectangles here are inclusive, so a width is right - left + 1.
 */
#include "editor/manual/YManualPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YNumberText.h"
#include "editor/manual/YHelpMarkup.h"
#include "editor/manual/YManualPictureFiles.h"
#include "editor/manual/YManualWriter.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"

namespace {

constexpr int32_t kNamePartLength = 56;
// Counts the folder's path and the stem together in UTF-16 units, whereas kFileNameBytes counts
// the bytes of the file name alone.
constexpr int32_t kStemLimit = 250;
constexpr int32_t kFileNameBytes = 255;
constexpr int32_t kNumberedSuffixBytes = 3 + 4;  // "999" and ".png"
// Tied to the three digits in kNumberedSuffixBytes: a larger number would need more room there.
constexpr int32_t kLastNumber = 999;

YRect JoinRects(const YRect& a, const YRect& b) noexcept {
  // An empty rectangle is passed over, as its edges would otherwise stretch the result towards a
  // place where nothing is.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool IsDroppedFromName(char16_t c) noexcept { return c == u'/' || c == u'\\' || c < 32 || c == 127; }

// The UTF-8 length of the code point starting at i (a pair counts at its high unit), and its units.
int32_t CodePointBytes(const YString& text, int32_t i, int32_t& units) noexcept {
  const char16_t c = text[i];
  units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  // A full pair takes four bytes for two units. Half a pair on its own falls through and counts
  // three.
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.Length() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    units = 2;
    return 4;
  }
  return 3;
}

// The longest start of text, whole characters only, of at most bytes UTF-8 bytes.
YString CutToBytes(const YString& text, int32_t bytes) {
  int32_t used = 0;
  int32_t i = 0;
  while (i < text.Length()) {
    int32_t units = 1;
    const int32_t size = CodePointBytes(text, i, units);
    // Tested before adding, so a character that does not fit is left out whole: with a limit of 4,
    // two letters and a three-byte character keep just the letters.
    if (used + size > bytes) break;
    used += size;
    i += units;
  }
  return i == text.Length() ? text : text.Substring(0, i);
}

// The stem's name, or the stem with the first number whose name is not taken (the last number
// when all are).
template <typename Taken>
YString ChooseFileName(const YString& stem, const Taken& taken) {
  YString file = stem;
  file.Append(YString(".png"));
  if (!taken(file)) return file;
  for (int32_t number = 0; number <= kLastNumber; ++number) {
    // Starts again from the stem in each round, or the digits would pile up. If "Gain.png" is
    // taken, "Gain0.png" is tried next.
    file = stem;
    file.Append(IntegerToString(number));
    file.Append(YString(".png"));
    if (!taken(file)) break;
  }
  return file;
}

// Saves picture as file in the writer's images folder and returns the file's name.
YString SavePicture(const YBitmap& picture, YManualWriter& writer, const YString& stem) {
  YManualPictureFiles* files = writer.pictureFiles;
  const YString& folder = writer.imagesDirectory;
  // A name queued but not yet on the disk is as taken as one that is.
  const YString file = ChooseFileName(stem, [&](const YString& name) {
    return (files != nullptr && files->IsQueued(folder, name)) || YFile::Exists(YFile::CombinePath(folder, name));
  });
  std::shared_ptr<YManualEncodedPicture> encoded = writer.encodedPictures.Find(picture);
  // With a queue the file is written later by another thread, which shares ownership of the
  // encoded picture. A write error then comes out of a later Write or Finish, not out of this
  // call.
  if (files != nullptr) {
    files->Write(folder, file, std::move(encoded));
    return file;
  }
  const std::vector<uint8_t>& bytes = encoded->Bytes();
  YMemoryStream png;
  png.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Beneath the images folder: a link at the name is replaced, never followed out of it.
  WriteFileReplacingBeneath(folder, file, png, YMissingFolders::Refuse);
  return file;
}

YString SourceAttribute(const YString& file) {
  // The leading space separates the attribute from the "<img" before it. The path is relative to
  // the page and matches the "images" folder that ExportManual makes.
  YString text(" src=\"images/");
  text.Append(EscapeHtml(file));
  text.Append(YString("\" "));
  return text;
}

bool HasPicture(const YManualWriter& writer) noexcept {
  return writer.windowPicture != nullptr && writer.windowPicture->Width() > 0 && writer.windowPicture->Height() > 0;
}

}  // namespace

int32_t ManualPictureWidth(int32_t pixels) noexcept {
  // 40 pixels give 30; 2 give 1.5 and so 2; 6 give 4.5 and so 4; 1200 give 900, which the limit
  // brings down to 800.
  const double width = std::nearbyint(static_cast<double>(pixels) * 0.75);  // the default rounding: half to even
  return static_cast<int32_t>(std::min(width, 800.0));
}

YRect ManualControlRect(const YControl& control) noexcept {
  const YPoint origin = control.GetWindowOrigin();
  const YSize extent = control.GetEffectiveExtent();
  // The -1 makes the edges inclusive: origin 10 and width 40 end at 49. A width of 0 puts right
  // before left.
  return {origin.x, origin.y, origin.x + extent.width - 1, origin.y + extent.height - 1};
}

YRect ManualCropRect(const YControl& control) noexcept {
  const YRect own = ManualControlRect(control);
  // A label settles the matter: the children of a labelled control are not looked at.
  if (const YControl* label = control.GetAttachedLabel()) return JoinRects(own, ManualControlRect(*label));
  const auto& children = control.GetChildren();
  if (control.GetControlType() != 0 || children.empty()) return own;
  // Starts from the first child and not from own, because a union that included own could not come
  // out smaller than it.
  YRect covered = ManualControlRect(*children.front());
  for (const YControl* child : children) covered = JoinRects(covered, ManualControlRect(*child));
  // Clips to the control: own 0 to 99 and children 10 to 120 give 10 to 99. Children wholly
  // outside leave left beyond right, an empty rectangle.
  return {std::max(covered.left, own.left), std::max(covered.top, own.top), std::min(covered.right, own.right),
          std::min(covered.bottom, own.bottom)};
}

YString ManualImageStem(const YString& prefix, const YControl& control, const YString& suffix,
                        int32_t directoryLength) {
  YString raw = prefix;
  raw.Append(control.GetPathName(kNamePartLength));
  raw.Append(suffix);
  YString stem;
  stem.Reserve(raw.Length());
  for (int32_t i = 0; i < raw.Length(); ++i)
    if (!IsDroppedFromName(raw[i])) stem.AppendChar(raw[i]);
  // A negative length skips this cut, and only the byte limit at the end applies.
  if (directoryLength >= 0) {
    // A folder path of 240 units leaves 10 for the stem; from 250 on it leaves none.
    int32_t keep = std::max(0, kStemLimit - directoryLength);
    if (keep < stem.Length()) {
      // A pair cut in two would leave half a character: it goes whole.
      if (keep > 0 && stem[keep - 1] >= 0xD800 && stem[keep - 1] < 0xDC00) --keep;
      stem = stem.Substring(0, keep);
    }
  }
  // Leaves 248 bytes, which is 82 characters of three bytes each.
  return CutToBytes(stem, kFileNameBytes - kNumberedSuffixBytes);
}

YString ManualImageFileName(const YString& directory, const YString& stem) {
  // Asks the disk alone; SavePicture also counts names that are still queued.
  return ChooseFileName(stem, [&](const YString& name) { return YFile::Exists(YFile::CombinePath(directory, name)); });
}

YString MakeControlImage(YControl& control, YManualWriter& writer, const YString& prefix) {
  if (!HasPicture(writer)) return YString();
  const YRect crop = ManualCropRect(control);
  // Children that lie outside the control leave nothing to show.
  if (crop.IsEmpty()) return YString();
  YBitmap picture(YSize{static_cast<int32_t>(crop.Width()), static_cast<int32_t>(crop.Height())});
  YRect target{0, 0, picture.Width() - 1, picture.Height() - 1};
  // The crop is used directly as a position in the window picture, so that picture must have its
  // origin where the window has.
  picture.CopyPixels(target, *writer.windowPicture, YPoint{crop.left, crop.top});
  const YString stem = ManualImageStem(prefix, control, YString(), writer.imagesDirectory.Length());
  const YString file = SavePicture(picture, writer, stem);
  YString text = SourceAttribute(file);
  text.Append(YString("width=\""));
  text.Append(IntegerToString(ManualPictureWidth(picture.Width())));
  text.Append(YString("\" "));
  return text;
}

YString MakeCaptionItemImage(YControl& control, YBarButton& item, YManualWriter& writer, const YString& prefix) {
  if (!HasPicture(writer)) return YString();
  YStyle* style = control.GetStyle();
  YControl* window = control.GetWindow();
  // The style chosen for the window replaces the control's own, both for the lookup and for
  // painting.
  if (style != nullptr && window != nullptr) style = style->GetStyleForWindow(*window);
  // An item that the style shows in a control gets that control's crop, named after the control's
  // path without prefix and with a width attribute.
  if (style != nullptr)
    if (YControl* shown = style->FindCaptionItemControl(control, item)) return MakeControlImage(*shown, writer, YString());
  const YCaptionRef& caption = item.GetCaption();
  if (caption.IsNull()) return YString();
  // Measuring needs a drawer before the size is known, so a one-pixel bitmap serves for it. Both
  // drawers get the same style, or the measured size might not fit what is painted.
  YBitmap measure(YSize{1, 1});
  YDrawerToYBitmap measurer(measure);
  measurer.SetStyle(style);
  int32_t width = 0;
  int32_t height = 0;
  caption.Get().GetSize(caption, measurer, width, height);
  if (width <= 0 || height <= 0) return YString();
  YBitmap picture(YSize{width, height});
  YDrawerToYBitmap drawer(picture);
  drawer.SetStyle(style);
  caption.Get().Paint(caption, drawer, YRect{0, 0, width - 1, height - 1}, nullptr, 255);
  // The item's name keeps the pictures of one control's items apart.
  YString suffix("_");
  suffix.Append(item.GetName());
  const YString stem = ManualImageStem(prefix, control, suffix, -1);
  return SourceAttribute(SavePicture(picture, writer, stem));
}
