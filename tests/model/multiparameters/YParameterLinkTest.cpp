// Parameter links: the transfer and meter mapping, expression preparation, the stored form (golden
// text XML and YBX, damaged trees) and the link lists with and without backups.
#include "model/multiparameters/YParameterLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "core/YCoreTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YSetting.h"

namespace {

using core_test::ExpectThrows;
using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;
using model_test::XMLMutator;

// A plug-in whose host table holds rows "A", "B" and "C".
class LinkPluginFixture {
 public:
  // The fixture registers the parameters in array order, so host row i is params[i] and a resolved
  // target index can be checked by comparing addresses. The plug-in is given pointers into this
  // object, so a test must keep the fixture alive for as long as it uses the plug-in.
  LinkPluginFixture() {
    for (int i = 0; i < 3; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0};
      params[i].Register(nullptr, YString::FromUTF8(name), YString(), YTinyString());
      params[i].SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(&params[i], prefix);
    }
    // The table is built after the last parameter is added, which gives "A", "B" and "C" the rows
    // 0, 1 and 2 that the tests below expect.
    plugin.RebuildParameterTable();
  }
  YAudioPluginBase plugin;
  YParameter params[3];
};

// The compact text of a tree whose root is "L".
std::string Text(const YXMLItem& root) { return CompactText(root, "L"); }

// StoreParameterLink works in both directions and takes the link by non-const reference. With
// kSaving it fills the tree, and with flags of 0, as in Load, it reads the tree into the link.
std::string Saved(YParameterLink& link) {
  YXMLItem root(YString("L"));
  StoreParameterLink(link, YStoreContext{YStoreContext::kSaving, &root});
  return Text(root);
}

void Load(YParameterLink& link, YXMLItem& item) { StoreParameterLink(link, YStoreContext{0, &item}); }

}  // namespace

// ---- transfer ----

TEST(YParameterLinkTest, TransferFollowsTheRangeModes) {
  // Modes 0 to 3 build the output span from base and range, mode 4 runs from base to max. In mode
  // 0 a base of 0.2 gives 0 to 0.4, symmetric around the base. In mode 1 the ends -0.8 and 1.2 are
  // limited to 0 and 1 first, so the middle is 0.5 and not 0.2. Mode 2 at x = 1 reaches 0.8 + 1.0,
  // limited to 1, and mode 3 reaches 0.3 - 0.5, limited to 0. An unknown mode returns the base.
  struct Case {
    const char* name;
    int32_t mode;
    double base, range, max;
    bool invert;
    double x, expected;
  };
  const Case cases[] = {
      {"mode 0 low end", 0, 0.2, 1.0, 1.0, false, 0.0, 0.0},
      {"mode 0 high end", 0, 0.2, 1.0, 1.0, false, 1.0, 0.4},
      {"mode 1 low end", 1, 0.2, 1.0, 1.0, false, 0.0, 0.0},
      {"mode 1 middle", 1, 0.2, 1.0, 1.0, false, 0.5, 0.5},
      {"mode 1 high end", 1, 0.2, 1.0, 1.0, false, 1.0, 1.0},
      {"mode 2 up", 2, 0.8, 1.0, 1.0, false, 1.0, 1.0},
      {"mode 3 down", 3, 0.3, 0.5, 1.0, false, 1.0, 0.0},
      {"mode 4 to max", 4, 0.7, 1.0, 0.2, false, 1.0, 0.2},
      {"mode 4 inverted", 4, 0.7, 1.0, 0.2, true, 1.0, 0.7},
      {"unknown mode", 9, 0.35, 1.0, 1.0, false, 0.9, 0.35},
  };
  for (const Case& c : cases) {
    // A link without a plug-in is enough here, because the transfer needs no target row. Making a
    // new one per case keeps settings from leaking into the next.
    YParameterLink link(nullptr);
    link.SetRangeMode(c.mode);
    link.SetBaseValue(c.base);
    link.SetRange(c.range);
    link.SetMaxValue(c.max);
    link.SetInvert(c.invert);
    EXPECT_NEAR(link.Transfer(c.x, nullptr), c.expected, 1e-12) << c.name;
  }
}

