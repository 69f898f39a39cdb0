// The textured style's Load after the base: every look of the definition in a fixed order with its
// fall-backs, then the table of what each style kind borders, shifts and inverts by.

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyleAttributes.h"
#include "gui/style/YStyleScrollBar.h"
#include "gui/style/YTexturedStyle.h"

namespace {

YString Name(const char* text) { return YString::FromStaticText(text); }

// Indexes of frames_, in the order of GetStyleFrame's kinds.
enum FrameIndex : int32_t { kWindowFrame, kPanelFrame, kControlFrame, kDisplayFrame, kEditorFrame, kEditFrame, kMenuFrame };

// Load can run again on the same style, so the frame is emptied before it is read: what the new
// element leaves out must not survive from the last definition.
void LoadFrame(YStyleFrame& frame, YXMLItem& element, YStyle& style) {
  ResetStyleFrame(frame);
  LoadStyleFrame(frame, element, style);
}

// An element counts as given when it says anything: an empty one is the same as none.
bool SaysAnything(const YXMLItem* element) noexcept {
  // The null test comes first, so a missing element and a bare one both give false. One attribute
  // or one child is enough for true, whatever its value.
  return element != nullptr && (element->GetAttributeCount() > 0 || element->GetSubitemCount() > 0);
}

// An element that is present but has no "enabled" attribute counts as off, because the default
// read is 0. Any value other than 0 turns it on.
bool IsEnabled(const YXMLItem* element) {
  return element != nullptr && ReadStyleInteger(*element, "enabled", 0) != 0;
}

// Only a missing attribute throws. One that is present but empty passes, and its value is returned
// as text whatever type the variant holds.
YString RequiredAttributeText(const YXMLItem& element, const char* key) {
  const YXMLAttribute* attribute = FindStyleAttribute(element, key);
  if (attribute == nullptr)
    throw YException::FromFormat(YString(), YFormat("Could not find required attribute ({0}).").AddString(Name(key)));
  return YString().AssignVariantText(attribute->GetValue());
}

// Oversampled pictures are drawn for the style's size already: only plain ones leave the borders
// to grow with it.
bool FirstNormalImageOversampled(const YStyleStateSet& set) noexcept {
  // The first picture of the normal state speaks for the whole set. A set without pictures counts
  // as not oversampled, so its borders may grow.
  const YStyleImageArray& images = set.states[YStyleStateSet::kNormal].images;
  return images.Count() > 0 && images[0]->settings.oversampling > 1;
}

}  // namespace

const YStyleKindRecord& YTexturedStyle::GetKindRecord(int32_t kind) const noexcept {
  // The shared empty record lets the method return a reference for every number: kind -1 or 99
  // reads as zero borders, zero offsets and no inversion, and callers need no range check of their
  // own.
  static const YStyleKindRecord none{};
  return kind >= 0 && kind < kStyleKindTotal ? kinds_[kind] : none;
}

namespace {

// The entry of kKnobContexts for a container kind, or -1.
int32_t ContextIndex(int32_t containerKind) noexcept {
  // The position found here also indexes the variant looks and their in-use flags, so those arrays
  // must keep the order of kKnobContexts.
  for (int32_t i = 0; i < YTexturedStyle::kKnobContextCount; ++i) {
    if (YTexturedStyle::kKnobContexts[i].containerKind == containerKind) return i;
  }
  return -1;
}

}  // namespace

YStyleKnob& YTexturedStyle::GetKnobLookFor(int32_t containerKind) noexcept {
  const int32_t index = ContextIndex(containerKind);
  // The index is tested before the flag is read, since -1 must not reach the arrays. A container
  // outside the table and a variant that was not enabled both end at the plain knob look.
  return index >= 0 && knobVariantInUse_[index] ? knobVariants_[index] : knobLook_;
}

YStyleKnob& YTexturedStyle::GetRotatorLookFor(int32_t containerKind) noexcept {
  const int32_t index = ContextIndex(containerKind);
  return index >= 0 && rotatorVariantInUse_[index] ? rotatorVariants_[index] : rotatorLook_;
}

const YStyleKnob& YTexturedStyle::GetKnobLookOf(const YControl& control) const noexcept {
  // The lookups only choose among the style's own looks; they change nothing.
  auto& self = const_cast<YTexturedStyle&>(*this);
  const int32_t container = control.GetContainerType();
  // Only the rotator kind takes a rotator look; a control of any other kind gets a knob look.
  // Layout and text measuring must choose through here as well, or sizes and picture would come
  // from different looks.
  return control.GetControlType() == kStyleKindRotator ? self.GetRotatorLookFor(container)
                                                        : self.GetKnobLookFor(container);
}

