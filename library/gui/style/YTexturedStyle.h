// YTexturedStyle: the style that takes its whole look from a style definition, a resource library
// whose tree has the root "ystyle". The definition is either handed in ready (AdoptResources: the
// program's embedded "ystyle", with the product's settings already merged over its root) or found
// by name in the styles folder (ApplySettings: "<Style>.ystyle", else "Neon.ystyle", else the first
// ".ystyle" or ".yrf" file there). A style keeps one variant per other screen scale its windows are
// on (GetStyleForWindow), built from the same definition at that scale.
//
//   YTexturedStyle style;
//   style.SetModule(module);
//   style.ApplySettings(item);               // "Style" = "Neon": <styles folder>/Neon.ystyle
//   style.Load(module);
//   YStyle* forWindow = style.GetStyleForWindow(window);   // a variant on a 2x screen
//
// Style files are outside input: a file above kLargestStyleFile bytes is refused before it is
// read, a picture larger than kLargestPictureSide on either side is left missing before its pixels
// are allocated, and a file-based definition that fails anywhere while loading gives way to the
// embedded "ystyle" with the settings applied to it. GUI thread only, like every style.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/settings/YXMLItem.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleButtonLooks.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YStyleKind.h"
#include "gui/style/YStyleKnob.h"
#include "gui/style/YStyleTracker.h"

class YTexturedStyle : public YStyle {
 public:
  static constexpr int64_t kLargestStyleFile = int64_t{64} << 20;
  static constexpr int32_t kLargestPictureSide = 4096;
  static constexpr int32_t kFramedKindCount = 7;
  // The containers whose knobs and rotators a definition may give looks of their own, one line a
  // container: its kind (YControl::GetContainerType) and the elements that hold the looks, read only
  // with enabled="1".
  struct KnobContext {
    int32_t containerKind;
    const char* knobElement;
    const char* rotatorElement;
  };
  static constexpr KnobContext kKnobContexts[] = {
      {kStyleKindControl, "knobincontrol", "rotatorincontrol"},
      {kStyleKindDisplay, "knobindisplay", "rotatorindisplay"},
      {kStyleKindEditor, "knobineditor", "rotatorineditor"},
  };
  static constexpr int32_t kKnobContextCount = static_cast<int32_t>(std::size(kKnobContexts));

  // Empty: no definition, no variants, empty settings, an empty name, scale 1.
  YTexturedStyle() = default;
  // The variants go first (they may share this style's library), then the style.
  ~YTexturedStyle() override;

  // "YTexturedStyle", "Universal textured style using XML definition", version 0, flags 1.
  const YStyleClassInfo& GetClassInfo() const override;
  // The instance for window's screen scale: this one within 1e-10 of its scale, else the variant of
  // that scale, made now when there is none (its "Resize" the settings' times the window's scale
  // over the screen scale). A variant that cannot be built leaves this style for the window.
  YStyle* GetStyleForWindow(YControl& window) noexcept override;
  // The button the bar made for item (YBarButton::GetControl), or null.
  YControl* FindCaptionItemControl(YControl& control, YBarButton& item) override;
  // Nothing while the resources were supplied. Otherwise keeps a copy of settings and loads the
  // definition they name ("Style") from GetStylesFolder, falling back to "Neon", then to the first
  // ".ystyle" file listed there, then the first ".yrf"; then the base applies settings onto it.
  // Throws YException "No styles are available. Please reinstall the software." when the folder
  // has none; a listed file that cannot be read gives way to the embedded "ystyle" (its YException
  // passes on only when that is missing too). Another exception than YException while reading the
  // named file is reported ("Load style") and taken as a failed read.
  void ApplySettings(const YXMLItem& settings) override;
  // The base's settings, then "Style" = the style name.
  void SaveSettings(YXMLItem& settings) const override;
  // False when the "Style" of settings (empty when absent) is not the style name, compared whole
  // without case and accents; otherwise the base's comparison.
  bool MatchesSettings(YXMLItem& settings) override;
  // A new textured style, not loaded, with this style's styles folder. A style whose definition was
  // supplied shares it with the copy (as with its variants): an embedded style has no file the copy
  // could find by name, and a supplied definition is never written to (ApplySettings leaves it).
  YStyle* CloneStyle() const override;
  // The style settings window (YStyleSettingsWindow) for owner and this style, not open yet: the
  // caller shows it (ShowModal or Open) and deletes it.
  YControl* CreateSettingsPanel(YControl* owner) override;
  // Drops every variant, then the base reads the definition (the embedded "ystyle" first when there
  // is none); the scale becomes the window system's screen scale. A file-based definition the base
  // cannot read is replaced by the embedded "ystyle" with the kept settings applied, read again.
  // Then every look is read in a fixed order with its fall-backs ("display" and "editor" stand in
  // by "control", "value" and "selector" by the edit body, an empty "vtracker" by the turned
  // "tracker", the in-context knobs and rotators only when "enabled"), and the kind table is filled
  // (YTexturedStyleLoad.cpp). Throws the looks' YException ("Could not find required attribute
  // (iconon)." for a "controlcheckbox" without its icons): the style is then unusable.
  void Load(YWindowsModule* owner) override;

