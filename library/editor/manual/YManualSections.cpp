/*
 * Builds the HTML of a manual by walking a window's controls, writing their sections to the
 * writer's output with image tags for their pictures. A window pass prepares and captures the
 * window, then runs the section writer on its top control, which calls itself for the children
 * marked as sections. The passes share the writer: its level picks headings and container classes,
 * its depth decides a window's form, and its count of hand-overs tells when the capture has to be
 * renewed. Scope objects put the borrowed state back, also when an exception leaves a pass.
 */
#include "editor/manual/YManualSections.h"

#include <algorithm>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "editor/manual/YHelpMarkup.h"
#include "editor/manual/YManualPictureFiles.h"
#include "editor/manual/YManualPictures.h"
#include "editor/manual/YManualWriter.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/system/YManualExportMode.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kLargestHeading = 5;
constexpr int32_t kSmallestSection = 8;
const char16_t kLineFeed = u'\n';

// Outside an export the sections are still written, but the GUI is not reset and the controls' own
// export code is not called.
bool IsExportRunning() noexcept { return ManualExportMode.load(std::memory_order_relaxed) != 0; }

// Puts a value back when the scope ends, unless Restore ran first.
template <typename T>
class YRestoreScope {
 public:
  // The old value is copied before the assignment. Passing the current value itself, as
  // WriteControlManual does for level, makes the scope a plain snapshot.
  YRestoreScope(T& value, T newValue) : value_(value), saved_(value) { value_ = newValue; }
  ~YRestoreScope() { Restore(); }
  // Clearing active_ first makes a second call do nothing, so after an early Restore the
  // destructor cannot overwrite a value set in between.
  void Restore() noexcept {
    if (!active_) return;
    active_ = false;
    value_ = saved_;
  }
  YRestoreScope(const YRestoreScope&) = delete;
  YRestoreScope& operator=(const YRestoreScope&) = delete;

 private:
  T& value_;
  T saved_;
  bool active_ = true;
};

// The window system's exclusive window for the documented window. Other windows' paints are
// dropped meanwhile, so once it is put back they are asked to paint again.
class YExclusiveWindowScope {
 public:
  YExclusiveWindowScope(YControl& control) {
    window_ = control.GetWindow();
    system_ = dynamic_cast<YWindowSystemModel*>(control.GetWindowSystem());
    // With another kind of window system the scope does nothing at either end.
    if (system_ == nullptr) return;
    previous_ = system_->GetExclusiveWindow();
    system_->SetExclusiveWindow(window_);
  }
  ~YExclusiveWindowScope() {
    if (system_ == nullptr) return;
    system_->SetExclusiveWindow(previous_);
    YWindows* windows = YWindows::Get();
    if (windows == nullptr) return;
    // This runs in a destructor, where an escaping exception would end the program.
    try {
      // The loop runs over a copy, so a registration changed meanwhile cannot upset it. If an
      // earlier exclusive window is in force again, only that one is asked to paint, since the
      // paints of the others are still dropped.
      for (YControl* other : std::vector<YControl*>(windows->GetRegisteredWindows()))
        if (other != window_ && (previous_ == nullptr || other == previous_)) other->Invalidate();
    } catch (...) {
      // A window that cannot queue its repaint paints at its next change.
    }
  }
  YExclusiveWindowScope(const YExclusiveWindowScope&) = delete;
  YExclusiveWindowScope& operator=(const YExclusiveWindowScope&) = delete;

 private:
  YWindowSystemModel* system_ = nullptr;
  YControl* window_ = nullptr;
  const YControl* previous_ = nullptr;
};

// Lifts the window's shown state for the duration, so that a layout pass paints nothing.
class YWindowShownScope {
 public:
  // The flag is read in the initializer, before the body clears it; a window that was hidden
  // therefore stays hidden afterwards.
  explicit YWindowShownScope(YControl& window) : window_(window), shown_(window.HasFlag(YControlFlag::WindowShown)) {
    window_.SetFlag(YControlFlag::WindowShown, false);
  }
  ~YWindowShownScope() { window_.SetFlag(YControlFlag::WindowShown, shown_); }
  YWindowShownScope(const YWindowShownScope&) = delete;
  YWindowShownScope& operator=(const YWindowShownScope&) = delete;

