#include "model/presets/YPresetManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <string>
#include <utility>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YClipboard.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YFormat.h"
#include "model/presets/YPresetableObject.h"
#include "model/parameters/YSetting.h"
#include "model/presets/YPresetControlView.h"
#include "model/presets/YPresetsWindow.h"
#include "model/presets/YPresetTreeNames.h"

std::atomic<bool> ExtendedPresetTools{false};

namespace {

using preset_tree::NameKey;
using preset_tree::InfoKey;
using preset_tree::FavouriteKey;
using preset_tree::CompressedKey;
using preset_tree::ExchangeIndexKey;
using preset_tree::kPresetTag;
using preset_tree::kDirectoryTag;
using preset_tree::kFolderNameAttribute;
using preset_tree::IsPreset;
using preset_tree::IsFolder;

// The exchange's request path after the host setting. No operation of the store sends requests;
// without a host (the default) the exchange is off and the address is the path alone.
constexpr char kPresetExchangePath[] = "/yonlinepresetexchangev11.php";

std::mutex gExchangeHostMutex;
YString& ExchangeHostSetting() {
  static YString host;
  return host;
}

std::atomic<const YModule*> gDataModule{nullptr};

const std::array<YHashedName, 100>& SharedAttributeKeys() {
  static const std::array<YHashedName, 100> keys = [] {
    std::array<YHashedName, 100> made;
    for (int32_t n = 0; n < 100; ++n) made[n].Assign(YString::FromUTF8("SharedAttribute" + std::to_string(n)));
    return made;
  }();
  return keys;
}

const YString kPresetNameAttribute("name");

bool IsPacked(const YXMLItem& item) noexcept { return item.FindAttribute(CompressedKey()) != nullptr; }

// "Probability" and any suffix: a preset's weight for the randomizer.
bool IsWeightKey(const YHashedName& name) {
  static const YString prefix("Probability");
  const YString text = name.GetName().ToString();
  return text.Length() >= prefix.Length() && text.CompareRangeNoCase(0, prefix, 0, prefix.Length()) == 0;
}

bool SameNoCase(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

int32_t IndexIn(const YPresetManager::PresetList& list, const YXMLItem* element) noexcept {
  if (element == nullptr) return -1;
  const auto at = std::find(list.begin(), list.end(), element);
  return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
}

// The value's bytes, inflated, into out (rewound). The inflated size is checked against the limit
// while inflating, so a small value announcing gigabytes is refused after limit + 1 bytes.
void InflateBounded(const YVariant& value, YMemoryStream& out, const YSettingsLimits& limits) {
  const int64_t cap = limits.maxInflatedBytes < INT64_MAX ? limits.maxInflatedBytes + 1 : INT64_MAX;
  int64_t n = 0;
  if (value.IsBuffer()) {
    n = value.WriteBytes(out, true, true, cap);
  } else {
    // A text value ("$" + Base64) is decoded first (its size is bounded by the text), then inflated
    // here: the variant's own text path would inflate it whole before any limit applies.
    YMemoryStream raw;
    value.WriteBytes(raw, false, true, INT64_MAX);
    raw.Seek(0, kSeekStart);
    if (raw.Size() >= 2 && YZLIBStream::IsHeader(raw.GetData()[0], raw.GetData()[1])) {
      YZLIBStream zlib;
      zlib.Open(&raw, false, 100);
      n = CopyStream(zlib, out, cap);
      zlib.Close();
    } else {
      n = CopyStream(raw, out, cap);
    }
  }
  YSettingsBudget budget(limits);
  budget.CheckBlock(n);
  out.Seek(0, kSeekStart);
}

// Restores a root's flags when an owner's load ends, by return or by exception.
class FlagScope {
 public:
  FlagScope(YXMLItem& root, uint8_t set) noexcept : root_(root), saved_(root.GetFlags()) {
    root_.SetFlags(static_cast<uint8_t>(saved_ | set));
  }
  ~FlagScope() { root_.SetFlags(saved_); }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  YXMLItem& root_;
  uint8_t saved_;
};

}  // namespace

// ---- construction ----

void YPresetManager::SetExchangeHost(const YString& host) {
  const std::lock_guard<std::mutex> lock(gExchangeHostMutex);
  ExchangeHostSetting() = host;
}

YString YPresetManager::GetExchangeHost() {
  const std::lock_guard<std::mutex> lock(gExchangeHostMutex);
  return ExchangeHostSetting();
}

YPresetManager::YPresetManager() {
  ExchangeAddress = GetExchangeHost() + YString(kPresetExchangePath);
  FileFilterDescription = YString("XML files");
  FileFilterExtension = YString("xml");
  DefaultCaption = YString("Presets");
}

YPresetManager::~YPresetManager() {
  TraceTeardown("YPresetManager");
  // The window may reach into the store while it closes: it goes while the store is whole.
  DestroyPresetsWindow();
  DisconnectAll();
}

void YPresetManager::StoreSelection(const YStoreContext& context) { CurrentPreset.Store(context); }

// Stores already targeted keep the path they found; set the module before targeting stores.
void YPresetManager::SetDataModule(const YModule* module) noexcept {
  gDataModule.store(module, std::memory_order_release);
}

const YModule* YPresetManager::GetDataModule() noexcept { return gDataModule.load(std::memory_order_acquire); }

// ---- target and window ----

void YPresetManager::SetTarget(YPresetableObject* owner, const YString& storeName, YPresetControlView* ownerControl,
                               const YString& explicitFilePath) {
  Owner = owner;
  OwnerControl = ownerControl;
  // Store names are labels (compared as the user reads them); paths name files, and on this system
  // two spellings that differ by case are two files.
  if (SameNoCase(storeName, StoreName) && explicitFilePath == ExplicitFilePath) return;
  ClearTree();
  StoreName = storeName;
  ExplicitFilePath = explicitFilePath;
  FileStamp = YFileStamp();
  CurrentFilePath = YString();
  userFilePath_ = YString();
  unreadablePath_ = YString();
  DestroyPresetsWindow();
}

void YPresetManager::OnPresetsButtonClick(void* control) {
  if (!IsTargeted()) return;
  if ((GetKeyModifiers() & kKeyModifierControl) != 0) {
    LoadRandomPreset(control);
    return;
  }
  OpenPresetsWindow(control);
}

void YPresetManager::OpenPresetsWindow(void* control) {
  if (presetsWindow_ != nullptr) {
    presetsWindow_->Activate();
    return;
  }
  const YPresetsWindowFactory factory = GetPresetsWindowFactory();
  if (factory != nullptr) presetsWindow_ = factory(*this, control);
}

void YPresetManager::DestroyPresetsWindow() noexcept {
  // Moved out first, so that a window whose teardown asks the store sees none.
  std::unique_ptr<YPresetsWindow> window = std::move(presetsWindow_);
  window.reset();
}

// ---- the preset file ----

YString YPresetManager::GetPresetFileName() const {
  if (!ExplicitFilePath.IsEmpty()) return YFile::GetFileName(ExplicitFilePath);
  return StoreName + YString(".presets");
}

YString YPresetManager::GetPresetFilePath(bool global) const {
  if (!ExplicitFilePath.IsEmpty()) return ExplicitFilePath;
  const YString name = GetPresetFileName();
  const YModule* module = gDataModule.load(std::memory_order_acquire);
  if (global) {
    return module != nullptr ? YModule::GetDataPath_File_Global(*module, name) : YModule::GetDataPath_File_Global(name);
  }
  return module != nullptr ? YModule::GetDataPath_File_User(*module, name, false)
                           : YModule::GetDataPath_File_User(name, false);
}

YString YPresetManager::GetLegacyPresetFileName() const { return StoreName + YString("presets.xml"); }

YString YPresetManager::GetLegacyPresetFilePath() const {
  if (!ExplicitFilePath.IsEmpty()) return YString();
  const YString name = GetLegacyPresetFileName();
  const YModule* module = gDataModule.load(std::memory_order_acquire);
  return module != nullptr ? YModule::GetDataPath_File_User(*module, name, false)
                           : YModule::GetDataPath_File_User(name, false);
}

void YPresetManager::ClearTree() noexcept {
  Tree.Clear();
  Tree.SetName(YString());
  ++generation_;
}

void YPresetManager::TakeTree(YXMLItem& loaded) {
  Tree.Assign(loaded);
  ++generation_;
}

bool YPresetManager::StillHolds(const YXMLItem* element, uint64_t generation) const noexcept {
  if (element == nullptr || generation != generation_) return false;
  for (const YXMLItem* item = &Tree; item != nullptr; item = YXMLItem::NextInTree(item, &Tree)) {
    if (item == element) return true;
  }
  return false;
}

void YPresetManager::CheckStillHolds(const YXMLItem* element, uint64_t generation) const {
  if (!StillHolds(element, generation)) throw NotInStoreError();
}

YException YPresetManager::NotInStoreError() {
  return YException(YString("The preset or folder is no longer part of the preset store."), kErrorInvalidArgument);
}

void YPresetManager::MarkUnreadable(const YString& path, const YString& reason) {
  YFileStamp stamp;
  stamp.Read(path);
  if (path == unreadablePath_ && stamp == unreadableStamp_) return;
  unreadablePath_ = path;
  unreadableStamp_ = stamp;
  if (!ReportUnreadableFile) return;
  YFormat message{YString("The preset file \"{0}\" could not be read and is kept as it is ({1}). "
                          "It will be moved aside before presets are saved again.")};
  message.AddString(path);
  message.AddString(reason);
  ShowSystemWarningBox(message.GetResult());
}

bool YPresetManager::ReadIntoTree(const YString& path, bool packAndWriteBack) {
  YXMLItem loaded;
  YString failure;
  try {
    const YLoadResult result = loaded.LoadFromFile(path, LoadLimits);
    if (!result) {
      failure = YString("not a settings file");
    } else if (!result.IsComplete()) {
      failure = YString("the file is cut short");
    }
  } catch (const YException& e) {
    failure = e.GetMessage().IsEmpty() ? YString("read error") : e.GetMessage();
  } catch (...) {
    ReportForeignException("YPresetManager::ReloadPresets");
    failure = YString("unexpected failure");
  }
  if (!failure.IsEmpty()) {
    // The tree keeps what it held: replacing it by nothing would make the next write erase every
    // preset the user has in that file.
    MarkUnreadable(path, failure);
    return false;
  }
  TakeTree(loaded);
  if (path == unreadablePath_) unreadablePath_ = YString();
  if (packAndWriteBack) {
    YGuarded("YPresetManager::ReloadPresets", [&] {
      if (CompressPresets(Tree) != 0) Tree.SaveToFile(path, false);
    });
  }
  return true;
}

bool YPresetManager::ReadFallbackIntoTree(const YString& path) {
  YXMLItem loaded;
  bool taken = false;
  YGuarded("YPresetManager::ReloadPresets", [&] {
    if (loaded.LoadFromFile(path, LoadLimits).IsComplete()) {
      TakeTree(loaded);
      taken = true;
    }
  });
  return taken;
}

const YString& YPresetManager::UserFilePath() {
  // Finding the data folder costs status calls of its own; the unchanged-file test is to cost one.
  if (userFilePath_.IsEmpty()) userFilePath_ = GetPresetFilePath(false);
  return userFilePath_;
}

void YPresetManager::ReloadPresets() {
  if (!IsTargeted()) return;
  const YString path = UserFilePath();
  CurrentFilePath = path;
  YFileStamp now;
  const bool exists = now.Read(path);
  // An empty root is re-read every time: it cannot tell a fresh store from a read file.
  if ((Tree.GetAttributeCount() > 0 || Tree.GetSubitemCount() > 0) && exists && now == FileStamp) return;
  // An unreadable file was reported; it is read again only once somebody changed it.
  if (exists && path == unreadablePath_ && now == unreadableStamp_) return;
  Tree.SetName(StoreName + YString("presets"));
  Tree.SetFlags(static_cast<uint8_t>(Tree.GetFlags() | PresetFlag));
  if (exists || YFile::Exists(path)) {
    ReadIntoTree(path, true);
  } else {
    const YString legacy = GetLegacyPresetFilePath();
    bool read = !legacy.IsEmpty() && YFile::Exists(legacy) && ReadFallbackIntoTree(legacy);
    if (!read) {
      const YString global = GetPresetFilePath(true);
      if (!(global == path) && YFile::Exists(global)) ReadFallbackIntoTree(global);
    }
  }
  Tree.SetFlags(static_cast<uint8_t>(Tree.GetFlags() | PresetFlag));
  RememberFileStamp();
}

void YPresetManager::LoadPresetFile() {
  if (!IsTargeted()) return;
  const YString path = UserFilePath();
  CurrentFilePath = path;
  Tree.SetName(StoreName + YString("presets"));
  if (YFile::Exists(path)) ReadIntoTree(path, true);
  Tree.SetFlags(static_cast<uint8_t>(Tree.GetFlags() | PresetFlag));
  RememberFileStamp();
}

bool YPresetManager::RememberFileStamp() {
  if (!IsTargeted()) return false;
  return FileStamp.Read(CurrentFilePath);
}

void YPresetManager::MoveUnreadableAside() {
  if (unreadablePath_.IsEmpty() || !(unreadablePath_ == CurrentFilePath)) return;
  YFileStamp now;
  if (now.Read(unreadablePath_) && now == unreadableStamp_) {
    // Never replaced: a taken name gets the next number (YFile::Rename refuses an existing target).
    for (int32_t n = 1;; ++n) {
      YString target = unreadablePath_ + YString(".unreadable");
      if (n > 1) target += YString::FromUTF8(std::to_string(n));
      if (YFile::Exists(target)) {
        if (n >= 10000) throw YException(YString("The unreadable preset file cannot be moved aside."), kErrorOpenFailed);
        continue;
      }
      YFile::Rename(unreadablePath_, target);
      break;
    }
  }
  unreadablePath_ = YString();
}

void YPresetManager::SavePresetFile() {
  if (!IsTargeted()) return;
  if (CurrentFilePath.IsEmpty()) CurrentFilePath = UserFilePath();
  if (Tree.GetName().IsEmpty()) Tree.SetName(StoreName + YString("presets"));
  MoveUnreadableAside();
  Tree.SetFlags(static_cast<uint8_t>(Tree.GetFlags() | PresetFlag));
  CompressPresets(Tree);
  Tree.SaveToFile(CurrentFilePath, false);
  RememberFileStamp();
}

int32_t YPresetManager::CompressPresets(YXMLItem& tree) {
  int32_t changes = 0;
  YXMLItem* exchange = tree.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, YVariant(YString("ONLINE EXCHANGE")));
  if (exchange != nullptr) {
    // A folder nested in a dissolved one is moved to the end first and dissolved in its turn.
    while (YXMLItem* folder = exchange->FindSubitem(kDirectoryTag)) {
      while (YXMLItem* child = folder->GetFirstSubitem()) {
        folder->RemoveSubitem(child, YSubitemRemoval::Keep);
        exchange->AdoptSubitem(child);
      }
      folder->Remove();
      changes = 1;
    }
  }

