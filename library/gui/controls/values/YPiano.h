// YPiano: a piano keyboard, one key per MIDI note number (60 = C4), always starting with a C; the
// user selects one key or marks a set of keys with the left button. Octave j is labelled "C" and
// first octave number + j (C-1 ... C9 by default). Types: 0 the keys fitted to the width (nothing
// scrolls), 1 with two scroll buttons at its ends, 2 with a zoom bar ("Zoomer") that also sets the
// octave width, 3 with a zoom bar and its zoom-in and zoom-out buttons. Without mark flags the
// selected key is the only marked key.
//
//   YPiano* piano = new YPiano(panel, YString("Piano"), 2);
//   piano->Changed.AddCallback(&panel, &Panel::OnKey);                     // posted when a press selects a key
//   piano->BindSelectedKey(YValueLink<int32_t>::Bind(panel.note), true);   // shared, and scrolled into view
//   piano->SelectKey(69);                                                  // A4 marked, nothing posted
//
// Lengths are unscaled pixels at the style's size factor 1; an octave is 112 of them times the
// octave zoom (1 to 16). The scroll position counts pixels at zoom 1. The key areas are those of
// the last paint: before the first paint no key can be hit. A key count below 1 paints nothing,
// hits nothing and measures 0 wide. GUI thread only; the change and click events run from the
// deferred-call queue.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YValueLink.h"

class YRepeaterButton;
class YZoomer;

class YPiano : public YControl {
 public:
  static constexpr int32_t kControlType = 1;  // "nobackground"
  static constexpr int32_t kDefaultKeyCount = 128;
  static constexpr int32_t kDefaultFirstOctave = -1;
  // Flag bits.
  static constexpr uint8_t kOwnsMarkFlags = 0x01;
  static constexpr uint8_t kOwnsHighlightFlags = 0x02;
  static constexpr uint8_t kFitToWidth = 0x04;
  static constexpr uint8_t kOctaveLabels = 0x08;
  static constexpr uint8_t kKeepSelectedKeyInView = 0x10;
  static constexpr uint8_t kHasZoomBar = 0x20;
  // An octave's width in units, the scroll buttons' step and the label strip's height (unscaled).
  static constexpr int32_t kOctaveUnits = 112;
  static constexpr int32_t kScrollButtonStep = 55;
  static constexpr int32_t kLabelStripHeight = 14;
  static constexpr int32_t kMinimumZoom = 1;
  static constexpr int32_t kMaximumZoom = 16;
  // A scroll button's step lives in this tagged entry of the button (a YTaggedNumber).
  static constexpr int32_t kScrollStepTag = YTag("PIBS");
  // Standard icons of the scroll buttons: "lefttriangle", "righttriangle".
  static constexpr int32_t kLeftIcon = 9;
  static constexpr int32_t kRightIcon = 8;
  // The keys' own colours (alpha from style colour 1).
  static constexpr YColor kWhiteKeyColor = 0xF0F0F0;
  static constexpr YColor kGreyCColor = 0xB4B4B4;  // every C, from 13 keys on
  static constexpr YColor kBlackKeyColor = 0x141414;
  // The style colours the key colour choices fall back to.
  static constexpr int32_t kMarkedStyleColor = 2;
  static constexpr int32_t kMarkedHighlightedStyleColor = 3;
  static constexpr int32_t kHighlightedStyleColor = 4;

  // A style colour number and an explicit colour, used instead when its alpha is not 0.
  struct YColorChoice {
    int32_t styleColor = 0;
    YColor colour = 0;
  };

  YPiano(YControl* parent, const YString& name, int32_t type);
  ~YPiano() override;

