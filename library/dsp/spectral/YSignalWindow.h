// YSignalWindow: a cached analysis window table with its sum and energy, and the generator that
// fills it with one of nine window shapes.
//
// The table is regenerated only when its length or type changes (Update), so the spectral frame
// objects can call Update at every configuration without recomputing the window. The window is
// applied by its owner; the sum serves as the amplitude normalisation of a windowed spectrum and the
// energy (the sum of the squared samples) as its power normalisation.
#pragma once

#include <cstdint>
#include <cstring>

#include "dsp/memory/YAlignedArray.h"

// The window types, by the index the settings store.
enum YSignalWindowType : int32_t {
  kWindowRectangular = 0,
  kWindowHamming = 1,
  kWindowHann = 2,
  kWindowBlackman = 3,
  kWindowCosine = 4,
  kWindowLanczos = 5,
  kWindowBartlett = 6,
  kWindowGauss = 7,
  kWindowKaiser = 8,
};
inline constexpr int32_t kWindowTypeCount = 9;

// The capacity rule of the window table and of the per-bin arrays of the spectral objects: exactly
// the length below 3 elements, the next power of two from 3 up, so that resizing rarely reallocates.
// Growing reallocates only when the capacity is too small; shrinking fits the capacity to the new
// length (0 frees). Elements between the old and the new length are cleared. A length whose
// capacity cannot be had (above 2^30, or out of memory) throws std::bad_alloc and changes nothing.
template <typename T>
void FitArrayLength(YAlignedArray<T>& array, int32_t length) {
  if (length < 0) throw YException("Invalid array length.", kErrorInvalidArgument);
  const int32_t target = FittedArrayCapacity(length, 2);
  const int32_t old = array.GetLength();
  if (length > old) {
    if (array.GetCapacity() < target) array.Resize(target);
    std::memset(static_cast<void*>(array.GetData() + old), 0, static_cast<size_t>(length - old) * sizeof(T));
  } else if (length < old && array.GetCapacity() != target) {
    array.Resize(target);
  }
  array.SetLength(length);
}

class YSignalWindow;

// Fills window with `length` samples of window `type` (0 .. 8; see YSignalWindowType) and records
// its sum and energy. complementaryHalf replaces each sample i of the first half (i < length / 2)
// by 1 - w[i + length / 2], the crossfade partner of the second half. A length below 1 leaves an
// empty window (the type is not examined). Any other type throws YException "Unknown signal window
// type." after the table has been resized; the samples are then zero and the sum 0. A length whose
// table cannot be had (above 2^30 samples, or out of memory) throws std::bad_alloc and leaves the
// window as it was.
void GenerateSignalWindow(YSignalWindow& window, int32_t length, int32_t type, bool complementaryHalf);

// The modified Bessel function of the first kind and order 0 by its power series, summed until the
// last squared term falls below 1e-8 of the total and at most 25 terms (ample for the Kaiser window
// up to about 200 dB of attenuation).
double BesselI0(double x);

class YSignalWindow {
 public:
  static constexpr double kDefaultKaiserAttenuation = 170.0;

  // An empty Hann window with the default Kaiser attenuation.
  YSignalWindow() = default;

  // Regenerates the window when length or type differ from the stored ones (the complementary flag
  // is passed on but not compared: an owner uses one setting for the life of its window).
  void Update(int32_t length, int32_t type, bool complementaryHalf);

  const float* GetData() const noexcept { return samples_.GetData(); }
  float operator[](int32_t i) const noexcept { return samples_[i]; }
  int32_t GetLength() const noexcept { return length_; }
  int32_t GetCapacity() const noexcept { return samples_.GetCapacity(); }
  int32_t GetType() const noexcept { return type_; }
  // Sum of the samples.
  float GetSum() const noexcept { return sum_; }
  // Sum of the squared samples.
  float GetEnergy() const noexcept { return energy_; }

  // Side-lobe attenuation in dB of the Kaiser window; takes effect at the next generation.
  double GetKaiserAttenuation() const noexcept { return kaiserAttenuation_; }
  void SetKaiserAttenuation(double decibels) noexcept { kaiserAttenuation_ = decibels; }

 private:
  friend void GenerateSignalWindow(YSignalWindow& window, int32_t length, int32_t type, bool complementaryHalf);

  YAlignedArray<float> samples_;
  int32_t type_ = kWindowHann;
  int32_t length_ = 0;
  float sum_ = 0.0f;
  float energy_ = 0.0f;
  double kaiserAttenuation_ = kDefaultKaiserAttenuation;
};
