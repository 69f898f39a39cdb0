// What a MultiParameter needs the editor to make: rich-text captions and the input panels of value
// edit controls. Those objects are GUI classes, which this layer may not name; the GUI's factory
// (YMultiParameterPanelFactory) is installed by the plug-in window when it is made, and the model
// asks it.
//
//   class EditorFactory : public YMultiParameterEditorFactory { ... };   // in the GUI
//   SetMultiParameterEditorFactory(&factory);                            // before any editor opens
//
// Without a factory nothing is made: captions keep their markup (YListCaption::GetMarkup) for a
// later builder, and no panel is added.
// Threads: installed once before editors open; called on the editor thread.
#pragma once

#include <atomic>
#include <memory>

#include "core/text/YString.h"

class YCaptionContent;
class YParameterControlBase;

class YMultiParameterEditorFactory {
 public:
  virtual ~YMultiParameterEditorFactory() = default;

  // The content of a caption made from rich-text markup (may be empty).
  virtual std::shared_ptr<YCaptionContent> MakeRichTextCaption(const YString& markup) = 0;
  // The tempo-sync panel ("Sync") under the edit control of a time value.
  virtual void AddTempoSyncPanel(YParameterControlBase& control) = 0;
  // The piano-keyboard panel under the edit control of a frequency value, over the range in hertz.
  virtual void AddPianoPanel(YParameterControlBase& control, double minimumHertz, double maximumHertz) = 0;
};

namespace ymodel_detail {
inline std::atomic<YMultiParameterEditorFactory*> gMultiParameterEditorFactory{nullptr};
}  // namespace ymodel_detail

// The factory stays the caller's; null removes it.
inline void SetMultiParameterEditorFactory(YMultiParameterEditorFactory* factory) noexcept {
  ymodel_detail::gMultiParameterEditorFactory.store(factory, std::memory_order_release);
}
inline YMultiParameterEditorFactory* GetMultiParameterEditorFactory() noexcept {
  return ymodel_detail::gMultiParameterEditorFactory.load(std::memory_order_acquire);
}
