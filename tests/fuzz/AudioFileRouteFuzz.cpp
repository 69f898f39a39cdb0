// Loading by path against any input: the first byte picks the file's extension, the rest is the
// file's content. Success or a YException, and every counted channel allocated.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "YFuzzSupport.h"
#include "YAudioFileFuzzSupport.h"
#include "core/system/YException.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YSampleBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {".wav", ".WAV", ".aif", ".aiffx", ".yaf", ".flac", ".mp3", ".dat", ""};
  yfuzz::Input input(data, size);
  const char* extension = kExtensions[input.Byte() % (sizeof kExtensions / sizeof kExtensions[0])];
  const std::string path = "/tmp/corvane-route-fuzz-" + std::to_string(getpid()) + extension;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(input.Rest(), 1, input.RestSize(), file);
  std::fclose(file);
  YSampleBuffer buffer;
  try {
    LoadAudioFile(buffer, YString::FromUTF8(path));
  } catch (const YException&) {
  }
  std::remove(path.c_str());
  yfuzz::CheckBuffer(buffer);
  return 0;
}