// The second link borrows mode 4 with 0.2 to 0.6 from the first, so its own base of 0.9 must not
// show up in a result.
TEST(YParameterLinkTest, UseFirstRangeTakesTheRangeButKeepsItsOwnInvert) {
  YParameterLink first(nullptr), second(nullptr);
  first.SetRangeMode(4);
  first.SetBaseValue(0.2);
  first.SetMaxValue(0.6);
  second.SetRangeMode(2);  // ignored while UseFirstRange is set
  second.SetBaseValue(0.9);
  second.SetUseFirstRange(true);
  second.SetInvert(true);
  // The second link's own Invert turns x = 1 into 0, which lands on the borrowed base 0.2, and x =
  // 0 lands on the borrowed maximum 0.6.
  EXPECT_NEAR(second.Transfer(1.0, &first), 0.2, 1e-12);
  EXPECT_NEAR(second.Transfer(0.0, &first), 0.6, 1e-12);
  // The first link itself never borrows from itself.
  first.SetUseFirstRange(true);
  // Passing a link as its own first link is allowed: it uses its own range and, without Invert, x
  // = 1 gives the maximum 0.6.
  EXPECT_NEAR(first.Transfer(1.0, &first), 0.6, 1e-12);
}

TEST(YParameterLinkTest, ShapeRunsBeforeTheRangeAndExpressionOrderFollowsPostProcess) {
  YParameterLink link(nullptr);
  link.SetRangeMode(4);
  link.SetBaseValue(0.0);
  link.SetMaxValue(0.5);
  link.GetShape().ClearToPoint(1.0, 0.0);  // falling line: shape(x) = 1 - x
  // The edited points reach the table that the transfer reads through UpdateShape, so the call has
  // to follow the edit.
  link.UpdateShape();
  link.SetShapeEnabled(true);
  // The shape turns 0.25 into 0.75 and the range 0 to 0.5 halves that to 0.375. The range before
  // the shape would give 1 - 0.125 = 0.875.
  EXPECT_NEAR(link.Transfer(0.25, nullptr), 0.375, 1e-9);

  link.SetShapeEnabled(false);
  link.SetExpression(YString("x*2"));
  link.SetExpressionEnabled(true);
  // SetExpression accepts the text as it is; UpdateExpression compiles it and is the call that can
  // throw.
  link.UpdateExpression(false);
  EXPECT_NEAR(link.Transfer(0.25, nullptr), 0.25, 1e-12);  // (0.25 * 2) then the range: 0.25
  link.SetExpressionPostProcess(true);
  EXPECT_NEAR(link.Transfer(0.25, nullptr), 0.25, 1e-12);  // range 0.125 then * 2
  // At 0.25 both orders give the same number, so this input tells them apart: the expression first
  // would give 2, limited to 1, and the range would then return 0.5.
  EXPECT_NEAR(link.Transfer(1.0, nullptr), 1.0, 1e-12);   // 0.5 * 2
  link.SetExpressionPostProcess(false);
  EXPECT_NEAR(link.Transfer(0.75, nullptr), 0.5, 1e-12);  // 1.5 clamps to 1 before the range
}

