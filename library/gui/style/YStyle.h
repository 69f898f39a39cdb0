// YStyle: how controls look and measure. Every window reads its style through YControl::GetStyle:
// the window's own, else the windows module's global one. This base is frameless: a control's outer
// extent is its inner one, it has no borders and no title area, and it keeps nothing per control.
// Textured and vector styles derive from it and answer these operations for real.
//
//   YStyle style;
//   window.SetStyle(&style);               // the window lays itself out again
//   int32_t w = style.ScaleX(120);         // 120 at a resize factor of 1, 180 at 1.5
//
// GUI thread only. The style does not own the controls it is asked about; ForgetControl is its cue
// to drop anything it keeps for one.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

class YCheckBox;
class YControl;
class YParameterControl;
class YScrollBar;
class YSelector;
class YListBox;
class YMenuBar;
class YTabSet;
class YDrawer;
class YResourceLibrary;
class YWindowsModule;
class YStyleCursor;
class YXMLItem;
struct YInputEvent;
class YKnob;

struct YStyleFrame;

class YStyle {
 public:
  // No module, an empty name, empty per-control-kind entries, fonts without a face, the standard
  // icon table of empty masks, empty bitmaps and a scale of 1. Throws std::bad_alloc only.
  YStyle();
  YStyle(const YStyle&) = delete;
  YStyle& operator=(const YStyle&) = delete;
  virtual ~YStyle() = default;

  // The style object that serves window (a style may hand out per-window copies); this one.
  virtual YStyle* GetStyleForWindow(YControl& window) noexcept;
  // Prepares a control before it is measured or its appearance updated.
  virtual void PrepareControl(YControl& control);
  // Drops what the style keeps for control (it is being unrealized or destroyed).
  virtual void ForgetControl(YControl& control) noexcept;

  virtual YSize GetLayoutBorder(const YControl& control) const;
  // Width 0 and the height of the title area: none in a frameless style.
  virtual YSize GetCollapsedSize(const YControl& control) const;
  // True when point (window coordinates) lies in the title bar of control's window, where a press
  // starts a move: above the title-bar height of its control and caption type. A frameless style
  // has no title bar.
  virtual bool IsInTitleBar(const YControl& control, YPoint point) const;
  // The frame and inner rectangles of control at its current size, in its own coordinates.
  virtual void GetFrameRects(const YControl& control, YRect& frame, YRect& inner) const;
  virtual YSize GetMinimumFrameSize(const YControl& control) const;
  // Outer length from inner (axis 0 x, 1 y) and back: equal without a frame.
  virtual int32_t GetOuterLength(const YControl& control, int32_t axis, int32_t innerLength) const;
  virtual int32_t GetInnerLength(const YControl& control, int32_t axis, int32_t outerLength) const;
  virtual YSize GetOuterSize(const YControl& control, YSize contentSize) const;
  // The frame record for a style frame type and frame kind (YControl's), or null: a frame
  // without a caption. The base style draws no frames.
  virtual const YStyleFrame* GetFrameRecord(int32_t frameType, int32_t frameKind) const {
    (void)frameType;
    (void)frameKind;
    return nullptr;
  }

  // The factor every style length is scaled by (the user's zoom of the GUI).
  double GetResizeFactor() const noexcept { return resizeFactor_; }
  // Non-finite or non-positive factors are refused (the factor stays): they would turn every
  // length into garbage.
  void SetResizeFactor(double factor) noexcept;
  // length x factor, rounded to nearest; unchanged within 0.01 of 1 so that a factor that is 1 up
  // to rounding keeps pixel-exact layouts.
  int32_t ScaleX(int32_t length) const noexcept;
  int32_t ScaleY(int32_t length) const noexcept;

 private:
  double resizeFactor_ = 1.0;

 public:
  // ---- display scale ----
  // The variant of this style for the display scale of window's monitor. Styles that draw from
  // textures hand out a clone per scale; this one serves every scale itself.
  virtual YStyle* GetScaledStyle(YControl& window) noexcept {
    (void)window;
    return this;
  }
  // The display scale this style variant draws at (1.0 at 100 %).
  virtual double GetScaleFactor() const noexcept { return 1.0; }

