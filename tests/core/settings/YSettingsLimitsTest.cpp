// The limits of a settings load: each one admits a tree that reaches it exactly and refuses one
// beyond it, in every stored form, with a message naming the limit, an empty tree, and an exception
// that LoadFromStream passes on instead of calling the data "no form". Limits are lowered to a
// small tree's size here; one case shows the default data limit stopping an endless source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/containers/YRecordPool.h"
#include "core/settings/YSettingsLimits.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLReader.h"

using namespace settings_test;

namespace {

constexpr int32_t kEntries = 12;
// The longest text of the tree (a value), longer than every name and attribute value.
const std::string kLongValue = "low shelf at eighty hertz with a gentle slope and a little gain";

// Plain ASCII texts without characters that text XML escapes, so that every form counts the same.
const YXMLItem& SampleTree() {
  // Owned, so it goes at exit while the item and attribute pools still exist.
  static const std::unique_ptr<const YXMLItem> tree = [] {
    auto root = std::make_unique<YXMLItem>(YString("Preset"));
    root->SetAttribute(YHashedName(YString("version")), YVariant(int32_t{2}));
    for (int32_t i = 0; i < kEntries; ++i) {
      YXMLItem& entry = root->AppendSubitem(YString("band"));
      entry.SetAttribute(YHashedName(YString("id")), YVariant(i));
      entry.SetAttribute(YHashedName(YString("label")), YVariant(YString::FromUTF8("Band " + std::to_string(i))));
      entry.SetValue(YVariant(YString::FromUTF8(i == 5 ? kLongValue : "flat")));
    }
    return root;
  }();
  return *tree;
}

// What the sample holds, counted as the limits count.
constexpr int64_t kItems = 1 + kEntries;
constexpr int64_t kAttributes = 1 + 2 * kEntries;

// The bytes the reader of that form parses: the data after inflating and decoding.
int64_t DataSize(Form form, const Bytes& saved) {
  switch (form) {
    case Form::kText:
    case Form::kYBX:
      return static_cast<int64_t>(saved.size());
    case Form::kCompressedText:
    case Form::kCompressedYBX:
      return static_cast<int64_t>(Inflate(saved).size());
    case Form::kEncodedLine: {
      YMemoryStream decoded;
      const std::string line = ToText(saved).substr(0, saved.size() - 1);
      DecodeBinaryText(decoded, YString::FromUTF8(line), true);
      return static_cast<int64_t>(Inflate(Contents(decoded)).size());
    }
  }
  return 0;
}

YSettingsLimits Generous() {
  YSettingsLimits limits = YSettingsLimits::Default();
  limits.maxInflatedBytes = 1 << 20;
  return limits;
}

std::string LimitMessage(int64_t limit, const char* what) {
  return "Invalid file contents. The settings exceed the limit of " + std::to_string(limit) + " " + what + ".";
}

::testing::AssertionResult IsEmptyTree(const YXMLItem& item) {
  if (!item.GetName().IsEmpty()) return ::testing::AssertionFailure() << "name " << Utf8(item.GetName());
  if (item.GetSubitemCount() != 0) return ::testing::AssertionFailure() << item.GetSubitemCount() << " subitems";
  if (item.GetAttributeCount() != 0) return ::testing::AssertionFailure() << item.GetAttributeCount() << " attributes";
  if (!item.GetValue().IsEmpty()) return ::testing::AssertionFailure() << "a value";
  return ::testing::AssertionSuccess();
}

// Loads through LoadFromStream and expects the limit's exception and an emptied tree.
void ExpectRefused(const Bytes& data, const YSettingsLimits& limits, const std::string& message) {
  YMemoryStream stream;
  Load(stream, data);
  YXMLItem item(YString("earlier content"));
  item.AppendSubitem(YString("stale"));
  ExpectThrows([&] { static_cast<void>(item.LoadFromStream(stream, limits)); }, message, kErrorInvalidData);
  EXPECT_TRUE(IsEmptyTree(item));
}

YLoadResult LoadText(YXMLItem& item, const std::string& text, const YSettingsLimits& limits) {
  YMemoryStream stream;
  Load(stream, ToBytes(text));
  return item.LoadFromStream(stream, limits);
}

std::string Repeat(const std::string& piece, int32_t count) {
  std::string out;
  for (int32_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Hand-made YBX: magic, the commands, '~'.
Bytes YBX(const std::string& commands) {
  const std::string magic("\0YBX", 4);
  return ToBytes(magic + commands + "~");
}

}  // namespace

TEST(YSettingsLimitsTest, EachLimitAdmitsATreeAtItAndRefusesOneBeyondItInEveryForm) {
  struct LimitCase {
    const char* what;
    std::function<void(YSettingsLimits&, int64_t exact)> set;
    std::function<int64_t(Form, const Bytes&)> exact;
  };
  const LimitCase limits[] = {
      {"bytes of data", [](YSettingsLimits& l, int64_t n) { l.maxInflatedBytes = n; }, DataSize},
      {"items", [](YSettingsLimits& l, int64_t n) { l.maxItems = n; }, [](Form, const Bytes&) { return kItems; }},
      {"attributes", [](YSettingsLimits& l, int64_t n) { l.maxAttributes = n; },
       [](Form, const Bytes&) { return kAttributes; }},
      {"units in one text", [](YSettingsLimits& l, int64_t n) { l.maxTextUnits = static_cast<int32_t>(n); },
       [](Form, const Bytes&) { return static_cast<int64_t>(kLongValue.size()); }},
  };
  for (const FormCase& f : kForms) {
    const Bytes data = SavedAs(SampleTree(), f.form);
    for (const LimitCase& c : limits) {
      SCOPED_TRACE(std::string(f.name) + ", " + c.what);
      const int64_t exact = c.exact(f.form, data);
      YSettingsLimits at = Generous();
      c.set(at, exact);
      YMemoryStream stream;
      Load(stream, data);
      YXMLItem item;
      try {
        EXPECT_TRUE(item.LoadFromStream(stream, at).IsComplete());
      } catch (const YException& e) {
        ADD_FAILURE() << "refused at the limit: " << MessageOf(e);
      }
      EXPECT_EQ(item.Compare(SampleTree()), 0);

      YSettingsLimits below = Generous();
      c.set(below, exact - 1);
      ExpectRefused(data, below, LimitMessage(exact - 1, c.what));
    }
  }
}

TEST(YSettingsLimitsTest, EveryLoaderTakesLimits) {
  DisableYBXGuard ybx(false);
  YSettingsLimits limits = Generous();
  limits.maxItems = kItems - 1;
  const std::string message = LimitMessage(kItems - 1, "items");
  struct LoaderCase {
    const char* name;
    Form form;
    std::function<void(YXMLItem&, YStream&)> load;
  };
  const LoaderCase loaders[] = {
      {"ParseText", Form::kText, [&](YXMLItem& i, YStream& s) { static_cast<void>(i.ParseText(s, limits)); }},
      {"LoadFromText", Form::kCompressedText, [&](YXMLItem& i, YStream& s) { static_cast<void>(i.LoadFromText(s, limits)); }},
      {"LoadYBX", Form::kCompressedYBX, [&](YXMLItem& i, YStream& s) { i.LoadYBX(s, limits); }},
      {"ReadYBXStream", Form::kYBX, [&](YXMLItem& i, YStream& s) { i.ReadYBXStream(s, limits); }},
      // A source that is not a memory stream: the YBX block is gathered piece by piece.
      {"ReadYBXStream, trickling", Form::kYBX, [&](YXMLItem& i, YStream& s) {
         TrickleStream trickle(Contents(static_cast<YMemoryStream&>(s)));
         i.ReadYBXStream(trickle, limits);
       }},
  };
  for (const LoaderCase& c : loaders) {
    SCOPED_TRACE(c.name);
    YMemoryStream stream;
    Load(stream, SavedAs(SampleTree(), c.form));
    YXMLItem item(YString("earlier"));
    ExpectThrows([&] { c.load(item, stream); }, message, kErrorInvalidData);
    EXPECT_TRUE(IsEmptyTree(item));
  }
  // ReadYBXCommands works on a block in memory and counts items too.
  const Bytes raw = SavedAs(SampleTree(), Form::kYBX);
  YBuffer block;
  block.AttachExternal(const_cast<uint8_t*>(raw.data()), static_cast<int64_t>(raw.size()));
  YXMLItem item;
  ExpectThrows([&] { static_cast<void>(item.ReadYBXCommands(block, 4, limits)); }, message, kErrorInvalidData);
}

TEST(YSettingsLimitsTest, TextsAreRefusedWhileTheyGrowInEveryPlaceTextXMLCollectsThem) {
  // Each document holds one text of about 2n units: it loads at n = 30 and is refused under a limit
  // of 64 units wherever the reader gathers it. Where the text spans lines, the refusal comes while
  // it grows: 5000 repetitions come from a medium that fails after its first 2 KiB, and the limit,
  // not the medium, must be what stops the load. A name is one token of one line and is refused
  // when it is complete.
  struct TextCase {
    const char* where;
    std::function<std::string(int32_t n)> document;
    bool spansLines;
  };
  const TextCase cases[] = {
      {"words on short lines", [](int32_t n) { return "<r>" + Repeat("a\n", n) + "</r>"; }, true},
      {"runs between subelements", [](int32_t n) { return "<r>" + Repeat("x<b/>\n", n) + "</r>"; }, true},
      {"quoted attribute value", [](int32_t n) { return "<r v=\"" + Repeat("ab\n", n) + "\"/>"; }, true},
      {"CDATA", [](int32_t n) { return "<r><![CDATA[" + Repeat("a\n", n) + "]]></r>"; }, true},
      {"comment", [](int32_t n) { return "<r><!--" + Repeat("a\n", n) + "--></r>"; }, true},
      {"element name", [](int32_t n) { return "<" + Repeat("ab", n) + "/>"; }, false},
  };
  YSettingsLimits limits = Generous();
  limits.maxTextUnits = 64;
  const std::string message = LimitMessage(64, "units in one text");
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.where);
    YXMLItem item;
    EXPECT_TRUE(LoadText(item, c.document(30), limits).IsComplete());
    if (!c.spansLines) {
      ExpectRefused(ToBytes(c.document(40)), limits, message);
      continue;
    }
    FailingStream medium(ToBytes(c.document(5000)), 2048);
    ExpectThrows([&] { static_cast<void>(item.LoadFromStream(medium, limits)); }, message, kErrorInvalidData);
    EXPECT_TRUE(IsEmptyTree(item));
  }
}

