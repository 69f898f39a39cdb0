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
    // The host re-reads the record on a notice: one that would read the same latency is not sent.
    if (latency == GetToldLatency()) return;
    SetToldLatency(latency);
    CallHost(vst2::kHostIOChanged);
  });
}
