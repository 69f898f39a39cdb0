// The tie between a parameter and the control that shows it: what each flag bit carries, the one
// "PARA" entry however often it is attached, the refresh a parameter change brings, a parameter
// that goes first, a control whose tagged entries are all taken, and an attachment that runs out of
// memory at any step.
#include <gtest/gtest.h>

#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "model/parameters/YParameter.h"
#include "support/YAllocationCounter.h"

namespace {

// What the parameter's listeners heard.
class YNotificationRecorder : public YEventReceiver {
 public:
  // Each test builds the recorder after its parameter, so the recorder goes first and its
  // destructor takes both callbacks off events that still exist.
  explicit YNotificationRecorder(YParameterInterface& parameter) {
    parameter.ChangeEvent().AddCallback(this, &YNotificationRecorder::OnChange);
    parameter.TouchEvent().AddCallback(this, &YNotificationRecorder::OnTouch);
  }
  ~YNotificationRecorder() override { DisconnectAll(); }
  int32_t changes = 0;
  int32_t touches = 0;
  // Stays at -1 until a first touch is heard.
  intptr_t lastPhase = -1;
  YInputEvent* lastEvent = nullptr;

 private:
  void OnChange(const YParameterEventArgs&) { ++changes; }
  void OnTouch(const YParameterGestureArgs& args) {
    ++touches;
    lastPhase = args.phase;
    lastEvent = args.event;
  }
};

class YRefreshCounter : public YControl {
 public:
  // Leaves out the base class's Actualise, so a refresh here does nothing but add to the count.
  void Actualise() override { ++refreshes; }
  int32_t refreshes = 0;
};

// Raises the control's Changed event on the spot, standing in for a user's edit, so a test can
// read the recorder's counts on the next line without flushing the queue.
void EditControl(YControl& control) { control.Changed.ExecuteImmediately({nullptr, &control, 0}); }

// Feeds a left press straight to the control's input filter, with no window involved. The caller
// owns the event and keeps it alive over the call, since listeners are handed its address.
void PressOn(YControl& control, YInputEvent& event) {
  event.kind = YInputEvent::kLeftPress;
  control.InputFilter.ExecuteImmediately({nullptr, &control, &event, 0});
}

void FlushDeferred() { GetDeferredCallQueue().Flush(); }

// Comparing the rows isolates the bits. 0x4F without 0x02 still passes edits but no presses,
// without 0x04 it passes presses but no edits, and 0x49 lacks both and passes neither.
TEST(YParameterAttachmentTest, EachFlagBitCarriesItsPartOfTheTie) {
  struct Case {
    uint8_t flags;
    int32_t changes;  // after one edit of the control
    int32_t touches;  // after one press on it
  };
  for (const Case& c : {Case{0x4F, 1, 1}, Case{0x4F & ~0x02, 1, 0}, Case{0x4F & ~0x04, 0, 1}, Case{0x49, 0, 0}}) {
    YRangeParameterOf<> parameter;
    parameter.SetFlagByte(YFlagByte::C, c.flags);
    YNotificationRecorder heard(parameter);
    YRefreshCounter control;
    AttachParameterToControl(parameter, control);
    // Holds for 0x49 too: the parameter is filed with the control even when its flags let neither
    // edits nor presses through.
    EXPECT_EQ(control.GetAttachedParameter(), &parameter);

    EditControl(control);
    EXPECT_EQ(heard.changes, c.changes) << int(c.flags);
    YInputEvent event;
    PressOn(control, event);
    EXPECT_EQ(heard.touches, c.touches) << int(c.flags);
    if (c.touches > 0) {
      EXPECT_EQ(heard.lastPhase, YParameterGestureArgs::kBegin);
      EXPECT_NE(heard.lastEvent, nullptr) << "the control's input event is handed on";
    }
    // Empties the queue while this pass's parameter and control are still alive, so nothing queued
    // here runs in the next pass.
    FlushDeferred();
  }
}

TEST(YParameterAttachmentTest, AttachingTwiceTiesTwiceUnderOneEntry) {
  YRangeParameterOf<> parameter;
  YNotificationRecorder heard(parameter);
  YRefreshCounter control;
  AttachParameterToControl(parameter, control);
  // The entry's place in the table; finding the same place after later attachments shows that the
  // entry was reused and not added again.
  const int32_t entry = control.FindTaggedValue(YAttachedParameter::kTag);
  AttachParameterToControl(parameter, control);
  EXPECT_EQ(control.FindTaggedValue(YAttachedParameter::kTag), entry);
  EXPECT_EQ(AttachedParameterCount(control), 2);
  EXPECT_EQ(control.Changed.GetCallbackCount(), 2);
  EXPECT_EQ(control.InputFilter.GetCallbackCount(), 2);
  EXPECT_EQ(parameter.EditedEvent().GetCallbackCount(), 2);
  EditControl(control);
  // One edit runs both callbacks on Changed, and each notifies the parameter once.
  EXPECT_EQ(heard.changes, 2);
  FlushDeferred();

  // A second parameter replaces the filed pointer; the first one's ties stay.
  YRangeParameterOf<> other;
  AttachParameterToControl(other, control);
  EXPECT_EQ(control.GetAttachedParameter(), &other);
  EXPECT_EQ(control.FindTaggedValue(YAttachedParameter::kTag), entry);
  // Two ties to the first parameter and one to the other, all counted under the single entry.
  EXPECT_EQ(AttachedParameterCount(control), 3);
  FlushDeferred();
}

TEST(YParameterAttachmentTest, AParameterChangeRefreshesTheControlOnce) {
  YRangeParameterOf<> parameter;
  YRefreshCounter control;
  AttachParameterToControl(parameter, control);
  // The zero checked below covers this flush as well: attaching alone brings no refresh.
  FlushDeferred();
  parameter.SetNormalized(0.25);
  parameter.SetNormalized(0.75);  // still pending: one refresh
  EXPECT_EQ(control.refreshes, 0) << "the refresh comes through the GUI thread's queue";
  FlushDeferred();
  EXPECT_EQ(control.refreshes, 1);
}

TEST(YParameterAttachmentTest, AParameterDestroyedFirstLeavesTheControlSilent) {
  YRefreshCounter control;
  {
    // The inner scope ends the parameter's life while the control lives on with its callbacks and
    // its entry.
    YRangeParameterOf<> parameter;
    AttachParameterToControl(parameter, control);
  }
  EditControl(control);  // nothing to notify, nothing touched
  YInputEvent event;
  PressOn(control, event);
  EXPECT_EQ(control.refreshes, 0);
  // The tie is still counted after its parameter has gone; what has ended is its effect.
  EXPECT_EQ(AttachedParameterCount(control), 1);
}

TEST(YParameterAttachmentTest, AFullTableThrowsBeforeAnythingIsAttached) {
  YRangeParameterOf<> parameter;
  YControl full;
  // Sixteen different tags, 1000 to 1015, use up the table, so the attachment finds no place for
  // its own entry.
  for (int32_t i = 0; i < 16; ++i) full.SetTaggedValue(1000 + i, new YTaggedNumber(i), YObjectKind::Owned);
  try {
    AttachParameterToControl(parameter, full);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "The control's tagged values are full.");
  }
  // The failed call must leave neither a filed pointer nor a callback on either side, as a
  // callback without an entry would be a tie the control keeps no record of.
  EXPECT_EQ(full.GetAttachedParameter(), nullptr);
  EXPECT_EQ(full.Changed.GetCallbackCount(), 0);
  EXPECT_EQ(full.InputFilter.GetCallbackCount(), 0);
  EXPECT_EQ(parameter.EditedEvent().GetCallbackCount(), 0);
  EXPECT_EQ(AttachedParameterCount(full), 0);
}