TEST(YSettingsLimitsTest, YBXTextsAreRefusedBeforeTheyAreBuilt) {
  const std::string name(65, 'n');
  const std::string text(65, 't');
  const std::string count("\x41\0\0\0", 4);  // 65, little-endian
  struct TextCase {
    const char* what;
    std::string commands;
  };
  const TextCase cases[] = {
      {"element name", "X" + name + std::string(1, '\0')},
      {"attribute name", std::string("Xr\0A", 4) + name + std::string("\0" "1\x01", 3)},
      {"8-bit value", std::string("Xr\0Vs", 5) + text + std::string(1, '\0')},
      {"UTF-8 value", std::string("Xr\0Vu", 5) + count + text},
      {"8-bit attribute value", std::string("Xr\0Aa\0s", 7) + text + std::string(1, '\0')},
  };
  YSettingsLimits limits = Generous();
  limits.maxTextUnits = 64;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(YBX(c.commands), limits, LimitMessage(64, "units in one text"));
    // One unit less of the same text loads.
    limits.maxTextUnits = 65;
    YMemoryStream stream;
    Load(stream, YBX(c.commands));
    YXMLItem item;
    EXPECT_TRUE(item.LoadFromStream(stream, limits).IsComplete());
    limits.maxTextUnits = 64;
  }
}