// Reads every look from the definition the base has already loaded, then builds the kind table
// from them. The order matters: the edit frame is read before "value" and "selector", which may
// borrow its body, and the table comes last because it copies numbers out of the finished looks.
// If a look throws midway, the table stays cleared.
void YTexturedStyle::LoadLooks() {
  YXMLItem& root = GetResources();
  // Until the looks are read again, nothing points into a look of the last definition.
  hasDisplay_ = false;
  hasEditor_ = false;
  valueInUse_ = &valueSet_;
  selectorInUse_ = &selectorSet_;
  for (int32_t i = 0; i < kKnobContextCount; ++i) {
    knobVariantInUse_[i] = false;
    rotatorVariantInUse_[i] = false;
  }
  for (YStyleKindRecord& record : kinds_) record = YStyleKindRecord{};

  LoadFrame(frames_[kWindowFrame], root.GetSubitem(Name("window")), *this);
  LoadFrame(frames_[kPanelFrame], root.GetSubitem(Name("panel")), *this);
  LoadFrame(frames_[kControlFrame], root.GetSubitem(Name("control")), *this);
  // FindSubitem is used where absence has to be noticed. Without the element this frame is not
  // touched and may still hold the last definition's look, so hasDisplay_ is what tells whether it
  // may be used.
  if (YXMLItem* display = root.FindSubitem(Name("display"))) {
    LoadFrame(frames_[kDisplayFrame], *display, *this);
    hasDisplay_ = true;
  }
  if (YXMLItem* editor = root.FindSubitem(Name("editor"))) {
    LoadFrame(frames_[kEditorFrame], *editor, *this);
    hasEditor_ = true;
  }
  LoadFrame(frames_[kEditFrame], root.GetSubitem(Name("edit")), *this);
  // The reset stands outside the test so that GetValueSet is empty when the definition has no
  // "value", even if the last one had it.
  valueSet_.Reset();
  if (YXMLItem* value = root.FindSubitem(Name("value"))) {
    LoadStyleStateSet(valueSet_, *value, *this, kStyleScaleOversampled);
  } else {
    // This borrows the edit body by pointer, not by copy. Presence alone decides here: an empty
    // "value" element still counts as given, unlike an empty "vtracker".
    valueInUse_ = &frames_[kEditFrame].body;
  }
  selectorSet_.Reset();
  if (YXMLItem* selector = root.FindSubitem(Name("selector"))) {
    LoadStyleStateSet(selectorSet_, *selector, *this, kStyleScaleOversampled);
  } else {
    selectorInUse_ = &frames_[kEditFrame].body;
  }
  LoadFrame(frames_[kMenuFrame], root.GetSubitem(Name("menu")), *this);

  itemLooks_.button.image.Reset();
  LoadStyleButton(itemLooks_.button, root.GetSubitem(Name("button")), *this);
  itemLooks_.captionButton.image.Reset();
  LoadStyleButton(itemLooks_.captionButton, root.GetSubitem(Name("captionbutton")), *this);
  ResetStyleFourSetLook(itemLooks_.radioButton);
  LoadStyleCheckBox(itemLooks_.radioButton, root.GetSubitem(Name("radiobutton")), *this);
  ResetStyleFourSetLook(itemLooks_.checkBox);
  LoadStyleCheckBox(itemLooks_.checkBox, root.GetSubitem(Name("checkbox")), *this);

  ResetStyleTracker(trackerLook_);
  LoadStyleTracker(trackerLook_, root.GetSubitem(Name("tracker")), *this);
  ResetStyleTracker(vtrackerLook_);
  // The mark is set between reset and reading, so that either source below is read into a look
  // already marked vertical.
  vtrackerLook_.vertical = 1;
  YXMLItem* vtracker = root.FindSubitem(Name("vtracker"));
  if (SaysAnything(vtracker)) {
    LoadStyleTracker(vtrackerLook_, *vtracker, *this);
  } else {
    // The vertical slider is the horizontal one turned; its value button reads the same either way.
    LoadStyleTracker(vtrackerLook_, root.GetSubitem(Name("tracker")), *this);
    // The "tracker" element was read a second time into this look, so turning its sets leaves the
    // horizontal slider's look as it is.
    vtrackerLook_.image.Transpose();
    vtrackerLook_.selector.Transpose();
    vtrackerLook_.pointer.Transpose();
  }
  ResetStyleTracker(progressBarLook_);
  LoadStyleTracker(progressBarLook_, root.GetSubitem(Name("progressbar")), *this);

  ResetStyleKnob(knobLook_);
  LoadStyleKnob(knobLook_, root.GetSubitem(Name("knob")), *this, false);
  for (int32_t i = 0; i < kKnobContextCount; ++i) {
    YXMLItem* element = root.FindSubitem(Name(kKnobContexts[i].knobElement));
    if (!IsEnabled(element)) continue;
    // A variant of the last definition must not keep its pictures under this one's.
    ResetStyleKnob(knobVariants_[i]);
    LoadStyleKnob(knobVariants_[i], *element, *this, false);
    // The flag is raised only after the variant has been read completely, so a variant whose
    // reading throws is never chosen.
    knobVariantInUse_[i] = true;
  }
  ResetStyleKnob(rotatorLook_);
  LoadStyleKnob(rotatorLook_, root.GetSubitem(Name("rotator")), *this, true);
  for (int32_t i = 0; i < kKnobContextCount; ++i) {
    YXMLItem* element = root.FindSubitem(Name(kKnobContexts[i].rotatorElement));
    if (!IsEnabled(element)) continue;
    ResetStyleKnob(rotatorVariants_[i]);
    LoadStyleKnob(rotatorVariants_[i], *element, *this, true);
    rotatorVariantInUse_[i] = true;
  }

  ResetStyleFourSetLook(itemLooks_.hScrollBar);
  LoadStyleScrollBar(itemLooks_.hScrollBar, root.GetSubitem(Name("hscrollbar")), *this);
  ResetStyleFourSetLook(itemLooks_.vScrollBar);
  LoadStyleScrollBar(itemLooks_.vScrollBar, root.GetSubitem(Name("vscrollbar")), *this);
  ResetStyleBar(itemLooks_.tabSet);
  LoadStyleBar(itemLooks_.tabSet, root.GetSubitem(Name("tabset")), *this);
  ResetStyleBar(itemLooks_.menuBar);
  LoadStyleBar(itemLooks_.menuBar, root.GetSubitem(Name("menubar")), *this);

  YXMLItem& checkIcons = root.GetSubitem(Name("controlcheckbox"));
  static constexpr const char* kIconKeys[3] = {"iconon", "iconoff", "icongrayed"};
  YAlphaMask* icons[3] = {&itemLooks_.iconOn, &itemLooks_.iconOff, &itemLooks_.iconGrayed};
  for (int32_t i = 0; i < 3; ++i) {
    // Keys and masks are paired by position, so both arrays must keep the same order. The first
    // key that is missing throws and is named in the message; the icons after it are then not
    // read.
    const YString id = RequiredAttributeText(checkIcons, kIconKeys[i]);
    LoadStyleMask(*icons[i], id, true);
  }
  itemLooks_.iconAlpha = static_cast<uint8_t>(ReadStyleInteger(checkIcons, "alpha", 255));

  YXMLItem& list = root.GetSubitem(Name("listcontrol"));
  LoadStyleStateSet(itemLooks_.listSelector, list.GetSubitem(Name("selector")), *this, kStyleScaleOversampled);
  LoadStyleStateSet(itemLooks_.listSelectedItem, list.GetSubitem(Name("selecteditem")), *this, kStyleScaleOversampled);
  // This is the same "menu" element that gave the menu frame above; here only its two row sets are
  // read.
  YXMLItem& menu = root.GetSubitem(Name("menu"));
  LoadStyleStateSet(itemLooks_.menuSelector, menu.GetSubitem(Name("selector")), *this, kStyleScaleOversampled);
  LoadStyleStateSet(itemLooks_.menuSelectedItem, menu.GetSubitem(Name("selecteditem")), *this, kStyleScaleOversampled);
  YXMLItem& tree = root.GetSubitem(Name("treecontrol"));
  itemLooks_.invertLineColor = static_cast<uint8_t>(ReadStyleInteger(tree, "invertlinecolor", 0));
  itemLooks_.parentCrossOffset = ReadStyleInteger(tree, "parentcrossoffset", 3);
  YXMLItem& splitter = root.GetSubitem(Name("splitter"));
  LoadStyleStateSet(itemLooks_.splitterVImage, splitter.GetSubitem(Name("vimage")), *this, kStyleScaleOversampled);
  LoadStyleStateSet(itemLooks_.splitterHImage, splitter.GetSubitem(Name("himage")), *this, kStyleScaleOversampled);

  FillKindTable();
}

