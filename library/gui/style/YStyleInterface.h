// YStyleInterface: the root of every style. It holds what the window manager shares styles by (a
// reference count, the owning module, the folder style files are looked for in) and declares the
// style's operations in one fixed order, each with the neutral answer a style without looks gives.
// YStyle (YStyle.h) is the base every real style derives from; nothing else derives from this.
//
//   YStyleInterface& style = *window.GetStyle();
//   YStyleInterface* copy = style.CloneStyle();   // the base throws: not every style can be copied
//
// GUI thread only, except the reference count, which the window manager changes under its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YDrawer;
class YFont;
class YKnob;
class YListControl;
class YMenuBar;
class YParameterControl;
class YResourceLibrary;
class YScrollBar;
class YSelector;
class YSplitter;
class YStream;
class YStringArray;
class YStyleCursor;
class YTabSet;
class YWindowsModule;
class YXMLItem;
struct YInputEvent;

// What a style class tells about itself (the settings window lists styles by it).
struct YStyleClassInfo {
  const char* name;
  const char* description;
  const char* author;
  int32_t version;
  int32_t flags;
};

class YStyleInterface : public YEventReceiver {
 public:
  YStyleInterface() = default;
  ~YStyleInterface() override;

  virtual const YStyleClassInfo& GetClassInfo() const = 0;
  // Replaces the resource library by the one read from stream.
  virtual void LoadResources(YStream& stream) = 0;
  // The style object that serves window (a style may keep one variant per screen scale); this one.
  virtual YStyleInterface* GetStyleForWindow(YControl& window) noexcept;
  // Takes the library (the module hands over the one it read the style from).
  virtual void AdoptResources(std::shared_ptr<YResourceLibrary> library) = 0;
  virtual void WriteResources(YStream& stream) = 0;
  // The styles folder when set, else the global data folder's "YStyles".
  virtual YString GetStylesFolder() const;
  // The names of the style files there; none here.
  virtual void ListStyleNames(YStringArray& names);
  virtual void ApplySettings(const YXMLItem& settings);
  virtual void SaveSettings(YXMLItem& settings) const;
  // True when this style would come out of loading settings unchanged; false here. A style may
  // resolve requests inside settings first (a colour scheme asked for), so the element is the
  // caller's own to change.
  virtual bool MatchesSettings(YXMLItem& settings);
  // A new style of the same class; throws YException "Service \"Clone style\" is not implemented."
  // (kErrorNotImplemented) here.
  virtual YStyleInterface* CloneStyle() const;
  // Makes the style ready for owner's windows; here it only keeps the owner.
  virtual void Load(YWindowsModule* owner);
  virtual YControl* CreateSettingsPanel(YControl* parent);
  virtual const YAlphaMask* GetStandardIcon(int32_t number) = 0;
  virtual const YBitmap* GetMessageBitmap(int32_t number) = 0;
  virtual YFont* GetFont(int32_t number, const YControl* control) = 0;
  // The style's own picture for a cursor kind, or null to let the window system draw the kind.
  virtual YStyleCursor* GetCursor(int32_t kind, const YControl& control, uint8_t state) = 0;
  virtual YColor GetColor(int32_t number, const YControl* control, uint8_t state) = 0;
  virtual YColor GetSelectionColor() const noexcept;
  virtual YColor AdjustColor(YColor colour, const YControl* control, uint8_t state);
  virtual int32_t GetMetric(int32_t number) = 0;
  virtual uint8_t GetTextShadowAlpha(const YControl& control);
  virtual void AdjustRectForCaption(const YControl& control, YRect& rectangle) const = 0;
  // Outer length from inner (axis 0 x, 1 y) and back.
  virtual int32_t GetOuterLength(const YControl& control, int32_t axis, int32_t innerLength) const = 0;
  virtual int32_t GetInnerLength(const YControl& control, int32_t axis, int32_t outerLength) const = 0;
  // The frame and content rectangles of control at its current size, in its own coordinates.
  virtual void GetClientRects(const YControl& control, YRect& frame, YRect& content) const = 0;
  // True when point (control coordinates) lies in control's caption, where a press moves a window.
  virtual bool IsInCaption(const YControl& control, YPoint point) const = 0;
  virtual YSize GetFrameOverhang(const YControl& control) const = 0;
  virtual YSize GetMinimumSize(const YControl& control) const;
  // What the frame takes of a collapsed control: width 0 and the caption's height.
  virtual YSize GetFrameExtent(const YControl& control) const = 0;
  virtual void CollapseControl(YControl& control) = 0;
  virtual YControl* GetCaptionPanel(YControl& control) = 0;
  virtual int32_t ScaleX(int32_t length) const noexcept;
  virtual int32_t ScaleY(int32_t length) const noexcept;
  // The size factor lengths are scaled by; 1 here.
  virtual double GetScale() const noexcept;
  // The size of a control around content of contentSize (variant 0 the frame, 1 the content borders).
  virtual YSize GetSizeForContent(const YControl& control, YSize contentSize, int32_t variant) const = 0;
  // Prepares a control before it is measured or its appearance updated.
  virtual void AttachCaptionPanel(YControl& control) = 0;
  // Sees every event routed into control before the control does; nonzero consumes it.
  virtual int32_t HandleControlEvent(YControl& control, YInputEvent& event) = 0;
  // Told before control is painted, each paint.
  virtual void UpdateInversion(YControl& control);
  // Paints control's frame through drawer (control coordinates); true: the content is painted too.
  virtual bool PaintFrame(YControl& control, YDrawer& drawer) = 0;
  // Drops what the style keeps for control (it is being unrealized or destroyed).
  virtual void DetachCaptionPanel(YControl& control) noexcept = 0;
  virtual void NoOpHook();
  virtual double TrackerPositionToValue(YParameterControl& control, int32_t x) = 0;
  virtual YRect GetTrackerValueButtonRect(YParameterControl& control) = 0;
  virtual YRect GetVTrackerValueButtonRect(YParameterControl& control) = 0;
  virtual void GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height);
  virtual YColor GetValueControlColor(const YParameterControl& control);
  virtual YColor GetSelectorColor(const YSelector& selector);
  virtual YColor GetBarMeterColor(const YControl& control);
  virtual int32_t HandleScrollBarClick(YScrollBar& bar, YInputEvent& event) = 0;
  virtual int32_t GetScrollBarCursorKind(YScrollBar& bar, YPoint point) = 0;
  virtual void PaintControlCheckBoxIcon(YListControl& list, YDrawer& drawer, uint32_t rowState,
                                        const YRect& rectangle) = 0;
  virtual void PaintListItem(YListControl& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState,
                             bool current) = 0;
  virtual void PaintTreeExpander(YListControl& control, YDrawer& drawer, const YRect& rectangle, YPoint centre,
                                 bool open) = 0;
  virtual void PaintTreeLine(YListControl& control, YDrawer& drawer, YPoint from, YPoint to) = 0;
  virtual void PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected) = 0;
  virtual void PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted,
                                bool enabled) = 0;
  virtual void PaintSplitter(YSplitter& splitter, YDrawer& drawer, const YRect& band, int32_t kind,
                             bool active) = 0;

  // ---- sharing ----
  // The number of windows sharing the style; the window manager changes it under its lock, and it
  // is atomic so that a reader elsewhere never sees a torn value.
  int32_t GetReferenceCount() const noexcept { return references_.load(std::memory_order_relaxed); }
  int32_t AddReference() noexcept { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t ReleaseReference() noexcept { return references_.fetch_sub(1, std::memory_order_relaxed) - 1; }
  YWindowsModule* GetModule() const noexcept { return module_; }
  void SetModule(YWindowsModule* module) noexcept { module_ = module; }
  void SetStylesFolder(const YString& folder) { stylesFolder_ = folder; }

 protected:
  const YString& GetStylesFolderSetting() const noexcept { return stylesFolder_; }

 private:
  std::atomic<int32_t> references_{0};
  YWindowsModule* module_ = nullptr;
  YString stylesFolder_;
};
