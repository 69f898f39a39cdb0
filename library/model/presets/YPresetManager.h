// YPresetManager: the preset store of one owner (a plug-in, a module, an editor, a generator). It
// keeps the owner's presets in one preset file, holds the file as a settings tree (Tree), knows the
// current preset and tells the preset controls and listeners about changes. It never interprets a
// preset's content: it hands preset elements to the owner's SavePreset and LoadPreset.
//
//   YPresetManager store;
//   store.SetTarget(&plugin, YString("TunerSettings"), nullptr, YString());
//   store.LoadAdjacentPreset(control, +1);        // "Next": reads the file when it changed
//   store.CreatePreset(control, YString("Warm"));  // appended at the top level and written at once
//
// The file: "<StoreName>.presets" in the per-user data folder (or ExplicitFilePath), root element
// "<StoreName>presets", "preset" and "Directory" elements below it. Presets are packed on every
// write: the element keeps "name", "info", "compressed", "Favourite", "ExchangeIndex" and the
// randomizer's weights ("Probability" + any suffix), and its
// value holds the whole unpacked element as compressed YBX. Every change is written at once
// (SavePresetFile); there is no unsaved state. A file that exists but cannot be read is never
// overwritten: it is moved to "<file>.unreadable" (numbered when taken) before the next write.
//
// A switch parameter may own a store for its group (YPresetManagerPluginGroupBase); it runs the
// three hooks Randomize, UpdateControl and StoreSelection, which derived stores may replace.
//
// Randomize breeds a preset from the presets of the file (a "Randomizer" or "Randomizer Multi"
// folder when there is one), applies it as an unnamed preset and clears the current preset; see
// YPresetManagerRandomize.cpp for the attributes preset authors steer it with.
//
// Threads: the GUI thread only (button and menu handlers, the presets window, the style loader);
// the store takes no lock. Events fire synchronously on that thread. Failures of the owner's load
// count as not applied, and a preset not applied never becomes current; failures to write the file
// reach the caller as YException, with the change kept in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/files/YFileStamp.h"
#include "core/settings/YSettingsLimits.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"

struct YStoreContext;
class YException;
class YModule;
class YPresetableObject;
class YPresetControlView;
class YPresetsWindow;
class YStringArray;

// The argument of PresetChangedEvent: the owner control the preset was applied to.
struct YPresetChangedArgs {
  void* queue;  // reserved by YEvent
  void* ownerControl;  // the store's OwnerControl (a YPresetControlView), or null
  int64_t reserved;
};

// The argument of RandomizeDoneEvent and RandomPresetLoadedEvent: the store.
struct YPresetStoreArgs {
  void* queue;  // reserved by YEvent
  class YPresetManager* store;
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

// Shows the randomizer folders in navigation and in the folder tree, and the extra preset tools.
// Nothing in the system turns it on; it is off at start.
extern std::atomic<bool> ExtendedPresetTools;

class YPresetManager : public YEventReceiver {
 public:
  // The root flag that makes stored objects leave out what is not part of a preset.
  static constexpr uint8_t PresetFlag = YXMLItem::kFlagExcludeParameters;
  // The root flag of a tree the preset randomizer applies.
  static constexpr uint8_t RandomPresetFlag = YXMLItem::kFlagRandomizing;
  // Ids of the presets menu.
  static constexpr int32_t kMenuAdd = 100000;
  static constexpr int32_t kMenuPresets = 100001;
  static constexpr int32_t kMenuEdit = 100002;
  // The standard icon of the Presets button.
  static constexpr int32_t kPresetsIcon = 111;

  using PresetList = std::vector<YXMLItem*>;

  YPresetManager();
  // Releases the presets window first (it may look at the store), then the members.
  ~YPresetManager() override;

  // ---- the hooks a switch parameter runs (derived stores may replace them) ----

  // Breeds a random preset from the presets of the file and applies it (YPresetManagerRandomize.cpp).
  virtual void Randomize();
  // Brings the store's preset controls up to date (UpdateControls).
  virtual void UpdateControl() { UpdateControls(); }
  // Saves or loads the current-preset record in the context's item.
  virtual void StoreSelection(const YStoreContext& context);

  // The online exchange's host ("https://..."), empty by default: managers made afterwards take it
  // before the request path in ExchangeAddress. Any thread.
  static void SetExchangeHost(const YString& host);
  static YString GetExchangeHost();

  // ---- target ----

