#include "editor/manual/YManualWriter.h"

#include "editor/manual/YManualScreenshots.h"
#include "editor/manual/YManualSections.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlStructure.h"

namespace {

void WriteWindowScreenshot(YControl& window) { SaveNumberedScreenshot(window); }

void WriteSubWindowSection(YControl& window, YManualWriter* writer, const YString& text, int32_t number,
                           int32_t flags) {
  if (writer == nullptr) return;
  WriteSubWindowManual(window, *writer, text, number, flags != 0);
}

void ChangeLevel(YManualWriter* writer, int32_t delta) {
  if (writer != nullptr) writer->level += delta;
}

constexpr YManualWriterHooks kHooks{&WriteWindowScreenshot, &WriteSubWindowSection, &ChangeLevel};

}  // namespace

bool YManualWriter::AddWindowName(const YString& name) {
  if (documentedWindows.FindSorted(0, documentedWindows.Count() - 1, name) >= 0) return true;
  documentedWindows.InsertSorted(name);
  return false;
}

void InstallManualWriterHooks() noexcept { SetManualWriterHooks(&kHooks); }
