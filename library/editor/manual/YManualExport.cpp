/*
 * Composes the manual page in a memory stream and puts it on the disk as the last step.
 * ExportManual checks the folder first, then raises the export mode, makes the picture folder and
 * hands one writer to the section code; the control-type blocks gathered in that writer are
 * printed after the sections. RunManualExport wraps this for a caller that wants an exit code.
 * MarkEditorForManual is a separate step that sets flags on the controls; ExportManual does not
 * call it.
 */
#include "editor/manual/YManualExport.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/files/YPathGuard.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "editor/manual/YHelpMarkup.h"
#include "editor/manual/YManualSections.h"
#include "editor/manual/YManualWriter.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YManualExportMode.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterValue.h"

namespace {

// The span classes of the help mark-up, in the order of its tag table.
constexpr const char* kSpanClasses[] = {"name",      "shortcut", "shortcutnop", "control", "value",
                                        "range",     "reference", "symbol",     "example", "cred",
                                        "cblue",     "cgreen",    "module"};

// The rules for the single containers must stay behind the shared one: its border-left also sets a
// colour, and between equally specific rules the later wins.
constexpr const char* kStyleSheet =
    "body { font-family: sans-serif; color: #202020; background: #ffffff; }\n"
    ".container0, .container1, .container2, .container3, .container4, .container5 "
    "{ margin: 12px 0; padding: 8px 12px; border-left: 3px solid #b0b8c0; }\n"
    ".container0 { border-color: #303840; }\n"
    ".container1 { border-color: #506070; }\n"
    ".container2 { border-color: #708090; }\n"
    ".container3 { border-color: #90a0b0; }\n"
    ".container4 { border-color: #a8b4c0; }\n"
    ".container5 { border-color: #c0c8d0; }\n"
    ".subwindow { margin: 16px 0; padding: 8px 12px; border: 1px solid #b0b8c0; }\n"
    ".mainscreenshot { max-width: 100%; }\n"
    ".controltypeinfo { margin: 8px 0; font-style: italic; }\n";

// The style of each span class.
const char* SpanStyle(const char* name) {
  // A view makes == compare characters; on the bare pointers it would compare addresses.
  const std::string_view n(name);
  if (n == "name" || n == "control" || n == "module") return "font-weight: bold;";
  if (n == "shortcut" || n == "shortcutnop") return "font-family: monospace;";
  if (n == "value" || n == "range") return "color: #004080;";
  if (n == "reference") return "text-decoration: underline;";
  if (n == "symbol") return "font-family: serif;";
  if (n == "example") return "font-style: italic;";
  if (n == "cred") return "color: #c00000;";
  if (n == "cblue") return "color: #0030c0;";
  // Also the answer for a class added to kSpanClasses without a branch here.
  return "color: #008000;";  // cgreen
}

// A missing folder is made; an existing one must be an empty folder.
void PrepareOutputFolder(const YString& folder) {
  if (folder.IsEmpty()) throw YException(YString("No output folder given."), kErrorInvalidArgument);
  const std::filesystem::path path(folder.ToUTF8());
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one counts as existing and is refused
  // below instead of being taken for a missing folder.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    // A false result without an error means that there was nothing left to create, which is no
    // failure.
    if (!std::filesystem::create_directories(path, error) && error)
      throw YException(YString("Could not create the output folder ") + folder + YString(": ") +
                           YString::FromUTF8(error.message()) + YString("."),
                       kErrorOpenFailed);
    return;
  }
  // is_empty runs only once the path is known to be a directory. A failed query ends in the same
  // exception.
  if (!std::filesystem::is_directory(path, error) || !std::filesystem::is_empty(path, error) || error)
    throw YException(YString("Output folder is not empty."), kErrorInvalidArgument);
}

// ManualExportMode set for one scope, 0 again however it ends.
class YManualExportModeScope {
 public:
  YManualExportModeScope() noexcept { ManualExportMode.store(1); }
  ~YManualExportModeScope() { ManualExportMode.store(0); }
  // A copy's destructor would set the mode to 0 while the first scope still runs. Nesting two
  // scopes would do the same, as the old value is not kept.
  YManualExportModeScope(const YManualExportModeScope&) = delete;
  YManualExportModeScope& operator=(const YManualExportModeScope&) = delete;
};

