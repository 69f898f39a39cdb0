// The editor's life in the plug-in core on the headless window system: created, embedded and shown,
// closed and shown again, destroyed; the style fitted to a small screen; the hosts that switch
// high-DPI handling off; the host told of size changes; and the editor's contents torn down while
// the audio thread feeds the analyzers and a set-up runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/image/YImageEntry.h"
#include "core/system/YImageRegistry.h"
#include "core/settings/YGlobalOptions.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "core/settings/YXMLItem.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "model/base/YAnalyzerCapture.h"
#include "model/base/YPluginConfiguration.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "plugin/core/YEditorAnalyzerBlock.h"
#include "support/YProgressWatchdog.h"
#include "support/YTempDataFolders.h"

namespace plugin_editor_test {

constexpr uintptr_t kHostWindow = 0x4400001;
constexpr int32_t kBlock = 256;

// The host side: its name and every size the plug-in asked it for.
class SizeRecordingAdapter : public road_test::MIDIRecordingAdapter {
 public:
  bool ChangeEditorSize(EditorSize size) override {
    sizes.push_back({size.width, size.height});
    return true;
  }
  std::vector<YSize> sizes;
};

// A view of an analyzer inside the editor: it detaches when it goes, unless its analyzer went first.
class AnalyzerView : public YControl, public YSpectrumAnalyzerView {
 public:
  AnalyzerView(YControl* parent, YSpectrumAnalyzer& analyzer, std::atomic<int>& forgotten, std::atomic<int>& detached)
      : YControl(parent, YString("View")), analyzer_(&analyzer), forgotten_(forgotten), detached_(detached) {
    analyzer.AttachView(this);
  }
  ~AnalyzerView() override {
    if (analyzer_ != nullptr) {
      ++detached_;
      analyzer_->DetachView(this);
    }
  }
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override {}
  void OnAnalyzerDeleted(YSpectrumAnalyzer&) noexcept override {
    analyzer_ = nullptr;
    ++forgotten_;
  }

 private:
  YSpectrumAnalyzer* analyzer_;
  std::atomic<int>& forgotten_;
  std::atomic<int>& detached_;
};

// An editor window whose minimum width is minimumWidth (0: none).
class EditorWindow : public YPluginWindowBase {
 public:
  EditorWindow(YControl* owner, const YString& name, YAudioPluginBase* plugin, int32_t minimumWidth)
      : YPluginWindowBase(owner, name, plugin), minimumWidth_(minimumWidth) {
    SetFlag(YControlFlag::AutoMinimumWidth, minimumWidth > 0);
  }
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override {
    minimum = preferred = {minimumWidth_, 100};
  }

 private:
  int32_t minimumWidth_;
};


// A plug-in whose editor is a plain window with two tab stops under the test module's root; it
// counts its GUI-side updates and fills every analyzer slot's record in each block.
class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root) : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {}
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    operations = &YAudioPlugin::GetPlainWindowOperations();
    auto* window = new EditorWindow(root_, name, this, minimumWidth);
    window->SetSize(editorSize);
    window->SetFlag(YControlFlag::AcceptsInput, true);
    for (auto*& stop : stops) {
      stop = new YControl(window, YString("Stop"));
      stop->SetFlag(YControlFlag::AcceptsInput, true);
    }
    ++windowsMade;
    return window;
  }
  int32_t ProcessUpdate() override {
    ++updates;
    return RoadPlugin::ProcessUpdate();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    RoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
    if (YAnalyzerCaptureRecord* record = GetAnalyzerCaptureRecord()) {
      for (YAnalyzerCaptureSlot& slot : record->slots) {
        if (slot.channels.size() >= 2 && slot.channels[0].GetCapacity() >= n) slot.sampleCount = n;
      }
    }
  }
  // What the GUI set-up's hook sees of the editor: painting held while the controls refresh.
  void UpdateGUIHook() override {
    if (YPluginWindowBase* window = GetPluginWindow()) paintingDuringSetup = window->IsPaintEnabled() ? 1 : 0;
    if (duringSetup) duringSetup();
  }
  // As a module's set-up does: under the processing and plug-in locks, the EditorLock for a moment.
  void Setup_Locked() override {
    RoadPlugin::Setup_Locked();
    YScopedLock hold(GetEditorLock());
    ++setUpsUnderEditorLock;
  }
  // The lock probe: while the EditorLock is held here, the audio thread must go on with its blocks.
  void EditorClosing() override {
    if (blocksDuringClosing == nullptr) return;
    const int64_t start = blocksDuringClosing->load();
    while (blocksDuringClosing->load() < start + 20) std::this_thread::yield();
    probeSawBlocks = true;
  }

  YSize editorSize{400, 300};
  int32_t minimumWidth = 0;
  YControl* stops[2] = {};
  int32_t windowsMade = 0;
  std::atomic<int32_t> updates{0};
  std::atomic<int32_t> setUpsUnderEditorLock{0};
  std::atomic<int64_t>* blocksDuringClosing = nullptr;
  bool probeSawBlocks = false;
  int32_t paintingDuringSetup = -1;
  // Runs inside each GUI set-up, on the thread that runs it.
  std::function<void()> duringSetup;

 private:
  YControl* root_;
};

class YAudioPluginEditorTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    adapter_ = std::make_unique<SizeRecordingAdapter>();
    plugin_ = new EditorPlugin(module_.get(), &Root());
    adapter_->SetPlugin(plugin_, YString("VST3"));
    plugin_->PluginSwitches.SleepOnSilence = false;
    adapter_->SetSampleRate(48000.0);
    adapter_->SetChannelCounts(2, 2);
    adapter_->UpdateChannelsAndLatency(false);
  }
  void TearDown() override {
    adapter_.reset();
    GUIOptions::HDPI.store(true);
    YGuiKitTest::TearDown();
  }
  // One host block of silence.
  void Run() {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    adapter_->ProcessAudio(inputs, outputs, kBlock);
  }
  // The adapters' opening sequence.
  void Open() {
    ASSERT_TRUE(plugin_->CreateEditor());
    plugin_->CreateEditorWindow(false);
    plugin_->GetPluginWindow()->SetHostWindow(kHostWindow);
    plugin_->SetEditorOpen(true);
  }

  std::unique_ptr<SizeRecordingAdapter> adapter_;
  EditorPlugin* plugin_ = nullptr;  // owned by the adapter
  std::vector<std::vector<float>> in_{2, std::vector<float>(kBlock, 0.0f)};
  std::vector<std::vector<float>> out_{2, std::vector<float>(kBlock, 0.0f)};
};

