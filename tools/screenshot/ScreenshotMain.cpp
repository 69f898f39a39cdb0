// screenshot [OUT.png]: the product's editor, opened as a host opens it (the module "Corvane", the
// editor preparation, the window and its layout) on the headless window system, painted once and
// written as a PNG (default "corvane-editor.png" in the current folder).
// screenshot --all [DIR]: the same for every style combination, preamp x equalizer x compressor
// (BR, US, GE each), bypassed and not: 54 PNGs in DIR (default "screenshots", made when missing),
// named "corvane-pre<P>-eq<E>-comp<C>.png" and "...-bypassed.png"; each from an editor opened after
// the values were set, as a host opens a saved session.
// screenshot --preset NAME [OUT.png]: the editor with a preset loaded first (a factory preset's
// name, a name in the presets folder or a ".preset" file, as render --preset takes them), as the
// preset box leaves it; with --all, the preset is loaded once and each combination set over it.
// --scale PERCENT (100 ... 400, before the rest): the editor given that share of its own size, as a
// host that resizes it gives it, and pictures named "...-PERCENT.png" under --all.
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
#include "product/MultiParameterNames.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"

namespace {

// One picture's settings: the bank of the preamp, equalizer and compressor switchers (0 British,
// 1 American, 2 German) and the bypass.
struct Combination {
  int32_t styles[3] = {0, 0, 0};
  bool bypassed = false;
  bool styled = true;  // false: the preset's own styles and bypass
};

struct Options {
  std::string preset;  // loaded first when not empty
  int32_t scale = 100;  // percent of the editor's own size
};

const char* const kStyleNames[3] = {"BR", "US", "GE"};

YString PictureName(const Combination& c, int32_t scale) {
  std::string name = std::string("corvane-pre") + kStyleNames[c.styles[0]] + "-eq" + kStyleNames[c.styles[1]] +
                     "-comp" + kStyleNames[c.styles[2]] + (c.bypassed ? "-bypassed" : "");
  // Appended piece by piece: GCC 12 warns (falsely, -Wrestrict) on "-" + std::to_string(...).
  if (scale != 100) name.append("-").append(std::to_string(scale));
  name.append(".png");
  return YString::FromUTF8(name.c_str());
}

void ApplyCombination(YAudioPlugin& plugin, const Combination& c) {
  const MultiParameterNames names = MultiParameterNames::Of(plugin);
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t number = names.Find(corvane_names::kStyleSwitchers[i]);
    YMultiParameter* mp = number > 0 ? plugin.GetMultiParameter(number - 1) : nullptr;
    if (mp == nullptr) throw YException(YString("The product has no style switcher."));
    // Bank k of a three-bank switcher sits at k / 2.
    const int32_t span = std::max(mp->GetBankCount() - 1, 1);
    SetMultiParameterPosition(*mp, std::min(1.0, static_cast<double>(c.styles[i]) / span));
  }
  plugin.SetBypass(c.bypassed);
}

// Each combination's editor, opened after its values were set, into the file name gives it.
void WriteEditorPictures(const Options& options, const std::vector<Combination>& combinations,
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
    if (!options.preset.empty()) LoadRenderPreset(plugin, options.preset);
    YSize own{0, 0};
    for (const Combination& combination : combinations) {
      if (combination.styled) ApplyCombination(plugin, combination);
      YBitmap picture;
      if (!plugin.CreateEditor()) throw YException(YString("The editor could not be opened."));
      plugin.CreateEditorWindow(false);
      YPluginWindowBase& editor = *plugin.GetPluginWindow();
      editor.Open();
      // The plug-in keeps the size its editor was given and opens the next one at it, so the share
      // is always of the first editor's own size.
      if (own.width == 0) own = editor.GetSize();
      if (options.scale != 100) {
        editor.SetSize(YSize{own.width * options.scale / 100, own.height * options.scale / 100});
        editor.UpdateAppearanceTree();
      }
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
        for (int32_t comp = 0; comp < 3; ++comp) all.push_back(Combination{{pre, eq, comp}, bypassed, true});
      }
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool all = false, bad = false;
  std::vector<std::string> rest;
  for (int i = 1; i < argc && !bad; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc && rest.empty() && !all) {
      char* end = nullptr;
      const long percent = std::strtol(argv[++i], &end, 10);
      bad = *end != '\0' || percent < 100 || percent > 400;
      options.scale = static_cast<int32_t>(percent);
    } else if (arg == "--preset" && i + 1 < argc && rest.empty() && !all) {
      options.preset = argv[++i];
    } else if (arg == "--all" && rest.empty() && !all) {
      all = true;
    } else {
      bad = arg.empty() || arg[0] == '-' || !rest.empty();
      rest.push_back(arg);
    }
  }
  if (bad) {
    std::fprintf(stderr,
                 "usage: screenshot [--scale PERCENT] [--preset NAME] [OUT.png | --all [DIR]]\n");
    return 2;
  }
  // Its own process only: the picture needs no display and never shows a window on one.
  setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
  try {
    if (all) {
      // Against the current folder: the folder calls take whole paths.
      const YString folder = YFile::GetAbsolutePath(YString::FromUTF8(rest.empty() ? "screenshots" : rest[0].c_str()));
      if (!YFile::DirectoryExists(folder)) YFile::CreateDirectory(folder);
      WriteEditorPictures(options, AllCombinations(),
                          [&](const Combination& c) { return YFile::CombinePath(folder, PictureName(c, options.scale)); });
    } else {
      const YString out = YString::FromUTF8(rest.empty() ? "corvane-editor.png" : rest[0].c_str());
      Combination one;
      one.styled = options.preset.empty();
      WriteEditorPictures(options, {one}, [&](const Combination&) { return out; });
    }
    return 0;
  } catch (const YException& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.GetMessage().ToUTF8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.what());
  }
  return 1;
}
