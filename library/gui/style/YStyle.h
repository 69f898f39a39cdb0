// YStyle: how controls look and measure. Every window reads its style through YControl::GetStyle:
// the window's own, else the windows module's global one. The base owns the style's resource
// library and reads its definition (Load) into the look data every style shares: the colour table,
// the 50 metrics, the size factor and the text-shadow alphas. Its frame geometry comes from two
// per-kind hooks (GetKindBorders, GetCaptionHeight) that are 0 here, so the base itself is
// frameless: a control's outer extent is its inner one and it has no caption area. Textured and
// vector styles derive from it and answer these operations for real.
//
//   YStyle style;
//   style.AdoptResources(library);         // the definition tree, "ystyle" at its root
//   style.Load(module);                    // colours, metrics and size factor read
//   int32_t w = style.ScaleX(120);         // 120 at a size factor of 1, 180 at 1.5
//
// Until the first Load the base answers as a frameless style without looks (no fonts, metrics
// with their built-in defaults, an opaque white colour table, no message bitmaps; the built-in
// icons at 13 pixels and cursors are there). GUI thread only. The style does not
// own the controls it is asked about; DetachCaptionPanel is its cue to drop anything it keeps for
// one.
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
#include "gui/style/YStyleCursor.h"
#include "gui/style/YStyleInterface.h"

class YCheckBox;
class YBarButton;
class YControl;
class YParameterControl;
class YScrollBar;
class YSelector;
class YSplitter;
class YListControl;
class YMenuBar;
class YTabSet;
class YDrawer;
class YResourceLibrary;
class YWindowsModule;
class YStyleCursor;
class YXMLItem;
struct YInputEvent;
class YKnob;

struct YStyleCaption;
struct YStyleFrame;

class YStyle : public YStyleInterface {
 public:
  // No module, an empty name, empty per-control-kind entries, fonts without a face, the standard
  // icon table of empty masks, empty bitmaps, no resources and a size factor of 1. Throws
  // std::bad_alloc only.
  YStyle();
  YStyle(const YStyle&) = delete;
  YStyle& operator=(const YStyle&) = delete;
  ~YStyle() override;

  const YStyleClassInfo& GetClassInfo() const override;
  // Frees the current library first, then reads a new one from stream; when that fails the new
  // library is dropped too and the exception passes on: the style is left without resources.
  void LoadResources(YStream& stream) override;
  YStyle* GetStyleForWindow(YControl& window) noexcept override;
  // Frees the current library and takes library; the resources count as supplied from outside.
  void AdoptResources(std::shared_ptr<YResourceLibrary> library) override;
  // The resource library in its stored form; throws as GetResources without one.
  void WriteResources(YStream& stream) override;
  // The styles folder when set, else the folder of the owner module's library file, else (no owner,
  // or one without a library file) the interface's: the global data folder's "YStyles".
  YString GetStylesFolder() const override;
  // The style files ("ystyle") of GetStylesFolder, sorted, each as its name without folder and
  // extension.
  void ListStyleNames(YStringArray& names) override;
  // Reads the definition (GetResources' tree; LoadDefaultResources first without one): the
  // switches "InvertColors" and "EnableUpperCase", the main colours, "Resize" (below 0.1, above 10
  // or not a number: 1) and the size factor, the 50 metrics scaled by their axis, the icon size
  // (the icons freed), the message bitmaps, the eight fonts of the required "fonts", the colour
  // table and state alphas from "colors", and the text-shadow alphas from "contentrendering".
  // Throws YException "Style resources have not been loaded." when there is still no library,
  // "Could not find required subitem ({0})." for "fonts" or a font element but "large4", and "No
  // fonts are available on the system." when no font can be had at all; what was read before a
  // failure stays.
  void Load(YWindowsModule* owner) override;

