/*
 * Builds the presets window of one store and keeps its folder tree and preset list in step with
 * the store's XML tree. Tree nodes and list rows point straight at the store's elements, so the
 * methods that use them first ask whether the store has replaced its tree, and rebuild if it has.
 * Refresh is the hub: a change of folder, search text or switch leads there, and it lists the
 * current folder again and sets captions, buttons and row dragging. Edits run through bound action
 * functions or YPresetEdits, whose outcome decides between a refresh and a rebuild. A factory at
 * the end creates and opens the window.
 */
#include "gui/presets/YPresetsWindowControl.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "core/text/YSearchQuery.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/text/YEdit.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/layout/YSideLayout.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/presets/YPresetsWindowActions.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetEdits.h"
#include "model/presets/YPresetListing.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

constexpr uint8_t kRowCaptionAlignment = 24;
constexpr uint8_t kIconCaptionAlignment = 0;
constexpr int32_t kListCaptionType = 1;
// 20 folders or more open with only the first level shown.
constexpr int32_t kAutoOpenFolderCount = 20;
constexpr int32_t kIconFavourite = 109;
constexpr int32_t kIconRandomize = 112;
constexpr int32_t kIconPrevious = 9;
constexpr int32_t kIconNext = 8;
constexpr int32_t kIconAdd = 12;
constexpr int32_t kIconPencil = 48;
constexpr YSize kInitialSize{640, 520};

YCaptionRef Text(const char* text) { return YCaptionRef(YString(text), kRowCaptionAlignment); }
YCaptionRef Icon(int32_t icon) { return YCaptionRef::FromIcon(icon, kIconCaptionAlignment); }

// Built on the first call and kept. UpdateButtonStates compares folder names with it to find the
// folder that takes no new sub-folders and no imports.
const YString& ExchangeFolderName() {
  static const YString name("ONLINE EXCHANGE");
  return name;
}

// A name other than the first two falls through to the "Sort" key, so a new switch needs its own
// static and its own comparison here; without them it would share the attribute of "Sort".
const YHashedName& StateKey(const char* name) {
  // Three fixed keys; a tiny table keeps them built once.
  static const YHashedName autoOpen(YString("AutoOpen"));
  static const YHashedName favourites(YString("ShowFavourite"));
  static const YHashedName sort(YString("Sort"));
  const YString wanted(name);
  if (wanted == YString("AutoOpen")) return autoOpen;
  if (wanted == YString("ShowFavourite")) return favourites;
  return sort;
}

// A missing attribute gives the fallback, and a number other than 0 counts as on. LoadState passes
// the switch's present value as the fallback, so a state saved without the attribute leaves the
// switch as it was.
bool ReadSwitch(const YXMLItem& item, const char* name, bool fallback) {
  const YXMLAttribute* attribute = item.FindAttribute(StateKey(name));
  return attribute != nullptr ? attribute->GetValue().ToInt32() != 0 : fallback;
}

// The folder holding element: itself or its first "Directory" ancestor, or the topmost element.
YXMLItem& EnclosingFolder(YXMLItem& element) {
  // The search starts at the element itself, so a folder is its own answer. An element with no
  // folder above it ends at the topmost element, which has no parent; the result therefore refers
  // to an existing element in either case.
  YXMLItem* item = &element;
  while (!preset_tree::IsFolder(*item) && item->GetParent() != nullptr) item = item->GetParent();
  return *item;
}

// The first "preset" element in depth-first order, or null.
const YXMLItem* FirstPreset(const YXMLItem& root) {
  // Walks without recursion: down to the first child where there is one, otherwise on to the next
  // sibling. With a root holding an empty folder A and then a preset B, the walk looks at A, finds
  // no child, steps to B and returns it. A root without children skips the loop and gives null.
  for (const YXMLItem* item = root.GetFirstSubitem(); item != nullptr;) {
    if (preset_tree::IsPreset(*item)) return item;
    if (item->GetFirstSubitem() != nullptr) {
      item = item->GetFirstSubitem();
      continue;
    }
    // At the last sibling the walk climbs until an ancestor has a next sibling. Reaching root
    // again means the subtree is used up; the test must come before the next step, or the walk
    // would go on into root's own siblings.
    while (item != nullptr && item->GetNext() == nullptr) {
      item = item->GetParent();
      if (item == &root) return nullptr;
    }
    if (item != nullptr) item = item->GetNext();
  }
  return nullptr;
}

}  // namespace

// ---- construction ----

