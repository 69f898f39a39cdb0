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

#include "core/text/YString.h"
#include "gui/dialogs/YPathFieldPanel.h"

class YFileFilterList;
struct YControlClickArgs;

class YPathEdit : public YPathFieldPanel {
 public:
  // An empty field and the select button; basePath (empty: the whole machine) is the base of
  // relative paths and the selection window's root. filters (borrowed, may be null) limit the
  // files the window lists.
  YPathEdit(YControl* parent, const YString& name, const YString& basePath, const YFileFilterList* filters = nullptr);

  void SetBasePath(const YString& path) { SetBasePathText(path); }

  // The field's text joined to the base path (unless absolute), made absolute.
  YString GetAbsolutePath() const;

  // Runs the file selection window ("Select file") on the field's file; "Ok" puts the chosen file
  // into the field and posts Changed, anything else changes nothing.
  void OnSelect(const YControlClickArgs& args) override;

 private:
  const YFileFilterList* filters_;
};
