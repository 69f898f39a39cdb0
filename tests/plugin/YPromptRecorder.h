// Records what the plug-in core shows through the prompt hooks (core/system/YPrompts.h): the
// information box and the read-only text dialog. Installed for the recorder's lifetime.
#pragma once

#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "plugin/core/YAudioPlugin.h"

class YPromptRecorder {
 public:
  struct Shown {
    std::string kind;  // "information" or "text"
    void* owner;
    std::string title;
    std::string text;
  };

  YPromptRecorder() {
    shown_().clear();
    previous_ = SetPromptHooks(&hooks_);
  }
  ~YPromptRecorder() { SetPromptHooks(previous_); }
  YPromptRecorder(const YPromptRecorder&) = delete;
  YPromptRecorder& operator=(const YPromptRecorder&) = delete;

  const std::vector<Shown>& shown() const { return shown_(); }
  // The texts shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const Shown& s : shown_()) result.push_back(s.text);
    return result;
  }
  void clear() { shown_().clear(); }

 private:
  static std::vector<Shown>& shown_() {
    static std::vector<Shown> list;
    return list;
  }
  static void Information(void* owner, const YString& body, const YString& title) {
    shown_().push_back({"information", owner, title.ToUTF8(), body.ToUTF8()});
  }
  static void Text(void* owner, const YString& title, const YString& text) {
    shown_().push_back({"text", owner, title.ToUTF8(), text.ToUTF8()});
  }
  static inline const YPromptHooks hooks_ = [] {
    YPromptHooks hooks;
    hooks.showInformationMessage = &Information;
    hooks.showEditDialogMultiLine = &Text;
    return hooks;
  }();

  const YPromptHooks* previous_ = nullptr;
};

// Window operations of an editor that is open and shown and does nothing else: with it a flushed
// log or a help text reaches the prompt hooks.
class QuietWindowOperations : public YAudioPlugin::YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase&) const override { return true; }
  void InvalidateSelf(YPluginWindowBase&) override {}
  void Invalidate(YPluginWindowBase&) override {}
  void UpdateLayoutTree(YPluginWindowBase&) override {}
  void Destroy(YPluginWindowBase*) override {}
};
