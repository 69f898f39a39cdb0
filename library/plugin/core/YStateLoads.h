// YStateLoads: what the whole-state loads under way in a plug-in and its nested plug-ins share: how
// deep they are nested, the resources their files named but could not find, and the store sections
// that failed (their count and the first one's message). Only the top-level plug-in's record
// counts; a nested plug-in's load reaches it through its parents (YAudioPlugin::StoreUnderLock).
//
//   loads.Enter();                          // the outermost one empties the list
//   loads.AddMissingResource(name);         // a loader of a file the tree names
//   loads.Leave();
//   std::vector<YString> names = loads.TakeMissingResources();  // empty while a load still runs
//
// Owned by the plug-in. Threads: the host thread that loads or saves the state (main or state
// thread), never the audio thread. No lock of its own: it changes before the store takes the
// plug-in's locks and after it lets them go, so a plug-in tree's loads come from one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YString.h"

class YStateLoads {
 public:
  // Loads under way; 0 between loads.
  int32_t GetDepth() const noexcept { return depth_; }
  // One more load under way; the outermost empties the list of missing resources.
  void Enter() noexcept;
  void Leave() noexcept {
    if (depth_ > 0) --depth_;
  }

  // The outermost load starts with no failures counted and no message.
  void ClearFailures() noexcept;
  // Counts one failed section; the first message is kept (a text that cannot be copied leaves the
  // message empty, the count alone still says the load failed). Never throws.
  void NoteFailure(const YString& message) noexcept;
  int32_t GetFailureCount() const noexcept { return failures_; }
  const YString& GetFailureText() const noexcept { return failureText_; }

  void AddMissingResource(const YString& name) { missingResources_.push_back(name); }
  int32_t GetMissingResourceCount() const noexcept { return static_cast<int32_t>(missingResources_.size()); }
  // The names the loads collected, emptying the list; none while a load is still under way, so
  // nested loads are reported once, by the outermost.
  std::vector<YString> TakeMissingResources();

 private:
  int32_t depth_ = 0;
  std::vector<YString> missingResources_;
  int32_t failures_ = 0;
  YString failureText_;
};
