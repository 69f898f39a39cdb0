// The textured style's row painter and the scroll-bar look's set copy, in microseconds: a selected
// current list row 300 x 18 (selected-item and selector sets, 16 x 18 pictures with 4-pixel corners)
// next to the two nine-part pictures drawn straight (the cost the painter adds over its pictures
// should stay within 1.2 times them); and a copy of a state set holding four 16 x 16 pictures next
// to copying the four image arrays alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleStateSet.h"
#include "gui/style/YTexturedStyle.h"

namespace {

constexpr YRect kRow{0, 0, 299, 17};

YBitmap RowPicture(int32_t width, int32_t height, uint32_t tint) {
  YBitmap picture(YSize{width, height});
  for (int32_t i = 0; i < width * height; ++i)
    picture.Pixels()[i] = 0xC0000000u | tint | static_cast<uint32_t>(i & 255);
  return picture;
}

void AddPicture(YStyleState& state, int32_t width, int32_t height, uint32_t tint) {
  auto* entry = new YStyleImageEntry;
  state.images.Add(entry);
  entry->bitmap = RowPicture(width, height, tint);
  entry->settings.hcorner = 4;
  entry->settings.vcorner = 4;
  state.loaded = 1;
  state.shape.color = 0;
  state.shape.rectangleColor = 0;
}

void MakeRowLooks(YStyleItemLooks& looks) {
  AddPicture(looks.listSelectedItem.states[YStyleStateSet::kNormal], 16, 18, 0x00304000u);
  AddPicture(looks.listSelector.states[YStyleStateSet::kNormal], 16, 18, 0x00800000u);
  for (YStyleStateSet* set : {&looks.listSelectedItem, &looks.listSelector})
    for (uint8_t& opacity : set->opacities) opacity = 255;
}

void BM_PaintListItemSelectedCurrent(benchmark::State& state) {
  YTexturedStyle style;
  MakeRowLooks(style.GetItemLooks());
  YListBox list;
  YBitmap target(YSize{300, 18});
  YDrawerToYBitmap bitmapDrawer(target);
  YOffsetDrawer drawer(&bitmapDrawer, {0, 0}, {300, 18}, &list, YStyleStateSet::kPaintEnabled, &style);
  for (auto _ : state) {
    style.PaintListItem(list, drawer, kRow, YListItem::kEnabled | YListItem::kSelected, true);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_PaintListItemSelectedCurrent)->Unit(benchmark::kMicrosecond);

// The reference: the same two pictures as nine parts, drawn straight.
void BM_PaintListItemPicturesAlone(benchmark::State& state) {
  const YBitmap selected = RowPicture(16, 18, 0x00304000u), selector = RowPicture(16, 18, 0x00800000u);
  YBitmap target(YSize{300, 18});
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    for (const YBitmap* picture : {&selected, &selector})
      (void)drawer.DrawResizableBitmap(kRow, picture, {0, 0, 15, 17}, 4, 4, 0, 0, 0, 255, kDrawAlphaBlend, 1.0);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_PaintListItemPicturesAlone)->Unit(benchmark::kMicrosecond);

// A scroll bar's track set as a definition gives it: a picture in each of four states.
void MakeTrack(YStyleStateSet& set) {
  const int32_t states[] = {YStyleStateSet::kNormal, YStyleStateSet::kHighlighted, YStyleStateSet::kClicked,
                            YStyleStateSet::kDisabled};
  uint32_t tint = 0x00102030u;
  for (int32_t s : states) AddPicture(set.states[s], 16, 16, tint += 0x00080808u);
}

void BM_ScrollBarSetCopyFourImages(benchmark::State& state) {
  YStyleStateSet source, copy;
  MakeTrack(source);
  for (auto _ : state) {
    copy = source;
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_ScrollBarSetCopyFourImages)->Unit(benchmark::kMicrosecond);

// The reference: the four image arrays copied alone.
void BM_ScrollBarImageArraysAlone(benchmark::State& state) {
  YStyleStateSet source;
  MakeTrack(source);
  YStyleImageArray copies[YStyleStateSet::kStateCount];
  for (auto _ : state) {
    for (int32_t i = 0; i < YStyleStateSet::kStateCount; ++i) copies[i].Assign(source.states[i].images);
    benchmark::DoNotOptimize(&copies);
  }
}
BENCHMARK(BM_ScrollBarImageArraysAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
