// YGraphLink: the graph control a module's graph objects are shown in, as far as the module asks
// anything of it: a repaint of one of its objects. The editor implements it for its graph
// controls; headless the module holds none, and tests fake it.
//
// Threads: the GUI thread.
#pragma once

class YGraphObject;

class YGraphLink {
 public:
  YGraphLink() = default;
  YGraphLink(const YGraphLink&) = delete;
  YGraphLink& operator=(const YGraphLink&) = delete;
  virtual ~YGraphLink() = default;

  // Repaints graph where the control (or the control that owns graph) shows it.
  virtual void RepaintGraph(const YGraphObject& graph) = 0;
};
