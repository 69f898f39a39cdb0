// The rebuild guard: one rebuild from the outermost of nested guards, none from a guard opened
// while rebuilds were held back, nothing with a null owner, and a rebuild on unwinding whose own
// failure does not escape.
#include "model/base/YParameterTableRebuildGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"

namespace {

// Counts the rebuilds the guard asks for, and the suspension each one found; can throw.
class CountingPlugin : public YAudioPluginBase {
 public:
  enum class Throw { Nothing, Framework, Foreign };
  void RebuildParameterTableNow() override {
    ++rebuilds;
    suspendedDuringRebuild = rebuildsSuspended.load();
    if (throws == Throw::Framework) throw YException(YString("rebuild failed"));
    if (throws == Throw::Foreign) throw std::runtime_error("rebuild failed");
  }
  int rebuilds = 0;
  bool suspendedDuringRebuild = true;
  Throw throws = Throw::Nothing;
};

TEST(YParameterTableRebuildGuardTest, NestedGuardsRebuildOnceFromTheOutermost) {
  CountingPlugin plugin;
  {
    YParameterTableRebuildGuard outer(&plugin);
    EXPECT_TRUE(plugin.rebuildsSuspended.load());
    {
      YParameterTableRebuildGuard inner(&plugin);
    }
    EXPECT_EQ(plugin.rebuilds, 0);
    EXPECT_TRUE(plugin.rebuildsSuspended.load()) << "the inner guard restores what it found";
  }
  EXPECT_EQ(plugin.rebuilds, 1);
  EXPECT_FALSE(plugin.suspendedDuringRebuild);
  EXPECT_FALSE(plugin.rebuildsSuspended.load());
}

TEST(YParameterTableRebuildGuardTest, AGuardOpenedWhileRebuildsAreHeldBackNeverRebuilds) {
  CountingPlugin plugin;
  plugin.rebuildsSuspended = true;
  { YParameterTableRebuildGuard guard(&plugin); }
  EXPECT_EQ(plugin.rebuilds, 0);
  EXPECT_TRUE(plugin.rebuildsSuspended.load());
}

TEST(YParameterTableRebuildGuardTest, ANullOwnerDoesNothing) {
  EXPECT_NO_THROW({ YParameterTableRebuildGuard guard(nullptr); });
}

TEST(YParameterTableRebuildGuardTest, UnwindingRebuildsAndAFailingRebuildDoesNotEscape) {
  for (CountingPlugin::Throw kind : {CountingPlugin::Throw::Framework, CountingPlugin::Throw::Foreign}) {
    CountingPlugin plugin;
    plugin.throws = kind;
    try {
      YParameterTableRebuildGuard guard(&plugin);
      throw YException(YString("boom"));
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "boom") << "the exception that unwound arrives unchanged";
    }
    EXPECT_EQ(plugin.rebuilds, 1);
    EXPECT_FALSE(plugin.rebuildsSuspended.load());
    // Closed normally, the failing rebuild does not escape either.
    EXPECT_NO_THROW({ YParameterTableRebuildGuard guard(&plugin); });
    EXPECT_EQ(plugin.rebuilds, 2);
  }
}

}  // namespace