// The collected control-type blocks, by name (ASCII case ignored, then exactly).
void WriteControlTypes(YManualWriter& writer, YMemoryStream& page) {
  // The pointers lead into writer.controlTypes, which must not change while this list is in use.
  // Only the names are copied.
  std::vector<std::pair<std::string, const YString*>> blocks;
  for (int32_t b = 0; b < writer.controlTypes.BucketCount(); ++b) {
    const auto& bucket = writer.controlTypes.GetBucket(b);
    for (int32_t i = 0; i < bucket.Count(); ++i) blocks.emplace_back(bucket[i].key.ToUTF8(), &bucket[i].value);
  }
  if (blocks.empty()) return;
  const auto lower = [](std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  };
  // Bucket order says nothing about names, hence the sort. "knob" and "Knob" are equal in lower
  // case, so the exact comparison decides and puts "Knob" first, which keeps the order the same
  // from run to run.
  std::sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
    const std::string la = lower(a.first), lb = lower(b.first);
    return la != lb ? la < lb : a.first < b.first;
  });
  page.WriteString(YString("\n\n<h2>Controls</h2>\n"));
  for (const auto& [name, block] : blocks) {
    page.WriteString(YString("\n"));
    // Written as it stands, without escaping: a block is already HTML.
    page.WriteString(*block);
    page.WriteString(YString("\n"));
  }
}

}  // namespace

void MarkEditorForManual(YControl& editor) {
  editor.SetFlag(YControlFlag::HelpRoot, true);
  editor.SetFlag(YControlFlag::ManualSubControls, true);
  // Goes through direct children only, and only sets flags; a section flag set earlier is not
  // cleared here.
  for (YControl* child : editor.GetChildren()) {
    if (child->GetHelpText().IsEmpty()) continue;
    // The builder copied a MultiParameter's "GenerateDoc" into its control's flag: one left out of
    // the manual stays out.
    const auto* value = dynamic_cast<const YMultiParameterValue*>(child->GetAttachedParameter());
    // A child is skipped only when all three conditions hold. With no attached parameter, or one
    // of another type, the cast gives null and the child is marked.
    if (value != nullptr && value->GetMultiParameter() != nullptr && !value->GetMultiParameter()->editor.generateDoc) {
      continue;
    }
    child->SetFlag(YControlFlag::ManualSection, true);
  }
}

YString ManualPageHead(const YString& productName) {
  std::string css = kStyleSheet;
  // Adds one line per class, such as ".name { font-weight: bold; }".
  for (const char* name : kSpanClasses) css += std::string(".") + name + " { " + SpanStyle(name) + " }\n";
  YString head("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n<title>");
  head.Append(EscapeHtml(productName));
  head.Append(YString("</title>\n<style type=\"text/css\">\n"));
  head.Append(YString::FromUTF8(css));
  head.Append(YString("</style>\n</head>\n<body>\n"));
  return head;
}

void ExportManual(YControl& editor, const YString& folder, const YString& productName) {
  // Comes before the mode is set and "images" is made, so a refused folder is left as it was.
  PrepareOutputFolder(folder);
  const YManualExportModeScope exporting;
  // Beneath the folder: a link planted at "images" fails instead of leading the pictures elsewhere.
  CreatePathBeneath(folder, YString("images"));
  YString images = folder;
  // "/tmp/m" and "/tmp/m/" both lead to "/tmp/m/images".
  if (!images.IsEmpty() && images[images.Length() - 1] != u'/') images.AppendChar(u'/');
  images.Append(YString("images"));

  YMemoryStream page;
  page.WriteString(ManualPageHead(productName));
  // Declared after page, so the writer is destroyed first and its output pointer does not outlive
  // the stream.
  YManualWriter writer;
  writer.output = &page;
  writer.imagesDirectory = images;
  writer.level = 1;
  WriteSubWindowManual(editor, writer, productName, 1, true);
  // Has to follow the sections, since the blocks are collected while those are written.
  WriteControlTypes(writer, page);
  page.WriteString(YString("\n</body>\n</html>\n"));
  WriteFileReplacingBeneath(folder, YString("manual.html"), page, YMissingFolders::Refuse);
}

int32_t RunManualExport(YControl& editor, const YString& folder, const YString& productName, std::string& error) {
  try {
    ExportManual(editor, folder, productName);
    // error keeps its former content on success, so callers should go by the return value.
    return 0;
  } catch (const YException& e) {
    error = e.GetMessage().ToUTF8();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return 1;
}
