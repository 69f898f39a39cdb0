// The caption attributes of GUI descriptions.
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YStandardIcons.h"

namespace {

// A name's number in its table: 0 for an empty text and for a name that is none of them.
template <int32_t N>
int32_t CaptionNameNumber(const YKeywordSet<N>& names, const YString& text) {
  // An unknown name and a missing one both end as 0, because the -1 of a failed Find must not
  // reach setters that take the number as an index or flags.
  if (text.IsEmpty()) return 0;
  const int32_t found = names.Find(text);
  return found < 0 ? 0 : found;
}

// GetAttribute takes no name, so each read depends on the lookup made just before it; keep every
// read directly behind its own check.
bool HasCaptionAttribute(YXMLItem& element, const char* name) { return element.HasAttribute(YHashedName(YString(name))); }

}  // namespace

// Attributes that are absent leave their fields as they were. Markup excludes text, icon and
// bitmap, and an icon excludes a bitmap, so with both "icon" and "bitmap" present the bitmap is
// not read.
void YCaption::ReadProperties(YXMLItem& element) {
  if (HasCaptionAttribute(element, "stml")) {
    SetMarkup(element.GetAttribute().ToString());
  } else {
    if (HasCaptionAttribute(element, "text")) SetText(element.GetAttribute().ToString());
    if (HasCaptionAttribute(element, "icon")) {
      const YString name = element.GetAttribute().ToString();
      // An empty name skips the search and gives 0; an unknown one gives -1, which the next line
      // turns into 0. Either way the caption gets icon 0, "left", not an empty picture.
      const int32_t found = name.IsEmpty() ? 0 : FindStandardIcon(name);
      SetIcon(found < 0 ? 0 : found);
    } else if (HasCaptionAttribute(element, "bitmap")) {
      SetStylePicture(CaptionNameNumber(gCaptionBitmapKeywords, element.GetAttribute().ToString()));
    }
  }
  if (HasCaptionAttribute(element, "font")) fontNumber_ = CaptionNameNumber(gFontKeywords, element.GetAttribute().ToString());
  if (HasCaptionAttribute(element, "alignment")) {
    boxAlignment_ = static_cast<uint8_t>(CaptionNameNumber(gAlignmentKeywords, element.GetAttribute().ToString()));
  }
  if (HasCaptionAttribute(element, "borderx")) SetBorderX(element.GetAttribute().ToInt16());
  if (HasCaptionAttribute(element, "bordery")) SetBorderY(element.GetAttribute().ToInt16());
  if (HasCaptionAttribute(element, "spacebetweentextandbitmap")) textPictureSpacing_ = element.GetAttribute().ToInt32();
}
