// YPresetsWindow: the preset store's handle on its open presets window. The window itself belongs
// to the GUI, which installs a factory; the store owns what the factory returns and destroys it on a
// target change and after navigation. Without a factory (headless, tests) nothing opens.
//
// The window shows elements of the store's Tree, which reloads replace. It remembers the store's
// tree generation when it was built and must rebuild (never touch its old element pointers) when
// TreeChanged says so.
//
//   SetPresetsWindowFactory([](YPresetManager& store, void* parent) -> std::unique_ptr<YPresetsWindow> {
//     return std::make_unique<YPresetsWindowControl>(store, parent);
//   });
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

class YPresetManager;

class YPresetsWindow {
 public:
  explicit YPresetsWindow(const YPresetManager& store) noexcept;
  virtual ~YPresetsWindow() = default;
  YPresetsWindow(const YPresetsWindow&) = delete;
  YPresetsWindow& operator=(const YPresetsWindow&) = delete;

  // Brings an already open window to the front.
  virtual void Activate() {}

  // True when the store's Tree was re-read, replaced or cleared since MarkTreeSeen (or since the
  // window was made): every element pointer the window holds is stale.
  bool TreeChanged() const noexcept;
  void MarkTreeSeen() noexcept;

 protected:
  const YPresetManager& store_;

 private:
  uint64_t seenGeneration_;
};

using YPresetsWindowFactory = std::unique_ptr<YPresetsWindow> (*)(YPresetManager& store, void* parent);
// Installs the factory (null: no window opens) and returns the previous one.
YPresetsWindowFactory SetPresetsWindowFactory(YPresetsWindowFactory factory) noexcept;
YPresetsWindowFactory GetPresetsWindowFactory() noexcept;
