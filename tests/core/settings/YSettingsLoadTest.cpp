// Loading settings trees from media that fail, from text that was cut short, and the choice of
// reader by the first bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

using namespace settings_test;

namespace {

// A plug-in state of 40 entries; names and values survive every form.
const YXMLItem& StateTree() {
  // Owned, so it goes at exit while the item and attribute pools still exist.
  static const std::unique_ptr<const YXMLItem> tree = [] {
    auto root = std::make_unique<YXMLItem>(YString("CorvaneState"));
    root->SetAttribute(YHashedName(YString("version")), YVariant(int32_t{3}));
    for (int32_t i = 0; i < 40; ++i) {
      YXMLItem& entry = root->AppendSubitem(YString("entry"));
      entry.SetAttribute(YHashedName(YString("id")), YVariant(i));
      entry.SetAttribute(YHashedName(YString("name")), YVariant(YString::FromUTF8("Band " + std::to_string(i))));
      entry.SetValue(YVariant(YString("gain trim")));
    }
    return root;
  }();
  return *tree;
}

bool IsText(Form form) { return form == Form::kText || form == Form::kCompressedText; }
bool IsYBX(Form form) { return form == Form::kYBX || form == Form::kCompressedYBX; }

// Each entry point that reads the form, as one call that reports the result's completeness.
struct EntryPoint {
  const char* name;
  bool seeks;  // looks at the first bytes and goes back
  bool (*applies)(Form);
  std::function<bool(YXMLItem&, YStream&)> load;  // true when the load was whole
};

const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> points = {
      {"LoadFromStream", true, [](Form) { return true; },
       [](YXMLItem& item, YStream& stream) { return item.LoadFromStream(stream).IsComplete(); }},
      {"LoadFromText", true, IsText,
       [](YXMLItem& item, YStream& stream) { return item.LoadFromText(stream).IsComplete(); }},
      {"LoadYBX", true, IsYBX,
       [](YXMLItem& item, YStream& stream) {
         item.LoadYBX(stream);
         return true;
       }},
      {"ParseText", false, [](Form form) { return form == Form::kText; },
       [](YXMLItem& item, YStream& stream) { return item.ParseText(stream).IsComplete(); }},
  };
  return points;
}

::testing::AssertionResult IsEmptyItem(const YXMLItem& item) {
  if (!item.GetName().IsEmpty()) return ::testing::AssertionFailure() << "name " << Utf8(item.GetName());
  if (item.GetSubitemCount() != 0) return ::testing::AssertionFailure() << item.GetSubitemCount() << " subitems";
  if (item.GetAttributeCount() != 0) return ::testing::AssertionFailure() << item.GetAttributeCount() << " attributes";
  return ::testing::AssertionSuccess();
}

// An item with content that a load must not leave behind.
void MakeStale(YXMLItem& item) {
  item.SetName(YString("stale"));
  item.SetAttribute(YHashedName(YString("old")), YVariant(1));
  item.AppendSubitem(YString("old"));
}

// A medium that never fails and counts what the loader asks of it.
class CountingStream final : public FailingStream {
 public:
  explicit CountingStream(Bytes bytes) : FailingStream(std::move(bytes), SIZE_MAX) {}
  int64_t Read(void* destination, int64_t count) override {
    const int64_t n = FailingStream::Read(destination, count);
    bytesRead += n;
    return n;
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    ++seeks;
    return FailingStream::Seek(offset, origin);
  }
  int64_t bytesRead = 0;
  int32_t seeks = 0;
};

}  // namespace

TEST(YSettingsFileTest, AFailingMediumReachesTheCallerAndLeavesTheTreeEmpty) {
  struct Failure {
    const char* name;
    std::function<size_t(const Bytes&)> at;  // the byte at which reading fails
    bool seek;
  };
  const Failure failures[] = {
      {"at byte 0", [](const Bytes&) { return size_t{0}; }, false},
      // Inside a text line, a YBX record or a zlib block, depending on the form.
      {"in the middle", [](const Bytes& b) { return b.size() / 2; }, false},
      {"before the last bytes", [](const Bytes& b) { return b.size() - 6; }, false},
      {"on the seek back", [](const Bytes& b) { return b.size() + 1; }, true},
  };
  for (const FormCase& form : kForms) {
    const Bytes bytes = SavedAs(StateTree(), form.form);
    for (const EntryPoint& point : EntryPoints()) {
      if (!point.applies(form.form)) continue;
      for (const Failure& failure : failures) {
        if (failure.seek && !point.seeks) continue;
        SCOPED_TRACE(std::string(form.name) + ", " + point.name + ", failing " + failure.name);
        FailingStream stream(bytes, failure.at(bytes), failure.seek);
        YXMLItem item;
        MakeStale(item);
        const YException e = CatchYException([&] { point.load(item, stream); });
        EXPECT_EQ(MessageOf(e), failure.seek ? FailingStream::kSeekMessage : FailingStream::kReadMessage);
        EXPECT_EQ(e.GetCode(), FailingStream::kCode);
        EXPECT_TRUE(IsEmptyItem(item));
      }
      // The same medium without a failure gives the whole tree.
      FailingStream whole(bytes, bytes.size() + 1);
      YXMLItem item;
      EXPECT_TRUE(point.load(item, whole)) << form.name << ", " << point.name;
      EXPECT_EQ(item.Compare(StateTree()), 0) << form.name << ", " << point.name;
    }
  }
}

