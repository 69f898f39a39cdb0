/*
 * Keeps the editor's analyzers in numbered slots, each with room for a spectrum analyzer and a
 * tuner. The spectrum analyzers are owned here, while the tuners are only pointed to. Changes to a
 * slot are made under the block's lock; the getters do not take it themselves.
 */
#include "plugin/core/YEditorAnalyzerBlock.h"

#include <utility>

#include "core/system/YException.h"

namespace {

bool IsSlotIndex(int32_t index) noexcept { return index >= 0 && index < YAnalyzerBlock::kSlotCount; }

}  // namespace

// The analyzers go after the block stopped being reachable: nobody holds its lock any more.
YEditorAnalyzerBlock::~YEditorAnalyzerBlock() = default;

void YEditorAnalyzerBlock::CheckIndex(int32_t index) {
  if (!IsSlotIndex(index)) throw YException(YString("Analyzer slot index out of range."), kErrorInvalidArgument);
}

YAnalyzerSlot* YEditorAnalyzerBlock::GetAnalyzer(int32_t index, YAnalyzerKind kind) {
  if (!IsSlotIndex(index)) return nullptr;
  const auto i = static_cast<size_t>(index);
  if (kind == YAnalyzerKind::Spectrum) return spectra_[i].get();
  return tuners_[i];
}

// The result is null for a tuner even when one was removed, so null does not prove that the slot
// was empty.
std::unique_ptr<YAnalyzerSlot> YEditorAnalyzerBlock::TakeAnalyzer(int32_t index, YAnalyzerKind kind) {
  if (!IsSlotIndex(index)) return nullptr;
  YScopedLock hold(lock_);
  const auto i = static_cast<size_t>(index);
  if (kind == YAnalyzerKind::Spectrum) return std::move(spectra_[i]);
  // Its display owns the tuner.
  tuners_[i] = nullptr;
  return nullptr;
}

YSpectrumAnalyzer* YEditorAnalyzerBlock::GetSpectrumAnalyzer(int32_t index) const noexcept {
  return IsSlotIndex(index) ? spectra_[static_cast<size_t>(index)].get() : nullptr;
}

YTuner* YEditorAnalyzerBlock::GetTuner(int32_t index) const noexcept {
  return IsSlotIndex(index) ? tuners_[static_cast<size_t>(index)] : nullptr;
}

// The previous analyzer goes back to the caller, so its destruction happens after the lock is
// released. A bad index throws before any slot changes.
std::unique_ptr<YSpectrumAnalyzer> YEditorAnalyzerBlock::SwapSpectrumAnalyzer(int32_t index,
                                                                               std::unique_ptr<YSpectrumAnalyzer> analyzer) {
  CheckIndex(index);
  YScopedLock hold(lock_);
  spectra_[static_cast<size_t>(index)].swap(analyzer);
  return analyzer;
}

YTuner* YEditorAnalyzerBlock::SwapTuner(int32_t index, YTuner* tuner) {
  CheckIndex(index);
  YScopedLock hold(lock_);
  std::swap(tuners_[static_cast<size_t>(index)], tuner);
  return tuner;
}

// Clears every slot that holds this tuner, without deleting it.
void YEditorAnalyzerBlock::ForgetTuner(const YTuner* tuner) noexcept {
  if (tuner == nullptr) return;
  YScopedLock hold(lock_);
  for (YTuner*& slot : tuners_)
    if (slot == tuner) slot = nullptr;
}
