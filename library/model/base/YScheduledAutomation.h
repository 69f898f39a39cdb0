// YScheduledAutomation: the plug-in's schedule of host-table changes for the coming blocks. Each
// record stands for one row's pending points; records live in two doubly linked lists, the pending
// list the block processing walks and a free list of spare records, so that the audio thread can
// schedule without allocating once the free list holds enough records.
//
//   YScheduledAutomationList pending, spare;
//   pending.Append(new YScheduledAutomation(3));   // row 3 (the list owns it)
//   spare.TakeAll(pending);                        // every record to the spare list, in order
//
// Ownership: a list owns the records linked into it and deletes them when it goes; Remove hands a
// record back to the caller. Threads: the owning plug-in guards both lists with its PluginLock.
#pragma once

#include <cstdint>

// A record's points form a piecewise-linear path: positions count processing samples from the
// current processing point (a position of 0 or less is reached); point 0 is where the ramp starts.
// Two points at one position are a jump: the path holds the first's value up to that sample and
// goes on from the second's there, so a sub-block ending at the jump still ends on the old value.
struct YScheduledAutomation {
  static constexpr int32_t kMaxPoints = 64;
  struct Point {
    int32_t position;
    double value;
  };

  explicit YScheduledAutomation(int32_t rowIndex = -1) noexcept : index(rowIndex) {}

  // The value on the path at the current processing point: point 0's value while the ramp has not
  // begun, point 1's once it is reached, the straight line between them otherwise (within 0..1).
  double CurrentValue() const noexcept;
  // Samples to the next corner of the path: the first point that lies ahead; with none ahead (a
  // jump waiting at the current point) INT32_MAX.
  int32_t DistanceToNextPoint() const noexcept;
  // Every point moves length samples closer; reached points behind point 1 are dropped, except the
  // two halves of a jump that has just been reached.
  void Advance(int32_t length) noexcept;
  // A jump at the current point (or behind it) is taken: the path goes on from its second point.
  // True when there was one.
  bool TakeJump() noexcept;
  // The value the path holds just before position (a jump there gives its first value).
  double ValueBefore(int32_t position) const noexcept;
  // Both remaining points are reached: the record has nothing more to do.
  bool IsFinished() const noexcept { return count <= 2 && points[1].position <= 0; }

  YScheduledAutomation* previous = nullptr;
  YScheduledAutomation* next = nullptr;
  // The list the record is linked into (null in none): the plug-in keeps each row's record at
  // hand and checks with it that the record still is the row's.
  const class YScheduledAutomationList* list = nullptr;
  int32_t index;  // the host-table row the points belong to
  Point points[kMaxPoints] = {};
  int8_t count = 0;
  uint8_t fineSteps = 0;  // the row's processing follows the ramp in short steps
  uint8_t switches = 0;   // a discrete row: its stored value switches at the points, it never ramps
  // A modulator's cells inside one block (YAudioPluginBase::AddHeldStep): only the jumps write the
  // current value, which holds between them as a cell's step left it; the module's own block ramp
  // goes on from where it stood, as it does after a step at a cell that starts a block.
  uint8_t held = 0;
};

class YScheduledAutomationList {
 public:
  YScheduledAutomationList() noexcept = default;
  YScheduledAutomationList(const YScheduledAutomationList&) = delete;
  YScheduledAutomationList& operator=(const YScheduledAutomationList&) = delete;
  ~YScheduledAutomationList();

  YScheduledAutomation* GetHead() const noexcept { return head_; }
  YScheduledAutomation* GetTail() const noexcept { return tail_; }
  int32_t Count() const noexcept { return count_; }

  // Links record (not in any list) in at the end; the list owns it from then on.
  void Append(YScheduledAutomation* record) noexcept;
  // Links record (not in any list) in at the head; the list owns it from then on.
  void PushFront(YScheduledAutomation* record) noexcept;
  // Unlinks record (which must be in this list) and gives it back to the caller.
  YScheduledAutomation* Remove(YScheduledAutomation* record) noexcept;
  // Moves every record of other, in its order, to the end of this list; other is left empty.
  // Linear in other's count (each record learns its list).
  void TakeAll(YScheduledAutomationList& other) noexcept;

 private:
  YScheduledAutomation* head_ = nullptr;
  YScheduledAutomation* tail_ = nullptr;
  int32_t count_ = 0;
};