  // The minimum size of control's style kind; (0, 0) for kinds outside the 25.
  YSize GetMinimumSize(const YControl& control) const override;
  // (0, caption height) with a caption type, else (0, twice the vertical content border).
  YSize GetFrameExtent(const YControl& control) const override;
  // True when point.y lies above the caption height (with a caption type) or the vertical content
  // border (without).
  bool IsInCaption(const YControl& control, YPoint point) const override;
  // The frame rectangle inside the frame borders and the content rectangle inside the content
  // borders (a native window's borders for both), each below the caption. A collapsed control
  // measures at the size it keeps for when it opens again.
  void GetClientRects(const YControl& control, YRect& frame, YRect& content) const override;
  // How far negative frame borders draw outside the control; (0, 0) for kinds outside the 25.
  YSize GetFrameOverhang(const YControl& control) const override;
  // Outer length from inner (axis 0 x, 1 y) and back: twice the frame border apart.
  int32_t GetOuterLength(const YControl& control, int32_t axis, int32_t innerLength) const override;
  int32_t GetInnerLength(const YControl& control, int32_t axis, int32_t outerLength) const override;
  // contentSize with the borders of variant on both sides, and the caption height (plus one
  // vertical border) instead of the vertical borders for a control with a caption type.
  YSize GetSizeForContent(const YControl& control, YSize contentSize, int32_t variant) const override;
  // With a caption type, rectangle's top becomes the caption height.
  void AdjustRectForCaption(const YControl& control, YRect& rectangle) const override;
  // The collapsed extent of control becomes 0 high (its kept size stays for when it opens).
  void CollapseControl(YControl& control) override;
  // None in the base.
  YControl* GetCaptionPanel(YControl& control) override;
  // The borders of a style kind (variant 0 the frame, 1 the content) and the caption height of a
  // kind and caption type: the look hooks of derived styles, 0 in the base.
  virtual YSize GetKindBorders(int32_t kind, int32_t variant) const;
  virtual int32_t GetCaptionHeight(int32_t kind, int32_t captionType, bool withoutTopBorder) const;
  // The caption record of a framed style kind ("window", "panel", "control", "display", "editor",
  // "edit", "menu") for caption type 1 to 3 (small, normal, large), or null: no caption. The base
  // style draws no frames.
  virtual const YStyleCaption* GetCaptionRecord(int32_t kind, int32_t captionType) const {
    (void)kind;
    (void)captionType;
    return nullptr;
  }
  // The title of control into its caption band: its caption object (a private copy in the caption's
  // font and colour) or else its window title, in the caption panel's title area moved down by
  // captionTextOffset and clipped to it, black or white by the panel's inversion with
  // captionTextColorBw (else style colour 0), faded by the state alphas, centred with centerText.
  // Font number, upper-case flag and clip are restored; a YException ends it quietly, anything
  // else is reported ("PaintCaption"). Nothing without a caption record or caption panel.
  virtual void PaintCaption(YControl& control, YDrawer& drawer);

  // The user's zoom of the GUI ("Resize"). Setting it makes the size factor the factor times the
  // screen scale the last Load found (1 before). Non-finite or non-positive factors are refused
  // (the factor stays): they would turn every length into garbage.
  double GetResizeFactor() const noexcept { return resizeFactor_; }
  void SetResizeFactor(double factor) noexcept;
  // length x the size factor, rounded half to even and saturated; unchanged while the factor lies
  // within 0.01 of 1, so that a factor that is 1 up to rounding keeps pixel-exact layouts.
  int32_t ScaleX(int32_t length) const noexcept override;
  int32_t ScaleY(int32_t length) const noexcept override;
  // The size factor: resize factor x screen scale.
  double GetScale() const noexcept override { return sizeFactor_; }