YPresetsWindowControl::YPresetsWindowControl(YPresetManager& store, YControl& owner)
    : YControl(&owner.GetModule()->GetRootControl(), YString("Presets_") + store.StoreName),
      YPresetsWindow(store),
      store_(store),
      extended_(ExtendedPresetTools.load(std::memory_order_relaxed)) {
  // A first size that holds the tree and the list; the saved state and the user size it from there.
  SetFlag(YControlFlag::AutoMinimumWidth, true);
  SetFlag(YControlFlag::AutoMinimumHeight, true);
  SetSize(kInitialSize);
  InitWindow(owner.GetWindow(), store.DefaultCaption.IsEmpty() ? YString("Presets") : store.DefaultCaption, false,
             {}, {}, false);
  SetFlag(YControlFlag::AutoSaveState, true);
  SetFlag(YControlFlag::SaveWindowPos, true);
  SetFlag(YControlFlag::SaveWindowSize, true);
  SetFlag(YControlFlag::SaveSubControlState, true);
  SetFlag(YControlFlag::ResizableX, true);
  SetFlag(YControlFlag::ResizableY, true);
  // The store reads its presets before any node or row is made, and MarkTreeSeen then notes that
  // tree as the one this window shows. In the other order the first RebuildIfStale would see a
  // changed tree.
  store_.ReloadPresets();
  MarkTreeSeen();
  SetHelp(YString("<name>Preset management window</name> provides management for your presets."));
  BindAction(AddBarButton(*this, "Backup", Text("Backup"),
                          "<name>Backup</name> button lets you backup presets for all Vornhalt software into a "
                          "single file, so you can transfer it to a different machine and restore the presets there "
                          "for example."),
             &BackupAllPresets);
  BindAction(AddBarButton(*this, "Restore", Text("Restore from backup"),
                          "<name>Restore from backup</name> button lets you restore presets for all Vornhalt software "
                          "from a single file created by the <reference>Backup</reference> button."),
             &RestoreAllPresets);

  // The unique_ptr holds the root until a tree control exists to take it, so an exception thrown
  // between here and the release below still frees the nodes.
  auto root = std::make_unique<YPresetTreeItem>();
  root->SetFlags(YPresetFolderTree::kFolderItemFlags);
  try {
    // A failure here is shown over the owner, since this window is not open yet; RebuildFolderTree
    // does the same work later and reports over the window itself.
    YPresetFolderTree::BuildFolderItems(*root, store_.Tree);
  } catch (const YException& e) {
    // The file stays as it is; the window shows the root until the folder is mended.
    ShowErrorMessage(&owner, e.GetMessage());
    // Refresh returns early for a node without an element, so the root must have one even when the
    // folders could not be built; with it, the presets of the root can still be listed.
    root->SetFolderElement(&store_.Tree);
  }

  const YXMLItem* first = FirstPreset(store_.Tree);
  // The first preset found decides for the whole store: a name attribute on it makes the store a
  // named one. A store with no preset counts as unnamed. The answer must be known before the Build
  // methods run, because search, information, favourites, sorting and renaming are built for named
  // stores only, and RebuildFolderTree does not decide it again.
  namedPresets_ = first != nullptr && first->FindAttribute(preset_tree::NameKey()) != nullptr;
  // A starting value: 19 folders leave the switch off, 20 turn it on. LoadState replaces it when
  // the saved state holds the switch. It is set before BuildTreeControls, which closes the first
  // level and sets the tree's flags from it.
  autoOpen_ = store_.Tree.CountSubitemsRecursive(preset_tree::kDirectoryTag) >= kAutoOpenFolderCount;

  // One row of two columns: the folder tree goes into the left cell and the preset list into the
  // right one, once both have been built.
  splitter_ = new YSplitter(this, YString("splitter"), false);
  splitter_->SetGrid(2, 1);
  // The folders take a third of the width until the user or the saved state moves the split.
  splitter_->SetTrackSize(YSplitterAxis::Column, 0, 1.0);
  splitter_->SetTrackSize(YSplitterAxis::Column, 1, 2.0);
  splitter_->SetFlag(YControlFlag::EnableSaveState, true);
  splitter_->SetFlag(YControlFlag::SaveSubControlState, true);

  tree_ = new YPresetFolderTree(splitter_, YString("tree"));
  // Ownership passes to the tree here: ApplyAutoOpenBit sets kOwnsNodes, and root_ stays as a
  // plain pointer that must be cleared whenever the tree deletes its nodes. root_ has to be set
  // before BuildTreeControls, which may close the root's children.
  root_ = root.release();
  tree_->SetRootNode(root_);
  BuildTreeControls();
  list_ = new YPresetListBox(splitter_, YString("listbox"), *this);
  BuildListControls();
  splitter_->SetCellControl(0, 0, tree_);
  splitter_->SetCellControl(1, 0, list_);

  YPresetManager::PresetList presets;
  YPresetManager::CollectPresets(store_.Tree, presets, false);
  // The current preset is found by its ID in a flat list of the store's presets. An index outside
  // that list means it is not in this tree, and the window then starts with a plain Refresh.
  const int32_t index = YPresetManager::FindPresetIndexByID(store_.Tree, presets, store_.CurrentPreset.ID);
  if (index >= 0 && index < static_cast<int32_t>(presets.size())) {
    // Kept beyond this first reveal because loading the saved state moves the tree and the list to
    // their saved places; LoadState then reveals this preset once more.
    pendingPreset_ = presets[static_cast<size_t>(index)];
    RevealPreset(*pendingPreset_);
  } else {
    Refresh();
  }
  // The first listing above ran while search_ and info_ were still null, so Refresh and
  // ShowPresetInformation must go on accepting null for both. They also stay null for unnamed
  // stores.
  BuildBottomRows();
  // The bottom rows take their strips first; the splitter fills what is left.
  SetClientControl(splitter_);
  // Every part measures itself, so the rows of buttons and the fields take the room their captions need.
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
  list_->SetFocus();
}

YPresetsWindowControl::~YPresetsWindowControl() {
  // Nothing posted to the window may reach it once it goes; the bar buttons leave the controls'
  // listener lists before the controls go.
  DisconnectAll();
  barButtons_.clear();
}

void YPresetsWindowControl::Activate() {
  if (IsShown())
    ActivateNativeWindow();
  else
    Open();
}

// ---- building ----

YBarButton& YPresetsWindowControl::AddBarButton(YControl& holder, const char* name, const YCaptionRef& caption,
                                                const char* help) {
  // The window owns the button through barButtons_, while the holder just gets it as a listener.
  // The returned reference outlives later additions: when the vector grows it moves the pointers,
  // not the buttons.
  auto button = std::make_unique<YBarButton>(YString(name), caption, false);
  if (help != nullptr) button->SetHelpText(YString(help));
  YBarButton& made = *button;
  barButtons_.push_back(std::move(button));
  holder.AddAppearanceListener(made);
  return made;
}

YButton* YPresetsWindowControl::AddRowButton(YControl& parent, YLayout& row, const char* name,
                                             const YCaptionRef& caption, const char* help, bool tabStop) {
  auto* button = new YButton(&parent, YString(name), caption);
  if (help != nullptr) button->SetHelp(YString(help));
  button->SetFlag(YControlFlag::TabStop, tabStop);
  row.AddControlNoSpace(*button);
  rowButtons_.push_back(button);
  return button;
}

