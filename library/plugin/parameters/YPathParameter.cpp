/*
 * Keeps a path text and, for the file selector kind, maps it to and from a position among the
 * files of its folder. Queries and sets first go through RefreshLocked, which lists the folder
 * only when the absolute path differs from the one listed last, then read the cached list under
 * pathLock_. Edits from the bound control write the text first and then notify or apply it, and
 * the parameter's change event brings the control back in line. Methods whose names end in Locked,
 * and IndexAt, expect the caller to hold the lock already.
 */
#include "plugin/parameters/YPathParameter.h"

#include <algorithm>
#include <cmath>

#include "core/files/YFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileList.h"
#include "model/parameters/YPendingStoreValues.h"
#include "plugin/parameters/YPathDirectoryPanel.h"
#include "plugin/parameters/YPathFileEdit.h"
#include "plugin/parameters/YPathParameterEdit.h"

namespace {

// The first flag byte's bit 2 (set for the edit kinds) and the third's bit 2 (always cleared): flags
// the editor's layout reads; no name of their own.
constexpr uint8_t kEditKindFlag = 0x04;
constexpr uint8_t kThirdByteCleared = 0x04;

// The mark's key is the path's key with a suffix: "ir" gives "irCustomPath".
YString CustomPathKey(const YString& key) {
  YString name(key);
  name.Append(YString("CustomPath"));
  return name;
}

}  // namespace

void YPathParameter::Define(YPluginComponentHost* owner, const YString& displayName, const YString& id,
                            const YTinyString& help, const YString& defaultText, int32_t kind,
                            const YFileFilterList* filters) {
  Register(owner, displayName, id, help);
  SetFlag(YParameterFlag::Discrete, true);
  uint8_t first = GetFlagByte(YFlagByte::A);
  first = kind == 2 ? static_cast<uint8_t>(first & ~kEditKindFlag) : static_cast<uint8_t>(first | kEditKindFlag);
  SetFlagByte(YFlagByte::A, first);
  SetFlagByte(YFlagByte::C, static_cast<uint8_t>(GetFlagByte(YFlagByte::C) & ~kThirdByteCleared));

  // A kind other than 1 or 2 falls back to the plain edit, and the multi-line bit is dropped, so
  // it has to be set after this call.
  presentation_ = kind == 2 ? kFileSelector : kind == 1 ? kBrowseEdit : 0;
  filters_ = filters;
  listRows_ = kDefaultListRows;
  YScopedLock hold(pathLock_);
  pathText_ = defaultText;
  customPath_ = false;
  // A negative index makes RefreshLocked list the folder even when the absolute path has not
  // changed.
  currentFileIndex_ = -1;
  // A new definition may name another folder or filters: list again on the next query.
  listedPath_ = YString();
  folderFiles_.Clear();
}

int32_t YPathParameter::GetKind() const noexcept {
  // The selector bit is tested first, so it wins when both bits are set; the multi-line bit has no
  // say in the kind.
  if ((presentation_ & kFileSelector) != 0) return 2;
  return (presentation_ & kBrowseEdit) != 0 ? 1 : 0;
}

// ---- the path ----

YString YPathParameter::GetPathText() const {
  YScopedLock hold(pathLock_);
  return pathText_;
}

void YPathParameter::SetPathText(const YString& text) {
  YScopedLock hold(pathLock_);
  pathText_ = text;
}

bool YPathParameter::IsCustomPath() const {
  YScopedLock hold(pathLock_);
  return customPath_;
}

void YPathParameter::SetCustomPath(bool custom) {
  YScopedLock hold(pathLock_);
  customPath_ = custom;
}

YString YPathParameter::AbsolutePathLocked() const {
  // With base "/lib" and text "hall/a1.wav" the joined path is "/lib/hall/a1.wav"; a custom path
  // skips the join and stands on its own.
  return YFile::GetAbsolutePath(customPath_ ? pathText_ : YFile::CombinePath(baseFolder_, pathText_));
}

YString YPathParameter::GetAbsolutePath() const {
  YScopedLock hold(pathLock_);
  return AbsolutePathLocked();
}

// ---- the file list ----