  YXMLItem* item = &tree;
  while (item != nullptr) {
    if (item == &tree || !IsPreset(*item)) {
      item = YXMLItem::NextInTree(item, &tree);
      continue;
    }
    if (item->FindAttribute(NameKey()) == nullptr) {
      if (item->GetAttributeCount() > 0 || item->GetSubitemCount() > 0) return 0;
      YXMLItem* next = YXMLItem::NextInTree(item, &tree);
      item->Remove();
      item = next;
      continue;
    }
    if (!IsPacked(*item)) {
      const YString name = item->GetAttributeText(NameKey(), YString());
      const YString info = item->GetAttributeText(InfoKey(), YString());
      const bool favourite = item->FindAttribute(FavouriteKey()) != nullptr;
      const bool exchanged = item->FindAttribute(ExchangeIndexKey()) != nullptr;
      // The randomizer's weights stay readable without unpacking every candidate.
      std::vector<std::pair<YHashedName, YVariant>> weights;
      for (const YXMLAttribute* a = item->GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
        if (IsWeightKey(a->GetName())) weights.emplace_back(a->GetName(), a->GetValue());
      }
      YMemoryStream content;
      item->SaveToStream(content, YXMLCompression::None);
      item->Clear();
      item->SetAttribute(NameKey(), YVariant(name));
      if (!info.IsEmpty()) item->SetAttribute(InfoKey(), YVariant(info));
      item->SetAttribute(CompressedKey(), YVariant(int8_t{1}));
      if (favourite) item->SetAttribute(FavouriteKey(), YVariant(int8_t{1}));
      if (exchanged) item->SetAttribute(ExchangeIndexKey(), YVariant(int32_t{0}));
      for (const auto& weight : weights) item->SetAttribute(weight.first, weight.second);
      item->GetValue().SetBuffer(content.GetData(), content.Size(), true);
      ++changes;
    }
    item = YXMLItem::NextInTree(item, &tree);
  }
  return changes;
}

