/*
 * Carries out the presets window's edits as change-then-write steps on the store's tree. Each
 * public edit hands its body to Guarded, which turns an exception into a message, a reload of the
 * store and a Rebuild result. Inside a body the order matters: the elements passed in are checked
 * first, then the tree is changed, then the file is written, and only then does a result tell the
 * window what to do. Edits that call the owner's SavePreset let it fill a detached draft and check
 * the store's tree generation afterwards. A newly added element is held by a guard until the write
 * has succeeded.
 */
#include "model/presets/YPresetEdits.h"

#include <memory>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "core/text/YShortString.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/presets/YRandomPresetName.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

using preset_tree::NameKey;
using preset_tree::FolderNameKey;
using preset_tree::InfoKey;
using preset_tree::FavouriteKey;
using preset_tree::kPresetTag;
using preset_tree::kDirectoryTag;

// Compares addresses only and never dereferences element, so it can be asked about an element that
// may already be freed. The root itself counts as contained, which matters when DeleteFolder
// returns the root as the parent to select.
bool Contains(const YXMLItem& root, const YXMLItem* element) noexcept {
  for (const YXMLItem* item = &root; item != nullptr; item = YXMLItem::NextInTree(item, &root)) {
    if (item == element) return true;
  }
  return false;
}

// A root element of its own for the owner to save into, outside the store's tree: the owner may ask
// (its naming dialog, any box) and a modal loop may let the store read its file again, freeing
// every element of the tree. The draft carries the flags the tree's root has, with presetFlag the
// PresetFlag too, since stored objects look at their root's flags.
struct DraftDeleter {
  // Frees the whole tree, so a draft given up by a cancel or an exception takes its contents with
  // it.
  void operator()(YXMLItem* item) const noexcept { YXMLItem::DestroyTree(item); }
};
using Draft = std::unique_ptr<YXMLItem, DraftDeleter>;

Draft NewDraft(const YString& name, const YXMLItem& tree, bool presetFlag) {
  Draft draft(YXMLItem::CreateRoot(name));
  draft->SetFlags(static_cast<uint8_t>(tree.GetFlags() | (presetFlag ? YPresetManager::PresetFlag : 0)));
  return draft;
}

// Removes a new element again unless the edit got through.
class NewElementGuard {
 public:
  // The element must already hang in the tree, and the guard must be declared before the next step
  // that can throw.
  explicit NewElementGuard(YXMLItem& element) noexcept : element_(&element) {}
  ~NewElementGuard() {
    // Unwinding runs this before the handler in Guarded is entered, so the tree is restored even
    // when the store has no file to read back.
    if (element_ != nullptr) element_->Remove();
  }
  NewElementGuard(const NewElementGuard&) = delete;
  NewElementGuard& operator=(const NewElementGuard&) = delete;
  // Call this only once SavePresetFile has returned; earlier, a failed write would leave the new
  // element in memory.
  void Keep() noexcept { element_ = nullptr; }

 private:
  YXMLItem* element_;
};

// Only the inserted name is escaped. Escaping the finished question instead would also disable the
// mark-up that belongs to the format.
YString QuestionWith(const char* format, const YString& name) {
  YFormat question{YString(format)};
  question.AddString(YString::EscapeMarkup(name));
  return question.GetResult();
}

}  // namespace

// ---- the failure path ----

template <typename Body>
YPresetEditResult YPresetEdits::Guarded(const char* context, Body&& body) {
  YPresetEditResult result;
  bool failed = false;
  try {
    result = body();
  } catch (const YException& e) {
    ShowErrorMessage(window_, e.GetMessage());
    failed = true;
  } catch (...) {
    ReportForeignException(context);
    failed = true;
  }
  // The reload waits until the handlers above have ended and has its own, so a second failure is
  // reported too and does not escape to the window.
  if (failed) {
    // The file holds the last state that was written whole; the tree goes back to it.
    try {
      store_.LoadPresetFile();
    } catch (const YException& e) {
      ShowErrorMessage(window_, e.GetMessage());
    } catch (...) {
      ReportForeignException(context);
    }
    return YPresetEditResult{YPresetEditOutcome::Rebuild, nullptr};
  }
  // Writing packs the tree and dissolves the folders below "ONLINE EXCHANGE"; an element made there
  // is gone again, and the window's view of the tree with it.
  if (result.element != nullptr && !Contains(store_.Tree, result.element)) {
    // The write succeeded here, so nothing is reported or reloaded; the window only has to drop
    // its nodes and build them anew.
    return YPresetEditResult{YPresetEditOutcome::Rebuild, nullptr};
  }
  return result;
}

