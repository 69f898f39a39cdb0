#include "model/dynamics/YTransferCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/system/YDecibels.h"
#include "model/dynamics/YDynamicsDetail.h"
#include "model/envelope/YEnvelope.h"

using ydynamics_detail::kTolerance;

namespace {

constexpr double kFloorDb = -140.0;
constexpr double kFullKnee = 96.0;
constexpr double kInfiniteRatio = 1.7e308;
// A coordinate at or below this is the floor, which the curve shows as 0.
constexpr double kZeroDb = -139.9999999999;
constexpr double kExtrapolateDb = 64.0;
constexpr double kExtrapolateX = 1584.893192461113;
// Levels at or below this (and NaN) count as this: every dB value stays finite, so no NaN can reach
// the arithmetic of the resolution.
constexpr double kSmallestLevel = 1e-40;

double LevelToDb(double level) { return YDecibels::FromGain(level > kSmallestLevel ? level : kSmallestLevel); }
double DbToLevel(double db) { return db <= kZeroDb ? 0.0 : YDecibels::ToGain(db); }

using Nodes = std::vector<YTransferNode>;

void InsertNode(Nodes& nodes, int32_t at, const YTransferNode& node) {
  nodes.insert(nodes.begin() + at, node);
}
// Removes nodes first .. last - 1.
void RemoveNodes(Nodes& nodes, int32_t first, int32_t last) {
  if (last > first) nodes.erase(nodes.begin() + first, nodes.begin() + last);
}
void RaiseBefore(Nodes& nodes, int32_t end, double by) {
  for (int32_t i = 0; i < end; ++i) nodes[static_cast<size_t>(i)].Y += by;
}

// Step 3: every node's output from the line that reaches it, with the knees and plain stretches
// resolved into further nodes.
void Resolve(Nodes& nodes) {
  for (int32_t j = 1; j < static_cast<int32_t>(nodes.size());) {
    YTransferNode& before = nodes[static_cast<size_t>(j - 1)];
    YTransferNode& node = nodes[static_cast<size_t>(j)];
    const double d = node.X - before.X;
    node.Y = before.Y + d / before.Ratio;
    if (node.Marker <= 0.0) {
      const bool last = j + 1 == static_cast<int32_t>(nodes.size());
      if (node.Ratio > 0.0 && !last && node.X + node.Knee < nodes[static_cast<size_t>(j + 1)].X - kTolerance) {
        const YTransferNode stretch{node.X + node.Knee, -1.0, before.Ratio, node.Curvature, kFullKnee, node.Y};
        InsertNode(nodes, j + 1, stretch);
      }
      ++j;
      continue;
    }
    const double s = node.Marker;
    const double kneeStart = std::fabs(node.Knee - kFullKnee) <= kTolerance ? kFloorDb : node.X - node.Knee;
    if (kneeStart - kTolerance > before.X || std::fabs(before.Ratio - 1.0) >= kTolerance) {
      const double p = std::max(kneeStart, (before.X + node.X) / 2.0);
      const double J = node.Y + s * (p - node.X);
      if (J > kFloorDb) {
        const double lift = std::min(J - before.Y - d / (2.0 * before.Ratio), 0.0);
        node.Ratio = before.Ratio;
        const YTransferNode knee{p, s, s, node.Curvature, kFullKnee, J};
        InsertNode(nodes, j, knee);
        RaiseBefore(nodes, j, lift);
        j += 2;
      } else {
        const YTransferNode floor{node.X + (kFloorDb - node.Y) / s, s, node.Ratio, node.Curvature, kFullKnee, kFloorDb};
        RemoveNodes(nodes, 1, j);
        InsertNode(nodes, 1, floor);
        j = 3;
      }
      continue;
    }
    const double B = node.Y - s * d;
    if (B >= kFloorDb) {
      before.Ratio = s;
      RaiseBefore(nodes, j, B - before.Y);
      ++j;
    } else {
      const YTransferNode floor{node.X + (kFloorDb - node.Y) / s, s, s, node.Curvature, node.Knee, kFloorDb};
      InsertNode(nodes, j, floor);
      RemoveNodes(nodes, 1, j);
      j = 3;
    }
  }
}

// Step 4: nothing of the curve below the floor. When no node reaches it, the curve is left as it is.
void ApplyFloor(Nodes& nodes) {
  const int32_t n = static_cast<int32_t>(nodes.size());
  int32_t found = 0;
  while (found < n && !(nodes[static_cast<size_t>(found)].Y + kTolerance >= kFloorDb)) ++found;
  if (found == 0 || found == n) return;
  YTransferNode& b = nodes[static_cast<size_t>(found - 1)];
  const YTransferNode& f = nodes[static_cast<size_t>(found)];
  b.X = b.X + (kFloorDb - b.Y) * (f.X - b.X) / (f.Y - b.Y);
  for (int32_t i = 0; i < found; ++i) nodes[static_cast<size_t>(i)].Y = kFloorDb;
}

// Step 5: the gate's two nodes after the start node, replacing what lay below its threshold.
void ApplyGate(Nodes& nodes, const YTransferGate& gate) {
  const double g = LevelToDb(gate.Threshold);
  const int32_t n = static_cast<int32_t>(nodes.size());
  int32_t found = 1;
  while (found < n - 1 && !(nodes[static_cast<size_t>(found)].X + kTolerance >= g)) ++found;
  const YTransferNode& p = nodes[static_cast<size_t>(found - 1)];
  const YTransferNode& f = nodes[static_cast<size_t>(found)];
  const double o = f.X != p.X ? p.Y + (f.Y - p.Y) * (g - p.X) / (f.X - p.X) : f.Y;
  const double floor = LevelToDb(gate.Floor);
  RemoveNodes(nodes, 1, found);
  InsertNode(nodes, 1, YTransferNode{g, -1.0, 1.0, gate.Curvature, kFullKnee, o});
  InsertNode(nodes, 1, YTransferNode{g - gate.Range, -1.0, 1.0, gate.Curvature, kFullKnee, floor});
  nodes[0].Y = std::min(nodes[0].Y, floor);
}

}  // namespace

