/*
 * Forwards requests for entry panels to a table of function pointers held in one process-wide
 * atomic pointer. Each call loads that pointer once and does nothing when the table or its slot is
 * null, so a table may fill only some slots.
 */
#include "model/parameters/YEntryPanels.h"

#include <atomic>

namespace {

std::atomic<const YEntryPanelHooks*> gEntryPanelHooks{nullptr};

// The acquire pairs with the release in SetEntryPanelHooks, so a reader that sees a new table also
// sees the fields written before it was installed.
const YEntryPanelHooks* EntryPanelHooks() noexcept { return gEntryPanelHooks.load(std::memory_order_acquire); }

}  // namespace

const YEntryPanelHooks* SetEntryPanelHooks(const YEntryPanelHooks* hooks) noexcept {
  return gEntryPanelHooks.exchange(hooks, std::memory_order_acq_rel);
}

void CreateNoteToFrequencyPanel(YEditDialog& dialog, double minimum, double maximum) {
  if (const YEntryPanelHooks* h = EntryPanelHooks(); h != nullptr && h->createNoteToFrequencyPanel != nullptr)
    h->createNoteToFrequencyPanel(dialog, minimum, maximum);
}

void CreateNoteToFrequencyPanelLog(YEditDialog& dialog, double minimum, double maximum) {
  if (const YEntryPanelHooks* h = EntryPanelHooks(); h != nullptr && h->createNoteToFrequencyPanelLog != nullptr)
    h->createNoteToFrequencyPanelLog(dialog, minimum, maximum);
}

void CreateNoteNumberPanel(YEditDialog& dialog) {
  if (const YEntryPanelHooks* h = EntryPanelHooks(); h != nullptr && h->createNoteNumberPanel != nullptr)
    h->createNoteNumberPanel(dialog);
}

void CreateTempoSyncPanel(YEditDialog& dialog) {
  if (const YEntryPanelHooks* h = EntryPanelHooks(); h != nullptr && h->createTempoSyncPanel != nullptr)
    h->createTempoSyncPanel(dialog);
}