// Tests the kind of element as well as its tree. As a folder the root is accepted whatever its
// name is, while as a preset it is refused even if it carries the preset tag. The element must
// still be alive, because its root and name are read.
void YPresetEdits::CheckInStore(const YXMLItem& element, bool folder) const {
  bool fits = &element.GetRoot() == &store_.Tree;
  if (fits) {
    fits = folder ? (&element == &store_.Tree || YXMLItem::NamesMatch(element.GetName(), kDirectoryTag))
                  : (&element != &store_.Tree && YXMLItem::NamesMatch(element.GetName(), kPresetTag));
  }
  // Thrown inside Guarded, so even a refused element ends in a reload and a Rebuild result.
  if (!fits) throw YPresetManager::NotInStoreError();
}

// ---- texts ----

YString YPresetEdits::DeleteFolderQuestion(const YString& folderCaption) {
  return QuestionWith(
      "Are you sure you want to delete the selected folder <cred>{0}</cred> including all its presets and sub-folders?",
      folderCaption);
}

// With unnamed presets the fixed text is returned and the preset is not read at all.
YString YPresetEdits::PresetQuestion(const YXMLItem& preset, const char* named, const char* unnamed) const {
  if (naming_ != YPresetNaming::Named) return YString::FromStaticText(unnamed);
  YString name = preset.GetAttributeText(NameKey(), YString());
  // Has to come before the escaping in QuestionWith: once escaped, the name's tags would no longer
  // be recognised as mark-up and would show up in the question.
  name.StripMarkup();
  return QuestionWith(named, name);
}

YString YPresetEdits::ReplacePresetQuestion(const YXMLItem& preset) const {
  static constexpr char kNamed[] = "Are you sure you want to replace the selected preset <cred>{0}</cred> ?";
  static constexpr char kUnnamed[] = "Are you sure you want to replace the selected preset?";
  return PresetQuestion(preset, kNamed, kUnnamed);
}

YString YPresetEdits::DeletePresetQuestion(const YXMLItem& preset) const {
  static constexpr char kNamed[] = "Are you sure you want to delete the selected preset <cred>{0}</cred> ?";
  static constexpr char kUnnamed[] = "Are you sure you want to delete the selected preset?";
  return PresetQuestion(preset, kNamed, kUnnamed);
}

// ---- folders ----

YPresetEditResult YPresetEdits::NewFolder(YXMLItem& folder, const YString& name) {
  return Guarded("YPresetEdits::NewFolder", [&] {
    CheckInStore(folder, true);
    // The element is attached before it has a name, so the guard has to cover SetAttribute as well
    // as the write.
    YXMLItem& made = folder.AppendSubitem(kDirectoryTag);
    NewElementGuard guard(made);
    made.SetAttribute(FolderNameKey(), YVariant(name));
    store_.SavePresetFile();
    guard.Keep();
    // If the write dissolved the new folder, this pointer is already stale; Guarded looks it up in
    // the tree before the window gets to see it.
    return YPresetEditResult{YPresetEditOutcome::SelectFolder, &made};
  });
}