// Runs before the list exists. The tree's change event is connected here already, and a Refresh it
// causes in that time returns because list_ is still null.
void YPresetsWindowControl::BuildTreeControls() {
  YPresetFolderTree& tree = *tree_;
  tree.SetCaption(YString("Folders"), kListCaptionType);
  tree.SetLayoutRatio({1, tree.GetLayoutRatio().height});
  // As tall as the list beside it.
  tree.SetMinimumClientSize({tree.GetMinimumClientSize().width, 300});
  tree.SetFlag(YControlFlag::EnableSaveState, true);
  tree.SetDropTarget(this);
  tree.SetHelp(YString(
      "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at "
      "the bottom of the window to create, rename or delete sub-folders. Note that these are not actual files & "
      "folders on disk, but are records in the preset database."));
  ApplyAutoOpenBit();
  if (autoOpen_) CloseRootChildren();
  tree.ListChanged.AddCallback(this, &YPresetsWindowControl::OnTreeChanged);

  YBarButton& autoOpen = AddBarButton(
      tree, "AutoOpen", Text("Auto-open"),
      "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all sub-folders are "
      "visible, whenever you select one. This makes it easier to browse through large structures containing many "
      "folders. The switch also makes the browser show all presets available in the selected folder including all "
      "sub-folders (except when you select the root folder).");
  autoOpen.SetToggle(true);
  // The button is bound to the field itself, so its click handler receives no value and reads
  // autoOpen_ instead. The Show and Sort switches of the list work in the same way.
  autoOpen.SetValue(YBoolRef::Bind(autoOpen_));
  autoOpen.Clicked.AddCallback(this, &YPresetsWindowControl::OnAutoOpen);
  AddBarButton(tree, "OpenAll", Text("Open all"),
               "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be "
               "handy when editing large preset structures.")
      .Clicked.AddCallback(this, &YPresetsWindowControl::OnOpenAll);
  AddBarButton(tree, "CloseAll", Text("Close all"),
               "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy "
               "when editing large preset structures.")
      .Clicked.AddCallback(this, &YPresetsWindowControl::OnCloseAll);

  auto* rowA = new YSideLayout(tree, YSideLayout::kBottom);
  auto* rowB = new YSideLayout(tree, YSideLayout::kBottom);
  (void)new YSideLayout(tree, YSideLayout::kBottom);  // row C stays empty
  // The pointers are kept because UpdateButtonStates enables and disables these buttons with the
  // chosen folder. It uses folderAdd_, folderRename_, folderDelete_ and folderImport_ without a
  // null test, so these four must be built in every case.
  folderAdd_ = AddRowButton(tree, *rowB, "add", Text("Add"), "<name>Add</name> button creates a new folder in the tree",
                            false);
  folderRename_ = AddRowButton(tree, *rowB, "rename", Text("Rename"),
                               "<name>Rename</name> button lets you rename the selected folder.", false);
  folderDelete_ = AddRowButton(tree, *rowB, "delete", Text("Delete"),
                               "<name>Delete</name> button deletes the folder including all the presets and subfolders "
                               "in it.",
                               false);
  folderExport_ = AddRowButton(
      tree, *rowA, "export", Text("Export"),
      "<name><img icon=export> Export</name> button lets you export the selected folder including all presets and "
      "sub-folders into a file, which you can then transfer to any computer. Or just use as a back-up.",
      false);
  folderImport_ = AddRowButton(
      tree, *rowA, "import", Text("Import"),
      "<name><img icon=import> Import</name> button lets you import a file containing presets and sub-folders and "
      "add it to the selected folder. The importer will ask you whether to destroy the original contents, so that "
      "the new presets replace previous ones, or to keep both.",
      false);
  if (extended_) {
    BindAction(AddRowButton(tree, *rowA, "importall", Text("Import all"),
                            "<name><img icon=import> Import all</name> button lets you import all files from the "
                            "specified directory and add them to the selected folder.",
                            false),
               &ImportAllPresetFiles);
    BindAction(AddRowButton(tree, *rowA, "importall", Text("Authors"),
                            "<name><img icon=analyse> Authors</name> displays a report of the authors creating the "
                            "presets.",
                            false),
               &ShowPresetAuthors);
  }
  BindAction(folderAdd_, &NewFolder);
  BindAction(folderRename_, &RenameFolder);
  BindAction(folderDelete_, &DeleteFolder);
  BindAction(folderExport_, &ExportPresetFolder);
  BindAction(folderImport_, &ImportPresetFolder);
}

void YPresetsWindowControl::BuildListControls() {
  YPresetListBox& list = *list_;
  list.SetCaption(YString("Presets"), kListCaptionType);
  list.SetMinimumClientSize({150, 300});
  list.SetFlag(YControlFlag::EnableSaveState, true);
  list.SetHelp(YString(
      "<name>Presets list</name> contains all presets available in the selected folder. <control>Double-click</control> "
      "on a preset or use <control>Load</control> button to load a preset. Use the buttons at the bottom of the list "
      "to perform additional changes. Please note that these are not actual files & folders on disk, but are records "
      "in the preset database."));
  list.ListChanged.AddCallback(this, &YPresetsWindowControl::OnSelectionChanged);
  list.Activated.AddCallback(this, &YPresetsWindowControl::OnListActivated);
  // Tells the window where a dragged row started and where it is now. Nothing is stored in the
  // file at this point; OnListDragFinished applies the move when the drag ends.
  list.ItemMoved.AddCallback(this, &YPresetsWindowControl::OnRowDragged);

  // Favourites and the sorted view are offered for named presets only. For an unnamed store their
  // switches have no button here.
  if (namedPresets_) {
    AddBarButton(list, "Favourite", Icon(kIconFavourite),
                 "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the "
                 "selected preset.")
        .Clicked.AddCallback(this, &YPresetsWindowControl::ToggleFavourite);
    YBarButton& show = AddBarButton(list, "ShowFavourite", MakeIconCaption(YString("Show"), kIconFavourite, 1),
                                    "<name><img icon=heartfull> Show</name> button shows only the favourite presets "
                                    "and hides the others.");
    show.SetToggle(true);
    show.SetValue(YBoolRef::Bind(showFavouritesOnly_));
    show.Clicked.AddCallback(this, &YPresetsWindowControl::OnSwitchClicked);
    YBarButton& sort = AddBarButton(list, "Sort", Text("Sort"),
                                    "<name><img icon=rotate> Sort</name> button shows the presets sorted "
                                    "alphabetically.");
    sort.SetToggle(true);
    sort.SetValue(YBoolRef::Bind(sortList_));
    sort.Clicked.AddCallback(this, &YPresetsWindowControl::OnSwitchClicked);
  }
  AddBarButton(list, "RandomPreset", Icon(kIconRandomize),
               "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current "
               "folder. This way you can quickly browse the presets in the folder in a completely random order.")
      .Clicked.AddCallback(this, &YPresetsWindowControl::LoadRandomRow);
  AddBarButton(list, "Previous", Icon(kIconPrevious),
               "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the "
               "current folder.")
      .Clicked.AddCallback(this, &YPresetsWindowControl::LoadPreviousRow);
  AddBarButton(list, "Next", Icon(kIconNext),
               "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current "
               "folder.")
      .Clicked.AddCallback(this, &YPresetsWindowControl::LoadNextRow);

  auto* rowD = new YSideLayout(list, YSideLayout::kBottom);
  auto* rowE = new YSideLayout(list, YSideLayout::kBottom);
  submit_ = AddRowButton(
      list, *rowD, "OnlinePresetExchange", Text("Submit preset"),
      "<name><img icon=network> Submit preset</name> button submits the selected preset to the online exchange "
      "servers and retrieves all the presets currently in the database. This feature serves as an online database of "
      "presets available for all the user community. Please do not submit garbage presets.",
      false);
  submit_->ButtonClicked.AddCallback(this, &YPresetsWindowControl::OnSubmitPreset);
  AddRowButton(list, *rowD, "OnlinePresetExchange", Text("Download presets"),
               "<name><img icon=network> Download presets</name> button retrieves all the presets currently in the "
               "database. This feature serves as an online database of presets available for all the user community. "
               "Please consider participating by submitting your presets as well.",
               false)
      ->ButtonClicked.AddCallback(this, &YPresetsWindowControl::OnDownloadPresets);
  load_ = AddRowButton(list, *rowE, "load", Text("Load"),
                       "<name>Load</name> button loads the specified preset. Please note that you can do the same thing "
                       "by double-clicking the preset itself or pressing the Enter key.",
                       false);
  load_->ButtonClicked.AddCallback(this, &YPresetsWindowControl::OnLoadClicked);
  BindAction(AddRowButton(list, *rowE, "add", Text("Add"),
                          "<name>Add</name> button creates a new preset using the current settings.", false),
             &AddPreset);
  if (extended_)
    BindAction(AddRowButton(list, *rowE, "add", MakeIconCaption(YString("Random"), kIconAdd, 1),
                            "<name><img icon=add> Add</name> button saves a new preset with a random name.", true),
               &AddRandomNamedPreset);
  if (extended_ && namedPresets_)
    BindAction(AddRowButton(list, *rowE, "randomrename", MakeIconCaption(YString("Random"), kIconPencil, 1),
                            "<name><img icon=pencil> Random rename</name> button changes the name of the preset to a "
                            "random name.",
                            true),
               &RandomRenamePreset);
  // presetRename_ stays null for an unnamed store, and sortPermanent_ below stays null unless the
  // tools are extended and the presets named. Code that uses either pointer has to test it.
  if (namedPresets_)
    presetRename_ = AddRowButton(list, *rowE, "rename", Text("Rename"),
                                 "<name>Rename</name> button lets you rename the selected preset.", false);
  replace_ = AddRowButton(list, *rowE, "replace", Text("Replace"),
                          "<name><img icon=replace> Replace</name> button replaces the selected preset by one with "
                          "current settings.",
                          false);
  presetDelete_ = AddRowButton(list, *rowE, "delete", Text("Delete"),
                               "<name>Delete</name> button deletes the selected preset.", false);
  if (extended_ && namedPresets_)
    sortPermanent_ = AddRowButton(list, *rowE, "sort", Text("Sort"),
                                  "<name><img icon=rotate> Sort</name> button sorts the presets by name. Please note "
                                  "that this change is permanent.",
                                  false);
  // BindAction ignores a null button, so the optional buttons need no test of their own here.
  BindAction(presetRename_, &RenamePreset);
  BindAction(replace_, &ReplacePreset);
  BindAction(presetDelete_, &DeletePreset);
  BindAction(sortPermanent_, &SortPresets);
}

