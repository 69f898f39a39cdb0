// ShowSystemFileDialog: a file to open or a name to save under, for callers that would take the
// desktop's own dialog. Linux has none that a plug-in could parent to its host's window without
// pulling in a desktop toolkit, so the toolkit's file selection window stands in, under the
// settings name "SystemFileDialog" over the whole machine: like a desktop dialog it opens where the
// last call left it.
//
//   YFileFilterList png;
//   png.Add(YString("PNG files"), YString("png"));
//   const YString path = ShowSystemFileDialog(editor, true, YString("Save screenshot"), &png);
//   if (!path.IsEmpty()) SaveScreenshot(path);
//
// GUI thread only; blocks in the window's modal loop.
#pragma once

#include "core/text/YString.h"

class YControl;
class YFileFilterList;

inline constexpr char kSystemFileDialogSettingsName[] = "SystemFileDialog";

// The chosen file's full path, or empty for Cancel. Save mode asks before an existing file is
// replaced; open mode takes existing files only. Null filters offer "All files", which lists every
// file. The name comes back as the window made it: a single-pattern filter's extension is the one
// the window itself adds to the name field's text, nothing else is appended.
YString ShowSystemFileDialog(YControl* control, bool save, const YString& title, const YFileFilterList* filters);
