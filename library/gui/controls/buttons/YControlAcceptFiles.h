// YControlAcceptFilesT: a control that takes files dropped on it from the desktop and hands their
// paths to its FilesDropped event at once. The toolkit uses it over YButton: a push button that is
// also a drop zone ("Drop a sample here").
//
//   auto* zone = new YControlAcceptFilesT<YButton>(panel, YString("SampleDrop"));
//   zone->FilesDropped.AddCallback(editor, &YEditor::OnSamplesDropped);   // (queue, zone, &paths)
//
// The window's drop handling (YControl::DropFiles) offers a drop to the first drop target from the
// control under the pointer up, so the constructor marks the control and each of its ancestors up
// to the window as drop targets. The control does not filter the files: every path goes to the
// receivers, which decide. GUI thread only.
#pragma once

#include <vector>

#include "core/text/YString.h"
#include "gui/controls/buttons/YButton.h"

// The files-dropped record: the accepting control and the dropped files' full paths, in the order
// of the drop (valid during the call only).
struct YFilesDroppedArgs {
  void* queue;
  YControl* control;
  const std::vector<YString>* files;
};

template <class Base>
class YControlAcceptFilesT : public Base {
 public:
  // The base with an empty caption, then the drop-target marks up to the window.
  YControlAcceptFilesT(YControl* parent, const YString& name) : Base(parent, name, YCaptionRef()) {
    for (YControl* c = this; c != nullptr; c = c->GetParent()) {
      c->SetFlag(YControlFlag::DropTarget, true);
      if (c->IsWindow()) break;
    }
  }

  // Refused (false) for an empty list or a control that is not effectively enabled: the window
  // then leaves the drop to its default handling. Otherwise FilesDropped runs at once with the
  // control and the list; true unless no receiver returned normally. A receiver's YException is
  // dropped quietly, anything else reported as "SYSTEM EXCEPTION! YControlAcceptFilesT::AcceptFiles".
  bool AcceptFiles(const std::vector<YString>& names) override {
    if (names.empty() || !this->IsEnabled()) return false;
    if (FilesDropped.IsCertainlyUnheard()) return true;
    // The receivers may delete the control: nothing of it is touched after the call.
    return FilesDropped.ExecuteImmediately({nullptr, this, &names}, "YControlAcceptFilesT::AcceptFiles");
  }

  YEvent<YFilesDroppedArgs> FilesDropped;
};

extern template class YControlAcceptFilesT<YButton>;
