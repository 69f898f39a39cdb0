#include "gui/dialogs/YDirectoryNode.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/containers/YMergeSort.h"
#include "core/files/YFile.h"
#include "core/files/YFileList.h"
#include "core/settings/YSettingsLimits.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YKeywordSet.h"
#include "gui/bitmaps/YFileTypeIcons.h"

namespace {

constinit YKeywordSet<8> gNodeFontKeywords(YDirectoryNode::kFontNames);

// The caption alignment of list, menu and tree rows: vertically centred, one line.
constexpr uint8_t kRowCaptionAlignment = 24;

// The 8-bit value a "priority" stands for: an 8-bit integer as it is, a text as its optional '-'
// and digits accumulated in 8 bits ("300" is 44), anything else 1 when it is non-zero.
int8_t PriorityOf(const YVariant& value) noexcept {
  switch (value.GetType()) {
    case kVariantInt8: return static_cast<int8_t>(value.ToInt32());
    // The 32-bit wrap keeps the low byte of the 8-bit one: the two agree modulo 256.
    case kVariantString: return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(value.ToInt32())));
    default: return value.ToBool() ? 1 : 0;
  }
}

// Directories the tree never shows. IsHiddenEntry leaves everything visible in a path of fewer than
// two units (the top level lists whole paths); a dot folder directly under '/' stays hidden too.
bool IsHiddenDirectory(const YString& path, const YString& name) {
  return name.IsEmpty() || name.At(0) == u'.' || YFile::IsHiddenEntry(path, name);
}

// Whether right goes strictly before left: the merge takes the right-hand node only then, so
// nodes that compare equal keep their listing order.
bool ListsBefore(const YDirectoryNode* right, const YDirectoryNode* left) noexcept {
  if (right->priority != left->priority) return right->priority < left->priority;
  if (right->isDirectory != left->isDirectory) return !right->isDirectory;
  return CompareStringsNatural(right->path, left->path) < 0;
}

// Up to this many nodes sort in place; larger lists sort keys (SortDirectoryNodes).
constexpr int32_t kKeyedSortMinimum = 256;

// A node's sort key, its name copied into an array of all names (zero-terminated).
struct SortKey {
  const void* text;
  YDirectoryNode* node;
  int8_t priority;
  bool isDirectory;
  bool narrow;
};

int32_t CompareKeyNames(const SortKey& a, const SortKey& b) noexcept {
  constexpr int32_t kWhole = 2147483647;
  const auto* a8 = static_cast<const char*>(a.text);
  const auto* b8 = static_cast<const char*>(b.text);
  const auto* a16 = static_cast<const char16_t*>(a.text);
  const auto* b16 = static_cast<const char16_t*>(b.text);
  if (a.narrow) return b.narrow ? CompareTextNaturalAA(a8, b8, kWhole) : CompareTextNaturalAW(a8, b16, kWhole);
  return b.narrow ? CompareTextNaturalWA(a16, b8, kWhole) : CompareTextNaturalWW(a16, b16, kWhole);
}

// ListsBefore on keys.
bool KeyListsBefore(const SortKey& right, const SortKey& left) noexcept {
  if (right.priority != left.priority) return right.priority < left.priority;
  if (right.isDirectory != left.isDirectory) return !right.isDirectory;
  return CompareKeyNames(right, left) < 0;
}

}  // namespace

// ---- YDirectoryNode: construction ----

YDirectoryNode::YDirectoryNode(const YString& parentPath, uint8_t nodeFlags, const YFileEntry& entry)
    : YDirectoryNode(parentPath, nodeFlags, entry, nullptr) {}

YDirectoryNode::YDirectoryNode(const YString& parentPath, uint8_t nodeFlags, const YFileEntry& entry,
                               const YFolderEntryIcons* folderIcons)
    : YFileItem(entry), nodeFlags_(static_cast<uint8_t>(nodeFlags & (kShowFiles | kDecorated))) {
  flags = kNewRowFlags;
  priority = isSpecialFolder ? 1 : 0;
  if (!IsDecorated()) return;
  const YString fullPath = YFile::CombinePath(parentPath, entry.name);
  icon_ = folderIcons != nullptr ? folderIcons->Get(entry.name, entry.isDirectory, &inheritedPicture_)
                                 : YFileTypeIcons::Get(fullPath);
  // The entry was just listed as a directory; one that has gone since fails the open below.
  if (isDirectory) ReadDirectorySettings(fullPath);
}