TEST_F(YAudioPluginEditorTest, TheEditorGoesFromCreatedToShownToClosedAndBackToDestroyed) {
  ASSERT_TRUE(plugin_->CreateEditor());
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetPlugin(), plugin_);
  EXPECT_TRUE(editor->HasFlag(YControlFlag::PluginWindow));
  EXPECT_TRUE(editor->HasFlag(YControlFlag::HoldsPluginWindow));
  EXPECT_FALSE(Root().HasFlag(YControlFlag::HoldsPluginWindow));
  EXPECT_EQ(editor->GetWindowKind(), YPluginWindowBase::kPluginWindowKind);
  // Created: focused, the tab order through both stops, no native window yet.
  EXPECT_EQ(editor->GetFocusedControl(), editor);
  EXPECT_EQ(editor->GetNextInTabOrder(), plugin_->stops[0]);
  EXPECT_EQ(plugin_->stops[0]->GetNextInTabOrder(), plugin_->stops[1]);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::NativeWindow));
  EXPECT_EQ(module_->GetFitState(), 1);

  // Embedded and shown: the YWindows ticks run the update, no adapter call needed.
  plugin_->CreateEditorWindow(false);
  editor->SetHostWindow(kHostWindow);
  plugin_->SetEditorOpen(true);
  EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 1);
  EXPECT_EQ(backEnd_.FindWindow(system_.GetNativeHandle(*editor))->parent, kHostWindow);
  plugin_->updates = 0;
  for (int i = 0; i < 3; ++i) TickAndPump();
  EXPECT_EQ(plugin_->updates, 3);

  // Closed: the native window goes, the object stays, the displays stop while processing goes on.
  const YWindowHandle handle = system_.GetNativeHandle(*editor);
  plugin_->SetEditorOpen(false);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(YMessageQueue::IsWindow(handle));
  EXPECT_EQ(plugin_->GetPluginWindow(), editor);
  plugin_->updates = 0;
  plugin_->parts.clear();
  for (int i = 0; i < 3; ++i) {
    Run();
    TickAndPump();
  }
  EXPECT_EQ(plugin_->updates, 0);
  EXPECT_EQ(plugin_->parts.size(), 3u);

  // Shown again: the same object in one new native window.
  Open();
  EXPECT_EQ(plugin_->GetPluginWindow(), editor);
  EXPECT_EQ(plugin_->windowsMade, 1);
  EXPECT_TRUE(editor->HasFlag(YControlFlag::NativeWindow));
  TickAndPump();
  EXPECT_EQ(plugin_->updates, 1);

  // Destroyed: the generation rises once, and the gone window is off the ticks.
  plugin_->SetEditorOpen(false);
  const int32_t generation = plugin_->GetSettingsBlock()->EditorGeneration;
  plugin_->DestroyPluginWindow();
  EXPECT_EQ(plugin_->GetPluginWindow(), nullptr);
  EXPECT_EQ(plugin_->GetSettingsBlock()->EditorGeneration, generation + 1);
  plugin_->SetEditorOpen(true);  // the shown byte alone: no window, no update
  plugin_->updates = 0;
  TickAndPump();
  EXPECT_EQ(plugin_->updates, 0);
}

