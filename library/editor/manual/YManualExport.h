// YManualExport: the whole HTML manual of an editor window, written into an empty folder: the page
// "manual.html" (head, style sheet, the window's sections, then the control-type blocks sorted by
// name under "Controls") and its pictures in "images" beneath it.
//
//   ExportManual(*editor, YString("/tmp/corvane-manual"), YString("Corvane"));
//
// ManualExportMode is 1 while the sections are written and 0 again on every path. The page is
// composed in memory and written last, whole or not at all: a failure leaves no "manual.html"
// (pictures already saved stay). GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/text/YString.h"

class YControl;

// A missing folder is made. Throws YException "Output folder is not empty." (kErrorInvalidArgument)
// for a folder that holds anything (or is no folder), so that picture names never meet an older
// run's; "No output folder given." for an empty name; the folder and file errors of making "images" and writing the page and the
// pictures; and the sections' own failures ("Window has been unexpectedly closed.").
void ExportManual(YControl& editor, const YString& folder, const YString& productName);

// Marks a built editor for its manual: the editor is a help root that lists its children, and each
// child with a help text of its own gets a section, but for a control of a MultiParameter whose
// "GenerateDoc" is off.
void MarkEditorForManual(YControl& editor);

// The command's exit code for ExportManual: 0 when the page was written; 1 with the failure's
// message in error (a YException's text, or the standard exception's) when nothing was.
int32_t RunManualExport(YControl& editor, const YString& folder, const YString& productName, std::string& error);

// The page's head up to and including "<body>": UTF-8, the escaped product name as title, and the
// style sheet of the section classes and of the help mark-up's span classes.
YString ManualPageHead(const YString& productName);
