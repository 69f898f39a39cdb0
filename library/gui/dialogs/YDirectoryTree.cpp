// The directory tree: the tree control over directory nodes, its root, path look-up and selection,
// whole branches and removal.
#include "gui/dialogs/YDirectoryTree.h"

#include "core/files/YFile.h"
#include "core/files/YFileList.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YTreeControlBaseImpl.h"
#include "gui/controls/menus/YPopupMenu.h"

// ---- the node type ----

bool YTreeNodeTraits<YDirectoryNode>::Discard(YDirectoryNode& node) noexcept {
  // Taken before DropChildren, after which the count is zero and the answer would be false for
  // every node.
  const bool had = node.GetChildCount() > 0;
  node.DropChildren();
  node.ClearProbe();
  return had;
}

bool YTreeNodeTraits<YDirectoryNode>::GetIdentity(const YDirectoryNode& node, Identity& identity) noexcept {
  if (!node.isDirectory) return false;
  try {
    // Building the path, opening the directory and asking for its identity can each fail. As the
    // function is noexcept, all of it stays inside the try, where an exception becomes a plain
    // false.
    const YString path = node.GetFullPath();
    if (path.IsEmpty()) return false;
    const YFileIterator directory(path, true, false, nullptr);
    return directory.GetIdentity(identity);
  } catch (...) {
    // Gone or unreadable: it cannot be entered again either, so it needs no place.
    return false;
  }
}

// The one instantiation that the header's extern template declaration refers to. It needs the
// member bodies from YTreeControlBaseImpl.h, so that include has to stay in this file.
template class YTreeControlBase<YDirectoryNode>;

namespace {

uint8_t DirectoryNodeFlags(bool showFiles, bool decorated) noexcept {
  return static_cast<uint8_t>((showFiles ? YDirectoryNode::kShowFiles : 0) | (decorated ? YDirectoryNode::kDecorated : 0));
}

// Whether path is base or lies below it (exact names: Linux names differ by case).
bool IsAtOrBelow(const YString& path, const YString& base) {
  // An empty base contains every path, so callers that need a real match must rule out an empty
  // base themselves.
  if (base.IsEmpty() || path == base) return true;
  const int32_t length = base.Length();
  if (path.Length() <= length || path.Substring(0, length) != base) return false;
  // A shared prefix is not enough, the match must end at a component. With base "/home",
  // "/home/me" has '/' at index 5 and passes, while "/homes" has 's' there and fails. A base that
  // ends in '/' itself, such as "/", has its boundary already.
  return base.At(length - 1) == u'/' || path.At(length) == u'/';
}

}  // namespace

// ---- construction ----

YDirectoryTree::YDirectoryTree(YControl* parent, const YString& name, const YString& rootPath, bool showFiles,
                               bool decorated)
    : YTreeControlBase<YDirectoryNode>(parent, name), nodeFlags_(DirectoryNodeFlags(showFiles, decorated)) {
  treeFlags_ = kOwnsNodes | kShowRoot;
  if (decorated && GetRequestedItemHeight() < kDecoratedMinimumItemHeight)
    SetRequestedItemHeight(kDecoratedMinimumItemHeight);
  root_ = std::make_unique<YDirectoryNode>(rootPath, nodeFlags_, int8_t{0}).release();
  // Only the row flag is set; the root's children are not listed by this line.
  root_->flags |= YDirectoryNode::kOpen;
  SetRootCaption(YString::FromStaticText("Root"));
}

YDirectoryTree::~YDirectoryTree() {
  menuPaths_.Clear();
  shortcutPaths_.Clear();
  popupMenu_.reset();
  rootCaption_ = YCaptionRef();
  // The root and the rows go with the tree control.
}

void YDirectoryTree::SetRootCaption(const YString& text) {
  // Finished in a local and assigned last, so that an exception on the way leaves the old root
  // caption in place.
  YCaptionRef caption(text, static_cast<uint8_t>(kRootCaptionAlignment));
  caption.Edit().SetFontNumber(kRootCaptionFont);
  rootCaption_ = caption;
}

