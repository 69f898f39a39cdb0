// screenshot [OUT.png]: the product's editor, opened as a host opens it (the module "Corvane", the
// editor preparation, the window and its layout) on the headless window system, painted once and
// written as a PNG (default "corvane-editor.png" in the current folder).
// screenshot --all [DIR]: the same for every style combination, preamp x equalizer x compressor
// (BR, US, GE each), bypassed and not: 54 PNGs in DIR (default "screenshots", made when missing),
// named "corvane-pre<P>-eq<E>-comp<C>.png" and "...-bypassed.png"; each from an editor opened after
// the values were set, as a host opens a saved session.
// screenshot --preset NAME [OUT.png]: the editor with a preset loaded first (a factory preset's
// name, a name in the presets folder or a ".preset" file, as render --preset takes them), as the
// preset box leaves it.
// Exit code 0 when the pictures were written; 1 with the message on standard error for any
// failure; 2 for a wrong command line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/files/YFile.h"
#include "core/system/YModule.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "model/multiparameters/YMultiParameter.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"

namespace {

// One picture's settings: the bank of the preamp, equalizer and compressor switchers (0 British,
// 1 American, 2 German) and the bypass.
struct Combination {
  int32_t styles[3] = {0, 0, 0};
  bool bypassed = false;
  std::string preset;  // loaded instead of the styles when not empty
};

// The MultiParameters (numbers) of the preamp's, the equalizer's and the compressor's style.
constexpr int32_t kStyleSwitchers[3] = {4, 5, 35};
const char* const kStyleNames[3] = {"BR", "US", "GE"};

YString PictureName(const Combination& c) {
  std::string name = std::string("corvane-pre") + kStyleNames[c.styles[0]] + "-eq" + kStyleNames[c.styles[1]] +
                     "-comp" + kStyleNames[c.styles[2]] + (c.bypassed ? "-bypassed" : "") + ".png";
  return YString::FromUTF8(name.c_str());
}

void ApplyCombination(YAudioPlugin& plugin, const Combination& c) {
  for (int32_t i = 0; i < 3; ++i) {
    YMultiParameter* mp = plugin.GetMultiParameter(kStyleSwitchers[i] - 1);
    if (mp == nullptr) throw YException(YString("The product has no style switcher."));
    // Bank k of a three-bank switcher sits at k / 2.
    const int32_t span = std::max(mp->GetBankCount() - 1, 1);
    SetMultiParameterPosition(*mp, std::min(1.0, static_cast<double>(c.styles[i]) / span));
  }
  plugin.SetBypass(c.bypassed);
}

// Each combination's editor, opened after its values were set, into the file name gives it.
void WriteEditorPictures(const std::vector<Combination>& combinations,
                         const std::function<YString(const Combination&)>& name) {
  YModule* module = YModuleGetOrCreate(YString("Corvane"));
  YModuleIncRef(module);
  // A screen the whole editor fits, so that the picture shows it at its own size.
  if (auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem())) {
    if (auto* headless = dynamic_cast<YHeadlessWindowBackEnd*>(&model->GetBackEnd()))
      headless->SetScreens({{{0, 0, 2559, 1599}, {0, 0, 2559, 1559}, 96}});
  }
  try {
    YRenderHost host;
    host.Attach(CreateProductInstance(YPluginCreateInfo{module, YString("Corvane"), YString()}));
    YAudioPlugin& plugin = *host.GetPlugin();
    for (const Combination& combination : combinations) {
      if (combination.preset.empty()) {
        ApplyCombination(plugin, combination);
      } else {
        LoadRenderPreset(plugin, combination.preset);
      }
      YBitmap picture;
      if (!plugin.CreateEditor()) throw YException(YString("The editor could not be opened."));
      plugin.CreateEditorWindow(false);
      YPluginWindowBase& editor = *plugin.GetPluginWindow();
      editor.Open();
      CaptureWindowToBitmap(editor, picture);
      plugin.DestroyPluginWindow();
      if (picture.Width() <= 0) throw YException(YString("The editor painted nothing."));
      const YString path = name(combination);
      picture.SavePNGFile(path);
      std::printf("%s\n", path.ToUTF8().c_str());
    }
  } catch (...) {
    YModuleDecRef(module);
    throw;
  }
  YModuleDecRef(module);
}

// Every style combination, not bypassed, then bypassed.
std::vector<Combination> AllCombinations() {
  std::vector<Combination> all;
  for (const bool bypassed : {false, true}) {
    for (int32_t pre = 0; pre < 3; ++pre) {
      for (int32_t eq = 0; eq < 3; ++eq) {
        for (int32_t comp = 0; comp < 3; ++comp) all.push_back(Combination{{pre, eq, comp}, bypassed, std::string()});
      }
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const bool all = argc >= 2 && std::strcmp(argv[1], "--all") == 0;
  const bool preset = argc >= 2 && std::strcmp(argv[1], "--preset") == 0;
  if ((preset && (argc < 3 || argc > 4)) || (!preset && (argc > (all ? 3 : 2) || (!all && argc == 2 && argv[1][0] == '-')))) {
    std::fprintf(stderr, "usage: screenshot [OUT.png] | screenshot --all [DIR] | screenshot --preset NAME [OUT.png]\n");
    return 2;
  }
  // Its own process only: the picture needs no display and never shows a window on one.
  setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
  try {
    if (preset) {
      const YString out = YString::FromUTF8(argc == 4 ? argv[3] : "corvane-editor.png");
      Combination loaded;
      loaded.preset = argv[2];
      WriteEditorPictures({loaded}, [&](const Combination&) { return out; });
    } else if (all) {
      // Against the current folder: the folder calls take whole paths.
      const YString folder = YFile::GetAbsolutePath(YString::FromUTF8(argc == 3 ? argv[2] : "screenshots"));
      if (!YFile::DirectoryExists(folder)) YFile::CreateDirectory(folder);
      WriteEditorPictures(AllCombinations(), [&](const Combination& c) { return YFile::CombinePath(folder, PictureName(c)); });
    } else {
      const YString out = YString::FromUTF8(argc == 2 ? argv[1] : "corvane-editor.png");
      WriteEditorPictures({Combination{}}, [&](const Combination&) { return out; });
    }
    return 0;
  } catch (const YException& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.GetMessage().ToUTF8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.what());
  }
  return 1;
}
