// manual-export <folder>: the product's editor, built from its description on the headless window
// system, documented into folder as "manual.html" with its pictures in "images". The folder must be
// empty (or missing: it is made). Exit code 0 when the page was written; 1 with the message on
// standard error for any failure, and no page; 2 for a wrong command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "core/system/YException.h"
#include "editor/manual/YManualExport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "render/YRenderHost.h"

namespace {

// The editor opened and exported; 0 or 1 as RunManualExport answers (its message in error).
int32_t ExportProductManual(const YString& folder, std::string& error) {
  YRenderHost host;
  const YPluginCreateInfo info{nullptr, YString("Corvane"), YString()};
  host.Attach(CreateProductInstance(info));
  YAudioPlugin& plugin = *host.GetPlugin();
  YWindowsModule module;
  YString product = plugin.GetPluginText(YAudioPlugin::YPluginText::FolderName);
  if (product.IsEmpty()) product = info.name;
  // The editor goes before its module and its plug-in.
  std::unique_ptr<YPluginWindow> editor(new YPluginWindow(&module.GetRootControl(), product, &plugin, false));
  editor->YPluginGUIBuilder(nullptr);
  editor->InitWindow(nullptr, product, false, {}, editor->GetSize(), false);
  editor->Open();
  editor->RecalculateWindowLayout();
  MarkEditorForManual(*editor);
  return RunManualExport(*editor, folder, product, error);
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
