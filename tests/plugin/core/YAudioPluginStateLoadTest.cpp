// A host state load is all or nothing, shown on a plug-in with MultiParameters: blocks the store
// would give up on half way (a short compact MultiParameter value, a MultiParameter with more links
// than a list holds, a derived store that throws after the base loaded) answer false and leave the
// state byte for byte as it was; the same trees given to the store directly are undone there.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

std::vector<std::string> gLoadWarnings;
void RecordLoadWarning(void*, const YString& body, const YString&) { gLoadWarnings.push_back(body.ToUTF8()); }

// A plug-in whose own store, after the base's, throws on a tree carrying "Throw".
class ThrowingStorePlugin final : public YAudioPlugin {
 public:
  explicit ThrowingStorePlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {}
  void Store(const YStoreContext& context) override {
    YAudioPlugin::Store(context);
    if (!context.IsSaving() && context.item->FindAttribute(YHashedName(YString("Throw"))) != nullptr) {
      throw YException(YString("stopped after the base"));
    }
  }
};

enum class Damage { ShortCompactValue, TooManyLinks, ThrowAfterTheBase, FullFormThrowsAfterTheBase };

class YAudioPluginStateLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YModuleIncRef(&module_);
    hooks_.showWarningMessage = RecordLoadWarning;
    previousHooks_ = SetPromptHooks(&hooks_);
    gLoadWarnings.clear();
  }
  void TearDown() override {
    adapter_.reset();
    SetPromptHooks(previousHooks_);
    YModuleDecRef(&module_);
  }

  void Make(bool compact) {
    adapter_ = std::make_unique<YAudioPluginInterface>();
    plugin_ = new ThrowingStorePlugin(YPluginCreateInfo{&module_, YString("Strip"), YString()});
    plugin_->SetControllerCount(0);
    plugin_->hostSampleRate = 48000.0;
    plugin_->Features.presetsOnlyMultiParameters = compact;
    adapter_->SetPlugin(plugin_, YString("VST3"));
  }

  // Values, a name, links and a global switch, as a user leaves them (first: the old state).
  void Configure(bool first) {
    plugin_->PluginSwitches.SleepOnSilence = first;
    for (int32_t k = 0; k < plugin_->GetMultiParameterCount(); ++k) {
      YMultiParameter& multi = *plugin_->GetMultiParameter(k);
      multi.GetValueParameter().SetNormalized(first ? 0.25 : 0.75);
      if (k != 0) continue;
      multi.name = YString(first ? "Drive" : "Tone");
      // A compact state keeps only values, which a link would carry on to its target.
      if (plugin_->Features.presetsOnlyMultiParameters) continue;
      YScopedLock lock(multi.GetComponentLock());
      multi.GetLinks().Clear();
      auto* link = new YParameterLink(plugin_);
      link->SetParameterName(YString(first ? "Bypass" : "Param 2"));
      link->ResolveTarget();
      multi.GetLinks().Append(link);
      multi.AttachLinks();
    }
  }

  std::vector<uint8_t> Save() const {
    YMemoryStream stream;
    adapter_->SaveStateForHost(stream);
    const YBuffer block = stream.Detach();
    return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
  }
  // The whole plug-in in the full form, whatever form its host block has.
  std::vector<uint8_t> FullSave() const {
    YXMLItem tree(adapter_->GetStateRootName());
    plugin_->Store(YStoreContext{YStoreContext::kSaving, &tree});
    return Block(tree);
  }
  std::unique_ptr<YXMLItem> SaveTree() const {
    auto tree = std::make_unique<YXMLItem>(adapter_->GetStateRootName());
    plugin_->StoreUnderLock(YStoreContext{YStoreContext::kSaving, tree.get()});
    return tree;
  }
  static std::vector<uint8_t> Block(const YXMLItem& tree) {
    YMemoryStream stream;
    tree.SaveToStream(stream, YXMLCompression::Zlib);
    const YBuffer block = stream.Detach();
    return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
  }
  bool Load(const std::vector<uint8_t>& bytes) {
    YBuffer block;
    block.AttachExternal(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return adapter_->LoadStateFromHost(block);
  }

  // A case's damaged tree, made from the other configuration, and the state (both forms) it must leave.
  struct Prepared {
    std::unique_ptr<YXMLItem> tree;
    std::vector<uint8_t> before;
    std::vector<uint8_t> fullBefore;
  };
  Prepared Prepare(bool compact, Damage damage) {
    Make(compact);
    Configure(false);
    Prepared prepared;
    prepared.tree = Damaged(damage);
    Configure(true);
    prepared.before = Save();
    prepared.fullBefore = FullSave();
    return prepared;
  }

  // The tree of the new state with the damage done to it.
  std::unique_ptr<YXMLItem> Damaged(Damage damage) {
    std::unique_ptr<YXMLItem> tree = SaveTree();
    if (damage == Damage::FullFormThrowsAfterTheBase) {
      tree = std::make_unique<YXMLItem>(adapter_->GetStateRootName());
      plugin_->Store(YStoreContext{YStoreContext::kSaving, tree.get()});
    }
    switch (damage) {
      case Damage::ShortCompactValue: {
        // The values of one MultiParameter fewer than the plug-in has.
        YXMLItem* values = tree->FindSubitem(YString("MP"));
        EXPECT_NE(values, nullptr);
        std::vector<uint8_t> bytes(static_cast<size_t>(plugin_->GetMultiParameterCount()) * 8);
        values->GetBinaryValue(bytes.data(), static_cast<int32_t>(bytes.size()), false, YXMLItem::kBinaryExact);
        values->SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()) - 8, false);
        break;
      }
      case Damage::TooManyLinks: {
        YXMLItem& multi = tree->GetSubitem(YString("MultiParameters")).GetSubitem(YString("MultiParameter1"));
        for (int32_t i = 0; i <= YParameterLinkList::kMaxLinks; ++i) {
          multi.AppendSubitem(YString("Parameter")).SetAttribute(YHashedName(YString("ParameterName")),
                                                                 YVariant(YString("Bypass")));
        }
        break;
      }
      case Damage::ThrowAfterTheBase:
      case Damage::FullFormThrowsAfterTheBase:
        tree->SetAttribute(YHashedName(YString("Throw")), YVariant(true));
        break;
    }
    return tree;
  }

  YModule module_;
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  std::unique_ptr<YAudioPluginInterface> adapter_;
  ThrowingStorePlugin* plugin_ = nullptr;  // owned by the adapter
};