void YPathParameter::RefreshLocked() const {
  const YString absolute = AbsolutePathLocked();
  // Exact comparison: on Linux "Kit" and "kit" are two folders, each with its own files.
  if (currentFileIndex_ >= 0 && absolute == listedPath_) return;
  // The path is recorded before the listing, and the index becomes 0 even if nothing is found, so
  // an empty or missing folder is not listed again at each query. Files added later show up only
  // after the path changes.
  listedPath_ = absolute;
  folderFiles_.Clear();
  currentFileIndex_ = 0;
  const YString folder = YFile::GetParentPath(absolute);
  // An empty folder part would list the computer's top level, which holds no files of ours.
  if (folder.IsEmpty()) return;
  YFile::GetFileList(false, true, folder, folder, false, folderFiles_, filters_);
  const YString name = YFile::GetFileName(absolute);
  for (int32_t i = 0; i < folderFiles_.Count(); ++i) {
    if (folderFiles_[i] == name) {
      currentFileIndex_ = i;
      break;
    }
  }
}

void YPathParameter::RefreshFileList() {
  if (GetKind() != 2) return;
  YScopedLock hold(pathLock_);
  RefreshLocked();
}

// Needs at least one file, which the callers check first. With 5 files, position 0.6 gives 2.4 and
// so index 2, while 0.375 gives 1.5 and also index 2.
int32_t YPathParameter::IndexAt(double position) const noexcept {
  // Clamping would let NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(position)) position = 0.0;
  position = std::clamp(position, 0.0, 1.0);
  const double last = static_cast<double>(folderFiles_.Count() - 1);
  // The default rounding mode: halves go to the even neighbour.
  return static_cast<int32_t>(std::nearbyint(last * position));
}

bool YPathParameter::SetNormalized(double position) {
  if (GetKind() != 2 || std::isnan(position)) return false;
  bool changed = false;
  {
    YScopedLock hold(pathLock_);
    // The list must match the present path before the position is turned into an index, since both
    // the file count and the current index come from it.
    RefreshLocked();
    const int32_t index = MovedIndexLocked(position);
    if (index >= 0) {
      currentFileIndex_ = index;
      pathText_ = PathOfIndexLocked(index);
      // Same folder, same files: the list stays valid for the new path, so the next query does
      // not list the folder again.
      listedPath_ = AbsolutePathLocked();
      changed = true;
    }
  }
  // Posted outside the path lock (the post takes the global lock); changed or not, so the editor
  // always catches up with what the host asked.
  NotifyEdited();
  return changed;
}

// Answers -1 both for an empty folder and for a position that lands on the current file: at index
// 2 of 5 files, 0.5 changes nothing.
int32_t YPathParameter::MovedIndexLocked(double position) const noexcept {
  if (folderFiles_.Count() == 0) return -1;
  const int32_t index = IndexAt(position);
  return index != currentFileIndex_ ? index : -1;
}

YString YPathParameter::PathOfIndexLocked(int32_t index) const {
  // The folder part comes from the text itself, not from the absolute path, so a relative path
  // stays relative: "hall/a1.wav" becomes "hall/b2.wav".
  return YFile::CombinePath(YFile::GetParentPath(pathText_), folderFiles_[index]);
}

// A save may come while a host position is still waiting. The path that position would lead to is
// worked out here and returned, while pathText_ and the current index stay as they are for the
// real set to change later.
YString YPathParameter::SavedPathLocked() const {
  const double* waiting = YPendingStoreValues::Find(*this);
  if (waiting == nullptr || GetKind() != 2 || std::isnan(*waiting)) return pathText_;
  // SetNormalized's steps, changing nothing.
  RefreshLocked();
  const int32_t index = MovedIndexLocked(*waiting);
  return index >= 0 ? PathOfIndexLocked(index) : pathText_;
}

double YPathParameter::GetNormalized() const {
  if (GetKind() != 2) return 0.0;
  YScopedLock hold(pathLock_);
  RefreshLocked();
  const int32_t count = folderFiles_.Count();
  // With one file the divisor would be 0. Otherwise index 2 of 5 files gives 0.5, which IndexAt
  // turns back into 2.
  if (count < 2) return 0.0;
  return static_cast<double>(currentFileIndex_) / static_cast<double>(count - 1);
}

YString YPathParameter::GetValueText() const { return YFile::GetNameWithoutExtension(GetPathText()); }