void SortNodesStable(YTransferNode* nodes, int32_t count) {
  if (count < 2) return;
  // Hosts give their audio threads small stacks, and curves are built on them too: only a small
  // block lives on the stack, a larger one on the heap. The order does not depend on which.
  YTransferNode onStack[kSortStackNodes];
  std::unique_ptr<YTransferNode[]> onHeap;
  YTransferNode* scratch = onStack;
  if (count > kSortStackNodes) {
    onHeap.reset(new YTransferNode[static_cast<size_t>(count)]);
    scratch = onHeap.get();
  }
  YTransferNode* from = nodes;
  YTransferNode* to = scratch;
  const int64_t n = count;
  for (int64_t w = 1; w < n; w *= 2) {
    for (int64_t i = 0; i < n; i += 2 * w) {
      int64_t l = i;
      const int64_t leftEnd = std::min(i + w, n);
      int64_t r = leftEnd;
      const int64_t rightEnd = std::min(i + 2 * w, n);
      int64_t o = i;
      // Keys within the tolerance count as equal, and equal keys take the left head: stable.
      while (l < leftEnd && r < rightEnd) to[o++] = from[l].X - from[r].X > kTolerance ? from[r++] : from[l++];
      while (l < leftEnd) to[o++] = from[l++];
      while (r < rightEnd) to[o++] = from[r++];
    }
    std::swap(from, to);
  }
  if (from != nodes) std::copy(from, from + count, nodes);
}

void YCurvePointPool::Fill(int32_t count) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  // The pool may later hold every record of several shapes; room for four times the fill.
  if (Records.capacity() < 4 * n) Records.reserve(4 * n);
  while (Records.size() < n) Records.push_back(std::make_unique<YEnvelopePoint>());
}

void YTransferCurveWorkspace::Reserve(int32_t segments) {
  const size_t n = static_cast<size_t>(std::max(segments, 0)) * 4 + 16;
  if (Nodes.capacity() < n) Nodes.reserve(n);
  if (Points.capacity() < n) Points.reserve(n);
  Pool.Fill(static_cast<int32_t>(n));
}

void AssignCurvePoints(YEnvelope& shape, const YEnvelopePoint* points, int32_t count, YCurvePointPool* pool) {
  count = std::max(count, 0);
  shape.AdvanceStamp();
  while (shape.GetPointCount() > count) {
    const int32_t last = shape.GetPointCount() - 1;
    if (pool != nullptr && pool->Records.size() < pool->Records.capacity()) {
      YEnvelopePoint* record = &shape.GetPoint(last);
      shape.RemovePoint(last, true, false);
      pool->Records.emplace_back(record);
    } else {
      shape.RemovePoint(last, false, false);
    }
  }
  const int32_t kept = shape.GetPointCount();
  for (int32_t i = 0; i < kept; ++i) shape.GetPoint(i) = points[i];
  for (int32_t i = kept; i < count; ++i) {
    if (pool != nullptr && !pool->Records.empty()) {
      YEnvelopePoint* record = pool->Records.back().release();
      pool->Records.pop_back();
      *record = points[i];
      shape.AdoptPoint(record);
    } else {
      shape.AppendPoint(points[i]);
    }
  }
  shape.AdvanceStamp();
}

