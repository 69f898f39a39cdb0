// Loading audio files into the signal generator from its windows: the custom sample of the advanced
// settings window (first channel, stretched, never louder than it was; empty files, Cancel, the
// sample controls and the change event) and the analysis sample of the harmonics generator (the
// analysis log for short, silent and pitched samples; a failed load still refreshes the controls).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/editors/YOscillatorAdvancedSettings.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/editors/YOscillatorHarmonicGenerator.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace oscillator_sample_test {

using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// Error boxes as owner, body and title.
struct YErrorBoxes {
  // The hook lambda captures nothing and finds its recorder through the static pointer, so only
  // one YErrorBoxes can be in use at a time.
  YErrorBoxes() {
    hooks.showErrorMessage = [](void* owner, const YString& body, const YString& title) {
      current->log.push_back({owner, body.ToUTF8(), title.ToUTF8()});
    };
    // Set before the hooks go in, so that a call through them finds a recorder.
    current = this;
    previous = SetPromptHooks(&hooks);
  }
  // Undoes the constructor in reverse: the former hooks return first, so our hook is no longer
  // installed when the pointer becomes null.
  ~YErrorBoxes() {
    SetPromptHooks(previous);
    current = nullptr;
  }
  struct Box {
    void* owner;
    std::string body;
    std::string title;
  };
  static inline YErrorBoxes* current = nullptr;
  YPromptHooks hooks;
  const YPromptHooks* previous = nullptr;
  std::vector<Box> log;
};

class SampleFixture : public ::testing::Test {
 protected:
  // Builds the window and the editor that the tested windows attach to, plus a fresh folder per
  // test, so that files of one test can't show up in another's file list.
  SampleFixture() {
    window.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // made.
    char pattern[] = "/tmp/corvane-oscillator-samples-XXXXXX";
    // Going on would be pointless and risky: the paths written by the tests and the recursive
    // removal in the destructor both start from dir.
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), generator.get());
    editor->SetPosition({0, 0});
    editor->SetSize({720, 520});
    window.Layout();
    window.Tick();
  }
  ~SampleFixture() override {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // A 32-bit float WAV of interleaved frames.
  std::string WriteWav(const char* name, uint16_t channels, const std::vector<float>& samples) const {
    using namespace audiofile_test;
    // Format tag 3 is IEEE float. The number of frames is samples.size() divided by channels, so
    // 2000 values with two channels make 1000 frames.
    const Bytes file = RiffFile({WavFormat(3, channels, 48000, 32), RiffChunk("data", FloatsLE(samples))});
    return WriteBytes(name, file);
  }
  std::string WriteBytes(const char* name, const std::vector<uint8_t>& bytes) const {
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the file is flushed
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The file window titled title picks name in the temporary folder; null name: Cancel.
  void Pick(const char* title, const char* name) {
    // Pick only registers an answer with the script. It has to come before the call that opens the
    // file window, since that window is answered while the call is still running.
    if (name == nullptr) {
      script.When(title).Click("Cancel");
      return;
    }
    // The callback runs after Pick has returned, so it takes its own copies of the folder and the
    // name.
    const std::string folder = dir;
    const std::string file = name;
    script.When(title).Expect([folder, file](YControl& control) {
      // A cast to a reference throws if the titled window is of another type, so a wrong window
      // can't pass unnoticed.
      auto& picker = dynamic_cast<YFileSelectionWindow&>(control);
      picker.GoToDirectory(YString::FromUTF8(folder), true);
      YFileList& list = picker.GetSelector().GetList();
      // The entry is looked up by name because the list decides the order. If no name matches,
      // nothing gets selected here.
      for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetEntry(i)->GetName().ToUTF8() == file) list.SetSelected(i, false);
      // The window's handlers are called directly, the selection first and then OK, in the order a
      // user would cause them.
      picker.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
      picker.OnOk({nullptr, &picker, 0, 0, 0, 0});
    });
  }

  std::string dir;
  // Members are destroyed in reverse order, so the generator outlives the window and the script,
  // and the script goes before the window whose back end it was given.
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
  YControlTestWindow window{{720, 520}};
  YModalScript script{window.BackEnd()};
  YOscillatorEditor* editor = nullptr;
};

