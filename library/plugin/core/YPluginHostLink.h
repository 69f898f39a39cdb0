// YPluginHostLink: what a plug-in knows of what runs it: the host-facing interface that owns a
// top-level plug-in (YAudioPluginInterface.h; null for a nested plug-in and in tests without an
// adapter), the format name that interface was made for, and the identity of the product module
// that made the plug-in (YProductIdentity.h; null for a plug-in made otherwise). Neither object is
// owned: the interface outlives its plug-in, the identity is the module's constant.
//
//   YPluginHostLink link;
//   link.SetInterface(&adapter);            // YAudioPluginInterface::SetPlugin does it
//   link.GetFormatName();                   // &adapter.GetFormatName(): "VST3"
//
// Threads: set while the instance is made, before any block or editor; read from any thread after.
#pragma once

class YAudioPluginInterface;
class YString;
struct YProductIdentity;

class YPluginHostLink {
 public:
  YAudioPluginInterface* GetInterface() const noexcept { return interface_; }
  void SetInterface(YAudioPluginInterface* host) noexcept { interface_ = host; }
  // The adapter's format name ("VST", "VST3", "AAX"), owned by the interface; null without one.
  const YString* GetFormatName() const noexcept;

  const YProductIdentity* GetProductIdentity() const noexcept { return productIdentity_; }
  void SetProductIdentity(const YProductIdentity* identity) noexcept { productIdentity_ = identity; }

 private:
  YAudioPluginInterface* interface_ = nullptr;
  const YProductIdentity* productIdentity_ = nullptr;
};