  // ---- painting look-ups ----
  // What painters ask about one control in one paint state (YControl::GetPaintState bits). This
  // base draws no frame and has no fonts, icons or records (null, metric 0), so a control painted
  // with it draws its content only. Its colours come from the ten-colour paint table (opaque white
  // until a style loads it): colour n, or n + 5 for a control the style draws inverted, its alpha
  // times the state factors of a given control (the disabled factor while paint-state bit 1 is
  // clear, the factors of bits 2, 4 and 8 while set; all 1 until a style loads them).
 public:
  // Told before control is painted, each paint; the base keeps control's inversion as it is.
  void UpdateInversion(YControl& control) override;
  // Paints control's frame through drawer (control coordinates); true: the content is painted too.
  // The base draws no frame; it fills a "button" with its "colorize" colour (when that is not
  // transparent) and a "progressbar" from the left with colour 2 as far as its normalized value,
  // clipped to 0..1.
  bool PaintFrame(YControl& control, YDrawer& drawer) override;
  // Font number (0 to 7) with its upper-case flag set from "EnableUpperCase" and, for a control,
  // the control's own upper-case flag; null for other numbers and until the first Load.
  YFont* GetFont(int32_t number, const YControl* control) override;
  // Colour number of the paint table (0 for a number outside it; 5 to 9 are the inverted ones):
  // without a control the entry itself; for a control drawn inverted the entry 5 further, and its
  // alpha times the state factor (YControl::GetPaintState bits): trunc of (fd x fh) x (ff x fc) x a
  // in single precision, clamped to 0..255, with fd the disabled alpha while bit 1 is clear and
  // ff, fh, fc the focused, highlighted and clicked alphas while bits 2, 4 and 8 are set (1 else).
  YColor GetColor(int32_t number, const YControl* control, uint8_t state) override;
  // colour with its alpha scaled by the state factor, then kept readable on the style's
  // background: the reference is 255 when colour 1 is light (largest component 129 or more) and the
  // control not drawn inverted, or dark and drawn inverted, else 0; a colour whose largest
  // component lies 140 or more from it is recoloured in byte HSV with saturation at most 128 and
  // value 255 (reference 255) or 96 (reference 0).
  YColor AdjustColor(YColor colour, const YControl* control, uint8_t state) override;
  // True when control is drawn inverted: its Inverted flag exclusive-or its InvertColors switch.
  // The base does not look at state.
  virtual bool IsInverted(const YControl& control, uint8_t state) const;
  // The control of control's title bar that shows item (the manual crops its picture from there);
  // the base style draws no bar controls of its own and answers null.
  virtual YControl* FindCaptionItemControl(YControl& control, YBarButton& item);
  static constexpr int32_t kPaintColorCount = 10;
  // Setting a number outside 0 to 9 changes nothing.
  void SetPaintColor(int32_t number, YColor colour) noexcept;
  // The alpha factors of the paint states, in the order disabled, bit 2, bit 4, bit 8.
  void SetStateFactors(float disabled, float bit2, float bit4, float bit8) noexcept;
  // The base answers the bright-background threshold and its rule, the tab set's side sizes and the
  // splitter's divider bands (YSplitter::kMetric...) with their defaults; 0 otherwise.
  static constexpr int32_t kMetricLayoutSpacing = 4;            // pixels between laid-out controls
  static constexpr int32_t kMetricGridColumns = 5;
  static constexpr int32_t kMetricTabSetLeftSize = 12;     // "TabSetLeftSize", 12
  static constexpr int32_t kMetricTabSetRightSize = 13;    // "TabSetRightSize", 12
  static constexpr int32_t kMetricTabSetOverlapSize = 14;  // "TabSetOverlapSize", 0
  static constexpr int32_t kMetricAutoColorInvertLimit = 27;     // "AutoColorInvertLimit", 128
  static constexpr int32_t kMetricAutoColorInvertPhysical = 28;  // "AutoColorInvertPhysical", 255
  // Until the first Load the built-in answers above; afterwards the loaded metric. 0 outside the
  // 50 either way.
  int32_t GetMetric(int32_t number) override;
  static constexpr int32_t kMetricValueButtonAlpha = 36;     // "ValueButtonAlpha"
  static constexpr int32_t kMetricValueButtonColorize = 37;  // "ValueButtonColorize"
  static constexpr int32_t kMetricBarMeterColorize = 32;     // "BarMeterColorize"
  static constexpr int32_t kMetricBarMeterMinLightness = 33;  // "BarMeterMinLightness"
  // The colour of a value control's bar: colour 1 for the control in its paint state, tinted by
  // its colourise amount k (metric 37 for k below 0; nothing for 0): lifted to saturation and value
  // 64 at least, then main colour 3 at alpha ((a + 1) x k) >> 8 with the colour's value blended over
  // it; then the control's background colour, when not transparent, at the colour's saturation and
  // value blended over it; then for a value-bar alpha p other than 0 the alpha scaled by
  // ((alpha + 1) x d) >> 8 (d = p, or metric 36 for p below 0).
  YColor GetValueControlColor(const YParameterControl& control) override;
  // The fill of a selector's selected cell: tinted as a value control's bar, and its alpha always
  // scaled (an alpha override of 0 makes it transparent).
  YColor GetSelectorColor(const YSelector& selector) override;
  // A bar meter's colour: colour 1 for the control, and with metric 32 g not 0 lifted to
  // saturation 64 and value metric 33 at least, main colour 0 at alpha (g x (a + 1)) >> 8 with the
  // colour's value blended over it.
  YColor GetBarMeterColor(const YControl& control) override;
  // Standard icon number (0 to 137; YStandardIcons.h), decoded from the built-in set of the icon
  // size on first use and kept until the next Load; it stays empty when it cannot be decoded. An
  // empty mask for other numbers.
  const YAlphaMask* GetStandardIcon(int32_t number) override;
  // Message picture number: 0 "yes", 1 "no", 2 "notice", 3 "question", 4 "exclamation", as the
  // last Load read it (empty before); an empty bitmap for other numbers.
  const YBitmap* GetMessageBitmap(int32_t number) override;
  // The alpha of the shadow under a control's texts, by its style kind (0 outside the 25 and
  // until a Load reads "contentrendering"); 0 draws none.
  uint8_t GetTextShadowAlpha(const YControl& control) override;
  // Main colour 4 at about half its alpha: (a x 128 + 128) >> 8.
  YColor GetSelectionColor() const noexcept override;