void YPresetsWindowControl::BuildBottomRows() {
  AddCloseButton(Text("Close"));
  // An unnamed store gets the Close button and nothing more: there is no name or information to
  // search or show.
  if (!namedPresets_) return;
  auto* rowF = new YSideLayout(*this, YSideLayout::kBottom);
  search_ = new YEdit(this, YString("Search"), YString(), false);
  search_->SetLayoutBorder({search_->GetLayoutBorder().width, 8});
  search_->SetHelp(YString(
      "<name>Search</name> filters the list of available presets to those containing the keywords in name or "
      "information."));
  AddControlWithLabel(*this, Text("Search"), *search_);
  search_->Changed.AddCallback(this, &YPresetsWindowControl::OnSearchChanged);
  YButton* clear = AddRowButton(*this, *rowF, "Clear", Text("Clear"),
                                "<name>Clear</name> button deletes all text in the search field.", false);
  clear->SetLayoutRatio({0, clear->GetLayoutRatio().height});
  clear->ButtonClicked.AddCallback(this, &YPresetsWindowControl::OnClearSearch);

  auto* rowG = new YSideLayout(*this, YSideLayout::kBottom);
  info_ = new YEdit(this, YString("info"), YString(), false);
  info_->SetMultiLine(true);
  info_->SetReadOnly(true);
  info_->SetCaption(YString("Preset information"), kListCaptionType);
  info_->SetFlag(YControlFlag::Collapsable, true);
  // The field starts folded, so the list has the room until the user opens it.
  info_->SetCollapsed(true);
  info_->SetLayoutRatio({info_->GetLayoutRatio().width, 100});
  info_->SetMinimumClientSize({info_->GetMinimumClientSize().width, 80});
  info_->SetHelp(YString(
      "<name>Preset information</name> field contains optional information about the preset, which you can edit "
      "when creating or renaming the preset."));
  rowG->AddControl(*info_);
  BindAction(AddBarButton(*info_, "Edit", Text("Edit"), nullptr), &EditPresetInformation);
}

// ---- the buttons' actions ----

void YPresetsWindowControl::BindAction(YButton* button, Action action) {
  // Lets callers pass the pointer of a button that was not built for this store; nothing is
  // recorded or connected for it.
  if (button == nullptr) return;
  // One handler serves the bound buttons, and this table of button and function tells it what to
  // run. The button's address is the key, not its name: the two row buttons named "add" keep
  // separate actions. The address is only compared, so the same table holds bar buttons as well.
  actions_.emplace_back(button, action);
  button->ButtonClicked.AddCallback(this, &YPresetsWindowControl::OnActionClicked);
}

void YPresetsWindowControl::BindAction(YBarButton& button, Action action) {
  actions_.emplace_back(&button, action);
  button.Clicked.AddCallback(this, &YPresetsWindowControl::OnActionBarClicked);
}

YPresetsWindowControl::Action YPresetsWindowControl::GetButtonAction(const void* button) const noexcept {
  // The first entry with this address wins, so binding a second action to the same button would
  // have no effect. An unbound button gives null, and the click handlers then do nothing.
  for (const auto& [bound, action] : actions_)
    if (bound == button) return action;
  return nullptr;
}

void YPresetsWindowControl::OnActionClicked(const YControlClickArgs& args) {
  // The action may rebuild the window's contents or end the window, as adding a preset does with
  // result 2. Nothing is done here after it returns.
  if (const Action action = GetButtonAction(args.control)) action(*this);
}

void YPresetsWindowControl::OnActionBarClicked(const YBarButtonArgs& args) {
  if (const Action action = GetButtonAction(args.button)) action(*this);
}

// ---- contents ----

bool YPresetsWindowControl::RebuildIfStale() {
  // True means the nodes and rows were thrown away and made anew, so a caller must drop the
  // element and node pointers it took before the call. Callers therefore ask first and fetch their
  // selection afterwards; most simply stop, since the user chose something in the old contents.
  if (!TreeChanged()) return false;
  RebuildFolderTree();
  return true;
}

