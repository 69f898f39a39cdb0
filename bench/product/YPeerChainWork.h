// Corvane's share of the work in the cost comparison beside its peers (YPeerBench), as render's --set
// assignments: the American equalizer (four of its bands at +-6 dB, at 100 Hz, 250 Hz, 1 kHz and
// 10 kHz) and the British compressor at -20 dB, 4:1. The switchers go first: a switcher's links may
// move the MultiParameters of its banks. "Compressor/Enable" keeps its default: rendered, the
// compressor takes 14 dB off the staircase's top there and under 3 dB at "On". The benchmark
// program times the same chain in process (BM_RenderPeerChain), peers or not.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string>& PeerChainWork() {
  static const std::vector<std::string> work = {
      "EQ switcher=American",
      "Compressor/Switcher=British Compressor",
      "American EQ/Low shelf gain=+6 dB",
      "American EQ/Peak 1 gain=-6 dB",
      "American EQ/Peak 2 gain=+6 dB",
      "American EQ/High shelf gain=-6 dB",
      "British Comp/Treshold=-20 dB",
      "British Comp/Ratio=4 : 1",
  };
  return work;
}