  // ---- painting look-ups ----
  // What painters ask about one control in one paint state (YControl::GetPaintState bits). This
  // base draws no frame and has no fonts, icons or records (null, metric 0), so a control painted
  // with it draws its content only. Its colours come from the ten-colour paint table (opaque white
  // until a style loads it): colour n, or n + 5 for a control the style draws inverted, its alpha
  // times the state factors of a given control (the disabled factor while paint-state bit 1 is
  // clear, the factors of bits 2, 4 and 8 while set; all 1 until a style loads them).
 public:
  // Told before control is painted, each paint.
  virtual void BeforePaint(YControl& control);
  // Paints control's frame through drawer (control coordinates); true: the content is painted too.
  // The base draws no frame; it fills a "button" with its "colorize" colour (when that is not
  // transparent) and a "progressbar" from the left with colour 2 as far as its normalized value,
  // clipped to 0..1.
  virtual bool PaintFrame(YControl& control, YDrawer& drawer);
  virtual YFont* GetFont(int32_t number, const YControl* control);
  // Colour number of the paint table (0 for a number outside it; 5 to 9 are the inverted ones).
  virtual YColor GetColor(int32_t number, const YControl* control, uint8_t state);
  // colour with its alpha scaled as GetColor scales it, then kept readable on the style's
  // background: the reference is 255 when colour 1 is light (largest component 129 or more) and the
  // control not drawn inverted, or dark and drawn inverted, else 0; a colour whose largest
  // component lies 140 or more from it is recoloured in byte HSV with saturation at most 128 and
  // value 255 (reference 255) or 96 (reference 0).
  virtual YColor AdjustColor(YColor colour, const YControl* control, uint8_t state);
  // True when control is drawn inverted (its Inverted flag in the base).
  virtual bool DrawsInverted(const YControl& control) const;
  static constexpr int32_t kPaintColorCount = 10;
  // Setting a number outside 0 to 9 changes nothing.
  void SetPaintColor(int32_t number, YColor colour) noexcept;
  // The alpha factors of the paint states, in the order disabled, bit 2, bit 4, bit 8.
  void SetStateFactors(float disabled, float bit2, float bit4, float bit8) noexcept;
  // The base answers the bright-background threshold and its rule (kMetric... below); 0 otherwise.
  static constexpr int32_t kMetricLayoutSpacing = 4;            // pixels between laid-out controls
  static constexpr int32_t kMetricGridColumns = 5;
  static constexpr int32_t kMetricTabSetLeftSize = 12;     // "TabSetLeftSize", 12
  static constexpr int32_t kMetricTabSetRightSize = 13;    // "TabSetRightSize", 12
  static constexpr int32_t kMetricTabSetOverlapSize = 14;  // "TabSetOverlapSize", 0
  static constexpr int32_t kMetricAutoColorInvertLimit = 27;     // "AutoColorInvertLimit", 128
  static constexpr int32_t kMetricAutoColorInvertPhysical = 28;  // "AutoColorInvertPhysical", 255
  virtual int32_t GetMetric(int32_t number);
  static constexpr int32_t kMetricValueButtonAlpha = 36;     // "ValueButtonAlpha"
  static constexpr int32_t kMetricValueButtonColorize = 37;  // "ValueButtonColorize"
  // The colour of a value control's bar: colour 1 for the control in its paint state, its alpha
  // scaled by ((alpha + 1) x d) >> 8 for a value-bar alpha p other than 0 (d = p, or metric 36 for
  // p below 0). The base tints nothing; styles with colorize amounts apply them.
  virtual YColor GetValueControlColor(const YParameterControl& control);
  // The fill of a selector's selected cell: colour 1 for the selector in its paint state, its alpha
  // scaled by ((alpha + 1) x d) >> 8 with d the selector's alpha override, or metric 36 for an
  // override below 0 (an override of 0 makes it transparent). The base tints nothing: a colorize
  // amount (the selector's, or metric 37 below 0) waits for the styles that apply it.
  virtual YColor GetSelectorColor(const YSelector& selector);
  virtual const YAlphaMask* GetStandardIcon(int32_t number);
  virtual const YBitmap* GetStyleRecord(int32_t number, const YControl* control, uint8_t state);
  // The alpha of the shadow under a control's texts; 0 draws none.
  virtual uint8_t GetTextShadowAlpha(const YControl& control);