class YOscillatorAdvancedSettingsSampleTest : public SampleFixture {
 protected:
  void SetUp() override {
    settings = std::make_unique<YOscillatorAdvancedSettings>(*generator, *editor);
    probe = std::make_unique<gui_kit::YChangeProbe>(*settings);
  }
  // The probe watches settings and therefore goes first. TearDown runs before the fixture's
  // members are destroyed, so both still find the editor and the generator alive.
  void TearDown() override {
    probe.reset();
    settings.reset();
  }
  void Load() {
    settings->OnLoadSample({nullptr, settings.get(), 0, 0, 0, 0});
    window.Tick();
  }
  void Clear() {
    settings->OnClearSample({nullptr, settings.get(), 0, 0, 0, 0});
    window.Tick();
  }
  // Depth and Clear are expected to switch together, so the state of Clear can be returned for the
  // pair.
  bool SampleControlsEnabled() const {
    const YControl* depth = YModalScript::FindControl(*settings, "Depth");
    const YControl* clear = YModalScript::FindControl(*settings, "Clear");
    EXPECT_NE(depth, nullptr);
    EXPECT_NE(clear, nullptr);
    EXPECT_EQ(depth->IsEnabled(), clear->IsEnabled());
    return clear->IsEnabled();
  }
  std::unique_ptr<YOscillatorAdvancedSettings> settings;
  std::unique_ptr<gui_kit::YChangeProbe> probe;
};

class YOscillatorHarmonicGeneratorAnalysisTest : public SampleFixture {
 protected:
  void SetUp() override { harmonics = std::make_unique<YOscillatorHarmonicGenerator>(*generator, *editor); }
  void TearDown() override { harmonics.reset(); }
  // Loads through the file window only. The analysis is a separate step that a test starts with
  // OnAnalysisChange.
  void LoadFile(const char* name) {
    Pick("Analyse audio file", name);
    harmonics->OnLoadFile();
    window.Tick();
  }
  std::unique_ptr<YOscillatorHarmonicGenerator> harmonics;
};

}  // namespace oscillator_sample_test

using namespace oscillator_sample_test;

TEST_F(YOscillatorAdvancedSettingsSampleTest, AStereoFileGivesItsFirstChannelStretchedAtItsOwnLevel) {
  // One period of a sine at 0.5 on the left over 1000 frames; the right holds 0.9 throughout.
  constexpr int32_t kFrames = 1000;
  std::vector<float> samples;
  for (int32_t i = 0; i < kFrames; ++i) {
    samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * generator_test::kPi * i / kFrames)));
    // The constant right channel gives itself away: taking it, or the louder of the two, would
    // raise the peak to 0.9 instead of 0.5.
    samples.push_back(0.9f);
  }
  WriteWav("stereo.wav", 2, samples);
  EXPECT_FALSE(SampleControlsEnabled());
  Pick("Load a custom sample", "stereo.wav");
  Load();
  ASSERT_EQ(generator->CustomSampleLoaded, 1);
  float peak = 0.0f;
  for (const float v : generator->CustomSampleWave) peak = std::fmax(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 0.01f) << "only peaks above 1 are normalised";
  // The 1000 frames are spread over 8192 entries. Entry 2048 is a quarter of the way, frame 250,
  // where the sine peaks at 0.5; entry 6144 matches frame 750 at -0.5, and entry 4096 matches
  // frame 500 at zero.
  EXPECT_NEAR(generator->CustomSampleWave[2048], 0.5f, 0.01f);
  EXPECT_NEAR(generator->CustomSampleWave[6144], -0.5f, 0.01f);
  EXPECT_NEAR(generator->CustomSampleWave[4096], 0.0f, 0.01f);
  EXPECT_TRUE(SampleControlsEnabled());
  EXPECT_EQ(probe->Deferred(), 1);

  Clear();
  EXPECT_EQ(generator->CustomSampleLoaded, 0);
  EXPECT_FALSE(SampleControlsEnabled());
  // The probe's count is cumulative: one change for the load and one more for the clear.
  EXPECT_EQ(probe->Deferred(), 2);
}