void YPresetManager::LoadPresetContent(const YXMLItem& element, YXMLItem& tree, const YSettingsLimits& limits) {
  if (!IsPacked(element)) {
    tree.Assign(element);
    return;
  }
  YMemoryStream bytes;
  InflateBounded(element.GetValue(), bytes, limits);
  if (!tree.LoadFromStream(bytes, limits).IsComplete()) {
    tree.Clear();
    throw YException(YString("Invalid file contents. A packed preset holds no settings tree."), kErrorInvalidData);
  }
}

void YPresetManager::CopySharedAttributes(const YXMLItem& element, YXMLItem& tree) {
  const YXMLItem* parent = element.GetParent();
  for (const YHashedName& key : SharedAttributeKeys()) {
    const YXMLAttribute* own = element.FindAttribute(key);
    const YXMLAttribute* from = own != nullptr ? own : parent != nullptr ? parent->FindAttribute(key) : nullptr;
    if (from == nullptr) return;
    tree.SetAttribute(key, from->GetValue());
  }
}

// ---- the list ----

void YPresetManager::CollectPresets(YXMLItem& folder, PresetList& list, bool skipRandomizer) {
  struct Level {
    std::vector<YXMLItem*> folders;
    size_t next = 0;
  };
  std::vector<Level> pending;
  // One folder's presets in file order, then its folders sorted by name for the walk; the walk keeps
  // its own stack so that a file nested deeper than the call stack allows is listed all the same.
  const auto visit = [&](YXMLItem& at, bool skip) {
    YXMLItem* left[2] = {nullptr, nullptr};
    if (skip && !ExtendedPresetTools.load(std::memory_order_relaxed)) {
      left[0] = at.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, YVariant(YString("Randomizer")));
      left[1] = at.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, YVariant(YString("Randomizer Multi")));
    }
    std::vector<std::pair<YString, YXMLItem*>> named;
    for (YXMLItem* child = at.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
      if (IsPreset(*child)) {
        list.push_back(child);
      } else if (IsFolder(*child) && child != left[0] && child != left[1]) {
        named.emplace_back(child->GetAttributeText(NameKey(), YString()), child);
      }
    }
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
      const int32_t n = std::max(a.first.Length(), b.first.Length());
      return a.first.CompareRangeNoCase(0, b.first, 0, n) < 0;
    });
    Level level;
    level.folders.reserve(named.size());
    for (const auto& entry : named) level.folders.push_back(entry.second);
    pending.push_back(std::move(level));
  };
  visit(folder, skipRandomizer);
  while (!pending.empty()) {
    Level& top = pending.back();
    if (top.next == top.folders.size()) {
      pending.pop_back();
      continue;
    }
    YXMLItem* next = top.folders[top.next++];
    visit(*next, false);
  }
}

