// YEqualizerView: what an equalizer needs of the graph control that currently shows it, without
// knowing the GUI. The editor's equalizer graph implements it and sets YEqualizer::view while it
// shows the equalizer (null again before it goes); tests fake it.
//
// Threads: the GUI thread, from YEqualizer::RefreshGraph.
#pragma once

class YEqualizerView {
 public:
  YEqualizerView() = default;
  YEqualizerView(const YEqualizerView&) = delete;
  YEqualizerView& operator=(const YEqualizerView&) = delete;
  virtual ~YEqualizerView() = default;

  // Asks the control to repaint itself.
  virtual void InvalidateSelf() = 0;
};
