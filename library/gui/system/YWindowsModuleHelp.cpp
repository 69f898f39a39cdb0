// The help window of the windows module.
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowsModule.h"
#include "gui/text/YFormattedText.h"

namespace {

constexpr char kHelpHint[] =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key "
    "is captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

}  // namespace

YString YWindowsModule::BuildHelpDocument(YControl& control) {
  // Each control asked may overwrite the answer: the outermost one reached wins.
  YXMLItem help(YString("help"));
  // The flag is tested on the control just asked, so one without UseParentHelp still gives its own
  // text before the walk ends; the parent test keeps the next step from calling GetHelp on null.
  for (YControl* asked = &control;; asked = asked->GetParent()) {
    asked->GetHelp(help);
    if (asked->IsWindow() || !asked->HasFlag(YControlFlag::UseParentHelp) || asked->GetParent() == nullptr) break;
  }
  const YXMLAttribute* info = help.FindAttribute(YHashedName(YString("info")));
  // The page comes from the control itself, however far up the walk went for the text.
  const YString page = control.BuildHelpPage();
  // This must precede the tag-set prefix: ShowHelpWindow takes an empty document as nothing to
  // show, and the prefix alone would open a box without help.
  if (info == nullptr && page.IsEmpty()) return YString();
  YString document(kFormattedTextHelpTagSets);
  if (info != nullptr) {
    document += YString("<p><s/>");
    document += info->GetValue().ToString();
  }
  if (!page.IsEmpty()) {
    document += page;
    document += YString(kHelpHint);
  }
  return document;
}

void YWindowsModule::ShowHelpWindow(YControl* control) {
  if (control == nullptr) return;
  const YString document = BuildHelpDocument(*control);
  if (document.IsEmpty()) return;
  ShowInformationMessage(control->GetWindow(), document, YString("Help"));
}
