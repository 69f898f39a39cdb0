/*
 * Exercises the parameter table of YAudioPluginBase and its audio-thread marker. Most tests add
 * parameters to a plug-in, call RebuildParameterTable, and then look at row order, keys, indices
 * or flags, because the host-facing table stays empty until that rebuild. The recording subclass
 * turns event callbacks into text, so tests can show which hooks ran, in which order, and that
 * none is left after a clear or a destruction. The last test leaves parameters aside and checks
 * that the marker belongs to a thread rather than to the process.
 */
#include "model/base/YAudioPluginBase.h"

#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YInputEvent.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameter.h"

namespace {

using model_test::U;

// Records every hook call as "hook:row key".
class RecordingPlugin : public YAudioPluginBase {
 public:
  // Tests compare this as a whole vector, so a hook that runs twice, out of order or for the wrong
  // row changes the result.
  std::vector<std::string> log;
  // Rows listen to AutomationEvent only with a host interface.
  bool HasHostInterface() const override { return true; }

 protected:
  void ParameterChanged(int32_t index, double) override {
    log.push_back(std::string("change:") + GetRow(index).GetKey());
  }
  // Any kind other than kLeftPress is logged as "end:", so the log tells only the start of a
  // gesture from the rest.
  void TouchAutomation(int32_t index, YInputEvent& event) override {
    log.push_back(std::string(event.kind == YInputEvent::kLeftPress ? "begin:" : "end:") + GetRow(index).GetKey());
  }
  void ParameterAutomated(Parameter& row) override { log.push_back(std::string("automation:") + row.GetKey()); }
  void ApplyParameterRequest(Parameter& row) override { log.push_back(std::string("apply:") + row.GetKey()); }
};

// The owner is null, so the plug-in that adds the parameter takes it over. No short name is set
// either, and the row key then comes from the name given here.
std::unique_ptr<YParameter> Named(const char* name, bool automatable) {
  auto p = std::make_unique<YParameter>();
  p->Register(nullptr, YString(name), YString(), YTinyString());
  p->SetFlag(YParameterFlag::Automatable, automatable);
  return p;
}

// Raises the four events a row subscribes to, with the automation and apply events between the
// begin and end of one gesture. Callers read the log straight afterwards, so they depend on the
// hooks having run before ExecuteImmediately returns.
void FireAll(YParameterInterface& p) {
  const YParameterEventArgs args{nullptr, &p, 0};
  p.ChangeEvent().ExecuteImmediately(args);
  p.TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, &p, 0, YParameterGestureArgs::kBegin});
  p.AutomationEvent().ExecuteImmediately(args);
  p.ApplyRequestEvent().ExecuteImmediately(args);
  p.TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, &p, 0, YParameterGestureArgs::kEnd});
}

}  // namespace

// The row name is built from the short name, "Gain", and not from the full name, "Output Gain".
TEST(YAudioPluginBaseTest, RowNamesJoinThePrefix) {
  struct Case {
    const char* prefix;
    std::u16string expected;
  };
  const Case cases[] = {
      {"", u"Gain"},
      {"Band 1", u"Band 1 - Gain"},
      {"Band 1 - ", u"Band 1 - Gain"},  // the separator is not doubled
  };
  for (const Case& c : cases) {
    YAudioPluginBase plugin;
    YParameter p;
    p.Register(nullptr, YString("Output Gain"), YString("gain"), YTinyString());
    p.SetShortName(YString("Gain"));
    // AddParameter takes the prefix by reference and writes the joined name back into it: "Band 1"
    // comes back as "Band 1 - Gain". Each case therefore needs a fresh string.
    YString prefix(c.prefix);
    YAudioPluginBase::Parameter& row = plugin.AddParameter(&p, prefix);
    EXPECT_EQ(U(prefix), c.expected) << c.prefix;
    EXPECT_EQ(U(YString(row.GetKey())), c.expected) << c.prefix;
    EXPECT_EQ(row.GetParameter(), &p);
    EXPECT_EQ(row.GetPlugin(), &plugin);
    EXPECT_EQ(row.GetLastValue(), 0.0);
    // An index of -1 marks a row that has not yet been given a place by a rebuild.
    EXPECT_EQ(row.GetIndex(), -1);
    EXPECT_FALSE(row.IsBorrowed());
    EXPECT_EQ(p.GetOwner(), &plugin);  // it had none
    // Not in the table before it is rebuilt.
    EXPECT_EQ(plugin.GetHostParameterCount(), 0);
    EXPECT_TRUE(plugin.GetParameterKey(0).IsEmpty());
  }
}

