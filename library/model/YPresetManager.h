// YPresetManager: the module preset manager that a YSwitchParameter may own. The preset system
// implements it; a switch only runs its three hooks.
//
//   module.Enabled.SetPresetManager(std::make_unique<YModulePresets>(module));
//   module.Enabled.Randomize();        // the manager's preset randomizer
//   module.Enabled.RefreshControl();   // the switch's control, then the manager's
//
// Threads: the editor thread (randomize, controls) and the thread that stores the state.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"

struct YStoreContext;
class YPresetableObject;

// The argument of PresetChangedEvent: the owner control the preset was applied to.
struct YPresetChangedArgs {
  void* queue;  // reserved by YEvent
  void* ownerControl;
  int64_t reserved;
};

// Name and ID of a store's current preset (stored as "CurrentPresetName" and "CurrentPresetID").
struct YPresetSelection {
  YString Name;
  YString ID;

  // Saving writes "CurrentPresetID" when the ID is not empty, never the name. Loading reads the ID
  // (empty when missing) and the name from "CurrentPresetName", or else from the ID: the part after
  // its last '~' (the preset's own name), or the whole ID when it has none.
  void Store(const YStoreContext& context);
};

class YPresetManager {
 public:
  virtual ~YPresetManager() = default;

  // Applies a random preset (draws from the shared random state).
  virtual void Randomize() = 0;
  // Brings the manager's own controls up to date.
  virtual void UpdateControl() = 0;
  // Saves or loads the selection; the context's item is the switch's child item for the manager.
  virtual void StoreSelection(const YStoreContext& context) = 0;

  // Points the store at its owner. The store name and the explicit file path are taken as given
  // (the file is read only when presets are listed, so nothing else is invalidated yet).
  void SetTarget(YPresetableObject* owner, const YString& storeName, void* ownerControl,
                 const YString& explicitFilePath) {
    Owner = owner;
    OwnerControl = ownerControl;
    StoreName = storeName;
    ExplicitFilePath = explicitFilePath;
  }
  // Whether the store has a file to work on: a store name or an explicit path.
  bool IsTargeted() const noexcept { return !StoreName.IsEmpty() || !ExplicitFilePath.IsEmpty(); }

  // The owner's preset name (forms the file name), the explicit file path (empty: the default place).
  YString StoreName;
  YString ExplicitFilePath;
  // Not owned: the object presets are saved from and loaded into, and the control shown again after.
  YPresetableObject* Owner = nullptr;
  void* OwnerControl = nullptr;
  // Fired after a preset was applied to the owner.
  YEvent<YPresetChangedArgs> PresetChangedEvent;
  YPresetSelection CurrentPreset;
};
