// screenshot [OUT.png]: the product's editor, opened as a host opens it (the module "Corvane", the
// editor preparation, the window and its layout) on the headless window system, painted once and
// written as a PNG (default "corvane-editor.png" in the current folder). Exit code 0 when the
// picture was written; 1 with the message on standard error for any failure; 2 for a wrong command
// line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "render/YRenderHost.h"

namespace {

void WriteEditorPicture(const YString& path) {
  YModule* module = YModuleGetOrCreate(YString("Corvane"));
  YModuleIncRef(module);
  // A screen the whole editor fits, so that the picture shows it at its own size.
  if (auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem())) {
    if (auto* headless = dynamic_cast<YHeadlessWindowBackEnd*>(&model->GetBackEnd()))
      headless->SetScreens({{{0, 0, 2559, 1599}, {0, 0, 2559, 1559}, 96}});
  }
  try {
    YBitmap picture;
    {
      YRenderHost host;
      host.Attach(CreateProductInstance(YPluginCreateInfo{module, YString("Corvane"), YString()}));
      YAudioPlugin& plugin = *host.GetPlugin();
      if (!plugin.CreateEditor()) throw YException(YString("The editor could not be opened."));
      plugin.CreateEditorWindow(false);
      YPluginWindowBase& editor = *plugin.GetPluginWindow();
      editor.Open();
      CaptureWindowToBitmap(editor, picture);
      plugin.DestroyPluginWindow();
    }
    if (picture.Width() <= 0) throw YException(YString("The editor painted nothing."));
    picture.SavePNGFile(path);
  } catch (...) {
    YModuleDecRef(module);
    throw;
  }
  YModuleDecRef(module);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: screenshot [OUT.png]\n");
    return 2;
  }
  // Its own process only: the picture needs no display and never shows a window on one.
  setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
  const char* out = argc == 2 ? argv[1] : "corvane-editor.png";
  try {
    WriteEditorPicture(YString::FromUTF8(out));
    std::printf("%s\n", out);
    return 0;
  } catch (const YException& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.GetMessage().ToUTF8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.what());
  }
  return 1;
}
