// YEqualizerEditor: the graph editor that shows an equalizer, the GUI side of YEqualizerView
// (model/equalizer/YEqualizerView.h). It carries the equalizer's graphs in painting order (the
// frequency areas beneath, the response of each channel, the band points and handles on top), a
// frequency axis from 20 Hz to 20 kHz and a gain axis over the bands' range, and it owns the menu
// of band types (YEqFilterTypeMenu) that a right click on a point opens. The points show the
// equalizer's band pictures (YEqualizer::bandImages) where those have a size.
//
//   auto* view = new YEqualizerEditor(window, YString("Equalizer"));
//   view->ShowEqualizer(equalizer);      // adds the graphs, becomes equalizer.view
//   equalizer.RefreshGraph();            // an update since the last paint repaints the view
//
// Lifetimes: the equalizer must outlive the editor (an owner's editor goes before the owner, as a
// plug-in's window goes before the plug-in); the editor detaches itself and its graphs when it goes.
// GUI thread only.
#pragma once

#include <memory>

#include "gui/describe/YValueList.h"
#include "gui/graph/YEqFilterTypeMenu.h"
#include "gui/graph/YGraphEditor.h"
#include "model/equalizer/YEqualizerView.h"

class YEqualizer;

class YEqualizerEditor : public YGraphEditor, public YEqualizerView {
 public:
  static constexpr int32_t kLowestFrequency = 20;
  static constexpr int32_t kHighestFrequency = 20000;

  YEqualizerEditor(YControl* parent, const YString& name);
  ~YEqualizerEditor() override;

  // Shows equalizer (one per editor; a second call changes nothing): its graphs are added, the
  // editor becomes its view and the type menu answers its points. Throws YException, with nothing
  // changed, when one of the graphs is shown by another editor already.
  void ShowEqualizer(YEqualizer& equalizer);
  [[nodiscard]] YEqualizer* GetEqualizer() const noexcept { return equalizer_; }
  // The menu of band types; null before ShowEqualizer.
  [[nodiscard]] YEqFilterTypeMenu* GetTypeMenu() const noexcept { return typeMenu_.get(); }

  // ---- YEqualizerView and YControl ----
  // The equalizer's update reached the view: the next tick repaints the editor.
  void InvalidateSelf() override { YGraphEditor::InvalidateSelf(); }

 private:
  YEqualizer* equalizer_ = nullptr;
  YValueList frequencyScale_;
  YValueList gainScale_;
  std::unique_ptr<YEqFilterTypeMenu> typeMenu_;
};
