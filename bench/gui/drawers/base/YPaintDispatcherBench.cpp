// Painting through the paint dispatcher on the headless window system: PaintControl of a control
// that blits one 64 x 64 picture, and that BitBlt through an offset drawer, next to the same BitBlt
// made on the window's back-buffer drawer. The goal: both within 1.2 times the direct blit.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/system/YGUITimer.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr YRect kPicture{0, 0, 63, 63};
// All three cases end up at this place in the window, covering 100 to 163 across and 50 to 113
// down, so they touch the same back-buffer pixels.
constexpr YPoint kAt{100, 50};

// Holds the picture by reference, so the picture must outlive the control. It draws at 0, 0 in its
// own coordinates and leaves the shift to kAt to whatever drawer it is handed.
class Blitter : public YControl {
 public:
  Blitter(YControl* parent, const YBitmap& picture) : YControl(parent, YString("Blitter")), picture_(picture) {
    SetPosition(kAt);
    SetSize({64, 64});
  }
  void PaintContent(YDrawer& drawer) override { drawer.BitBlt(kPicture, &picture_, {0, 0}, 255, kDrawAlphaBlend); }

 private:
  const YBitmap& picture_;
};

// A 400 x 300 native window holding the blitter, shown and painted once so its back buffer exists.
struct DispatchBench {
  DispatchBench() {
    bench_gui::FillRandom(picture, 7);
    YWindows* windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    window = std::make_unique<YControl>(&module.GetRootControl(), YString("Window"));
    window->SetFlag(YControlFlag::AutoSaveState, false);
    blitter = new Blitter(window.get(), picture);
    window->SetSize({400, 300});
    system.CreateNativeWindow(*window, YString("Bench"), false, {0, 0}, {400, 300}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.PaintWindow(*window, {0, 0, 400, 300});
  }
  // The window goes first, while the module, system and picture it depends on still exist. The
  // queue belongs to the thread and not to this object, so messages left behind are dispatched
  // here; otherwise the next case on the thread would start with them.
  ~DispatchBench() {
    window.reset();
    YMessage message;
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  }
  // The look-up result is dereferenced unchecked, so call this only between the constructor's end
  // and the window's destruction.
  YDrawer& BackBufferDrawer() { return YWindowSystemModel::FindWindowData(*window)->drawer; }

  YBitmap picture{YSize{64, 64}};
  // Declared before system, which is constructed on it, and therefore destroyed after it.
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  std::unique_ptr<YControl> window;
  // Not deleted here: it is created with window as its parent, and must not be used once window is
  // reset.
  Blitter* blitter = nullptr;
};

void BM_PaintControlBlit(benchmark::State& state) {
  DispatchBench bench;
  YPaintDispatcher& dispatcher = *bench.window->GetPaintDispatcher();
  for (auto _ : state) {
    // The rectangle spans the blitter's full size from 0, 0, not its place in the window.
    dispatcher.PaintControl(*bench.blitter, kPicture);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_PaintControlBlit);

void BM_OffsetDrawerBitBlt(benchmark::State& state) {
  DispatchBench bench;
  // Built once outside the loop, so only the forwarded BitBlt is timed, while the PaintControl
  // case pays for all its per-call work. The offset turns 0, 0 into 100, 50.
  YOffsetDrawer drawer(&bench.BackBufferDrawer(), kAt, {64, 64}, bench.blitter, 1, nullptr);
  for (auto _ : state) {
    drawer.BitBlt(kPicture, &bench.picture, {0, 0}, 255, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_OffsetDrawerBitBlt);

void BM_BackBufferBitBlt(benchmark::State& state) {
  DispatchBench bench;
  YDrawer& drawer = bench.BackBufferDrawer();
  // Adds the offset by hand, giving {100, 50, 163, 113}, so this baseline has no translation to
  // pay for.
  const YRect destination{kAt.x, kAt.y, kAt.x + 63, kAt.y + 63};
  for (auto _ : state) {
    drawer.BitBlt(destination, &bench.picture, {0, 0}, 255, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  // Items are pixels, 4,096 per blit in all three cases, so their rates compare directly.
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_BackBufferBitBlt);

}  // namespace