  // ---- input ----
  // Sees every event routed into control before the control does; nonzero consumes it. This base
  // and the textured style decline everything.
  int32_t HandleControlEvent(YControl& control, YInputEvent& event) override;
  // The style's picture for a cursor kind (0 to 15), decoded from the built-in table on first use
  // and kept for the style's life: its image, hot spot, alpha threshold 50 and its kind under "Scri".
  // An entry without an image when it cannot be decoded, and for other kinds. The window system
  // draws kinds 0 to 15 as its own shapes and the style's picture for the others.
  YStyleCursor* GetCursor(int32_t kind, const YControl& control, uint8_t state) override;
  // Layout hooks the base leaves empty: no caption panel to attach or drop.
  void AttachCaptionPanel(YControl& control) override;
  void DetachCaptionPanel(YControl& control) noexcept override;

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
  // The keyboard-focus mark of a control whose looks have no focused state of their own (list
  // boxes, trees, tab sets, knobs, sliders, switchers, value buttons, XY pads, selectors), laid
  // over what the control painted, in control coordinates.
  // The flat look marks no control.
  virtual void PaintFocusMark(YControl& control, YDrawer& drawer);
  // A splitter's divider band (kind 1 between rows, 2 between columns): the flat look fills it
  // with colour 3, brighter (colour 2) while it is dragged.
  virtual void PaintSplitter(YSplitter& splitter, YDrawer& drawer, const YRect& band, int32_t kind, bool active);
  // List, menu and tree rows share these two.
  virtual void PaintListItem(YListControl& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState,
                             bool current);
  virtual void PaintControlCheckBoxIcon(YListControl& list, YDrawer& drawer, uint32_t rowState,
                                        const YRect& rectangle);
  // A tree node's expander box (rectangle, around centre): the base outlines it in colour 3 and
  // draws a minus in colour 1 through centre, a plus while the node is closed.
  virtual void PaintTreeExpander(YListControl& control, YDrawer& drawer, const YRect& rectangle, YPoint centre,
                                 bool open);
  // One tree connector from one point to the other, one pixel wide: colour 3 in the base.
  virtual void PaintTreeLine(YListControl& control, YDrawer& drawer, YPoint from, YPoint to);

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
  // ---- sharing, settings and resources ----
  // Styles shared by several modules live in YWindows' list with a count of their users
  // (YStyleInterface); the window manager shares a style between settings it matches.
  // The style settings (YStyleSettings.cpp): an element with "MainColor0" to "MainColor4"
  // (RRGGBBAA), "InvertColors", "EnableUpperCase", "Resize", "ColorScheme" and the request
  // "SetDefaultColors" (colour scheme "ColorScheme" of the style "Style" replaces the colour keys,
  // ApplyDefaultColors in YStyleSettingsPresets.h).
  // Copies settings onto the definition root for the next Load: "Resize" as given ("1" when absent),
  // the switches as integers (absent 0) and the main colours given (absent ones keep the
  // definition's); "ColorScheme" (an optional '-' and digits; none or no digits 0) becomes the
  // colour scheme. A scheme request is resolved on a copy. Throws as GetResources without one.
  void ApplySettings(const YXMLItem& settings) override;
  // Writes the configured main colours (FormatColorHex), the two switches, the resize factor and,
  // when 0 or more, the colour scheme into settings; a "SetDefaultColors" there goes (a request is
  // never stored), as does a "ColorScheme" while the style has none. Throws as GetResources.
  void SaveSettings(YXMLItem& settings) const override;
  // True when settings describe this style: "Resize" (absent 1) within 1e-10 of the resize factor,
  // the switches' low bytes zero exactly when the style's are off, and every main colour settings
  // give equal to the configured one. A scheme request in settings is resolved first, in place.
  bool MatchesSettings(YXMLItem& settings) override;
  // A new style of the same kind, not registered, without settings. The base throws YException
  // "Service \"Clone style\" is not implemented." (kErrorNotImplemented).
  YStyle* CloneStyle() const override;
  // The resource library; throws YException "Style resources have not been loaded." without one.
  YResourceLibrary& GetResources() const;
  bool HasResources() const noexcept { return resources_ != nullptr; }
  bool AreResourcesSupplied() const noexcept { return resourcesSupplied_; }
  // LoadResources from the "ystyle" resource of the system's resource library; when that throws a
  // YException, ApplySettings of an empty settings item instead.
  void LoadDefaultResources();
  // The main colours "MainColor0" to "MainColor4" of element (ParseColorHex: RRGGBBAA, or RRGGBB at
  // alpha 255); absent ones opaque grey 0xFF7F7F7F, the fifth then the fourth without its alpha.
  static void ReadMainColors(const YXMLItem& element, YColor colours[5]);
  // The main colours as the definition gives them, before "InvertColors" inverts them.
  YColor GetConfiguredMainColor(int32_t index) const noexcept;
  bool GetInvertColors() const noexcept { return invertColors_; }
  bool GetEnableUpperCase() const noexcept { return enableUpperCase_; }
  int32_t GetColorScheme() const noexcept { return colorScheme_; }
  // What a colour-scheme preset sets directly (YStyleSettingsTarget::LoadPreset); Load reads them
  // from the definition again. An index outside 0 to 4 changes nothing.
  void SetConfiguredMainColor(int32_t index, YColor colour) noexcept;
  void SetInvertColors(bool on) noexcept { invertColors_ = on; }
  void SetEnableUpperCase(bool on) noexcept { enableUpperCase_ = on; }
  // The state alphas in the order disabled, focused, highlighted, clicked.
  float GetStateAlpha(int32_t index) const noexcept { return stateFactors_[index & 3]; }