void YPresetsWindowControl::ApplyAutoOpenBit() {
  // Sets the whole flag byte rather than one bit, so a further tree flag must be added here or it
  // is lost at the next Refresh. kOwnsNodes has to stay in it, as the window does not delete the
  // nodes itself.
  uint8_t flags = static_cast<uint8_t>(YPresetFolderTree::kOwnsNodes | YPresetFolderTree::kShowRoot);
  if (autoOpen_) flags = static_cast<uint8_t>(flags | YPresetFolderTree::kOpenOnClick);
  tree_->SetTreeFlags(flags);
}

void YPresetsWindowControl::CloseRootChildren() {
  if (root_ == nullptr) return;
  // Closes the first level alone. Deeper nodes keep their own open state and show it again when
  // their parent is opened.
  for (YPresetTreeItem* child = root_->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    child->SetOpen(false);
  tree_->Actualise();
}

void YPresetsWindowControl::RebuildFolderTree() {
  // Every pointer into the old tree goes before anything else is looked at.
  MarkTreeSeen();
  // Rows and nodes go while their elements may already be freed, so this part must not read
  // through them. MarkTreeSeen stands before it because the Refresh at the end asks RebuildIfStale
  // again; a tree still counted as changed would start another rebuild from there, without end.
  list_->DeleteAllRows();
  pendingPreset_ = nullptr;
  currentFolder_ = nullptr;
  tree_->DeleteAllNodes();
  root_ = nullptr;
  auto root = std::make_unique<YPresetTreeItem>();
  root->SetFlags(YPresetFolderTree::kFolderItemFlags);
  try {
    YPresetFolderTree::BuildFolderItems(*root, store_.Tree);
  } catch (const YException& e) {
    ShowErrorMessage(static_cast<YControl*>(this), e.GetMessage());
    // As in the constructor, the root keeps an element even when its folders could not be built,
    // so Refresh can list what lies directly in it.
    root->SetFolderElement(&store_.Tree);
  }
  root_ = root.release();
  tree_->SetRootNode(root_);
  if (autoOpen_) CloseRootChildren();
  tree_->Actualise();
  // Fills the list again. When the new tree has no current node, Refresh makes the root current,
  // so a rebuild does not bring back the folder that was open before.
  Refresh();
}

void YPresetsWindowControl::UpdateFolderCaptions(YPresetTreeItem& node, const YSearchQuery* query) {
  // Visits node and everything below it; passing node as the limit keeps the walk inside that
  // subtree. The captions are made anew with the query, or without one when nothing is searched,
  // so folders must be captioned again whenever the search text or the number of presets changes.
  for (YPresetTreeItem* n = &node; n != nullptr; n = YPresetFolderTree::NextInTree(n, &node)) {
    YXMLItem* folder = n->GetFolderElement();
    if (folder == nullptr) continue;
    YCaptionRef caption(YString(), kTextAlignVCenter);
    caption.Edit().SetMarkup(FolderCaptionMarkup(*folder, n->GetName(), n->GetParent() == nullptr, query));
    n->SetCaption(caption);
  }
}

void YPresetsWindowControl::Refresh() {
  // Changing rows or the current node can raise events whose handlers call Refresh again; the flag
  // stops that inner call. The null tests cover the time in the constructor when tree and list are
  // not both built.
  if (refreshing_ || tree_ == nullptr || list_ == nullptr) return;
  // Must come before refreshing_ is set. The rebuild ends in its own call of Refresh, which would
  // return at once under the flag and leave the list empty.
  if (RebuildIfStale()) return;
  // Clears the flag on each way out, including the early returns below and an exception. A flag
  // left set would turn later refreshes into nothing.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  };
  refreshing_ = true;
  Guard guard{refreshing_};
  InvalidateSelf();
  // The selection is remembered as a row number, not as a preset. That suits an edit that keeps
  // the rows in place; where the order changes, as in RefreshAfterSort, the caller selects the
  // preset itself afterwards.
  const int32_t selected = list_->GetSelectedIndex();
  list_->DeleteAllRows();
  ApplyAutoOpenBit();
  currentFolder_ = tree_->GetCurrentNode();
  // No current node, as after a rebuild, means the root is shown, and the tree is told so that
  // both agree on the folder.
  if (currentFolder_ == nullptr) {
    currentFolder_ = root_;
    tree_->SetCurrentNode(root_);
  }
  if (currentFolder_ == nullptr || currentFolder_->GetFolderElement() == nullptr) return;
  YXMLItem& folder = *currentFolder_->GetFolderElement();
  const bool isRoot = currentFolder_ == root_;

  const YString text = search_ != nullptr ? search_->GetText() : YString();
  YSearchQuery query;
  const bool searching = !text.IsEmpty();
  if (searching) {
    try {
      CompilePresetSearch(text, query);
    } catch (const YException& e) {
      // A query that could not be built whole lists nothing half-matched: the list shows no rows.
      query.Clear(YKeep::Destroy, YFreeStorage::Yes);
      ShowErrorMessage(static_cast<YControl*>(this), e.GetMessage());
      // The rows were deleted above and nothing is listed in their place. Captions and buttons
      // keep the state of the listing before.
      return;
    }
  }
  const YSearchQuery* activeQuery = searching ? &query : nullptr;
  UpdateFolderCaptions(*root_, activeQuery);

  YPresetListOptions options;
  // The window's switches become option bits for ListPresets. With named presets, auto-open on and
  // the other two off, the value is kPresetListNamed | kPresetListAutoOpen.
  options.flags = (namedPresets_ ? kPresetListNamed : 0u) | (autoOpen_ ? kPresetListAutoOpen : 0u) |
                  (showFavouritesOnly_ ? kPresetListFavouritesOnly : 0u) | (sortList_ ? kPresetListSorted : 0u);
  options.query = activeQuery;
  options.owner = store_.Owner;
  options.context = static_cast<YControl*>(this);
  options.limits = store_.LoadLimits;
  // Measured in the list's own font. Every row is one line: the tallest caption is the row height,
  // so the list need not measure its rows a second time.
  YMeasuringDrawer measuring(*list_);
  int32_t rowHeight = 0;
  std::vector<YCaptionRef> measured;
  // ListPresets calls this for the captions it measures. Besides the width it answers, it leaves
  // two things for later: the made captions in measured and the greatest height in rowHeight. Both
  // are locals of Refresh, so options must not be used after it returns.
  options.measure = [&](const YString& caption, bool heart) {
    // The reference lasts until the next caption is added, when the vector may move its contents;
    // it is used within this one call only.
    const YCaptionRef& row = measured.emplace_back(YPresetListBox::MakeRowCaption(caption, heart));
    int32_t width = 0;
    int32_t height = 0;
    row.Get().GetSize(row, measuring.Get(), width, height);
    rowHeight = std::max(rowHeight, height);
    return width;
  };
  // Tells whether rows may come from sub-folders too: while searching, or with auto-open in a
  // folder other than the root. Auto-open at the root lists the root's own presets, so
  // hasSubfolders stays false there even if the root has folders.
  const bool subtree = searching || (autoOpen_ && !isRoot);
  bool hasSubfolders = false;
  if (subtree)
    for (const YXMLItem* child = folder.GetFirstSubitem(); child != nullptr && !hasSubfolders; child = child->GetNext())
      hasSubfolders = preset_tree::IsFolder(*child);
  YPresetListing listing;
  try {
    // A result above zero asks for the file to be written. Saving stands in the same try, so when
    // writing fails the error is shown and the rows gathered until then are still put into the
    // list below.
    if (ListPresets(folder, isRoot, options, listing) > 0) store_.SavePresetFile();
  } catch (const YException& e) {
    query.Clear(YKeep::Destroy, YFreeStorage::Yes);
    ShowErrorMessage(static_cast<YControl*>(this), e.GetMessage());
  }
  // Unsorted, the rows come in the order they were measured: their captions are taken as made.
  const bool reuse = !sortList_ && measured.size() == listing.rows.size();
  // Equal counts are needed for the captions to match row by row. After a listing that broke off,
  // or one that measured another number of captions than it kept, the list makes its own.
  list_->SetRows(listing, namedPresets_, reuse ? &measured : nullptr);
  list_->SetListFlags(static_cast<uint8_t>(list_->GetListFlags() | YListControl::kDevicePixelHeight));
  list_->SetRequestedItemHeight(rowHeight);
  list_->UpdateColumns();
  // The same row number is selected again if the new list is long enough. With row 7 chosen and 5
  // rows left, nothing is selected here.
  if (selected >= 0 && selected < list_->GetCount()) list_->Select(selected, false);
  const uint8_t movable = YListBox::kItemsMovable;
  // Dragging rows is turned off when they may come from several folders, because a row's place
  // then says nothing about an order within one folder. The other box flags are kept as they are.
  list_->SetBoxFlags(static_cast<uint8_t>(hasSubfolders ? list_->GetBoxFlags() & ~movable : list_->GetBoxFlags() | movable));
  list_->UpdateItems();

  // Comes after SetRows, since the buttons depend on the new row count, and the information below
  // on the new selection.
  UpdateButtonStates(hasSubfolders);
  ShowPresetInformation();
}

void YPresetsWindowControl::UpdateButtonStates(bool hasSubfolders) {
  const int32_t n = list_->GetCount();
  const bool other = currentFolder_ != root_;
  // A folder below the root counts as the exchange folder by its name, whatever its case and
  // depth. Adding and importing are disabled for it, while renaming and deleting stay possible.
  const bool exchange =
      other && currentFolder_->GetName().CompareRangeNoCase(0, ExchangeFolderName(), 0, INT32_MAX) == 0;
  folderAdd_->SetEnabled(!exchange);
  folderImport_->SetEnabled(!exchange);
  folderRename_->SetEnabled(other);
  folderDelete_->SetEnabled(other);
  for (YButton* button : {load_, presetRename_, replace_, presetDelete_, submit_})
    if (button != nullptr) button->SetEnabled(n > 0);
  // The permanent sort reorders the children of the current folder alone, so it is not offered
  // while the rows may also come from its sub-folders.
  if (sortPermanent_ != nullptr) sortPermanent_->SetEnabled(n > 0 && !hasSubfolders);
}

bool YPresetsWindowControl::ListsOwnPresets() const {
  // Says whether the rows are those of the current folder alone, which is what the two short
  // refreshes below rely on. Auto-open at the root passes; auto-open in a sub-folder or a search
  // text does not. The list's folder must also still be the tree's current node, or the rows would
  // belong to another folder.
  const bool searching = search_ != nullptr && !search_->GetText().IsEmpty();
  return !searching && !(autoOpen_ && currentFolder_ != root_) && currentFolder_ != nullptr &&
         currentFolder_ == tree_->GetCurrentNode() && currentFolder_->GetFolderElement() != nullptr;
}

// A large folder is not listed and measured again for a change that keeps its rows: these two
// follow the edit on the rows the list has.
void YPresetsWindowControl::RefreshAfterSort() {
  if (RebuildIfStale()) return;
  // The sorted view shows name order already; otherwise the rows follow the stored order.
  if (!ListsOwnPresets() || (!sortList_ && !list_->OrderRowsAs(*currentFolder_->GetFolderElement()))) {
    // Sorting frees nothing: the selection follows its preset to its new row.
    YXMLItem* selected = list_->GetSelectedPreset();
    // Refresh selects the old row number, which after sorting belongs to another preset. If the
    // preset in row 4 moved to row 1, row 4 would be chosen; the next line looks up the preset's
    // new row instead.
    Refresh();
    if (selected != nullptr && !TreeChanged()) list_->Select(list_->FindRow(selected), false);
    ShowPresetInformation();
    return;
  }
  list_->UpdateItems();
  list_->InvalidateSelf();
  ShowPresetInformation();
}

void YPresetsWindowControl::RefreshAfterRowDeleted() {
  if (RebuildIfStale()) return;
  // The caller has already removed the row. Where the list spans sub-folders or a search, the
  // short way below does not apply and the folder is listed anew.
  if (!ListsOwnPresets()) {
    Refresh();
    return;
  }
  // The captions are made without a query because ListsOwnPresets has ruled out a search. Refresh
  // would do this as part of its work; here it must be asked for.
  UpdateFolderCaptions(*root_, nullptr);
  tree_->InvalidateSelf();
  list_->UpdateColumns();
  list_->UpdateItems();
  list_->InvalidateSelf();
  // False matches what Refresh works out for this view: with neither a search nor auto-open in a
  // sub-folder, it does not look for sub-folders.
  UpdateButtonStates(false);
  ShowPresetInformation();
}

void YPresetsWindowControl::RevealPreset(YXMLItem& element) {
  // The order matters: the tree's node is set first, because Refresh lists the folder of the
  // current node, and the row is looked up last, because Refresh makes the rows anew. A folder
  // without a node falls back to the root.
  YXMLItem& folder = EnclosingFolder(element);
  YPresetTreeItem* node = YPresetFolderTree::FindNodeByElement(root_, &folder);
  if (node == nullptr) node = root_;
  tree_->SetCurrentNode(node);
  tree_->EnsureNodeVisible(node);
  Refresh();
  list_->Select(list_->FindRow(&element), false);
}

// Marks the preset as the store's current one without loading it; LoadSelectedPreset loads first
// and comes here only when that succeeded.
void YPresetsWindowControl::SelectPreset(YXMLItem& element) { store_.MakeCurrentPreset(element); }

void YPresetsWindowControl::LoadSelectedPreset() {
  if (RebuildIfStale()) return;
  YXMLItem* preset = list_->GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    // The preset becomes current only after the store has loaded it. A false answer or an
    // exception leaves the store's current preset alone.
    if (store_.LoadPresetElement(*preset, static_cast<YControl*>(this))) SelectPreset(*preset);
  } catch (const YException& e) {
    ShowErrorMessage(static_cast<YControl*>(this), e.GetMessage());
  }
}