  // Sets Owner and OwnerControl. When the name differs from StoreName without regard to case, or
  // the path differs from ExplicitFilePath (paths compare exactly), Tree is emptied, the new name
  // and path are taken and the presets window is destroyed.
  void SetTarget(YPresetableObject* owner, const YString& storeName, YPresetControlView* ownerControl,
                 const YString& explicitFilePath);
  // Whether the store has a file to work on: a store name or an explicit path.
  bool IsTargeted() const noexcept { return !StoreName.IsEmpty() || !ExplicitFilePath.IsEmpty(); }
  // The "Presets" button: nothing when not targeted; a random preset with Ctrl held; else the window.
  void OnPresetsButtonClick(void* control);
  // Opens the presets window through the GUI's factory (or activates the open one).
  void OpenPresetsWindow(void* control);
  void DestroyPresetsWindow() noexcept;
  YPresetsWindow* GetPresetsWindow() const noexcept { return presetsWindow_.get(); }

  // ---- the preset file ----

  YString GetPresetFileName() const;
  // The per-user path, or with global the all-users copy (ExplicitFilePath itself when set).
  YString GetPresetFilePath(bool global) const;
  YString GetLegacyPresetFileName() const;
  // Empty with an explicit path.
  YString GetLegacyPresetFilePath() const;
  // Brings Tree up to date with the file: nothing when Tree has content and the file's stamp is the
  // one remembered; else reads the file (packing and writing it back when packing changed
  // anything), or when it is missing the legacy file, then the all-users file (neither written).
  void ReloadPresets();
  // Reads the file now: no stamp test and no fallbacks.
  void LoadPresetFile();
  // Remembers the stamp of CurrentFilePath; false when it cannot be read (or not targeted).
  bool RememberFileStamp();
  // Writes Tree to CurrentFilePath, packed (the sequence every change ends with). Throws when the
  // file cannot be written; Tree keeps the change.
  void SavePresetFile();
  // Packs the tree's presets and dissolves the sub-folders of "ONLINE EXCHANGE"; the number of
  // changes, or 0 when an unnamed "preset" with content stopped the walk.
  static int32_t CompressPresets(YXMLItem& tree);
  // Makes tree the preset's content: a packed value unpacked (its inflated size within limits,
  // else the limit's YException), an unpacked element copied.
  static void LoadPresetContent(const YXMLItem& element, YXMLItem& tree,
                                const YSettingsLimits& limits = YSettingsLimits::Default());
  // "SharedAttribute0" ... "SharedAttribute99" onto the tree, from the element or else its parent,
  // up to the first number neither has.
  static void CopySharedAttributes(const YXMLItem& element, YXMLItem& tree);
  // Raised whenever Tree is re-read, replaced or cleared: element pointers taken before are stale.
  uint64_t GetTreeGeneration() const noexcept { return generation_; }
  // Whether element is still one of Tree's as Tree stood at generation (a GetTreeGeneration taken
  // before): the tree was not re-read, replaced or cleared since, and a walk from its root still
  // reaches the element. Only addresses are compared, so an element freed meanwhile is never looked
  // at: code that held elements across a dialog or a message box (a modal loop may let the store
  // read its file again) asks before it touches them.
  bool StillHolds(const YXMLItem* element, uint64_t generation) const noexcept;
  // StillHolds, or else NotInStoreError is thrown.
  void CheckStillHolds(const YXMLItem* element, uint64_t generation) const;
  // "The preset or folder is no longer part of the preset store." (kErrorInvalidArgument): the
  // refusal of an element that is not, or no longer, one of Tree's.
  static YException NotInStoreError();

  // The module whose data folder holds preset files (null: the vendor's data folder itself); set it
  // before stores are targeted.
  static void SetDataModule(const YModule* module) noexcept;
  static const YModule* GetDataModule() noexcept;

  // ---- the list and navigation ----

  // Appends the folder's presets, then its folders' (sorted by name, stably), depth first. With
  // skipRandomizer (and ExtendedPresetTools off) the "Randomizer" folders of this folder are left out.
  static void CollectPresets(YXMLItem& folder, PresetList& list, bool skipRandomizer);
  // The enclosing folders' names and the preset's name, joined by '~'.
  static YString GetPresetPath(const YXMLItem& element);
  // GetPresetPath for a named preset whose path is not empty, else '~' and its index in the list.
  static YString GetPresetID(const YXMLItem& element, const PresetList& list);
  // The listed index of the preset with that ID, or -1. An ID in the index form ("~" and a number)
  // or a path that names no preset the forms reach is also looked for among the named presets' paths,
  // so a preset in a folder without a name ("~Deep") is found by its own ID.
  static int32_t FindPresetIndexByID(YXMLItem& root, const PresetList& list, const YString& id);
  // Applies one preset to Owner (not the current preset); true when applied.
  bool LoadPresetElement(YXMLItem& element, void* control);
  // "Previous" (-1) and "Next" (+1): applies the preset and makes it current. False when there is
  // no preset, or when the owner did not apply it (refused, threw, a packed value that does not
  // unpack): the current preset, the controls and the window then stay as they were.
  bool LoadAdjacentPreset(void* control, int32_t step);
  // A random preset (up to ten draws for one that is not current), applied and made current as
  // LoadAdjacentPreset does, with the same answer.
  bool LoadRandomPreset(void* control);
  // The captions of the first limit top-level presets (empty for one without "name").
  void CollectPresetCaptions(void* parent, YStringArray& captions, int32_t limit);
  // The index-th top-level preset; throws "Preset hasn't been found." when there are fewer.
  YXMLItem& GetTopLevelPreset(int32_t index);
  void GetTopLevelPresetContent(int32_t index, YXMLItem& tree);
  // Shows the current preset's name on PresetsButton and enables the preset controls when targeted.
  void UpdateControls();
  // The bar that showed the store is going: PresetsButton becomes null and AttachedControls empty
  // (its storage freed); UpdateControls then touches nothing. The controls belong to the bar.
  void ForgetControls() noexcept;
  // Makes an element of Tree the current preset (its ID and name) without loading it, then
  // UpdateControls: the presets window's choice after the owner's settings were saved into it.
  void MakeCurrentPreset(const YXMLItem& element);

