// The host's state block: the plug-in's settings tree, compressed, turned into the block and back.
// A block is read whole into a scratch tree and checked before the plug-in applies it; a load that
// fails half way all the same is undone by the plug-in, and the host is told it failed.
#include <cstring>
#include <utility>

#include "core/containers/YBuffer.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "model/parameters/YPendingStoreValues.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// An empty root: what a block of no known form leaves behind, and what must never be taken for a
// state (every store would reset its settings for the keys it cannot find).
bool IsEmptyTree(const YXMLItem& tree) noexcept {
  return tree.GetName().IsEmpty() && tree.GetAttributeCount() == 0 && tree.GetSubitemCount() == 0;
}

void ShowStateMessage(YAudioPlugin* plugin, const char* format, const YString& message) {
  YFormat text(format);
  text.AddString(plugin != nullptr ? plugin->GetPluginText(YAudioPlugin::YPluginText::FolderName) : YString());
  text.AddString(message);
  ShowWarningMessage(plugin != nullptr ? plugin->GetPluginWindow() : nullptr, text.GetResult());
}

// The largest plain tree kept beside its block for the next save; a larger state is deflated every
// time rather than held twice for the instance's life.
constexpr int64_t kKeptStateLimit = int64_t{4} << 20;

const char* const kSaveMessage = "Error saving plugin settings for {0}.\n\n{1}";
const char* const kLoadMessage = "Error loading plugin settings for {0}.\n\n{1}";

}  // namespace

YString YAudioPluginInterface::GetStateRootName() const {
  YString name;
  if (plugin_ != nullptr) {
    name = plugin_->GetPluginText(YAudioPlugin::YPluginText::FolderName);
    name.KeepAlphanumeric();
  }
  name += YString("settings");
  return name;
}

void YAudioPluginInterface::SaveStateForHost(YStream& output) {
  if (plugin_ == nullptr) return;
  try {
    // Every value the host set before the save belongs in the state. Values a block kept from
    // being applied within the wait are written as the host set them: a host read answers them
    // already, and the parameters take them at the next block start.
    const YPendingStoreValues written(plugin_->SettleHostSetsForSave());
    YXMLItem tree(GetStateRootName());
    plugin_->StoreUnderLock(YStoreContext{YStoreContext::kSaving, &tree});
    if (YSettingsFile::IsYBXDisabled()) {
      tree.SaveToStream(output, YXMLCompression::Zlib);
      return;
    }
    // SaveToStream's compressed form is the zlib stream of exactly its plain form, and deflating
    // the same bytes gives the same block however they are handed over: the plain bytes decide
    // whether the last block still stands.
    YMemoryStream plain;
    tree.SaveToStream(plain, YXMLCompression::None);
    const int64_t size = plain.Size();
    YScopedLock cached(stateBlockLock_);
    if (size != lastStateTree_.Size() || std::memcmp(plain.GetData(), lastStateTree_.Data(), static_cast<size_t>(size)) != 0) {
      // Forgotten first: a step that fails below must not pair the new tree with the old block.
      lastStateTree_.Clear();
      lastStateBlock_.Clear();
      YBuffer packed = YZLIBStream::Deflate(plain.GetData(), size, YSettingsFile::kCompressionQuality);
      if (size > kKeptStateLimit) {
        output.Write(packed.Data(), packed.Size());
        return;
      }
      lastStateBlock_ = std::move(packed);
      lastStateTree_ = plain.Detach();
    }
    output.Write(lastStateBlock_.Data(), lastStateBlock_.Size());
  } catch (const YException& e) {
    ShowStateMessage(plugin_, kSaveMessage, e.GetMessage());
  } catch (...) {
    ReportForeignException("YAudioPluginInterface::SaveStateForHost");
  }
}

bool YAudioPluginInterface::LoadStateFromHost(const YByteBuffer& block) {
  if (plugin_ == nullptr) return false;
  YXMLItem tree;
  try {
    // The block of the last save is read from the tree bytes it was deflated from: the same tree,
    // without inflating (a host going back to the state it just took).
    YBuffer plain;
    {
      YScopedLock cached(stateBlockLock_);
      const int64_t size = lastStateBlock_.Size();
      if (size > 0 && size == block.Size() && std::memcmp(block.Data(), lastStateBlock_.Data(), static_cast<size_t>(size)) == 0) {
        plain = lastStateTree_;
      }
    }
    YMemoryStream stream;
    stream.AttachBuffer(plain.IsEmpty() ? block : plain);
    const YLoadResult loaded = tree.LoadFromStream(stream);
    // A cut block holds only the front of the state; loading it would reset everything behind the
    // cut, so it counts as unreadable like data of no known form.
    if (!loaded.IsComplete() || IsEmptyTree(tree)) {
      throw YException(YString("Invalid file contents."), kErrorInvalidData);
    }
    // What the store could refuse only half way is refused here, before anything changes.
    plugin_->CheckStateTree(tree);
  } catch (const YException& e) {
    ShowLoadFailure(e.GetMessage());
    return false;
  } catch (...) {
    ReportForeignException("YAudioPluginInterface::LoadStateFromHost");
    return false;
  }
  // A store that fails all the same has put the old state back: the host keeps it.
  if (!plugin_->StoreUnderLock(YStoreContext{0, &tree})) {
    YGuarded("YAudioPluginInterface::LoadStateFromHost", [&] {
      const YString& text = plugin_->GetStoreFailureText();
      ShowLoadFailure(text.IsEmpty() ? YString("The settings could not be loaded.") : text);
    });
    return false;
  }
  return true;
}

void YAudioPluginInterface::ShowLoadFailure(const YString& message) {
  {
    YScopedLock hold(shownLoadFailuresLock_);
    for (int32_t i = 0; i < shownLoadFailureCount_; ++i) {
      if (shownLoadFailures_[i] == message) return;
    }
    if (shownLoadFailureCount_ == kShownLoadFailures) return;
    shownLoadFailures_[shownLoadFailureCount_++] = message;
  }
  // Shown outside the lock: a prompt may wait for the user.
  ShowStateMessage(plugin_, kLoadMessage, message);
}
