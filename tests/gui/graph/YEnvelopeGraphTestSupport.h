// Shared by the envelope graph's tests: a log of the envelope's point changes and the graph shown
// over a graph editor in a test window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControl.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/envelope/YEnvelope.h"

namespace envelope_graph_support {

// The indices the envelope's point-change events carried, in order.
struct YChangeLog : YEventReceiver {
  void On(const YEnvelopePointsChangedArgs& args) { indices.push_back(args.index); }
  std::vector<int32_t> indices;
};

// An editor of size without axes, laid out and painted once, showing graph editable; the graph's
// envelope is owned by lock and tells log of its point changes.
inline YGraphEditor* ShowOnEditor(gui_kit::YControlTestWindow& window, YEnvelopeGraph& graph, YSize size,
                                  YLockable& lock, YChangeLog& log) {
  window.Root().SetFlag(YControlFlag::AutoSize, false);
  auto* editor = new YGraphEditor(&window.Root(), YString("Graph"));
  editor->HideAxes();
  editor->SetPosition({0, 0});
  editor->SetSize(size);
  editor->UpdateLayoutTree();
  window.Layout();
  window.Tick();
  editor->UpdateAppearance();
  graph.SetEditable(true);
  graph.GetEnvelope()->OwnerLock = &lock;
  editor->AddGraphObject(graph, YGraphRangeSource::Object);
  graph.GetEnvelope()->PointsChanged.AddCallback(&log, &YChangeLog::On);
  return editor;
}

}  // namespace envelope_graph_support
