// Shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YSetting.h"
#include "support/YAllocationCounter.h"

namespace model_test {

using test_support::CountAllocations;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A text as UTF-16, to compare with u"..." literals.
inline std::u16string U(const YString& s) { return s.ToU16(); }
inline std::u16string U(const YTinyString& s) { return YString::FromTinyString(s).ToU16(); }
inline std::u16string U(const char* s) { return YString(s).ToU16(); }

// The hashed key of an attribute name.
inline YHashedName Key(const char* name) { return YHashedName(YString(name)); }

// A millisecond clock for SetMillisecondTimerOverride that moves only when a test sets gNow. Atomic,
// since threads a test starts read it while the test moves it.
inline std::atomic<uint32_t> gNow{0};
inline uint32_t TestClock() noexcept { return gNow.load(std::memory_order_relaxed); }

// Switches "ACM" for one test and back.
class ACMScope {
 public:
  explicit ACMScope(bool on) : old_(YAudioPluginBase::GetACMEnabled()) { YAudioPluginBase::SetACMEnabled(on); }
  ~ACMScope() { YAudioPluginBase::SetACMEnabled(old_); }

 private:
  bool old_;
};

// The system started (global lock live, as in the running product) and the deferred-call queue
// empty around each test.
class YSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetSystem().Start();
    { YGlobalLockGuard createdOnFirstUse; }  // so that an allocation probe does not count it
    GetDeferredCallQueue().Flush();
  }
  void TearDown() override {
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
  }
};

// YSystemTest that also collects the error guard's reports in `reports`, empty as each test starts.
class YReportingSystemTest : public YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    reports.clear();
    previousHook_ = SetSystemExceptionHook(&Record);
  }
  void TearDown() override {
    SetSystemExceptionHook(previousHook_);
    YSystemTest::TearDown();
  }

  inline static std::vector<std::string> reports;

 private:
  static void Record(const YString& text) { reports.push_back(text.ToUTF8()); }
  YSystemExceptionHook previousHook_ = nullptr;
};

// The tree of an XML text, or null where the text does not parse.
// Store contexts over one item: saving, and loading in the plain key form.
inline YStoreContext Saving(YXMLItem& item) { return YStoreContext{YStoreContext::kSaving, &item}; }
inline YStoreContext Loading(YXMLItem& item) { return YStoreContext{0, &item}; }

inline std::unique_ptr<YXMLItem> Parse(const std::string& xml) {
  auto root = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  if (!root->ParseText(stream)) return nullptr;
  return root;
}

// The tree saved as YBX and loaded back, or null where the binary form does not load.
inline std::unique_ptr<YXMLItem> ThroughYBX(const YXMLItem& root) {
  YMemoryStream stream;
  root.SaveToStream(stream, YXMLCompression::None);
  stream.Seek(0, kSeekStart);
  auto loaded = std::make_unique<YXMLItem>();
  if (!loaded->LoadFromStream(stream)) return nullptr;
  return loaded;
}

// An XML text through YBX: null where either step fails.
inline std::unique_ptr<YXMLItem> ParseThroughYBX(const std::string& xml) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  return root == nullptr ? nullptr : ThroughYBX(*root);
}

// The compact text form of a tree from its "<root" on: the golden texts leave out the XML
// declaration and the line end the compact form puts after every element.
inline std::string CompactText(const YXMLItem& root, std::string_view rootName) {
  YMemoryStream stream;
  root.SaveAsText(stream, false, true);
  std::string text(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
  std::erase(text, '\n');
  const size_t start = text.find("<" + std::string(rootName));
  return start == std::string::npos ? text : text.substr(start);
}

// Damaged copies of golden XML texts for the "load or throw, never crash" loops. The generator is
// a plain LCG so that a failing round can be replayed from its seed on any platform.
class XMLMutator {
 public:
  // Used for a step that is not an attribute replacement: true where it changed the text itself.
  using OtherEdit = std::function<bool(std::string& xml, int32_t round)>;

  XMLMutator(uint32_t seed, std::vector<std::string> replacements)
      : state_(seed), replacements_(std::move(replacements)) {}

  uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }

  // 1 + round % 3 edits of golden: in three rounds of four the text of the attribute value after a
  // random place is replaced from the list, otherwise `other` may edit, else one byte anywhere is
  // set to a random 7-bit character.
  std::string Mutate(std::string xml, int32_t round, const OtherEdit& other = {}) {
    for (int32_t k = 0; k < 1 + round % 3; ++k) {
      const size_t quote = xml.find('"', Next() % xml.size());
      if (round % 4 != 0 && quote != std::string::npos) {
        const size_t end = xml.find('"', quote + 1);
        if (end != std::string::npos) {
          xml.replace(quote + 1, end - quote - 1, replacements_[Next() % replacements_.size()]);
        }
      } else if (!other || !other(xml, round)) {
        xml[Next() % xml.size()] = static_cast<char>(Next() % 128);
      }
    }
    return xml;
  }

  // The tree of a damaged text, or null where it does not parse or the parser throws.
  static std::unique_ptr<YXMLItem> ParseOrNull(const std::string& xml) {
    try {
      return Parse(xml);
    } catch (const YException&) {
      return nullptr;
    }
  }

 private:
  uint32_t state_;
  std::vector<std::string> replacements_;
};

}  // namespace model_test
