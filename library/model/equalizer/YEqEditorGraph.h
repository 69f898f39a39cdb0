// YEqEditorGraph: the graph object through which the user edits an equalizer's bands, its model
// half. Every band is a point at (X, Y) = (log10 Hz, dB); beside it two width handles (its Q), above
// or below it a dynamic-gain handle (a dynamic band's Depth), a ring while it is selected. This half
// holds the data, the value-to-pixel mapping, the lengths, colours, handle places and texts the
// painting uses, and the whole input side: presses, drags, double-clicks, the wheel and the right
// button against the editor's YGraphSurface, the cursor asked for and the help lines.
//
//   YEqEditorGraph& graph = equalizer.editorGraph;           // set up by the equalizer
//   graph.OnBandChanged.AddCallback(&owner, &Owner::OnBandChanged);
//   graph.UpdateMapping(surface);                            // after every view change
//   if (graph.HandleInput(surface, event) != 0) return;      // handled
//
// Notifications. OnPointPressed and OnPointMenu are posted to the deferred-call queue; every other
// one runs its callbacks at once, inside the handler, after the lock is released. Changed bands are
// notified at once with DisplayFlags kNotifyEveryChange, else collected per pointer (bands 0 to 255)
// and notified at the release.
//
// Threads: the GUI thread. Edits of band values hold Lock (the owner's processing lock, which the
// audio thread waits for) exclusively around the value writes only; band fields are written with
// relaxed stores, as the band parameters write them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphSurface.h"

class YEqualizerBand;
class YEqualizerBandList;
class YXMLItem;
class YEqEditorGraph;

// OnPointSelected, OnPointPressed, OnPointMenu, OnBandChanged, OnBandToggled.
struct YEqEditorBandArgs {
  void* queue;
  YEqEditorGraph* graph;
  int64_t reserved;
  int32_t band;
};

// OnPointInput, OnWidthInput, OnDynamicGainInput: the event is a copy that lives while the
// callbacks run.
struct YEqEditorInputArgs {
  void* queue;
  void* reserved;
  int64_t band;
  const YInputEvent* event;
};

// What one input pointer (0 the mouse, 1 to 15 touch contacts) is doing.
struct YEqPointerState {
  static constexpr int32_t kRecordedBands = 256;

  int32_t pointBand = -1;
  int32_t widthBand = -1;
  int32_t dynamicBand = -1;
  // Set by the handle hit tests only: the handle was grabbed left of the point (width) or above it
  // (dynamic gain), or the handle works signed. 0 until a hit test sets it, so an Alt + Shift drag
  // of a point before any handle was grabbed narrows the band when moved up.
  bool grabbedSide = false;
  bool selecting = false;
  YPoint lastPosition;
  std::bitset<kRecordedBands> changedBands;

  // Back to idle; grabbedSide keeps its value.
  void Reset() noexcept;
  bool Drags() const noexcept { return pointBand >= 0 || widthBand >= 0 || dynamicBand >= 0; }
};

class YEqEditorGraph : public YGraphObject {
 public:
  static constexpr int32_t kPointerCount = 16;
  static constexpr int32_t kPaletteSize = 10;
  static constexpr uint8_t kObjectFlags = 0x73;

  // HandleFlags bits.
  static constexpr uint8_t kDynamicHandles = 0x01;
  static constexpr uint8_t kDynamicAbove = 0x02;
  static constexpr uint8_t kDynamicBelow = 0x04;
  static constexpr uint8_t kWidthHandles = 0x08;
  static constexpr uint8_t kWidthLeft = 0x10;
  static constexpr uint8_t kWidthRight = 0x20;
  static constexpr uint8_t kSignedDynamic = 0x40;
  static constexpr uint8_t kSignedWidth = 0x80;
  // DisplayFlags bits.
  static constexpr uint8_t kNotifyEveryChange = 0x01;
  static constexpr uint8_t kGuideLeft = 0x02;
  static constexpr uint8_t kGuideRight = 0x04;
  static constexpr uint8_t kGuideUp = 0x08;
  static constexpr uint8_t kGuideDown = 0x10;
  static constexpr uint8_t kShowPoints = 0x20;
  static constexpr uint8_t kRectangleSelection = 0x40;

  // The construction values; the owning equalizer then calls SetUp.
  explicit YEqEditorGraph(YEqualizerBandList& bands) noexcept;
  YEqEditorGraph(const YEqEditorGraph&) = delete;
  YEqEditorGraph& operator=(const YEqEditorGraph&) = delete;

