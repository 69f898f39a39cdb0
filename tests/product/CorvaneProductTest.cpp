// The product's creation: the identity the entries read, a new CustomPlugin from
// CreateProductInstance, and a failing construction shown through the warning prompt and thrown on
// unchanged.
#include "product/CorvaneProduct.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "product/CustomPlugin.h"

namespace {

std::vector<std::string> gWarnings;

void RecordWarning(void*, const YString& body, const YString&) { gWarnings.push_back(body.ToUTF8()); }

// The warning prompt recorded for the test's lifetime.
class CorvaneProductTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWarnings.clear();
    hooks_.showWarningMessage = &RecordWarning;
    previous_ = SetPromptHooks(&hooks_);
  }
  void TearDown() override { SetPromptHooks(previous_); }

  YPluginCreateInfo info_{nullptr, YString("Corvane"), YString()};

 private:
  YPromptHooks hooks_;
  const YPromptHooks* previous_ = nullptr;
};

// A product whose construction fails after the whole engine is built.
struct FailingProduct : CustomPlugin {
  enum class Kind { Framework, Foreign };
  FailingProduct(const YPluginCreateInfo& info, Kind kind) : CustomPlugin(info) {
    if (kind == Kind::Framework) throw YException(YString("boom"), 7);
    throw std::runtime_error("boom");
  }
};

TEST_F(CorvaneProductTest, TheIdentityIsCorvanes) {
  const YProductIdentity& identity = GetProductIdentity();
  EXPECT_STREQ(identity.name, "Corvane");
  EXPECT_STREQ(identity.code, "CrvC");
  EXPECT_EQ(identity.UniqueId(), 1131574851);
  EXPECT_STREQ(identity.version, "1.9");
  EXPECT_STREQ(identity.company, "Corvane Audio");
  EXPECT_STREQ(ProductCompanyName, "Corvane Audio");
  EXPECT_NE(std::string(identity.web).find("example.com"), std::string::npos);
  EXPECT_NE(std::string(identity.mail).find("@example.com"), std::string::npos);
}

TEST_F(CorvaneProductTest, CreateProductInstanceMakesACustomPlugin) {
  std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info_));
  ASSERT_NE(dynamic_cast<CustomPlugin*>(plugin.get()), nullptr);
  EXPECT_TRUE(gWarnings.empty());
}

TEST_F(CorvaneProductTest, AFailedConstructionIsShownAndThrownOnUnchanged) {
  try {
    CreateProductWith(info_, [&] { return new FailingProduct(info_, FailingProduct::Kind::Framework); });
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "boom");
    EXPECT_EQ(e.GetCode(), 7);
  }
  EXPECT_EQ(gWarnings, std::vector<std::string>{"Could not create plugin Corvane.\n\nError: boom"});

  // Anything else passes without a word.
  gWarnings.clear();
  EXPECT_THROW(CreateProductWith(info_, [&] { return new FailingProduct(info_, FailingProduct::Kind::Foreign); }),
               std::runtime_error);
  EXPECT_TRUE(gWarnings.empty());
}

}  // namespace
