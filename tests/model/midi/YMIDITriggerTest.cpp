// YMIDITrigger: which performed notes trigger under each setting, the single-shot end and the
// stored settings in text XML and YBX.
#include "model/midi/YMIDITrigger.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "model/parameters/YSetting.h"
#include "model/midi/YMIDITestSupport.h"

namespace {

using midi_test::Consistent;
using midi_test::Msg;

// Replaces the action of the trigger by a counter, so the tests see the decision alone.
class CountingTrigger : public YMIDITrigger {
 public:
  int32_t triggers = 0;
  void Trigger() override { ++triggers; }
};

// A trigger fed by a decoding parent, as the modulator's MIDI part is.
struct Rig {
  // Declared before the trigger, so the trigger is destroyed first and the host is still alive at
  // that moment.
  YMIDIProcessor host;
  CountingTrigger trigger;
  Rig() { host.AddChild(&trigger); }
  // Triggers caused by one message.
  int32_t Send(uint8_t s, uint8_t b1, uint8_t b2 = 0) {
    // Returning the difference lets one rig take several messages without resetting the counter.
    const int32_t before = trigger.triggers;
    host.ProcessMIDIEvent(0, Msg(s, b1, b2));
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_TRUE(Consistent(trigger));
    return trigger.triggers - before;
  }
};

// Enabled is false on a new trigger, so neither kind of note passes, whatever the other settings
// are.
TEST(YMIDITriggerTest, DefaultsNeverTrigger) {
  Rig r;
  EXPECT_EQ(r.trigger.Name.ToUTF8(), "MIDI reset - (Re)Trigger");
  EXPECT_EQ(r.Send(0x90, 60, 100), 0);
  EXPECT_EQ(r.Send(0x80, 60, 100), 0);
}

TEST(YMIDITriggerTest, EnabledTriggersNoteOnsOnly) {
  Rig r;
  r.trigger.Enabled = true;
  EXPECT_EQ(r.Send(0x90, 60, 100), 1);
  EXPECT_EQ(r.Send(0x91, 61, 100), 1);
  EXPECT_EQ(r.Send(0x80, 60, 100), 0);
  EXPECT_EQ(r.Send(0x90, 62, 0), 0);  // velocity 0 is a note-off
}

TEST(YMIDITriggerTest, NoteOnOnlyFirstCountsPerChannel) {
  Rig r;
  r.trigger.Enabled = true;
  r.trigger.NoteOnOnlyFirst = true;
  EXPECT_EQ(r.Send(0x90, 60, 100), 1);
  // Key 60 is still down on channel 0, so this second note raises the channel count to 2 and is
  // not the first.
  EXPECT_EQ(r.Send(0x90, 64, 100), 0);
  EXPECT_EQ(r.Send(0x92, 64, 100), 1);  // another channel counts separately
  // Both keys of channel 0 go up, which brings its count back to 0 and makes key 67 a first note
  // again. Key 64 of channel 2 is still down and must not matter.
  r.Send(0x80, 60, 0);
  r.Send(0x80, 64, 0);
  EXPECT_EQ(r.Send(0x90, 67, 100), 1);
}

TEST(YMIDITriggerTest, NoteOffOnlyLast) {
  Rig r;
  r.trigger.Enabled = true;
  // Note-ons trigger by default once the trigger is enabled, so they are switched off to leave
  // only the releases to count.
  r.trigger.NoteOn = false;
  r.trigger.NoteOff = true;
  r.trigger.NoteOffOnlyLast = true;
  r.Send(0x90, 60, 100);
  r.Send(0x90, 64, 100);
  // Key 64 still sounds, so the channel count is 1 after this release. The next one takes it to 0
  // and triggers.
  EXPECT_EQ(r.Send(0x80, 60, 0), 0);
  EXPECT_EQ(r.Send(0x80, 64, 0), 1);
  // Absorbed by the pedal: the channel still counts the note.
  r.Send(0x90, 60, 100);
  r.Send(0xB0, 64, 127);
  EXPECT_EQ(r.Send(0x80, 60, 0), 0);
  // The synthesized release at pedal up has velocity 0 and passes MinVelocity 0.
  EXPECT_EQ(r.Send(0xB0, 64, 0), 1);
}

TEST(YMIDITriggerTest, LimitsAreInclusive) {
  // Each case changes one limit of an enabled trigger that otherwise has its defaults. The
  // velocity limits are written as 64 / 127.0, so that a message with velocity 64 lands exactly on
  // the limit and shows that the limit itself is accepted.
  struct Case {
    const char* name;
    std::function<void(YMIDITrigger&)> set;
    YMIDIBytes message;
    int32_t expected;
  } cases[] = {
      {"velocity at min", [](YMIDITrigger& t) { t.MinVelocity = 64 / 127.0; }, Msg(0x90, 60, 64), 1},
      {"velocity below min", [](YMIDITrigger& t) { t.MinVelocity = 64 / 127.0; }, Msg(0x90, 60, 63), 0},
      {"velocity at max", [](YMIDITrigger& t) { t.MaxVelocity = 64 / 127.0; }, Msg(0x90, 60, 64), 1},
      {"velocity above max", [](YMIDITrigger& t) { t.MaxVelocity = 64 / 127.0; }, Msg(0x90, 60, 65), 0},
      {"note at min", [](YMIDITrigger& t) { t.MinNote = 60; }, Msg(0x90, 60, 100), 1},
      {"note below min", [](YMIDITrigger& t) { t.MinNote = 60; }, Msg(0x90, 59, 100), 0},
      {"note at max", [](YMIDITrigger& t) { t.MaxNote = 60; }, Msg(0x90, 60, 100), 1},
      {"note above max", [](YMIDITrigger& t) { t.MaxNote = 60; }, Msg(0x90, 61, 100), 0},
      {"channel 1 takes index 0", [](YMIDITrigger& t) { t.Channel = 1; }, Msg(0x90, 60, 100), 1},
      {"channel 1 refuses index 1", [](YMIDITrigger& t) { t.Channel = 1; }, Msg(0x91, 60, 100), 0},
      {"channel 16 takes index 15", [](YMIDITrigger& t) { t.Channel = 16; }, Msg(0x9F, 60, 100), 1},
      {"channel 0 takes all", [](YMIDITrigger& t) { t.Channel = 0; }, Msg(0x9F, 60, 100), 1},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so no sounding note or limit carries over from the one before.
    Rig r;
    r.trigger.Enabled = true;
    c.set(r.trigger);
    EXPECT_EQ(r.Send(c.message[0], c.message[1], c.message[2]), c.expected) << c.name;
  }
}

TEST(YMIDITriggerTest, SingleShotEnd) {
  CountingTrigger t;
  EXPECT_EQ(t.GetSingleShotEnd(), 1.0);
  t.SingleShotReset = false;
  // Just below the end of the phase range: 1 - 1/8192. The value is exact in binary, so the plain
  // comparison holds.
  EXPECT_EQ(t.GetSingleShotEnd(), 0.9998779296875);
}

// ---- store ----

std::unique_ptr<YXMLItem> ThroughYBX(YXMLItem& item) {
  // Sends the item through the binary form and back. Saving leaves the stream at its end, so it
  // has to be rewound before loading. The item is returned even when loading fails, and the
  // failure is reported by the EXPECT.
  YMemoryStream stream;
  item.SaveToStream(stream, YXMLCompression::None);
  stream.Seek(0, kSeekStart);
  auto loaded = std::make_unique<YXMLItem>();
  EXPECT_TRUE(loaded->LoadFromStream(stream));
  return loaded;
}

// The same trip through the text form, with the same need to rewind.
std::unique_ptr<YXMLItem> ThroughText(YXMLItem& item) {
  YMemoryStream stream;
  item.SaveAsText(stream, false, true);
  stream.Seek(0, kSeekStart);
  auto loaded = std::make_unique<YXMLItem>();
  EXPECT_TRUE(loaded->ParseText(stream));
  return loaded;
}

// One stored setting: its attribute key, a step that moves it away from the default, and a test
// for that state. For numbers, changed looks for the exact value that change wrote, not for any
// difference from the default.
struct Setting {
  const char* key;
  std::function<void(YMIDITrigger&)> change;
  std::function<bool(const YMIDITrigger&)> changed;
};

// A setting added to the trigger's store needs a row here to be covered. The fractions, such as
// 0.3125 (5/16), are exact in binary, so they can be compared with == after a round trip.
std::vector<Setting> Settings() {
  return {
      {"Enabled", [](YMIDITrigger& t) { t.Enabled = true; }, [](const YMIDITrigger& t) { return t.Enabled; }},
      {"NoteOn", [](YMIDITrigger& t) { t.NoteOn = false; }, [](const YMIDITrigger& t) { return !t.NoteOn; }},
      {"NoteOnOnlyFirst", [](YMIDITrigger& t) { t.NoteOnOnlyFirst = true; }, [](const YMIDITrigger& t) { return t.NoteOnOnlyFirst; }},
      {"NoteOff", [](YMIDITrigger& t) { t.NoteOff = true; }, [](const YMIDITrigger& t) { return t.NoteOff; }},
      {"NoteOffOnlyLast", [](YMIDITrigger& t) { t.NoteOffOnlyLast = true; }, [](const YMIDITrigger& t) { return t.NoteOffOnlyLast; }},
      {"MinVelocity", [](YMIDITrigger& t) { t.MinVelocity = 0.3125; }, [](const YMIDITrigger& t) { return t.MinVelocity == 0.3125; }},
      {"MaxVelocity", [](YMIDITrigger& t) { t.MaxVelocity = 0.6875; }, [](const YMIDITrigger& t) { return t.MaxVelocity == 0.6875; }},
      {"Channel", [](YMIDITrigger& t) { t.Channel = 16; }, [](const YMIDITrigger& t) { return t.Channel == 16; }},
      {"MinNote", [](YMIDITrigger& t) { t.MinNote = 36; }, [](const YMIDITrigger& t) { return t.MinNote == 36; }},
      {"MaxNote", [](YMIDITrigger& t) { t.MaxNote = 96; }, [](const YMIDITrigger& t) { return t.MaxNote == 96; }},
      {"Phase", [](YMIDITrigger& t) { t.Phase = 0.25; }, [](const YMIDITrigger& t) { return t.Phase == 0.25; }},
      {"SingleShot", [](YMIDITrigger& t) { t.SingleShot = true; }, [](const YMIDITrigger& t) { return t.SingleShot; }},
      {"SingleShotReset", [](YMIDITrigger& t) { t.SingleShotReset = false; }, [](const YMIDITrigger& t) { return !t.SingleShotReset; }},
  };
}

TEST(YMIDITriggerTest, DefaultsWriteNothingAndEmptyItemLoadsDefaults) {
  CountingTrigger saved;
  YXMLItem item(YString("MIDIReset"));
  saved.MinVelocity = 5e-11;  // within the tolerance of the default
  saved.Store(YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(item.GetAttributeCount(), 0);

  CountingTrigger loaded;
  // Every setting starts away from its default, so the check below proves that loading an empty
  // item writes the defaults back instead of leaving absent keys alone.
  for (const Setting& s : Settings()) s.change(loaded);
  YXMLItem empty(YString("MIDIReset"));
  loaded.Store(YStoreContext{0, &empty});
  for (const Setting& s : Settings()) EXPECT_FALSE(s.changed(loaded)) << s.key;
}

TEST(YMIDITriggerTest, EachKeyRoundTrips) {
  for (const Setting& s : Settings()) {
    CountingTrigger saved;
    s.change(saved);
    YXMLItem item(YString("MIDIReset"));
    saved.Store(YStoreContext{YStoreContext::kSaving, &item});
    // One changed setting must write one attribute. A second one would mean that a default was
    // stored or that two settings share a change.
    ASSERT_EQ(item.GetAttributeCount(), 1) << s.key;
    EXPECT_NE(item.FindAttribute(YHashedName(YString(s.key))), nullptr) << s.key;
    // Both helpers have the same signature, so the braces form a list of function pointers.
    for (auto& through : {ThroughText, ThroughYBX}) {
      std::unique_ptr<YXMLItem> back = through(item);
      CountingTrigger loaded;
      loaded.Store(YStoreContext{0, back.get()});
      EXPECT_TRUE(s.changed(loaded)) << s.key;
      // The count runs over all settings, including the one under test, so 1 means that nothing
      // else moved.
      int32_t others = 0;
      for (const Setting& o : Settings()) others += o.changed(loaded) ? 1 : 0;
      EXPECT_EQ(others, 1) << s.key;
    }
  }
}

TEST(YMIDITriggerTest, NonFiniteStoredNumbersLoadDefaults) {
  YXMLItem item(YString("MIDIReset"));
  item.SetAttribute(YHashedName(YString("MinVelocity")), YVariant(std::numeric_limits<double>::quiet_NaN()));
  item.SetAttribute(YHashedName(YString("Phase")), YVariant(std::numeric_limits<double>::infinity()));
  CountingTrigger t;
  // Set away from the default first. Otherwise the 0.0 expected below could simply be the
  // untouched initial value.
  t.MinVelocity = 0.5;
  t.Phase = 0.5;
  t.Store(YStoreContext{0, &item});
  EXPECT_EQ(t.MinVelocity, 0.0);
  EXPECT_EQ(t.Phase, 0.0);
}

}  // namespace