double BuildTransferCurve(const YTransferSegment* segments, int32_t count, const YTransferGate* gate, YEnvelope& shape,
                          double topDb, YTransferExtrapolation extrapolate) {
  YTransferCurveWorkspace work;
  return BuildTransferCurve(segments, count, gate, shape, topDb, extrapolate, work);
}

double BuildTransferCurve(const YTransferSegment* segments, int32_t count, const YTransferGate* gate, YEnvelope& shape,
                          double topDb, YTransferExtrapolation extrapolate, YTransferCurveWorkspace& work) {
  if (segments == nullptr || count < 0) count = 0;
  // Room for the nodes and points; the pool is the caller's to fill.
  const size_t room = static_cast<size_t>(count) * 4 + 16;
  if (work.Nodes.capacity() < room) work.Nodes.reserve(room);
  if (work.Points.capacity() < room) work.Points.reserve(room);
  Nodes& nodes = work.Nodes;
  nodes.clear();
  nodes.push_back(YTransferNode{kFloorDb, -1.0, 1.0, 0.0, kFullKnee, kFloorDb});
  double lowest = kInfiniteRatio;
  for (int32_t i = 0; i < count; ++i) {
    const YTransferSegment& segment = segments[i];
    YTransferNode node{LevelToDb(segment.Level), -1.0, 1.0, segment.Curvature, segment.Knee, 0.0};
    const double infinite = std::fabs(segment.Ratio - 20.0) < kTolerance ? kInfiniteRatio : segment.Ratio;
    switch (segment.Kind) {
      case YTransferSegmentKind::Plain: break;
      case YTransferSegmentKind::Both: node.Marker = node.Ratio = infinite; break;
      case YTransferSegmentKind::Compressor: node.Ratio = segment.Ratio; break;
      case YTransferSegmentKind::Expander: node.Marker = segment.Ratio; break;
    }
    nodes.push_back(node);
    lowest = std::min(lowest, segment.Level);
  }
  nodes.push_back(YTransferNode{topDb, -1.0, 1.0, 0.0, kFullKnee, 0.0});
  SortNodesStable(nodes.data(), static_cast<int32_t>(nodes.size()));

  Resolve(nodes);
  ApplyFloor(nodes);
  if (gate != nullptr) ApplyGate(nodes, *gate);

  // The points in the order the envelope would keep them: appended, then sorted stably into
  // control-point order, then duplicates removed.
  std::vector<YEnvelopePoint>& points = work.Points;
  points.clear();
  YEnvelopePoint& origin = points.emplace_back(0.0, 0.0);
  origin.Flags &= ~(YEnvelopePoint::kFlagFixed | YEnvelopePoint::kFlagProtected | YEnvelopePoint::kFlagXLocked);
  // A knee is the corner smoothing of its point, which the envelope's own evaluation rounds; the
  // segments themselves stay straight.
  const auto add = [&points](double x, double y, double smoothing) {
    YEnvelopePoint& point = points.emplace_back(x, y);
    point.SmoothX1 = smoothing;
    point.SmoothX2 = smoothing;
  };
  for (const YTransferNode& node : nodes) add(DbToLevel(node.X), DbToLevel(node.Y), node.Curvature);
  const size_t n = nodes.size();
  if (extrapolate == YTransferExtrapolation::On && n >= 2) {
    const YTransferNode& a = nodes[n - 2];
    const YTransferNode& b = nodes[n - 1];
    if (std::fabs(b.X - a.X) >= kTolerance) {
      const double y = b.Y + (b.Y - a.Y) * (kExtrapolateDb - b.X) / (b.X - a.X);
      add(kExtrapolateX, YDecibels::ToGain(y), 0.0);
    }
  }
  SortPointCopies(points.data(), static_cast<int32_t>(points.size()));
  size_t kept = 1;
  for (size_t i = 1; i < points.size(); ++i) {
    const YEnvelopePoint& a = points[kept - 1];
    const YEnvelopePoint& b = points[i];
    if (std::fabs(b.X - a.X) <= kTolerance && std::fabs(b.Y - a.Y) <= kTolerance) continue;
    points[kept++] = b;
  }
  points.resize(kept);
  points.front().Flags |= YEnvelopePoint::kFlagFixed;
  points.back().Flags |= YEnvelopePoint::kFlagFixed;
  AssignCurvePoints(shape, points.data(), static_cast<int32_t>(points.size()), &work.Pool);
  return lowest;
}
