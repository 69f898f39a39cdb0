// Link-parameter proxies: forwarding to the link's Value, MaxValue and Range, the neutral answers
// without a link, re-entry, the locks (value operations wait, texts only try), and the two lock
// orders that used to deadlock: a proxy's listeners that take the plug-in lock, and two components
// whose links show each other's proxies.
#include "model/parameters/YParameterProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameterKinds.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginComponent.h"
#include "support/YProgressWatchdog.h"

namespace {

std::string U8(const YString& s) { return s.ToUTF8(); }

// Counts the calls of one parameter event and runs an optional action inside each.
class Listener final : public YEventReceiver {
 public:
  ~Listener() override { DisconnectAll(); }
  void On(const YParameterEventArgs&) {
    ++calls;
    if (action) action();
  }
  std::atomic<int32_t> calls{0};
  std::function<void()> action;
};

// Holds a lock on a thread of its own until released; its watchdog fails a test whose calls wait
// for the held lock (or a holder that never gets it) instead of letting it hang.
class LockHolder {
 public:
  explicit LockHolder(YLock& lock) : thread_([this, &lock] {
    lock.Lock();
    held_ = true;
    while (!release_) std::this_thread::yield();
    lock.Unlock();
  }) {
    while (!held_) std::this_thread::yield();
  }
  ~LockHolder() {
    release_ = true;
    thread_.join();
  }

 private:
  YProgressWatchdog watchdog_{"a lock held by another thread", {"test thread while the lock is held"}};
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// A plug-in whose row 0 is a frequency parameter, and a component with link proxies and three
// links to that row.
class YParameterProxyTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    cutoff.GetSetting()->SetRange(20.0, 20000.0);
    DefineRangeParameter(cutoff, &plugin, YString("Cutoff"), YString("cutoff"), YTinyString());
    YString prefix;
    plugin.AddParameter(&cutoff, prefix);
    plugin.RebuildParameterTable();
    component.SetParameterRangesEnabled(true);
    ASSERT_TRUE(component.UpdateLinkParameters());
    for (int32_t i = 0; i < 3; ++i) AddLink(component);
  }

  YParameterLink& AddLink(YPluginComponent& owner) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString("Cutoff"));
    link->ResolveTarget();
    owner.GetLinks().Append(link);
    owner.AttachLinks();
    return *owner.GetLinks()[owner.GetLinks().Count() - 1];
  }
  YParameterLink& Link(int32_t index) { return *component.GetLinks()[index]; }
  YLinkParameterProxy& Proxy(int32_t group, YLinkProxyKind kind) {
    return component.GetLinkProxy(3 * group + static_cast<int32_t>(kind));
  }

  YAudioPluginBase plugin;
  YRangeParameterOf<YFrequencySetting> cutoff;
  YPluginComponent component{&plugin};
};

constexpr YLinkProxyKind kKinds[3] = {YLinkProxyKind::Value, YLinkProxyKind::MaxValue, YLinkProxyKind::Range};