void YPresetsWindowControl::ShowPresetInformation() {
  // info_ is null for unnamed stores and during the first listing. The check for a changed tree is
  // needed here too, as this runs straight from the list's selection event and reads the element
  // of a row.
  if (info_ == nullptr || RebuildIfStale()) return;
  const YXMLItem* preset = list_->GetSelectedPreset();
  if (preset == nullptr) return;
  info_->SetText(preset->GetAttributeText(preset_tree::InfoKey(), YString()));
}

// For an edit that changed the elements in memory but then failed. Reading the file again drops
// the half-done change, so the window shows what is stored. The rebuild runs even when that
// reading fails, because the old nodes and rows can no longer be relied on.
void YPresetsWindowControl::Recover(const YString& message) {
  ShowErrorMessage(static_cast<YControl*>(this), message);
  try {
    store_.LoadPresetFile();
  } catch (const YException& e) {
    ShowErrorMessage(static_cast<YControl*>(this), e.GetMessage());
  }
  RebuildFolderTree();
}

void YPresetsWindowControl::MovePresetToFolder(YPresetTreeItem* folder) {
  // A reload during the drag freed the elements the rows and nodes showed: nothing is moved.
  if (RebuildIfStale()) return;
  YXMLItem* preset = list_->GetSelectedPreset();
  if (preset == nullptr || folder == nullptr || folder->GetFolderElement() == nullptr) return;
  YPresetEdits edits(store_, static_cast<YControl*>(this),
                     namedPresets_ ? YPresetNaming::Named : YPresetNaming::Unnamed);
  // The Rebuild outcome means the elements behind the nodes may be gone. Otherwise nothing is
  // refreshed here: OnListDragFinished does that when it is told that the drop was accepted.
  if (edits.MovePresetToFolder(*preset, *folder->GetFolderElement()).outcome == YPresetEditOutcome::Rebuild)
    RebuildFolderTree();
}