YDirectoryNode::YDirectoryNode(const YString& rootPath, uint8_t nodeFlags, int8_t rootPriority)
    : nodeFlags_(static_cast<uint8_t>(nodeFlags & (kShowFiles | kDecorated))), rootPath_(rootPath) {
  path = rootPath;
  isDirectory = true;
  priority = rootPriority;
  flags = kNewRowFlags;
}

YDirectoryNode::~YDirectoryNode() {
  // The subtree goes node by node through a chain threaded through the next-sibling links, so no
  // destructor recurses and nothing is allocated, however deep the tree.
  YDirectoryNode* chain = nullptr;
  const auto takeChildren = [&chain](YDirectoryNodeList& children) noexcept {
    for (int32_t i = 0; i < children.Count(); ++i) {
      YDirectoryNode* child = children[i];
      if (child == nullptr) continue;
      child->next_ = chain;
      chain = child;
    }
    children.Clear(YKeep::Keep, YFreeStorage::Yes);
  };
  takeChildren(children_);
  while (chain != nullptr) {
    YDirectoryNode* node = chain;
    chain = node->next_;
    takeChildren(node->children_);
    delete node;
  }
}

void YDirectoryNode::ReadDirectorySettings(const YString& path) {
  YGuarded("Load directory settings", [&] {
    const YString file = YFile::CombinePath(path, YString(".dirsettings"));
    if (!YFile::Exists(file)) return;
    YXMLItem settings;
    {
      // The open refuses folders, FIFOs, sockets and devices without waiting; the size check and
      // the limits keep a huge or endless file from being read on the GUI thread.
      YFileStream stream;
      if (stream.Open(file, YFileStream::kOpenRead) > kDirectorySettingsMaxBytes) return;
      YSettingsLimits limits = YSettingsLimits::Default();
      limits.maxInflatedBytes = kDirectorySettingsMaxBytes;
      limits.maxTextUnits = static_cast<int32_t>(kDirectorySettingsMaxBytes);
      (void)settings.LoadFromStream(stream, limits);
    }
    ApplyDirectorySettings(settings);
  });
}

void YDirectoryNode::ApplyDirectorySettings(const YXMLItem& settings) {
  static const YHashedName kFont(YString("font"));
  static const YHashedName kPriority(YString("priority"));
  if (const YXMLAttribute* font = settings.FindAttribute(kFont)) {
    const YString text = font->GetValue().ToString();
    const int32_t index = text.IsEmpty() ? 0 : gNodeFontKeywords.Find(text);
    fontIndex_ = index < 0 ? 0 : index;
  }
  if (const YXMLAttribute* value = settings.FindAttribute(kPriority)) priority = PriorityOf(value->GetValue());
}

// ---- listing ----

void YDirectoryNode::EnsureScanned() {
  if (IsScanned()) return;
  // Set first: a listing that fails is not repeated until the node is closed and opened again.
  scanFlags_ |= kScanned;
  ScanSubdirectories();
}

void YDirectoryNode::AddListed(const YString& path, const YFileEntry& entry, const YFolderEntryIcons* folderIcons) {
  AppendChild(std::make_unique<YDirectoryNode>(path, nodeFlags_, entry, folderIcons));
}

