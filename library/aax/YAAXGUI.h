// YAAXGUI: the AAX view of one instance, created detached by the description's view procedure
// (YAAXGUI::Create). It answers the host's size query; embedding the editor comes with the editor.
//
//   YAAXGUI* view = YAAXGUI::Create("Corvane");   // null: creation failed (already reported)
//   aax::Point size{};
//   view->GetViewSize(&size);                      // -20004 while no instance is attached
//
// Threads: the host's GUI thread.
#pragma once

#include "aax/AAXInterface.h"

class YAudioPluginAAXAdapter;

class YAAXGUI : public aax::AAX_CEffectGUI {
 public:
  // Opens the product's module by name (a failure there leaves the call) and allocates a view with
  // no adapter. A YException while allocating gives null; anything else is reported as
  // "SYSTEM EXCEPTION! YAAXGUI::Create" and gives null.
  static YAAXGUI* Create(const char* productName);

  YAAXGUI() = default;
  // Tells an attached adapter to forget this view.
  ~YAAXGUI() override;

  // -20004 without an adapter.
  aax::Result GetViewSize(aax::Point* size) const override;

  YAudioPluginAAXAdapter* GetAdapter() const noexcept { return adapter_; }

 private:
  YAudioPluginAAXAdapter* adapter_ = nullptr;  // not owned
};