// Adding sets the owner only where there is none. The parameter gets a row in the second plug-in
// but still belongs to the first.
TEST(YAudioPluginBaseTest, AddingKeepsAnExistingOwner) {
  YAudioPluginBase own;
  YAudioPluginBase other;
  YParameter p;
  p.Register(&own, YString("Mix"), YString(), YTinyString());
  YString prefix;
  other.AddParameter(&p, prefix);
  EXPECT_EQ(p.GetOwner(), &own);
}

TEST(YAudioPluginBaseTest, RebuildPutsAutomatableRowsFirst) {
  YAudioPluginBase plugin;
  YAudioPluginBase foreign;
  auto a = Named("A", false);
  auto b = Named("B", true);
  auto c = Named("C", false);
  auto d = Named("D", true);
  // The owner must be set before the parameter is added, since AddParameter would otherwise make
  // this plug-in the owner and the rebuild would overwrite the 7.
  d->SetOwner(&foreign);
  d->SetHostIndex(7);
  for (YParameter* p : {a.get(), b.get(), c.get(), d.get()}) {
    // A prefix shared between the passes would carry the last joined name along, and B would
    // become "A - B".
    YString prefix;
    plugin.AddParameter(p, prefix);
  }
  // The order goes from A B C D to B A C D and then to B D C A. Automatable rows keep their
  // relative order here, but the others do not: A ends up behind C.
  plugin.RebuildParameterTable();

  // Automatable rows are exchanged to the front: B with A, then D with the A now behind B.
  const std::u16string expected[] = {u"B", u"D", u"C", u"A"};
  ASSERT_EQ(plugin.GetHostParameterCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(U(plugin.GetParameterKey(i)), expected[i]);
    EXPECT_EQ(plugin.GetRow(i).GetIndex(), i);
    // The flag is set on each row's parameter, including the ones that are not automatable and the
    // one owned by another plug-in.
    EXPECT_TRUE(plugin.GetHostParameter(i)->HasFlag(YParameterFlag::InHostTable));
  }
  EXPECT_EQ(b->GetHostIndex(), 0);
  EXPECT_EQ(a->GetHostIndex(), 3);
  EXPECT_EQ(c->GetHostIndex(), 2);
  EXPECT_EQ(d->GetHostIndex(), 7);  // another plug-in's parameter keeps its own index
  // Indices just outside 0 to 3 are valid questions: the key comes back empty and the parameter
  // null.
  EXPECT_TRUE(plugin.GetParameterKey(-1).IsEmpty());
  EXPECT_TRUE(plugin.GetParameterKey(4).IsEmpty());
  EXPECT_EQ(plugin.GetHostParameter(4), nullptr);
}

TEST(YAudioPluginBaseTest, RowsHearTheirParameterOnceAfterRebuilds) {
  RecordingPlugin plugin;
  auto own = Named("Own", true);
  auto borrowed = Named("Borrowed", true);
  YString prefix;
  plugin.AddParameter(own.get(), prefix);
  // Clears the "Own" that the first call wrote back, so that the second key is plain "Borrowed".
  prefix = YString();
  plugin.AddParameter(borrowed.get(), prefix).SetBorrowed(true);
  plugin.RebuildParameterTable();
  // The second rebuild must not subscribe again, or every entry in the log would appear twice.
  plugin.RebuildParameterTable();

  FireAll(*own);
  FireAll(*borrowed);
  // The borrowed row gets the same change, gesture and automation hooks but no "apply:" entry, so
  // it contributes four entries instead of five.
  const std::vector<std::string> expected = {
      "change:Own",      "begin:Own",           "automation:Own", "apply:Own", "end:Own",
      "change:Borrowed", "begin:Borrowed",      "automation:Borrowed",       "end:Borrowed",
  };
  EXPECT_EQ(plugin.log, expected);
}

