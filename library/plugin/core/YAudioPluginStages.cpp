// The stages of one sub-block, the hand-over to the editor's analyzers and the GUI side of the
// same plug-in.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/base/YAnalyzerCapture.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

Y_BLOCK_PATH
void YAudioPlugin::ProcessAudio(float* const* inputs, float* const* outputs, int32_t n) {
  YGuarded("YAudioPlugin::ProcessAudio", [&] {
    ProcessAudio_Prepare(inputs, n);
    ApplyPendingUpdate();
    ProcessBasicPlugin(inputs, outputs, n);
    ProcessAudio_Finish(n);
  });
}

void YAudioPlugin::PrepareCaptureBlock(int32_t n) {
  const int32_t c = std::max(0, std::min(captureChannelCount, processedChannelsPerBus));
  if (GetCaptureBufferCount() != c) {
    captureBuffers_.reserve(static_cast<size_t>(FittedArrayCapacity(c, 2)));
    captureBuffers_.resize(static_cast<size_t>(c));
  }
  if (capturePointers_.GetCapacity() < c) capturePointers_.Resize(FittedArrayCapacity(c, 2));
  capturePointers_.SetLength(c);
  for (int32_t i = 0; i < c; ++i) {
    YAlignedArray<float>& buffer = captureBuffers_[static_cast<size_t>(i)];
    const int32_t length = buffer.GetLength();
    if (length < n) {
      const int32_t capacity = FittedArrayCapacity(n, 2);
      if (buffer.GetCapacity() < capacity) buffer.Resize(capacity);
      // Samples no feed has written yet read as unity gain, as an absent channel does.
      std::fill(buffer.GetData() + length, buffer.GetData() + n, 1.0f);
      buffer.SetLength(n);
    }
    capturePointers_[i] = buffer.GetData();
  }
  capturePreparedCount_ = c;
  capturePreparedLength_ = n;
}

Y_BLOCK_PATH
void YAudioPlugin::FinishAudioBlock(int32_t n) {
  if (Features.synchronizePhase) GetEngineSettings().ResetPhaseSyncGroups();

  // The capture bits are the constructor's: a module that captures nothing, or whose
  // AfterAnalyzerFeed is the empty one, has no use for the EditorLock here, and its block leaves the
  // lock's line alone.
  if (kInputCaptureEnabled && nested && RunsAfterAnalyzerFeed && (blockConfiguration & kBlockCaptureBits) != 0) {
    YGuarded("YAudioPlugin::ProcessAudio_Finish", [&] {
      // Tried only: an editor being built or torn down on the GUI thread must not stall the block.
      const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetEditorLock());
      if (!hold) return;
      AfterAnalyzerFeed(std::max(0, std::min(captureChannelCount, processedChannelsPerBus)), n);
    });
  }

  if (analyzerFeed_ != nullptr) YGuarded("YAudioPlugin::FeedAnalyzers", [&] { FeedAnalyzers(); });
}

void YAudioPlugin::FeedAnalyzers() {
  YAnalyzerBlock* block = analyzerBlock_.get();
  if (block == nullptr || !block->IsActive()) return;
  // The audio thread never waits for the editor: the GUI refreshes the views under the block's
  // lock, and a view's refresh takes the plug-in lock this thread holds. A busy block is left as an
  // inactive one is, its samples with the record.
  std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&block->GetLock());
  if (!hold.has_value() || !block->IsActive()) return;
  YAnalyzerCaptureRecord* record = GetAnalyzerCaptureRecord();
  if (record == nullptr) return;

  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    YAnalyzerSlot* spectrum = block->GetAnalyzer(i, YAnalyzerKind::Spectrum);
    YAnalyzerSlot* tuner = block->GetAnalyzer(i, YAnalyzerKind::Tuner);
    if (spectrum == nullptr && tuner == nullptr) continue;
    YAnalyzerCaptureSlot& slot = record->slots[static_cast<size_t>(i)];
    const int32_t k = slot.sampleCount;
    const int32_t count = std::min(processedChannels, static_cast<int32_t>(slot.channels.size()));
    if (k > 0 && count > 0) {
      if (feedPointers_.GetCapacity() < count) feedPointers_.Resize(FittedArrayCapacity(count, 2));
      feedPointers_.SetLength(count);
      for (int32_t c = 0; c < count; ++c) feedPointers_[c] = slot.channels[static_cast<size_t>(c)].GetData();
      const float* const* channels = feedPointers_.GetData();
      if (spectrum != nullptr) spectrum->FeedBlock(channels, channels, channels, k, count);
      if (tuner != nullptr) tuner->FeedBlock(channels[0], k);
    }
    slot.sampleCount = 0;
  }
}

// ---- GUI side ----

bool YAudioPlugin::IsEditorShown() noexcept {
  return (GetPluginWindow() != nullptr || secondEditor_ != nullptr) && GetPrimarySettings().EditorShown != 0;
}

int32_t YAudioPlugin::ProcessUpdate() {
  if (IsEditorShown() && GetSampleRate() >= 1.0) {
    for (const auto& modulator : modulators_) modulator->ProcessUpdate();
    UpdateEditorDisplays();
  }
  if ((editorFlags_.load(std::memory_order_relaxed) & kRepaintEditor) != 0) {
    editorFlags_.fetch_and(static_cast<uint8_t>(~(kRepaintEditor | kRepaintEditorWindow)), std::memory_order_relaxed);
    RepaintEditor();
  }
  if ((editorFlags_.load(std::memory_order_relaxed) & kRepaintEditorWindow) != 0) {
    editorFlags_.fetch_and(static_cast<uint8_t>(~kRepaintEditorWindow), std::memory_order_relaxed);
    RepaintEditorWindow();
  }
  return 1;
}

void YAudioPlugin::UpdateEditorDisplays() {
  YAnalyzerBlock* block = analyzerBlock_.get();
  if (block == nullptr || !block->IsActive()) return;
  YScopedLock hold(block->GetLock());
  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    if (YAnalyzerSlot* spectrum = block->GetAnalyzer(i, YAnalyzerKind::Spectrum)) spectrum->RefreshViews();
    if (YAnalyzerSlot* tuner = block->GetAnalyzer(i, YAnalyzerKind::Tuner)) tuner->RefreshViews();
  }
}

void YAudioPlugin::ProcessEditorUpdate() {
  if (IsEditorShown()) ProcessUpdate();
}