TEST(YSettingsLimitsTest, AttributesOfOneTagCountAsTheyAreRead) {
  // A single tag can hold any number of attributes before the tree sees them.
  YSettingsLimits limits = Generous();
  limits.maxAttributes = 50;
  std::string tag = "<r";
  for (int32_t i = 0; i < 51; ++i) tag += " a" + std::to_string(i) + "=\"1\"";
  ExpectRefused(ToBytes(tag + "/>"), limits, LimitMessage(50, "attributes"));
  // The declaration's attributes are no part of the tree and do not count.
  YXMLItem item;
  EXPECT_TRUE(LoadText(item, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + tag.substr(0, tag.rfind(" a50")) + "/>", limits)
                  .IsComplete());
  EXPECT_EQ(item.GetAttributeCount(), 50);
}

TEST(YSettingsLimitsTest, AnEncodedLineIsRefusedBeforeItIsHeldWhole) {
  // "$" and 40000 units of Base64 would decode to 30000 bytes; the limit is 1000.
  YSettingsLimits limits = Generous();
  limits.maxInflatedBytes = 1000;
  ExpectRefused(ToBytes("$" + std::string(40000, 'A') + "\n"), limits, LimitMessage(1000, "bytes of data"));
}

TEST(YSettingsLimitsTest, RunningOutOfMemoryInALoadIsAnExceptionAndAnEmptyTree) {
  // The item pool fails its fourth allocation from now: the tree's fourth item.
  struct FailingItemPool {
    FailingItemPool() { YXMLItemPool::Pool().FailAllocationAfter(3); }
    ~FailingItemPool() { YXMLItemPool::Pool().FailAllocationAfter(-1); }
  };
  for (const FormCase& f : kForms) {
    SCOPED_TRACE(f.name);
    YMemoryStream stream;
    Load(stream, SavedAs(SampleTree(), f.form));
    YXMLItem item;
    {
      FailingItemPool failing;
      ExpectThrows([&] { static_cast<void>(item.LoadFromStream(stream)); }, "Not enough memory to load the settings.",
                   kErrorInvalidData);
    }
    EXPECT_TRUE(IsEmptyTree(item));
  }
}