void YDirectoryNode::ScanSubdirectories() {
  if (!isDirectory) return;
  const YString path = GetFullPath();
  // The pictures of the folders above are the same for every child: looked up once, by the
  // listing above when it met this directory.
  std::optional<YFolderEntryIcons> folderIcons;
  if (IsDecorated()) folderIcons.emplace(path, &inheritedPicture_);
  const YFolderEntryIcons* icons = folderIcons ? &*folderIcons : nullptr;
  try {
    YFileEntry entry;
    {
      YFileIterator directories(path, true, false, nullptr);
      for (;;) {
        // The iterator sets only the kind bits; the top level's whole-path marks must not carry over.
        entry.isFullPath = entry.isSpecialFolder = false;
        if (!directories.Next(entry)) break;
        // An empty name would stand for the top level itself (a special folder the machine lacks).
        if (!IsHiddenDirectory(path, entry.name)) AddListed(path, entry, icons);
      }
    }
    if (ShowsFiles()) {
      YFileIterator files(path, false, true, nullptr);
      for (;;) {
        entry.isFullPath = entry.isSpecialFolder = false;
        if (!files.Next(entry)) break;
        if (!entry.name.IsEmpty()) AddListed(path, entry, icons);
      }
    }
  } catch (const YException&) {
    // A directory that went away or failed half way: what was read stays, as listed.
    return;
  }
  SortDirectoryNodes(children_);
  LinkChildren();
}

bool YDirectoryNode::IsEmpty() {
  if (IsScanned()) return children_.Count() == 0;
  if ((scanFlags_ & kProbed) != 0) return (scanFlags_ & kProbedEmpty) != 0;
  if (!isDirectory) return false;
  scanFlags_ |= kProbed | kProbedEmpty;
  try {
    const YString path = GetFullPath();
    YFileIterator directories(path, true, false, nullptr);
    yplatform::FileIdentity identity;
    // A directory that cannot be read delivers nothing; it may well hold folders, so it keeps its
    // expander, as one that fails outright does.
    if (!path.IsEmpty() && !directories.GetIdentity(identity)) {
      scanFlags_ = static_cast<uint8_t>(scanFlags_ & ~kProbedEmpty);
      return false;
    }
    YFileEntry entry;
    while (directories.Next(entry)) {
      if (!IsHiddenDirectory(path, entry.name)) {
        scanFlags_ = static_cast<uint8_t>(scanFlags_ & ~kProbedEmpty);
        break;
      }
    }
  } catch (const YException&) {
    scanFlags_ = static_cast<uint8_t>(scanFlags_ & ~kProbedEmpty);
    return false;
  }
  return (scanFlags_ & kProbedEmpty) != 0;
}

void YDirectoryNode::DropChildren() noexcept {
  DeleteDirectoryNodes(children_, YKeep::Destroy, YFreeStorage::Yes);
  scanFlags_ = static_cast<uint8_t>(scanFlags_ & ~kScanned);
}

// ---- paths and row ----

YString YDirectoryNode::GetFullPath() const {
  if (parent_ == nullptr) return rootPath_;
  YString result = path;
  const YDirectoryNode* node = parent_;
  for (; node->parent_ != nullptr; node = node->parent_) result = YFile::CombinePath(node->path, result);
  return YFile::CombinePath(node->rootPath_, result);
}

YString YDirectoryNode::GetRelativePath() const {
  if (parent_ == nullptr) return YString();
  YString result = path;
  for (const YDirectoryNode* node = parent_; node->parent_ != nullptr; node = node->parent_)
    result = YFile::CombinePath(node->path, result);
  return result;
}

YCaptionRef YDirectoryNode::GetCaption(const YCaptionRef& rootCaption) const {
  if (parent_ == nullptr) return rootCaption;
  YCaptionRef caption(displayName, kRowCaptionAlignment);
  YCaption& edit = caption.Edit();
  if (icon_ != nullptr) {
    edit.SetBitmap(icon_);
  } else if (ownBitmap_.Width() > 0 && ownBitmap_.Height() > 0) {
    edit.SetBitmap(&ownBitmap_);
  }
  if (fontIndex_ != -1) edit.SetFontNumber(fontIndex_);
  return caption;
}

// ---- place in the tree ----

YDirectoryNode& YDirectoryNode::GetChild(int32_t index) const {
  if (index < 0 || index >= children_.Count()) yarray_detail::ThrowIndexOutOfRange();
  return *children_[index];
}

YDirectoryNode& YDirectoryNode::AppendChild(std::unique_ptr<YDirectoryNode> child) {
  YDirectoryNode* last = children_.Count() > 0 ? children_[children_.Count() - 1] : nullptr;
  children_.Add(child.get());
  YDirectoryNode& added = *child.release();
  added.parent_ = this;
  added.depth_ = depth_ + 1;
  added.previous_ = last;
  added.next_ = nullptr;
  if (last != nullptr) last->next_ = &added;
  return added;
}