 protected:
  // The library as a share, for a copy of the style that reads the same definition.
  std::shared_ptr<YResourceLibrary> ShareResources() const noexcept { return resources_; }
  // Frees the resource library: the style has none, and none supplied.
  void ReleaseResources() noexcept {
    resources_.reset();
    resourcesSupplied_ = false;
  }
  // A picture (LoadStyleBitmap, LoadStyleMask) wider or higher than side, as its header tells, is
  // left missing before its pixels are allocated; 0 (the default) sets no limit.
  void SetPictureSideLimit(int32_t side) noexcept { pictureSideLimit_ = side; }
  // resize as the resize factor ("Resize": below 0.1, above 10 or not a number counts as 1) and
  // the size factor it gives on the window system's screen scale.
  void ApplyResize(double resize) noexcept;

 public:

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

  // ---- style pictures and fonts ----
  // A picture of the resources into bitmap: TGA, else JPEG from the same resource (the JPEG
  // reader's YException passes on); a 1 x 1 bitmap of colour 0 when there is no such resource.
  // With scale, resized (nearest) by the size factor when that is below 1 or 1.5 and more: pictures
  // drawn for one size keep it in between. The picture then no longer follows the interface scale.
  void LoadStyleBitmap(YBitmap& bitmap, const YString& name, bool scale);
  // A mask of the resources into mask (one that cannot be read keeps the mask as it was; no such
  // resource: freed); with scale always resized by the size factor. It no longer follows the
  // interface scale.
  // Both leave a picture beyond the side limit (SetPictureSideLimit) missing.
  void LoadStyleMask(YAlphaMask& mask, const YString& name, bool scale);
  // The sizes of a font or face element: without "height" nothing changes; else "height" and
  // "width" (absent 0; below 1 the height) times factor, truncated, then scaled by the size factor
  // and kept within 1 to 1024 pixels (a size no face opens at, or none could be painted at).
  void ReadFontSize(const YXMLItem& element, double factor, float& width, float& height) const;
  // The side of the standard icons (ScaleY(13) by the last Load) and whether the large set is in use.
  int32_t GetIconSize() const noexcept { return iconSize_; }
  bool UsesLargeIcons() const noexcept { return iconSet_ != 0; }
  // How many built-in icons and cursors were decoded so far (each costs an inflate).
  int32_t GetDecodedPictureCount() const noexcept { return decodedPictures_; }