// The meter mapping is (value - base) / (max - base), limited to 0..1. For 0.2 to 0.6, 0.4 gives
// 0.2 / 0.4 = 0.5, 0.9 gives 1.75 and is limited to 1, and 0.0 gives -0.5 and is limited to 0.
// Invert has no part in it: it is set here, and the high input still gives 1.
TEST(YParameterLinkTest, MeterMappingIsTheInverseWithTheExpressionBeforeOrAfter) {
  YParameterLink link(nullptr);
  link.SetBaseValue(0.2);
  link.SetMaxValue(0.6);
  link.SetRangeMode(0);  // not used by the meter mapping
  link.SetInvert(true);
  EXPECT_NEAR(link.MeterValue(0.4), 0.5, 1e-12);
  EXPECT_NEAR(link.MeterValue(0.9), 1.0, 1e-12);
  EXPECT_NEAR(link.MeterValue(0.0), 0.0, 1e-12);
  link.SetExpression(YString("x/2"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  EXPECT_NEAR(link.MeterValue(0.8), 0.5, 1e-12);  // before: 0.4, then mapped
  link.SetExpressionPostProcess(true);
  EXPECT_NEAR(link.MeterValue(0.4), 0.25, 1e-12);  // mapped 0.5, then halved
}

// The arcsine of 2 is not a number. It must be replaced in both expression orders, since a NaN
// slips through ordinary range comparisons and would reach the target parameter or the meter.
TEST(YParameterLinkTest, NaNFromTheExpressionBecomesZero) {
  YParameterLink link(nullptr);
  link.SetExpression(YString("asin(2)"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  // A base of 0 puts the low end of the range at 0, so a NaN replaced before the range still comes
  // out as exactly 0 and both orders can share one expected value.
  link.SetBaseValue(0.0);
  link.SetRangeMode(0);
  for (bool post : {false, true}) {
    link.SetExpressionPostProcess(post);
    const double y = link.Transfer(0.5, nullptr);
    EXPECT_FALSE(std::isnan(y));
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(link.MeterValue(0.5), 0.0);
  }
  // A base equal to the maximum divides by zero in the meter mapping.
  YParameterLink flat(nullptr);
  flat.SetBaseValue(0.5);
  flat.SetMaxValue(0.5);
  // The input equals the base as well, so this is 0 / 0, which is a NaN and not an infinity that a
  // limit would catch.
  EXPECT_EQ(flat.MeterValue(0.5), 0.0);
}

// Transfer and MeterValue are meant to be usable on an audio thread, where a heap allocation can
// block. Shape and expression are prepared before the counting starts, and p1 and mp2 are in the
// text so that reading token values is covered too.
TEST(YParameterLinkTest, TransferAllocatesNothing) {
  YParameterLink link(nullptr);
  link.GetShape().AddPoint(0.5, 0.8);
  link.GetShape().Changed();
  link.UpdateShape();
  link.SetShapeEnabled(true);
  link.SetExpression(YString("x*x + p1 + mp2"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  double sum = 0.0;
  const int64_t count = model_test::CountAllocations([&] {
    for (int i = 0; i <= 100; ++i) {
      sum += link.Transfer(i / 100.0, nullptr);
      sum += link.MeterValue(i / 100.0);
    }
  });
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

// ---- expressions ----

TEST(YParameterLinkTest, IdentityExpressionsAreSkipped) {
  // Letter case and surrounding blanks do not matter when the text is recognised as plain x. The
  // compiled object exists but holds no tree, so code that uses it has to allow for that.
  for (const char* text : {"X", " x "}) {
    YParameterLink link(nullptr);
    link.SetExpression(YString::FromUTF8(text));
    link.SetExpressionEnabled(true);
    link.UpdateExpression(false);
    ASSERT_NE(link.GetCompiledExpression(), nullptr);
    EXPECT_TRUE(link.GetCompiledExpression()->IsIdentity()) << text;
    EXPECT_FALSE(link.GetCompiledExpression()->HasTree());
    link.SetRangeMode(4);
    EXPECT_NEAR(link.Transfer(0.3, nullptr), 0.3, 1e-12);
  }
}

// Names count from 1 and indices from 0, so p12 has index 11 and mp2 has index 1. Start and length
// are character positions in the text: p12 covers 0 to 2, the plus sign is 3 and mp2 starts at 4.
// The second p12 shares the first token and keeps the first position.
TEST(YParameterLinkTest, TokensAreCollectedOncePerIndexAndKind) {
  YParameterLink link(nullptr);
  link.SetExpression(YString("p12+mp2+p12"));
  link.UpdateExpression(false);
  YLinkExpression* e = link.GetCompiledExpression();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->GetTokenCount(), 2);
  EXPECT_EQ(e->GetToken(0).index, 11);
  EXPECT_EQ(e->GetToken(0).isMulti, 0);
  EXPECT_EQ(e->GetToken(0).start, 0);
  EXPECT_EQ(e->GetToken(0).length, 3);
  EXPECT_EQ(e->GetToken(1).index, 1);
  EXPECT_EQ(e->GetToken(1).isMulti, 1);
  EXPECT_EQ(e->GetToken(1).start, 4);
  EXPECT_EQ(e->GetToken(1).length, 3);
  // The variables read the token values that the propagation writes.
  e->GetToken(0).value = 0.25;
  e->GetToken(1).value = 0.125;
  link.SetExpressionEnabled(true);
  link.SetRangeMode(4);
  // The sum is 0.25 + 0.125 + 0.25 = 0.625. The shared token counts twice, and the input 0.9 has
  // no effect because the text has no x.
  EXPECT_NEAR(link.Transfer(0.9, nullptr), 0.625, 1e-12);
}

TEST(YParameterLinkTest, ALonePReadsZero) {
  YParameterLink link(nullptr);
  link.SetExpression(YString("P + x"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  ASSERT_EQ(link.GetCompiledExpression()->GetTokenCount(), 1);
  // Without a number the token gets index -1, which is no row. Its value stays 0, so the
  // expression returns x alone.
  EXPECT_EQ(link.GetCompiledExpression()->GetToken(0).index, -1);
  EXPECT_NEAR(link.Transfer(0.4, nullptr), 0.4, 1e-12);
}

TEST(YParameterLinkTest, ABadExpressionThrowsAndLeavesNoTree) {
  YParameterLink fresh(nullptr);
  fresh.SetExpression(YString("x, 2"));
  // The message quotes the prepared text, from which the blank has been removed.
  ExpectThrows([&] { fresh.UpdateExpression(false); }, "Expression 'x,2' terminated before ending.", 0);
  EXPECT_EQ(fresh.GetCompiledExpression(), nullptr);

  // A link with a working tree drops it, keeps the old prepared text and tries again next time.
  YParameterLink link(nullptr);
  link.SetExpression(YString("x/2"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  link.SetExpression(YString("x, 2"));
  EXPECT_THROW(link.UpdateExpression(false), YException);
  // Unlike the fresh link above, this one still has its compiled object after the failure. A
  // non-null pointer therefore does not mean that there is a tree to evaluate.
  ASSERT_NE(link.GetCompiledExpression(), nullptr);
  EXPECT_FALSE(link.GetCompiledExpression()->HasTree());
  EXPECT_EQ(link.GetCompiledExpression()->GetPreparedText().ToUTF8(), "x/2");
  link.SetRangeMode(4);
  EXPECT_NEAR(link.Transfer(0.8, nullptr), 0.8, 1e-12);  // no tree: the expression is skipped
  EXPECT_THROW(link.UpdateExpression(true), YException);  // tried again, not taken as prepared
  link.SetExpression(YString("X/4"));
  link.UpdateExpression(false);
  EXPECT_NEAR(link.Transfer(0.8, nullptr), 0.2, 1e-12);
}

// The comparison uses the prepared text, in which X/2 and x/2 are equal. The same pointer
// afterwards shows that the compiled object was kept.
TEST(YParameterLinkTest, AnUnchangedTextIsNotPreparedAgain) {
  YParameterLink link(nullptr);
  link.SetExpression(YString("x/2"));
  link.UpdateExpression(false);
  const YLinkExpression* before = link.GetCompiledExpression();
  link.SetExpression(YString("X/2"));
  link.UpdateExpression(false);
  EXPECT_EQ(link.GetCompiledExpression(), before);
}

// One thread swaps expressions while another evaluates them. For 0.8 only 0.4 (x/2) and 0.2 (x/4)
// are right. An unchanged 0.8 counts as wrong too, so a swap may not leave a moment in which the
// expression is skipped.
TEST(YParameterLinkTest, ExpressionSwapsWhileTransferringThreads) {
  YParameterLink link(nullptr);
  link.SetExpression(YString("x/2"));
  link.SetExpressionEnabled(true);
  link.UpdateExpression(false);
  std::atomic<bool> done{false};
  std::atomic<int32_t> wrong{0};
  std::thread audio([&] {
    while (!done.load()) {
      const double y = link.Transfer(0.8, nullptr);
      if (std::fabs(y - 0.4) > 1e-12 && std::fabs(y - 0.2) > 1e-12) wrong.fetch_add(1);
    }
  });
  for (int i = 0; i < 300; ++i) {
    // The link starts with x/2 and the first round sets x/4, so the text differs in each round and
    // no update is skipped as unchanged.
    link.SetExpression(i % 2 == 0 ? YString("x/4") : YString("x/2"));
    link.UpdateExpression(false);
  }
  // The flag has to be set before the join, because the reading thread loops until it sees it.
  done.store(true);
  audio.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---- targets ----

TEST(YParameterLinkTest, TargetsResolveByRowNameAndNoTargetReachesNoRow) {
  LinkPluginFixture f;
  YParameterLink link(&f.plugin);
  struct Case {
    const char* name;
    int32_t index;
    bool result;
  };
  // "b" is no key, but a key contains it when case is ignored; "Z" shares nothing with any row.
  const Case cases[] = {{"B", 1, true}, {"C", 2, true}, {"b", 1, true}, {"Z", -1, true}, {"", -1, false}};
  for (const Case& c : cases) {
    // Enabling the link in each round undoes what an empty name would do. The check after the loop
    // relies on the empty name being the last case.
    link.SetEnabled(true);
    link.SetParameterName(YString::FromUTF8(c.name));
    EXPECT_EQ(link.ResolveTarget(), c.result) << c.name;
    EXPECT_EQ(link.GetTargetIndex(), c.index) << c.name;
    EXPECT_EQ(f.plugin.GetHostParameter(link.GetTargetIndex()), c.index >= 0 ? &f.params[c.index] : nullptr);
  }
  EXPECT_FALSE(link.IsEnabled());
  EXPECT_EQ(f.plugin.FindParameterByTarget(YString("A")), 0);
}

// ---- stored form ----

TEST(YParameterLinkTest, StoredFormKeepsTheKeyOrderAndLeavesDefaultsOut) {
  LinkPluginFixture f;
  YParameterLink plain(&f.plugin);
  plain.SetParameterName(YString("B"));
  // A missing "Value" is read as 0.5, while a new link starts at 0. The base must therefore be 0.5
  // for the key to be left out.
  plain.SetBaseValue(0.5);
  // The mode is written although 4 is what a new link has, because a load without "FullRange"
  // gives mode 0.
  EXPECT_EQ(Saved(plain), R"(<L ParameterName="B" FullRange="4"/>)");

  YParameterLink full(&f.plugin);
  full.SetEnabled(false);
  full.SetParameterName(YString("C"));
  full.SetName(YString("Cut"));
  full.SetBaseValue(0.25);
  full.SetMaxValue(0.75);
  full.SetRange(0.5);
  full.SetRangeMode(2);
  full.SetInvert(true);
  full.SetUseFirstRange(true);
  full.SetExpressionEnabled(true);
  full.SetExpressionPostProcess(true);
  full.SetExpression(YString(" x "));
  full.SetShapeEnabled(true);
  const std::string text = Saved(full);
  // Only the opening tag is compared, since the shape's points follow as a child element.
  EXPECT_EQ(text.substr(0, text.find('>') + 1),
            R"(<L ParameterEnabled="0" ParameterName="C" Name="Cut" Value="0.25" MaxValue="0.75" Range="0.5")"
            R"( FullRange="2" Invert="1" UseFirstRange="1" ParameterExpressionEnabled="1")"
            R"( ParameterExpressionPostProcess="1" ParameterExpression=" x " ShapeEnabled="1">)");
  EXPECT_NE(text.find("<Shape"), std::string::npos);

  // The default text is recognised without regard to case but not to blanks: "X" is left out,
  // while " x " above was written as it stands.
  full.SetExpression(YString("X"));
  EXPECT_EQ(Saved(full).find("ParameterExpression="), std::string::npos);
}

TEST(YParameterLinkTest, SavedLinksLoadBackThroughTextAndYBX) {
  LinkPluginFixture f;
  YParameterLink source(&f.plugin);
  source.SetParameterName(YString("C"));
  source.SetBaseValue(0.25);
  source.SetRangeMode(1);
  source.SetInvert(true);
  source.SetExpression(YString("x/2"));
  source.SetExpressionEnabled(true);
  // Preparing the expression and the shape table serves the comparison at the end, where the
  // source's own transfer gives the expected values.
  source.UpdateExpression(false);
  source.GetShape().ClearToPoint(1.0, 0.0);
  source.UpdateShape();
  source.SetShapeEnabled(true);
  YXMLItem root(YString("L"));
  StoreParameterLink(source, YStoreContext{YStoreContext::kSaving, &root});
  std::unique_ptr<YXMLItem> text = Parse(Text(root));
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> ybx = ThroughYBX(root);
  ASSERT_NE(ybx, nullptr);
  for (YXMLItem* tree : {text.get(), ybx.get()}) {
    YParameterLink link(&f.plugin);
    Load(link, *tree);
    EXPECT_EQ(link.GetTargetIndex(), 2);
    EXPECT_EQ(link.GetRangeMode(), 1);
    EXPECT_TRUE(link.GetInvert());
    EXPECT_TRUE(link.IsShapeEnabled());
    ASSERT_NE(link.GetCompiledExpression(), nullptr);  // prepared by the load
    for (double x : {0.0, 0.3, 1.0}) EXPECT_NEAR(link.Transfer(x, nullptr), source.Transfer(x, nullptr), 1e-9);
  }
}

TEST(YParameterLinkTest, LoadDefaultsAndMissingKeys) {
  LinkPluginFixture f;
  {
    // A load without "FullRange" gives mode 0, a new link mode 4.
    std::unique_ptr<YXMLItem> tree = Parse(R"(<L ParameterName="A"/>)");
    YParameterLink link(&f.plugin);
    EXPECT_EQ(link.GetRangeMode(), 4);
    Load(link, *tree);
    EXPECT_EQ(link.GetRangeMode(), 0);
    // The key is missing, so the base becomes the stored default 0.5 and does not stay at the 0 of
    // a new link.
    EXPECT_EQ(link.GetBaseValue(), 0.5);
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(link.GetTargetIndex(), 0);
  }
  {
    // Without "ParameterName" the link is disabled, reaches no row, and the other keys stay unread.
    std::unique_ptr<YXMLItem> tree = Parse(R"(<L Value="0.9" FullRange="2" Invert="1"/>)");
    YParameterLink link(&f.plugin);
    // The link first gets a resolved target, row 1, so that the load has to take it back to -1.
    link.SetParameterName(YString("B"));
    link.ResolveTarget();
    Load(link, *tree);
    EXPECT_FALSE(link.IsEnabled());
    EXPECT_EQ(link.GetTargetIndex(), -1);
    EXPECT_EQ(f.plugin.GetHostParameter(link.GetTargetIndex()), nullptr);
    EXPECT_EQ(link.GetRangeMode(), 4);
    EXPECT_FALSE(link.GetInvert());
    // A base still at 0 shows that neither the stored 0.9 nor the default 0.5 was applied.
    EXPECT_EQ(link.GetBaseValue(), 0.0);
  }
  {
    // Without a "Shape" child "ShapeEnabled" is not read: the shape settings stay.
    std::unique_ptr<YXMLItem> tree = Parse(R"(<L ParameterName="A" ShapeEnabled="0"/>)");
    YParameterLink link(&f.plugin);
    // The falling shape is enabled before the load, so a reset shape or a "ShapeEnabled" that was
    // read after all would show. The table still gives 1 - 0.25 = 0.75.
    link.GetShape().ClearToPoint(1.0, 0.0);
    link.UpdateShape();
    link.SetShapeEnabled(true);
    Load(link, *tree);
    EXPECT_TRUE(link.IsShapeEnabled());
    EXPECT_NEAR(link.GetShapeTable().ValueAt(0.25), 0.75, 1e-9);
  }
  {
    // A bad stored expression throws out of the load; the link keeps no expression.
    std::unique_ptr<YXMLItem> tree =
        Parse(R"(<L ParameterName="A" ParameterExpressionEnabled="1" ParameterExpression="x, 2"/>)");
    YParameterLink link(&f.plugin);
    ExpectThrows([&] { Load(link, *tree); }, "Expression 'x,2' terminated before ending.", 0);
    EXPECT_EQ(link.GetCompiledExpression(), nullptr);
  }
}

// Damaged trees may fail to parse, may throw a YException or may load. Any other exception fails
// the test, and a link that did load must give finite values within 0..1.
TEST(YParameterLinkTest, MutatedGoldenTreesLoadOrThrowButNeverCrash) {
  LinkPluginFixture f;
  const std::string golden[] = {
      R"(<L ParameterName="B" FullRange="4"/>)",
      R"(<L ParameterEnabled="0" ParameterName="C" Name="Cut" Value="0.25" MaxValue="0.75" Range="0.5" FullRange="2")"
      R"( Invert="1" UseFirstRange="1" ParameterExpressionEnabled="1" ParameterExpression="p2*x+mp1")"
      R"( ShapeEnabled="1" ValueBackup="0.5"><Shape><Point x="0" y="0"/><Point x="1" y="1"/></Shape></L>)",
      R"(<L ParameterName="A" FullRange="3" ParameterExpressionEnabled="1" ParameterExpressionPostProcess="1")"
      R"~( ParameterExpression="asin(x)"/>)~",
  };
  XMLMutator mutator(777, {"nan", "inf", "-inf", "1e999", "-1e999", "", "x,", "-", "7", "255", "1e-320", "p"});
  // Every eighth round drops the "Shape" child instead of a byte.
  const auto dropShape = [](std::string& xml, int32_t round) {
    if (round % 8 != 0) return false;
    const size_t child = xml.find("<Shape>");
    if (child != std::string::npos) xml.erase(child, xml.find("</Shape>") + 8 - child);
    return true;
  };
  int32_t loaded = 0;
  for (int32_t round = 0; round < 2000; ++round) {
    const std::string xml = mutator.Mutate(golden[round % 3], round, dropShape);
    std::unique_ptr<YXMLItem> root = XMLMutator::ParseOrNull(xml);
    if (root == nullptr) continue;
    YParameterLink link(&f.plugin);
    try {
      StoreParameterLinkWithBackup(link, YStoreContext{0, root.get()});
      ++loaded;
    } catch (const YException&) {
      continue;
    }
    for (double x : {0.0, 0.5, 1.0}) {
      const double y = link.Transfer(x, nullptr);
      // The condition is written so that a NaN fails it, as both comparisons are then false.
      EXPECT_TRUE(y >= 0.0 && y <= 1.0) << xml;
    }
    EXPECT_TRUE(std::isfinite(link.GetBackupValue())) << xml;
  }
  // This keeps the test from passing with nothing checked, as it would if nearly every damaged
  // tree were refused.
  EXPECT_GT(loaded, 100);
}

// ---- lists ----

TEST(YParameterLinkListTest, ListsSaveOneChildPerLinkAndLoadExactly) {
  LinkPluginFixture f;
  YParameterLinkList empty;
  YXMLItem none(YString("L"));
  StoreLinkList(YStoreContext{YStoreContext::kSaving, &none}, empty, YString("Parameter"), false, &f.plugin);
  EXPECT_EQ(Text(none), "<L/>");

  std::unique_ptr<YXMLItem> tree = Parse(
      R"(<L><Parameter ParameterName="C"/><Other ParameterName="A"/><Parameter ParameterName="B" FullRange="2"/>)"
      R"(<Parameter ParameterName="A"/></L>)");
  ASSERT_NE(tree, nullptr);
  YParameterLinkList links;
  // The second pass loads into a list that is already filled. The count must stay 3, so a load
  // replaces the old links and does not append to them.
  for (int pass = 0; pass < 2; ++pass) {
    StoreLinkList(YStoreContext{0, tree.get()}, links, YString("Parameter"), true, &f.plugin);
    ASSERT_EQ(links.Count(), 3);
    EXPECT_EQ(links.Capacity(), 3);
    EXPECT_EQ(links[0]->GetTargetIndex(), 2);
    EXPECT_EQ(links[1]->GetTargetIndex(), 1);
    EXPECT_EQ(links[1]->GetRangeMode(), 2);
    EXPECT_EQ(links[2]->GetTargetIndex(), 0);
  }
  YXMLItem saved(YString("L"));
  StoreLinkList(YStoreContext{YStoreContext::kSaving, &saved}, links, YString("Parameter"), false, &f.plugin);
  // The loaded links had no "FullRange" in two cases and took mode 0, which is now written out.
  // The saved text is therefore longer than the one that was loaded.
  EXPECT_EQ(Text(saved),
            R"(<L><Parameter ParameterName="C" FullRange="0"/><Parameter ParameterName="B" FullRange="2"/>)"
            R"(<Parameter ParameterName="A" FullRange="0"/></L>)");
  links.Clear();
  EXPECT_EQ(links.Count(), 0);
  // Clearing gives the storage back as well, not just the links.
  EXPECT_EQ(links.Capacity(), 0);
}

TEST(YParameterLinkListTest, BackupsAreWrittenUnlessMinusOne) {
  LinkPluginFixture f;
  struct Case {
    double backup;
    bool written;
  };
  // A backup of -1 stands for none and is compared with a small tolerance, so -1 + 1e-12 is left
  // out too. Zero is a real backup and must be written.
  const Case cases[] = {{-1.0, false}, {-1.0 + 1e-12, false}, {0.0, true}, {0.75, true}};
  for (const Case& c : cases) {
    YParameterLinkList links;
    // The list takes over the link made with new; the test does not delete it.
    links.Append(new YParameterLink(&f.plugin));
    links[0]->SetParameterName(YString("A"));
    links[0]->SetBackupValue(c.backup);
    YXMLItem root(YString("L"));
    StoreLinkListWithBackup(YStoreContext{YStoreContext::kSaving, &root}, links, YString("Parameter"), false,
                            &f.plugin);
    EXPECT_EQ(Text(root).find("ValueBackup") != std::string::npos, c.written) << c.backup;
    YParameterLinkList loaded;
    StoreLinkListWithBackup(YStoreContext{0, &root}, loaded, YString("Parameter"), true, &f.plugin);
    ASSERT_EQ(loaded.Count(), 1);
    // A key that was left out reads back as exactly -1, also in the case that started slightly
    // above it.
    EXPECT_EQ(loaded[0]->GetBackupValue(), c.written ? c.backup : -1.0);
  }
}
