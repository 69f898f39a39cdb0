// YEditorAnalyzerBlock: the editor's analyzer block as the plug-in owns it: sixteen slots, each
// with an owned spectrum analyzer and a tuner (either may be empty), the block's own lock and its
// active switch ("displays present"). A tuner is only referred to: the editor's tuner display that
// shows it owns it and takes it out of the block (ForgetTuner) before it deletes it, so a tuner
// has one owner however the editor's close and a slot's replacement are ordered. The editor's builder makes it with its first display and
// hands it to the plug-in (YAudioPlugin::SetAnalyzerBlock); the plug-in's set-up, block feed, view
// refresh and editor teardown drive it through YAnalyzerBlock.
//
//   auto block = std::make_unique<YEditorAnalyzerBlock>();
//   auto previous = block->SwapSpectrumAnalyzer(0, std::make_unique<YSpectrumAnalyzer>());
//   block->SetActive(true);
//   plugin.SetAnalyzerBlock(std::move(block));
//
// Threads: the slots change only under the block's lock, which the swaps take themselves (it is
// recursive). The audio thread only tries it and feeds every analyzer under it; a thread that waits
// for it (the GUI's view refresh, a set-up, a swap) keeps those tries out meanwhile
// (YWaiterFirstLock), so it waits for the feed of one block at most, however fast blocks come. A swap hands the previous analyzer back instead of deleting it: the caller deletes it
// once no lock is held, so that no analyzer's teardown (its views' detaching) runs under a lock the
// audio thread waits for. A tuner swap only hands the previous reference back.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "analysis/tuner/YTuner.h"
#include "core/threads/YWaiterFirstLock.h"
#include "model/base/YAnalyzerBlock.h"

class YEditorAnalyzerBlock final : public YAnalyzerBlock {
 public:
  YEditorAnalyzerBlock() = default;
  ~YEditorAnalyzerBlock() override;
  YEditorAnalyzerBlock(const YEditorAnalyzerBlock&) = delete;
  YEditorAnalyzerBlock& operator=(const YEditorAnalyzerBlock&) = delete;

  YLockable& GetLock() override { return lock_; }
  bool IsActive() const override { return active_.load(std::memory_order_acquire); }
  void SetActive(bool active) override { active_.store(active, std::memory_order_release); }
  // An index outside 0 ... kSlotCount - 1 answers null.
  YAnalyzerSlot* GetAnalyzer(int32_t index, YAnalyzerKind kind) override;
  std::unique_ptr<YAnalyzerSlot> TakeAnalyzer(int32_t index, YAnalyzerKind kind) override;

  // A tuner slot is emptied and its reference dropped: the answer is null for a tuner.
  // The slot's analyzers (null: none; an index outside the slots answers null).
  YSpectrumAnalyzer* GetSpectrumAnalyzer(int32_t index) const noexcept;
  YTuner* GetTuner(int32_t index) const noexcept;
  // Puts analyzer (may be null) into the slot and answers what the slot held before. An index
  // outside 0 ... kSlotCount - 1 throws YException "Analyzer slot index out of range." and keeps
  // analyzer out of the block (it is deleted with the exception's unwinding).
  std::unique_ptr<YSpectrumAnalyzer> SwapSpectrumAnalyzer(int32_t index, std::unique_ptr<YSpectrumAnalyzer> analyzer);
  YTuner* SwapTuner(int32_t index, YTuner* tuner);
  // Under the block's lock: every slot that refers to tuner is emptied (the tuner's owner is about to
  // delete it). Nothing for null or a tuner the block does not know.
  void ForgetTuner(const YTuner* tuner) noexcept;

 private:
  static void CheckIndex(int32_t index);

  YWaiterFirstLock lock_;
  std::atomic<bool> active_{false};
  std::array<std::unique_ptr<YSpectrumAnalyzer>, kSlotCount> spectra_;
  std::array<YTuner*, kSlotCount> tuners_{};  // not owned
};
