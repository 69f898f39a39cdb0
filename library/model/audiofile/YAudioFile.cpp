/*
 * Picks an audio reader from a path's extension and runs it on a file opened for that one call.
 * LoadAudioFile hands the path to a per-format loader, and each loader opens it through ReadFile,
 * so a failed open throws before the reader runs. Only the WAV loader makes a second pass over the
 * same open file, for the chunks.
 */
#include "model/audiofile/YAudioFile.h"

#include <memory>

#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YAIFFFile.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YMP3File.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveChunkList.h"
#include "model/audiofile/YWaveReader.h"
#include "model/audiofile/YYAFFile.h"

namespace {

// The stream lives on the stack, so the file is closed on every way out of the reader.
template <typename Reader>
void ReadFile(const YString& path, Reader&& read) {
  YFileStream file(path, YFileStream::kOpenRead);
  read(file);
}

// The text after the last '.' of the file name (the text after the last '\', else the last '/').
YString ExtensionOf(const YString& path) {
  int32_t start = 0;
  for (int32_t i = path.Length() - 1; i >= 0; --i) {
    if (path.At(i) == u'\\') {
      start = i + 1;
      break;
    }
  }
  // Zero means no '\' was found, so '/' counts as a separator only in paths without any '\'.
  if (start == 0) {
    for (int32_t i = path.Length() - 1; i >= 0; --i) {
      if (path.At(i) == u'/') {
        start = i + 1;
        break;
      }
    }
  }
  // Stopping at start keeps a dot in a folder name out: "/home/a.b/kick" has start 10 and gives an
  // empty extension.
  for (int32_t i = path.Length() - 1; i >= start; --i) {
    if (path.At(i) == u'.') return path.Substring(i + 1, path.Length() - i - 1);
  }
  return YString();
}

// The range compare looks at length characters only, so the length test is what keeps "wave" from
// matching "wav".
bool IsExtension(const YString& extension, const char* name, int32_t length) {
  return extension.Length() == length && extension.CompareRangeNoCase(0, YString::FromStaticText(name), 0, length) == 0;
}

}  // namespace

void LoadAudioFile(YSampleBuffer& buffer, const YString& path) {
  const YString extension = ExtensionOf(path);
  if (IsExtension(extension, "wav", 3)) {
    LoadWAVWithChunks(buffer, path);
  } else if (extension.Length() >= 3 && extension.CompareRangeNoCase(0, YString::FromStaticText("aif"), 0, 3) == 0) {
    LoadAIFFFile(buffer, path);
  } else if (IsExtension(extension, "yaf", 3)) {
    LoadYAFFile(buffer, path);
  } else if (IsExtension(extension, "flac", 4)) {
    LoadFLACFile(buffer, path, INT32_MAX);
  } else if (IsExtension(extension, "mp3", 3)) {
    LoadMP3File(buffer, path);
  } else {
    LoadWAVWithChunks(buffer, path);
    if (buffer.Length() <= 0) throw YException(YString("Empty audio file."));
  }
}

void LoadWAVWithChunks(YSampleBuffer& buffer, const YString& path) {
  ReadFile(path, [&](YFileStream& file) {
    LoadWAV(buffer, file);
    YGuarded("Load custom chunks", [&] {
      // LoadWAV has moved the position, and the chunk pass reads the file from its beginning.
      file.Seek(0, kSeekStart);
      // Dropping the old list first means a failed allocation cannot leave an earlier file's
      // chunks beside the new samples. The new list is attached before Read so that a failure
      // midway keeps the chunks already read.
      buffer.SetWaveChunks(nullptr);
      buffer.SetWaveChunks(std::make_unique<YWaveChunkList>());
      buffer.WaveChunks()->Read(file);
    });
  });
}

void LoadAIFFFile(YSampleBuffer& buffer, const YString& path) {
  ReadFile(path, [&](YFileStream& file) { LoadAIFF(buffer, file); });
}

void LoadYAFFile(YSampleBuffer& buffer, const YString& path) {
  ReadFile(path, [&](YFileStream& file) { LoadYAF(buffer, file); });
}

void LoadFLACFile(YSampleBuffer& buffer, const YString& path, int32_t frameLimit) {
  ReadFile(path, [&](YFileStream& file) { LoadFLAC(buffer, file, frameLimit); });
}

void LoadMP3File(YSampleBuffer& buffer, const YString& path) {
  // The MP3 decoder itself keeps the old samples on failure; loading by path releases them first,
  // as every reader but FLAC's does.
  buffer.FreeSampleBuffers();
  // The release above comes before the open, so an unopenable path leaves the buffer empty here,
  // while the other loaders leave it untouched in that case.
  ReadFile(path, [&](YFileStream& file) { LoadMP3(buffer, file); });
}
