// YPresetManager: the module preset manager that a YSwitchParameter may own. The preset system
// implements it; a switch only runs its three hooks.
//
//   module.Enabled.SetPresetManager(std::make_unique<YModulePresets>(module));
//   module.Enabled.Randomize();        // the manager's preset randomizer
//   module.Enabled.RefreshControl();   // the switch's control, then the manager's
//
// Threads: the editor thread (randomize, controls) and the thread that stores the state.
#pragma once

struct YStoreContext;

class YPresetManager {
 public:
  virtual ~YPresetManager() = default;

  // Applies a random preset (draws from the shared random state).
  virtual void Randomize() = 0;
  // Brings the manager's own controls up to date.
  virtual void UpdateControl() = 0;
  // Saves or loads the selection; the context's item is the switch's child item for the manager.
  virtual void StoreSelection(const YStoreContext& context) = 0;
};