YString YPresetManager::GetPresetPath(const YXMLItem& element) {
  YString path = element.GetAttributeText(NameKey(), YString());
  for (const YXMLItem* folder = element.GetParent(); folder != nullptr && folder->GetParent() != nullptr;
       folder = folder->GetParent()) {
    YString joined = folder->GetAttributeText(NameKey(), YString());
    joined += u'~';
    joined += path;
    path = std::move(joined);
  }
  return path;
}

YString YPresetManager::GetPresetID(const YXMLItem& element, const PresetList& list) {
  // A top-level preset with an empty name has an empty path, and an empty ID selects nothing: such a
  // preset is known by its index, like one without a name.
  if (element.FindAttribute(NameKey()) != nullptr) {
    YString path = GetPresetPath(element);
    if (!path.IsEmpty()) return path;
  }
  return YString("~") + YString::FromUTF8(std::to_string(IndexIn(list, &element)));
}

int32_t YPresetManager::FindPresetIndexByID(YXMLItem& root, const PresetList& list, const YString& id) {
  const int32_t found = FindPresetIndexByIDForm(root, list, id);
  if (found >= 0 && GetPresetID(*list[static_cast<size_t>(found)], list) == id) return found;
  // A named preset's path can read like the other forms: it starts with '~' when its folder has no
  // name, and a folder's name may hold '~' itself. Such an ID still finds its own preset, the first
  // listed one with that path; where none has it, the reading of the forms stands.
  for (size_t i = 0; i < list.size() && !id.IsEmpty(); ++i) {
    if (list[i]->FindAttribute(NameKey()) != nullptr && GetPresetPath(*list[i]) == id) return static_cast<int32_t>(i);
  }
  return found;
}