YString YPathParameter::ValueToText(double position) const {
  if (GetKind() != 2) return YString();
  YScopedLock hold(pathLock_);
  RefreshLocked();
  if (folderFiles_.Count() == 0) return YString("Undefined");
  // Uses the same rounding as SetNormalized, so the text names the file that a set to this
  // position would choose.
  return YFile::GetNameWithoutExtension(folderFiles_[IndexAt(position)]);
}

YString YPathParameter::GetListedPath() const {
  YScopedLock hold(pathLock_);
  return listedPath_;
}

int32_t YPathParameter::GetCurrentFileIndex() const {
  YScopedLock hold(pathLock_);
  return currentFileIndex_;
}

void YPathParameter::CopyFolderFiles(YStringArray& out) const {
  YScopedLock hold(pathLock_);
  out.Assign(folderFiles_);
}

// ---- stored form ----

void YPathParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (context.item == nullptr || !HasFlag(YParameterFlag::Storable)) return;
  // The preset mark is read from the root of the tree, whichever item the parameter is stored in.
  const bool presetTree = (context.item->GetRoot().GetFlags() & YXMLItem::kFlagExcludeParameters) != 0;
  if (presetTree && !HasFlag(YParameterFlag::StoreAlways)) return;

  // Saving uses the current form of the key in every case; only loading from a context without
  // current keys looks for the older one.
  const YKeyForm keyForm = context.IsSaving() || context.UsesCurrentKeys() ? YKeyForm::Current : YKeyForm::Older;
  const YString key = GetStorageKey(keyForm, form == YStoreForm::Complete ? YKeyTrim::Trim : YKeyTrim::Keep);
  const YString customKey = CustomPathKey(key);
  const bool selector = GetKind() == 2;

  // Held over the whole transfer, so another thread cannot see a new path together with the old
  // custom mark.
  YScopedLock hold(pathLock_);
  if (context.IsSaving()) {
    context.item->SetAttribute(YHashedName(key), YVariant(SavedPathLocked()));
    if (selector && customPath_) context.item->SetAttribute(YHashedName(customKey), YVariant(static_cast<int8_t>(1)));
    return;
  }
  const YXMLAttribute* stored = context.item->FindAttribute(YHashedName(key));
  // The cached list is left alone here; the next query sees that the absolute path differs and
  // lists the new folder.
  pathText_ = stored != nullptr ? stored->GetValue().ToString() : YString();
  if (selector) {
    const YXMLAttribute* custom = context.item->FindAttribute(YHashedName(customKey));
    customPath_ = custom != nullptr && custom->GetValue().ToInt32() != 0;
  }
}

// ---- the editor's control ----

YControl* YPathParameter::CreateControl(YControl& parent, YControl*& placed, int32_t& layoutHint) {
  layoutHint = (GetFlagByte(YFlagByte::A) & kEditKindFlag) != 0 ? 2 : 0;
  const YString name = YString::FromTinyString(GetID());
  YControl* control = nullptr;
  placed = nullptr;
  switch (GetKind()) {
    case 2: {
      auto* selector = new YPathDirectoryPanel(&parent, name, *this);
      selector->Changed.AddCallback(this, &YPathParameter::OnFileSelected);
      layoutHint = 3;
      control = placed = selector;
      break;
    }
    case 1: {
      auto* browse = new YPathFileEdit(&parent, name, *this);
      browse->Changed.AddCallback(this, &YPathParameter::OnBrowseEditChanged);
      control = placed = browse;
      break;
    }
    default: {
      auto* edit = new YPathParameterEdit(&parent, name, *this);
      edit->Changed.AddCallback(this, &YPathParameter::OnEditChanged);
      control = edit;
      if ((presentation_ & kMultiLine) != 0) {
        edit->SetMultiLine(true);
        edit->SetCaption(GetDisplayName(YNameForm::Short), 2);
        // The edit fills its parent; the caller has nothing to place.
        parent.SetClientControl(edit);
        layoutHint = 0;
      } else {
        placed = edit;
      }
      break;
    }
  }
  if (minimumWidth_ > 0) control->SetDefaultSize({minimumWidth_, control->GetDefaultSize().height});
  control->SetHelp(GetHelp());
  // The previous control may still be alive, so its subscription is dropped before the pointer
  // moves on to the new one.
  if (boundControl_ != nullptr) boundControl_->Destroyed.RemoveReceiver(this);
  boundControl_ = control;
  control->Destroyed.AddCallback(this, &YPathParameter::OnBoundControlDestroyed);
  // Added as a unique callback because the editor may create a control more than once for the same
  // parameter.
  ChangeEvent().AddUniqueCallback(this, &YPathParameter::UpdateBoundControl);
  return control;
}