YPresetEditResult YPresetEdits::RenameFolder(YXMLItem& folder, const YString& name) {
  return Guarded("YPresetEdits::RenameFolder", [&] {
    CheckInStore(folder, true);
    // No guard is needed for a changed attribute: if the write fails, the reload in Guarded brings
    // the old name back.
    folder.SetAttribute(FolderNameKey(), YVariant(name));
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

YPresetEditResult YPresetEdits::DeleteFolder(YXMLItem& folder) {
  return Guarded("YPresetEdits::DeleteFolder", [&] {
    CheckInStore(folder, true);
    // Fetched before Remove, since folder must not be touched after it.
    YXMLItem* parent = folder.GetParent();
    // CheckInStore lets the root through as a folder; here it is turned away, with nothing changed
    // or written.
    if (parent == nullptr) return YPresetEditResult{};
    folder.Remove();
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::SelectFolder, parent};
  });
}

YPresetEditResult YPresetEdits::SortPresets(YXMLItem& folder) {
  return Guarded("YPresetEdits::SortPresets", [&] {
    CheckInStore(folder, true);
    folder.SortSubitems(YString("name"));
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

// ---- presets ----

YPresetEditResult YPresetEdits::AddNewPreset(YXMLItem& folder, const YXMLItem* selectedPreset, int32_t rowCount,
                                             bool randomName) {
  // Both callers run this inside Guarded, so it may throw at any point.
  CheckInStore(folder, true);
  // Without an owner there are no settings to store, so the edit ends as Unchanged.
  if (store_.Owner == nullptr) return YPresetEditResult{};
  if (selectedPreset != nullptr) CheckInStore(*selectedPreset, false);
  // With "Warm" selected, AddPreset proposes "Warm"; with no selection, or for a random name, the
  // proposal is empty.
  const YString proposed =
      selectedPreset != nullptr && !randomName ? selectedPreset->GetAttributeText(NameKey(), YString()) : YString();
  // Nothing the edit took from the tree is touched while the owner may ask; a tree read again
  // meanwhile ends the edit through the failure path, answered or cancelled.
  const uint64_t generation = store_.GetTreeGeneration();
  Draft draft = NewDraft(kPresetTag, store_.Tree, !randomName);
  const bool saved = store_.Owner->SavePreset(*draft, rowCount, window_, randomName, proposed);
  // Set after the owner has saved, so the random name replaces any name the owner wrote.
  if (saved && randomName) draft->SetAttribute(NameKey(), YVariant(RandomPresetName()));
  store_.CheckStillHolds(&folder, generation);
  // On a cancel the draft is simply destroyed; folder has not been changed yet, so there is
  // nothing to undo.
  if (!saved) return YPresetEditResult{};
  // The flags were borrowed from the tree's root for the time the draft was a root itself. As a
  // child it gives them up before it is adopted.
  draft->SetFlags(0);
  // Taken while the draft still owns the element, because the draft is empty after release.
  YXMLItem& made = *draft;
  // Adopting comes before release: if it throws, the draft still owns the element and frees it.
  // Once it has succeeded the folder is the owner, and release keeps the element from being
  // destroyed a second time.
  folder.AdoptSubitem(draft.get());
  (void)draft.release();
  NewElementGuard guard(made);
  store_.SavePresetFile();
  guard.Keep();
  // Runs after the write and after Keep, so a failure here does not take out a preset that the
  // file already holds.
  store_.MakeCurrentPreset(made);
  return YPresetEditResult{YPresetEditOutcome::PresetChosen, &made};
}

YPresetEditResult YPresetEdits::AddPreset(YXMLItem& folder, const YXMLItem* selectedPreset, int32_t rowCount) {
  return Guarded("YPresetEdits::AddPreset", [&] { return AddNewPreset(folder, selectedPreset, rowCount, false); });
}

YPresetEditResult YPresetEdits::AddRandomNamedPreset(YXMLItem& folder, int32_t rowCount) {
  return Guarded("YPresetEdits::AddRandomNamedPreset",
                 [&] { return AddNewPreset(folder, nullptr, rowCount, true); });
}

YPresetEditResult YPresetEdits::RandomRenamePreset(YXMLItem& preset) {
  return Guarded("YPresetEdits::RandomRenamePreset", [&] {
    CheckInStore(preset, false);
    preset.SetAttribute(NameKey(), YVariant(RandomPresetName()));
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

YPresetEditResult YPresetEdits::RenamePreset(YXMLItem& preset, const YString& name, const YString& info) {
  return Guarded("YPresetEdits::RenamePreset", [&] {
    CheckInStore(preset, false);
    preset.SetAttribute(NameKey(), YVariant(name));
    if (!info.IsEmpty()) preset.SetAttribute(InfoKey(), YVariant(info));
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

YPresetEditResult YPresetEdits::ReplacePreset(YXMLItem& preset, int32_t rowCount) {
  return Guarded("YPresetEdits::ReplacePreset", [&] {
    CheckInStore(preset, false);
    if (store_.Owner == nullptr) return YPresetEditResult{};
    // The owner saves into a draft, as for a new preset: preset is read and changed only once the
    // store is known to hold it still, and an owner that fails leaves it as it was.
    const uint64_t generation = store_.GetTreeGeneration();
    Draft draft = NewDraft(preset.GetName(), store_.Tree, true);
    (void)store_.Owner->SavePreset(*draft, rowCount, window_, true, YString());
    // Throws if the tree was read again during the owner's call; preset must not be read before
    // this line.
    store_.CheckStillHolds(&preset, generation);
    if (naming_ == YPresetNaming::Named) {
      // These values must be copied before Assign overwrites preset. An attribute that is missing
      // there arrives in the draft as an empty text.
      draft->SetAttribute(NameKey(), YVariant(preset.GetAttributeText(NameKey(), YString())));
      draft->SetAttribute(InfoKey(), YVariant(preset.GetAttributeText(InfoKey(), YString())));
    }
    // Only the presence of the attribute counts: whatever value was stored, the draft gets 1.
    if (preset.FindAttribute(FavouriteKey()) != nullptr) draft->SetAttribute(FavouriteKey(), YVariant(int8_t{1}));
    // Fills the existing element and does not exchange it, so the window's pointer to the preset
    // stays good for MakeCurrentPreset and the result.
    preset.Assign(*draft);
    store_.SavePresetFile();
    store_.MakeCurrentPreset(preset);
    return YPresetEditResult{YPresetEditOutcome::PresetChosen, &preset};
  });
}

YPresetEditResult YPresetEdits::DeletePreset(YXMLItem& preset) {
  return Guarded("YPresetEdits::DeletePreset", [&] {
    CheckInStore(preset, false);
    preset.Remove();
    store_.SavePresetFile();
    // The preset must not be used after Remove, so the result carries no element.
    return YPresetEditResult{YPresetEditOutcome::PresetDeleted, nullptr};
  });
}

YPresetEditResult YPresetEdits::EditPresetInformation(YXMLItem& preset, const YString& info) {
  return Guarded("YPresetEdits::EditPresetInformation", [&] {
    CheckInStore(preset, false);
    preset.SetAttribute(InfoKey(), YVariant(info));
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

YPresetEditResult YPresetEdits::MovePreset(YXMLItem& dragged, YXMLItem& target, YPresetDropPlace place) {
  return Guarded("YPresetEdits::MovePreset", [&] {
    CheckInStore(dragged, false);
    CheckInStore(target, false);
    // Not null: CheckInStore refuses the root as a preset, and every other element of the tree has
    // a parent.
    YXMLItem* folder = dragged.GetParent();
    if (&dragged == &target || target.GetParent() != folder) return YPresetEditResult{};
    int32_t from = -1;
    int32_t at = -1;
    int32_t index = 0;
    // Both elements are children of this folder, so the pass finds both positions and neither
    // stays at -1.
    for (const YXMLItem* child = folder->GetFirstSubitem(); child != nullptr; child = child->GetNext(), ++index) {
      if (child == &dragged) from = index;
      if (child == &target) at = index;
    }
    // Positions after the dragged element close up once it is taken out.
    if (from < at) --at;
    // With children A B C D, dragging A after C gives from 0 and at 2, closed up to 1, so A goes
    // to 2: B C A D. Dragging D before B gives from 3 and at 1, which stays: A D B C. A drop that
    // changes nothing, such as B after A, is still written.
    folder->MoveSubitem(from, place == YPresetDropPlace::After ? at + 1 : at);
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}

YPresetEditResult YPresetEdits::MovePresetToFolder(YXMLItem& preset, YXMLItem& folder) {
  return Guarded("YPresetEdits::MovePresetToFolder", [&] {
    CheckInStore(preset, false);
    CheckInStore(folder, true);
    // Taken out first, a preset holding the folder would take the folder with it.
    for (const YXMLItem* p = &folder; p != nullptr; p = p->GetParent()) {
      // The walk goes up from folder to the root and ends the edit before anything has been
      // detached.
      if (p == &preset) return YPresetEditResult{};
    }
    YXMLItem* parent = preset.GetParent();
    // Keep detaches the preset without destroying it, so the same element is adopted below and
    // pointers to it stay valid. Between the two calls it belongs to no folder.
    parent->RemoveSubitem(&preset, YSubitemRemoval::Keep);
    folder.AdoptSubitem(&preset);
    store_.SavePresetFile();
    return YPresetEditResult{YPresetEditOutcome::Refresh, nullptr};
  });
}
