// Shared by the preset store tests: a data root of the test's own (special-folder override), a
// seeded random state, a clipboard of the test's own, scripted prompts and modifier keys, an owner
// that records what it is given, and a fake preset control.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/presets/YPresetControlView.h"
#include "model/presets/YPresetsWindow.h"
#include "platform/YPlatformClipboard.h"

namespace preset_test {

inline YString Text(const std::string& utf8) { return YString::FromUTF8(utf8); }

inline std::string AttributeOf(const YXMLItem& item, const char* key) {
  const YXMLAttribute* a = item.FindAttribute(YHashedName(Text(key)));
  return a == nullptr ? "<none>" : a->GetValue().ToString().ToUTF8();
}

inline int32_t TypeOf(const YXMLItem& item, const char* key) {
  const YXMLAttribute* a = item.FindAttribute(YHashedName(Text(key)));
  return a == nullptr ? -1 : a->GetValue().GetType();
}

// The tree of an XML text (the test's own data must parse).
inline std::unique_ptr<YXMLItem> ParseXML(const std::string& xml) {
  auto root = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  EXPECT_TRUE(root->ParseText(stream).IsComplete()) << xml;
  return root;
}

// The owner: saves its Value as attribute "value" and a child "state"; loading records the
// content's "value" and the root flags it saw, and may be told to refuse or to throw.
class RecordingOwner : public YPresetableObject {
 public:
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override {
    ++saves;
    lastCount = presetCount;
    if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
    element.SetAttribute(YHashedName(Text("value")), YVariant(Text(Value)));
    element.GetSubitem(Text("state")).SetValue(YVariant(Text(Value)));
    return true;
  }
  bool LoadPreset(YXMLItem& element, void* context) override {
    lastContext = context;
    seenFlags.push_back(element.GetRoot().GetFlags());
    if (throwOnLoad) throw YException(Text("refused"));
    loaded.push_back(AttributeOf(element, "value"));
    loadedNames.push_back(AttributeOf(element, "name"));
    return acceptLoad;
  }

  std::string Value = "v";
  bool acceptLoad = true;
  bool throwOnLoad = false;
  int saves = 0;
  int32_t lastCount = -1;
  void* lastContext = nullptr;
  std::vector<std::string> loaded;
  std::vector<std::string> loadedNames;
  std::vector<uint8_t> seenFlags;
};

// A preset control: records captions, enabled states and repaint requests.
class FakeControl : public YPresetControlView {
 public:
  void SetPresetCaption(const YString& text, int32_t icon, bool singleLine) override {
    caption = text.ToUTF8();
    captionIcon = icon;
    captionSingleLine = singleLine;
  }
  void SetPresetEnabled(bool on) override { enabled = on; }
  bool HasControl() const override { return created; }
  void RefreshControl() override { ++refreshes; }
  void UpdateLayoutTree() override { ++layouts; }
  void Invalidate() override { ++invalidates; }

