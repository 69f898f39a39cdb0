/*
 * Checks that the last system error is turned into text per thread, and that SystemFailure appends
 * this text to a formatted message.
 */
#include "core/system/YSystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "core/YCoreTestSupport.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformError.h"

using core_test::Utf8;

TEST(YSystemErrorTest, TextIsTheSystemsDescriptionOfTheThreadsLastError) {
  yplatform::SetLastErrorCode(ENOENT);
  std::string otherThread;
  // The other thread sets its code later and is joined before the main thread reads its own, so a
  // code shared by both would give "Permission denied" twice.
  std::thread([&] {
    yplatform::SetLastErrorCode(EACCES);
    otherThread = Utf8(GetLastErrorText());
  }).join();
  EXPECT_EQ(Utf8(GetLastErrorText()), "No such file or directory");
  EXPECT_EQ(otherThread, "Permission denied");
  yplatform::SetLastErrorCode(0);
  EXPECT_EQ(Utf8(GetLastErrorText()), "No error description available.");
}

TEST(YSystemErrorTest, SystemFailureAppendsTheTextAfterOneBlank) {
  yplatform::SetLastErrorCode(EEXIST);
  const YException e = SystemFailure(YFormat("Could not rename file \"{0}\" to \"{1}\".").AddString(YString("a")).AddString(YString("b")));
  EXPECT_EQ(core_test::MessageOf(e), "Could not rename file \"a\" to \"b\". File exists");
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_TRUE(e.GetContext().IsEmpty());
}