TEST(YSettingsLimitsTest, TheDefaultDataLimitStopsAnEndlessSourceWhereItIsReached) {
  // A medium that never ends: an open root followed by nothing but blank lines, which the text
  // reader skips without keeping anything. The load must stop at the default 256 MiB and not read
  // on; no memory grows meanwhile, which keeps the case cheap.
  class EndlessBlankLines final : public YStream {
   public:
    EndlessBlankLines() : pattern_(std::string(4095, ' ') + "\n") {}
    int64_t Read(void* destination, int64_t count) override {
      auto* out = static_cast<uint8_t*>(destination);
      for (int64_t done = 0; done < count;) {
        const std::string& piece = at_ < 3 ? head_ : pattern_;
        const int64_t offset = at_ < 3 ? at_ : (at_ - 3) % static_cast<int64_t>(pattern_.size());
        const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(piece.size()) - offset);
        std::memcpy(out + done, piece.data() + offset, static_cast<size_t>(n));
        done += n;
        at_ += n;
      }
      return count;
    }
    int64_t Position() override { return at_; }
    int64_t Seek(int64_t offset, int32_t) override { return at_ = offset; }
    int64_t Delivered() const noexcept { return at_; }

   private:
    const std::string head_ = "<r>";
    const std::string pattern_;
    int64_t at_ = 0;
  };
  const YSettingsLimits defaults = YSettingsLimits::Default();
  EndlessBlankLines source;
  YXMLItem item;
  ExpectThrows([&] { static_cast<void>(item.LoadFromStream(source)); },
               LimitMessage(defaults.maxInflatedBytes, "bytes of data"), kErrorInvalidData);
  EXPECT_LE(source.Delivered(), defaults.maxInflatedBytes + YXMLSource::kBufferSize);
  EXPECT_TRUE(IsEmptyTree(item));
}
