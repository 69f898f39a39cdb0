#include "model/audiofile/YFLACFile.h"

#include "core/system/YException.h"

// Provisional bodies; the libFLAC codec replaces them.
void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit) {
  (void)buffer;
  (void)stream;
  (void)frameLimit;
  throw YException("Could not load FLAC file.");
}

void SaveFLAC(const YSampleBuffer& buffer, YStream& stream) {
  (void)buffer;
  (void)stream;
}
