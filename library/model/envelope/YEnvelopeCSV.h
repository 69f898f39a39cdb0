// YEnvelopeCSV: envelope points as plain text, one point a line ("x;y"), and the one-step
// replacement of an envelope's points that the text import and the formula generator share.
//
//   std::vector<YEnvelopeXY> read = ReadEnvelopePointsCSV(file, envelope);   // no lock, nothing changed
//   ReplaceEnvelopePoints(envelope, read, true);                             // one lock, one sort
//   YMemoryStream text;
//   WriteEnvelopePointsCSV(text, CopyEnvelopePoints(envelope));
//
// Reading takes each byte as one character; a line ends at LF or NUL and every CR is dropped, so a
// file of CR-only line ends is one line. The separator is the first ';', else the first ',', else the
// first TAB; a line with none of them is skipped. y is the whole rest of the line. Each field is read
// as its longest decimal prefix with ',' as decimal point (0 when there is none; the reader knows no
// "nan" or "inf" words and an overflow gives an infinity), then clamped into the envelope's range, so
// no value outside the range and nothing non-finite comes out. Writing uses six decimals and "."
// whatever the process locale, CR LF after every line.
//
// Any thread; ReplaceEnvelopePoints takes the envelope's owner lock exclusively, the others take none.
#pragma once

#include <cstdint>
#include <vector>

class YEnvelope;
class YStream;

struct YEnvelopeXY {
  double x;
  double y;
};

// The most points a text may hold: a larger file is refused rather than read whole.
inline constexpr int64_t kMaxEnvelopeCSVPoints = 1000000;

// The points of stream in file order, clamped into envelope's ranges (read without the lock: only
// the four range fields are read). Throws YException "The file holds more than 1000000 points."
// (kErrorInvalidData) once a point beyond the limit is found, and passes on the stream's failures;
// either way nothing has been changed anywhere.
std::vector<YEnvelopeXY> ReadEnvelopePointsCSV(YStream& stream, const YEnvelope& envelope,
                                               int64_t limit = kMaxEnvelopeCSVPoints);

// The x and y of every point, in order, copied under the owner lock held shared.
std::vector<YEnvelopeXY> CopyEnvelopePoints(const YEnvelope& envelope);

// "{0.6};{1.6}" and CR LF per point; a magnitude below 0.000001 is written as 0.
void WriteEnvelopePointsCSV(YStream& stream, const std::vector<YEnvelopeXY>& points);

// Under the owner lock held exclusively: drops the old points (replace) or keeps them, appends a
// new point (curvature 0, the defaults of a new point) for each of points, then sorts once and runs
// Changed once (the stamp moves). Replacing reuses the old records for the new points (each reset
// to a new point's values), so only the records beyond the old count are allocated. Every record is
// allocated before anything changes, so a failure (std::bad_alloc, the lock's "Could not acquire
// lock.") leaves the envelope as it was. No event is fired: the caller notifies.
void ReplaceEnvelopePoints(YEnvelope& envelope, const std::vector<YEnvelopeXY>& points, bool replace);