struct DamageCase {
  const char* name;
  bool compact;
  Damage damage;
  const char* warning;  // the end of the host's warning
};

const DamageCase kDamageCases[] = {
    {"compact form, short value", true, Damage::ShortCompactValue, "Value doesn't have correct format."},
    {"full form, too many links", false, Damage::TooManyLinks,
     "More than 16384 links in one list (item 'MultiParameter1')."},
    {"full form, derived store throws", false, Damage::ThrowAfterTheBase, "stopped after the base"},
    {"compact plug-in, full-form tree, derived store throws", true, Damage::FullFormThrowsAfterTheBase,
     "stopped after the base"},
};

// Save before, failed load, save after: the same bytes, and the host hears false and why.
TEST_F(YAudioPluginStateLoadTest, PartialLoadsLeaveTheOldStateByteIdentical) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    const Prepared prepared = Prepare(c.compact, c.damage);
    YXMLItem& tree = *prepared.tree;
    const std::vector<uint8_t>& before = prepared.before;
    const std::vector<uint8_t>& fullBefore = prepared.fullBefore;
    ASSERT_NE(Block(*SaveTree()), Block(tree)) << "the block would change the state";
    gLoadWarnings.clear();

    EXPECT_FALSE(Load(Block(tree)));
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(FullSave(), fullBefore) << "names and links too";
    EXPECT_TRUE(plugin_->PluginSwitches.SleepOnSilence) << "global settings are not applied";
    ASSERT_EQ(gLoadWarnings.size(), 1u);
    EXPECT_EQ(gLoadWarnings[0].substr(gLoadWarnings[0].rfind('\n') + 1), c.warning);

    // A whole block of the same shape loads.
    Configure(false);
    const std::vector<uint8_t> whole = Save();
    Configure(true);
    EXPECT_TRUE(Load(whole));
    EXPECT_EQ(Save(), whole);
  }
}

// The store itself undoes a load that fails half way, for trees that reach it unchecked.
TEST_F(YAudioPluginStateLoadTest, TheStoreUndoesALoadThatFailsHalfWay) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    const Prepared prepared = Prepare(c.compact, c.damage);
    YXMLItem& tree = *prepared.tree;
    const std::vector<uint8_t>& before = prepared.before;
    const std::vector<uint8_t>& fullBefore = prepared.fullBefore;

    EXPECT_FALSE(plugin_->StoreUnderLock(YStoreContext{0, &tree}));
    EXPECT_EQ(plugin_->GetStoreFailureText().ToUTF8(), c.warning);
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(FullSave(), fullBefore);
    EXPECT_EQ(plugin_->GetLoadDepth(), 0);
    EXPECT_FALSE(plugin_->Features.storeUnderWay);
  }
}

}  // namespace