  // ---- the control-kind table (YTexturedStyleLoad.cpp) ----
  // The record of a kind; an all-zero record outside 0 to 24.
  const YStyleKindRecord& GetKindRecord(int32_t kind) const noexcept;
  // The knob and rotator looks for a container kind (YControl::GetContainerType): the in-control,
  // in-display or in-editor variant when the definition enabled it, else the plain look.
  YStyleKnob& GetKnobLookFor(int32_t containerKind) noexcept;
  YStyleKnob& GetRotatorLookFor(int32_t containerKind) noexcept;
  // The look a knob or rotator control paints with (by its kind and its container), which its
  // layout and text measure with too.
  const YStyleKnob& GetKnobLookOf(const YControl& control) const noexcept;
  // The value and selector sets as the definition gave them (empty without), and the ones in use
  // (the edit frame's body without).
  const YStyleStateSet& GetValueSet() const noexcept { return valueSet_; }
  const YStyleStateSet& GetSelectorSet() const noexcept { return selectorSet_; }
  YStyleStateSet& GetValueSetInUse() noexcept { return *valueInUse_; }
  YStyleStateSet& GetSelectorSetInUse() noexcept { return *selectorInUse_; }

  // ---- dispatch by kind (YTexturedStylePaint.cpp) ----
  // The control's bright-background flag from the look its kind paints in its paint state; the
  // parent's (cleared without one) for a kind without a look; nothing while the flag is fixed.
  void UpdateInversion(YControl& control) override;
  // The background and frame of the control's kind; true (paint the content), or for the sliders
  // the tracker painter's answer. Sliders, knobs and rotators end with their focus mark.
  bool PaintFrame(YControl& control, YDrawer& drawer) override;
  // While control holds its window's keyboard focus and the window is active: the outline of the
  // check box's focused state (the mark buttons, check boxes and edits show) around the control's
  // whole extent, blended over it at that state's opacity. Nothing else, nor without that state,
  // nor for a menu's list (kind 23), whose selector row shows where the keys act.
  void PaintFocusMark(YControl& control, YDrawer& drawer) override;
  // A scroll bar whose parent has this shape colour (style colour 1 in the parent's paint state)
  // takes the "imagedark" and "locatordark" sets: its largest channel below 128, as under a parent
  // drawn on a bright background. A bar without a parent takes the normal ones.
  static bool TakesDarkScrollBarSets(YColor parentShapeColour) noexcept;

