// YAAXGUI: the AAX view of one instance, created detached by the description's view procedure
// (YAAXGUI::Create). The library's initialisation attaches it to its instance and makes the editor;
// each container the host gives embeds, opens and shows that editor, and its removal closes it again.
//
//   YAAXGUI* view = YAAXGUI::Create("Corvane");   // null: creation failed (already reported)
//   view->AttachEffect(effect);                    // the library's link to the instance
//   view->CreateViewContents();                    // attached, the editor made (not shown)
//   view->AttachContainer(container);
//   view->CreateViewContainer();                   // a native window (type 3): embedded and shown
//   aax::Point size{};
//   view->GetViewSize(&size);                      // the editor's size, vertical first
//   view->DeleteViewContainer();                   // closed; the editor stays for the next container
//
// Destroying the view destroys the editor window and makes the adapter forget the view. Threads:
// the host's GUI thread, the one that owns the editor window.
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
  // With an adapter attached: it forgets this view, and the plug-in's editor window is destroyed
  // (YAudioPlugin::DestroyPluginWindow) in a guard ("YAAXGUI::~YAAXGUI").
  ~YAAXGUI() override;

  // -20004 without an adapter. Else the editor window's size (collapsed: the larger of the width
  // and the collapsed width by the collapsed height), 0 x 0 before the editor exists; 0.
  aax::Result GetViewSize(aax::Point* size) const override;
  // Once attached nothing; else the effect parameters of the library's link become the adapter,
  // which points back here, and the plug-in makes its editor (YAudioPlugin::CreateEditor). A
  // failure is reported with "YAAXGUI::CreateViewContents" and leaves the view as it was.
  void CreateViewContents() override;
  // CreateViewContents, then, for a container of a native window (type 3, with a native pointer: an
  // X window id), the editor's native window embedded into it, opened and shown. Another container
  // leaves the editor made but hidden.
  void CreateViewContainer() override;
  // The editor closed (hidden and taken out of the container) when there is one.
  void DeleteViewContainer() override;

  YAudioPluginAAXAdapter* GetAdapter() const noexcept { return adapter_; }
  // The instance's adapter is going (its destructor calls this): the view stays detached and touches
  // nothing of it any more.
  void ForgetAdapter() noexcept { adapter_ = nullptr; }

 private:
  YAudioPluginAAXAdapter* adapter_ = nullptr;  // not owned
};
