// YPathParameter: a parameter whose value is a text, usually the path of a file (a sample, an
// impulse response, an expression). It is stored with the plug-in state and with presets like any
// parameter. Its presentation kind decides how the editor shows it: 0 a plain edit, 1 a path edit
// with a browse button, 2 a file selector. Kind 2 is also automatable: the normalized position walks
// through the files of the current file's folder, in natural order, so a host can step the choice.
//
//   YFileFilterList impulses;
//   impulses.Add(YString("Impulse responses"), YString("wav;aif"));
//   YPathParameter response;
//   response.Define(&owner, YString("Impulse"), YString("ir"), help, YString("hall/a1.wav"), 2, &impulses);
//   response.SetBaseFolder(libraryFolder);
//   response.SetNormalized(1.0);          // the last file of hall/; posts one EditedEvent
//   response.ValueToText(0.0);            // the first file's name without extension
//
// The folder is listed again when the absolute path changes; Linux paths compare exactly, so a
// change of letter case alone lists again too. A folder that is missing or holds no accepted file
// gives the position 0, the text "Undefined", and a set changes nothing.
//
// Threads: SetNormalized, GetNormalized and ValueToText run on host threads (automation, parameter
// texts) while the editor changes the path on the GUI thread. One lock guards the path text, the
// custom-path mark and the file list; the change notification is posted, never run, so editor work
// stays on the GUI thread. Every path operation may list a folder, so none belongs on the audio
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/containers/YStringArray.h"
#include "core/files/YFileFilter.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"

class YControl;
struct YControlArgs;

class YPathParameter : public YParameter {
 public:
  // Accepts or refuses a candidate path (a dropped one, say); none accepts every path.
  using Validator = std::function<bool(const YString& path)>;

  // Presentation bits.
  static constexpr uint8_t kBrowseEdit = 0x01;    // kind 1
  static constexpr uint8_t kFileSelector = 0x02;  // kind 2
  static constexpr uint8_t kMultiLine = 0x04;     // the plain edit spans several lines, with the caption
  static constexpr int32_t kDefaultListRows = 8;

  // Empty texts and list, plain edit (kind 0), no filters, no index yet.
  YPathParameter() noexcept = default;

  // Registers the parameter with owner (see YParameter::Register) and sets it up: Discrete (an edit
  // applies at once), the third flag byte's bit 2 cleared, the first byte's bit 2 set unless the
  // kind is 2; the path := defaultText, not custom, the filters (not owned; null accepts every file),
  // no index yet, 8 list rows. kind: 0 plain edit, 1 browse edit, 2 file selector.
  void Define(YPluginComponentHost* owner, const YString& displayName, const YString& id, const YTinyString& help,
              const YString& defaultText, int32_t kind, const YFileFilterList* filters);

  int32_t GetType() const override { return 6; }

  // Kind 2: the file at (count - 1) x position, rounded half to even, becomes the path (in the
  // folder the path already names); true when the path changed. Kinds 0 and 1: nothing, false.
  // Every kind-2 call posts one EditedEvent (changed or not); a NaN position changes nothing and
  // posts nothing, ±inf count as 1 and 0.
  bool SetNormalized(double position) override;
  // Kind 2: the current file's index over (count - 1); 0 with fewer than two files. Else 0.
  double GetNormalized() const override;
  // The file name of the path without its extension.
  YString GetValueText() const override;
  // Kind 2: the name without extension of the file at that position, "Undefined" without files.
  // Else the empty text.
  YString ValueToText(double position) const override;
  // The path under the storage key (written even when empty; for kind 2 a host position that still
  // waits for the next block (YPendingStoreValues) as SetNormalized would leave the path), and for
  // kind 2 with a custom path the key + "CustomPath" = 1. Loading takes both back: a missing key gives the empty path, a missing
  // mark (kind 2) clears the custom path. Nothing happens unless Storable is set, nor for a tree
  // marked as a preset unless StoreAlways (stored in presets) is set. Nothing is notified.
  void Store(const YStoreContext& context, YStoreForm form) override;

  // The path joined to the base folder (not when it is custom), made absolute.
  YString GetAbsolutePath() const;
  // Kind 2: lists the folder again when the absolute path differs from the one listed, and finds
  // the current file in it (index 0 when it is not there). Nothing for kinds 0 and 1.
  void RefreshFileList();

