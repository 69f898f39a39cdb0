// The static transfer curve of the dynamics processors: BuildTransferCurve turns a list of segments
// (threshold, ratio, knee, curvature, kind) and an optional gate into the points of a YEnvelope
// that maps level in to level out, and SortNodesStable orders the curve's working nodes on the way.
//
//   YTransferSegment segment{0.1, 4.0, 0.0, 96.0};   // -20 dB, 4:1 both ways, knee down to the floor
//   YEnvelope shape;
//   BuildTransferCurve(&segment, 1, nullptr, shape, 0.0, YTransferExtrapolation::Off);
//   // shape: (0, 0), (0.0031622777, 0), (0.1, 0.1), (1, 0.17782794)
//
// Without a workspace both allocate (the processing set-up). A caller that rebuilds curves on the
// audio thread keeps a YTransferCurveWorkspace: once reserved, a build allocates nothing, and a
// shape whose point count did not change has its point records rewritten in place. Nothing is
// reported: whatever the segments say, the shape receives a sorted curve with its first and last
// points locked.
//
//   YTransferCurveWorkspace work;
//   work.Reserve(2);                                 // set-up: room for two segments and a gate
//   BuildTransferCurve(segments, 2, &gate, shape, 0.0, YTransferExtrapolation::Off, work);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YEnvelopePoint.h"

class YEnvelope;

// How a segment's ratio acts on the curve around its threshold. Plain and Both take a ratio of 20
// (within 1e-10) as infinite; Compressor and Expander take the ratio as given.
enum class YTransferSegmentKind : uint8_t {
  Plain,       // a break point: no expansion below, ratio 1 above
  Both,        // expands below the threshold and compresses above it with the ratio
  Compressor,  // ratio above the threshold only
  Expander,    // ratio below the threshold only, 1 above
};

// One segment of a transfer curve.
struct YTransferSegment {
  double Level = 0.0;      // threshold in the unit of the curve's input (compressors pass the squared amplitude)
  double Ratio = 1.0;
  double Curvature = 0.0;  // the knee: both corner smoothings of the segment's curve points
  // dB (96: unlimited). Below the threshold for an expanding ratio (the knee or range down to the
  // floor); above it for a plain or compressor segment, the stretch over which its ratio holds.
  double Knee = 96.0;
  YTransferSegmentKind Kind = YTransferSegmentKind::Both;
};

// The optional gate below the segments.
struct YTransferGate {
  double Threshold = 0.0;  // level
  double Curvature = 0.0;  // the smoothing of the gate's two points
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

// Point records taken off shapes that shrank, for shapes that grow (AssignCurvePoints).
struct YCurvePointPool {
  std::vector<std::unique_ptr<YEnvelopePoint>> Records;
  // Room for count spare records, and that many made. Throws std::bad_alloc.
  void Fill(int32_t count);
};

// What a build works in, kept by its caller: the curve's nodes, the finished points (readable
// after a build: the shape's points in order) and the spare point records.
struct YTransferCurveWorkspace {
  std::vector<YTransferNode> Nodes;
  std::vector<YEnvelopePoint> Points;
  YCurvePointPool Pool;
  // Room for curves of up to segments segments and a gate, spare records for one such curve.
  // Throws std::bad_alloc.
  void Reserve(int32_t segments);
};

// BuildTransferCurve in the caller's workspace: the same shape, without allocating once the
// workspace holds the curve's nodes and points and the shape's point count is unchanged.
double BuildTransferCurve(const YTransferSegment* segments, int32_t count, const YTransferGate* gate, YEnvelope& shape,
                          double topDb, YTransferExtrapolation extrapolate, YTransferCurveWorkspace& work);

// Makes copies of count point records (in order) the shape's points, rewriting its records in place;
// extra records go to the pool (null: freed), missing ones come from it (or are allocated when it
// is empty or null). The stamp advances twice, as freeing and rebuilding the points would.
void AssignCurvePoints(YEnvelope& shape, const YEnvelopePoint* points, int32_t count, YCurvePointPool* pool = nullptr);
