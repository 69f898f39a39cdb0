#include "model/envelope/YEnvelopeCSV.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/containers/YEnvelopePoint.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "model/envelope/YEnvelope.h"

namespace {

constexpr size_t kCSVBlockBytes = 65536;

// The upper limit first, so a range given upside down still yields one of its ends; NaN takes the
// lower end.
double ClampCSVValue(double value, double minimum, double maximum) noexcept {
  if (std::isnan(value)) return minimum;
  value = std::min(value, maximum);
  return std::max(value, minimum);
}

template <typename Unit>
bool ParseCSVLine(const Unit* text, int32_t length, double& x, double& y) noexcept {
  int32_t separator = -1;
  for (const Unit wanted : {Unit(';'), Unit(','), Unit('\t')}) {
    for (int32_t i = 0; i < length && separator < 0; ++i)
      if (text[i] == wanted) separator = i;
    if (separator >= 0) break;
  }
  if (separator < 0) return false;
  x = ParseDecimalPrefix(text, separator, true);
  y = ParseDecimalPrefix(text + separator + 1, length - separator - 1, true);
  return true;
}

void AppendCSVNumber(std::string& out, double value) {
  if (std::fabs(value) < 0.000001) value = 0.0;
  out += DoubleToString(value, 6).ToUTF8();
}

}  // namespace

std::vector<YEnvelopeXY> ReadEnvelopePointsCSV(YStream& stream, const YEnvelope& envelope, int64_t limit) {
  const double minX = envelope.MinX, maxX = envelope.MaxX, minY = envelope.MinY, maxY = envelope.MaxY;
  std::vector<YEnvelopeXY> points;
  // The stream is read in blocks and split here, with the line rules of YStream::ReadText8 (LF or
  // NUL ends a line, CR is dropped, nothing after the last line end is no line): a call per byte
  // would cost many times the parsing.
  std::vector<char> block(kCSVBlockBytes);
  std::string line;      // the start of a line that began in an earlier block, without CRs
  bool pending = false;  // bytes of a line not ended yet
  const auto take = [&](const char* text, size_t length) {
    double x = 0.0, y = 0.0;
    if (!ParseCSVLine(text, static_cast<int32_t>(length), x, y)) return;
    if (static_cast<int64_t>(points.size()) >= limit)
      throw YException(YString::FromUTF8("The file holds more than " + std::to_string(limit) + " points."),
                       kErrorInvalidData);
    points.push_back({ClampCSVValue(x, minX, maxX), ClampCSVValue(y, minY, maxY)});
  };
  const auto append = [&](const char* from, const char* to) {
    for (const char* c = from; c < to; ++c)
      if (*c != '\r') line += *c;
  };
  for (;;) {
    const int64_t n = stream.Read(block.data(), static_cast<int64_t>(block.size()));
    if (n <= 0) break;
    const char* at = block.data();
    const char* const end = at + n;
    while (at < end) {
      const char* stop = at;
      while (stop < end && *stop != '\n' && *stop != 0) ++stop;
      if (stop == end) {
        append(at, stop);
        pending = pending || !line.empty();
        break;
      }
      // A whole line in the block: read in place unless a CR sits inside it.
      const char* last = stop;
      while (last > at && last[-1] == '\r') --last;
      if (!pending && std::find(at, last, '\r') == last) {
        take(at, static_cast<size_t>(last - at));
      } else {
        append(at, stop);
        take(line.data(), line.size());
      }
      line.clear();
      pending = false;
      at = stop + 1;
    }
  }
  if (pending) take(line.data(), line.size());
  return points;
}

std::vector<YEnvelopeXY> CopyEnvelopePoints(const YEnvelope& envelope) {
  const YScopedLock hold = YScopedLock::AcquireOptional(envelope.OwnerLock, true, 0);
  std::vector<YEnvelopeXY> points;
  points.reserve(static_cast<size_t>(envelope.GetPointCount()));
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) points.push_back({envelope.GetPoint(i).X, envelope.GetPoint(i).Y});
  return points;
}

void WriteEnvelopePointsCSV(YStream& stream, const std::vector<YEnvelopeXY>& points) {
  std::string text;
  text.reserve(points.size() * 22);
  for (const YEnvelopeXY& p : points) {
    AppendCSVNumber(text, p.x);
    text += ';';
    AppendCSVNumber(text, p.y);
    text += "\r\n";
  }
  if (!text.empty()) stream.Write(text.data(), static_cast<int64_t>(text.size()));
}

void ReplaceEnvelopePoints(YEnvelope& envelope, const std::vector<YEnvelopeXY>& points, bool replace) {
  // Replacing writes the new points over the old records instead of freeing them and making new
  // ones: an analysis that runs on every drag step replaces tens of thousands of points each time.
  // Only records beyond the old count are made, before the lock is taken; the count is read without
  // it as a hint (the points change on the GUI thread only), and should it have shrunk meanwhile the
  // rest are made under the lock, still before anything changes. Records left over are freed after
  // the lock is let go.
  const size_t hint = replace ? static_cast<size_t>(envelope.GetPointCount()) : 0;
  std::vector<std::unique_ptr<YEnvelopePoint>> records;
  if (points.size() > hint) {
    records.reserve(points.size() - hint);
    for (size_t i = hint; i < points.size(); ++i) records.push_back(std::make_unique<YEnvelopePoint>());
  }
  std::vector<std::unique_ptr<YEnvelopePoint>> surplus;

  const YScopedLock hold = YScopedLock::AcquireOptional(envelope.OwnerLock, true, 1);
  const int32_t old = envelope.GetPointCount();
  const int64_t kept = replace ? 0 : old;
  const int64_t total = kept + static_cast<int64_t>(points.size());
  if (total > INT32_MAX) throw YException(YString("Too many envelope points."), kErrorInvalidArgument);
  const size_t reused = replace ? std::min(static_cast<size_t>(old), points.size()) : 0;
  while (reused + records.size() < points.size()) records.push_back(std::make_unique<YEnvelopePoint>());
  if (replace) surplus.reserve(static_cast<size_t>(old) - reused);
  // Room for every record first: growing the array is the last thing that may fail, and it fails
  // before a point is dropped. The old points are then removed without shrinking the array.
  const int32_t needed = static_cast<int32_t>(std::max<int64_t>(total, old));
  if (needed > envelope.GetPointCapacity()) envelope.SetPointCapacity(needed);
  if (replace) {
    for (int32_t i = old - 1; i >= static_cast<int32_t>(reused); --i) {
      surplus.emplace_back(&envelope.GetPoint(i));
      envelope.RemovePoint(i, true, false);
    }
    for (size_t i = 0; i < reused; ++i)
      envelope.GetPoint(static_cast<int32_t>(i)) = YEnvelopePoint(points[i].x, points[i].y, 0.0);
    envelope.AdvanceStamp();
  }
  for (size_t i = reused; i < points.size(); ++i) {
    std::unique_ptr<YEnvelopePoint>& record = records[i - reused];
    *record = YEnvelopePoint(points[i].x, points[i].y, 0.0);
    envelope.AdoptPoint(record.release());
  }
  // Changed sorts (once) when the points are out of order.
  envelope.Changed();
}
