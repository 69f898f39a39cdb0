/*
 * Turns a spectrum frame into a detected flag and a semitone deviation for the strings of the
 * tuning. SetSampleRate sizes the frame, the analysis and the buffers together, and ProcessFrame
 * refuses a frame size the analysis was not configured for. ProcessFrame collects the strong peaks
 * in candidates_, then MatchString takes the strings in index order; peaks claimed by one string
 * count as less attractive for the strings after it. Targets and results are atomics because the
 * feed and the GUI share them.
 */
#include "analysis/tuner/YPolyTunerAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/system/YTeardownTrace.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "dsp/spectral/YSpectralPeaks.h"

YPolyTunerAnalyzer::YPolyTunerAnalyzer() {
  SetOverlap(kOverlap);
  for (int32_t i = 0; i < kStringCount; ++i) {
    stringFrequencies_[i].store(-1.0, std::memory_order_relaxed);
    deviations_[i].store(0.0, std::memory_order_relaxed);
    detected_[i].store(false, std::memory_order_relaxed);
  }
  UpdateFactors();
}

YPolyTunerAnalyzer::~YPolyTunerAnalyzer() {
  TraceTeardown("YPolyTunerAnalyzer");
  ReleasePitchBuffers(analysis);
}

void YPolyTunerAnalyzer::UpdateFactors() {
  const double a = pitchSettings->BaseFrequency;
  for (int32_t i = 0; i < kStringCount; ++i) {
    const int32_t note = pitchSettings->Notes[i];
    // With BaseFrequency 440, note 45 gives 440 x 2^(-24/12) = 110 Hz. The -1 of a string without
    // a note makes ProcessFrame pass over it.
    const double f = note >= 0 ? a * std::exp2((note - 69) / 12.0) : -1.0;
    stringFrequencies_[i].store(f, std::memory_order_relaxed);
  }
}

void YPolyTunerAnalyzer::SetSampleRate(double sampleRate) {
  // Below 1 Hz the bin width and the frame rule would divide by zero.
  if (!(sampleRate >= 1.0)) return;
  sampleRate_ = sampleRate;
  const int32_t frame = TunerFrameSize(sampleRate, 16384.0);
  SetFrameSize(frame);
  Configure();
  Reset();
  analysis.minFrequency = 20.0;
  analysis.maxFrequency = 20000.0;
  analysis.productRounds = 0;
  analysis.Configure(kOverlap, sampleRate, frame);
  peaks_.Resize(std::max(frame / 2, 1));
  // The count drops to 0 before the resize and rises again once the zeros are written, so it does
  // not promise values that smoothed_ does not hold yet.
  smoothedCount_ = 0;
  smoothed_.Resize(std::max(frame / 2, 1));
  std::fill(smoothed_.GetData(), smoothed_.GetData() + frame / 2, 0.0f);
  smoothedCount_ = frame / 2;
}

void YPolyTunerAnalyzer::OnSpectrum(int32_t frameSize, float* spectrum) {
  (void)frameSize;
  ProcessFrame(spectrum);
}

void YPolyTunerAnalyzer::ClearFlags() noexcept {
  for (auto& flag : detected_) flag.store(false, std::memory_order_relaxed);
}

void YPolyTunerAnalyzer::ProcessFrame(const float* spectrum) {
  const int32_t half = GetGeometry().frameSize / 2;
  if (half < 1 || analysis.geometry.frameSize != GetGeometry().frameSize) return;
  analysis.AnalyzeSpectrum(spectrum, 1, half);
  const float* magnitudes = analysis.magnitudes.GetData();
  SmoothSpectrum(magnitudes, smoothed_.GetData(), half, sampleRate_);
  const int32_t peakCount = FindSpectralPeaks(magnitudes, half, peaks_.GetData(), nullptr, half);
  float largest = 0.0f;
  for (int32_t p = 0; p < peakCount; ++p) largest = std::max(largest, magnitudes[peaks_[p]]);
  // This exit also keeps largest above 0 for the division below.
  if (peakCount == 0 || largest < 10.0f) {
    ClearFlags();
    return;
  }
  const YPitchDetectorSettings& s = *pitchSettings;
  const int32_t harmonics = UsableHarmonicCount(s);
  const double floor = s.LevelThreshold * largest;
  int32_t count = 0;
  for (int32_t p = 0; p < peakCount && count < kMaxCandidates; ++p) {
    const int32_t bin = peaks_[p];
    if (magnitudes[bin] < floor) continue;
    // Levels are relative to the strongest peak: magnitudes 50 and 200 with largest 200 become
    // 0.25 and 1. All candidates start unclaimed in each frame.
    candidates_[count++] = Candidate{analysis.binFrequencies[bin], std::max(magnitudes[bin] / static_cast<double>(largest), 1e-10), false};
  }
  if (count < harmonics) {
    ClearFlags();
    return;
  }
  for (int32_t i = 0; i < kStringCount; ++i) {
    const double target = stringFrequencies_[i].load(std::memory_order_relaxed);
    if (!(target > 0.0)) continue;
    MatchString(i, target, harmonics, count);
  }
}