 private:
  // What an embedded font was last read with, so that a Load with unchanged fonts keeps the face.
  struct EmbeddedFontRecord {
    bool bold = false;
    bool italic = false;
    double height = 0.0;
    double width = 0.0;
  };
  void LoadFonts(YXMLItem& root);
  void LoadFont(int32_t number, const YXMLItem& element, double factor);
  // Selects a family into font number; false when the family cannot be selected.
  bool SelectFamily(int32_t number, const YFontDescription& description);
  // The embedded font file of resource id into font number; false on any YException.
  bool SelectEmbedded(int32_t number, const YString& id, bool bold, bool italic, double height, double width);

  int32_t iconSet_ = 0;  // 0 the small built-in set, 1 the large one
  int32_t iconSize_ = 13;
  int32_t decodedPictures_ = 0;
  EmbeddedFontRecord embeddedFonts_[8];
  // What out-of-range numbers get: kept empty.
  YAlphaMask noIcon_;
  YBitmap noBitmap_;
  YStyleCursor noCursor_;

 private:
  YString name_;
  YTaggedEntries<kControlKindEntryCount> controlKinds_[kControlKindCount];
  YFont baseFonts_[kBaseFontCount];
  std::unique_ptr<YAlphaMask[]> icons_;
  YBitmap baseBitmaps_[kBaseBitmapCount];

 public:
  // ---- main colours and the style kinds ----
  // The five effective main colours (the configured ones, brightness-inverted under
  // "InvertColors"; 0 before a Load) and the 25 style kinds, "empty" to "menubar".
  static constexpr int32_t kMainColorCount = 5;
  static constexpr int32_t kStyleKindCount = 25;
  static constexpr int32_t kMetricCount = 50;
  // 0 for an index outside 0 to 4; setting one there changes nothing.
  YColor GetMainColor(int32_t index) const noexcept;
  void SetMainColor(int32_t index, YColor colour) noexcept;
  // The minimum size of a style kind (derived styles fill them); setting one outside the 25
  // changes nothing.
  void SetKindMinimumSize(int32_t kind, YSize size) noexcept;

 private:
  YColor StateAdjusted(YColor colour, uint8_t state) const noexcept;
  // The borders of control: a native window's metrics 24 and 25, else GetKindBorders.
  YSize GetBorders(const YControl& control, int32_t variant) const;
  // Steps 1 to 5 of GetValueControlColor with the colourise amount and alpha given.
  YColor TintValueColor(const YControl& control, int32_t colorize, int32_t alpha, bool alwaysAlpha);
  void ReadColorTable(YXMLItem& root);

  YStyleCursor cursors_[16];
  YColor paintColors_[kPaintColorCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  int32_t metrics_[kMetricCount] = {};
  bool loaded_ = false;  // the metrics and fonts answer from the definition
  float stateFactors_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<YResourceLibrary> resources_;
  bool invertColors_ = false;
  bool enableUpperCase_ = false;
  YColor mainColors_[kMainColorCount] = {};
  YColor configuredMainColors_[kMainColorCount] = {};
  double resizeFactor_ = 1.0;
  double screenScale_ = 1.0;
  double sizeFactor_ = 1.0;
  int32_t colorScheme_ = -1;
  bool resourcesSupplied_ = false;
  int32_t pictureSideLimit_ = 0;  // SetPictureSideLimit
  YSize minimumSizes_[kStyleKindCount] = {};
  uint8_t textShadowAlphas_[kStyleKindCount] = {};
};