// Rebuilds each kind's record and minimum size from the loaded looks. Borders and offsets are
// copied, while lookSet points into this style's own members, so the table has to be filled again
// whenever the looks are read again.
void YTexturedStyle::FillKindTable() {
  for (YStyleKindRecord& record : kinds_) record = YStyleKindRecord{};
  // The minimum sizes are kept outside kinds_ and need their own clearing. Window and menu, filled
  // below without a minimum, rely on this.
  for (int32_t kind = 0; kind < kStyleKindTotal; ++kind) SetKindMinimumSize(kind, {});

  // The reference return type is needed: with a deduced type the lambda would return a copy, and
  // lookSet would keep the address of a temporary.
  auto valueOrImage = [](const YStyleTracker& look) -> const YStyleStateSet& {
    return look.enableValueButton != 0 ? look.valueButton : look.image;
  };
  auto knobValueOrImage = [](const YStyleKnob& look) -> const YStyleStateSet& {
    return look.enableValueButton != 0 ? look.valueButton : look.image;
  };
  // kind, look set, the set its numbers come from, minimum size, border growth
  auto fill = [this](int32_t kind, const YStyleStateSet& look, const YStyleStateSet& numbers, bool minimum,
                     bool grow) {
    YStyleKindRecord& record = kinds_[kind];
    record.borderX = numbers.borderX;
    record.borderY = numbers.borderY;
    record.contentOffsetX = numbers.contentOffsetX;
    record.contentOffsetY = numbers.contentOffsetY;
    record.invertClicked = numbers.invertClicked;
    // The set pointed to may differ from the one the numbers came from. A slider with a value
    // button points to the button's set but takes its borders and offsets from the track image.
    record.lookSet = &look;
    if (minimum) SetKindMinimumSize(kind, {numbers.defaultLayoutBorderX, numbers.defaultLayoutBorderY});
    if (grow && !FirstNormalImageOversampled(look)) {
      const int32_t gx = ScaleX(8);
      const int32_t gy = ScaleY(8);
      // The growth is a fixed amount, not a factor. If ScaleX(8) gives 12, a border of 2 becomes 6
      // and one of 10 becomes 14. When neither direction exceeds 8, the borders stay as defined,
      // so a smaller scale does not shrink them.
      if (gx > 8 || gy > 8) {
        record.borderX += gx - 8;
        record.borderY += gy - 8;
      }
    }
  };
  auto plain = [&](int32_t kind, const YStyleStateSet& set, bool minimum, bool grow) { fill(kind, set, set, minimum, grow); };

  plain(kStyleKindWindow, frames_[kWindowFrame].body, false, true);
  plain(kStyleKindPanel, frames_[kPanelFrame].body, true, true);
  plain(kStyleKindControl, frames_[kControlFrame].body, true, true);
  // Display and editor go through GetStyleFrame, not frames_, so that the "control" frame can
  // stand in when the definition has none of their own.
  plain(kStyleKindDisplay, GetStyleFrame(kStyleKindDisplay)->body, true, true);
  plain(kStyleKindEditor, GetStyleFrame(kStyleKindEditor)->body, true, true);
  plain(kStyleKindButton, itemLooks_.button.image, true, false);
  plain(kStyleKindCaptionButton, itemLooks_.captionButton.image, true, false);
  plain(kStyleKindCheckBox, itemLooks_.checkBox.image, true, false);
  fill(kStyleKindTracker, valueOrImage(trackerLook_), trackerLook_.image, true, false);
  fill(kStyleKindVTracker, valueOrImage(vtrackerLook_), vtrackerLook_.image, true, false);
  // Rotator and knob borders must stay unscaled here, because GetClientRects and GetSizeForContent
  // scale them on use; growing them too would count the scale twice.
  fill(kStyleKindRotator, knobValueOrImage(rotatorLook_), rotatorLook_.image, true, false);
  fill(kStyleKindKnob, knobValueOrImage(knobLook_), knobLook_.image, true, false);
  plain(kStyleKindHScrollBar, itemLooks_.hScrollBar.image, true, false);
  plain(kStyleKindVScrollBar, itemLooks_.vScrollBar.image, true, false);
  plain(kStyleKindEdit, frames_[kEditFrame].body, true, false);
  plain(kStyleKindSwitcher, *valueInUse_, true, false);
  plain(kStyleKindValue, *valueInUse_, true, false);
  plain(kStyleKindSelector, *selectorInUse_, true, false);
  fill(kStyleKindProgressBar, valueOrImage(progressBarLook_), progressBarLook_.image, true, false);
  fill(kStyleKindTabSet, itemLooks_.tabSet.selectedItem, itemLooks_.tabSet.image, true, false);
  plain(kStyleKindMenu, frames_[kMenuFrame].body, false, true);
  fill(kStyleKindMenuBar, itemLooks_.menuBar.selectedItem, itemLooks_.menuBar.image, true, false);

  // The box's caption starts past the box: half the mark and its gap on either side of the border.
  const int32_t w = itemLooks_.checkBox.on.states[YStyleStateSet::kNormal].shape.width;
  // Adding 1 rounds the half up. A mark 13 wide with a space of 4 gives 18 / 2 = 9, so the two
  // halves make 18 and cover the 17 needed.
  const int32_t shift = (w + itemLooks_.checkBox.contentSpace + 1) / 2;
  // This must follow the fill of the check box kind, which assigns these fields and would
  // overwrite the shift. Border and offset move by the same amount, so the extra room falls on the
  // mark's side and the far side keeps its plain border.
  kinds_[kStyleKindCheckBox].borderX += shift;
  kinds_[kStyleKindCheckBox].contentOffsetX += shift;
}