TEST_F(YParameterProxyTest, GroupsOfExistingLinksForwardAndTheOthersAnswerNeutrally) {
  for (int32_t group = 0; group < YPluginComponent::kLinkProxyGroups; ++group) {
    for (YLinkProxyKind kind : kKinds) {
      YLinkParameterProxy& proxy = Proxy(group, kind);
      SCOPED_TRACE(U8(proxy.GetDisplayName(YNameForm::Full)));
      if (group < 3) {
        YParameterLink& link = Link(group);
        YRangeParameter* const targets[3] = {&link.GetValueParameter(), &link.GetMaxValueParameter(),
                                             &link.GetRangeParameter()};
        YRangeParameter& target = *targets[static_cast<int32_t>(kind)];
        ASSERT_EQ(proxy.GetTarget(), &target);
        const double position = 0.125 * (group + 1);
        EXPECT_TRUE(proxy.SetNormalized(position));
        EXPECT_DOUBLE_EQ(target.GetSetting()->GetValue(), position);
        EXPECT_DOUBLE_EQ(proxy.GetNormalized(), position);
        EXPECT_TRUE(proxy.SetCurrentNormalized(position));
        EXPECT_DOUBLE_EQ(target.GetCurrentValue(), position);
        EXPECT_DOUBLE_EQ(proxy.GetCurrentNormalized(), position);
        EXPECT_EQ(proxy.GetNormalizedDefault(), target.GetNormalizedDefault());
        EXPECT_EQ(U8(proxy.GetValueText()), U8(target.GetValueText()));
        EXPECT_EQ(U8(proxy.ValueToText(1.0)), U8(target.ValueToText(1.0)));
        EXPECT_FALSE(proxy.GetValueText().IsEmpty());
        EXPECT_DOUBLE_EQ(proxy.TextToValue(YString("2 kHz")), target.TextToValue(YString("2 kHz")));
      } else {
        EXPECT_EQ(proxy.GetTarget(), nullptr);
        EXPECT_FALSE(proxy.SetNormalized(0.5));
        EXPECT_TRUE(proxy.SetCurrentNormalized(0.5));  // nothing to forward; its own listeners run
        EXPECT_EQ(proxy.GetNormalized(), 0.0);
        EXPECT_EQ(proxy.GetCurrentNormalized(), 0.0);
        EXPECT_EQ(proxy.GetNormalizedDefault(), 0.0);
        EXPECT_FALSE(proxy.ApplyFactor(2.0));
        EXPECT_TRUE(proxy.GetValueText().IsEmpty());
        EXPECT_TRUE(proxy.ValueToText(0.5).IsEmpty());
        EXPECT_TRUE(proxy.GetAuxText().IsEmpty());
        EXPECT_EQ(proxy.TextToValue(YString("50")), 0.0);
        proxy.CommitValue();
        proxy.Clamp();
        proxy.Randomize();
      }
      EXPECT_EQ(proxy.GetValueCount(), 0);
      EXPECT_EQ(proxy.GetOwnerObject(), nullptr);
      EXPECT_EQ(proxy.GetSetting(), nullptr);
    }
  }
  // The Value's texts are the target row's: the link shows cutoff frequencies.
  EXPECT_EQ(U8(Proxy(0, YLinkProxyKind::Value).ValueToText(1.0)), U8(cutoff.ValueToText(1.0)));

  // A fourth link is reached at once, without rebuilding the proxies.
  YParameterLink& fourth = AddLink(component);
  EXPECT_EQ(Proxy(3, YLinkProxyKind::Range).GetTarget(), &fourth.GetRangeParameter());
  EXPECT_TRUE(Proxy(3, YLinkProxyKind::Range).SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(fourth.GetRange(), 0.25);
  // And a link removed is left at once.
  component.ResetComponent();
  EXPECT_EQ(Proxy(0, YLinkProxyKind::Value).GetTarget(), nullptr);
  EXPECT_EQ(Proxy(0, YLinkProxyKind::Value).GetNormalized(), 0.0);
}

TEST_F(YParameterProxyTest, CommitAndRememberReachTheTarget) {
  YLinkParameterProxy& proxy = Proxy(1, YLinkProxyKind::MaxValue);
  YLinkValueParameter& target = Link(1).GetMaxValueParameter();
  ASSERT_TRUE(proxy.SetNormalized(0.75));
  proxy.CommitValue();
  EXPECT_DOUBLE_EQ(target.GetCurrentValue(), 0.75);
  target.GetSetting()->SetValue(0.25);
  proxy.RememberValue();
  EXPECT_DOUBLE_EQ(target.GetRampValue(), 0.25);
}

TEST_F(YParameterProxyTest, SetNormalizedPostsOnlyWhenTheTargetChanged) {
  YLinkParameterProxy& proxy = Proxy(0, YLinkProxyKind::Value);
  Listener edited;
  proxy.EditedEvent().AddCallback(&edited, &Listener::On);

  EXPECT_TRUE(proxy.SetNormalized(0.4));
  EXPECT_EQ(proxy.EditedEvent().GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(edited.calls, 1);

  EXPECT_FALSE(proxy.SetNormalized(0.4));
  EXPECT_EQ(proxy.EditedEvent().GetPendingCount(), 0);
  EXPECT_FALSE(proxy.SetNormalized(std::nan("")));
  EXPECT_EQ(proxy.EditedEvent().GetPendingCount(), 0);
  EXPECT_DOUBLE_EQ(Link(0).GetBaseValue(), 0.4);
}

TEST_F(YParameterProxyTest, SetCurrentNormalizedRunsTheProxysOwnListenersAfterTheTarget) {
  YLinkParameterProxy& proxy = Proxy(2, YLinkProxyKind::Range);
  YPercentParameter& target = Link(2).GetRangeParameter();
  YString prefix;
  plugin.AddParameter(&proxy, prefix);  // the plug-in becomes its owner
  plugin.ClearModified();

  Listener own;
  double seenByOwnListener = -1.0;
  own.action = [&] { seenByOwnListener = target.GetCurrentValue(); };
  proxy.ValueEvent().AddCallback(&own, &Listener::On);

  EXPECT_TRUE(proxy.SetCurrentNormalized(0.3));
  EXPECT_EQ(own.calls, 1);
  EXPECT_DOUBLE_EQ(seenByOwnListener, 0.3);
  EXPECT_TRUE(plugin.IsModified());

  EXPECT_FALSE(proxy.SetCurrentNormalized(std::nan("")));
  EXPECT_EQ(own.calls, 1);
}

TEST_F(YParameterProxyTest, ACallBackIntoTheSameProxyIsRefusedAndTheOuterCallCompletes) {
  YLinkParameterProxy& proxy = Proxy(0, YLinkProxyKind::Value);
  YLinkValueParameter& target = Link(0).GetValueParameter();

  // The target's listener calls back: the value group is busy, the text group is not.
  Listener targetListener;
  bool innerSet = true;
  double innerGet = -1.0;
  YString innerText;
  targetListener.action = [&] {
    innerSet = proxy.SetNormalized(0.9);
    innerGet = proxy.GetNormalized();
    innerText = proxy.GetValueText();
  };
  target.ValueEvent().AddCallback(&targetListener, &Listener::On);
  // So does the proxy's own listener, which runs after the lock is released.
  Listener own;
  bool ownInnerSet = true;
  own.action = [&] { ownInnerSet = proxy.SetCurrentNormalized(0.8); };
  proxy.ValueEvent().AddCallback(&own, &Listener::On);

  EXPECT_TRUE(proxy.SetCurrentNormalized(0.2));
  EXPECT_EQ(targetListener.calls, 1);
  EXPECT_EQ(own.calls, 1);
  EXPECT_FALSE(innerSet);
  EXPECT_EQ(innerGet, 0.0);
  EXPECT_FALSE(innerText.IsEmpty());
  EXPECT_FALSE(ownInnerSet);
  EXPECT_DOUBLE_EQ(target.GetCurrentValue(), 0.2);
  EXPECT_DOUBLE_EQ(target.GetSetting()->GetValue(), 0.0);  // the refused 0.9 never arrived

  // Both flags are free afterwards.
  targetListener.action = nullptr;
  own.action = nullptr;
  EXPECT_TRUE(proxy.SetNormalized(0.6));
  EXPECT_DOUBLE_EQ(proxy.GetNormalized(), 0.6);
}

// A target whose operations throw, to see the proxy's frame unwind.
class ThrowingTarget final : public YRangeParameterOf<> {
 public:
  bool SetNormalized(double) override { throw YException(YString("target refused"), 7); }
  YString GetValueText() const override { throw YException(YString("no text"), 8); }
};

// A proxy of a fixed target that only tries its lock.
class TryingProxy final : public YParameterProxy {
 public:
  explicit TryingProxy(YParameterInterface* target) : target_(target) {}
  YParameterInterface* GetTarget() const override { return target_; }
  bool IsTryLockOnly() const override { return true; }

 private:
  YParameterInterface* target_;
};

TEST_F(YParameterProxyTest, AnExceptionFromTheTargetReleasesTheLockAndTheFlag) {
  YLock lock;
  ThrowingTarget target;
  TryingProxy proxy(&target);
  proxy.SetLock(&lock);
  EXPECT_THROW(proxy.SetNormalized(0.5), YException);
  EXPECT_THROW(proxy.GetValueText(), YException);

  bool otherThreadTook = false;
  std::thread other([&] {
    otherThreadTook = lock.Lock(false);
    if (otherThreadTook) lock.Unlock();
  });
  other.join();
  EXPECT_TRUE(otherThreadTook);
  EXPECT_EQ(proxy.GetNormalized(), target.GetNormalized());  // the value flag is free again
  EXPECT_THROW(proxy.GetValueText(), YException);            // and the text flag: it reached the target
}

TEST_F(YParameterProxyTest, TheBaseProxyHasNoTargetAndNoLock) {
  YParameterProxy proxy;
  EXPECT_EQ(proxy.GetTarget(), nullptr);
  EXPECT_EQ(proxy.GetLock(), nullptr);
  EXPECT_FALSE(proxy.IsTryLockOnly());
  EXPECT_TRUE(proxy.HasFlag(YParameterFlag::Automatable));
  EXPECT_TRUE(proxy.GetDisplayName(YNameForm::Full).IsEmpty());
  Listener own;
  proxy.ValueEvent().AddCallback(&own, &Listener::On);
  EXPECT_TRUE(proxy.SetCurrentNormalized(0.5));
  EXPECT_FALSE(proxy.SetNormalized(0.5));
  EXPECT_EQ(own.calls, 1);
}

TEST_F(YParameterProxyTest, TextsGiveUpWhileAnotherThreadHoldsTheLockThreads) {
  YLinkParameterProxy& proxy = Proxy(0, YLinkProxyKind::Value);
  proxy.SetNormalized(0.5);
  const YString text = proxy.GetValueText();
  ASSERT_FALSE(text.IsEmpty());
  {
    LockHolder audio(component.GetComponentLock());
    EXPECT_TRUE(proxy.GetValueText().IsEmpty());
    EXPECT_TRUE(proxy.ValueToText(0.5).IsEmpty());
    EXPECT_EQ(proxy.TextToValue(YString("2 kHz")), 0.0);
  }
  EXPECT_EQ(U8(proxy.GetValueText()), U8(text));

  // A proxy that only tries its lock gives up on values too.
  YRangeParameterOf<> target;
  target.GetSetting()->SetValue(0.75);
  TryingProxy trying(&target);
  YLock lock;
  trying.SetLock(&lock);
  EXPECT_EQ(trying.GetNormalized(), 0.75);
  {
    LockHolder other(lock);
    EXPECT_EQ(trying.GetNormalized(), 0.0);
    EXPECT_FALSE(trying.SetNormalized(0.25));
  }
  EXPECT_TRUE(trying.SetNormalized(0.25));
}

// The host thread drives a proxy whose own listener propagates (plug-in lock, then the component
// lock, as a MultiParameter does); the audio thread holds the plug-in lock while it drives the
// same proxy. Notifying under the component lock would take the two in opposite orders.
TEST_F(YParameterProxyTest, HostAndAudioThreadsThroughOneProxyDoNotDeadlockThreads) {
  YLinkParameterProxy& proxy = Proxy(0, YLinkProxyKind::Value);
  YLockable& pluginLock = plugin.GetPluginLock();
  Listener propagation;
  std::atomic<int32_t> propagated{0};
  propagation.action = [&] {
    YScopedLock outer(pluginLock);
    YScopedLock inner(component.GetComponentLock());
    propagated.fetch_add(1);
  };
  proxy.ValueEvent().AddCallback(&propagation, &Listener::On);

  constexpr int32_t kRounds = 2000;
  YProgressWatchdog watchdog("host and audio threads through one proxy", {"audio thread", "host thread"});
  std::thread audio([&] {
    for (int32_t i = 0; i < kRounds; ++i) {
      YScopedLock block(pluginLock);
      proxy.SetCurrentNormalized((i % 100) * 0.01);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  std::thread host([&] {
    for (int32_t i = 0; i < kRounds; ++i) {
      proxy.SetCurrentNormalized((i % 50) * 0.02);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  audio.join();
  host.join();
  // A call that found the other thread inside the proxy was refused; every other one propagated.
  EXPECT_GE(propagated.load(), 1);
  EXPECT_LE(propagated.load(), 2 * kRounds);
  EXPECT_TRUE(proxy.SetCurrentNormalized(0.5));
}

// Component A's first link targets B's first proxy and B's first link targets A's: a text of A
// holds A's lock and asks B, while the audio thread holds B's lock and waits for A's.
TEST_F(YParameterProxyTest, TwoComponentsLinkedCrosswiseAnswerTextsThreads) {
  YAudioPluginBase host;
  YPluginComponent a(&host);
  YPluginComponent b(&host);
  for (YPluginComponent* c : {&a, &b}) {
    c->SetParameterRangesEnabled(true);
    ASSERT_TRUE(c->UpdateLinkParameters());
  }
  YString prefixA("A");
  host.AddParameter(&a.GetLinkProxy(0), prefixA);  // row 0: "A - Parameter 1 Value"
  YString prefixB("B");
  host.AddParameter(&b.GetLinkProxy(0), prefixB);  // row 1: "B - Parameter 1 Value"
  host.RebuildParameterTable();
  const auto link = [&](YPluginComponent& c, const char* target) {
    auto* created = new YParameterLink(&host);
    created->SetParameterName(YString(target));
    created->ResolveTarget();
    c.GetLinks().Append(created);
    c.AttachLinks();
  };
  link(a, "B - Parameter 1 Value");
  link(b, "A - Parameter 1 Value");
  YLinkParameterProxy& proxyA = a.GetLinkProxy(0);
  YLinkParameterProxy& proxyB = b.GetLinkProxy(0);
  YLinkValueParameter& valueA = a.GetLinks()[0]->GetValueParameter();
  YLinkValueParameter& valueB = b.GetLinks()[0]->GetValueParameter();
  ASSERT_EQ(valueA.GetTarget(), &proxyB);
  ASSERT_EQ(valueB.GetTarget(), &proxyA);
  valueA.GetSetting()->SetValue(0.5);

  {
    LockHolder audio(b.GetComponentLock());
    // A's proxy asks A's link Value, which asks B's proxy, which cannot get B's lock: empty.
    EXPECT_TRUE(proxyA.GetValueText().IsEmpty());
    // B's own link Value cannot get B's lock: its own percentage.
    EXPECT_EQ(U8(valueB.ValueToText(0.5)), "50.0%");
    EXPECT_NEAR(valueB.TextToValue(YString("25")), 0.25, 1e-12);
  }

  // The real race: the editor asks texts of A while the audio thread, holding B's lock, drives A.
  constexpr int32_t kRounds = 2000;
  YProgressWatchdog watchdog("crosswise texts against values", {"audio thread", "editor thread"});
  std::thread audio([&] {
    for (int32_t i = 0; i < kRounds; ++i) {
      YScopedLock block(b.GetComponentLock());
      proxyA.SetNormalized((i % 100) * 0.01);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  std::thread editor([&] {
    for (int32_t i = 0; i < kRounds; ++i) {
      (void)proxyA.GetValueText();
      (void)valueA.ValueToText(0.25);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  audio.join();
  editor.join();
  EXPECT_DOUBLE_EQ(a.GetLinks()[0]->GetBaseValue(), 0.99);
}

}  // namespace
