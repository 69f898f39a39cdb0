// YOrderControlBase: what a MultiParameter needs of an order control, the editor control that shows
// up to 12 cells in an order the user drags, kept as a permutation. The control itself (painting,
// dragging, the bound order parameter) lives in the GUI library, above this layer, and derives from
// this base; the model fills its cells and enabling parameters through it.
//
//   order.GetPermutation().SetCount(3);                     // three items, in the order 0, 1, 2
//   order.AddCell(YListCaption::MakeText(YString("Comp"), 24), 0xFF7F5D00);
//   order.GetEnableParameters().push_back(&mp->GetValueParameter());
//   order.WatchEnableParameter(mp->GetValueParameter());   // repaint when that value is edited
//   order.SyncFromParameter();
//
// Ownership: the enabling parameters and the captions' owners are not owned; the editor destroys
// the control before the parameters go.
// Threads: the editor thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "model/multiparameters/YPermutation.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterControlBase.h"

class YOrderControlBase : public virtual YParameterControlBase {
 public:
  YOrderControlBase() noexcept : watcher_(*this) {}
  ~YOrderControlBase() override { watcher_.DisconnectAll(); }

  YPermutation& GetPermutation() noexcept { return permutation_; }
  // Appends a cell with its caption and colour (0xAARRGGBB).
  virtual void AddCell(const YListCaptionRef& caption, uint32_t color) = 0;
  // Reads the order back from the bound order parameter.
  virtual void SyncFromParameter() = 0;
  // Paints the control again (when its window is open).
  virtual void Repaint() = 0;

  // Per cell, the parameter whose value enables it, or null for a cell that is always enabled.
  std::vector<YParameterInterface*>& GetEnableParameters() noexcept { return enableParameters_; }
  // Repaints whenever the parameter's value is edited; asking again for the same parameter adds
  // nothing.
  void WatchEnableParameter(YParameterInterface& parameter) {
    parameter.EditedEvent().AddUniqueCallback(&watcher_, &Watcher::OnEdited);
  }

 private:
  // A member rather than a base, so the GUI control deriving from this and from its own receiver
  // base has one receiver for each job.
  class Watcher final : public YEventReceiver {
   public:
    explicit Watcher(YOrderControlBase& owner) noexcept : owner_(owner) {}
    void OnEdited(const YParameterEventArgs&) { owner_.Repaint(); }

   private:
    YOrderControlBase& owner_;
  };

  YPermutation permutation_;
  std::vector<YParameterInterface*> enableParameters_;
  Watcher watcher_;
};