TEST(YSettingsFileTest, TextThatEndsWithElementsOpenLoadsAsFarAsItGoesAndSaysSo) {
  const std::string text = ToText(SavedAs(StateTree(), Form::kText));
  // The root, seven whole entries, and the eighth one stopping inside its value.
  size_t at = 0;
  for (int i = 0; i < 8; ++i) at = text.find("gain trim", at) + 1;
  const Bytes cut = ToBytes(text.substr(0, at + 3));
  ASSERT_EQ(ToText(cut).substr(cut.size() - 4), "gain");
  YMemoryStream packed;
  {
    YZLIBStream zlib;
    zlib.Open(&packed, true, YSettingsFile::kCompressionQuality);
    zlib.Write(cut.data(), static_cast<int64_t>(cut.size()));
    zlib.Finish();
    zlib.Close();
  }
  const Bytes compressedCut = Contents(packed);
  for (const EntryPoint& point : EntryPoints()) {
    for (const Bytes* bytes : {&cut, &compressedCut}) {
      if (point.name == std::string("LoadYBX") || (bytes == &compressedCut && !point.seeks)) continue;
      SCOPED_TRACE(std::string(point.name) + (bytes == &cut ? "" : ", compressed"));
      YXMLItem item;
      MakeStale(item);
      // A medium that simply ends there: the end of the data, not a failure.
      FailingStream stream(*bytes, bytes->size() + 1);
      EXPECT_FALSE(point.load(item, stream));
      EXPECT_EQ(Utf8(item.GetName()), "CorvaneState");
      // The entries read so far are whole and in order; the last one may be cut.
      const int32_t count = item.GetSubitemCount();
      EXPECT_GT(count, 1);
      EXPECT_LT(count, 40);
      const YXMLItem* loaded = item.GetFirstSubitem();
      const YXMLItem* saved = StateTree().GetFirstSubitem();
      for (int32_t i = 0; i + 1 < count; ++i, loaded = loaded->GetNext(), saved = saved->GetNext()) {
        EXPECT_EQ(loaded->Compare(*saved), 0) << "entry " << i;
      }
    }
  }
  // Through LoadFromStream the result still tests true: the data had a form.
  YXMLItem item;
  YMemoryStream stream;
  Load(stream, cut);
  const YLoadResult result = item.LoadFromStream(stream);
  EXPECT_TRUE(result);
  EXPECT_EQ(result.GetOutcome(), YLoadResult::kCut);
}

TEST(YSettingsFileTest, CompressedDataCutShortIsNoTree) {
  for (Form form : {Form::kCompressedText, Form::kCompressedYBX}) {
    SCOPED_TRACE(IsText(form) ? "text" : "YBX");
    Bytes bytes = SavedAs(StateTree(), form);
    bytes.resize(bytes.size() / 2);
    YXMLItem item;
    MakeStale(item);
    YMemoryStream stream;
    Load(stream, bytes);
    EXPECT_EQ(item.LoadFromStream(stream).GetOutcome(), YLoadResult::kNoForm);
    EXPECT_TRUE(IsEmptyItem(item));
    // The readers of one form report the inflater's error, not that of a raw attempt.
    MakeStale(item);
    Load(stream, bytes);
    const YException e = CatchYException([&] {
      if (IsText(form)) static_cast<void>(item.LoadFromText(stream));
      if (!IsText(form)) item.LoadYBX(stream);
    });
    EXPECT_EQ(MessageOf(e), "Source compressed stream has invalid content.");
    EXPECT_TRUE(IsEmptyItem(item));
  }
}

TEST(YSettingsFileTest, TheFirstBytesPickOneReaderThatReadsTheMediumOnce) {
  for (const FormCase& form : kForms) {
    if (form.form == Form::kEncodedLine) continue;  // its line is decoded into memory
    SCOPED_TRACE(form.name);
    const Bytes bytes = SavedAs(StateTree(), form.form);
    CountingStream stream(bytes);
    YXMLItem item;
    EXPECT_TRUE(item.LoadFromStream(stream).IsComplete());
    EXPECT_EQ(item.Compare(StateTree()), 0);
    // One look at the first bytes, one seek back to them, then one pass of one reader.
    EXPECT_EQ(stream.seeks, 1);
    EXPECT_LE(stream.bytesRead, static_cast<int64_t>(bytes.size()) + 4);
  }
}

TEST(YSettingsFileTest, ReadsYBXFromAMediumThatHandsOutFewerBytesThanAsked) {
  // Only a read of 0 bytes ends the data; the YBX block must not end at the first short read.
  for (Form form : {Form::kYBX, Form::kCompressedYBX, Form::kText}) {
    TrickleStream stream(SavedAs(StateTree(), form));
    YXMLItem item;
    EXPECT_TRUE(item.LoadFromStream(stream).IsComplete());
    EXPECT_EQ(item.Compare(StateTree()), 0);
  }
}
