// The creators of the GUI description's element names and value types, one class per name ("int"
// and "int32" share one), registered by the YControlTypeRegistry constructor.
//
// A layout creator appends its layout to the parent, reads the layout's attributes and builds every
// known child element for the same parent, each joining the parent's last layout at that moment (so
// a layout element nested directly in another appends a newer layout that later siblings join). A
// control creator builds the control with an empty name in parent, reads its description and, when
// asked to and it did not become the parent's client control, adds it to the parent's last layout
// with that layout's per-child attributes. Exceptions pass up; what was built before stays attached.
//
// A name whose layout or control class does not exist yet has a creator that builds nothing: its
// element is skipped as an unknown element is. Each such creator derives from YPendingElementCreator
// until its class joins; the set of names never changes.
#pragma once

#include <memory>

#include "gui/describe/YEnumTypes.h"
#include "gui/describe/YValueTypes.h"
#include "gui/system/YControlTypeRegistry.h"

// Builds nothing: the element and its subtree are left alone.
class YPendingElementCreator : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};

// Makes its value with Make (gui/describe/YValueTypes.h, gui/describe/YEnumTypes.h).
template <std::unique_ptr<YSetting> (*Make)(YXMLItem&)>
class YValueCreatorOf : public YValueTypeCreator {
 public:
  using YValueTypeCreator::YValueTypeCreator;
  [[nodiscard]] std::unique_ptr<YSetting> Create(YXMLItem& element) override { return Make(element); }
};

// Layouts.
// "grid"
class YGridElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "top"
class YTopElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "left"
class YLeftElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "right"
class YRightElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "bottom"
class YBottomElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "corner"
class YCornerElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "vertical"
class YVerticalElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "horizontal"
class YHorizontalElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "overlay"
class YOverlayElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "occupyborder"
class YOccupyBorderElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};

// Controls.
// "control"
class YControlElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "panel"
class YPanelElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "display"
class YDisplayElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "editor"
class YEditorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "container"
class YContainerElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "static"
class YStaticElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "label"
class YLabelElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "multilinestatic"
class YMultiLineStaticElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "button"
class YButtonElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "repeaterbutton"
class YRepeaterButtonElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "checkbox"
class YCheckBoxElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "comboedit"
class YComboEditElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "edit"
class YEditElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "multilineedit"
class YMultiLineEditElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "tabset"
class YTabSetElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "listbox"
class YListBoxElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "treecontrol"
class YTreeControlElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "menubar"
class YMenuBarElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "progressbar"
class YProgressBarElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "scrollbar"
class YScrollBarElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "tracker"
class YTrackerElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "vtracker"
class YVTrackerElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "rotator"
class YRotatorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "knob"
class YKnobElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "valuebutton"
class YValueButtonElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "zoomer" (range 0 to 1, page 1, position 0, minimum page 0.1; all four buttons)
class YZoomerElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "splitter" (without background; its cells filled by the children it builds)
class YSplitterElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "switcher"
class YSwitcherElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "selector" (without a value object; its items from "item" children)
class YSelectorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "directorytree" (the whole machine, directories only, decorated rows)
class YDirectoryTreeElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "coloreditor"
class YColorEditorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "colorselectbutton" (made unnamed and unbound, it opens the modal colour editor when clicked)
class YColorSelectButtonElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "filelistbox" (files only, with icons)
class YFileListBoxElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "fileselector" (unnamed, over the whole machine, no filter, flags 0x3E)
class YFileSelectorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "grapheditor" (an envelope editor control over an envelope of its own, enabled)
class YGraphEditorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "signalgeneratoreditor" (an oscillator editor over a generator of its own)
class YSignalGeneratorEditorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};
// "vector2deditor"
class YVector2DEditorElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override;
};

// Value types.
// "int" and "int32"
class YIntValueCreator final : public YValueCreatorOf<&CreateIntSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "int64"
class YInt64ValueCreator final : public YValueCreatorOf<&CreateInt64Setting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "int16"
class YInt16ValueCreator final : public YValueCreatorOf<&CreateInt16Setting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "float"
class YFloatValueCreator final : public YValueCreatorOf<&CreateFloatSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "double"
class YDoubleValueCreator final : public YValueCreatorOf<&CreateDoubleSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stepdouble"
class YStepDoubleValueCreator final : public YValueCreatorOf<&CreateStepDoubleSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "percents"
class YPercentsValueCreator final : public YValueCreatorOf<&CreatePercentsSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "signalgeneratorshape"
class YSignalGeneratorShapeValueCreator final : public YValueCreatorOf<&CreateSignalGeneratorShapeSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "frequency"
class YFrequencyValueCreator final : public YValueCreatorOf<&CreateFrequencySetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "frequencylog"
class YFrequencyLogValueCreator final : public YValueCreatorOf<&CreateFrequencyLogSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "frequencylinear"
class YFrequencyLinearValueCreator final : public YValueCreatorOf<&CreateFrequencyLinearSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "volume"
class YVolumeValueCreator final : public YValueCreatorOf<&CreateVolumeSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "panorama"
class YPanoramaValueCreator final : public YValueCreatorOf<&CreatePanoramaSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "pitch"
class YPitchValueCreator final : public YValueCreatorOf<&CreatePitchSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "timems"
class YTimeMsValueCreator final : public YValueCreatorOf<&CreateTimeMsSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stdicon"
class YStdIconValueCreator final : public YValueCreatorOf<&CreateStdIconSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stdbitmap"
class YStdBitmapValueCreator final : public YValueCreatorOf<&CreateStdBitmapSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stdcursor"
class YStdCursorValueCreator final : public YValueCreatorOf<&CreateStdCursorSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stdfont"
class YStdFontValueCreator final : public YValueCreatorOf<&CreateStdFontSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "stdcolor"
class YStdColorValueCreator final : public YValueCreatorOf<&CreateStdColorSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "horizontalobjectlayout"
class YHorizontalObjectLayoutValueCreator final : public YValueCreatorOf<&CreateHorizontalObjectLayoutSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "verticalobjectlayout"
class YVerticalObjectLayoutValueCreator final : public YValueCreatorOf<&CreateVerticalObjectLayoutSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "language"
class YLanguageValueCreator final : public YValueCreatorOf<&CreateLanguageSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "country"
class YCountryValueCreator final : public YValueCreatorOf<&CreateCountrySetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "threadpriority"
class YThreadPriorityValueCreator final : public YValueCreatorOf<&CreateThreadPrioritySetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "controltype"
class YControlTypeValueCreator final : public YValueCreatorOf<&CreateControlTypeSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "captiontype"
class YCaptionTypeValueCreator final : public YValueCreatorOf<&CreateCaptionTypeSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "modalvalue"
class YModalValueValueCreator final : public YValueCreatorOf<&CreateModalValueSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
// "checkboxstate"
class YCheckBoxStateValueCreator final : public YValueCreatorOf<&CreateCheckBoxStateSetting> {
 public:
  using YValueCreatorOf::YValueCreatorOf;
};