TEST_F(YAudioPluginEditorTest, TheLastEditorToCloseReleasesTheDecodedPicturesAndTheNextOpenDecodesThemAgain) {
  // A picture of the plug-in's own registry that can decode again: a copy of a picture held in memory.
  static YImageEntry original;
  original.bitmap.SetSize(YSize{4, 2});
  original.bitmap.Fill(0xFF336699u);
  original.loaded = true;
  auto* copy = new YImageEntry;
  copy->source = &original;
  plugin_->GetImageRegistry().Add(YString("EditorTestPicture"), copy);

  SizeRecordingAdapter secondAdapter;
  auto* second = new EditorPlugin(module_.get(), &Root());
  secondAdapter.SetPlugin(second, YString("VST3"));
  const int32_t openBefore = YAudioPlugin::GetOpenEditorCount();
  const auto openSecond = [&] {
    ASSERT_TRUE(second->CreateEditor());
    second->CreateEditorWindow(false);
    second->GetPluginWindow()->SetHostWindow(kHostWindow);
    second->SetEditorOpen(true);
  };
  // Each way an editor goes: closed by the host, or destroyed while it is open.
  const struct {
    const char* what;
    bool destroy;
  } cases[] = {{"closed", false}, {"destroyed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    openSecond();
    EXPECT_EQ(YAudioPlugin::GetOpenEditorCount(), openBefore + 2);
    ASSERT_NE(copy->GetBitmap()->Pixels(), nullptr);
    plugin_->SetEditorOpen(false);
    // Another instance's editor still shows the process's pictures.
    EXPECT_TRUE(copy->loaded);
    EXPECT_EQ(YAudioPlugin::GetOpenEditorCount(), openBefore + 1);
    if (c.destroy) {
      second->DestroyPluginWindow();
    } else {
      second->SetEditorOpen(false);
    }
    EXPECT_EQ(YAudioPlugin::GetOpenEditorCount(), openBefore);
    EXPECT_FALSE(copy->loaded);
    EXPECT_EQ(copy->bitmap.Pixels(), nullptr);
    EXPECT_EQ(copy->bitmap.Size(), (YSize{4, 2}));
    EXPECT_TRUE(original.loaded);  // nothing to decode it from again: it stays
    // Closing twice counts once.
    second->SetEditorOpen(false);
    EXPECT_EQ(YAudioPlugin::GetOpenEditorCount(), openBefore);
  }
  Open();
  const YBitmap* again = copy->GetBitmap();
  ASSERT_NE(again->Pixels(), nullptr);
  EXPECT_EQ(again->Pixel(3, 1), 0xFF336699u);
  plugin_->SetEditorOpen(false);
}

// The module style's "Style" setting ("<none>" when it has none).
std::string StyleName(YWindowsModule& module) {
  YXMLItem item(YString("StyleConfiguration"));
  module.GetStyleConfiguration(item);
  const YXMLAttribute* name = item.FindAttribute(YHashedName(YString("Style")));
  return name != nullptr ? name->GetValue().ToString().ToUTF8() : std::string("<none>");
}

// An editor wider than the work area at any scale: the fit shrinks the style down to its last
// resort, the compact "Neon" style, when style changes are allowed; otherwise it stays.
TEST_F(YAudioPluginEditorTest, TheStyleIsFittedToASmallScreenOnlyWhenStyleChangesAreAllowed) {
  // The styles folder of a module without a library file, with the style in use and "Neon".
  test_support::YTempDataFolders folders;
  for (const char* name : {"Other.ystyle", "Neon.ystyle"})
    std::filesystem::copy_file(CORVANE_STYLE_DATA_DIR "/test.ystyle", folders.StylesFolder() + "/" + name);
  YFontEngineStart();  // the test style's fonts are faces of it
  const bool allowedBefore = YPluginConfiguration::GetAllowStyleChangeToFit();
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    module_->CloseYWindows();
    auto* style = new YTexturedStyle;
    YXMLItem settings(YString("StyleConfiguration"));
    settings.SetAttribute(YHashedName(YString("Style")), YVariant(YString("Other")));
    style->ApplySettings(settings);
    module_->InitGUI(nullptr, style, &system_);
    const std::string before = StyleName(*module_);
    ASSERT_NE(before, "Neon");
    YPluginConfiguration::SetSwitch(YPluginConfiguration::YSwitch::AllowStyleChangeToFit, allowed);
    auto* plugin = new EditorPlugin(module_.get(), &Root());
    plugin->minimumWidth = 4000;
    SizeRecordingAdapter host;
    host.SetPlugin(plugin, YString("VST3"));
    ASSERT_TRUE(plugin->CreateEditor());
    EXPECT_EQ(StyleName(*module_), allowed ? "Neon" : before);
  }
  YPluginConfiguration::SetSwitch(YPluginConfiguration::YSwitch::AllowStyleChangeToFit, allowedBefore);
  module_->CloseYWindows();  // the styles go before the font engine
  YFontEngineRelease();
}

