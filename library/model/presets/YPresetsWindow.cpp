/*
 * Compares tree generations for an open window and keeps the process-wide factory pointer:
 * construction records the store's generation, TreeChanged tests it, and MarkTreeSeen records it
 * again once the window has rebuilt.
 */
#include "model/presets/YPresetsWindow.h"

#include <atomic>

#include "model/presets/YPresetManager.h"

namespace {
std::atomic<YPresetsWindowFactory> gFactory{nullptr};
}  // namespace

YPresetsWindow::YPresetsWindow(const YPresetManager& store) noexcept
    : store_(store), seenGeneration_(store.GetTreeGeneration()) {}

bool YPresetsWindow::TreeChanged() const noexcept { return store_.GetTreeGeneration() != seenGeneration_; }

void YPresetsWindow::MarkTreeSeen() noexcept { seenGeneration_ = store_.GetTreeGeneration(); }

YPresetsWindowFactory SetPresetsWindowFactory(YPresetsWindowFactory factory) noexcept {
  // Publishes the new pointer and fetches the old one in a single atomic step.
  return gFactory.exchange(factory, std::memory_order_acq_rel);
}

YPresetsWindowFactory GetPresetsWindowFactory() noexcept { return gFactory.load(std::memory_order_acquire); }
