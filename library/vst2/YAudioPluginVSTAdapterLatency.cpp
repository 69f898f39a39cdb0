// The latency as the host sees it: the record's initial delay, re-read by the host on opcode 13.
#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"
#include "vst2/YAudioPluginVSTAdapter.h"

void YAudioPluginVSTAdapter::ReportLatency(int32_t latency) {
  YGuarded("YAudioPluginVSTAdapter::ReportLatency", [&] {
    if (YAudioPluginBase::IsOnAudioThread()) {
      // Hosts re-read the record on their own threads; the interface's tick sends it from there.
      SetLatency(latency);
      SetLatencyReportPending(1);
      return;
    }
    YAudioPluginInterface::ReportLatency(latency);
    SetInitialDelay(latency);
    CallHost(vst2::kHostIOChanged);
  });
}
