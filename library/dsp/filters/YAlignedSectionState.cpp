#include "dsp/filters/YAlignedSectionState.h"

#include <algorithm>
#include <cstring>

#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kGroup = YAlignedSectionState::kGroup;

// Fewer samples than a group, between buffers that never overlap (one of them is always the
// group on the stack or the open inputs): copies of fixed sizes, which compile to a move or two
// each, where a call to memmove cost more than the samples it moved.
void CopySamples(float* to, const float* from, int32_t count) noexcept {
  static_assert(kGroup == 8, "a count below the group is at most 4 + 2 + 1");
  int32_t at = 0;
  if ((count & 4) != 0) {
    std::memcpy(to, from, 4 * sizeof(float));
    at = 4;
  }
  if ((count & 2) != 0) {
    std::memcpy(to + at, from + at, 2 * sizeof(float));
    at += 2;
  }
  if ((count & 1) != 0) to[at] = from[at];
}

// The open group as the kernel runs it: Open's inputs and the zeros after them, then the group's
// last zero, in fixed moves.
void TakeOpenGroup(float* group, const float* open) noexcept {
  std::memcpy(group, open, (kGroup - 1) * sizeof(float));
  group[kGroup - 1] = 0.0f;
}

// A group that has run whole leaves Open all zeros, ready for the next open group.
void CloseGroup(float* open) noexcept { std::memset(open, 0, (kGroup - 1) * sizeof(float)); }

// The wide tiers' kernel reads the section's own block matrix when it is built for the current
// coefficients and otherwise derives it on its stack for every call, which costs more than a whole
// group of samples: a block of one frame paid it up to twice. Built here once per design instead, it
// holds the same weights (the build and the kernel run one function of C1 and C2), so every output
// keeps its bits; a design sets Changed, which brings the build back. A section of a fused pair is
// left alone, because the pair's recombination is keyed on the same Changed that the build clears,
// and so is the SSE tier, whose kernel never reads the matrix.
void KeepBlockMatrix(YFilterSection& section) noexcept {
  if ((section.HasBlockMatrix == 0 || section.Changed != 0) && section.Pair == nullptr &&
      GetInstructionSetLevel() >= kLevelAvx2) {
    YVectorKernelTable::BuildSectionBlockMatrix(&section);
  }
}

}  // namespace

void YAlignedSectionState::Process(YFilterSection& section, const float* in, float* out, int32_t count) noexcept {
  if (count <= 0) return;
  KeepBlockMatrix(section);
  int32_t done = 0;
  if (OpenCount > 0) {
    // The open group again from its beginning, with as many of the block's inputs as it takes.
    const int32_t first = OpenCount;
    const int32_t take = std::min(count, kGroup - first);
    float group[kGroup];
    TakeOpenGroup(group, Open);
    CopySamples(group + first, in, take);
    YFilterState history = History;
    YVectorKernelTable::ProcessFilterSection(&section, &history, group, group, kGroup);
    if (first + take == kGroup) {
      History = history;
      CloseGroup(Open);
      OpenCount = 0;
    } else {
      CopySamples(Open + first, in, take);
      OpenCount = first + take;
    }
    // The inputs are in the group and Open by now, so out may be in.
    CopySamples(out, group + first, take);
    done = take;
    // A block shorter than what the open group still took (a host's blocks of a frame or a few)
    // ends here.
    if (done == count) return;
  }
  const int32_t whole = (count - done) / kGroup * kGroup;
  if (whole > 0) YVectorKernelTable::ProcessFilterSection(&section, &History, in + done, out + done, whole);
  done += whole;
  if (done < count) {
    // A new open group: the block's last inputs, then the zeros Open holds with no group open.
    const int32_t rest = count - done;
    CopySamples(Open, in + done, rest);
    OpenCount = rest;
    float group[kGroup];
    TakeOpenGroup(group, Open);
    YFilterState history = History;
    YVectorKernelTable::ProcessFilterSection(&section, &history, group, group, kGroup);
    CopySamples(out + done, group, rest);
  }
}

void YAlignedSectionState::ProcessSideBySide(YFilterSection& section, YAlignedSectionState& left,
                                             YAlignedSectionState& right, const float* const* in,
                                             float* const* out, int32_t count) noexcept {
  if (count <= 0) return;
  // Side by side, each channel's inputs are read before the other's outputs are written: only
  // channels apart from each other give the bits of one channel after the other.
  const bool apart = out[0] != out[1] && out[0] != in[1] && out[1] != in[0];
  if (!apart || left.OpenCount != right.OpenCount) {
    left.Process(section, in[0], out[0], count);
    right.Process(section, in[1], out[1], count);
    return;
  }
  KeepBlockMatrix(section);
  YAlignedSectionState* const states[2] = {&left, &right};
  int32_t done = 0;
  if (left.OpenCount > 0) {
    // Process's open group, for both channels in one call.
    const int32_t first = left.OpenCount;
    const int32_t take = std::min(count, kGroup - first);
    float group[2][kGroup];
    YFilterState history[2] = {left.History, right.History};
    for (int32_t c = 0; c < 2; ++c) {
      TakeOpenGroup(group[c], states[c]->Open);
      CopySamples(group[c] + first, in[c], take);
    }
    YFilterState* const histories[2] = {&history[0], &history[1]};
    float* const groups[2] = {group[0], group[1]};
    YVectorKernelTable::ProcessFilterSectionStereo(&section, histories, groups, groups, kGroup);
    for (int32_t c = 0; c < 2; ++c) {
      YAlignedSectionState& state = *states[c];
      if (first + take == kGroup) {
        state.History = history[c];
        CloseGroup(state.Open);
        state.OpenCount = 0;
      } else {
        CopySamples(state.Open + first, in[c], take);
        state.OpenCount = first + take;
      }
      CopySamples(out[c], group[c] + first, take);
    }
    done = take;
  }
  const int32_t whole = (count - done) / kGroup * kGroup;
  if (whole > 0) {
    YFilterState* const histories[2] = {&left.History, &right.History};
    const float* const from[2] = {in[0] + done, in[1] + done};
    float* const to[2] = {out[0] + done, out[1] + done};
    YVectorKernelTable::ProcessFilterSectionStereo(&section, histories, from, to, whole);
  }
  done += whole;
  if (done < count) {
    // Process's new open group, for both channels in one call.
    const int32_t rest = count - done;
    float group[2][kGroup];
    YFilterState history[2] = {left.History, right.History};
    for (int32_t c = 0; c < 2; ++c) {
      CopySamples(states[c]->Open, in[c] + done, rest);
      states[c]->OpenCount = rest;
      TakeOpenGroup(group[c], states[c]->Open);
    }
    YFilterState* const histories[2] = {&history[0], &history[1]};
    float* const groups[2] = {group[0], group[1]};
    YVectorKernelTable::ProcessFilterSectionStereo(&section, histories, groups, groups, kGroup);
    for (int32_t c = 0; c < 2; ++c) CopySamples(out[c] + done, group[c], rest);
  }
}

void YAlignedSectionState::SkipSilence(int32_t count) noexcept {
  if (count <= 0) return;
  History = YFilterState();
  for (float& x : Open) x = 0.0f;
  OpenCount = (OpenCount + count % kGroup) % kGroup;
}