void YDirectoryNode::RemoveChildAt(int32_t index, YKeep keep, YShrink shrink) {
  if (index < 0 || index >= children_.Count()) yarray_detail::ThrowIndexOutOfRange();
  YDirectoryNode* child = children_[index];
  if (child != nullptr) {
    if (child->previous_ != nullptr) child->previous_->next_ = child->next_;
    if (child->next_ != nullptr) child->next_->previous_ = child->previous_;
    child->parent_ = child->next_ = child->previous_ = nullptr;
  }
  RemoveDirectoryNodeAt(children_, index, keep, shrink);
}

void YDirectoryNode::LinkChildren() noexcept {
  const int32_t count = children_.Count();
  for (int32_t i = 0; i < count; ++i) {
    YDirectoryNode* child = children_[i];
    child->previous_ = i > 0 ? children_[i - 1] : nullptr;
    child->next_ = i + 1 < count ? children_[i + 1] : nullptr;
  }
}

// ---- node lists ----

YString GetNodeRelativePath(const YDirectoryNode* node) { return node != nullptr ? node->GetRelativePath() : YString(); }

int32_t FindDirectoryNode(const YDirectoryNodeList& nodes, const YString& name) noexcept {
  // Linux keeps "Samples" and "samples" apart: the exact name is the one meant when it is there.
  int32_t natural = -1;
  for (int32_t i = 0; i < nodes.Count(); ++i) {
    const YDirectoryNode* node = nodes[i];
    if (node == nullptr) continue;
    if (node->path == name) return i;
    if (natural < 0 && CompareStringsNatural(node->path, name) == 0) natural = i;
  }
  return natural;
}

void DeleteDirectoryNodes(YDirectoryNodeList& nodes, YKeep keep, YFreeStorage freeStorage) noexcept {
  nodes.Clear(keep, freeStorage);
}

void SortDirectoryNodes(YDirectoryNodeList& nodes) {
  const int32_t count = nodes.Count();
  if (count <= kKeyedSortMinimum) {
    MergeSortArray(nodes.Items(), count, ListsBefore);
    return;
  }
  // A large folder: every comparison reading two nodes scattered over the heap costs two cache
  // misses. The keys and a copy of the names lie side by side instead, so each node is read once.
  int64_t narrowUnits = 0;
  int64_t wideUnits = 0;
  for (int32_t i = 0; i < count; ++i) {
    const YString& name = nodes[i]->path;
    (name.Is8Bit() ? narrowUnits : wideUnits) += name.Length() + 1;
  }
  std::vector<char> narrow(static_cast<size_t>(narrowUnits));
  std::vector<char16_t> wide(static_cast<size_t>(wideUnits));
  std::vector<SortKey> keys(static_cast<size_t>(count));
  size_t narrowAt = 0;
  size_t wideAt = 0;
  for (int32_t i = 0; i < count; ++i) {
    YDirectoryNode* node = nodes[i];
    const YString& name = node->path;
    const size_t length = static_cast<size_t>(name.Length());
    SortKey& key = keys[static_cast<size_t>(i)];
    key.node = node;
    key.priority = node->priority;
    key.isDirectory = node->isDirectory;
    key.narrow = name.Is8Bit();
    if (key.narrow) {
      if (length > 0) std::memcpy(&narrow[narrowAt], name.Data8(), length);
      narrow[narrowAt + length] = 0;
      key.text = &narrow[narrowAt];
      narrowAt += length + 1;
    } else {
      std::memcpy(&wide[wideAt], name.Data16(), length * sizeof(char16_t));
      wide[wideAt + length] = 0;
      key.text = &wide[wideAt];
      wideAt += length + 1;
    }
  }
  MergeSortArray(keys.data(), count, KeyListsBefore);
  for (int32_t i = 0; i < count; ++i) nodes.Items()[i] = keys[static_cast<size_t>(i)].node;
}

void RemoveDirectoryNodeAt(YDirectoryNodeList& nodes, int32_t index, YKeep keep, YShrink shrink) {
  nodes.DeleteAt(index, keep, shrink);
}
