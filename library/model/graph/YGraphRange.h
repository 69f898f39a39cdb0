// YGraphRange: the view range of a graph as its owner stores it (fractions 0..1 of the data range
// along each axis, and the two zoom locks), and StoreGraphRange, which loads or saves it as a child
// item of the owner's settings.
//
//   YGraphRange zoom;                              // 0..1 on both axes, unlocked
//   StoreGraphRange(zoom, context, "Zoom");        // child "Zoom" with "MinX", "MinY", "MaxX", "MaxY"
//
// The graph editor reads and writes the record through the pointers its owner binds; the record
// itself is plain data. Threads: the owner's (stores run on the thread that saves or loads the state).
#pragma once

struct YStoreContext;

struct YGraphRange {
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  bool LX = false;  // the X zoom is locked
  bool LY = false;  // the Y zoom is locked
};

// Saving writes only what differs from the whole range (by 1e-10 or more) and set locks, as 1.
// Loading takes missing or non-finite values as the whole range, puts each minimum into
// 0 ... 0.9999999999 first and then its maximum into (minimum + 1e-10) ... 1. Either way both
// minimums end at most 0.9999999999, and a child left without attributes and items is removed, so
// the whole range leaves no empty item behind.
void StoreGraphRange(YGraphRange& range, const YStoreContext& context, const char* key);
