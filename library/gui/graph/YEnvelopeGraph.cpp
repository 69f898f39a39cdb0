/*
 * Connects a YEnvelope to a graph surface: it supplies the envelope's range, keeps the mapping to
 * the view, lends grid scales to the editor and announces edits. The envelope is either borrowed
 * or owned, which a bit in options_ records, and it may be null, so the methods test for that
 * before using it. Edits advance the envelope's stamp, and PointsChanged handlers then run
 * synchronously. After the envelope or its range is replaced, ViewChanged has to run before the
 * repaint, because it renews both the mapping and the lent grids.
 */
#include "gui/graph/YEnvelopeGraph.h"

#include <cmath>
#include <memory>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "gui/graph/YEnvelopeGraphMenu.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/system/YManualExportMode.h"

namespace {

// A range the mapping can divide by: finite and growing. An inverted range would map to a mirrored
// plot that the hit tests and the drags do not expect.
bool IsUsableRange(double min, double max) noexcept {
  // The comparison is strict, so an empty range such as 1 to 1 is refused along with an inverted
  // one; its width of 0 could not be divided by.
  return std::isfinite(min) && std::isfinite(max) && max > min;
}

// Appends one more entry per call, so the help lists the entries in the order of the calls in
// GetHelp.
void AddEnvelopeHelpItem(YXMLItem& item, const char* text) {
  item.AppendSubitem(YString::FromStaticText("controlitem")).SetValue(YVariant(YString(text)));
}

}  // namespace

YEnvelopeGraph::YEnvelopeGraph(YEnvelope* envelope) {
  // The ranged objects' defaults, but drawn at full opacity.
  SetAlphaFactor(1.0f);
  // Starting scales of 0 to 10; PublishGrids replaces them with 1 to the envelope's unit count
  // before lending them.
  gridX_.BuildIntegerScale(0, 10, 1);
  gridY_.BuildIntegerScale(0, 10, 1);
  if (envelope != nullptr) {
    // The owner's envelope may still be under construction here (a member declared beside the
    // graph); the segment table builds on its first use.
    envelope_ = envelope;
    // Leaves the ownership bit off, so the destructor will not delete the caller's envelope.
    return;
  }
  // The members made so far are undone by the language when this throws; the envelope is the only
  // thing the body itself must give back.
  auto own = std::make_unique<YEnvelope>();
  // The segment table is built while the unique_ptr still holds the envelope, so a throwing build
  // frees it. The raw pointer and the ownership bit are set only afterwards, by steps that cannot
  // throw.
  segments_.Build(*own, true, true);
  envelope_ = own.release();
  options_ |= kOwnsEnvelope;
}

YEnvelopeGraph::~YEnvelopeGraph() {
  // Leave the editor while the grid lists and the lock it may hold still exist.
  if (YGraphSurface* owner = GetOwner()) owner->DetachObject(*this);
  DeleteOwnedEnvelope();
}

// Deletes only an owned envelope and merely forgets a borrowed one. Bit and pointer are cleared
// together, so a second call does nothing.
void YEnvelopeGraph::DeleteOwnedEnvelope() noexcept {
  if ((options_ & kOwnsEnvelope) != 0) delete envelope_;
  options_ = static_cast<uint8_t>(options_ & ~kOwnsEnvelope);
  envelope_ = nullptr;
}

void YEnvelopeGraph::CreateOwnEnvelope() {
  // The new envelope is made before the old one goes, so a failed allocation leaves the graph as
  // it was.
  auto own = std::make_unique<YEnvelope>();
  DeleteOwnedEnvelope();
  envelope_ = own.release();
  options_ |= kOwnsEnvelope;
  if (YGraphSurface* owner = GetOwner()) {
    ViewChanged(*owner);
    owner->Invalidate();
  }
}

void YEnvelopeGraph::SetEnvelope(YEnvelope* envelope, bool owned) {
  // The same pointer must not reach the delete below, which would destroy the envelope being set.
  // Only the ownership changes here: true takes it over, false leaves it to the caller.
  if (envelope == envelope_) {
    SetOption(kOwnsEnvelope, owned && envelope != nullptr);
    return;
  }
  DeleteOwnedEnvelope();
  envelope_ = envelope;
  SetOption(kOwnsEnvelope, owned && envelope != nullptr);
  if (YGraphSurface* owner = GetOwner()) {
    // The grids lent for the old envelope's unit counts go; the new one's come.
    if (auto* editor = dynamic_cast<YGraphEditor*>(owner)) WithdrawGrids(*editor);
    // Needed before the repaint, as the mapping still belongs to the previous envelope's range.
    ViewChanged(*owner);
    owner->Invalidate();
  }
}