void YPresetsWindowControl::OnListDragFinished(bool accepted) {
  // The positions are copied and reset before anything else, so a later drag that reports no move
  // cannot repeat this one, whichever way this method is left.
  const int32_t from = dragFrom_;
  const int32_t to = dragTo_;
  dragFrom_ = dragTo_ = -1;
  if (RebuildIfStale()) return;
  // A drag over the tree took its current node along; the list's folder comes back, also when the
  // drag came back to the list and ends there as a move of the row.
  if (currentFolder_ != nullptr && currentFolder_ != tree_->GetCurrentNode()) tree_->SetCurrentNode(currentFolder_);
  // A drop accepted elsewhere is not a move within the list, and -1 means that no move was
  // reported. A row brought back to its starting place, as from 3 to 3, changes no order and just
  // leads to the Refresh.
  if (!accepted && from >= 0 && to >= 0 && from != to) {
    OnPresetRowMoved(from, to);
    return;
  }
  Refresh();
}

void YPresetsWindowControl::OnRowDragged(const YListMoveArgs& args) {
  // Later reports overwrite earlier ones, so the last one before the end of the drag counts.
  dragFrom_ = args.dragStart;
  dragTo_ = args.dragCurrent;
}

void YPresetsWindowControl::OnPresetRowMoved(int32_t from, int32_t to) {
  if (RebuildIfStale()) return;
  // The rows already show the move: the dragged preset is at to, its new neighbour beside it.
  YXMLItem* dragged = list_->GetRowPreset(to);
  // Dragged from row 5 to row 2, the preset is now in row 2 and the one it pushed down in row 3,
  // so it goes before that one. Dragged from 2 to 5, its neighbour is in row 4 and it goes after
  // it. Naming a neighbour and a side gives the core a place among the elements, with no need for
  // row numbers.
  YXMLItem* target = list_->GetRowPreset(to < from ? to + 1 : to - 1);
  if (dragged != nullptr && target != nullptr) {
    YPresetEdits edits(store_, static_cast<YControl*>(this),
                       namedPresets_ ? YPresetNaming::Named : YPresetNaming::Unnamed);
    const YPresetDropPlace place = to < from ? YPresetDropPlace::Before : YPresetDropPlace::After;
    if (edits.MovePreset(*dragged, *target, place).outcome == YPresetEditOutcome::Rebuild) {
      RebuildFolderTree();
      return;
    }
  }
  // Also reached when a row has no preset or the move changed nothing: the list has already moved
  // the row on screen, and listing the folder again brings the stored order back.
  Refresh();
}

// ---- handlers ----

void YPresetsWindowControl::OnAutoOpen(const YBarButtonArgs&) { ApplyAutoOpenBit(); }

void YPresetsWindowControl::OnOpenAll(const YBarButtonArgs&) {
  if (RebuildIfStale() || root_ == nullptr) return;
  tree_->SetOpenAll(root_, true, true);
}

void YPresetsWindowControl::OnCloseAll(const YBarButtonArgs&) {
  if (RebuildIfStale() || root_ == nullptr) return;
  tree_->SetOpenAll(root_, false, true);
  // Closing the whole tree closed the root as well. Opening it again leaves the first level of
  // folders in sight.
  root_->SetOpen(true);
  tree_->Actualise();
}

void YPresetsWindowControl::OnSwitchClicked(const YBarButtonArgs&) { Refresh(); }

void YPresetsWindowControl::ToggleFavourite(const YBarButtonArgs&) {
  if (RebuildIfStale()) return;
  YXMLItem* preset = list_->GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    // The presence of the attribute is the mark, whatever its value: a second click removes it
    // rather than setting it to 0.
    if (preset->FindAttribute(preset_tree::FavouriteKey()) != nullptr)
      preset->RemoveAttribute(preset_tree::FavouriteKey());
    else
      preset->SetAttribute(preset_tree::FavouriteKey(), YVariant(int8_t{1}));
    // The element is changed before the file is written, so a failed write leaves the mark in
    // memory only. Recover then reads the file again and takes it back.
    store_.SavePresetFile();
    Refresh();
  } catch (const YException& e) {
    Recover(e.GetMessage());
  }
}

void YPresetsWindowControl::SelectAndLoad(int32_t index) {
  // LoadSelectedPreset takes the preset from the list's selection, so the row must be selected
  // first.
  list_->Select(index, true);
  LoadSelectedPreset();
}