void YDirectoryTree::SetPopupMenu(std::unique_ptr<YPopupMenu> menu) noexcept { popupMenu_ = std::move(menu); }

YCaptionRef YDirectoryTree::GetNodeCaption(YDirectoryNode& node) { return node.GetCaption(rootCaption_); }

// ---- the root ----

void YDirectoryTree::SetRootPath(const YString& path, bool notify, bool captionFromPath) {
  // The bits come from the root about to be replaced. Without a root, nodeFlags_ still holds what
  // RemoveNode saved from the last one.
  if (root_ != nullptr) nodeFlags_ = static_cast<uint8_t>(root_->GetNodeFlags() & (YDirectoryNode::kShowFiles | YDirectoryNode::kDecorated));
  // Built first: a failure leaves the old root in place.
  auto fresh = std::make_unique<YDirectoryNode>(path, nodeFlags_, int8_t{0});
  // The rows and both node pointers are let go before the old root is deleted, since they would
  // otherwise refer to freed nodes.
  rows_.clear();
  current_ = pending_ = nullptr;
  delete root_;
  InvalidateSelf();
  root_ = fresh.release();
  root_->flags |= YDirectoryNode::kOpen;
  SetRootCaption(captionFromPath && !path.IsEmpty() ? path : YString::FromStaticText("Root"));
  Actualise();
  if (notify) {
    Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
    PostChange();
  }
}

YString YDirectoryTree::GetRootPath() const { return root_ != nullptr ? root_->GetRootPath() : YString(); }

YString YDirectoryTree::GetFullPath(const YDirectoryNode* node) const {
  if (node != nullptr) return node->GetFullPath();
  return root_ != nullptr ? root_->GetFullPath() : YString();
}

// ---- paths ----

YDirectoryNode* YDirectoryTree::FindNode(const YString& relativePath, bool deepest) {
  if (root_ == nullptr) return nullptr;
  root_->EnsureScanned();
  if (relativePath.IsEmpty()) return root_;
  YDirectoryNode* node = root_;
  YString rest = relativePath;
  if (root_->GetRootPath().IsEmpty()) {
    // The top level's names are whole paths, some inside others ("/home", "/home/me"): the longest
    // that begins the path at a '/' boundary is the way in.
    int32_t best = -1;
    int32_t bestLength = 0;
    for (int32_t i = 0; i < root_->GetChildCount(); ++i) {
      const YString& name = root_->GetChild(i).path;
      const int32_t length = name.Length();
      // Exact comparison, unlike the name look-up further down. Of two entries with the same path
      // the first stays, because a later one must be strictly longer.
      if (length > bestLength && IsAtOrBelow(relativePath, name) && !name.IsEmpty()) {
        best = i;
        bestLength = length;
      }
    }
    if (best < 0) return deepest ? root_ : nullptr;
    node = &root_->GetChild(best);
    node->EnsureScanned();
    // Steps over the separator when there is one. For "/home/me/Takes" and the entry "/home/me",
    // bestLength is 8, skip is 9 and rest is "Takes". An entry "/" has no separator after it in
    // "/usr", so skip stays 1 and rest is "usr".
    const int32_t skip = bestLength < relativePath.Length() && relativePath.At(bestLength) == u'/' ? bestLength + 1 : bestLength;
    rest = relativePath.Substring(skip, relativePath.Length() - skip);
    if (rest.IsEmpty()) return node;
  }
  YStringArray pieces;
  rest.Split(u'/', pieces, YString());
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    // An empty piece (from "//") names nothing.
    const int32_t index = pieces[i].IsEmpty() ? -1 : FindDirectoryNode(node->GetChildren(), pieces[i]);
    if (index < 0) return deepest ? node : nullptr;
    node = &node->GetChild(index);
    // The next piece is looked up among these children, so they must be listed first. The last
    // node on the path is listed too, though not opened.
    node->EnsureScanned();
  }
  return node;
}

