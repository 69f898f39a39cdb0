#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YAccentFolding.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

// Equal when folded accents and ASCII case aside, as the host's track names are compared.
bool SameTrackName(const YString& a, const YString& b) {
  if (a.Length() != b.Length()) return false;
  YByteBuffer wideA;
  YByteBuffer wideB;
  a.ToWideBuffer(wideA, false);
  b.ToWideBuffer(wideB, false);
  return CompareTextFoldedWW(reinterpret_cast<const char16_t*>(wideA.Data()),
                             reinterpret_cast<const char16_t*>(wideB.Data()), a.Length()) == 0;
}

}  // namespace

vst3::tresult YAudioPluginVST3Adapter::setState(vst3::IBStream* state) {
  if (state == nullptr) return vst3::kInvalidArgument;
  vst3::tresult answer = vst3::kInternalError;
  YGuarded("YAudioPluginVST3Adapter::setState", [&] {
    // Hosts hand the block over in pieces of their own choosing; read until one delivers nothing.
    YMemoryStream block;
    uint8_t piece[kStateReadPiece];
    for (;;) {
      int32_t done = 0;
      if (state->read(piece, kStateReadPiece, &done) != vst3::kResultOk || done <= 0) break;
      block.Write(piece, std::min<int32_t>(done, kStateReadPiece));
    }
    YBuffer bytes;
    bytes.AttachExternal(block.GetData(), block.Size());
    bool loaded = false;
    {
      // Down again also when the load throws.
      struct Loading {
        std::atomic<int32_t>& count;
        explicit Loading(std::atomic<int32_t>& c) noexcept : count(c) { count.fetch_add(1, std::memory_order_acq_rel); }
        ~Loading() { count.fetch_sub(1, std::memory_order_acq_rel); }
      } loading(stateLoads_);
      loaded = LoadStateFromHost(bytes);
    }
    answer = loaded ? vst3::kResultOk : vst3::kInternalError;
    // Every value may have moved: one request to re-read them all, in place of an edit per value.
    if (loaded) {
      if (vst3::IComponentHandler* handler = componentHandler_) handler->restartComponent(vst3::kParamValuesChanged);
    }
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::getState(vst3::IBStream* state) {
  if (state == nullptr) return vst3::kInvalidArgument;
  vst3::tresult answer = vst3::kInternalError;
  YGuarded("YAudioPluginVST3Adapter::getState", [&] {
    YMemoryStream block;
    SaveStateForHost(block);
    const int64_t size = block.Size();
    if (size > INT32_MAX) throw YException(YString("The plugin state is too large for the host."));
    int32_t written = 0;
    answer = state->write(block.GetData(), static_cast<int32_t>(size), &written);
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::setChannelContextInfos(vst3::IAttributeList* list) {
  if (list == nullptr) return vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::setChannelContextInfos", [&] {
    bool changed = false;
    vst3::String128 name{};
    if (list->getString(vst3::kChannelNameKey, name, sizeof(name)) == vst3::kResultOk) {
      name[127] = 0;
      YString text;
      text.AssignWide(name);
      if (!SameTrackName(text, hostTexts[0])) {
        hostTexts[0] = text;
        changed = true;
      }
    }
    int64_t colour = 0;
    if (list->getInt(vst3::kChannelColorKey, colour) == vst3::kResultOk && static_cast<int32_t>(colour) != trackColour) {
      trackColour = static_cast<int32_t>(colour);
      changed = true;
    }
    if (changed && GetPlugin() != nullptr) GetPlugin()->HostInfoChanged();
  });
  return vst3::kResultOk;
}