// ---- notifications ----

void YEnvelopeGraph::Fire(int32_t index) {
  if (envelope_ == nullptr) return;
  // The stamp moves before the handlers run, so a handler that compares stamps already sees the
  // change.
  envelope_->AdvanceStamp();
  const YEnvelopePointsChangedArgs args{nullptr, this, index, 0};
  envelope_->PointsChanged.ExecuteImmediately(args, "YEnvelopeGraph::Notify");
}

// Index -1 stands for the envelope as a whole instead of a single point.
void YEnvelopeGraph::NotifyAllChanged() { Fire(-1); }

void YEnvelopeGraph::NotifyPointChanged(int32_t index) { Fire(index); }

// Reports one drag step. With live events off it only advances the stamp and marks the pointer as
// modified; otherwise the handlers hear of the points that moved.
void YEnvelopeGraph::NotifyEdit(YEnvelopeGraphPointer& pointer) {
  if (envelope_ == nullptr) return;
  if (!HasLiveChangeEvents()) {
    envelope_->AdvanceStamp();
    pointer.modified = true;
    return;
  }
  // A line drag reports the line's two ends whatever is selected: target 2 fires 2 and 3. Other
  // drags with fewer than two selected points report just the target.
  if (pointer.kind == YEnvelopeDragKind::DragLine || envelope_->CountSelected() < 2) {
    Fire(pointer.target);
    if (pointer.kind == YEnvelopeDragKind::DragLine) Fire(pointer.target + 1);
    return;
  }
  // A handler may change the selection; the indices are taken first.
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < envelope_->GetPointCount(); ++i)
    if ((envelope_->GetPoint(i).Flags & YEnvelopePoint::kFlagSelected) != 0) selected.push_back(i);
  // With points 1, 3 and 4 selected this fires three times and advances the stamp three times.
  // Fire tests the envelope anew on each call, so a handler that removes it ends the reports
  // quietly.
  for (const int32_t index : selected) Fire(index);
}

// Gathers the selected points, or every point when none is selected. The pointers lead to the
// envelope's own points, not to copies, so they must not be used after the envelope is gone.
void YEnvelopeGraph::CollectPointSet(std::vector<YEnvelopePoint*>& points) const {
  points.clear();
  if (envelope_ == nullptr) return;
  const int32_t count = envelope_->GetPointCount();
  const bool any = envelope_->CountSelected() > 0;
  for (int32_t i = 0; i < count; ++i) {
    YEnvelopePoint& point = envelope_->GetPoint(i);
    if (!any || (point.Flags & YEnvelopePoint::kFlagSelected) != 0) points.push_back(&point);
  }
}

// ---- grids ----

void YEnvelopeGraph::PublishGrids(YGraphSurface& surface) {
  auto* editor = dynamic_cast<YGraphEditor*>(&surface);
  if (editor == nullptr || envelope_ == nullptr) return;
  // Graphs in one editor share a single grid lock: the first to arrive installs its own, and later
  // ones take whichever is there.
  if (editor->GetGridLock() == nullptr) editor->SetGridLock(&gridLock_, this);
  YScopedLock lock(*editor->GetGridLock());
  const auto publish = [&](YGraphEditor::YAxis axis, int32_t units, YValueList& list, int32_t& builtFor) {
    // A count outside the limits means no grid from the envelope, so the override is cleared and
    // nothing is built.
    if (units < kMinimumGridUnits || units > kMaximumGridUnits) {
      editor->SetScaleOverride(axis, nullptr, nullptr);
      return;
    }
    // Every zoom step comes here: the list is rebuilt only when the count moved.
    if (builtFor != units) {
      builtFor = 0;
      list.BuildIntegerScale(1, units, 1);
      builtFor = units;
    }
    editor->SetScaleOverride(axis, &list, this);
  };
  publish(YGraphEditor::YAxis::X, envelope_->OverrideUnitsX, gridX_, gridUnitsX_);
  publish(YGraphEditor::YAxis::Y, envelope_->OverrideUnitsY, gridY_, gridUnitsY_);
}

// Takes back only scales that are this graph's own lists, so an override lent by another object
// stays. SetEnvelope needs this because PublishGrids returns at once for a null envelope and would
// leave the old lists in place.
void YEnvelopeGraph::WithdrawGrids(YGraphEditor& editor) noexcept {
  if (editor.GetEffectiveScale(YGraphEditor::YAxis::X) == &gridX_)
    editor.SetScaleOverride(YGraphEditor::YAxis::X, nullptr, nullptr);
  if (editor.GetEffectiveScale(YGraphEditor::YAxis::Y) == &gridY_)
    editor.SetScaleOverride(YGraphEditor::YAxis::Y, nullptr, nullptr);
}

