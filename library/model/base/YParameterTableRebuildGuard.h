// YParameterTableRebuildGuard: holds back the host parameter table's rebuilds for a scope in which
// many parameters change (every one may ask for a rebuild), and rebuilds once, with target
// resolution, when the scope ends. Guards nest: only the outermost one, which found rebuilds
// running, rebuilds; one opened while rebuilds were already held back never does.
//
//   {
//     YParameterTableRebuildGuard guard(&plugin);
//     plugin.CreateMultiParameters(52);   // no rebuild per component
//   }                                     // one rebuild here
//
// Closing lets nothing escape, since it may run while another exception unwinds: a failed rebuild
// is the plug-in's to report (a YException ends quietly, anything else is reported as "SYSTEM
// EXCEPTION! YParameterTableRebuildGuard"). A null owner makes the guard do nothing. Threads: the
// thread that changes the parameters, under the plug-in's locks as its caller holds them.
#pragma once

class YAudioPluginBase;

class YParameterTableRebuildGuard {
 public:
  explicit YParameterTableRebuildGuard(YAudioPluginBase* owner) noexcept;
  ~YParameterTableRebuildGuard();
  YParameterTableRebuildGuard(const YParameterTableRebuildGuard&) = delete;
  YParameterTableRebuildGuard& operator=(const YParameterTableRebuildGuard&) = delete;

 private:
  YAudioPluginBase* owner_;
  bool wasSuspended_ = false;
};
