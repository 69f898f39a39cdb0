/*
 * Checks the single-byte code-page codecs from both ends: through codecs found by name, and
 * directly on the reverse map that takes a UTF-16 unit back to its byte. Decoding is compared with
 * known units first, and the decoded text is then encoded again, so an error in either direction
 * shows up. U+FFFD stands for a byte the page leaves unassigned, and such bytes are kept out of
 * the encoding checks. The reverse map tests look at bucket layout, sorting and growth, and at
 * several threads encoding with one page at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/codecs/YCodePage.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"

namespace {

const YTextCodec& Codec(const char* name) { return YTextCodec::FindByName(YString(name)); }

YByteBuffer OneByte(uint8_t byte) {
  YByteBuffer buffer;
  buffer.Resize(1);
  buffer.Data()[0] = byte;
  return buffer;
}

using core_test::BytesOf;

}  // namespace

TEST(YCodePageCodecTest, SpotValuesOfEveryTable) {
  struct Case {
    const char* page;
    uint8_t byte;
    char16_t unit;
  };
  const Case cases[] = {
      {"KOI8-R", 0xC1, 0x0430},       {"KOI8-U", 0xA4, 0x0454},       {"ISO-8859-2", 0xA1, 0x0104},
      {"ISO-8859-3", 0xA1, 0x0126},   {"ISO-8859-4", 0xA2, 0x0138},   {"ISO-8859-5", 0xB0, 0x0410},
      {"ISO-8859-6", 0xC7, 0x0627},   {"ISO-8859-7", 0xC1, 0x0391},   {"ISO-8859-8", 0xE0, 0x05D0},
      {"ISO-8859-9", 0xD0, 0x011E},   {"ISO-8859-10", 0xA1, 0x0104},  {"ISO-8859-13", 0xA1, 0x201D},
      {"ISO-8859-14", 0xA1, 0x1E02},  {"ISO-8859-16", 0xA4, 0x20AC},  {"IBM850", 0x80, 0x00C7},
      {"IBM874", 0xA1, 0x0E01},       {"IBM866", 0x80, 0x0410},       {"windows-1250", 0x8A, 0x0160},
      {"windows-1251", 0xC0, 0x0410}, {"windows-1252", 0x80, 0x20AC}, {"windows-1253", 0xC1, 0x0391},
      {"windows-1254", 0xD0, 0x011E}, {"windows-1255", 0xE0, 0x05D0}, {"windows-1256", 0xC7, 0x0627},
      {"windows-1257", 0xC0, 0x0104}, {"windows-1258", 0xD2, 0x0309}, {"Apple Roman", 0xDB, 0x20AC},
      {"roman8", 0xA1, 0x00C0},
      // The deliberate differences from some published tables, and unassigned bytes.
      {"ISO-8859-7", 0xA4, 0xFFFD},   {"ISO-8859-7", 0xA5, 0xFFFD},   {"ISO-8859-7", 0xAA, 0xFFFD},
      {"ISO-8859-8", 0xAF, 0x203E},   {"ISO-8859-8", 0xFD, 0xFFFD},   {"ISO-8859-8", 0xFE, 0xFFFD},
      {"roman8", 0x80, 0xFFFD},       {"roman8", 0x85, 0xFFFD},       {"roman8", 0x9F, 0xFFFD},
      {"windows-1255", 0xCA, 0xFFFD}, {"windows-1252", 0x81, 0xFFFD}, {"IBM874", 0x80, 0x20AC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.byte));
    const YTextCodec& codec = Codec(c.page);
    EXPECT_EQ(codec.Decode(OneByte(c.byte)).ToU16(), std::u16string(1, c.unit));
    // Several bytes of one page may decode to U+FFFD, as 0x80, 0x85 and 0x9F do in roman8, so
    // there is no single byte to expect back.
    if (c.unit != 0xFFFD) {
      EXPECT_EQ(BytesOf(codec.Encode(YString::FromUnits(&c.unit, 1), false)), std::vector<uint8_t>{c.byte});
    }
  }
  // The name list of a page ends with a null pointer; the first page has just one name.
  EXPECT_EQ(kCodePageData[0].names[1], nullptr);
  EXPECT_EQ(kCodePageCount, 28);
}

TEST(YCodePageCodecTest, EveryAssignedByteRoundTripsInEveryTable) {
  for (int32_t i = 0; i < kCodePageCount; ++i) {
    const YCodePageCodec& codec = GetCodePageCodec(i);
    SCOPED_TRACE(codec.GetName().ToUTF8());
    YByteBuffer all;
    all.Resize(255);
    // Byte b sits at index b - 1. Zero is left out because it would end the decoded text, and the
    // length check below would then fail.
    for (int32_t b = 1; b < 256; ++b) all.Data()[b - 1] = static_cast<uint8_t>(b);
    const YString text = codec.Decode(all);
    ASSERT_EQ(text.Length(), 255);
    std::vector<uint8_t> expected;
    std::u16string units;
    for (int32_t b = 1; b < 256; ++b) {
      // An unassigned byte is skipped in both lists, so that expected stays the exact encoding of
      // units.
      if (text.At(b - 1) == 0xFFFD) continue;
      expected.push_back(static_cast<uint8_t>(b));
      units += text.At(b - 1);
    }
    EXPECT_EQ(BytesOf(codec.Encode(YString::FromUnits(units), false)), expected);
    // The writer path encodes alike.
    YMemoryStream stream;
    // With 16 bytes of buffer, a page's text of up to 255 bytes has to pass through the writer in
    // many pieces.
    YTextWriter writer(&stream, 16);
    codec.Write(writer, YString::FromUnits(units));
    writer.Close();
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Size()), expected);
  }
}

TEST(YCodePageCodecTest, DecodeEndsAtZeroAndEncodeDropsWhatThePageCannotExpress) {
  const YTextCodec& koi8 = Codec("KOI8-R");
  YByteBuffer bytes;
  bytes.Resize(3);
  bytes.Data()[0] = 0xC1;
  bytes.Data()[1] = 0;
  bytes.Data()[2] = 0xC1;
  EXPECT_EQ(koi8.Decode(bytes).ToU16(), u"\u0430");
  // U+00E9 has no byte in KOI8-R; with terminate the zero is still added.
  EXPECT_EQ(BytesOf(koi8.Encode(YString::FromUnits(u"a\u00E9\u0430"), true)), (std::vector<uint8_t>{'a', 0xC1, 0}));
  // Nothing is put in place of a unit the page lacks, so text made only of such units encodes to
  // an empty buffer.
  EXPECT_EQ(koi8.Encode(YString::FromUnits(u"\u00E9"), false).Size(), 0);
  // 8-bit text is Latin-1: the byte E9 is U+00E9, which windows-1252 has at E9.
  EXPECT_EQ(BytesOf(Codec("windows-1252").Encode(YString("\xE9\x80"), false)), (std::vector<uint8_t>{0xE9}));
}

TEST(YCodePageCodecTest, ReadLineUsesTheTable) {
  const uint8_t bytes[] = {0xC1, 'b', '\r', '\n', 0xD7, 0xC1};
  YMemoryStream stream;
  stream.Write(bytes, sizeof(bytes));
  stream.Seek(0, kSeekStart);
  // The first line with its CR LF fills these four bytes exactly, so the second line depends on a
  // refill. That line has no line end and must still be returned before ReadLine reports false.
  uint8_t buffer[4];
  YTextInput input(&stream, buffer, sizeof(buffer));
  YString line;
  const YTextCodec& koi8 = Codec("koi8-r");
  ASSERT_TRUE(koi8.ReadLine(input, line));
  EXPECT_EQ(line.ToU16(), u"\u0430b");
  ASSERT_TRUE(koi8.ReadLine(input, line));
  EXPECT_EQ(line.ToU16(), u"\u0432\u0430");
  EXPECT_FALSE(koi8.ReadLine(input, line));
}

TEST(YCodePageReverseMapTest, BucketsStaySortedAndKeepSharedUnits) {
  // The first 16 units run downwards, from 0x11E5 at index 0 to 0x1005 at index 15, so the map has
  // to sort them. They share their low five bits, which pick the bucket.
  char16_t table[128];
  // Every unit lands in bucket 5; bytes 0x90.. share U+FFFD.
  for (int32_t i = 0; i < 128; ++i) table[i] = i < 16 ? static_cast<char16_t>(0x1005 + 32 * (15 - i)) : 0xFFFD;
  YCodePageReverseMap map;
  map.Build(table);
  EXPECT_EQ(map.EntryCount(), 128);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(map.Find(table[i]), 0x80 + i);
  // Which of the bytes sharing U+FFFD comes back is left open; it only has to be one from 0x90 on.
  EXPECT_GE(map.Find(0xFFFD), 0x90);
  // 0x1006 belongs to an empty bucket, while 0x0005 falls into the filled bucket 5 and is told
  // apart only by comparing the whole unit.
  EXPECT_EQ(map.Find(0x1006), -1);
  EXPECT_EQ(map.Find(0x0005), -1);
  const YCodePageBucket* five = map.Bucket(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->count, 16);
  // Sixteen pairs no longer fit the inline space, so entries must point elsewhere. The capacities
  // 16 here and 128 for 112 pairs below are what doubling from four gives.
  EXPECT_EQ(five->capacity, 16);
  EXPECT_NE(five->entries, five->inlineEntries);
  for (int32_t i = 1; i < five->count; ++i) EXPECT_LT(five->entries[i - 1].unit, five->entries[i].unit);
  // 0xFFFD & 31 is 29, the bucket that holds the 112 shared units.
  const YCodePageBucket* thirty = map.Bucket(0xFFFD & 31);
  EXPECT_EQ(thirty->count, 112);
  EXPECT_EQ(thirty->capacity, 128);
  // A bucket of up to four pairs stays inline.
  char16_t small[128];
  // 128 consecutive units spread evenly over 32 buckets, four in each: bucket 0 gets 0x0100,
  // 0x0120, 0x0140 and 0x0160.
  for (int32_t i = 0; i < 128; ++i) small[i] = static_cast<char16_t>(0x0100 + i);
  map.Build(small);
  EXPECT_EQ(map.Bucket(0)->count, 4);
  EXPECT_EQ(map.Bucket(0)->entries, map.Bucket(0)->inlineEntries);
  map.Clear();
  EXPECT_EQ(map.Find(0x0100), -1);
}

TEST(YCodePageReverseMapTest, ConcurrentFirstEncodingsBuildOneMap) {
  const YTextCodec& codec = Codec("windows-1251");
  std::vector<std::thread> threads;
  std::vector<int> results(8, -1);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const YByteBuffer out = codec.Encode(YString::FromUnits(u"\u0410"), false);
      // Each thread writes only its own element of a vector that already has its full size, so no
      // lock is needed. Output of any length but one byte is recorded as -1.
      results[static_cast<size_t>(t)] = out.Size() == 1 ? out.Data()[0] : -1;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int r : results) EXPECT_EQ(r, 0xC0);
  // One entry for each byte from 0x80 to 0xFF makes 128; a map filled twice would hold more. The
  // cast relies on this name leading to a code-page codec.
  EXPECT_EQ(static_cast<const YCodePageCodec&>(codec).GetCodePage()->Reverse().EntryCount(), 128);
}