 private:
  YControl& window_;
  bool shown_;
};

// The GUI in its default state, painted at once, before the capture.
void BringToDefaultState(YControl& control) {
  YControl& window = *control.GetWindow();
  control.ResetState();
  {
    YWindowShownScope hidden(window);
    window.UpdateLayoutTree();
  }
  // Read after the inner block has put the flag back; inside it the answer would be false for any
  // window.
  const bool shown = window.HasFlag(YControlFlag::WindowShown);
  if (shown) {
    if (control.IsWindow()) {
      control.RecalculateWindowLayout();
    } else if (control.IsVisible()) {
      control.InvalidateSelf();
      control.UpdateAppearanceTree();
    }
  }
  YWindows* windows = YWindows::Get();
  if (windows != nullptr) windows->ManualCapture.ExecuteImmediately({nullptr, &control});
  // The capture handlers have just run and may have changed the control, so it is reset a second
  // time before the final paint.
  control.ResetState();
  if (!shown) return;
  window.InvalidateSelf();
  if (windows != nullptr && windows->IsRegisteredWindow(&window)) {
    window.FlushInvalidation();
    if (YWindowSystem* system = control.GetWindowSystem()) system->Update(window);
  }
}

// Levels beyond 5 share the last heading: level 7 gives "5", both for the h5 element and for the
// class container5.
YString HeadingNumber(int32_t level) { return IntegerToString(std::min(level, kLargestHeading)); }

// Only opens the element. WriteControlManual writes the matching end after the children, when
// openedContainer is set.
void AppendContainerOpening(YString& text, const YString& number) {
  text.Append(YString("\n\n\n<div class=\"container"));
  text.Append(number);
  text.Append(YString("\">"));
}

void AppendHeading(YString& text, const YString& number, const YString& title) {
  text.AppendChar(kLineFeed);
  text.Append(YString("<h"));
  text.Append(number);
  text.Append(YString(">"));
  text.Append(title);
  text.Append(YString("</h"));
  text.Append(number);
  text.Append(YString(">"));
  text.AppendChar(kLineFeed);
}

void AppendMainScreenshot(YString& text, YControl& control, YManualWriter& writer) {
  text.Append(YString("<div align=\"center\"><img class=\"mainscreenshot\" "));
  text.Append(MakeControlImage(control, writer, YString()));
  text.Append(YString("/></div>"));
  text.AppendChar(kLineFeed);
}

void AppendParagraph(YString& text, const YString& help) {
  text.Append(YString("\n<p>\n"));
  text.Append(help);
  text.Append(YString("\n</p>"));
}

YStream& Output(YManualWriter& writer) {
  if (writer.output == nullptr) throw YException(YString("WriteControlManual"), YString("The manual has no output stream."));
  return *writer.output;
}

void Write(YManualWriter& writer, const YString& text) { Output(writer).WriteString(text); }

int32_t LargerSide(const YControl& control) noexcept {
  const YSize extent = control.GetEffectiveExtent();
  return std::max(extent.width, extent.height);
}

bool IsShownWithAncestors(const YControl& control) noexcept { return control.IsShown(); }

// The section's title and whether it is help mark-up (a plain text is escaped for the page).
YString ChooseTitle(YControl& control, const YString& name, const YString& help, bool& markup) {
  markup = false;
  if (!name.IsEmpty() && name[0] >= u'A' && name[0] <= u'Z') return name;
  if (control.HasFlag(YControlFlag::PluginEditorRoot) && control.GetModule() != nullptr)
    return control.GetModule()->GetName();
  YString title = ExtractNameElement(help);
  if (!title.IsEmpty()) {
    markup = true;
    return title;
  }
  title = control.GetWindowTitle();
  return title.IsEmpty() ? control.GetName() : title;
}

