// The static transfer curve of the dynamics processors: BuildTransferCurve turns a list of compressor
// segments (threshold, ratio, knee, curvature) and an optional gate into the points of a YEnvelope
// that maps level in to level out, and SortNodesStable orders the curve's working nodes on the way.
//
//   YTransferSegment segment{0.1, 4.0, 0.0, 96.0, false};   // -20 dB, 4:1, knee down to the floor
//   YEnvelope shape;
//   BuildTransferCurve(&segment, 1, nullptr, shape, 0.0, YTransferExtrapolation::Off);
//   // shape: (0, 0), (0.0031622777, 0), (0.1, 0.1), (1, 0.17782794)
//
// Both run in the processing set-up (they allocate), never on the audio thread. Nothing is reported:
// whatever the segments say, the shape receives a sorted curve with its first and last points locked.
#pragma once

#include <cstdint>

class YEnvelope;

// One compressor segment of a transfer curve.
struct YTransferSegment {
  double Level = 0.0;      // threshold in the unit of the curve's input (compressors pass the squared amplitude)
  double Ratio = 1.0;      // 20 within 1e-10 stands for an infinite ratio
  double Curvature = 0.0;  // handed to the curve points
  double Knee = 96.0;      // dB below the threshold (96: down to the floor); for a plain segment its flat stretch
  bool Plain = false;      // a plain break point: marker -1 and ratio 1
};

// The optional gate below the segments.
struct YTransferGate {
  double Threshold = 0.0;  // level
  double Curvature = 0.0;
  double Range = 24.0;     // dB
  double Floor = 0.0;      // level the gate lowers to
};

// A working node of the curve: the sort key X first, the rest travels with it.
struct YTransferNode {
  double X = 0.0;          // input dB
  double Marker = -1.0;    // the segment's ratio, or -1 for plain nodes
  double Ratio = 1.0;      // ratio of the line that leaves the node
  double Curvature = 0.0;
  double Knee = 96.0;      // dB
  double Y = 0.0;          // output dB
};
static_assert(sizeof(YTransferNode) == 48, "nodes move as whole 48-byte records");

enum class YTransferExtrapolation : uint8_t { Off, On };

// Sorts count nodes in place, ascending by X, stable, with keys within 1e-10 counting as equal (a
// bottom-up merge). Up to kSortStackNodes nodes merge through a stack block, more through a heap
// block (std::bad_alloc leaves the nodes in some order of theirs); the nodes end in their own array.
inline constexpr int32_t kSortStackNodes = 64;
void SortNodesStable(YTransferNode* nodes, int32_t count);

// Fills shape with the curve of count segments (in any order) and gate (null: none), up to an input
// of topDb; with extrapolation a last point at +64 dB continues the top line. Returns the lowest
// segment level, 1.7e308 without segments. Throws std::bad_alloc with the shape's points in some state.
double BuildTransferCurve(const YTransferSegment* segments, int32_t count, const YTransferGate* gate, YEnvelope& shape,
                          double topDb, YTransferExtrapolation extrapolate);