// Each candidate within a semitone of the anchor harmonic is tried as the start of a series, and
// the complete series with the smallest summed relative deviation wins. The harmonic count must
// lie in 1 .. 12, the size of the local arrays, and the candidates must ascend in frequency,
// because the scans stop at the first one beyond their range.
void YPolyTunerAnalyzer::MatchString(int32_t string, double target, int32_t harmonics, int32_t count) {
  const YPitchDetectorSettings& s = *pitchSettings;
  // Strings 0 to 2 are searched at the fundamental, the others at their highest harmonic: target
  // 110 Hz with 4 harmonics looks from about 415.3 to 466.2 Hz.
  const int32_t anchor = string < 3 ? 1 : harmonics;
  const double low = target * anchor * 0.943874313;
  const double high = target * anchor * 1.059463094;
  const double minLevelSum = harmonics * s.MinAverageLevel;
  double bestSum = 1.7e308;
  int32_t best[kMaxHarmonics] = {};
  int32_t set[kMaxHarmonics] = {};
  bool accepted = false;
  // The first pass starts only from unclaimed peaks. The second admits claimed ones and runs just
  // when the first found nothing, so strings that share a partial can both be detected.
  for (int32_t pass = 0; pass < 2 && !accepted; ++pass) {
    for (int32_t c = 0; c < count; ++c) {
      const Candidate& candidate = candidates_[c];
      if (pass == 0 && candidate.used) continue;
      if (candidate.frequency < low) continue;
      if (candidate.frequency >= high) break;
      const double f = candidate.frequency;
      set[anchor - 1] = c;
      double deviationSum = 0.0;
      double levelSum = candidate.level;
      bool complete = true;
      for (int32_t j = 1; j <= harmonics && complete; ++j) {
        if (j == anchor) continue;
        const double expected = j * f / anchor;
        int32_t nearest = -1;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (int32_t k = 0; k < count; ++k) {
          const double distance = std::fabs(candidates_[k].frequency - expected);
          // A claimed peak counts as twice as far: for 220 Hz expected, a claimed 221 (weighted 2)
          // loses to a free 218.5 (1.5).
          const double weighted = candidates_[k].used ? 2.0 * distance : distance;
          if (weighted < nearestDistance) {
            nearestDistance = weighted;
            nearest = k;
          }
          if (candidates_[k].frequency > expected) break;
        }
        // The doubled weight only steers the choice; the limit and the sum use the real distance.
        // A MaxHarmonicDeviation of 0.02 at 330 Hz demands less than 6.6 Hz.
        const double trueDistance = nearest >= 0 ? std::fabs(candidates_[nearest].frequency - expected) : expected;
        if (nearest < 0 || trueDistance >= s.MaxHarmonicDeviation * expected) {
          complete = false;
          break;
        }
        set[j - 1] = nearest;
        deviationSum += trueDistance / expected;
        levelSum += candidates_[nearest].level;
      }
      if (complete && levelSum >= minLevelSum && deviationSum < bestSum) {
        bestSum = deviationSum;
        std::copy(set, set + harmonics, best);
        accepted = true;
      }
    }
  }
  // Only the flag changes here; the deviation keeps its last value.
  if (!accepted) {
    detected_[string].store(false, std::memory_order_relaxed);
    return;
  }
  double semitones[kMaxHarmonics] = {};
  for (int32_t j = 1; j <= harmonics; ++j) {
    // Dividing by j brings each partial back to a fundamental: 444 Hz as harmonic 4 is 111 Hz,
    // about 0.157 semitones above a 110 Hz target.
    semitones[j - 1] = 12.0 * std::log2((candidates_[best[j - 1]].frequency / j) / target);
  }
  for (int32_t j = 1; j < harmonics; ++j) {  // at most 12 values: an insertion sort
    const double value = semitones[j];
    int32_t k = j;
    for (; k > 0 && semitones[k - 1] > value; --k) semitones[k] = semitones[k - 1];
    semitones[k] = value;
  }
  // Taking a value from the middle of the sorted list keeps one stray partial from setting the
  // result. Four harmonics read index 2; a single one would read index 1, past the end, and falls
  // back to index 0.
  deviations_[string].store(semitones[(harmonics + 1) / 2 < harmonics ? (harmonics + 1) / 2 : harmonics - 1],
                            std::memory_order_relaxed);
  detected_[string].store(true, std::memory_order_relaxed);
  for (int32_t j = 0; j < harmonics; ++j) candidates_[best[j]].used = true;
}