// The block of the control's type, collected once per type name and writer.
void CollectControlTypeBlock(YControl& control, YManualWriter& writer, const YXMLItem& record) {
  const YString typeName = record.GetAttributeText(YHashedName(YString("controlname")), YString());
  if (typeName.IsEmpty()) return;
  // The first control of a type supplies the picture and the texts; later ones return here. An
  // empty block counts as not collected.
  if (const YString* known = writer.controlTypes.FindText(typeName); known != nullptr && !known->IsEmpty()) return;
  YString block("<h3>");
  block.Append(EscapeHtml(typeName));
  block.Append(YString("</h3>\n\n<div align=\"center\"><img"));
  block.Append(MakeControlImage(control, writer, YString("CONTROLS_")));
  block.Append(YString("/></div>\n\n<div class=\"controltypeinfo\">"));
  block.Append(record.GetAttributeText(YHashedName(YString("control")), YString()));
  block.Append(YString("</div>\n\n<ul>"));
  YXMLSubitemIterator items(record, YString("controlitem"));
  while (items.Next()) {
    block.Append(YString("<li>"));
    block.Append(items.GetCurrent()->GetValue().ToString());
    block.Append(YString("</li>"));
    block.AppendChar(kLineFeed);
  }
  block.Append(YString("</ul>"));
  // The conversion runs over the finished block, so the control's text and its items go in as
  // mark-up; only the type name is escaped.
  writer.controlTypes.Set(typeName, ConvertHelpMarkupToHtml(block));
}

void WriteCaptionItems(YControl& control, YManualWriter& writer) {
  // The items are gathered before any is written, because the ManualRequested handlers below may
  // alter the listener list during the loop.
  std::vector<YBarButton*> items;
  for (YAppearanceListener* listener : control.GetAppearanceListeners())
    if (auto* item = dynamic_cast<YBarButton*>(listener)) items.push_back(item);
  constexpr uint8_t kDocumentedAndShown = YBarButton::kFlagShown | YBarButton::kFlagDocumented;
  for (YBarButton* item : items) {
    // Comparing with the whole mask rejects an item that has just one of the two flags.
    if ((item->GetManualFlags() & kDocumentedAndShown) != kDocumentedAndShown) continue;
    YString title = ExtractNameElement(item->GetHelpText());
    if (title.IsEmpty()) continue;
    YString help = ConvertHelpMarkupToHtml(item->GetHelpText());
    // The result tells whether the title took the picture in place of its own icon. If not, an
    // image is put in front of the title below, so the heading shows the item once either way.
    const bool iconReplaced =
        ReplaceTitleIcons(title, [&] { return MakeCaptionItemImage(control, *item, writer, YString()); });
    StripIconImages(help);
    YString text;
    if (!iconReplaced) {
      text.Append(YString("\n\n<h6><img"));
      text.Append(MakeCaptionItemImage(control, *item, writer, YString()));
      text.Append(YString("/>\n"));
      text.Append(title);
      text.Append(YString("</h6>"));
    } else {
      text.Append(YString("\n<h6>"));
      text.Append(title);
      text.Append(YString("</h6>\n"));
    }
    AppendParagraph(text, ConvertHelpMarkupToHtml(help));
    Write(writer, text);
    if (IsExportRunning()) {
      ++writer.guiHandOvers;
      item->ManualRequested.ExecuteImmediately({nullptr, &control, &writer});
    }
  }
}

void WriteChildren(YControl& control, YManualWriter& writer) {
  // Copied, since a child's export may change the list under the loop.
  const std::vector<YControl*> children(control.GetChildren());
  for (YControl* child : children) {
    const YSize extent = child->GetEffectiveExtent();
    if (child->HasFlag(YControlFlag::WindowFramePart) || extent.width <= 0 || extent.height <= 0 ||
        !IsShownWithAncestors(*child))
      continue;
    const uint64_t handOvers = writer.guiHandOvers;
    if (child->HasFlag(YControlFlag::ManualSection)) {
      // With an empty name and no forced picture, a child without help of its own gets no
      // picture-only section.
      WriteControlManual(*child, writer, YString(), false);
    } else if (IsExportRunning()) {
      ++writer.guiHandOvers;
      child->ExportToManual(&writer);
    }
    // Only code the child handed over to can have changed the window; a picture taken again after
    // plain sections would repeat the one in hand.
    YBitmap* picture = writer.windowPicture;
    if (picture != nullptr && writer.guiHandOvers != handOvers &&
        !(picture->Width() == extent.width && picture->Height() == extent.height))
      CaptureWindowPicture(control, *picture);
  }
}

}  // namespace