  // ---- model ----
  int32_t GetType() const noexcept { return type_; }
  uint8_t GetPianoFlags() const noexcept { return flags_; }
  YZoomer* GetZoomBar() const noexcept { return zoomBar_; }
  YRepeaterButton* GetLeftButton() const noexcept { return leftButton_; }
  YRepeaterButton* GetRightButton() const noexcept { return rightButton_; }
  int32_t GetKeyCount() const noexcept { return keyCount_; }
  // Takes effect at the next paint.
  void SetKeyCount(int32_t count) noexcept { keyCount_ = count; }
  // The keys' height in unscaled pixels; 0 for the whole client height.
  int32_t GetKeyHeight() const noexcept { return keyHeight_; }
  void SetKeyHeight(int32_t height) noexcept { keyHeight_ = height; }
  int32_t GetFirstOctaveNumber() const noexcept { return firstOctave_; }
  void SetFirstOctaveNumber(int32_t number) noexcept { firstOctave_ = number; }
  void SetOctaveLabelsShown(bool shown) noexcept;
  // Texts that replace the generated labels, one per octave from the first (centred); octaves past
  // the list keep their generated label.
  void SetOctaveLabels(std::vector<YString> labels) { octaveLabels_ = std::move(labels); }
  // Asks the piano to keep its selected key in view after each layout (without mark flags).
  void SetKeepSelectedKeyInView(bool keep) noexcept;

  int32_t GetSelectedKey() const noexcept { return selectedKey_.Get(); }
  const YValueLink<int32_t>& GetSelectedKeyLink() const noexcept { return selectedKey_; }
  // The selected key by the value-link rule; when that changed anything the piano repaints and,
  // with scrollIntoView, scrolls the key the link gives into view.
  void BindSelectedKey(const YValueLink<int32_t>& link, bool scrollIntoView = false);
  // BindSelectedKey with the key as the link's own value. Nothing is posted: only the user's press
  // tells the listeners.
  void SelectKey(int32_t key) { BindSelectedKey(YValueLink<int32_t>::Assign(key), false); }
  // The octave zoom in force, kept within 1 ... 16 whatever a shared variable holds.
  int32_t GetOctaveZoom() const noexcept;
  YValueLink<int32_t>& ZoomLink() noexcept { return zoom_; }
  YValueLink<int32_t>& ScrollLink() noexcept { return scroll_; }
  int32_t GetHoveredKey() const noexcept { return hoveredKey_; }

  // Mark and highlight flags, one byte per key (non-zero: set). An owned copy or a borrowed array of
  // count bytes (the caller keeps it alive); keys past the array are neither marked nor
  // highlighted. Null (or an empty copy) removes them: the selected key is the marked one again.
  void SetMarkFlags(std::vector<uint8_t> flags);
  void BorrowMarkFlags(uint8_t* flags, int32_t count);
  void SetHighlightFlags(std::vector<uint8_t> flags);
  void BorrowHighlightFlags(uint8_t* flags, int32_t count);
  bool HasMarkFlags() const noexcept { return marks_.data != nullptr; }
  bool IsMarked(int32_t key) const noexcept;
  bool IsHighlighted(int32_t key) const noexcept;

  // Explicit colours of the marked, highlighted and marked-and-highlighted keys (alpha 0: the style's
  // colours 2, 4 and 3).
  void SetMarkedColor(YColor colour) noexcept { markedColor_.colour = colour; }
  void SetHighlightedColor(YColor colour) noexcept { highlightedColor_.colour = colour; }
  void SetMarkedHighlightedColor(YColor colour) noexcept { bothColor_.colour = colour; }

  // ---- geometry ----
  // The keyboard's width at zoom 1, Scale(112) x key count / 12 (0 for no keys).
  int32_t GetKeyboardWidth() const;
  // Fit mode: a repaint only. With a zoom bar its range, which clamps; otherwise the position kept
  // within 0 ... keyboard width - visible width. Repaints.
  void ScrollTo(int32_t position);
  // 0 in fit mode; the zoom bar's position rounded (and written to the scroll link); else the link.
  int32_t GetScrollPosition();
  // Centres the key when its estimated place lies outside the view (not in fit mode, nor while the
  // client area is empty).
  void ScrollKeyIntoView(int32_t key);
  // The key of the last paint under point (control coordinates), or -1.
  int32_t KeyAt(YPoint point) const noexcept;
  // The key areas of the last paint (a black key's lower area is empty); empty past them.
  YRect GetUpperRect(int32_t key) const noexcept;
  YRect GetLowerRect(int32_t key) const noexcept;
  size_t GetKeyRectCapacity() const noexcept { return upper_.capacity(); }

