// YPathFieldPanel: what the path edit (YPathEdit, a file) and the path control (YPathControl, a
// directory) share: the field "path" filling the panel and the "select" button at its right, which
// runs the subclass's chooser (OnSelect). The field holds the path relative to the base path when
// it lies below it, else absolute; every change of the text, typed or chosen, posts the control's
// Changed.
//
//   class YSampleFolder : public YPathFieldPanel {
//    public:
//     YSampleFolder(YControl* parent) : YPathFieldPanel(parent, YString("Samples"), YString("/home/me")) {}
//     void OnSelect(const YControlClickArgs&) override { TakeChosenPath(AskTheUser()); }
//   };
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "gui/controls/panels/YPanel.h"

class YButton;
class YEdit;
struct YControlArgs;
struct YControlClickArgs;

class YPathFieldPanel : public YPanel {
 public:
  static constexpr int32_t kSelectIcon = 121;
  static constexpr int32_t kSelectMinimumWidth = 50;

  // The base path's text, then the panel with its children.
  ~YPathFieldPanel() override;

  YEdit& GetField() const noexcept { return *field_; }
  YButton& GetSelectButton() const noexcept { return *select_; }
  // The base of relative paths (empty: the whole machine).
  const YString& GetBasePath() const noexcept { return basePath_; }

  // The select button's click: runs the chooser on the field's path.
  virtual void OnSelect(const YControlClickArgs& args) = 0;

 protected:
  // An empty field and the select button.
  YPathFieldPanel(YControl* parent, const YString& name, const YString& basePath);

  void SetBasePathText(const YString& path) { basePath_ = path; }
  // The chosen absolute path into the field, relative to the base path when one is set, then
  // Changed.
  void TakeChosenPath(const YString& chosen);

 private:
  void OnFieldChanged(const YControlArgs& args);

  YString basePath_;
  YEdit* field_ = nullptr;
  YButton* select_ = nullptr;
};