bool IsManualContainerKind(int32_t kind) noexcept { return kind == 2 || kind == 3 || kind == 4 || kind == 23; }

namespace {

void WriteWindowSections(YControl& control, YManualWriter& writer, const YString& name, int32_t mode,
                         bool alwaysPicture) {
  YString windowName = name;
  if (!(windowName == YString("#"))) {
    if (windowName.IsEmpty()) windowName = control.GetName();
    // The name is recorded before the work starts, so a request for the same window from inside
    // its own documentation ends here. It stays recorded if the pass throws.
    if (writer.AddWindowName(windowName)) return;
  }
  ++writer.guiHandOvers;
  YExclusiveWindowScope exclusive(control);
  if (IsExportRunning()) BringToDefaultState(control);
  // Declared before pictureScope: destructors run in reverse order, so the writer lets go of the
  // pointer before the bitmap is destroyed.
  YBitmap picture;
  YRestoreScope<YBitmap*> pictureScope(writer.windowPicture, &picture);
  // Checked after the reset, whose handlers may have closed the window, and before the capture,
  // which needs it shown.
  if (!control.IsShownWithSize()) throw YException(YString(), YString("Window has been unexpectedly closed."));
  CaptureWindowPicture(control, picture);
  YRestoreScope<int32_t> windowDepth(writer.windowDepth, writer.depth);
  // With mode -1, depth 0 gives the plain form and depth 1 the sub-window form.
  const bool plain = mode == 0 || (mode < 0 && writer.depth <= 0);
  if (plain) {
    WriteControlManual(control, writer, windowName, alwaysPicture);
    return;
  }
  if (!control.IsWindow()) {
    // A control that is not a window itself gets no sub-window element, only headings one level
    // deeper.
    YRestoreScope<int32_t> level(writer.level, writer.level + 1);
    WriteControlManual(control, writer, YString(), alwaysPicture);
    return;
  }
  // Type 2 keeps the level, other windows go one deeper: from level 1, a container section gets h1
  // for type 2 and h2 for type 23.
  const bool raise = control.GetControlType() != 2;
  YRestoreScope<int32_t> level(writer.level, writer.level + (raise ? 1 : 0));
  Output(writer).WriteLine(YString("<div class=\"subwindow\">"));
  {
    // WriteControlManual clears the flag after the top control's own section; the scope then
    // brings back the value the enclosing pass had.
    YRestoreScope<uint8_t> subWindow(writer.subWindow, 1);
    WriteControlManual(control, writer, YString(), alwaysPicture);
  }
  Output(writer).WriteLine(YString("</div>"));
}

}  // namespace

void WriteSubWindowManual(YControl& control, YManualWriter& writer, const YString& name, int32_t mode,
                          bool alwaysPicture) {
  // A nested window uses the outermost call's picture files, so it returns without waiting for its
  // own pictures.
  if (writer.pictureFiles != nullptr) {
    WriteWindowSections(control, writer, name, mode, alwaysPicture);
    return;
  }
  // The outermost window: its pictures and those of the windows inside are written meanwhile, and
  // all are on the disk when it returns.
  YManualPictureFiles files;
  YRestoreScope<YManualPictureFiles*> filesScope(writer.pictureFiles, &files);
  WriteWindowSections(control, writer, name, mode, alwaysPicture);
  // The writer gives up the pointer before Finish, so no more pictures can reach files through it.
  // If the sections throw, the scope does this and Finish is skipped.
  filesScope.Restore();
  files.Finish();
}

void WritePictureBlock(YControl& control, YManualWriter& writer, const YString& title, bool& openedContainer) {
  // The larger side decides: 200 by 4 pixels is still pictured, 7 by 7 is not.
  if (LargerSide(control) < kSmallestSection) return;
  const YString number = HeadingNumber(writer.level);
  YString text("<p></p>");
  // Inside a sub-window element the top control needs no container of its own. Unlike a section
  // with text, this one leaves the level as it is for the children.
  if (writer.subWindow == 0) {
    AppendContainerOpening(text, number);
    openedContainer = true;
  }
  if (!title.IsEmpty()) AppendHeading(text, number, title);
  AppendMainScreenshot(text, control, writer);
  Write(writer, text);
}

