/*
 * Turns the elements of a GUI description into live layouts and controls under a given parent.
 * Layout creators go through BuildLayoutElement, which finds the creator of each child element in
 * the registry and runs it on the same parent, so nesting in the description becomes recursion
 * here. Control creators construct the control, set defaults the element may override, then read
 * the element and place the control, most of them through BuildControlElement. What they share is
 * the parent's list of layouts: its last entry decides where a control lands, so the order of
 * construction, reading and placing matters.
 */
#include "gui/system/YDescriptionCreators.h"

#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/text/YComboEdit.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/values/YTracker.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/editors/EnvelopeEditorGraph.h"
#include "gui/editors/YColorEditor.h"
#include "gui/editors/YColorSelectButton.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/editors/YVector2DEditor.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YOverlayLayout.h"
#include "gui/layout/YSideLayout.h"
#include "model/parameters/YSetting.h"

// Leaves parent's list of layouts as it was, so the siblings that follow join the same layout as
// they would without this element.
void YPendingElementCreator::Create(YControl&, YXMLItem&, bool) {}

namespace {

// The control types descriptions give the plain controls and the rotator.
constexpr int32_t kDisplayControlType = 5;
constexpr int32_t kRotatorControlType = 13;
// The style's font "large1".
constexpr int32_t kFontLarge1 = 4;

// The layout was just appended to parent: its attributes, then the known children, all built for
// parent (a layout is never a parent) and joining its last layout.
void BuildLayoutElement(YLayout& layout, YControl& parent, YXMLItem& element) {
  // Read before the loop, so that the children join a layout that already has its attributes.
  layout.ReadProperties(element);
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  // Children are built in document order, which is also the order in which they join layouts. An
  // element without children skips the loop and leaves an empty layout attached to parent.
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    // Find gives null for an unknown name, and the element is then passed over with its subtree,
    // without an error. For example, in a "vertical" that holds a "button", a "horizontal" and a
    // "label", the button joins the vertical layout, the horizontal one is then appended to
    // parent, and the label joins the horizontal one, because that is the last layout by then.
    if (YControlTypeCreator* creator = registry.Find(*child)) creator->Create(parent, *child, true);
  }
}

// The control is parent's child already: its description, then its place in parent's last layout
// unless "clientlayout" made it parent's client control. Reading the description builds layouts on
// the control, never on parent, so parent's last layout is still the one it had at creation.
void PlaceControlElement(YControl& control, YControl& parent, YXMLItem& element, bool addToLayout) {
  // Three cases leave the control a child of parent without a place in a layout: the caller wants
  // none, the control is the client control, or parent has no layouts yet. The last test also
  // protects the back() call below, which needs a list that is not empty.
  if (!addToLayout || parent.GetClientControl() == &control || parent.GetLayouts().empty()) return;
  YLayout& layout = *parent.GetLayouts().back();
  layout.AddControlNoSpace(control);
  // The element is read a second time, now by the layout: the control has taken its own keys from
  // it already, and the layout takes the per-child ones for the control just added.
  layout.ReadChildProperties(control, element);
}

// Reading has to come before placing, because PlaceControlElement asks whether the control has
// become parent's client control, and that is settled while the description is read. The other way
// round, a control with "clientlayout" would also be added to the last layout.
void BuildControlElement(YControl& control, YControl& parent, YXMLItem& element, bool addToLayout) {
  // A throw here leaves the control attached to parent but in no layout, since the placing step is
  // not reached.
  control.ReadProperties(element);
  PlaceControlElement(control, parent, element, addToLayout);
}

}  // namespace

// ---- layouts ----

void YGridElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  // The pointer from new is not kept: construction attaches the layout to parent, and nothing here
  // deletes it, even when reading its attributes throws. The flag from the caller goes unused in
  // the layout creators, as a layout goes into parent's list of layouts and not into another
  // layout.
  BuildLayoutElement(*new YGridLayout(parent, 1), parent, element);
}
// The top, left, right and bottom creators share the class YSideLayout and differ only in the side
// constant, so a change to that class reaches all four elements.
void YTopElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YSideLayout(parent, YSideLayout::kTop), parent, element);
}
void YLeftElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YSideLayout(parent, YSideLayout::kLeft), parent, element);
}
void YRightElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YSideLayout(parent, YSideLayout::kRight), parent, element);
}
void YBottomElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YSideLayout(parent, YSideLayout::kBottom), parent, element);
}
void YCornerElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YCornerLayout(parent), parent, element);
}
void YVerticalElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YLinearLayout(parent, YLinearLayout::kVertical), parent, element);
}
void YHorizontalElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YLinearLayout(parent, YLinearLayout::kHorizontal), parent, element);
}
void YOverlayElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  BuildLayoutElement(*new YOverlayLayout(parent), parent, element);
}
void YOccupyBorderElementCreator::Create(YControl& parent, YXMLItem& element, bool) {
  // The four zeros are starting values. The attributes are read afterwards, so whatever they set
  // replaces them.
  BuildLayoutElement(*new YBorderLayout(parent, 0, 0, 0, 0), parent, element);
}

// ---- controls ----

void YControlElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // Passing parent to the constructor makes the control its child at once, which is why a bare new
  // is enough and only a reference is handed on.
  BuildControlElement(*new YControl(&parent, YString()), parent, element, addToLayout);
}
void YPanelElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YPanel(&parent, YString(), true), parent, element, addToLayout);
}
void YDisplayElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* display = new YControl(&parent, YString());
  // The type is all that sets a "display" apart from a "control". It is set before the element is
  // read, so that a key of the element can still change it.
  display->SetControlType(kDisplayControlType);
  BuildControlElement(*display, parent, element, addToLayout);
}
void YEditorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YEditorPanel(&parent, YString()), parent, element, addToLayout);
}
void YContainerElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YContainer(&parent, YString()), parent, element, addToLayout);
}
void YButtonElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // Unlike the repeater button, static, label and check box, the button leaves out
  // kTextAlignSingleLine, so its caption is not held to one line.
  BuildControlElement(*new YButton(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter)), parent, element,
                      addToLayout);
}
void YRepeaterButtonElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YRepeaterButton(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter | kTextAlignSingleLine)),
                      parent, element, addToLayout);
}
void YStaticElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YStatic(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter | kTextAlignSingleLine), false),
                      parent, element, addToLayout);
}
void YLabelElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YLabel(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter | kTextAlignSingleLine)),
                      parent, element, addToLayout);
}
void YMultiLineStaticElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // The control comes from a factory function instead of new, and its result is dereferenced at
  // once, so the function has to return a control every time. The single-line flag is left out, as
  // a text of several lines requires.
  BuildControlElement(*CreateMultiLineStatic(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter)), parent,
                      element, addToLayout);
}
void YCheckBoxElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* box = new YCheckBox(&parent, YString(), YCaptionRef(YString(), kTextAlignVCenter | kTextAlignSingleLine));
  BuildControlElement(*box, parent, element, addToLayout);
}
void YMenuBarElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YMenuBar(&parent, YString()), parent, element, addToLayout);
}
void YTabSetElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YTabSet(&parent, YString(), true), parent, element, addToLayout);
}
void YProgressBarElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YProgressBar(&parent, YString()), parent, element, addToLayout);
}
void YComboEditElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YComboEdit(&parent, YString(), YString()), parent, element, addToLayout);
}
void YEditElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YEdit(&parent, YString(), YString(), true), parent, element, addToLayout);
}
void YMultiLineEditElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // Built with the same arguments as "edit"; the three calls that follow make the whole difference
  // between the two elements.
  auto* edit = new YEdit(&parent, YString(), YString(), true);
  // Before the element's keys, so that they win.
  edit->SetMultiLine(true);
  // Keeps the width ratio the edit got from its constructor and replaces only the other one with
  // 100.
  edit->SetLayoutRatio({edit->GetLayoutRatio().width, 100});
  edit->SetRows(5);
  BuildControlElement(*edit, parent, element, addToLayout);
}
void YListBoxElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* list = new YListBox(&parent, YString());
  // The source is attached before the description is read, so reading already works on a list that
  // has one. This function keeps no pointer to the store and does not delete it.
  list->SetSource(new YListItemStore(true), true);
  // The list is read with ReadDescription, not ReadProperties, so BuildControlElement does not
  // fit. Its two steps are written out instead and must keep their order, reading first, for the
  // client control test to work.
  list->ReadDescription(element);
  PlaceControlElement(*list, parent, element, addToLayout);
}
void YTreeControlElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* tree = new YTreeControl(&parent, YString());
  // Takes the same route as the list box, reading and then placing, but no source is set
  // beforehand.
  tree->ReadDescription(element);
  PlaceControlElement(*tree, parent, element, addToLayout);
}
void YDirectoryTreeElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YDirectoryTree(&parent, YString(), YString(), false, true), parent, element, addToLayout);
}
void YFileListBoxElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YFileList(&parent, YString(), false, true), parent, element, addToLayout);
}
void YFileSelectorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YFileSelector(&parent, YString(), YString(), nullptr, YFileSelector::kDescriptionFlags), parent,
                      element, addToLayout);
}
void YScrollBarElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // These numbers are the state of a scroll bar whose element sets nothing; the element is read
  // after them.
  BuildControlElement(*new YScrollBar(&parent, YString(), 2, 0, 100, 0, 10), parent, element, addToLayout);
}
void YRotatorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // The same class and arguments as "knob". Only the control type and the font differ, and both
  // are set before reading so that the element can override them.
  auto* knob = new YKnob(&parent, YString(), nullptr, 0);
  knob->SetControlType(kRotatorControlType);
  knob->SetFont(kFontLarge1);
  BuildControlElement(*knob, parent, element, addToLayout);
}
void YKnobElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YKnob(&parent, YString(), nullptr, 0), parent, element, addToLayout);
}
void YTrackerElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YTracker(&parent, YString(), nullptr, false), parent, element, addToLayout);
}
void YVTrackerElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // The element is called "vtracker", but its class is YVerticalSlider, not YTracker with another
  // orientation. The arguments match those of "tracker".
  BuildControlElement(*new YVerticalSlider(&parent, YString(), nullptr, false), parent, element, addToLayout);
}
void YSwitcherElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YSwitcher(&parent, YString(), nullptr, false, true), parent, element, addToLayout);
}
void YSelectorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YSelector(&parent, YString(), nullptr, false, false), parent, element, addToLayout);
}
void YZoomerElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // The page starts at 1 over a range of 0 to 1, so it covers everything and 0 is the only
  // position that fits. At the minimum page of 0.1 a tenth is covered, and the position can reach
  // 1 - 0.1 = 0.9.
  BuildControlElement(*new YZoomer(&parent, YString(), YZoomer::kHorizontal, 0.0, 1.0, 0, 0.1), parent, element,
                      addToLayout);
}
void YSplitterElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // The cells are filled while the splitter reads its element, so its children exist before it
  // joins parent's layout.
  BuildControlElement(*new YSplitter(&parent, YString(), false), parent, element, addToLayout);
}
void YValueButtonElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YValueButton(&parent, YString(), nullptr, 0), parent, element, addToLayout);
}

// ---- editors ----

void YColorEditorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YColorEditor(&parent, YString()), parent, element, addToLayout);
}
void YColorSelectButtonElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* button = new YColorSelectButton(&parent, YString());
  // A button made from a description is bound to nothing that could answer its click, so it is
  // told to open the editor itself.
  button->SetOpensEditor(true);
  BuildControlElement(*button, parent, element, addToLayout);
}
void YSignalGeneratorEditorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  BuildControlElement(*new YOscillatorEditor(&parent, YString()), parent, element, addToLayout);
}
void YGraphEditorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  auto* editor = new EnvelopeEditorGraph(&parent, YString(), nullptr, YString(), 0, 0);
  // The constructor was given nullptr, so the editor gets its own envelope here, before the
  // element is read and the control is placed.
  editor->UseOwnEnvelope();
  BuildControlElement(*editor, parent, element, addToLayout);
}
void YVector2DEditorElementCreator::Create(YControl& parent, YXMLItem& element, bool addToLayout) {
  // Nothing is set between construction and reading, so an element without keys gives an editor
  // with the defaults of its class.
  BuildControlElement(*new YVector2DEditor(&parent, YString()), parent, element, addToLayout);
}
