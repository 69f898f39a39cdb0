// YPlaybackInfo: the host's playback state for the block about to be processed, as the host adapters
// fill it before each block. Modulators that follow the host's tempo read it (YNoteLengthSync).
//
//   YPlaybackInfo info;                 // nothing known yet: no tempo, no song position, stopped
//   info.Tempo = 120.0;
//   info.SongPosition = 8.0;            // quarter notes from the song's start
//   info.Flags |= YPlaybackInfo::kPlaying;
//
// A plain record: copied freely, no lock; the plug-in core writes it on the audio thread before the
// block and every reader runs inside that block.
#pragma once

#include <cstdint>

#include "platform/YBlockPath.h"

struct YPlaybackInfo {
  // Flags bit 0: the transport runs (also set while the host renders offline).
  static constexpr uint8_t kPlaying = 0x01;

  double Tempo = -1.0;          // beats per minute; below 0 when the host gives none
  double SongPosition = -1.0;   // quarter notes; below 0 when the host gives none
  double BarStart = 0.0;        // quarter notes: where the current bar began
  int64_t SamplePosition = 0;   // the block's first sample on the host's timeline
  // Frames the song position was moved back by for the latency the host compensates: the block is
  // heard at SamplePosition - HeardLatency, which may lie before the song's start.
  int32_t HeardLatency = 0;
  int32_t TimeSignatureNumerator = 4;
  int32_t TimeSignatureDenominator = 4;
  double CycleStart = 0.0;      // the host's loop, in quarter notes; equal ends: no loop
  double CycleEnd = 0.0;
  uint8_t Flags = 0;

  bool IsPlaying() const noexcept { return (Flags & kPlaying) != 0; }

  // What a host that tells nothing reports: no tempo, no positions, no loop, 4/4; flag bits 0-2
  // (playing, position jumped, play state changed) cleared, the others kept. Adapters run it before
  // asking the host for a block's transport, the set-up before the first block.
  // Every block runs it: the values come from registers, not from the constant pool.
  void ResetToUnknown() noexcept {
    const double unknown = YBlockConstant(-1.0);
    const int32_t quarters = YBlockConstant(int32_t{4});
    Tempo = unknown;
    SongPosition = unknown;
    BarStart = unknown;
    SamplePosition = -1;
    HeardLatency = 0;
    TimeSignatureNumerator = quarters;
    TimeSignatureDenominator = quarters;
    CycleStart = unknown;
    CycleEnd = unknown;
    Flags = static_cast<uint8_t>(Flags & ~0x07u);
  }
};