void YPathParameter::OnBoundControlDestroyed(const YControlArgs& args) {
  // The comparison keeps the destruction of any other control from clearing the current binding.
  if (args.control == boundControl_) boundControl_ = nullptr;
}

void YPathParameter::OnFileSelected(const YControlArgs& args) {
  auto* selector = dynamic_cast<YPathDirectoryPanel*>(static_cast<YControl*>(args.control));
  if (selector == nullptr) return;
  // The panel gave the path itself (a favourite, a drop): its selection may not show it (a folder
  // above the tree's root), so only the listeners hear of it.
  if (selector->TakePathSetMark()) {
    NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
    return;
  }
  const YFileList& list = selector->GetList();
  const YString file = list.GetSelectedFileName();
  const YString chosen = file.IsEmpty() ? list.GetDirectory() : YFile::CombinePath(list.GetDirectory(), file);
  {
    YScopedLock hold(pathLock_);
    // With base "/lib", choosing "a1.wav" in "/lib/hall" stores "hall/a1.wav"; for a custom path
    // or without a base, the full "/lib/hall/a1.wav" is stored.
    pathText_ = customPath_ || baseFolder_.IsEmpty() ? chosen : YFile::GetRelativePath(chosen, baseFolder_);
  }
  // Runs after the lock is released, as listeners such as UpdateBoundControl may read the path and
  // take the lock themselves.
  NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
}

void YPathParameter::OnBrowseEditChanged(const YControlArgs& args) {
  const auto* browse = dynamic_cast<const YPathFileEdit*>(static_cast<const YControl*>(args.control));
  if (browse == nullptr) return;
  const YString text = browse->GetField().GetText();
  const YString& base = browse->GetBasePath();
  // Reverses what ShowPath did for display, so that text shown relative to the base is stored with
  // the base in front.
  SetPathText(base.IsEmpty() ? text : YFile::CombinePath(base, text));
  ApplyEditedPath();
}

void YPathParameter::OnEditChanged(const YControlArgs& args) {
  const auto* edit = dynamic_cast<const YEdit*>(static_cast<const YControl*>(args.control));
  if (edit == nullptr) return;
  SetPathText(edit->GetText());
  ApplyEditedPath();
}

void YPathParameter::ApplyEditedPath() {
  const YParameterEventArgs record = Record();
  // A parameter the plug-in applies (a continuous one of its host table) hears the edit through its
  // apply request; any other takes it here.
  if (HasFlag(YParameterFlag::InHostTable) && !HasFlag(YParameterFlag::Discrete)) {
    ApplyRequestEvent().ExecuteImmediately(record, "YPathParameter::ApplyEditedPath");
  } else {
    // Setting the position just read keeps the path, even when its file is not in the folder: that
    // counts as index 0, and position 0 leads back to it. For kind 2 this refreshes the list and
    // posts one edit; the other kinds return at once.
    SetNormalized(GetNormalized());
  }
  ValueEvent().ExecuteImmediately(record, "YPathParameter::ApplyEditedPath");
}

void YPathParameter::UpdateBoundControl(const YParameterEventArgs& args) {
  (void)args;
  if (boundControl_ == nullptr) return;
  switch (GetKind()) {
    case 2: boundControl_->Invalidate(); break;
    case 1:
      // The kind can be changed after the control was made, so the cast checks what the control
      // really is.
      if (auto* browse = dynamic_cast<YPathFileEdit*>(boundControl_)) browse->ShowPath();
      break;
    default:
      if (auto* edit = dynamic_cast<YEdit*>(boundControl_)) {
        const YString path = GetPathText();
        // While the user types, the text already matches, and skipping the set avoids writing the
        // edit's own text back into it.
        if (!path.Equals(edit->GetText())) edit->SetText(path);
      }
      break;
  }
}