TEST(YAudioPluginBaseTest, SetParameterAutomatable) {
  struct Case {
    int32_t oldVersion, version;
    YVersionRule rule;
    YAutomatable automatable;
    bool wasAutomatable;
    int32_t expectedVersion;
    bool expectedAutomatable;
  };
  // Replace takes the new version even when it is lower, so 5 becomes 3. KeepLarger takes the
  // maximum: 5 and 3 give 5, while 2 and 3 give 3. Keep leaves the automatable flag as it was,
  // whether set or not.
  const Case cases[] = {
      {5, 3, YVersionRule::Replace, YAutomatable::Keep, true, 3, true},
      {5, 3, YVersionRule::KeepLarger, YAutomatable::No, true, 5, false},
      {2, 3, YVersionRule::KeepLarger, YAutomatable::Yes, false, 3, true},
      {2, 3, YVersionRule::KeepLarger, YAutomatable::Keep, false, 3, false},
  };
  for (const Case& c : cases) {
    YAudioPluginBase plugin;
    auto p = Named("Drive", c.wasAutomatable);
    p->SetVersion(c.oldVersion);
    YString prefix("Saturation");
    // The parameter has no row yet, so this call also adds one and joins its name with the prefix
    // as AddParameter does.
    YAudioPluginBase::Parameter& row = plugin.SetParameterAutomatable(p.get(), prefix, c.version, c.automatable, c.rule);
    EXPECT_EQ(p->GetVersion(), c.expectedVersion);
    EXPECT_EQ(p->HasFlag(YParameterFlag::Automatable), c.expectedAutomatable);
    EXPECT_EQ(U(YString(row.GetKey())), u"Saturation - Drive");
    EXPECT_EQ(plugin.GetRowCount(), 1);
  }
}

TEST(YAudioPluginBaseTest, ClearParametersEmptiesTheTable) {
  RecordingPlugin plugin;
  auto p = Named("Gain", true);
  YString prefix;
  plugin.AddParameter(p.get(), prefix);
  plugin.RebuildParameterTable();
  plugin.ClearParameters();
  EXPECT_EQ(plugin.GetRowCount(), 0);
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_TRUE(plugin.GetParameterKey(0).IsEmpty());
  EXPECT_FALSE(p->HasFlag(YParameterFlag::InHostTable));
  // Clearing also has to unsubscribe the rows. The plug-in is still alive here, so a leftover
  // callback would show up in the log.
  EXPECT_EQ(p->ChangeEvent().GetCallbackCount(), 0);
  FireAll(*p);
  EXPECT_TRUE(plugin.log.empty());
}

// Either side may go first: a parameter dying before its plug-in drops the rows' callbacks.
TEST(YAudioPluginBaseTest, ParameterMayDieBeforeThePlugin) {
  RecordingPlugin plugin;
  {
    auto p = Named("Short-lived", true);
    YString prefix;
    plugin.AddParameter(p.get(), prefix);
    plugin.RebuildParameterTable();
    // One source for each of the change, touch, automation and apply events.
    EXPECT_EQ(plugin.GetRow(0).GetSourceCount(), 4);
  }
  // The row itself outlives its parameter and stays reachable by index; only its subscriptions are
  // gone.
  EXPECT_EQ(plugin.GetRow(0).GetSourceCount(), 0);

  auto survivor = Named("Survivor", true);
  {
    RecordingPlugin brief;
    YString prefix;
    brief.AddParameter(survivor.get(), prefix);
    brief.RebuildParameterTable();
  }
  EXPECT_EQ(survivor->ChangeEvent().GetCallbackCount(), 0);
  // The plug-in that listened no longer exists, so a callback left behind would run on a destroyed
  // object.
  FireAll(*survivor);
}

// The audio-thread marker holds for the thread inside a scope only, nested scopes included, with
// more threads inside at once than the marker keeps in its fast table.
TEST(YAudioPluginBaseTest, AudioThreadMarkerThreadsEachSeeTheirOwn) {
  constexpr int kThreads = 12;
  // The extra participant is the main thread. The first barrier opens once the twelve threads are
  // inside their nested scopes, and the second keeps them there until the main thread has checked
  // its own marker.
  std::barrier allInside(kThreads + 1), checked(kThreads + 1);
  // Each thread writes only its own element, so no lock is needed, and the main thread reads the
  // counts after joining.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      int& failed = failures[static_cast<size_t>(t)];
      failed += YAudioPluginBase::IsOnAudioThread() ? 1 : 0;
      {
        const YAudioPluginBase::AudioThreadScope outer;
        {
          const YAudioPluginBase::AudioThreadScope inner;
          failed += YAudioPluginBase::IsOnAudioThread() ? 0 : 1;
          allInside.arrive_and_wait();
          checked.arrive_and_wait();
        }
        // The end of the inner scope must not clear the mark, because the outer one still holds.
        failed += YAudioPluginBase::IsOnAudioThread() ? 0 : 1;
      }
      failed += YAudioPluginBase::IsOnAudioThread() ? 1 : 0;
    });
  }
  allInside.arrive_and_wait();
  EXPECT_FALSE(YAudioPluginBase::IsOnAudioThread());  // while every other thread is inside
  checked.arrive_and_wait();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  EXPECT_FALSE(YAudioPluginBase::IsOnAudioThread());
}