TEST(YParameterAttachmentTest, RunningOutOfMemoryAtAnyStepAttachesNothing) {
  YRangeParameterOf<> parameter;
  YRangeParameterOf<> first;
  YRefreshCounter control;
  AttachParameterToControl(first, control);  // the entry exists: the later steps are the ones tried
  int32_t failures = 0;
  // Each round lets one more allocation through than the last, so the failure moves step by step
  // through the attachment until a round completes and breaks out.
  for (int64_t allowed = 0;; ++allowed) {
    // Ends the test if the attachment fails however many allocations it is allowed, where the loop
    // would otherwise run on.
    ASSERT_LT(allowed, 1000);
    test_support::FailAllocationAfter(allowed);
    try {
      AttachParameterToControl(parameter, control);
      // Failing is switched off here and after the catch, before other code has to allocate; the
      // checks below would otherwise hit the limit themselves.
      test_support::FailAllocationAfter(-1);
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    test_support::FailAllocationAfter(-1);
    // After each failed round everything stands as the first attachment left it: its pointer, one
    // tie, one callback on each control event, and none on the new parameter.
    EXPECT_EQ(control.GetAttachedParameter(), &first) << allowed;
    EXPECT_EQ(AttachedParameterCount(control), 1) << allowed;
    EXPECT_EQ(control.Changed.GetCallbackCount(), 1) << allowed;
    EXPECT_EQ(control.InputFilter.GetCallbackCount(), 1) << allowed;
    EXPECT_EQ(parameter.EditedEvent().GetCallbackCount(), 0) << allowed;
  }
  EXPECT_GE(failures, 2) << "each callback list and the entry's tie list grow";
  EXPECT_EQ(control.GetAttachedParameter(), &parameter);
  EXPECT_EQ(AttachedParameterCount(control), 2);
  // One callback from each parameter; had a failed round left one behind, the count would be
  // higher.
  EXPECT_EQ(control.Changed.GetCallbackCount(), 2);
  EXPECT_EQ(parameter.EditedEvent().GetCallbackCount(), 1);
  FlushDeferred();
}

}  // namespace
