// YPathControl: a directory-valued field with a "select" button that opens the path picker on it.
// The field holds the directory relative to the root path when it lies below it, else absolute;
// every change of the text, typed or chosen, posts the control's Changed.
//
//   auto* folder = new YPathControl(panel, YString("SampleFolder"), YString("/home/me/Samples"));
//   folder->Changed.AddCallback(owner, &YOwner::OnFolderChanged);
//   folder->GetField().SetText(YString("Drums/Kicks"));
//
// GUI thread only.
#pragma once

#include "core/text/YString.h"
#include "gui/dialogs/YPathFieldPanel.h"

class YXMLItem;
struct YControlClickArgs;

class YPathControl : public YPathFieldPanel {
 public:
  // An empty field and the select button; rootPath (empty: the whole machine) is the base of
  // relative paths and the picker's root.
  YPathControl(YControl* parent, const YString& name, const YString& rootPath);

  const YString& GetRootPath() const noexcept { return GetBasePath(); }

  // Runs the picker on the field's directory ("Select path"); "Ok" puts the choice into the field
  // and posts Changed, anything else changes nothing.
  void OnSelect(const YControlClickArgs& args) override;

  // The base's state (the field's text among it), then Restored at once.
  void LoadState(YXMLItem& item) override;
};
