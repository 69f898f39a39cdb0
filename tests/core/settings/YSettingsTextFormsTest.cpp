#include <gtest/gtest.h>

#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace {

using namespace settings_test;

// Plane 16 holds the code points that stand for undecodable bytes of system names; stored text must
// keep them as characters (and keep what follows them) in every form a tree is saved in.
const char16_t kPlaneSixteen[] = u"a\U0010FE41b\U0010FEE9c";

TEST(YXMLItemTest, PlaneSixteenTextSurvivesEveryForm) {
  const YString text = YString::FromUnits(kPlaneSixteen);
  YXMLItem item;
  item.SetName(YString("r"));
  item.SetValue(YVariant(text));
  item.SetAttribute(YHashedName(YString("v")), YVariant(text));
  for (const Form form : {Form::kText, Form::kCompressedText, Form::kYBX, Form::kCompressedYBX, Form::kEncodedLine}) {
    SCOPED_TRACE(static_cast<int>(form));
    YMemoryStream stream;
    switch (form) {
      case Form::kText: item.SaveAsText(stream, false, false); break;
      case Form::kCompressedText: item.SaveAsText(stream, true, false); break;
      case Form::kYBX:
        item.SaveToStream(stream, YXMLCompression::None);
        break;
      case Form::kCompressedYBX:
        item.SaveToStream(stream, YXMLCompression::Zlib);
        break;
      case Form::kEncodedLine: stream.WriteString(item.SaveToEncodedText()); break;
    }
    stream.Seek(0, kSeekStart);
    YXMLItem back;
    ASSERT_TRUE(back.LoadFromStream(stream));
    EXPECT_EQ(back.GetValue().GetText().ToString().ToU16(), std::u16string(kPlaneSixteen));
    EXPECT_EQ(back.GetAttributeText(YHashedName(YString("v")), YString()).ToU16(), std::u16string(kPlaneSixteen));
  }
}

}  // namespace
