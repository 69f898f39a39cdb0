// Changing the length of a sample buffer, and the general sample renderer that reads a buffer at a
// fractional position and step and sets or mixes the result into another buffer.
//
//   ResampleSampleBuffer(sample, 8192, YResampleFilter::Sinc, YResampleGain::Keep);
//   double next = RenderSampleSegment(voice, 0, 256, sample, position, 0.5, 1.0f, 0.0f, 1.0f,
//                                     nullptr, YRenderMix::Add);
//
// The sinc resampler reads the source in stack blocks of 1024 samples, so even very long samples need
// no second copy; the renderer works in stack pieces of 1024 outputs and allocates nothing, so it may
// run on the audio thread. Neither takes a lock: the caller owns both buffers for the call. Both work
// on 32-bit float channels: ResampleSampleBuffer widens a buffer in 2-byte storage to floats first,
// and the renderer treats such a buffer as one it cannot render.
#pragma once

#include <cstdint>

class YSampleBuffer;
class YEnvelopeSegmentTable;

// How ResampleSampleBuffer interpolates: the long windowed sinc, or the renderer's Catmull-Rom cubic.
enum class YResampleFilter : uint8_t { Cubic, Sinc };
// Whether the resampled signal is scaled by old length / new length (so a shortened sample keeps its
// energy per output sample) or keeps its amplitude.
enum class YResampleGain : uint8_t { Keep, ScaleByRatio };
// Whether the renderer overwrites its destination (and zeroes outputs it has no source for) or adds.
enum class YRenderMix : uint8_t { Set, Add };

// The interpolation kernel: entry k is the low-pass kernel at a distance of k / 128 source samples,
// h(d) = fc sinc(fc d) w(d) with fc = kSincCutoff and w a Kaiser window (beta 10.1) over +-19.25.
inline constexpr int32_t kSincKernelLength = 2464;
inline constexpr int32_t kSincKernelStepsPerSample = 128;
inline constexpr double kSincCutoff = 0.8314723729548406;
// The table, built once on first use (thread-safe).
const double* SincKernelTable() noexcept;

// Resamples every channel of buffer to newLength frames; the buffer ends owning the new channels
// with its name, bits per sample and chunks kept. The same length changes nothing; a new length of
// 0 or less leaves the buffer empty. With ScaleByRatio the result is multiplied by the length ratio
// (when it differs from 1 by 1e-10 or more). Throws "Out of memory." (YException) with the buffer
// unchanged.
void ResampleSampleBuffer(YSampleBuffer& buffer, int32_t newLength, YResampleFilter filter, YResampleGain gain);

// Renders count outputs into destination from sample offset on, reading source from position in steps
// of step samples (Catmull-Rom), with gain, pan, a second placement value (stereo width, 1 = as is)
// and an optional envelope whose value at each read position multiplies the gain. Outputs before
// the source's start or past its end are zeroed in Set mode and left alone in Add mode. Channels:
// a two-channel destination with pan or width gets the stereo placement of a mono or stereo source;
// a mono source fills both channels of a stereo destination; otherwise destination channel c takes
// source channel c modulo the source's count. Returns the source position after the last rendered
// output. A step that is not a finite positive number, a non-finite position or a source shorter
// than 3 samples renders nothing (zeros in Set mode) and returns position. The outputs are limited
// to the destination's length.
double RenderSampleSegment(YSampleBuffer& destination, int32_t offset, int32_t count, const YSampleBuffer& source,
                           double position, double step, float gain, float pan, float second,
                           YEnvelopeSegmentTable* envelope, YRenderMix mix);