void YPresetsWindowControl::LoadRandomRow(const YBarButtonArgs&) {
  if (RebuildIfStale()) return;
  const int32_t n = list_->GetCount();
  // Guards the remainder below, which would divide by zero on an empty list; the previous and next
  // buttons need the same test.
  if (n <= 0) return;
  SelectAndLoad(static_cast<int32_t>(YRandom::Draw() % static_cast<uint32_t>(n)));
}

void YPresetsWindowControl::LoadPreviousRow(const YBarButtonArgs&) {
  if (RebuildIfStale()) return;
  const int32_t n = list_->GetCount();
  if (n <= 0) return;
  // A selected index beyond the rows is treated as no selection.
  const int32_t s = list_->GetSelectedIndex() < n ? list_->GetSelectedIndex() : -1;
  // Wraps round at the top: with 5 rows and row 0 selected, (0 + 5 - 1) % 5 gives row 4. Adding n
  // keeps row 0 from leading to a negative index.
  SelectAndLoad((s + n - 1) % n);
}

void YPresetsWindowControl::LoadNextRow(const YBarButtonArgs&) {
  if (RebuildIfStale()) return;
  const int32_t n = list_->GetCount();
  if (n <= 0) return;
  const int32_t s = list_->GetSelectedIndex() < n ? list_->GetSelectedIndex() : -1;
  // Wraps round at the end: with 5 rows, row 4 leads to (4 + 1) % 5 = 0. With nothing selected, s
  // is -1 and the first row is loaded.
  SelectAndLoad((s + 1) % n);
}

namespace {
void ReportExchangeNotConfigured(YControl& window) {
  ShowInformationMessage(&window, YString("The online preset exchange is not configured."));
}
}  // namespace

void YPresetsWindowControl::OnSubmitPreset(const YControlClickArgs&) {
  if (YPresetManager::GetExchangeHost().IsEmpty()) {
    ReportExchangeNotConfigured(*this);
    return;
  }
  if (RebuildIfStale()) return;
  if (list_->GetSelectedPreset() != nullptr) RebuildFolderTree();
}

void YPresetsWindowControl::OnDownloadPresets(const YControlClickArgs&) {
  if (YPresetManager::GetExchangeHost().IsEmpty()) {
    ReportExchangeNotConfigured(*this);
    return;
  }
  RebuildFolderTree();
}

void YPresetsWindowControl::OnClearSearch(const YControlClickArgs&) {
  if (search_ != nullptr) search_->SetText(YString());
  // Asked for directly, so the full list comes back whether or not setting the text raises the
  // field's change event.
  Refresh();
}

void YPresetsWindowControl::OnSelectionChanged(const YControlArgs&) { ShowPresetInformation(); }
void YPresetsWindowControl::OnTreeChanged(const YControlArgs&) { Refresh(); }
void YPresetsWindowControl::OnListActivated(const YControlArgs&) { LoadSelectedPreset(); }
void YPresetsWindowControl::OnSearchChanged(const YControlArgs&) { Refresh(); }
void YPresetsWindowControl::OnLoadClicked(const YControlClickArgs&) { LoadSelectedPreset(); }

// ---- YControl ----

void YPresetsWindowControl::UpdateAppearance() {
  // Row heights and column widths are measured in the list's font, so a change of appearance calls
  // for a new listing with new measures.
  YControl::UpdateAppearance();
  Refresh();
}

bool YPresetsWindowControl::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  // The three switches are stored as 0 or 1 beside what the base class saves, under the keys that
  // ReadSwitch looks up.
  item.SetAttribute(StateKey("AutoOpen"), YVariant(int32_t{autoOpen_ ? 1 : 0}));
  item.SetAttribute(StateKey("ShowFavourite"), YVariant(int32_t{showFavouritesOnly_ ? 1 : 0}));
  item.SetAttribute(StateKey("Sort"), YVariant(int32_t{sortList_ ? 1 : 0}));
  return true;
}

void YPresetsWindowControl::LoadState(YXMLItem& item) {
  // pendingPreset_ is used up at the end of this method, so the store's preset wins over the first
  // state loaded; a later load keeps the saved folder and row. A rebuild forgets it, since it
  // points into the old tree.
  if (RebuildIfStale()) pendingPreset_ = nullptr;
  // The switches are read before the controls' state because the Refresh between the two passes
  // lists by them.
  autoOpen_ = ReadSwitch(item, "AutoOpen", autoOpen_);
  showFavouritesOnly_ = ReadSwitch(item, "ShowFavourite", showFavouritesOnly_);
  sortList_ = ReadSwitch(item, "Sort", sortList_);
  ApplyAutoOpenBit();
  // The tree's open folders and selection first; the list's state once its rows exist.
  list_->SetFlag(YControlFlag::EnableSaveState, false);
  // First pass: the tree takes its saved state while the list is left out, as its rows still
  // belong to the folder shown before.
  YControl::LoadState(item);
  list_->SetFlag(YControlFlag::EnableSaveState, true);
  // Lists the folder the first pass selected, so that the list's saved state meets the rows it was
  // saved with.
  Refresh();
  tree_->SetFlag(YControlFlag::EnableSaveState, false);
  // Second pass: now the list takes its state, with the tree left out so that it is not loaded
  // twice. Both flags are set again afterwards; a control left without its flag would be missing
  // from later saves and loads.
  YControl::LoadState(item);
  tree_->SetFlag(YControlFlag::EnableSaveState, true);
  // The store's current preset wins over the saved folder and row.
  if (YXMLItem* pending = std::exchange(pendingPreset_, nullptr); pending != nullptr && !TreeChanged())
    RevealPreset(*pending);
}

// ---- the factory ----

namespace {
std::unique_ptr<YPresetsWindow> MakePresetsWindow(YPresetManager& store, void* parent) {
  // The pointer comes through void*, so the caller must have converted it to YControl* first. With
  // several base classes the address of a YControl part may differ from that of the whole object,
  // which is why this window too casts itself to YControl* before handing itself out as an owner.
  auto* owner = static_cast<YControl*>(parent);
  // The constructor uses the owner's module at once, so without an owner or a module no window is
  // made and the caller gets null.
  if (owner == nullptr || owner->GetModule() == nullptr) return nullptr;
  auto window = std::make_unique<YPresetsWindowControl>(store, *owner);
  // The window is opened here, before the caller receives it; if opening throws, the unique_ptr
  // deletes it.
  window->Open();
  return window;
}
}  // namespace

// Has to run before the store is asked for its window, as this call is what registers the function
// that makes it.
void InstallPresetsWindowFactory() noexcept { SetPresetsWindowFactory(&MakePresetsWindow); }
