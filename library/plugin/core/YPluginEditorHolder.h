// YPluginEditorHolder: what a plug-in keeps of its editor between an open and a close: the editor
// window with the operations that show and destroy it, the object the editor's builder hands over,
// the editor's undo and redo buttons, whether this plug-in's open editor is counted among the
// process's, and the painting hold of overlapping GUI set-ups. The plug-in decides when a window is
// made, opened, closed and destroyed (YAudioPlugin::CreateEditor, SetEditorOpen,
// DestroyPluginWindow); the holder keeps the state those steps share.
//
//   YPluginEditorHolder editor;
//   editor.SetWindow(window, &YPluginEditorHolder::GetPlainOperations());
//   editor.Repaint();        // the shown window repaints with its subtree
//   editor.DestroyWindow();  // taken out, then destroyed through its operations
//
// Threads: the GUI thread (the one on which the host opens the editor), except the painting hold,
// which any thread's GUI set-up takes under the holder's own mutex, and the process's open-editor
// count, an atomic. The audio thread reaches none of it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "plugin/core/YDisposable.h"

class YControl;
class YPluginWindowBase;

// What the plug-in asks of its editor window (the GUI's plug-in window implements it; tests record
// it). Both the window and its operations must outlive their use.
class YPluginWindowOperations {
 public:
  virtual ~YPluginWindowOperations() = default;
  virtual bool IsShown(const YPluginWindowBase& window) const = 0;
  virtual void InvalidateSelf(YPluginWindowBase& window) = 0;
  virtual void Invalidate(YPluginWindowBase& window) = 0;
  virtual void UpdateLayoutTree(YPluginWindowBase& window) = 0;
  virtual void Destroy(YPluginWindowBase* window) = 0;
  // Holds the window's painting (enabled false) or lets it go again; answers whether it painted
  // before. A window that paints nothing of its own needs neither: the default does nothing.
  virtual bool SetPainting(YPluginWindowBase& window, bool enabled) {
    (void)window;
    (void)enabled;
    return true;
  }
};

class YPluginEditorHolder {
 public:
  YPluginEditorHolder() = default;
  YPluginEditorHolder(const YPluginEditorHolder&) = delete;
  YPluginEditorHolder& operator=(const YPluginEditorHolder&) = delete;
  // The window is not destroyed here: its owner destroys it (DestroyWindow) while the rest of the
  // plug-in, which the window refers to, still stands.
  ~YPluginEditorHolder() = default;

  // The operations of a plain window the plug-in made itself: the control's own calls, delete to
  // destroy. One object for the whole process.
  static YPluginWindowOperations& GetPlainOperations() noexcept;

  YPluginWindowBase* GetWindow() const noexcept { return window_; }
  YPluginWindowOperations* GetOperations() const noexcept { return operations_; }
  // Takes the window (a previous, different one is destroyed first).
  void SetWindow(YPluginWindowBase* window, YPluginWindowOperations* operations);
  // Takes the window out, then destroys it through its operations: whatever the destruction asks
  // of the plug-in finds no window any more. Nothing without a window.
  void DestroyWindow();

  // What the plug-in asks of its window while it is shown (nothing otherwise): its own rectangle
  // repainted, the whole subtree repainted, or laid out again and repainted.
  void RepaintSelf();
  void Repaint();
  void Relayout();

  // The editor builder's object (owned; null: none), dropped with the editor's contents.
  void SetObject(std::unique_ptr<YDisposable> object) noexcept { object_ = std::move(object); }
  YDisposable* GetObject() const noexcept { return object_.get(); }
  void ReleaseObject() noexcept { object_.reset(); }

  // The undo and redo buttons of the editor (not owned; null: none).
  void SetUndoButtons(YControl* undo, YControl* redo) noexcept {
    undoButton_ = undo;
    redoButton_ = redo;
  }
  YControl* GetUndoButton() const noexcept { return undoButton_; }
  YControl* GetRedoButton() const noexcept { return redoButton_; }

  // This plug-in's open editor among the process's: counted once however often it opens, and taken
  // out again once; when the process's last open editor is taken out, every image registry gives
  // its decoded pictures back (they decode again when a window paints them).
  void CountOpen() noexcept;
  void UncountOpen() noexcept;
  // How many plug-ins of the process have their editor open.
  static int32_t GetOpenCount() noexcept;

  // Holds the window's painting for as long as it lives. Overlapping holds (GUI set-ups on two
  // threads) are counted: the first one switches painting off, the last one to end puts back what
  // the first one found, so the window never stays dark.
  class PaintingHold {
   public:
    PaintingHold(YPluginEditorHolder& holder, YPluginWindowOperations& operations, YPluginWindowBase& window);
    ~PaintingHold();
    PaintingHold(const PaintingHold&) = delete;
    PaintingHold& operator=(const PaintingHold&) = delete;

   private:
    YPluginEditorHolder& holder_;
    YPluginWindowOperations& operations_;
    YPluginWindowBase& window_;
  };

 private:
  // The window when it exists and its operations say it is shown; else null.
  YPluginWindowBase* ShownWindow() const;

  YPluginWindowBase* window_ = nullptr;
  YPluginWindowOperations* operations_ = nullptr;
  std::unique_ptr<YDisposable> object_;
  YControl* undoButton_ = nullptr;
  YControl* redoButton_ = nullptr;
  bool counted_ = false;
  // The painting holds running now (any thread), and the painting state the first of them found.
  std::mutex paintingLock_;
  int32_t paintingHolds_ = 0;
  bool paintingBefore_ = true;
};