TEST_F(YOscillatorAdvancedSettingsSampleTest, AnEmptyFileOrCancelLeavesTheGeneratorAsItWas) {
  // No sample data at all: the file reads as no frames.
  WriteBytes("empty.wav", audiofile_test::RiffFile({audiofile_test::WavFormat(3, 1, 48000, 32)}));
  // No audio file at all: it cannot be read.
  WriteBytes("broken.wav", std::vector<uint8_t>(100, 0x41));
  // A good sample goes in first, so that the failed loads below have something they could damage.
  WriteWav("full.wav", 1, std::vector<float>(64, 0.25f));
  Pick("Load a custom sample", "full.wav");
  Load();
  ASSERT_EQ(generator->CustomSampleLoaded, 1);
  // A copy, because the generator's array would otherwise be compared with itself.
  const std::vector<float> before(std::begin(generator->CustomSampleWave), std::end(generator->CustomSampleWave));
  const int32_t changes = probe->Deferred();

  {
    // The recorder lives only in this block. The usual hooks must be back before the broken file
    // is loaded, because its box is answered by the script as a window.
    YErrorBoxes boxes;
    Pick("Load a custom sample", "empty.wav");
    Load();
    ASSERT_EQ(boxes.log.size(), 1u);
    // A void pointer loses its type, so the address compared has to be that of the YControl base,
    // which may differ from the address of the whole object.
    EXPECT_EQ(boxes.log[0].owner, static_cast<void*>(static_cast<YControl*>(settings.get())));
    EXPECT_EQ(boxes.log[0].body, "The specified sample is empty.");
    EXPECT_EQ(boxes.log[0].title, "Error");
  }
  // The reader's failure is told by the file dialog itself, in its own error box.
  std::string told;
  Pick("Load a custom sample", "broken.wav");
  // The box opens inside Load, so its answer is registered beforehand. If it never appears, told
  // stays empty and the comparison below fails.
  script.When("Error").Expect([&](YControl& box) {
    const auto* info = dynamic_cast<const YCaptionControl*>(YModalScript::FindControl(box, "Info"));
    told = info != nullptr ? info->GetCaptionRef().GetText().ToUTF8() : "";
  }).Click("Button0");
  Load();
  EXPECT_EQ(told, "Error loading file \"" + dir + "/broken.wav\".");
  Pick("Load a custom sample", nullptr);
  Load();
  EXPECT_EQ(generator->CustomSampleLoaded, 1);
  // Compared exactly, without a tolerance: the wave must not have been rewritten at all.
  EXPECT_EQ(std::vector<float>(std::begin(generator->CustomSampleWave), std::end(generator->CustomSampleWave)),
            before);
  EXPECT_TRUE(SampleControlsEnabled());
  // None of the three attempts, empty, broken or cancelled, may announce a change.
  EXPECT_EQ(probe->Deferred(), changes);
}

