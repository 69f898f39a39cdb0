// A VST3 host's state stream against any bytes, through the component's and the controller's
// setState as a host calls them, with the stream handing the bytes over in pieces of any size (and
// optionally failing part way, as a broken host stream does). Nothing may crash or hang; a refused
// state leaves the instance exactly as it was (getState before and after are the same bytes), and an
// accepted one saves a state that loads back and saves to itself.
//
// Input: one byte (bit 0: the controller's view; bits 1..6: the piece size, 1 to 64 bytes times
// 1 or, with bit 7, times 997; a piece size of 64 x 997 fails the stream after its first piece), then
// the state.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "YFuzzVST3Support.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

using yfuzz::LoadState;
using yfuzz::PieceStream;
using yfuzz::SaveState;

YAudioPluginVST3Adapter* StateAdapter() {
  static YAudioPluginVST3Adapter* adapter = [] {
    auto* made = new YAudioPluginVST3Adapter(yfuzz::NewTestPlugin(false));
    made->StopInterfaceTick();
    static_cast<vst3::IComponent*>(made)->initialize(nullptr);
    return made;
  }();
  return adapter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YAudioPluginVST3Adapter* adapter = StateAdapter();
  yfuzz::Input input(data, size);
  const uint8_t control = input.Byte();
  const bool controller = (control & 1) != 0;
  const int32_t step = 1 + ((control >> 1) & 63);
  const int32_t piece = (control & 0x80) != 0 ? step * 997 : step;
  const bool failing = piece == 64 * 997;
  const std::vector<uint8_t> before = SaveState(adapter);
  yfuzz::ExactCopy state(input.Rest(), input.RestSize());
  PieceStream stream(state.Data(), state.Size(), piece, failing);
  const vst3::tresult answer = LoadState(adapter, controller, stream);
  const std::vector<uint8_t> after = SaveState(adapter);
  if (answer != vst3::kResultOk) {
    yfuzz::Check(answer == vst3::kInternalError);
    yfuzz::Check(yfuzz::SameBytes(before, after));
    return 0;
  }
  PieceStream again(after.data(), after.size(), 4096, false);
  yfuzz::Check(LoadState(adapter, !controller, again) == vst3::kResultOk);
  yfuzz::Check(yfuzz::SameBytes(SaveState(adapter), after));
  return 0;
}