// ---- graph object ----

void YEnvelopeGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  if (envelope_ == nullptr) {
    YGraphObject::GetRange(minX, maxX, minY, maxY);
    return;
  }
  // Handed out unchecked; ViewChanged decides whether the range can be mapped.
  minX = envelope_->MinX;
  maxX = envelope_->MaxX;
  minY = envelope_->MinY;
  maxY = envelope_->MaxY;
}

void YEnvelopeGraph::ViewChanged(YGraphSurface& editor) {
  if (envelope_ != nullptr) {
    const YEnvelope& e = *envelope_;
    // The range tests come first, so UpdateMapping never sees a range it cannot divide by. When
    // they fail, mapping_ keeps its former content and must not be used while mappingValid_ is
    // false.
    mappingValid_ = IsUsableRange(e.MinX, e.MaxX) && IsUsableRange(e.MinY, e.MaxY) &&
                    UpdateMapping(mapping_, {e.MinX, e.MaxX}, {e.MinY, e.MaxY}, GetFlags(), editor.GetView());
  } else {
    mappingValid_ = false;
  }
  // Runs even without a valid mapping, since the grids depend on the unit counts alone.
  PublishGrids(editor);
}

void YEnvelopeGraph::ExportSubWindows(YGraphSurface& editor, YManualWriter* writer) {
  // Relaxed order is enough, as only the mode's own value is read and no other data is published
  // through it.
  if (ManualExportMode.load(std::memory_order_relaxed) == 2) return;
  auto* owner = dynamic_cast<YControl*>(&editor);
  if (owner == nullptr || envelope_ == nullptr) return;
  std::vector<YEnvelopePoint*> points;
  CollectPointSet(points);
  // The menu needs a control as its parent, hence the cast above. It is a local object and is gone
  // once its manual text has been written.
  YEnvelopeGraphMenu menu(*owner, *this, YPoint{0, 0}, points, true);
  menu.ExportSubWindowToManual(writer, YString(), 1);
}

bool YEnvelopeGraph::SaveState(YXMLItem& item) {
  if (envelope_ == nullptr) return false;
  // Store serves both directions, and the context's flag selects which: kSaving here, 0 in
  // LoadState.
  envelope_->Store(YStoreContext{YStoreContext::kSaving, &item});
  return true;
}

void YEnvelopeGraph::LoadState(YXMLItem& item) {
  if (envelope_ == nullptr) return;
  envelope_->Store(YStoreContext{0, &item});
  // The envelope's users compile it again and the mapping follows a range that came with it.
  NotifyAllChanged();
  if (YGraphSurface* owner = GetOwner()) {
    ViewChanged(*owner);
    owner->Invalidate();
  }
}

void YEnvelopeGraph::GetHelp(YXMLItem& item) {
  // A graph that cannot be edited adds no help at all, since the entries describe editing.
  if (!IsEditable()) return;
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(YString("Envelope graph")));
  item.SetAttribute(
      YHashedName(YString::FromStaticText("control")),
      YVariant(YString("An envelope consists of any number of points joined by curves of several types. The "
                       "curvature of each curve can be adjusted by dragging the dot in the middle of its arc. The "
                       "surroundings of each point can be smoothed with the smoothing control, the horizontal pull "
                       "rod beside the point. In drawing mode, chosen from the context menu, the shape can be drawn "
                       "freely.")));
  AddEnvelopeHelpItem(item,
                      "<control>Left mouse button</control> selects points and drags a point (or the whole "
                      "selection), a curvature circle (the tension), a line (both of its end points) or a smoothing "
                      "controller (its size). Hold Shift for finer dragging; hold Ctrl to create a point and remove "
                      "the points above or below it.");
  AddEnvelopeHelpItem(item,
                      "<control>Left mouse button double click</control> creates a point; on a point it removes "
                      "the point, on a curvature circle it sets zero tension and on a smoothing controller zero size.");
  AddEnvelopeHelpItem(item,
                      "<control>Right mouse button</control> opens the context menu for the object under the cursor "
                      "or for the selection. Hold Ctrl to create or remove points above or below.");
  AddEnvelopeHelpItem(item,
                      "<control>Middle mouse button</control> drag creates a point and removes the points above or "
                      "below it, as Ctrl with the left button does.");
  AddEnvelopeHelpItem(item, "<control>Mouse wheel</control> over a point changes its smoothing controller.");
  AddEnvelopeHelpItem(item,
                      "<control>Ctrl+A</control> selects all points and <control>Delete</control> deletes the "
                      "selected points.");
}
