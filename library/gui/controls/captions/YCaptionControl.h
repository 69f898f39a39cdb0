// YCaptionControl: a control that shows one caption (a label, a button's face, a value control's
// text). The caption is held by a shared handle under a lock of the control's own, so other threads
// may take a copy (GetCaption) while the GUI thread replaces it; several controls may show one
// caption until one of them changes its own (MakeCaptionPrivate). The control sizes itself from its
// caption on the axes its auto-size bits name, and can show a text turned by 90 degrees for a
// vertical label (rendered lazily, again after every layout).
//
//   button->SetCaption(YCaptionRef::FromIcon(26, 0));   // OnCaptionChanged, CaptionChanged, repaint
//   label->SetRotatedText(YString("Gain"), 1);          // measured and painted as the turned mask
//
// GUI thread, except GetCaption.
#pragma once

#include <memory>

#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"

// The one rule of the right click of every value control and of the graph objects that draw values
// (step and harmonics graphs): true when a right click asks for the context menu, false when it
// resets the value. Plainly a Ctrl click (Ctrl alone, neither Alt nor Shift) resets and a plain click
// asks for the menu; GUIOptions::RightClickResetsValue exchanges the two.
[[nodiscard]] bool RightClickWantsMenu(const YInputEvent& event) noexcept;
// A value's context menu over control, modal: "Default value" and, with a help text of control,
// "Help", which shows the help window of the top-most window above it. What was chosen.
enum class YValueMenuChoice : uint8_t { None, DefaultValue, Help };
YValueMenuChoice ShowValueMenu(YControl& control);

class YCaptionControl : public YControl {
 public:
  // Auto-size bits: the caption decides the minimum content width (bit 0) and height (bit 1).
  static constexpr uint8_t kAutoSizeWidth = 0x01;
  static constexpr uint8_t kAutoSizeHeight = 0x02;

  YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& caption);
  ~YCaptionControl() override;

  // The caption member itself (GUI thread).
  const YCaptionRef& GetCaptionRef() const noexcept { return caption_; }
  // A new handle sharing the caption, taken under the caption lock: safe on any thread.
  YCaptionRef GetCaption() const;
  // The title setter stays reachable beside the caption's.
  using YControl::SetCaption;
  // Under the caption lock: takes a share of caption (the same block keeps living when it is the
  // one shown), runs OnCaptionChanged and CaptionChanged, repaints. No size update is made.
  void SetCaption(const YCaptionRef& caption);
  // Takes a share of caption under the caption lock and runs OnCaptionChanged; no repaint is asked
  // for (builders swap captions before the first layout).
  void ReplaceCaption(const YCaptionRef& caption);
  // Told after the control took a new caption; empty here.
  virtual void OnCaptionChanged() {}
  // The caption painted into an area of the available size, under the caption lock (drawer null:
  // nothing may be measured). The control's caption here; a button picks among its captions.
  virtual const YCaptionRef& GetCaption(YDrawer* drawer, YSize available) {
    (void)drawer;
    (void)available;
    return caption_;
  }
  // Guards the caption handle and the rotated text against readers on other threads.
  YLock& GetCaptionLock() const noexcept { return captionLock_; }
  // The control's own caption to change in place: a new empty one when it has none, a copy when
  // it shares it with another holder.
  YCaption& MakeCaptionPrivate();

  // The text shown turned by 90 degrees (direction 0 clockwise, reading downwards; any other
  // counterclockwise); an empty text shows the caption as it is. Rendered at the next measure or
  // paint.
  void SetRotatedText(const YString& text, uint8_t direction);
  const YString& GetRotatedText() const noexcept { return rotatedText_; }
  // Renders a non-empty rotated text whose mask is empty with the control's font and installs the
  // mask as the caption's picture, without OnCaptionChanged and without a repaint. The caption
  // holds the mask alive, so copies taken by GetCaption stay paintable after the control let go.
  void RenderRotatedText();
  // The rendered mask; null until rendered, again after SetRotatedText and every layout.
  const YAlphaMask* GetRotatedMask() const noexcept { return rotatedMask_.get(); }

  uint8_t GetAutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(uint8_t bits) noexcept { autoSize_ = bits; }
  // The alpha the caption is painted with.
  uint8_t GetOpacity() const noexcept { return opacity_; }
  void SetOpacity(uint8_t opacity) noexcept { opacity_ = opacity; }

  // Makes this control the centred label of a value control: it takes free width, sits at
  // placement 0 and shows its caption centred both ways on one line.
  void CenterLabel();

  // The control's properties, then the caption's ("text", "icon", "alignment", ...).
  void ReadProperties(YXMLItem& element) override;
  // The base's layout pass, then the rotated text is rendered again at the next measure.
  void PerformLayout() noexcept override;
  // The caption's size on the auto-size axes; a plastic control gives its caption's minimum width
  // and natural height.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Axis X: the caption's height at the width; axis Y: the narrowest width that fits the height.
  int32_t ComputePlasticSize(int32_t length, YPlasticAxis axis) override;
  // Control types above "nobackground": the style's frame. Otherwise a control with the
  // Background flag is filled with the style's colour 1 brought to full strength.
  bool PaintFrame(YDrawer& drawer) override;
  // The caption laid out in the client area at the control's opacity, clipped to it.
  void PaintContent(YDrawer& drawer) override;

  // The Background flag's fill for a style colour 1: black when its strongest channel is 128 or
  // more, white when it is 0, else every channel scaled so that the strongest becomes 255; the
  // alpha is the colour's.
  static YColor BackgroundFill(YColor styleColour) noexcept;

  YEvent<YControlArgs> CaptionChanged;

 protected:
  // The one rule of the right click of every value control (check box, knob, tracker, switcher, XY
  // pad): whether a right click resets the value to its default, ctrl saying whether it counts as a
  // Ctrl click. Plainly a Ctrl click resets and a plain click asks for the menu;
  // GUIOptions::RightClickResetsValue exchanges the two.
  static bool RightClickResets(bool ctrl) noexcept;
  // The rule for a right click event, Ctrl counting only alone (neither Alt nor Shift); true when
  // it asks for the context menu instead of the reset.
  static bool RightClickWantsMenu(const YInputEvent& event) noexcept { return ::RightClickWantsMenu(event); }
  // The value menu (the free ShowValueMenu) over this control.
  using ValueMenuChoice = YValueMenuChoice;
  ValueMenuChoice ShowValueMenu() { return ::ShowValueMenu(*this); }
  // Takes a share of caption under the caption lock, telling nobody and asking no repaint (value
  // controls rebuild theirs from the model at every paint).
  void InstallCaption(const YCaptionRef& caption);

 private:
  void Measure(YSize& size, bool plastic);

  YCaptionRef caption_;
  mutable YLock captionLock_;
  YString rotatedText_;
  std::shared_ptr<YAlphaMask> rotatedMask_;
  uint8_t rotatedDirection_ = 1;
  uint8_t autoSize_ = kAutoSizeWidth | kAutoSizeHeight;
  uint8_t opacity_ = 255;
};