TEST_F(YAudioPluginEditorTest, ReasonAndTheEmptyHostNameSwitchHighDpiOff) {
  const struct {
    const char* host;
    bool highDpi;
  } cases[] = {{"Reason 12", false}, {"reason", false}, {"", false}, {"Reas", false}, {"Bitwig", true}, {"Reasor", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    GUIOptions::HDPI.store(true);
    adapter_->SetHostName(YString(c.host));
    plugin_->DestroyPluginWindow();
    ASSERT_TRUE(plugin_->CreateEditor());
    EXPECT_EQ(GUIOptions::HDPI.load(), c.highDpi);
  }
  // Without a host interface nothing is switched.
  GUIOptions::HDPI.store(true);
  YPluginWindowBase bare(&Root(), YString("Bare"), nullptr);
  EXPECT_TRUE(GUIOptions::HDPI.load());
}

TEST_F(YAudioPluginEditorTest, OnlyASizeOtherThanTheReportedOneGoesToTheHost) {
  Open();
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  adapter_->sizes.clear();
  const YSize reported = editor->GetReportedSize();
  editor->OnSizeChanged(reported, reported);  // the host's resize to the size it has
  EXPECT_TRUE(adapter_->sizes.empty());
  editor->OnSizeChanged(reported, {640, 480});
  editor->OnSizeChanged({640, 480}, {640, 480});
  EXPECT_EQ(adapter_->sizes, (std::vector<YSize>{{640, 480}}));
  EXPECT_EQ(editor->GetReportedSize(), (YSize{640, 480}));
}

// The GUI set-up refreshes every control with the editor's painting held, and paints once after:
// painting is back as it was.
TEST_F(YAudioPluginEditorTest, TheGuiSetUpHoldsPaintingWhileTheControlsRefresh) {
  Open();
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  ASSERT_TRUE(editor->IsPaintEnabled());
  plugin_->SetupGUI();
  EXPECT_EQ(plugin_->paintingDuringSetup, 0);
  EXPECT_TRUE(editor->IsPaintEnabled());
  editor->SetPaintEnabled(false);
  plugin_->SetupGUI();
  EXPECT_FALSE(editor->IsPaintEnabled()) << "painting another caller held stays held";
}

// The host's idle call and the shared message thread's ticks both run the set-up. Here they overlap
// the worst way: the second starts inside the first and ends after it; painting must come back.
TEST_F(YAudioPluginEditorTest, OverlappingGuiSetUpsOnTwoThreadsGiveThePaintingBack) {
  ASSERT_TRUE(plugin_->CreateEditor());
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  ASSERT_TRUE(editor->IsPaintEnabled());
  std::mutex lock;
  std::condition_variable changed;
  bool secondInside = false, firstDone = false;
  std::thread second;
  const std::thread::id firstThread = std::this_thread::get_id();
  plugin_->duringSetup = [&] {
    std::unique_lock<std::mutex> hold(lock);
    if (std::this_thread::get_id() == firstThread) {
      second = std::thread([&] { plugin_->SetupGUI(); });
      changed.wait(hold, [&] { return secondInside; });
    } else {
      secondInside = true;
      changed.notify_all();
      changed.wait(hold, [&] { return firstDone; });
    }
  };
  plugin_->SetupGUI();
  {
    std::lock_guard<std::mutex> hold(lock);
    // The second set-up still runs: painting stays held until it ends.
    EXPECT_FALSE(editor->IsPaintEnabled());
    firstDone = true;
  }
  changed.notify_all();
  second.join();
  plugin_->duringSetup = nullptr;
  EXPECT_TRUE(editor->IsPaintEnabled());
}

// The lock order of the teardown: the audio thread feeds all sixteen slots, a set-up thread takes
// the processing and plug-in locks and then the EditorLock, and the GUI destroys the editor. The
// probe holds the EditorLock until the audio thread has gone on with 20 host blocks; the views of
// the deleted analyzers never detach (which would take the plug-in lock under the EditorLock).
TEST_F(YAudioPluginEditorTest, DestroyingTheEditorWhileTheAudioThreadFeedsTheAnalyzersThreads) {
  ASSERT_TRUE(plugin_->CreateEditor());
  auto owned = std::make_unique<YEditorAnalyzerBlock>();
  YEditorAnalyzerBlock& block = *owned;
  // The tuners' owners (the editor's displays in a product) outlive the teardown here.
  std::vector<std::unique_ptr<YTuner>> tuners;
  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    EXPECT_EQ(block.SwapSpectrumAnalyzer(i, std::make_unique<YSpectrumAnalyzer>()), nullptr);
    tuners.push_back(std::make_unique<YTuner>());
    EXPECT_EQ(block.SwapTuner(i, tuners.back().get()), nullptr);
  }
  block.SetActive(true);
  plugin_->SetAnalyzerBlock(std::move(owned));
  plugin_->CreateAnalyzerBuffers();
  for (YAnalyzerCaptureSlot& slot : plugin_->GetAnalyzerCaptureRecord()->slots) {
    slot.channels.resize(2);
    for (auto& channel : slot.channels) {
      channel.Resize(kBlock);
      channel.SetLength(kBlock);
      for (int32_t k = 0; k < kBlock; ++k) channel[k] = 0.5f * static_cast<float>(std::sin(0.05 * k));
    }
  }
  plugin_->SetupAnalyzers(true);
  std::atomic<int> forgotten{0};
  std::atomic<int> detached{0};
  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    new AnalyzerView(plugin_->GetPluginWindow(), *block.GetSpectrumAnalyzer(i), forgotten, detached);
  }

  YProgressWatchdog watchdog("editor teardown against the feed and a set-up", {"audio", "set-up", "editor"});
  std::atomic<int64_t> blocks{0};
  std::atomic<bool> stop{false};
  plugin_->blocksDuringClosing = &blocks;
  std::thread audio([&] {
    while (!stop.load()) {
      Run();
      ++blocks;
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  std::thread setUp([&] {
    while (!stop.load()) {
      plugin_->Setup();
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  while (blocks.load() < 5) std::this_thread::yield();
  const int32_t generation = plugin_->GetSettingsBlock()->EditorGeneration;
  plugin_->DestroyPluginWindow();
  watchdog.Advance(2);
  const int64_t after = blocks.load();
  while (blocks.load() < after + 5) std::this_thread::yield();
  stop = true;
  watchdog.Done(2);
  audio.join();
  setUp.join();
  plugin_->blocksDuringClosing = nullptr;

  EXPECT_TRUE(plugin_->probeSawBlocks);
  EXPECT_GT(plugin_->setUpsUnderEditorLock.load(), 0);
  EXPECT_EQ(plugin_->GetSettingsBlock()->EditorGeneration, generation + 1);
  EXPECT_FALSE(block.IsActive());
  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    EXPECT_EQ(block.GetSpectrumAnalyzer(i), nullptr);
    EXPECT_EQ(block.GetTuner(i), nullptr);
  }
  EXPECT_EQ(forgotten.load(), YAnalyzerBlock::kSlotCount);
  EXPECT_EQ(detached.load(), 0);
}

TEST(YEditorAnalyzerBlockTest, ASwapHandsThePreviousAnalyzerBackAndABadSlotThrows) {
  YEditorAnalyzerBlock block;
  EXPECT_FALSE(block.IsActive());
  YTuner first;
  YTuner second;
  EXPECT_EQ(block.SwapTuner(3, &first), nullptr);
  EXPECT_EQ(block.GetAnalyzer(3, YAnalyzerKind::Tuner), &first);
  EXPECT_EQ(block.GetAnalyzer(3, YAnalyzerKind::Spectrum), nullptr);
  EXPECT_EQ(block.SwapTuner(3, &second), &first) << "a tuner swap hands the reference back";
  EXPECT_EQ(block.TakeAnalyzer(3, YAnalyzerKind::Tuner), nullptr) << "the block does not own its tuners";
  EXPECT_EQ(block.GetTuner(3), nullptr);
  // A tuner about to go leaves every slot that refers to it, and only those.
  block.SwapTuner(4, &first);
  block.SwapTuner(5, &second);
  block.SwapTuner(6, &first);
  block.ForgetTuner(&first);
  EXPECT_EQ(block.GetTuner(4), nullptr);
  EXPECT_EQ(block.GetTuner(5), &second);
  EXPECT_EQ(block.GetTuner(6), nullptr);
  block.ForgetTuner(nullptr);
  EXPECT_EQ(block.GetTuner(5), &second);
  block.ForgetTuner(&second);
  for (const int32_t bad : {-1, YAnalyzerBlock::kSlotCount}) {
    EXPECT_EQ(block.GetAnalyzer(bad, YAnalyzerKind::Spectrum), nullptr);
    EXPECT_EQ(block.TakeAnalyzer(bad, YAnalyzerKind::Spectrum), nullptr);
    try {
      block.SwapSpectrumAnalyzer(bad, std::make_unique<YSpectrumAnalyzer>());
      ADD_FAILURE() << "no exception for slot " << bad;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Analyzer slot index out of range.");
    }
  }
}

}  // namespace plugin_editor_test
