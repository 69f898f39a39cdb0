// YStyleStateSet: the look of one part of a control (a window's body, a caption band, a button
// face, a knob's arc, a tracker's pointer ...) in its seven interaction states, with an opacity per
// state, the part's inner border and content shift, the least border a layout of its children
// keeps, and whether the part is drawn inverted while clicked. Read from one element of the style
// definition: the element's own state-level attributes are the defaults of every state, its
// "normal", "focused", "hl", "focusedhl", "clicked", "clickedhl" and "disabled" children the states.
//
//   YStyleStateSet set;
//   LoadStyleStateSet(set, element, style, kStyleScaleOversampled);
//   set.Paint(control, drawer, rect, control.GetPaintState(), YStyleImageFit::kResizable);
//   const YStyleStateChoice chosen = set.Select(control.GetPaintState());   // the look alone
//
// A set owns its states, a state its image entries. GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "gui/style/YStyleState.h"

class YControl;
class YDrawer;
class YStyle;
class YXMLItem;

// Which images LoadStyleState brings to the style's size: only oversampled ones (the usual case),
// every one, or none (the knob loader sizes its own).
enum YStyleScaling : int32_t {
  kStyleScaleNone = -1,
  kStyleScaleOversampled = 0,
  kStyleScaleAll = 1,
};

// The state to paint for a control's paint flags and the opacity to paint it at.
struct YStyleStateChoice {
  int32_t state = 0;  // YStyleStateSet::State
  uint8_t opacity = 0;
};

class YStyleStateSet {
 public:
  enum State : int32_t { kNormal, kFocused, kHighlighted, kFocusedHighlighted, kClicked, kClickedHighlighted, kDisabled };
  static constexpr int32_t kStateCount = 7;
  // The paint flags of YControl::GetPaintState.
  enum PaintFlag : uint8_t { kPaintEnabled = 1, kPaintFocused = 2, kPaintHighlighted = 4, kPaintClicked = 8 };

  // Every state empty and unloaded, every number 0 (LoadStyleStateSet gives the defaults).
  YStyleStateSet() noexcept = default;
  YStyleStateSet(const YStyleStateSet&) = delete;
  // A whole copy of source: every state's fields (settings, shape, images as deep copies, sizes,
  // loaded flag, knob fields), then the opacities, borders, offsets, layout borders and
  // invertClicked. Throws std::bad_alloc with this set unchanged.
  YStyleStateSet& operator=(const YStyleStateSet& source);

  // The state for paint flags (bit 1 enabled, 2 focused, 4 highlighted, 8 clicked) among the loaded
  // ones, and its opacity: disabled (else normal) at the disabled opacity; clicked the clicked
  // states when loaded, at the clicked (highlighted: clickedhl) opacity even when falling back to
  // the unclicked choice; otherwise focusedhl, focused, hl or normal, whichever is loaded first, at
  // the opacity the focused and highlighted bits alone index.
  YStyleStateChoice Select(uint8_t paintFlags) const noexcept;

  // The chosen state painted into rect (inclusive) at its opacity (YStyleState::Paint).
  void Paint(const YControl& control, YDrawer& drawer, const YRect& rect, uint8_t paintFlags, YStyleImageFit fit);

  // Before a load: every state's entries freed and its loaded flag cleared, the borders, offsets,
  // layout borders and invertClicked 0. Opacities, settings and shapes stay (every load reads them).
  void Reset() noexcept;

  // The set turned a quarter turn clockwise, for the vertical form of a control: every image's
  // bitmap turned (its variants dropped), its minw and minh swapped and its hcorner and vcorner;
  // each state's minw and minh, hfill and vfill, shape width and height, rectangle borders and
  // offsets swapped; then the set's borders, offsets and layout borders. Opacities stay. Throws
  // std::bad_alloc when a turned picture finds no memory: the set is then as it was.
  void Transpose();

  YStyleState states[kStateCount];
  uint8_t opacities[kStateCount] = {};
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  int32_t defaultLayoutBorderX = 0;
  int32_t defaultLayoutBorderY = 0;
  uint8_t invertClicked = 0;
};

// Reads element into set: the built-in default state with element's own settings and shape over
// it; "normal" (added to element, empty, when missing) and each other state present, from that
// default; the opacities ("normalalpha" ... "Disabledalpha", 255; any ASCII case), "borderx" and
// "bordery" (2), "contentoffsetx", "contentoffsety", "deflayoutborderx", "deflayoutbordery" and
// "invertclicked" (0). When normal's images were oversampled (factor b >= 2) the borders and
// offsets are scaled to the style and divided by b, else kept as written; the layout borders are
// always scaled. Throws the image entries' failures ("Could not find required attribute (id)."
// and the adjustments') with set unchanged.
void LoadStyleStateSet(YStyleStateSet& set, YXMLItem& element, YStyle& style, YStyleScaling scaling);

// Reads one state element into state from parent's settings and shape: its images in document
// order, each oversampled one (or with kStyleScaleAll every one) resized to the style's size at its
// factor with its corners, and the shape's metrics scaled when anything was; then FinishStyleState.
// Returns the oversampling factor of the last image resized, 1 when none. An "Oversampling" below 1
// counts as 1. Throws as LoadStyleStateSet, with state unchanged.
int32_t LoadStyleState(YStyleState& state, const YXMLItem& element, YStyle& style, const YStyleState& parent,
                       YStyleScaling scaling);
