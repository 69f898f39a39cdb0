// YAlignedSectionState: one channel's history of one filter section run through the single-section
// kernel (YVectorKernelTable::ProcessFilterSection) so that the output does not depend on where the
// caller's blocks begin and end.
//
// The kernel's step forms compute several samples from the history before them, which rounds
// otherwise than the sample-by-sample recursion it uses for what is left over; its steps also begin
// wherever a block begins. Here the kernel only ever sees whole groups of kGroup samples counted
// from the start of the stream: a block that ends inside a group keeps that group's inputs, shapes
// them in one group padded with zeros (which the step forms weigh with zero, so those outputs have
// the group's bits), and the next block runs the group again from its beginning with the inputs it
// has by then, writing only the samples not yet written. A host's blocks of 1, 7 or 511 frames then
// give the bits of one long block, at the cost of an extra group or two per block.
//
//   YAlignedSectionState state{};                        // silence; zeroed records are silence too
//   state.Process(section, input, output, count);        // audio thread: out may be in
//   YAlignedSectionState::ProcessStereo(section, left, right, inputs, outputs, count);  // two at once
//
// Outputs held at the kernels' limit are the exception: a group whose zeros after the block's
// inputs would leave the range runs sample by sample, as the kernel does it, and its samples then
// follow the recursion instead of the step form. A plain record (moved as bytes); one thread at a
// time.
#pragma once

#include <cstdint>

#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YProcessorLevel.h"

class YAlignedSectionState {
 public:
  // The widest step of the kernel in every tier (two blocks of four; SSE's pairs divide it).
  static constexpr int32_t kGroup = 8;

  // count samples of in through section into out (out may be in); nothing for count <= 0. On the
  // wide tiers it first builds the block matrix of a section that is not part of a fused pair and
  // has none for its current design (which clears Changed), as PrepareCascade would.
  void Process(YFilterSection& section, const float* in, float* out, int32_t count) noexcept;
  // left.Process(section, in[0], out[0], count) and right.Process(section, in[1], out[1], count),
  // with the same bits, the two channels' groups through the section side by side (one kernel call
  // for both, whose recursions fill each other's waits). out[c] may be in[c]; channels whose
  // buffers meet, or whose open groups differ, run one after the other as Process runs them.
  // The wide tiers' section kernel keeps the units busy with one channel (slot 160 runs the channels
  // in turn there), so on those tiers the pair goes straight to Process, at the cost of a test.
  static void ProcessStereo(YFilterSection& section, YAlignedSectionState& left, YAlignedSectionState& right,
                            const float* const* in, float* const* out, int32_t count) noexcept {
    if (GetInstructionSetLevel() >= kLevelAvx2) {
      left.Process(section, in[0], out[0], count);
      right.Process(section, in[1], out[1], count);
    } else {
      ProcessSideBySide(section, left, right, in, out, count);
    }
  }
  // count samples of digital silence passed over by a caller asleep on it: the history and the open
  // inputs become silence, and the open group moves on by count, so that the groups after waking
  // still begin where one long block's do. Exact once the history has died away to zero; nothing
  // for count <= 0.
  void SkipSilence(int32_t count) noexcept;

  // ProcessStereo through the stereo kernel (slot 160), on any tier.
  static void ProcessSideBySide(YFilterSection& section, YAlignedSectionState& left, YAlignedSectionState& right,
                                const float* const* in, float* const* out, int32_t count) noexcept;

  // The history before the open group (after the last whole group).
  YFilterState History;
  // The open group's inputs so far, OpenCount of them (0 ... kGroup - 1), then zeros: the group
  // as the kernel takes it but for its last sample (always a zero), so that a block of a frame or
  // two builds its group in a move or two. The record keeps its 64 bytes.
  float Open[kGroup - 1] = {};
  int32_t OpenCount = 0;
};