  // ---- layout hooks (YTexturedStyleLayout.cpp) ----
  // The base rule, inverted once more while clicked (state bit 8) for a kind with invertclicked.
  bool IsInverted(const YControl& control, uint8_t state) const override;
  // The kind record's borders; both variants are the same here.
  YSize GetKindBorders(int32_t kind, int32_t variant) const override;
  // Sliders showing a value button: its rectangle; knobs and rotators: the image's rows (of the look
  // they paint with), beside the image with a value button; others the base, a clicked button shifted by its look's content
  // move; then the kind's content offset.
  void GetClientRects(const YControl& control, YRect& frame, YRect& content) const override;
  // The caption height (plus the border unless the body lies under the caption), else twice the
  // border; as wide as the caption panel's minimum.
  YSize GetFrameExtent(const YControl& control) const override;
  // Knobs, rotators and scroll bars and the progress bar at least their image; others the base.
  YSize GetSizeForContent(const YControl& control, YSize contentSize, int32_t variant) const override;
  // The caption panel and the style blocks of its buttons dropped.
  void DetachCaptionPanel(YControl& control) noexcept override;

  // The definition, or null.
  YResourceLibrary* GetDefinition() const noexcept { return HasResources() ? &GetResources() : nullptr; }
  // A copy of the settings last applied (empty before); with a supplied definition, from Load on,
  // the attributes of its root.
  const YXMLItem& GetSettings() const noexcept { return settings_; }
  // The screen scale this instance was built for (1 until the first Load).
  double GetInstanceScale() const noexcept { return scale_; }
  int32_t GetVariantCount() const noexcept { return static_cast<int32_t>(variants_.size()); }
  YTexturedStyle* GetVariant(int32_t index) const noexcept { return variants_[static_cast<size_t>(index)]; }

  // The layout hook: a control with a caption record (GetCaptionRecord) gets its caption strip, made once
  // and re-placed on every layout (AttachCaptionPanel).
  void AttachCaptionPanel(YControl& control) override;

  // ---- frames with caption bands ----
  // The frame of a framed style kind (window 2, panel 3, control 4, display 5, editor 6, edit 17,
  // menu 23), null for the other kinds.
  YStyleFrame* GetStyleFrame(int32_t kind) noexcept;
  const YStyleFrame* GetStyleFrame(int32_t kind) const noexcept;
  // The caption of that frame for caption type 1 to 3, else null.
  const YStyleCaption* GetCaptionRecord(int32_t kind, int32_t captionType) const override;
  // captionHeight, plus topBorder unless withoutTopBorder, of GetCaptionRecord; 0 without one.
  int32_t GetCaptionHeight(int32_t kind, int32_t captionType, bool withoutTopBorder) const override;

