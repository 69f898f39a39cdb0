/*
 * Checks YMD5Stream against known digests and against itself. Data goes in through Write, Finish
 * closes the message, and DigestText then turns the digest into the upper-case hex text that the
 * cases compare. MD5Of wraps that order for a whole string, while the split and reset tests drive
 * a stream by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/system/YException.h"
#include "core/streams/YHashStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"

namespace {

// The digest as text, the way the framework shows digests: through a memory stream and hex.
std::string DigestText(YHashStream& hash) {
  YMemoryStream target;
  hash.WriteDigest(target);
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns a string.
  EXPECT_EQ(target.Size(), hash.GetDigestSize());
  return ReadStreamAsHex(target, true).ToUTF8();
}

std::string MD5Of(const std::string& text) {
  YMD5Stream md5;
  md5.Write(text.data(), static_cast<int64_t>(text.size()));
  md5.Finish();
  return DigestText(md5);
}

}  // namespace

TEST(YMD5StreamTest, RFC1321Suite) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Case& c : cases) EXPECT_EQ(MD5Of(c.input), c.digest) << '"' << c.input << '"';
}

// MD5 pads with one 0x80 byte and an 8-byte length, so 55 + 1 + 8 fills a 64-byte block exactly.
// The same edge comes back one block later: 119 is 64 + 55, and 120 needs the extra block again.
TEST(YMD5StreamTest, PaddingAtTheBlockBoundaries) {
  // 55 bytes leave room for the length; 56 to 63 need the extra block.
  struct Case {
    size_t length;
    const char* digest;
  };
  const Case cases[] = {
      {55, "EF1772B6DFF9A122358552954AD0DF65"},  {56, "3B0C8AC703F828B04C6C197006D17218"},
      {57, "652B906D60AF96844EBD21B674F35E93"},  {63, "B06521F39153D618550606BE297466D5"},
      {64, "014842D480B571495A4A0363793F7367"},  {65, "C743A45E0D2E6A95CB859ADAE0248435"},
      {119, "8A7BD0732ED6A28CE75F6DABC90E1613"}, {120, "5F61C0CCAD4CAC44C75FF505E1F1E537"},
  };
  for (const Case& c : cases) EXPECT_EQ(MD5Of(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(YMD5StreamTest, SplitWritesGiveTheSameDigest) {
  std::string text;
  // The letters repeat after 26 bytes and 64 is no multiple of 26, so the two full blocks differ;
  // 130 bytes leave 2 over for the last block.
  for (int i = 0; i < 130; ++i) text += static_cast<char>('A' + (i * 7) % 26);
  const std::string whole = MD5Of(text);
  for (size_t first = 0; first <= text.size(); ++first) {
    for (size_t second : {size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
      YMD5Stream md5;
      md5.Write(text.data(), static_cast<int64_t>(first));
      for (size_t at = first; at < text.size(); at += second) {
        md5.Write(text.data() + at, static_cast<int64_t>(std::min(second, text.size() - at)));
      }
      md5.Write(text.data(), 0);
      md5.Finish();
      ASSERT_EQ(DigestText(md5), whole) << first << " " << second;
    }
  }
  YMD5Stream md5;
  md5.Write("a", 1);
  md5.Write("bc", 2);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(YMD5StreamTest, ResetStartsANewDigestAndReadingIsNotAService) {
  YMD5Stream md5;
  md5.Write("something else", 14);
  md5.Finish();
  md5.Reset();
  md5.Write("abc", 3);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(md5.GetDigestSize(), 16);
  uint8_t block[64] = {};
  md5.ProcessBlock(block);  // does nothing
  // DigestText has already run once here, so this also shows that taking the digest does not use
  // it up.
  EXPECT_EQ(DigestText(md5), "900150983CD24FB0D6963F7D28E17F72");
  uint8_t byte;
  // Caught by hand because EXPECT_THROW checks the type only, not the message and the code.
  try {
    md5.Read(&byte, 1);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Service \"read from stream\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_THROW(md5.Position(), YException);
  EXPECT_THROW(md5.Size(), YException);
}
