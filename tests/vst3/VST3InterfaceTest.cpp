/*
 * Pins the byte layout that a VST3 host reads straight from memory: interface ids, class records
 * and bus records. The first test compares ids as hex text, the second builds class records from a
 * product identity, and the last asks a live component for its output bus. Fields are mostly read
 * at raw offsets, so a reordered, resized or padded struct fails here even though code using the
 * member names still compiles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "YVST3TestSupport.h"
#include "plugin/core/YProductIdentity.h"
#include "vst3/VST3Interface.h"
#include "vst3/YVST3Entry.h"

namespace {

std::string Hex(const char* bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Plain char may be signed, and a negative value would give a negative index below. As
    // unsigned, 0xE8 splits into 14 and 8 and is written E8.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Ids are the hex digits in written order, whatever the word boundaries.
TEST(VST3InterfaceTest, IdsAreStoredInWrittenOrder) {
  const struct {
    const vst3::Uid* id;
    const char* text;
  } cases[] = {
      {&vst3::FUnknown::iid, "0000000000000000C000000000000046"},
      {&vst3::IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
      {&vst3::IComponentHandler3::iid, "69F11617D26B400DA4B6B9647B6EBBAB"},
      {&vst3::IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(c.id->data), c.text);
  }
  const unsigned char host[16] = {0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69,
                                  0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5};
  EXPECT_EQ(std::memcmp(vst3::IHostApplication::iid.data, host, 16), 0);
}

TEST(VST3InterfaceTest, ClassRecordsHoldTheirTextsAtTheHostsOffsets) {
  // Corvane's own identity (this program's product).
  const vst3::PClassInfo2 info = YVST3ClassInfo(GetProductIdentity());
  const char* raw = reinterpret_cast<const char*>(&info);
  EXPECT_EQ(std::string(raw, 16), "oxeWpaorCrvCCrvC");
  EXPECT_EQ(Hex(raw), "6F78655770616F724372764343727643");
  EXPECT_STREQ(raw + 20, "Audio Module Class");
  EXPECT_STREQ(raw + 52, "Corvane");
  EXPECT_STREQ(raw + 120, "Fx");
  EXPECT_STREQ(raw + 312, "1.9");
  EXPECT_STREQ(raw + 376, "VST 3.6.5");
  EXPECT_EQ(raw[248], 0);  // no class vendor
  int32_t cardinality = 0;
  std::memcpy(&cardinality, raw + 16, 4);
  EXPECT_EQ(cardinality, 0x7FFFFFFF);

  // A text as long as its field keeps no terminator, and nothing spills into the next field.
  const YProductIdentity longName{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP", "CrvC", "1.0",
                                  "", "", ""};
  // The name has 68 letters for a field of 64 bytes at offset 52, so it must stop at 116, where
  // classFlags begins. Letters written past the end would make classFlags nonzero.
  const vst3::PClassInfo2 cut = YVST3ClassInfo(longName);
  EXPECT_EQ(std::string(cut.name, 64), std::string(longName.name, 64));
  EXPECT_EQ(cut.classFlags, 0u);
}

class VST3InterfaceBusTest : public vst3_test::AdapterFixture {};

TEST_F(VST3InterfaceBusTest, BusNamesStartAtByteTwelve) {
  Initialize();
  unsigned char raw[sizeof(vst3::BusInfo)];
  ASSERT_EQ(component_->getBusInfo(vst3::kAudio, vst3::kOutput, 0, *reinterpret_cast<vst3::BusInfo*>(raw)),
            vst3::kResultOk);
  // UTF-16 in little-endian order, two bytes a unit; the last pair is the terminator.
  const unsigned char expected[] = {'O', 0, 'u', 0, 't', 0, 0, 0};
  EXPECT_EQ(std::memcmp(raw + 12, expected, sizeof(expected)), 0);
  int32_t channels = 0;
  std::memcpy(&channels, raw + 8, 4);
  EXPECT_EQ(channels, 2);
}

}  // namespace