  // ---- scroll bar, button, check box, tab, menu bar, list, tree and splitter looks ----
  // (YStyleItemPainters.cpp) The looks these hooks and painters use; the control-kind table reads them.
  YStyleItemLooks& GetItemLooks() noexcept { return itemLooks_; }
  const YStyleItemLooks& GetItemLooks() const noexcept { return itemLooks_; }
  // The arrow size of the bar's look (x of the horizontal one for a bar of type 15, else y of the
  // vertical one) and its locator minimum along the bar.
  void GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) override;
  // The icon mask of the row's check state (2 grayed, 1 or 3 on, 0 off) in colour 1, its alpha
  // scaled by the icon alpha times the state factors of the drawer's control state, centred in
  // rectangle and never enlarged.
  void PaintControlCheckBoxIcon(YListControl& list, YDrawer& drawer, uint32_t rowState,
                                const YRect& rectangle) override;
  // The selected-item set of a selected row, then the selector of the current one over it (the
  // menu's sets for a menu, type 23); the bright-background flag then follows the selected-item
  // state, or comes back from the saved flag when neither was painted.
  void PaintListItem(YListControl& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState,
                     bool current) override;
  // A disc of radius width / 2 - 2 around the rectangle's middle: open, in the contrast colour with
  // a line-colour outline; closed, in the line colour with a cross through centre in the contrast
  // colour, parentCrossOffset in from the rectangle. A radius below 1 draws no disc and no outline.
  void PaintTreeExpander(YListControl& control, YDrawer& drawer, const YRect& rectangle, YPoint centre,
                         bool open) override;
  void PaintTreeLine(YListControl& control, YDrawer& drawer, YPoint from, YPoint to) override;
  // The bar's selected-item or item set, then the bright-background flag by its state.
  void PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected) override;
  void PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted, bool enabled) override;
  // The vertical band set for kind 2, else the horizontal one, in its clicked state while active.
  void PaintSplitter(YSplitter& splitter, YDrawer& drawer, const YRect& band, int32_t kind, bool active) override;

  // ---- knob and slider looks ----
  // (YStyleKnob.cpp, YStyleTracker.cpp) The looks of the knob and rotator kinds and of the slider
  // kinds; the control-kind table reads them.
  YStyleKnob& GetKnobLook() noexcept { return knobLook_; }
  YStyleKnob& GetRotatorLook() noexcept { return rotatorLook_; }
  YStyleTracker& GetTrackerLook() noexcept { return trackerLook_; }
  YStyleTracker& GetVTrackerLook() noexcept { return vtrackerLook_; }
  YStyleTracker& GetProgressBarLook() noexcept { return progressBarLook_; }
  // The share of the horizontal slider look's travel at x on the control's whole rectangle (0 for
  // a travel of no length), and the value button of the slider looks there ((0, 0, -1, -1) for none).
  double TrackerPositionToValue(YParameterControl& control, int32_t x) override;
  YRect GetTrackerValueButtonRect(YParameterControl& control) override;
  YRect GetVTrackerValueButtonRect(YParameterControl& control) override;
  // The knob's name and value text measured in the look it paints with (GetKnobLookOf).
  void GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height) override;

  // The tag under which the style hangs its block on a control it annotates: "CSBC" in memory order.
  static constexpr int32_t kStyleBlockTag = YTag("CSBC");  // 0x43425343
  // The table the block hangs in: a control's (YControl::kTaggedEntryCount entries, checked where
  // the search is defined).
  static constexpr int32_t kStyleBlockTableSize = 16;
  // The block stored under kStyleBlockTag in tags (a control's GetTaggedEntries()), or null. Every
  // entry after entry 0 is searched before entry 0, which holds the block only when the others
  // were taken first. unused is not read.
  virtual YTaggedObject* FindStyleBlock(int32_t unused,
                                        const YTaggedEntries<kStyleBlockTableSize>& tags) const noexcept;

 private:
  // Reads the style file at path as the definition; refused above kLargestStyleFile bytes.
  void LoadStyleFile(const YString& path);
  // The embedded "ystyle" as the definition (not counted as supplied); false when there is none.
  bool LoadEmbeddedDefinition() noexcept;
  // Steps 5 and 6 of ApplySettings: "Neon", then the first style file listed in folder.
  void LoadFallbackStyle(const YString& folder);
  void DeleteVariants() noexcept;

  YXMLItem settings_;
  double scale_ = 1.0;
  std::vector<YTexturedStyle*> variants_;  // owned; one entry added at a time
  bool fromFile_ = false;  // the definition came from a style file (outside input)
  YStyleFrame frames_[kFramedKindCount];  // by GetStyleFrame's kinds, in their order
  YStyleItemLooks itemLooks_;
  YStyleKnob knobLook_;
  YStyleKnob rotatorLook_;
  YStyleTracker trackerLook_;
  YStyleTracker vtrackerLook_{true};
  YStyleTracker progressBarLook_;

  // The check box's body, then its state's caption or mark.
  void PaintCheckLook(YCheckBox& box, YDrawer& drawer, const YRect& rect);
  // Read by Load (YTexturedStyleLoad.cpp).
  void LoadLooks();
  void FillKindTable();
  bool hasDisplay_ = false;
  bool hasEditor_ = false;
  YStyleStateSet valueSet_;
  YStyleStateSet selectorSet_;
  YStyleStateSet* valueInUse_ = &valueSet_;
  YStyleStateSet* selectorInUse_ = &selectorSet_;
  // By kKnobContexts; a variant is in use while the definition enabled its element.
  YStyleKnob knobVariants_[kKnobContextCount];
  YStyleKnob rotatorVariants_[kKnobContextCount];
  bool knobVariantInUse_[kKnobContextCount] = {};
  bool rotatorVariantInUse_[kKnobContextCount] = {};
  YStyleKindRecord kinds_[kStyleKindTotal];
};
