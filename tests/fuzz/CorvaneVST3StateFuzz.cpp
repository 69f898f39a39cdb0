// The Corvane product's VST3 state against any bytes, through the component's and the controller's
// setState as a host calls them: the product itself, with its chain of modules, its MultiParameters
// and their links, rather than the test plug-in, so a state reaches the comparison slots' values as
// they move the modules, and the product's own keys. The stream hands the bytes over in pieces of
// any size, and optionally fails part way. Nothing may crash or hang; a refused state leaves the
// instance exactly as it was (getState before and after are the same bytes), and an accepted one
// saves a state that loads back and saves to itself. Either way the network stays as the chain
// made it (slots, MultiParameters, modulators and host rows), and every MultiParameter and host row
// keeps a normalised value within 0 .. 1.
//
// Input: as VST3StateFuzz: one byte (bit 0: the controller's view; bits 1..6: the piece size, 1 to
// 64 bytes times 1 or, with bit 7, times 997; a piece size of 64 x 997 fails the stream after its
// first piece), then the state.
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

// One instance for the whole run, terminated and released at exit as a host does. It must go before
// the framework frees its settings pools at the very end: the instance's settings items live in
// their records, and the texts those hold would be left behind as leaks.
struct Instance {
  Instance() {
    adapter = new YAudioPluginVST3Adapter(yfuzz::NewCorvane());
    adapter->StopInterfaceTick();
    static_cast<vst3::IComponent*>(adapter)->initialize(nullptr);
    shape = yfuzz::ShapeOf(*adapter->GetPlugin());
    // A product whose chain did not load would have nothing to fuzz.
    yfuzz::Check(shape.slots > 1 && shape.multiParameters > 1);
    yfuzz::CheckCorvaneValues(*adapter->GetPlugin());
  }
  ~Instance() {
    static_cast<vst3::IComponent*>(adapter)->terminate();
    static_cast<vst3::IComponent*>(adapter)->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  YAudioPluginVST3Adapter* adapter;
  yfuzz::CorvaneShape shape;
};

const Instance& ProductInstance() {
  static const Instance instance;
  return instance;
}

void CheckProduct(const Instance& instance) {
  yfuzz::Check(yfuzz::ShapeOf(*instance.adapter->GetPlugin()) == instance.shape);
  yfuzz::CheckCorvaneValues(*instance.adapter->GetPlugin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Instance& instance = ProductInstance();
  YAudioPluginVST3Adapter* adapter = instance.adapter;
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
  CheckProduct(instance);
  const std::vector<uint8_t> after = SaveState(adapter);
  if (answer != vst3::kResultOk) {
    yfuzz::Check(answer == vst3::kInternalError);
    yfuzz::Check(yfuzz::SameBytes(before, after));
    return 0;
  }
  PieceStream again(after.data(), after.size(), 4096, false);
  yfuzz::Check(LoadState(adapter, !controller, again) == vst3::kResultOk);
  yfuzz::Check(yfuzz::ShapeOf(*instance.adapter->GetPlugin()) == instance.shape);
  yfuzz::Check(yfuzz::SameBytes(SaveState(adapter), after));
  return 0;
}