TEST_F(YOscillatorHarmonicGeneratorAnalysisTest, TheAnalysisLogSaysHowItWent) {
  // One frame less than 8192, expected to be refused for its length. The silent file has 16384
  // frames, so it gets past that check and fails at the pitch instead.
  WriteWav("short.wav", 1, std::vector<float>(8191, 0.5f));
  WriteWav("silence.wav", 1, std::vector<float>(16384, 0.0f));
  // A band-limited 220 Hz saw at 48 kHz: harmonic k at 1/k.
  std::vector<float> saw(48000);
  for (size_t i = 0; i < saw.size(); ++i) {
    double v = 0.0;
    // The highest harmonic is 40 x 220 = 8800 Hz, well below the 24000 Hz limit of this sample
    // rate, so nothing folds back into the lower harmonics.
    for (int32_t k = 1; k <= 40; ++k) v += std::sin(2.0 * generator_test::kPi * k * 220.0 * i / 48000.0) / k;
    // The sum of the harmonics peaks near 1.85, so the factor 0.4 keeps the signal at about 0.74,
    // within full scale.
    saw[i] = static_cast<float>(0.4 * v);
  }
  WriteWav("saw.wav", 1, saw);

  LoadFile("short.wav");
  EXPECT_EQ(generator->SampleFilePath.ToUTF8(), dir + "/short.wav");
  // Set by hand, so that the zero expected below proves that a failed analysis clears the flag.
  generator->SampleAvailable = 1;
  harmonics->OnAnalysisChange();
  EXPECT_EQ(generator->AnalysisMessage.ToUTF8(), "Sample was not loaded or is too short.");
  EXPECT_EQ(generator->SampleAvailable, 0);
  EXPECT_EQ(harmonics->GetLog()->GetText().ToUTF8(), "Sample was not loaded or is too short.");

  LoadFile("silence.wav");
  harmonics->OnAnalysisChange();
  EXPECT_EQ(generator->AnalysisMessage.ToUTF8(), "Unable to detect the sample pitch.");

  LoadFile("saw.wav");
  // Loading alone does not analyse.
  EXPECT_EQ(generator->AnalysisMessage.ToUTF8(), "Unable to detect the sample pitch.");
  harmonics->OnAnalysisChange();
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(generator->AnalysisMessage.ToUTF8().rfind("Sample was analyzed successfully.", 0), 0u)
      << generator->AnalysisMessage.ToUTF8();
  EXPECT_EQ(generator->SampleAvailable, 1);
  // The magnitudes are square roots of the harmonics' levels.
  const double first = generator->SampleMagnitudes[0] * generator->SampleMagnitudes[0];
  // Stops the test here, as the loop divides by this level.
  ASSERT_GT(first, 0.0);
  for (int32_t k = 1; k <= 3; ++k) {
    // Index k holds harmonic k + 1. For k = 1 the expected level is 1/2 of the first, so the
    // stored magnitude is about 0.707 of the first one.
    const double level = generator->SampleMagnitudes[k] * generator->SampleMagnitudes[k];
    EXPECT_NEAR(level / first, 1.0 / (k + 1), 0.05) << "harmonic " << k + 1;
  }
}

TEST_F(YOscillatorHarmonicGeneratorAnalysisTest, AFailedLoadStillRefreshesTheSampleControls) {
  const std::vector<uint8_t> garbage(100, 0x41);
  WriteBytes("broken.wav", garbage);
  WriteWav("good.wav", 1, std::vector<float>(16384, 0.25f));
  // Without a source sample the knob is hidden, which makes its later appearance meaningful.
  EXPECT_FALSE(harmonics->GetAveragingKnob()->IsVisible());
  // The generator gets a sample behind the window's back; the window learns of it at the failed load.
  LoadAudioFile(generator->SourceSample, YString::FromUTF8(dir + "/good.wav"));
  Pick("Analyse audio file", "broken.wav");
  // The failed read raises its own box, which needs an answer as well as the file window.
  script.When("Error").Click("Button0");
  harmonics->OnLoadFile();
  window.Tick();
  EXPECT_TRUE(harmonics->GetAveragingKnob()->IsVisible());
  // The failed load must leave the earlier sample whole, with all its 16384 frames.
  EXPECT_EQ(generator->SourceSample.Length(), 16384);
  // Still empty: the direct load above did not set the path, and the failed one must not record
  // the broken file.
  EXPECT_TRUE(generator->SampleFilePath.IsEmpty());
}

