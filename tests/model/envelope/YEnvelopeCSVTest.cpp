// Envelope points as text: reading lines into clamped points without touching the envelope, a
// stream that fails part way, the point limit, writing, and the one-step replacement of the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeCSV.h"
#include "support/YEnvelopeTestSupport.h"

namespace {

using test_support::DescribeEnvelope;

// Serves text, then fails every read once failAfter bytes are gone.
class YFailingStream final : public YStream {
 public:
  YFailingStream(std::string text, size_t failAfter) : text_(std::move(text)), failAfter_(failAfter) {}
  int64_t Read(void* destination, int64_t count) override {
    if (position_ >= failAfter_) throw YException(YString("Could not read the required data from stream."), 256);
    const size_t n = std::min<size_t>(static_cast<size_t>(count), text_.size() - position_);
    std::copy_n(text_.data() + position_, n, static_cast<char*>(destination));
    position_ += n;
    return static_cast<int64_t>(n);
  }

 private:
  std::string text_;
  size_t failAfter_;
  size_t position_ = 0;
};

class YRefusingLock final : public YLockable {
 public:
  bool Lock(bool, int32_t, bool) override { return false; }
  void Unlock(int32_t) override {}
};

std::vector<YEnvelopeXY> Read(const std::string& text, const YEnvelope& envelope, int64_t limit = 1000000) {
  YFailingStream stream(text, SIZE_MAX);
  return ReadEnvelopePointsCSV(stream, envelope, limit);
}

TEST(YEnvelopeCSV, AStreamFailingPartWayLeavesTheEnvelopeAsItWas) {
  YEnvelope envelope;
  envelope.AddPoint(0.5, 0.5);
  envelope.Changed();
  const int32_t stamp = envelope.Stamp;
  std::string text;
  for (int i = 0; i < 10; ++i) text += "0." + std::to_string(i) + ";0.5\n";
  // Three of the ten lines are in before the stream fails.
  YFailingStream stream(text, 3 * 7);
  EXPECT_THROW(ReadEnvelopePointsCSV(stream, envelope), YException);
  EXPECT_EQ(DescribeEnvelope(envelope), "(0.5 0.5)");
  EXPECT_EQ(envelope.Stamp, stamp);
}

TEST(YEnvelopeCSV, MoreThanTheLimitIsRefusedOnlyPointsCount) {
  YEnvelope envelope;
  EXPECT_EQ(Read("0;0\n1;1\nheader\n\n0.5;0.5\n", envelope, 3).size(), 3u);
  try {
    Read("0;0\n1;1\n0.5;0.5\n0.25;0.25\n", envelope, 3);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "The file holds more than 3 points.");
  }
}

TEST(YEnvelopeCSV, WritingUsesSixDecimalsAndZeroForTinyValues) {
  YMemoryStream stream;
  WriteEnvelopePointsCSV(stream, {{-0.25, 0.0000004}, {-0.0000004, 123.4567891}});
  const std::string written(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
  EXPECT_EQ(written, "-0.250000;0.000000\r\n0.000000;123.456789\r\n");
  // Read back into a wide range, the same values come out.
  YEnvelope wide;
  wide.SetXRange(-1.0, 1.0);
  wide.SetYRange(0.0, 200.0);
  const std::vector<YEnvelopeXY> back = Read(written, wide);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back[0].x, -0.25);
  EXPECT_DOUBLE_EQ(back[1].y, 123.456789);
}

TEST(YEnvelopeCSV, ReplaceEnvelopePointsReplacesOrExtendsInOneStep) {
  YEnvelope envelope;
  for (int i = 0; i < 12; ++i) {
    YEnvelopePoint& p = envelope.AddPoint(i / 12.0, 0.5);
    p.Flags |= YEnvelopePoint::kFlagSelected;
    p.Curvature = 0.5;
    p.Type = 5;
  }
  envelope.Changed();
  int32_t stamp = envelope.Stamp;
  ReplaceEnvelopePoints(envelope, {{0.75, 0.1}, {0.25, 0.2}}, true);
  EXPECT_EQ(DescribeEnvelope(envelope), "(0.25 0.2)(0.75 0.1)");
  EXPECT_NE(envelope.Stamp, stamp);
  // Whatever record a point lands in, it has a new point's values.
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(envelope.GetPoint(i).Flags, YEnvelopePoint::kNewPointFlags) << i;
    EXPECT_EQ(envelope.GetPoint(i).Curvature, 0.0) << i;
    EXPECT_EQ(envelope.GetPoint(i).Type, 1) << i;
  }
  // More points than before: the old records and new ones.
  ReplaceEnvelopePoints(envelope, {{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.9}}, true);
  EXPECT_EQ(DescribeEnvelope(envelope), "(0.1 0.1)(0.5 0.5)(0.9 0.9)");
  ReplaceEnvelopePoints(envelope, {{0.75, 0.1}, {0.25, 0.2}}, true);

  ReplaceEnvelopePoints(envelope, {{0.75, 0.9}, {0.0, 0.0}}, false);
  EXPECT_EQ(envelope.GetPointCount(), 4);
  EXPECT_EQ(DescribeEnvelope(envelope).substr(0, 20), "(0 0)(0.25 0.2)(0.75");

  ReplaceEnvelopePoints(envelope, {}, true);
  EXPECT_EQ(envelope.GetPointCount(), 0);

  // A lock that refuses: nothing changes.
  envelope.AddPoint(0.5, 0.5);
  YRefusingLock refusing;
  envelope.OwnerLock = &refusing;
  stamp = envelope.Stamp;
  EXPECT_THROW(ReplaceEnvelopePoints(envelope, {{0.1, 0.1}}, true), YException);
  EXPECT_EQ(DescribeEnvelope(envelope), "(0.5 0.5)");
  EXPECT_EQ(envelope.Stamp, stamp);
  envelope.OwnerLock = nullptr;
}

}  // namespace
