/*
 * Runs the file selection window modally under one fixed settings name and maps every result but 1
 * to an empty path.
 */
#include "gui/dialogs/YSystemFileDialog.h"

#include <cstdint>

#include "core/files/YFileFilter.h"
#include "gui/dialogs/YFileSelectionWindow.h"

namespace {

constexpr uint16_t kSystemWindowFlags = 62;

}  // namespace

YString ShowSystemFileDialog(YControl* control, bool save, const YString& title, const YFileFilterList* filters) {
  // A filter without patterns admits every file.
  YFileFilterList allFiles;
  // The fallback list is declared before the window, so it outlives the window that is given its
  // address.
  if (filters == nullptr) {
    allFiles.Add(YString("All files"), YString());
    filters = &allFiles;
  }
  YFileSelectionWindow window(control, YString(kSystemFileDialogSettingsName), save, title, filters, YString(),
                              kSystemWindowFlags);
  if (window.ShowModal() != 1) return YString();
  return window.GetFilePath();
}
