#include "plugin/core/YPluginEditorHolder.h"

#include <atomic>

#include "core/system/YImageRegistry.h"
#include "gui/controls/windows/YPluginWindowBase.h"

namespace {

// What the plug-in asks of a plain editor window it made itself: the control's own operations.
class YOwnPluginWindowOperations final : public YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase& window) const override { return window.IsShown(); }
  void InvalidateSelf(YPluginWindowBase& window) override { window.InvalidateSelf(); }
  void Invalidate(YPluginWindowBase& window) override { window.Invalidate(); }
  void UpdateLayoutTree(YPluginWindowBase& window) override { window.UpdateLayoutTree(); }
  void Destroy(YPluginWindowBase* window) override { delete window; }
  bool SetPainting(YPluginWindowBase& window, bool enabled) override {
    const bool before = window.IsPaintEnabled();
    window.SetPaintEnabled(enabled);
    return before;
  }
};

YOwnPluginWindowOperations gOwnPluginWindowOperations;

std::atomic<int32_t> gOpenEditorCount{0};

}  // namespace

YPluginWindowOperations& YPluginEditorHolder::GetPlainOperations() noexcept { return gOwnPluginWindowOperations; }

void YPluginEditorHolder::SetWindow(YPluginWindowBase* window, YPluginWindowOperations* operations) {
  if (window_ != nullptr && window_ != window && operations_ != nullptr) operations_->Destroy(window_);
  window_ = window;
  operations_ = operations;
}

void YPluginEditorHolder::DestroyWindow() {
  YPluginWindowBase* window = window_;
  window_ = nullptr;
  if (window != nullptr && operations_ != nullptr) operations_->Destroy(window);
}

YPluginWindowBase* YPluginEditorHolder::ShownWindow() const {
  return window_ != nullptr && operations_ != nullptr && operations_->IsShown(*window_) ? window_ : nullptr;
}

void YPluginEditorHolder::RepaintSelf() {
  if (YPluginWindowBase* window = ShownWindow()) operations_->InvalidateSelf(*window);
}

void YPluginEditorHolder::Repaint() {
  if (YPluginWindowBase* window = ShownWindow()) operations_->Invalidate(*window);
}

void YPluginEditorHolder::Relayout() {
  if (YPluginWindowBase* window = ShownWindow()) {
    operations_->UpdateLayoutTree(*window);
    operations_->Invalidate(*window);
  }
}

int32_t YPluginEditorHolder::GetOpenCount() noexcept { return gOpenEditorCount.load(std::memory_order_relaxed); }

void YPluginEditorHolder::CountOpen() noexcept {
  if (counted_) return;
  counted_ = true;
  gOpenEditorCount.fetch_add(1, std::memory_order_acq_rel);
}

void YPluginEditorHolder::UncountOpen() noexcept {
  if (!counted_) return;
  counted_ = false;
  // Hidden windows keep their controls and variant lists: only pixels go, each entry decodes again
  // when a window paints it.
  if (gOpenEditorCount.fetch_sub(1, std::memory_order_acq_rel) == 1) YImageRegistry::ReleaseAllPictures();
}

// Counted, not saved and restored by each hold: two set-ups overlapping on two threads would
// otherwise end with the second one restoring the "off" the first one had set, and the editor would
// never paint again.
YPluginEditorHolder::PaintingHold::PaintingHold(YPluginEditorHolder& holder, YPluginWindowOperations& operations,
                                                YPluginWindowBase& window)
    : holder_(holder), operations_(operations), window_(window) {
  std::lock_guard<std::mutex> hold(holder_.paintingLock_);
  if (holder_.paintingHolds_++ == 0) holder_.paintingBefore_ = operations_.SetPainting(window_, false);
}

YPluginEditorHolder::PaintingHold::~PaintingHold() {
  std::lock_guard<std::mutex> hold(holder_.paintingLock_);
  if (--holder_.paintingHolds_ == 0) operations_.SetPainting(window_, holder_.paintingBefore_);
}