  std::string caption;
  int32_t captionIcon = -1;
  bool captionSingleLine = false;
  bool enabled = false;
  bool created = false;
  int refreshes = 0;
  int layouts = 0;
  int invalidates = 0;
};

// Scripted answers of the name-and-information dialog, one per call; running out cancels.
struct DialogAnswer {
  std::string name;
  std::string info;
};
struct PromptScript {
  std::deque<DialogAnswer> answers;
  std::vector<std::string> shownNames;
  std::vector<std::string> shownInfos;
  uint32_t modifiers = 0;
};
inline PromptScript*& Script() {
  static PromptScript* script = nullptr;
  return script;
}
inline bool ScriptedEditWithInfo(void*, const YString&, YString& text, const YString&, YString& info, bool,
                                 const YCharacterFilter*, bool) {
  PromptScript& s = *Script();
  s.shownNames.push_back(text.ToUTF8());
  s.shownInfos.push_back(info.ToUTF8());
  if (s.answers.empty()) return false;
  text = Text(s.answers.front().name);
  info = Text(s.answers.front().info);
  s.answers.pop_front();
  return true;
}
inline uint32_t ScriptedModifiers() { return Script()->modifiers; }

// Counts the store's events.
struct EventCounter : YEventReceiver {
  void OnChanged(const YPresetChangedArgs& args) {
    ++changed;
    lastControl = args.ownerControl;
  }
  void OnRandom(const YPresetStoreArgs& args) {
    ++random;
    lastStore = args.store;
  }
  int changed = 0;
  int random = 0;
  void* lastControl = nullptr;
  YPresetManager* lastStore = nullptr;
};

// A presets window that counts what happens to it.
struct WindowCounts {
  int made = 0;
  int destroyed = 0;
};
inline WindowCounts& Windows() {
  static WindowCounts counts;
  return counts;
}
class ProbeWindow : public YPresetsWindow {
 public:
  explicit ProbeWindow(const YPresetManager& store) : YPresetsWindow(store) { ++Windows().made; }
  ~ProbeWindow() override { ++Windows().destroyed; }
  void Activate() override { ++activations; }
  int activations = 0;
};
inline std::unique_ptr<YPresetsWindow> MakeProbeWindow(YPresetManager& store, void*) {
  return std::make_unique<ProbeWindow>(store);
}

// A fresh data root (user/ and common/) and clipboard per test, scripted prompts, a seeded random
// state; every store is the test's own.
class YPresetManagerTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    UseAsDataRoot();
    MakeFolder("user");
    MakeFolder("common");
    previousClipboard_ = yplatform::SetClipboard(&clipboard_);
    Script() = &script;
    hooks_.showEditDialogWithInfo = &ScriptedEditWithInfo;
    hooks_.getKeyModifiers = &ScriptedModifiers;
    previousHooks_ = SetPromptHooks(&hooks_);
    YRandom::Seed(0x1234ABCDull);
    ExtendedPresetTools.store(false);
    Windows() = WindowCounts();
    previousFactory_ = SetPresetsWindowFactory(&MakeProbeWindow);
  }
  void TearDown() override {
    SetPresetsWindowFactory(previousFactory_);
    SetPromptHooks(previousHooks_);
    Script() = nullptr;
    yplatform::SetClipboard(previousClipboard_);
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }

  // A store targeted at name (the default place) with the recording owner.
  std::unique_ptr<YPresetManager> MakeStore(const std::string& name = "TunerSettings") {
    auto store = std::make_unique<YPresetManager>();
    store->SetTarget(&owner, Text(name), &ownerControl, YString());
    return store;
  }
  // Writes a preset file as text XML (the loader takes every form).
  void WriteFile(const std::string& leaf, const std::string& xml) {
    MakeFile(leaf, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml);
  }
  // The file as a tree.
  std::unique_ptr<YXMLItem> ReadFile(const std::string& leaf) {
    auto tree = std::make_unique<YXMLItem>();
    EXPECT_TRUE(tree->LoadFromFile(Name(leaf)).IsComplete()) << leaf;
    return tree;
  }
  // The names of a preset list, in order ("~" for an unnamed one).
  static std::vector<std::string> Names(const YPresetManager::PresetList& list) {
    std::vector<std::string> names;
    for (const YXMLItem* item : list) {
      const std::string name = AttributeOf(*item, "name");
      names.push_back(name == "<none>" ? "~" : name);
    }
    return names;
  }

  RecordingOwner owner;
  FakeControl ownerControl;
  PromptScript script;
  yplatform::YInProcessClipboard clipboard_;

 private:
  yplatform::YPlatformClipboard* previousClipboard_ = nullptr;
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  YPresetsWindowFactory previousFactory_ = nullptr;
};

// ---- the shared random state, step by step ----

// Seeds the shared state so that its next draw is value (the state step is inverted: the
// multiplier is odd, so it has an inverse modulo 2^48).
inline void SeedNextDraw(uint32_t value) {
  uint64_t inverse = YRandom::kMultiplier;  // right in 3 bits; each step doubles them
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::kMultiplier * inverse;
  const uint64_t next = uint64_t{value} << 16;
  YRandom::Seed(((next - YRandom::kIncrement) * inverse) & YRandom::kMask);
}

// The next n draws of the shared state, without advancing it.
inline std::vector<uint32_t> NextDraws(int32_t n) {
  std::vector<uint32_t> draws;
  uint64_t state = YRandom::State();
  for (int32_t i = 0; i < n; ++i) {
    state = YRandom::Next(state);
    draws.push_back(static_cast<uint32_t>(state >> 16));
  }
  return draws;
}

// How many draws lead from state before to state after (-1 when not within limit).
inline int32_t DrawsBetween(uint64_t before, uint64_t after, int32_t limit = 10000) {
  uint64_t state = before & YRandom::kMask;
  for (int32_t n = 0; n <= limit; ++n) {
    if (state == (after & YRandom::kMask)) return n;
    state = YRandom::Next(state);
  }
  return -1;
}

}  // namespace preset_test
