// The DSP library's steps in the framework's start-up and shutdown (YStartupHooks.h): the
// processor tier a run is pinned to, the floating-point modes of the thread that constructs a
// module, and the scratch-buffer pools, emptied when a module goes and at exit. Registered while the
// library is loaded, before core's load-time constructor runs (a constructor priority below the
// default one), so that constructor already sees the pool steps.
#include "core/system/YStartupHooks.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

void EnableFlushToZeroOnThisThread() { YSignalKit::EnableFlushToZero(); }
void ReleaseTempBuffers() { FreeAllTempBuffers(); }
// The pool headers are constant-initialised: there is nothing to build at load, only the cached
// blocks to free at exit.
void BuildTempBufferHeaders() {}
void BuildLargeBlockList() {}

__attribute__((constructor(150))) void RegisterDspStartup() {
  // Before anything of the process can reach a kernel: a pinned tier must hold from the first call.
  PinInstructionSetLevelAtLoad();
  RegisterModuleStartHook(kModuleStartFloatingPoint, "flush to zero", &EnableFlushToZeroOnThisThread);
  RegisterModuleShutdownHook(kModuleStopTempBuffers, "release temporary buffers", &ReleaseTempBuffers);
  RegisterLoadStep(kLoadStepTempBuffers, "temporary buffer size classes", &BuildTempBufferHeaders,
                   &ReleaseTempBuffers);
  RegisterLoadStep(kLoadStepLargeTempBlocks, "large temporary blocks", &BuildLargeBlockList, nullptr);
}

}  // namespace

// Referenced by the link options of the DSP library so that this object is always linked.
extern "C" void YDspStartupAnchor() {}
