// YBarButton: a button of a control's title bar (a panel's caption row, a window's caption panel):
// its name, whether it toggles, the boolean a toggling one shows and sets, whether it is shown, its
// help text and the event its click runs. The control it is added to as an appearance listener
// owns its place in the bar; the button itself draws nothing.
//
//   bool soloed = false;
//   YBarButton solo;
//   solo.SetName(YString("Solo"));
//   solo.SetToggle(true);
//   solo.SetValue(YBoolRef::Bind(soloed));
//   solo.Clicked.AddCallback(editor, &YEditor::OnSolo);
//   panel->AddAppearanceListener(solo);
//   window->OnBarCheckButton(solo, true);   // soloed = true, then OnSolo at once
//
// GUI thread only.
#pragma once

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/YAppearanceListener.h"
#include "gui/controls/YBoolRef.h"

class YBarButton;
class YXMLItem;

// The click event's record: the first 8 bytes belong to the event queue.
struct YBarButtonArgs {
  void* queue;
  YBarButton* button;
};

class YBarButton : public YAppearanceListener, public YEventReceiver {
 public:
  YBarButton() noexcept = default;
  ~YBarButton() override { DisconnectAll(); }

  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  bool IsToggle() const noexcept { return toggle_; }
  void SetToggle(bool toggle) noexcept { toggle_ = toggle; }
  // The boolean a toggle button shows; bound, it reads and writes the shared one.
  const YBoolRef& GetValue() const noexcept { return value_; }
  YBoolRef& GetValue() noexcept { return value_; }
  void SetValue(const YBoolRef& value) noexcept { value_ = value; }
  bool IsVisible() const noexcept { return visible_; }
  void SetVisible(bool visible) noexcept { visible_ = visible; }
  const YString& GetHelpText() const noexcept { return helpText_; }
  void SetHelpText(const YString& text) { helpText_ = text; }

  // The window state part of a toggle button: an attribute named after the button holding its
  // value (1 or 0). Loading leaves the value alone when the attribute is missing and repaints
  // nothing. A button that does not toggle stores nothing.
  bool SaveState(YXMLItem& item) const;
  void LoadState(YXMLItem& item);

  YEvent<YBarButtonArgs> Clicked;

 private:
  YString name_;
  bool toggle_ = false;
  YBoolRef value_;
  bool visible_ = true;
  YString helpText_;
};