void YDirectoryTree::SelectRelativePath(const YString& relativePath, bool notify) {
  // With deepest set, null comes back only from a tree without root.
  YDirectoryNode* node = FindNode(relativePath, true);
  if (node == nullptr) return;
  // The ancestors must be open before Actualise, so that the rebuilt rows include the node that is
  // then scrolled to.
  OpenAncestors(*node);
  Actualise();
  EnsureNodeVisible(node);
  // A node that is current already has still been revealed and scrolled to by now; only the
  // repaint and the event are skipped.
  if (node == current_) return;
  current_ = node;
  EnsureNodeVisible(node);
  InvalidateSelf();
  if (notify) PostChange();
}

void YDirectoryTree::SelectPath(const YString& path, bool notify) {
  if (root_ == nullptr) return;
  const YString base = root_->GetFullPath();
  if (base.IsEmpty()) {
    SelectRelativePath(path, notify);
    return;
  }
  // Without this test a path outside the root would go on to the look-up, whose deepest match
  // could select some unrelated node.
  if (!IsAtOrBelow(path, base)) return;
  SelectRelativePath(YFile::GetRelativePath(path, base), notify);
}

// ---- branches ----

void YDirectoryTree::SetBranchOpen(YDirectoryNode* node, bool open, bool refresh) {
  // Null passes through and stands for the root, while a node of another tree is ignored.
  if (node != nullptr && !IsInTree(node)) return;
  SetOpenAll(node, open, refresh);
}

YDirectoryNode* YDirectoryTree::RowAbove(YDirectoryNode& node) const noexcept {
  // What the rows show above node, by the links: the previous sibling's last open descendant
  // (nothing is read for it), else the parent unless that is a hidden root.
  if (YDirectoryNode* previous = node.GetPreviousSibling()) {
    // Follows last children down for as long as they are open. If the previous sibling is open and
    // its last child is closed, that child is the row above; if the sibling itself is closed, it
    // is the answer.
    YDirectoryNode* n = previous;
    while (IsOpen(*n) && n->GetChildCount() > 0) n = &n->GetChild(n->GetChildCount() - 1);
    return n;
  }
  YDirectoryNode* parent = node.GetParent();
  return parent == root_ && !ShowsRoot() ? nullptr : parent;
}

void YDirectoryTree::RemoveNode(YDirectoryNode* node, bool notify) {
  if (!IsInTree(node)) return;
  if (node == root_) {
    const bool hadSelection = current_ != nullptr;
    rows_.clear();
    current_ = pending_ = nullptr;
    InvalidateSelf();
    if (hadSelection && notify) PostChange();
    // Saved before the root goes, so that a later SetRootPath can give the new root the same bits.
    nodeFlags_ = static_cast<uint8_t>(root_->GetNodeFlags() & (YDirectoryNode::kShowFiles | YDirectoryNode::kDecorated));
    if ((treeFlags_ & kOwnsNodes) != 0) delete root_;
    root_ = nullptr;
    Actualise();
    return;
  }
  if (current_ == node || IsAncestor(node, current_)) {
    // Has to happen while node is still linked, because RowAbove works from its sibling and parent
    // links. The result is never inside node, so it outlives the removal.
    current_ = RowAbove(*node);
    if (current_ != nullptr) EnsureNodeVisible(current_);
    InvalidateSelf();
    if (notify) PostChange();
  }
  // A pending node inside the subtree would be left pointing at freed memory.
  if (pending_ == node || IsAncestor(node, pending_)) pending_ = nullptr;
  YDirectoryNode* parent = node->GetParent();
  const YDirectoryNodeList& siblings = parent->GetChildren();
  int32_t index = 0;
  while (index < siblings.Count() && siblings[index] != node) ++index;
  // Emptied before the subtree is destroyed, and built again by Actualise from the nodes that
  // remain.
  rows_.clear();
  parent->RemoveChildAt(index, YKeep::Destroy, YShrink::Yes);
  Actualise();
}

// ---- state ----

bool YDirectoryTree::SaveState(YXMLItem& item) {
  YTreeControlBase<YDirectoryNode>::SaveState(item);
  return true;
}

void YDirectoryTree::LoadState(YXMLItem& item) { YTreeControlBase<YDirectoryNode>::LoadState(item); }
