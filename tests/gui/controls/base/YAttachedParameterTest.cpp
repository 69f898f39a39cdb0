// The parameter a control shows, filed among its tagged values under "PARA": found again, replaced
// in place by a second filing, cleared by null, and refused (with the control's own message) when
// every entry holds another tag.
#include <gtest/gtest.h>

#include "core/system/YException.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/base/YControl.h"
#include "model/parameters/YParameter.h"

namespace {

TEST(YAttachedParameterTest, OneEntryPerControlFoundReplacedAndCleared) {
  YControl control;
  YRangeParameterOf<> first;
  YRangeParameterOf<> second;
  EXPECT_EQ(control.GetAttachedParameter(), nullptr);
  YAttachedParameter::File(control, &first);
  EXPECT_EQ(control.GetAttachedParameter(), &first);
  const int32_t entry = control.FindTaggedValue(YTag("PARA"));
  ASSERT_GE(entry, 0);
  YAttachedParameter::File(control, &second);
  EXPECT_EQ(control.GetAttachedParameter(), &second);
  EXPECT_EQ(control.FindTaggedValue(YTag("PARA")), entry);
  YAttachedParameter::File(control, nullptr);
  EXPECT_EQ(control.GetAttachedParameter(), nullptr);
  EXPECT_EQ(control.FindTaggedValue(YTag("PARA")), -1);
}

TEST(YAttachedParameterTest, AnotherObjectUnderTheTagIsNoParameterAndAFullTableRefuses) {
  YControl control;
  control.SetTaggedValue(YTag("PARA"), new YTaggedNumber(5), YObjectKind::Owned);
  EXPECT_EQ(control.GetAttachedParameter(), nullptr);
  YRangeParameterOf<> parameter;
  YAttachedParameter::File(control, &parameter);  // the foreign entry is replaced
  EXPECT_EQ(control.GetAttachedParameter(), &parameter);

  YControl full;
  for (int32_t i = 0; i < 16; ++i) full.SetTaggedValue(1000 + i, new YTaggedNumber(i), YObjectKind::Owned);
  EXPECT_THROW(YAttachedParameter::File(full, &parameter), YException);
  EXPECT_EQ(full.GetAttachedParameter(), nullptr);
}

}  // namespace
