// YPathEdit: a file-valued field with a "select" button that opens the file selection window over
// the base path. The field ("path") holds the file relative to the base path when it lies below it,
// else absolute; every change of the text, typed or chosen, posts the control's Changed.
//
//   auto* sample = new YPathEdit(panel, YString("Sample"), YString("/home/me/Samples"));
//   sample->Changed.AddCallback(owner, &YOwner::OnSampleChanged);
//   sample->GetField().SetText(YString("Drums/Kick.wav"));
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "gui/controls/panels/YPanel.h"

class YButton;
class YEdit;
class YFileFilterList;
struct YControlArgs;
struct YControlClickArgs;

class YPathEdit : public YPanel {
 public:
  static constexpr int32_t kSelectIcon = 121;
  static constexpr int32_t kSelectMinimumWidth = 50;

  // An empty field and the select button; basePath (empty: the whole machine) is the base of
  // relative paths and the selection window's root. filters (borrowed, may be null) limit the
  // files the window lists.
  YPathEdit(YControl* parent, const YString& name, const YString& basePath, const YFileFilterList* filters = nullptr);
  // The base path's text, then the panel with its children.
  ~YPathEdit() override;

  YEdit& GetField() const noexcept { return *field_; }
  YButton& GetSelectButton() const noexcept { return *select_; }
  const YString& GetBasePath() const noexcept { return basePath_; }
  void SetBasePath(const YString& path) { basePath_ = path; }

  // The field's text joined to the base path (unless absolute), made absolute.
  YString GetAbsolutePath() const;

  // Runs the file selection window ("Select file") on the field's file; "Ok" puts the chosen file
  // into the field and posts Changed, anything else changes nothing.
  void OnSelect(const YControlClickArgs& args);

 private:
  void OnFieldChanged(const YControlArgs& args);

  YString basePath_;
  const YFileFilterList* filters_;
  YEdit* field_ = nullptr;
  YButton* select_ = nullptr;
};