  // ---- saving and the clipboard ----

  // Overwrites the current preset with the owner's settings; throws "No preset is selected.".
  bool SaveCurrentPreset(void* control);
  // A new top-level preset with that name, without asking.
  void CreatePreset(void* control, const YString& name);
  // A new top-level preset named through the owner's dialog.
  void CreatePresetWithDialog(void* control, const YString& proposedName);
  // The owner's complete settings to the clipboard ("$" line, or text XML with Alt held).
  bool ClipboardCopy(void* control);
  // Settings from the clipboard to the owner; false when the clipboard holds no whole tree.
  bool ClipboardPaste(void* control);

  // ---- the randomizer (YPresetManagerRandomize.cpp) ----

  // Weight of each entry (a negative one counts as 0): with r = draw modulo their sum (0 for a sum
  // of 0), the first entry whose weight is not below what is left of r; -1 for an empty list.
  // Sums in 64 bits, so weights near the 32-bit limit still pick in proportion.
  static int32_t PickByWeight(const std::vector<int64_t>& weights, uint32_t draw) noexcept;
  // How many further presets are mixed in when "Iterations" is missing, with remaining candidates
  // left after the parent pick; multi mode breeds from more of them.
  static int32_t DefaultMixCount(int32_t remaining, bool multiMode) noexcept;

  // ---- members ----

  YString StoreName;
  YString ProbabilitySuffix;
  YString ExplicitFilePath;
  // Not owned: the object presets are saved from and loaded into, and the control shown again after.
  YPresetableObject* Owner = nullptr;
  YPresetControlView* OwnerControl = nullptr;
  YString ExchangeAddress;
  // Not owned: the Presets button and the further attached preset controls.
  YPresetControlView* PresetsButton = nullptr;
  std::vector<YPresetControlView*> AttachedControls;
  bool ShowPresetName = true;
  YString FileFilterDescription;
  YString FileFilterExtension;
  YEvent<YPresetChangedArgs> PresetChangedEvent;
  YEvent<YPresetStoreArgs> RandomizeDoneEvent;
  YEvent<YPresetStoreArgs> RandomPresetLoadedEvent;
  YPresetSelection CurrentPreset;
  YXMLItem Tree;
  YString CurrentFilePath;
  YFileStamp FileStamp;
  YString DefaultCaption;
  // What one load of the file or of a packed preset may build.
  YSettingsLimits LoadLimits = YSettingsLimits::Default();
  // Cleared: a file that cannot be read is still kept and moved aside before a write, but no
  // warning is shown (a store read in passing, where nobody could act on the box).
  bool ReportUnreadableFile = true;

 private:
  // The index form ("~" and a number) or the folder path of an ID, as the ID reads.
  static int32_t FindPresetIndexByIDForm(YXMLItem& root, const PresetList& list, const YString& id);
  // Reads path into a scratch tree and swaps it in on success; false when it failed.
  bool ReadIntoTree(const YString& path, bool packAndWriteBack);
  bool ReadFallbackIntoTree(const YString& path);
  void TakeTree(YXMLItem& loaded);
  void ClearTree() noexcept;
  void MarkUnreadable(const YString& path, const YString& reason);
  void MoveUnreadableAside();
  void FirePresetChanged();
  // The per-user file path, found once per target.
  const YString& UserFilePath();

  std::unique_ptr<YPresetsWindow> presetsWindow_;
  uint64_t generation_ = 0;
  YString userFilePath_;
  // The file that exists but could not be read, and its stamp then: it is reported once, not read
  // again until it changes, and moved aside before the next write.
  YString unreadablePath_;
  YFileStamp unreadableStamp_;
};
