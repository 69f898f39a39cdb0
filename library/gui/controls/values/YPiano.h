// YPiano: a piano keyboard, one key per MIDI note number (60 = C4), on which the user selects a
// key. Types: 0 the keys fitted to the width, 1 with scroll buttons, 2 with a zoom bar ("Zoomer"),
// 3 with a zoom bar and its zoom buttons. Here the selection model: the selected key (in a linked
// variable or the piano's own), the flags, and what a click on a key does. Without mark flags the
// selected key is the only marked key.
//
//   YPiano* piano = new YPiano(panel, YString("Piano"), 2);
//   piano->Changed.AddCallback(&panel, &Panel::OnKey);   // posted when a click selects a key
//   piano->SelectKey(69);                                 // A4 marked, nothing posted
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"

class YZoomer;

class YPiano : public YControl {
 public:
  static constexpr int32_t kControlType = 1;  // "nobackground"
  static constexpr int32_t kDefaultKeyCount = 128;
  // Flag bits.
  static constexpr uint8_t kFitToWidth = 0x04;
  static constexpr uint8_t kOctaveLabels = 0x08;
  static constexpr uint8_t kKeepSelectedKeyInView = 0x10;
  static constexpr uint8_t kHasZoomBar = 0x20;

  YPiano(YControl* parent, const YString& name, int32_t type);

  int32_t GetType() const noexcept { return type_; }
  uint8_t GetPianoFlags() const noexcept { return flags_; }
  YZoomer* GetZoomBar() const noexcept { return zoomBar_; }
  int32_t GetKeyCount() const noexcept { return keyCount_; }
  int32_t GetSelectedKey() const noexcept { return *selectedKey_; }
  // The selected key lives in *link from now on (null: the piano's own variable); repaints.
  void BindSelectedKey(int32_t* link);
  // The key becomes the selected (and so the marked) one; repaints when it changed. Nothing is
  // posted: only the user's click tells the listeners.
  void SelectKey(int32_t key);
  // What a left press on key does: a key other than the selected one becomes selected, Changed is
  // posted and the piano repaints. Keys outside the keyboard hit nothing.
  void ClickKey(int32_t key);
  // Asks the piano to keep its selected key in view after each layout.
  void SetKeepSelectedKeyInView(bool keep) noexcept;

 private:
  int32_t type_;
  uint8_t flags_ = kOctaveLabels;
  YZoomer* zoomBar_ = nullptr;
  int32_t keyCount_ = kDefaultKeyCount;
  int32_t ownSelectedKey_ = 0;
  int32_t* selectedKey_ = &ownSelectedKey_;
};
