// YMultiParameterPanelFactory: what the GUI makes for a MultiParameter (model/multiparameters/
// YMultiParameterEditorFactory.h): the text of a rich caption, and the input panels of the value
// entry that a control bound to the MultiParameter's value opens: the note lengths at the host's
// tempo (YTempoSyncControl) under a time, the piano (YNoteToFrequencyControl) under a frequency.
//
//   InstallMultiParameterPanels();   // the plug-in window does it when it is made
//   // Shift-click on a knob showing "250 ms": its entry dialog holds the tempo-sync panel.
//
// A panel goes into the entry dialog that the control (a YParameterControl) is opening; a control
// of another kind, or one with no entry open, gets none. GUI thread only; the factory is one object
// for the process, installed for good.
#pragma once

#include <memory>

#include "core/text/YString.h"
#include "model/multiparameters/YMultiParameterEditorFactory.h"

class YEditDialog;

class YMultiParameterPanelFactory final : public YMultiParameterEditorFactory {
 public:
  // The content's text is the markup's plain text: the paragraphs' texts, one blank between two.
  std::shared_ptr<YCaptionContent> MakeRichTextCaption(const YString& markup) override;
  void AddTempoSyncPanel(YParameterControlBase& control) override;
  // The piano over [minimumHertz, maximumHertz], when that range reaches into 20 Hz ... 20 kHz.
  void AddPianoPanel(YParameterControlBase& control, double minimumHertz, double maximumHertz) override;

  // The entry dialog control is opening; null when it opens none or is no YParameterControl.
  static YEditDialog* FindOpeningEntry(YParameterControlBase& control) noexcept;
};

// Makes the process's factory the MultiParameters' (SetMultiParameterEditorFactory). Idempotent.
void InstallMultiParameterPanels() noexcept;
