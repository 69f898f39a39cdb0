// What the tree tests share: a tree control of type Tree at a kit window's origin, rows kTreeRow
// high with kTreeBox check boxes, its content `rows` rows high; the points its rows are clicked at;
// and the log of its posted events.
//
//   struct YFolders : gui_test::YTreeTestWindow<YPresetFolderTree> {
//     YFolders() : YTreeTestWindow("Folders", 10, YPresetFolderTree::kOwnsNodes) {}
//   };
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/lists/YListControl.h"
#include "gui/controls/lists/YTreeControlBase.h"
#include "gui/kit/YControlTestWindow.h"

namespace gui_test {

inline constexpr int32_t kTreeRow = 20;
inline constexpr int32_t kTreeBox = 10;

template <class Tree>
struct YTreeTestWindow {
  YTreeTestWindow(const char* name, int32_t rows, uint8_t flags) : window({240, rows * kTreeRow + 60}) {
    window.Style().SetMetric(YListControl::kMetricTreeItemCheckBoxSize, kTreeBox);
    tree = new Tree(&window.Root(), YString(name));
    tree->SetTreeFlags(flags);
    tree->SetListFlags(YListControl::kDevicePixelHeight);
    tree->SetRequestedItemHeight(kTreeRow);
    tree->SetPosition(YPoint{0, 0});
    tree->SetSize({200, rows * kTreeRow});
    window.Layout();
    // The frame's insets are the style's: size the control so that the content is whole rows.
    const int32_t inset = rows * kTreeRow - static_cast<int32_t>(tree->GetChildArea().Height());
    if (inset != 0) {
      tree->SetSize({200, rows * kTreeRow + inset});
      window.Layout();
    }
  }
  // A point in row's band, x pixels from the content's left edge (window coordinates).
  YPoint At(int32_t row, int32_t x) const {
    const YRect band = tree->GetRowRect(row);
    return {tree->GetChildArea().left + x, (band.top + band.bottom) / 2};
  }
  // Apart in time, so that no two clicks make a double click.
  void ClickAt(YPoint p) {
    gui_kit::YControlTestWindow::Advance(1000);
    window.Click(p.x, p.y);
  }

  gui_kit::YControlTestWindow window;
  Tree* tree = nullptr;
};

// Counts the tree's events, all posted: {queue, tree, 0, node}.
template <class Node>
class YTreeEventLog : public YEventReceiver {
 public:
  template <class Tree>
  explicit YTreeEventLog(Tree& tree) {
    tree.ListChanged.AddCallback(this, &YTreeEventLog::OnChanged);
    tree.NodeChecked.AddCallback(this, &YTreeEventLog::OnChecked);
    tree.NodeOpened.AddCallback(this, &YTreeEventLog::OnOpened);
  }
  ~YTreeEventLog() override { DisconnectAll(); }
  void OnChanged(const YControlArgs& args) { changed += args.queue != nullptr ? 1 : 100; }
  void OnChecked(const YTreeNodeEventArgs<Node>& args) { checked.push_back(args.node); }
  void OnOpened(const YTreeNodeEventArgs<Node>& args) { opened.push_back(args.node); }
  int32_t changed = 0;
  std::vector<Node*> checked, opened;
};

}  // namespace gui_test
