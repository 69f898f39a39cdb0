/*
 * Captures a control's window and stores it as a PNG under the next free two-digit number in a
 * folder named after the product. The picture is taken before the folder is created and a number
 * chosen, so a failed capture creates no product folder. A YException from any of these steps ends
 * in a message box.
 */
#include "editor/manual/YManualScreenshots.h"

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/text/YNumberText.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/windows/YModalMarkerGuard.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kScreenshotNumbers = 100;

// The relative path of the screenshot beneath the screenshots folder.
YString ScreenshotPath(const YString& folderName, const YString& file) {
  // The folder name is empty when there is no module or its name is; returning the file alone
  // avoids a leading slash, as in "/00.png".
  if (folderName.IsEmpty()) return file;
  YString path = folderName;
  path.Append(YString("/"));
  path.Append(file);
  return path;
}

}  // namespace

YString ScreenshotProductName(const YString& name) {
  const YString prefix("Vornhalt ");
  YString result = name;
  // The search resumes where the text was removed, so repeated prefixes go too: "Vornhalt Vornhalt
  // Demo" is cut at 0 twice and becomes "Demo".
  for (int32_t at = result.FindNoCase(prefix, 0); at >= 0; at = result.FindNoCase(prefix, at))
    result.Remove(at, prefix.Length());
  return result;
}

YString ScreenshotFileName(const YString& stem, int32_t number) {
  YString file = stem;
  file.Append(IntegerToString(number, 10, 2, u"0"));
  file.Append(YString(".png"));
  return file;
}

void SaveNumberedScreenshot(YControl& control) {
  YModalMarkerScope marker;
  try {
    YWindowsModule* module = control.GetModule();
    const YString screenshots = module != nullptr
                                    ? YModule::GetDataPath_File_User(*module, YString("SCREENSHOTS"), false)
                                    : YModule::GetDataPath_File_User(YString("SCREENSHOTS"), false);
    YBitmap picture;
    CaptureWindowPicture(control, picture);
    const YString name = ScreenshotProductName(module != nullptr ? module->GetName() : YString());
    const YString folder = YFile::CombinePath(screenshots, name);
    YFile::CreatePath(folder);
    YString file;
    for (int32_t number = 0; number < kScreenshotNumbers; ++number) {
      file = ScreenshotFileName(name, number);
      // When no number is free the loop runs out with file still holding the name for 99.
      if (!YFile::Exists(YFile::CombinePath(folder, file))) break;
    }
    YMemoryStream png;
    picture.SavePNG(png);
    // Beneath the screenshots folder: a link at the product's folder or at the file leads nowhere else.
    WriteFileReplacingBeneath(screenshots, ScreenshotPath(name, file), png, YMissingFolders::Create);
  } catch (const YException& error) {
    marker.Clear();
    ShowErrorMessage(&control, error.GetMessage());
  }
}
