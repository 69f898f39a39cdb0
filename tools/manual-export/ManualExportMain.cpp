// manual-export <folder>: the product's editor, built from its description on the headless window
// system, documented into folder as "manual.html" with its pictures in "images". The folder must be
// empty (or missing: it is made). Exit code 0 when the page was written; 1 with the message on
// standard error for any failure, and no page; 2 for a wrong command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/system/YException.h"
#include "editor/manual/YManualExport.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "render/YRenderHost.h"

namespace {

// The editor opened as a host opens it and exported; 0 or 1 as RunManualExport answers (its
// message in error). The product registers its pictures and resources with its module, which the
// instance must be given, as the host entries give it.
int32_t ExportProductManual(const YString& folder, std::string& error) {
  YModule* module = YModuleGetOrCreate(YString("Corvane"));
  YModuleIncRef(module);
  int32_t code = 1;
  try {
    YRenderHost host;
    const YPluginCreateInfo info{module, YString("Corvane"), YString()};
    host.Attach(CreateProductInstance(info));
    YAudioPlugin& plugin = *host.GetPlugin();
    YString product = plugin.GetPluginText(YAudioPlugin::YPluginText::FolderName);
    if (product.IsEmpty()) product = info.name;
    if (!plugin.CreateEditor()) throw YException(YString("The editor could not be opened."));
    plugin.CreateEditorWindow(false);
    YPluginWindowBase& editor = *plugin.GetPluginWindow();
    editor.Open();
    editor.RecalculateWindowLayout();
    MarkEditorForManual(editor);
    code = RunManualExport(editor, folder, product, error);
    // The editor goes before its plug-in, and both before the module.
    plugin.DestroyPluginWindow();
  } catch (...) {
    YModuleDecRef(module);
    throw;
  }
  YModuleDecRef(module);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: manual-export <folder>\n");
    return 2;
  }
  // Its own process only: the export needs no display and never shows a window on one.
  setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
  try {
    std::string error;
    if (ExportProductManual(YString::FromUTF8(argv[1]), error) == 0) return 0;
    std::fprintf(stderr, "manual-export: %s\n", error.c_str());
    return 1;
  } catch (const YException& e) {
    std::fprintf(stderr, "manual-export: %s\n", e.GetMessage().ToUTF8().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "manual-export: %s\n", e.what());
    return 1;
  }
  return 0;
}
