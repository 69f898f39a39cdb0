// Drawing the waveform of a sample buffer into a bitmap, as the sample views of the graph editors
// show it: lines between the samples when there are fewer samples than columns, otherwise one
// filled span per column from the smallest to the largest sample it covers.
//
//   RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, sample.Length() - 1, -1.0, 1.0,
//                  0xFF40A0FF, 0xFFFF8040, 0);
//
// The pixels are blended into the bitmap (its clip rectangle respected), and every touched pixel's
// alpha is raised so waveforms stay visible over a transparent background. GUI thread; the buffer
// must not change during the call. Throws "Bitmap is not initialized." (YException, code 0) for a
// bitmap of no pixels; draws nothing for an empty sample or equal top and bottom values.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

class YBitmap;
class YSampleBuffer;

// Horizontal: samples run along x, values up the rows. Vertical: the picture turned a quarter to
// the left, samples running up from the bottom row and values across the width.
enum class YWaveformLayout : uint8_t { Horizontal, Vertical };

// The value scales of scale mode 0 (v, also for modes outside 1..4), 1 (|v|), 2 (v * v), 3 (1 + dB / 80
// above -80 dB, else 0) and 4 (1 + dB / 120 above -120 dB, else 0).
double WaveformScale(int32_t mode, double v) noexcept;

// Blends color (0xAARRGGBB) into pixel: alpha A gives a = (255 A + 255) / 256; a transparent pixel
// becomes the colour with alpha a, any other moves each component halfway to the colour, weighted
// by a; the pixel's alpha then becomes at least minimumAlpha.
void BlendWaveformPixel(uint32_t& pixel, uint32_t color, uint32_t minimumAlpha) noexcept;

// Draws an anti-aliased line from `from` to `to`, clipped to the bitmap's clip rectangle: each step
// along the major axis covers the two nearest pixels across in 1/256 steps; each is blended with the
// colour's alpha scaled by its coverage, and its alpha raised to the coverage share of weight.
void DrawBlendedLine(YBitmap& bitmap, YPoint from, YPoint to, uint32_t color, int32_t weight);

// Draws channels 0, 1, ... of samples first .. last of sample (samples outside the buffer read as
// 0), value bottom on the last row and top on the first; even channels in evenColor, odd ones in
// oddColor, values through WaveformScale(scaleMode).
void RenderWaveform(const YSampleBuffer& sample, YBitmap& bitmap, YWaveformLayout layout, int32_t first,
                    int32_t last, double bottom, double top, uint32_t evenColor, uint32_t oddColor,
                    int32_t scaleMode);