int32_t YPresetManager::FindPresetIndexByIDForm(YXMLItem& root, const PresetList& list, const YString& id) {
  if (id.IsEmpty()) return -1;
  const int32_t count = static_cast<int32_t>(list.size());
  if (id.At(0) == u'~') {
    int32_t i = 1;
    const bool negative = i < id.Length() && id.At(i) == u'-';
    if (negative) ++i;
    // Saturates: a number too long for any index selects nothing instead of wrapping onto one.
    int64_t value = 0;
    for (; i < id.Length() && id.At(i) >= u'0' && id.At(i) <= u'9'; ++i) {
      value = std::min<int64_t>(value * 10 + (id.At(i) - u'0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) value = -value;
    return value >= 0 && value < count ? static_cast<int32_t>(value) : -1;
  }
  YStringArray pieces;
  id.Split(u'~', pieces, YString());
  if (pieces.Count() == 0) return -1;
  YXMLItem* folder = &root;
  for (int32_t i = 0; folder != nullptr && i + 1 < pieces.Count(); ++i) {
    folder = folder->FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, YVariant(pieces[i]));
  }
  YXMLItem* element = folder != nullptr
                          ? folder->FindSubitemWithAttribute(kPresetTag, kPresetNameAttribute, YVariant(pieces[pieces.Count() - 1]))
                          : nullptr;
  int32_t index = IndexIn(list, element);
  if (index < 0 && pieces.Count() > 1) {
    // A top-level preset whose own name holds '~' has that name as its ID.
    index = IndexIn(list, root.FindSubitemWithAttribute(kPresetTag, kPresetNameAttribute, YVariant(id)));
  }
  return index;
}

// ---- applying presets and navigation ----

void YPresetManager::FirePresetChanged() {
  PresetChangedEvent.ExecuteImmediately(YPresetChangedArgs{nullptr, OwnerControl, 0});
  if (OwnerControl != nullptr) {
    OwnerControl->UpdateLayoutTree();
    OwnerControl->Invalidate();
  }
}

bool YPresetManager::LoadPresetElement(YXMLItem& element, void* control) {
  if (!IsTargeted() || Owner == nullptr) return false;
  bool applied = false;
  try {
    YXMLItem unpacked;
    YXMLItem* content = &element;
    if (IsPacked(element)) {
      LoadPresetContent(element, unpacked, LoadLimits);
      CopySharedAttributes(element, unpacked);
      content = &unpacked;
    }
    YXMLItem& root = const_cast<YXMLItem&>(content->GetRoot());
    FlagScope flags(root, static_cast<uint8_t>(PresetFlag | YXMLItem::kFlagPresetTree));
    applied = Owner->LoadPreset(*content, control);
  } catch (const YException&) {
    applied = false;
  }
  if (applied) FirePresetChanged();
  return applied;
}

bool YPresetManager::LoadAdjacentPreset(void* control, int32_t step) {
  if (!IsTargeted()) return false;
  ReloadPresets();
  PresetList list;
  CollectPresets(Tree, list, true);
  if (list.empty()) return false;
  const int64_t n = static_cast<int64_t>(list.size());
  int64_t i = int64_t{FindPresetIndexByID(Tree, list, CurrentPreset.ID)} + step;
  if (i < 0) {
    i += 100 * n;
    if (i <= 0) i = 0;
  }
  YXMLItem& element = *list[static_cast<size_t>(i % n)];
  // A preset the owner refused is not what the owner holds: naming it current would make the next
  // save overwrite it with the settings of another.
  if (!LoadPresetElement(element, control)) return false;
  CurrentPreset.ID = GetPresetID(element, list);
  CurrentPreset.Name = element.GetAttributeText(NameKey(), YString());
  UpdateControls();
  DestroyPresetsWindow();
  return true;
}

bool YPresetManager::LoadRandomPreset(void* control) {
  if (!IsTargeted()) return false;
  ReloadPresets();
  PresetList list;
  CollectPresets(Tree, list, true);
  if (list.empty()) return false;
  size_t index = 0;
  for (int32_t draw = 0; draw < 10; ++draw) {
    index = YRandom::Draw() % list.size();
    if (!SameNoCase(GetPresetID(*list[index], list), CurrentPreset.ID)) break;
  }
  YXMLItem& element = *list[index];
  if (!LoadPresetElement(element, control)) return false;
  CurrentPreset.ID = GetPresetID(element, list);
  CurrentPreset.Name = element.GetAttributeText(NameKey(), YString());
  UpdateControls();
  RandomPresetLoadedEvent.ExecuteImmediately(YPresetStoreArgs{nullptr, this, 0});
  DestroyPresetsWindow();
  return true;
}

void YPresetManager::MakeCurrentPreset(const YXMLItem& element) {
  // Only an unnamed preset is known by its place in the list.
  PresetList list;
  if (element.FindAttribute(NameKey()) == nullptr) CollectPresets(Tree, list, true);
  CurrentPreset.ID = GetPresetID(element, list);
  CurrentPreset.Name = element.GetAttributeText(NameKey(), YString());
  UpdateControls();
}

void YPresetManager::CollectPresetCaptions(void* parent, YStringArray& captions, int32_t limit) {
  if (!IsTargeted()) return;
  ReloadPresets();
  for (YXMLItem* child = Tree.GetFirstSubitem(); child != nullptr && captions.Count() < limit;
       child = child->GetNext()) {
    if (!IsPreset(*child)) continue;
    YString caption;
    if (Owner != nullptr) {
      YGuarded("YPresetManager::CollectPresetCaptions", [&] {
        if (Owner->NeedsPresetContent() && IsPacked(*child)) {
          YXMLItem content;
          LoadPresetContent(*child, content, LoadLimits);
          Owner->GetPresetName(content, caption, parent);
        } else {
          Owner->GetPresetName(*child, caption, parent);
        }
      });
    }
    captions.Add(caption);
  }
}

YXMLItem& YPresetManager::GetTopLevelPreset(int32_t index) {
  int32_t seen = 0;
  for (YXMLItem* child = Tree.GetFirstSubitem(); child != nullptr && index >= 0; child = child->GetNext()) {
    if (!IsPreset(*child)) continue;
    if (seen++ == index) return *child;
  }
  throw YException(YString("Preset hasn't been found."));
}

void YPresetManager::GetTopLevelPresetContent(int32_t index, YXMLItem& tree) {
  YXMLItem& element = GetTopLevelPreset(index);
  if (!IsPacked(element)) {
    tree.Assign(element);
    return;
  }
  LoadPresetContent(element, tree, LoadLimits);
  CopySharedAttributes(element, tree);
}

void YPresetManager::ForgetControls() noexcept {
  PresetsButton = nullptr;
  std::vector<YPresetControlView*>().swap(AttachedControls);
}

void YPresetManager::UpdateControls() {
  if (PresetsButton == nullptr || !ShowPresetName) return;
  const bool named = !CurrentPreset.Name.IsEmpty();
  PresetsButton->SetPresetCaption(named ? CurrentPreset.Name : DefaultCaption, kPresetsIcon, named);
  const bool enabled = IsTargeted();
  PresetsButton->SetPresetEnabled(enabled);
  for (YPresetControlView* control : AttachedControls) {
    if (control != nullptr) control->SetPresetEnabled(enabled);
  }
  if (PresetsButton->HasControl()) PresetsButton->RefreshControl();
}

// ---- saving and the clipboard ----

bool YPresetManager::SaveCurrentPreset(void* control) {
  if (!IsTargeted()) return false;
  ReloadPresets();
  PresetList list;
  CollectPresets(Tree, list, false);
  if (list.empty()) return false;
  const int32_t index = FindPresetIndexByID(Tree, list, CurrentPreset.ID);
  if (index < 0) throw YException(YString("No preset is selected."));
  YXMLItem& element = *list[static_cast<size_t>(index)];
  element.RemoveAllSubitems();
  element.SetValue(YVariant(YString()));
  element.RemoveAttribute(CompressedKey());
  if (Owner != nullptr) Owner->SavePreset(element, static_cast<int32_t>(list.size()), control, true, YString());
  SavePresetFile();
  return true;
}

void YPresetManager::CreatePreset(void* control, const YString& name) {
  if (!IsTargeted()) return;
  ReloadPresets();
  YXMLItem& element = Tree.AppendSubitem(kPresetTag);
  if (Owner == nullptr || !Owner->SavePreset(element, 0, control, true, name)) return;
  element.SetAttribute(NameKey(), YVariant(name));
  SavePresetFile();
}

void YPresetManager::CreatePresetWithDialog(void* control, const YString& proposedName) {
  if (!IsTargeted()) return;
  ReloadPresets();
  YXMLItem& element = Tree.AppendSubitem(kPresetTag);
  if (Owner == nullptr || !Owner->SavePreset(element, 0, control, false, proposedName)) return;
  SavePresetFile();
}

bool YPresetManager::ClipboardCopy(void* control) {
  if (!IsTargeted() || Owner == nullptr) return false;
  bool copied = false;
  YGuarded("YPresetManager::ClipboardCopy", [&] {
    // Flags clear: the owner stores its complete settings, not only the preset part.
    YXMLItem tree(StoreName);
    tree.SetFlags(0);
    Owner->SavePreset(tree, 0, control, true, YString());
    const bool text = (GetKeyModifiers() & kKeyModifierAlt) != 0;
    CopyXMLToClipboard(tree, text ? YClipboardTreeForm::kTextXML : YClipboardTreeForm::kEncoded);
    copied = true;
  });
  return copied;
}

bool YPresetManager::ClipboardPaste(void* control) {
  if (!IsTargeted() || Owner == nullptr) return false;
  bool pasted = false;
  YGuarded("YPresetManager::ClipboardPaste", [&] {
    YXMLItem tree;
    // Text that is no whole tree (no form, or cut short) is refused before the owner sees it.
    if (!PasteXMLFromClipboard(tree).IsComplete()) return;
    if (!Owner->LoadPreset(tree, control)) return;
    pasted = true;
  });
  if (pasted) FirePresetChanged();
  return pasted;
}
