// YCheckBox: a button that shows and toggles a boolean, its own or one bound to it (YBoolRef). A
// click flips the boolean, repaints, runs the change callback and executes Changed (value 0 or 1).
// The second constructor labels it with a bold title over a paragraph of description.
//
//   bool locked = false;
//   auto* box = new YCheckBox(menu, YString("Locked"), YString("Locked"), YString("Stops editing"),
//                             [](YCheckBox& b) { ApplyLock(b.IsChecked()); });
//   box->SetValue(YBoolRef::Bind(locked));
//
// GUI thread only.
#pragma once

#include <functional>

#include "gui/controls/YButton.h"

class YCheckBox : public YButton {
 public:
  // The control type of a check box.
  static constexpr int32_t kControlType = 7;
  // May hold its target inline or by pointer; copies keep whichever it has.
  using ChangeCallback = std::function<void(YCheckBox&)>;

  YCheckBox(YControl* parent, const YString& name, const YCaptionRef& caption, ChangeCallback callback);
  // Labelled "<b>title</b><p>description": both are put in as mark-up, unescaped. The label is
  // this check box's own caption (never shared), marked multi-line, and the control drops its
  // single-line caption flag. Mark-up the parser refuses throws its YException.
  YCheckBox(YControl* parent, const YString& name, const YString& title, const YString& description,
            const ChangeCallback& callback);

  bool IsChecked() const noexcept { return value_.Get(); }
  // Writes the boolean in force; repaints on a change. No callback runs: only clicks report.
  void SetChecked(bool checked);
  // Binds, assigns or unbinds the boolean as YBoolRef's three meanings say.
  void SetValue(const YBoolRef& value);
  const YBoolRef& GetValue() const noexcept { return value_; }

  void Click(YPoint point) override;
  // A check box shows its caption as given: neither made its own nor centred as a button's.
  void OnCaptionChanged() override {}

 private:
  YBoolRef value_;
  ChangeCallback callback_;
};