  // 0, 1 or 2 from the presentation bits.
  int32_t GetKind() const noexcept;
  uint8_t GetPresentationKind() const noexcept { return presentation_; }
  void SetPresentationKind(uint8_t bits) noexcept { presentation_ = bits; }

  // The path text and the custom-path mark; safe from any thread.
  YString GetPathText() const;
  void SetPathText(const YString& text);
  bool IsCustomPath() const;
  void SetCustomPath(bool custom);

  // The folder relative paths start from; set by the owner during set-up.
  const YString& GetBaseFolder() const noexcept { return baseFolder_; }
  void SetBaseFolder(const YString& folder) { baseFolder_ = folder; }
  const YFileFilterList* GetFileFilters() const noexcept { return filters_; }
  void SetFileFilters(const YFileFilterList* filters) noexcept { filters_ = filters; }
  int32_t GetListRows() const noexcept { return listRows_; }
  void SetListRows(int32_t rows) noexcept { listRows_ = rows; }
  void SetValidator(Validator validator) { validator_ = std::move(validator); }
  bool HasValidator() const noexcept { return static_cast<bool>(validator_); }
  // The validator's answer for path; true without one.
  bool Accepts(const YString& path) const { return !validator_ || validator_(path); }
  int32_t GetMinimumWidth() const noexcept { return minimumWidth_; }
  void SetMinimumWidth(int32_t width) noexcept { minimumWidth_ = width; }

  // The listed folder's state, copied under the lock (for the editor and tests).
  YString GetListedPath() const;
  int32_t GetCurrentFileIndex() const;
  void CopyFolderFiles(YStringArray& out) const;

  // ---- the editor's control (GUI thread) ----
  // Makes the control of the presentation kind as a child of parent named after the id and binds it:
  // kind 2 a YPathDirectoryPanel (layoutHint 3), kind 1 a YPathFileEdit, kind 0 a YPathParameterEdit;
  // the hint is otherwise 2 when the first flag byte's bit 2 is set, else 0. The multi-line edit
  // (kMultiLine) shows the parameter's caption, becomes parent's client control and is not handed
  // out for placing (placed null, hint 0). Every control gets MinimumWidth (when positive) as its
  // default width and the help text, and becomes the bound control, which follows the parameter's
  // changes. Returns the bound control.
  YControl* CreateControl(YControl& parent, YControl*& placed, int32_t& layoutHint);
  // The control made last, or null (also once it is destroyed).
  YControl* GetBoundControl() const noexcept { return boundControl_; }
  // The panel's change: the path becomes its folder joined with the selected file (the folder
  // alone without one), relative to the base folder unless the path is custom; notified and posted.
  // A change the panel made itself (a favourite, a dropped folder) is only notified and posted.
  void OnFileSelected(const YControlArgs& args);
  // The browse edit's change: its base folder joined with its text; the plain edit's: its text.
  // Both apply the path at once (through ApplyRequestEvent for a parameter the plug-in applies),
  // then run ValueEvent.
  void OnBrowseEditChanged(const YControlArgs& args);
  void OnEditChanged(const YControlArgs& args);
  // The parameter's change: the bound control shows the path again.
  void UpdateBoundControl(const YParameterEventArgs& args);

 private:
  // Under pathLock_.
  void RefreshLocked() const;
  YString AbsolutePathLocked() const;
  int32_t IndexAt(double position) const noexcept;
  // The file index SetNormalized(position) moves to, or -1 where it changes nothing; the list
  // refreshed.
  int32_t MovedIndexLocked(double position) const noexcept;
  // The path of the folder's file at index.
  YString PathOfIndexLocked(int32_t index) const;
  // The path a save writes (Store).
  YString SavedPathLocked() const;

  void ApplyEditedPath();
  void OnBoundControlDestroyed(const YControlArgs& args);

  YString pathText_;
  mutable YLock pathLock_;
  // The file list is a cache of the folder; the const queries refresh it.
  mutable YString listedPath_;
  mutable YStringArray folderFiles_;
  mutable int32_t currentFileIndex_ = -1;
  uint8_t presentation_ = 0;
  YString baseFolder_;
  bool customPath_ = false;
  const YFileFilterList* filters_ = nullptr;
  int32_t listRows_ = kDefaultListRows;
  int32_t minimumWidth_ = 0;
  Validator validator_;
  YControl* boundControl_ = nullptr;  // not owned: the editor's
};