  // ---- input ----
  // Sees every event routed into control before the control does; nonzero consumes it. This base
  // and the textured style decline everything.
  virtual int32_t PreviewEvent(YControl& control, YInputEvent& event) {
    (void)control;
    (void)event;
    return 0;
  }
  // The style's own picture for a cursor kind, or null to let the window system draw the kind.
  virtual YStyleCursor* GetCursor(int32_t kind, const YControl& control, uint8_t state) {
    (void)kind;
    (void)control;
    (void)state;
    return nullptr;
  }

  // ---- scroll bars ----
  // The scroll bar's mouse events and cursor. The base hands the arrow length to the bar's track
  // input and answers 9 "move" while dragging or over the thumb, 4 "link" over an arrow (c below
  // the arrow length a or above the bar's length less a) and 0 elsewhere; its "hscrollbar" and
  // "vscrollbar" frame updates the thumb and fills track and thumb flatly (colours 0 and 2).
  virtual int32_t HandleScrollBarClick(YScrollBar& bar, YInputEvent& event);
  virtual int32_t GetScrollBarCursorKind(YScrollBar& bar, YPoint point);
  // The arrow length and the minimum thumb length the base uses: both the bar's cross length.
  virtual void GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb);

  // ---- value controls ----
  // The tracker's value at x (control coordinates): the share of the client width left of x,
  // (x - client left) / (client width - 1), clamped to 0..1; 0 for a client one pixel wide.
  virtual double TrackerPositionToValue(YParameterControl& control, int32_t x);
  // Where a tracker and a vertical slider show their value text (control coordinates, inclusive);
  // the base shows none: the empty rectangle (0, 0, -1, -1).
  virtual YRect GetTrackerValueButtonRect(YParameterControl& control);
  virtual YRect GetVTrackerValueButtonRect(YParameterControl& control);
  // The size a knob needs for its value text and label; the base measures nothing (0 x 0).
  virtual void GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height);

  // ---- list rows ----
  // A row's background (row state bits of YListItem: 8 selected) and the check box of a row
  // (states 1 and 2 marked). The base fills a selected row with colour 2 and outlines the current
  // one in colour 3; the box is an outline in colour 3, filled with colour 1 for state 1 and half
  // filled for state 2.
  // A menu bar's title cell under its caption: the flat look fills a highlighted enabled title
  // with colour 2.
  virtual void PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted, bool enabled);
  // One tab of a tab set into rectangle: the flat look outlines every tab in colour 3 and fills the
  // selected one with colour 2 first.
  virtual void PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected);
  virtual void PaintListItem(YListBox& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState, bool current);
  virtual void PaintControlCheckBoxIcon(YListBox& list, YDrawer& drawer, uint32_t rowState, const YRect& rectangle);

 protected:
  static bool IsValueControlType(int32_t type) noexcept;
  void PaintValueFrame(YParameterControl& control, YDrawer& drawer, int32_t type);
  // A check box's square (a circle with the radio look) at its left end, centred vertically and
  // 2 pixels in: an outline in colour 3, for state 1 filled with colour 1 inside a 2-pixel margin,
  // for state 2 its lower half filled (the radio look: a dot a third of the circle). The state's
  // caption, when one is set, is painted into the square instead.
  void PaintCheckBoxFrame(YCheckBox& box, YDrawer& drawer);
  // The base's scroll-bar frame, for styles that keep it.
  void PaintScrollBarFrame(YScrollBar& bar, YDrawer& drawer);

 public:
  // ---- sharing and settings ----
  // Styles shared by several modules live in YWindows' list with a count of their users; the count
  // changes only under the system's windows lock (YWindows takes it).
 public:
  int32_t GetReferenceCount() const noexcept { return references_; }
  int32_t AddReference() noexcept { return ++references_; }
  int32_t ReleaseReference() noexcept { return --references_; }
  YWindowsModule* GetModule() const noexcept { return module_; }
  void SetModule(YWindowsModule* module) noexcept { module_ = module; }
  // True when this style would come out of loading settings unchanged, so a module asking for a
  // style with them may share it. The base matches nothing.
  virtual bool MatchesSettings(const YXMLItem& settings) const;
  // The base keeps no settings: loading changes nothing, storing writes nothing.
  virtual void LoadSettings(const YXMLItem& settings);
  virtual void StoreSettings(YXMLItem& settings) const;
  // Takes the style description of library (its tree, with the settings merged into it before the
  // next Initialise, and its resources), keeping a share of it: the library lives as long as the
  // style or a copy of it needs it, whichever module made it. The base has none to read.
  virtual void LoadDefinition(std::shared_ptr<YResourceLibrary> library);
  // Prepares the style for module after its settings changed; the base takes the module.
  virtual void Initialise(YWindowsModule* module);
  // A new style of the same kind, not registered, without settings; one given a definition passes
  // it on, as LoadDefinition would (a copy of an embedded style has no style file to fall back on).
  // The base throws YException "Service \"Clone style\" is not implemented." (kErrorNotImplemented).
  virtual YStyle* Clone() const;

  // ---- the base state the style readers fill ----
  static constexpr int32_t kControlKindCount = 16;
  static constexpr int32_t kControlKindEntryCount = 8;
  static constexpr int32_t kBaseFontCount = 8;
  static constexpr int32_t kStandardIconCount = 138;
  static constexpr int32_t kBaseBitmapCount = 5;
  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  // Indexes outside the tables are the caller's error (asserted).
  YTaggedEntries<kControlKindEntryCount>& GetControlKindEntries(int32_t kind) noexcept;
  YFont& GetBaseFont(int32_t number) noexcept;
  // The icon table entry the style readers fill; null once DestroyIconTable ran.
  YAlphaMask* GetIconTableEntry(int32_t number) noexcept;
  YBitmap& GetBaseBitmap(int32_t number) noexcept;
  // Frees the standard icons; later look-ups give null.
  void DestroyIconTable() noexcept { icons_.reset(); }

 private:
  YString name_;
  YTaggedEntries<kControlKindEntryCount> controlKinds_[kControlKindCount];
  YFont baseFonts_[kBaseFontCount];
  std::unique_ptr<YAlphaMask[]> icons_;
  YBitmap baseBitmaps_[kBaseBitmapCount];

 public:
  // ---- main colours and per-type rendering ----
  // The five main colours the styles set from their settings ("MainColor0" to "MainColor4"; 0 on
  // the base), and one content-rendering byte per control type (0 on the base) that painters read.
  static constexpr int32_t kMainColorCount = 5;
  static constexpr int32_t kControlTypeCount = 256;
  // 0 for an index outside 0 to 4; setting one there changes nothing.
  YColor GetMainColor(int32_t index) const noexcept;
  void SetMainColor(int32_t index, YColor colour) noexcept;
  // The fifth main colour with its alpha a made (a x 128 + 128) >> 8: about half as opaque.
  YColor GetTranslucentMainColor() const noexcept;
  // The byte for control's ControlType; 0 for a type outside the table.
  uint8_t GetContentRendering(const YControl& control) const noexcept;
  void SetContentRendering(int32_t controlType, uint8_t rendering) noexcept;
  // Two values a style may hand its painters; the base gives 0 and 0.
  virtual void GetValuePair(int32_t& first, int32_t& second) const;

 private:
  int32_t references_ = 0;
  YWindowsModule* module_ = nullptr;
  YColor mainColors_[kMainColorCount] = {};
  YColor paintColors_[kPaintColorCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  float stateFactors_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  YColor ScaleAlphaByState(YColor colour, uint8_t state) const noexcept;
  uint8_t contentRendering_[kControlTypeCount] = {};
};