  // ---- input ----
  // What a left press on key does: a marked key's flag inverted, or (without mark flags) the key
  // selected unless it already is; a change posts the change event and repaints. The click event
  // is posted every time. Keys outside the keyboard hit nothing.
  void ClickKey(int32_t key);
  // The zoom bar's delegated zoom events: the octave zoom one up (16 from 15) or one down (1 below 3).
  void OnZoomIn(const YControlArgs& args);
  void OnZoomOut(const YControlArgs& args);
  // A scroll button: ScrollTo(current position + the button's tagged step).
  void OnScrollButton(const YControlClickArgs& args);

  // ---- YControl ----
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Wider only: the keys keep their height, a wider keyboard shows more of them. Not the union of
  // its buttons and zoom bar, which would follow whatever those answer.
  uint8_t GetResizableAxes() override { return 1; }
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;

  // After every left-button press, whatever it hit: {null, the piano, 0}.
  YEvent<YControlArgs> ClickEvent;

 private:
  struct YKeyFlags {
    std::vector<uint8_t> owned;
    uint8_t* data = nullptr;
    int32_t count = 0;
  };
  static void Store(YKeyFlags& flags, std::vector<uint8_t>&& owned) noexcept;
  static void Borrow(YKeyFlags& flags, uint8_t* data, int32_t count) noexcept;
  static bool IsSet(const YKeyFlags& flags, int32_t key) noexcept;
  void UpdateOwnershipFlags() noexcept;

  bool IsFitted() const noexcept { return (flags_ & kFitToWidth) != 0; }
  int32_t ScaleX(int32_t length) const;
  int32_t ScaleY(int32_t length) const;
  int32_t GetVisibleWidth() const noexcept;
  // The zoom bar's range for the present width and zoom, without notification.
  void UpdateZoomBarRange();
  void OnZoomBarChanged(const YControlArgs& args);
  void SetHoveredKey(int32_t key);
  YColor ResolveChoice(YDrawer& drawer, const YColorChoice& choice) const;
  // The colour of key k (semitone within its octave), before hovering.
  YColor KeyColor(YDrawer& drawer, int32_t key, int32_t semitone, uint32_t baseAlpha) const;
  // Both rectangle arrays sized for count keys, their capacity a power of two above 2.
  void ResizeKeyRects(int32_t count);

  int32_t type_;
  uint8_t flags_ = kOctaveLabels;
  int32_t hoveredKey_ = -1;
  YZoomer* zoomBar_ = nullptr;
  YRepeaterButton* leftButton_ = nullptr;
  YRepeaterButton* rightButton_ = nullptr;
  YValueLink<int32_t> scroll_{0};
  YValueLink<int32_t> selectedKey_{0};
  YValueLink<int32_t> zoom_{kMinimumZoom};
  std::vector<YRect> upper_;
  std::vector<YRect> lower_;
  YKeyFlags marks_;
  YKeyFlags highlights_;
  std::vector<YString> octaveLabels_;
  YColorChoice markedColor_{kMarkedStyleColor, 0};
  YColorChoice highlightedColor_{kHighlightedStyleColor, 0};
  YColorChoice bothColor_{kMarkedHighlightedStyleColor, 0};
  int32_t firstOctave_ = kDefaultFirstOctave;
  int32_t keyCount_ = kDefaultKeyCount;
  int32_t keyHeight_ = 0;
};