void WriteControlManual(YControl& control, YManualWriter& writer, const YString& name, bool alwaysPicture) {
  YRestoreScope<int32_t> depth(writer.depth, writer.depth + 1);
  // Saves the level unchanged; the container branch below raises it for the children.
  YRestoreScope<int32_t> level(writer.level, writer.level);
  bool openedContainer = false;
  YXMLItem record(YString("help"));
  control.GetHelp(record);
  YString help = record.GetAttributeText(YHashedName(YString("info")), YString());
  const bool container = IsManualContainerKind(control.GetControlType());
  // A container without help still gets a section when something beneath it has help, so that
  // those sections have a heading to stand under.
  const bool hasText = !help.IsEmpty() || (container && control.HasHelpInSubtree());

  // The page form of the title: help mark-up as it stands, any other text escaped.
  YString title;
  bool pictureOnly = !hasText;
  if (hasText) {
    bool markup = false;
    const YString chosen = ChooseTitle(control, name, help, markup);
    title = markup ? chosen : EscapeHtml(chosen);
    YString nameOnly("<name>");
    nameOnly.Append(chosen);
    nameOnly.Append(YString("</name>"));
    if (help.IsEmpty() && chosen.IsEmpty()) {
      // Nothing to show, whatever the always-picture flag.
    } else if (help.CompareRangeNoCase(0, nameOnly, 0, 2147483647) == 0) {
      // The help holds nothing but the title in its name element, compared without regard to case,
      // so a paragraph would only repeat the heading.
      pictureOnly = true;
    } else {
      help = ConvertHelpMarkupToHtml(help);
      const bool iconReplaced = ReplaceTitleIcons(title, [&] { return MakeControlImage(control, writer, YString()); });
      StripIconImages(help);
      YString text;
      if ((control.HasFlag(YControlFlag::HelpRoot) || container) && LargerSide(control) >= kSmallestSection) {
        // The heading takes the level before it is raised: at level 1 this section gets h1 and its
        // children start from 2.
        const YString number = HeadingNumber(writer.level);
        ++writer.level;
        if (writer.subWindow == 0) {
          AppendContainerOpening(text, number);
          openedContainer = true;
        }
        AppendHeading(text, number, title);
        AppendMainScreenshot(text, control, writer);
      } else if (!iconReplaced) {
        text.Append(YString("\n\n<h6><img"));
        text.Append(MakeControlImage(control, writer, YString()));
        text.Append(YString("/>\n"));
        text.Append(title);
        text.Append(YString("</h6>"));
      } else {
        text.Append(YString("\n\n<h6>"));
        text.Append(title);
        text.Append(YString("</h6>"));
      }
      if (!help.IsEmpty()) AppendParagraph(text, help);
      Write(writer, text);
    }
  }
  if (pictureOnly && alwaysPicture) WritePictureBlock(control, writer, title, openedContainer);
  // The flag covers the top control's own block only. Left set, it would keep the children from
  // opening containers of their own.
  writer.subWindow = 0;

  const bool listsSubControls = control.HasFlag(YControlFlag::ManualSubControls);
  if (control.GetCaptionType() != 0 && listsSubControls) WriteCaptionItems(control, writer);
  // Only controls in a window without an owner contribute type blocks; those in owned windows are
  // passed over.
  if (control.GetWindow() != nullptr && control.GetWindow()->GetOwnerWindow() == nullptr)
    CollectControlTypeBlock(control, writer, record);
  if (listsSubControls) WriteChildren(control, writer);
  // Written after the children, which therefore lie inside this container.
  if (openedContainer) Write(writer, YString("</div>"));

  // Level and depth return to the caller's values before the control's own export runs. For the
  // outermost control depth is 0 again, so a window it documents with mode -1 takes the plain
  // form; for a child of it depth is 1, which gives the sub-window form.
  level.Restore();
  depth.Restore();
  if (IsExportRunning()) {
    ++writer.guiHandOvers;
    control.ExportToManual(&writer);
  }
}
