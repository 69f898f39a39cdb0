#pragma once

#include <typeindex>
#include <vector>

struct YGraphObjectPainter;

// A graph-object kind whose data lives in the model and whose painting, input or cursor the GUI adds.
struct YGraphPainterEntry {
  std::type_index kind;
  const YGraphObjectPainter* painter;
};

// The painters every graph editor knows from the start. The editor's painter table is seeded from
// this list on first use, so a kind is painted without its users having to register anything (the
// static libraries would drop a self-registering translation unit nobody references).
[[nodiscard]] std::vector<YGraphPainterEntry> StandardGraphPainters();
