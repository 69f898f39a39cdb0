// Loading an audio file by path: one entry point that picks the reader by the file's extension,
// and the per-format entry points that open the file, run one reader on it and close it again.
//
//   YSampleBuffer sample;
//   LoadAudioFile(sample, YString::FromUTF8("/home/me/Samples/kick.wav"));
//
// Extensions are compared without regard to ASCII case or accents: "wav" reads samples and custom
// chunks (LoadWAVWithChunks), any extension beginning with "aif" reads AIFF/AIFC, "yaf" YAF,
// "flac" FLAC (without a frame limit), "mp3" MP3; anything else, no extension included, is tried
// as WAV and must then give at least one sample ("Empty audio file.", code 0). The name is what
// follows the last '\' of the path, or else its last '/'.
//
// Each reader's YException passes to the caller unchanged, the file having been closed; the
// buffer is then as the reader left it (the WAV, AIFF, YAF and MP3 readers release it before they
// start, the FLAC reader changes it only after a successful decode). Opening a missing or
// unreadable file fails with the file stream's message. Loading runs on the calling thread; the
// buffer must not be in use elsewhere meanwhile.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YSampleBuffer;

void LoadAudioFile(YSampleBuffer& buffer, const YString& path);

// LoadWAV, then the custom chunks into a new YWaveChunkList of the buffer. A failure of the chunk
// pass never fails the load: the samples stay and the list keeps what was read before it; a
// foreign exception there is reported as "SYSTEM EXCEPTION! Load custom chunks".
void LoadWAVWithChunks(YSampleBuffer& buffer, const YString& path);
void LoadAIFFFile(YSampleBuffer& buffer, const YString& path);
void LoadYAFFile(YSampleBuffer& buffer, const YString& path);
void LoadFLACFile(YSampleBuffer& buffer, const YString& path, int32_t frameLimit);
void LoadMP3File(YSampleBuffer& buffer, const YString& path);
