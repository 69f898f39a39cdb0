// The host's state block: the plug-in's settings tree, compressed, turned into the block and back.
// A block is read whole into a scratch tree and checked before the plug-in applies it; a load that
// fails half way all the same is undone by the plug-in, and the host is told it failed.
#include "core/containers/YBuffer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "gui/controls/YPluginWindowBase.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

bool IsASCIILetterOrDigit(char16_t unit) noexcept {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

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

const char* const kSaveMessage = "Error saving plugin settings for {0}.\n\n{1}";
const char* const kLoadMessage = "Error loading plugin settings for {0}.\n\n{1}";

}  // namespace

YString YAudioPluginInterface::GetStateRootName() const {
  YString name;
  if (plugin_ != nullptr) {
    const YString& folder = plugin_->GetPluginText(YAudioPlugin::YPluginText::FolderName);
    for (int32_t i = 0; i < folder.Length(); ++i) {
      if (IsASCIILetterOrDigit(folder[i])) name += folder[i];
    }
  }
  name += YString("settings");
  return name;
}

void YAudioPluginInterface::SaveStateForHost(YStream& output) {
  if (plugin_ == nullptr) return;
  // Host values queued for the next block belong in the state when no block runs to apply them.
  plugin_->SettleHostSets();
  try {
    YXMLItem tree(GetStateRootName());
    plugin_->StoreUnderLock(YStoreContext{YStoreContext::kSaving, &tree});
    tree.SaveToStream(output, true);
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
    YMemoryStream stream;
    stream.AttachBuffer(block);
    const YLoadResult loaded = tree.LoadFromStream(stream);
    // A cut block holds only the front of the state; loading it would reset everything behind the
    // cut, so it counts as unreadable like data of no known form.
    if (!loaded.IsComplete() || IsEmptyTree(tree)) {
      throw YException(YString("Invalid file contents."), kErrorInvalidData);
    }
    // What the store could refuse only half way is refused here, before anything changes.
    plugin_->CheckStateTree(tree);
  } catch (const YException& e) {
    ShowStateMessage(plugin_, kLoadMessage, e.GetMessage());
    return false;
  } catch (...) {
    ReportForeignException("YAudioPluginInterface::LoadStateFromHost");
    return false;
  }
  // A store that fails all the same has put the old state back: the host keeps it.
  if (!plugin_->StoreUnderLock(YStoreContext{0, &tree})) {
    YGuarded("YAudioPluginInterface::LoadStateFromHost", [&] {
      const YString& text = plugin_->GetStoreFailureText();
      ShowStateMessage(plugin_, kLoadMessage, text.IsEmpty() ? YString("The settings could not be loaded.") : text);
    });
    return false;
  }
  return true;
}