  // The owner's part of the set-up: HandleFlags for the band list's kind (no dynamic-gain handles
  // in the side chain, signed dynamic gain in the dynamic-band equalizer), the outputs of the
  // pressed band and of the width drag.
  void SetUp(int32_t* currentBand, bool* widthDragging) noexcept;

  // ---- data ----
  YEqualizerBandList& Bands() const noexcept { return bands_; }
  // The band list's limits as (X minimum, X maximum, Y minimum, Y maximum).
  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept;
  // The same for an editor that takes the graph's ranges as its own (its axes and readout then
  // read log10 Hz and dB).
  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) override {
    static_cast<const YEqEditorGraph&>(*this).GetRange(xMin, xMax, yMin, yMax);
  }
  // The editor's mapping onto the band list, following the zoom per the graph's flags.
  bool UpdateMapping(const YGraphSurface& surface) noexcept;
  // The bands as "point" children of item; true.
  bool SaveState(YXMLItem& item);
  // The bands replaced by the "point" children of item, then clamped into the limits.
  void LoadState(YXMLItem& item);

  // ---- what the painting uses ----
  // Lengths in pixels of the editor's style: the point radius r, the nearest and farthest distance
  // of a handle from its point, the half-thickness of a handle's bar and the half-length of its
  // end mark.
  struct Lengths {
    int32_t radius;
    int32_t nearest;
    int32_t farthest;
    int32_t barHalf;
    int32_t markHalf;
  };
  // Every length is clamped to kLengthLimit: a damaged style scale must not give a ring mask of
  // gigabytes, and the hit tests read the same clamped values.
  static constexpr int32_t kLengthLimit = 4096;
  Lengths GetLengths(const YGraphSurface& surface) const;
  // The paint's first step: PointRadius, which the hit tests use until the next paint, becomes the
  // scaled BaseRadius; returns the lengths.
  Lengths PreparePaint(const YGraphSurface& surface) {
    const Lengths lengths = GetLengths(surface);
    PointRadius = lengths.radius;
    return lengths;
  }
  // A band's place: rounded for painting, truncated toward zero for hit tests.
  YPoint PaintPosition(const YEqualizerBand& band) const noexcept;
  YPoint HitPosition(const YEqualizerBand& band) const noexcept;

  // The colours of one paint, from the style colour 1 and the style's metrics 41 and 42.
  struct Colors {
    YColor graph;             // the graph colour with its alpha a0
    uint32_t graphAlpha;      // a0
    uint32_t disabledAlpha;   // (a0 x 51) >> 8
    uint32_t bandAlphaFactor; // metric 41 + 1
    YColor guide;             // the graph colour with ((a0 + 1) x metric 42) >> 8
    uint32_t brightness;      // the style colour's largest channel, within 50 ... 200
  };
  Colors GetColors(YColor styleColor, int32_t metric41, int32_t metric42) const noexcept;
  // Band i's colour with its base alpha: its palette entry scaled to the brightness, or the graph
  // colour for an entry of alpha 0. Bands from the tenth on repeat the palette.
  YColor GetBandColor(const Colors& colors, int32_t band) const noexcept;
  // The alpha of the band's point, handles and band-coloured guides, from its colour's base alpha.
  uint32_t GetPointAlpha(const Colors& colors, const YEqualizerBand& band, YColor bandColor) const noexcept;
  static uint32_t GetRingAlpha(uint32_t pointAlpha) noexcept { return ((pointAlpha + 1) * 60) >> 8; }
  // The rectangle selection: filled with the style colour 3 at alpha (its alpha x 50 + 50) >> 8,
  // outlined in kSelectionOutline; its corners mapped to pixels (rounded) and ordered.
  static constexpr YColor kSelectionOutline = 0xFF030000u;
  static YColor GetSelectionFill(YColor styleColor3) noexcept {
    return (styleColor3 & 0xFFFFFFu) | ((((styleColor3 >> 24) * 50 + 50) >> 8) << 24);
  }
  YRect GetSelectionPixels() const noexcept;
  // The selection ring's outer radius P (the style's 8 plus the point radius), at most kLengthLimit.
  int32_t GetRingRadius(const YGraphSurface& surface) const;

  // Where a band's handles lie (x of width handles, y of dynamic-gain handles), and their bar and
  // end-mark rectangles; count 0, 1 or 2.
  struct Handles {
    int32_t count = 0;
    int32_t at[2] = {0, 0};
    YRect bar[2];
    YRect mark[2];
  };
  Handles GetWidthHandles(const YEqualizerBand& band, YPoint point, const Lengths& lengths) const noexcept;
  Handles GetDynamicGainHandles(const YEqualizerBand& band, YPoint point, const Lengths& lengths) const noexcept;

  // Band types with width handles (and a Q line), and bands showing a dynamic-gain handle.
  bool HasWidth(const YEqualizerBand& band) const noexcept;
  bool ShowsDynamicGain(const YEqualizerBand& band) const noexcept;
  // "Q 0.71", or a dynamic band's "HO" shelves' "Q 87.5%"; "Dynamic gain +3.00 dB".
  YString FormatBandQ(const YEqualizerBand& band) const;
  static YString FormatDynamicGain(const YEqualizerBand& band);
  // The readout while pointer 0 drags (empty otherwise): for a point ReadoutFormatter, or the
  // editor's readout of (X, Y) with the Q and dynamic-gain lines; for a handle its line.
  YString GetReadout(const YGraphSurface& surface) const;
  // Sets the readout (value 0) when pointer 0 drags something.
  void UpdateReadout(YGraphSurface& surface) const;

  // ---- input ----
  // 1 when the graph handled the event, else 0. Events whose pointer number is outside 0 ... 15 are
  // not handled and change nothing.
  int32_t HandleInput(YGraphSurface& surface, const YInputEvent& event);
  // The cursor kind (YGraphSurface::kCursor...) at a point in editor coordinates.
  int32_t GetCursorKind(const YGraphSurface& surface, YPoint point) const;
  // Appends the five help lines as "controlitem" children of item.
  void GetHelp(YXMLItem& item) const;

  // The band whose point, width strip or dynamic-gain strip contains p, or -1. With a pointer the
  // handle tests set its grabbedSide.
  int32_t HitTestPoint(YPoint p) const noexcept;
  int32_t HitTestWidth(const YGraphSurface& surface, YEqPointerState* pointer, YPoint p) const;
  int32_t HitTestDynamicGain(const YGraphSurface& surface, YEqPointerState* pointer, YPoint p) const;

  // ---- fields ----
  std::array<YEqPointerState, kPointerCount> Pointers;
  double SelectionRect[4] = {0.0, 0.0, 0.0, 0.0};  // (X, Y, X, Y) in band units
  int32_t RightPressBand = -1;
  int32_t BaseRadius = 8;
  int32_t PointRadius = 8;  // of the last paint; the hit tests use it
  YString (*ReadoutFormatter)(const YEqEditorGraph& graph, const YEqualizerBand& band) = nullptr;
  int32_t* CurrentBandOut = nullptr;  // not owned
  bool* WidthDragOut = nullptr;       // not owned
  YLockable* Lock = nullptr;          // not owned; copied from the equalizer by every update
  // The selection ring of the last paint's size, kept so that a paint only draws it; the painting
  // rebuilds it when the ring's size changes.
  YAlphaMask RingMask;
  std::array<YColor, kPaletteSize> Palette;
  YEvent<YEqEditorBandArgs> OnPointSelected;
  YEvent<YEqEditorBandArgs> OnPointPressed;
  YEvent<YEqEditorBandArgs> OnPointMenu;
  YEvent<YEqEditorBandArgs> OnBandChanged;
  YEvent<YEqEditorBandArgs> OnBandToggled;
  YEvent<YEqEditorInputArgs> OnPointInput;
  YEvent<YEqEditorBandArgs> OnReserved;  // never raised
  YEvent<YEqEditorInputArgs> OnWidthInput;
  YEvent<YEqEditorInputArgs> OnDynamicGainInput;
  uint8_t HandleFlags = 0x3F;
  uint8_t DisplayFlags = 0x7B;

 private:
  struct Context;

  int32_t LeftPress(Context& c);
  int32_t Move(Context& c);
  int32_t LeftRelease(Context& c);
  int32_t DoubleClick(Context& c);
  int32_t RightPress(Context& c);
  int32_t RightRelease(Context& c);
  int32_t Wheel(Context& c);

  int32_t SelectedCount() const noexcept;
  void NotifyBandChanged(YEqPointerState& pointer, bool notify, int32_t band);
  void RaiseBand(YEvent<YEqEditorBandArgs>& event, int32_t band);
  void PostBand(YEvent<YEqEditorBandArgs>& event, int32_t band);
  void RaiseInput(YEvent<YEqEditorInputArgs>& event, int32_t band, const YInputEvent& input);
  void PinPointer(Context& c);
  YLockable* CurrentLock() const noexcept;

  YEqualizerBandList& bands_;
};
