/*
 * Checks the exception type and the guard that runs a piece of code and stops exceptions from
 * leaving it. A YException is dropped quietly or goes to the caller's handler, which may throw it
 * on. Any other thrown type is turned into one line of text for the system exception hook, and the
 * code after the guard carries on. The fixture installs a hook that collects those lines in a
 * global list, so tests can tell the quiet path from the reported one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"

namespace {

// Global because the hook is a plain function and can't carry a reference to the fixture.
std::vector<std::string> gReports;

void RecordReport(const YString& text) { gReports.push_back(text.ToUTF8()); }

class YExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    // The call returns the hook it replaces, which TearDown puts back so that later tests don't
    // report into this list.
    previous_ = SetSystemExceptionHook(&RecordReport);
  }
  void TearDown() override { SetSystemExceptionHook(previous_); }

 private:
  YSystemExceptionHook previous_ = nullptr;
};

// A guarded method with a result: the default is set before the region.
int GuardedCount(const std::function<int()>& body) {
  int result = -1;
  // The assignment happens only if body returns. When it throws, result keeps the -1 set before
  // the guard.
  YGuarded("YModule::Initialize", [&] { result = body(); });
  return result;
}

TEST_F(YExceptionTest, CarriesContextMessageAndCode) {
  const YException shortForm("File stream is not initialized.", kErrorNotInitialized);
  EXPECT_TRUE(shortForm.GetContext().IsEmpty());
  EXPECT_EQ(shortForm.GetMessage().ToUTF8(), "File stream is not initialized.");
  EXPECT_EQ(shortForm.GetCode(), 0x102);
  // Without a code argument the code is 0.
  EXPECT_EQ(YException("Could not acquire lock.").GetCode(), 0);

  YException copy = YException("StoreLock", "Invalid seek origin.", kErrorInvalidArgument);
  const YException second(copy);
  // Assigning over the source after the copy was made shows that the copy holds its own context,
  // message and code.
  copy = YException("other", 7);
  EXPECT_EQ(second.GetContext().ToUTF8(), "StoreLock");
  EXPECT_EQ(second.GetMessage().ToUTF8(), "Invalid seek origin.");
  EXPECT_EQ(second.GetCode(), 2);
}

TEST_F(YExceptionTest, QuietArmReturnsThePresetDefault) {
  // A YException with no handler is swallowed without a report, so the caller sees just the preset
  // -1.
  EXPECT_EQ(GuardedCount([]() -> int { throw YException("Invalid file contents. ", kErrorInvalidData); }), -1);
  EXPECT_EQ(GuardedCount([] { return 5; }), 5);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YExceptionTest, HandlerSeesTheExceptionAndMayRethrow) {
  std::string seen;
  int32_t code = -1;
  YGuarded(
      "Load custom chunks", [] { throw YException("Could not load a line from stream.", kErrorInvalidData); },
      [&](const YException& e) {
        seen = e.GetMessage().ToUTF8();
        code = e.GetCode();
      });
  EXPECT_EQ(seen, "Could not load a line from stream.");
  EXPECT_EQ(code, 0x100);

  try {
    YGuarded(
        "Load custom chunks", [] { throw YException("Could not initialize deflating.", kErrorOpenFailed); },
        [](const YException&) { throw; });
    ADD_FAILURE() << "the exception did not reach the caller";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not initialize deflating.");
    EXPECT_EQ(e.GetCode(), 0x101);
  }
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YExceptionTest, ForeignExceptionIsReportedAndTheNextReceiverStillRuns) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
  };
  // Has no base class, so a catch of std::exception would miss it; only a catch-all can stop it.
  struct Foreign {};
  const Case cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }},
      {"runtime_error", [] { throw std::runtime_error("boom"); }},
      {"int", [] { throw 42; }},
      {"own type", [] { throw Foreign(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gReports.clear();
    std::vector<int> called;
    for (int receiver = 0; receiver < 3; ++receiver) {
      YGuarded("YModule::Initialize", [&] {
        called.push_back(receiver);
        // The receiver is recorded before it throws, so the expected list holds all three: 0 ran
        // normally, 1 threw, and 2 still ran because each call has a guard of its own.
        if (receiver == 1) c.thrower();
      });
    }
    EXPECT_EQ(called, (std::vector<int>{0, 1, 2}));
    // One report for the one failure, naming the guard's context and not the exception's own text
    // such as "boom".
    EXPECT_EQ(gReports, std::vector<std::string>{"SYSTEM EXCEPTION! YModule::Initialize"});
  }
}

TEST_F(YExceptionTest, ReportCarriesEachGuardsContextName) {
  for (const char* context : {"InitYLibrarySubSystems", "YOpenGLTexture::Get (create texture)"}) {
    gReports.clear();
    YGuarded(context, [] { throw std::logic_error("x"); });
    EXPECT_EQ(gReports, std::vector<std::string>{std::string("SYSTEM EXCEPTION! ") + context});
  }
}

TEST_F(YExceptionTest, WithoutAHookTheReportIsDiscarded) {
  // TearDown still restores the earlier hook, as previous_ was saved in SetUp and isn't touched
  // here.
  SetSystemExceptionHook(nullptr);
  bool after = false;
  YGuarded("YThreadProc", [] { throw std::runtime_error("x"); });
  after = true;
  EXPECT_TRUE(after);
  EXPECT_TRUE(gReports.empty());
}

}  // namespace
