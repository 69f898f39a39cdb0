// The edit: text model, properties and the line layout with its scroll bars; then input through the
// kit's window: keys, typed characters, the mouse, the clipboard, the right-button menu, the caret;
// then the painting probed by pixels, the help and the saved state.
#include "gui/controls/text/YEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClipboard.h"
#include "core/system/YPrompts.h"
#include "core/text/YCharacterFilter.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YMessageQueue.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;
using gui_kit::YScriptedPrompts;


// An edit whose text rectangle is fixed, so line widths can be chosen exactly.
class YFixedRectEdit : public YEdit {
 public:
  // The base class's last argument asks for the on-screen key button. It is false here, so the two
  // scroll bars are the only parts the edit builds for itself.
  YFixedRectEdit(YControl* parent, const YString& text, YRect rect) : YEdit(parent, YString("Edit"), text, false), rect_(rect) {}
  // The line layout takes its width from this method, so overriding it replaces the real border
  // and scroll bar arithmetic. The area passed in is ignored.
  YRect GetTextRect(const YRect&) override { return rect_; }
  // Only stores the rectangle. The old lines stay until LayoutLines or SetText computes them
  // again, so one of the two has to follow before GetLines is read.
  void SetRect(YRect rect) { rect_ = rect; }

 private:
  YRect rect_;
};

using Lines = std::vector<std::pair<int32_t, int32_t>>;

// Reduces each line to a (first unit, length) pair, which has the equality and printing that
// EXPECT_EQ needs. A newline belongs to no line's length: "ab\n" gives {0, 2} and {3, 0}, and unit
// 2 is in neither.
Lines LinesOf(const YEdit& edit) {
  Lines lines;
  for (const YEdit::YLine& line : edit.GetLines()) lines.emplace_back(line.first, line.length);
  return lines;
}

std::string Utf8(const YString& text) { return text.ToUTF8(); }

// An edit at (10, 10) in a shown window, laid out and painted once.
struct YEditWindow {
  // The window is 40 pixels larger than the edit each way, which leaves 10 before it and 30 after
  // it, so the edit is not cut off at its default size. The fixture has no destructor for the
  // edit, which is a child of the window's root.
  explicit YEditWindow(const char* text, bool multiLine = false, YSize size = {200, 60}) : window({size.width + 40, size.height + 40}) {
    edit = new YEdit(&window.Root(), YString("Edit"), YString::FromUTF8(text), false);
    edit->SetMultiLine(multiLine);
    edit->SetPosition({10, 10});
    edit->SetSize(size);
    // The layout comes before the tick because the tick paints, and painting needs the places the
    // layout assigns.
    window.Layout();
    window.Tick();
  }
  std::string Text() const { return Utf8(edit->GetText()); }
  // A click apart in time from the last one (no double click), at x in the edit's first line.
  void ClickAt(int32_t x) {
    YControlTestWindow::Advance(1000);
    // The mouse calls take window coordinates. The edit starts at 10, so its x is shifted by 10,
    // and y 15 is the edit's own row 5, inside the first line.
    window.Click(10 + x, 15);
  }
  // The caret timer starts on the shared message thread, which would tick it too whenever anything
  // wakes that thread; here only the test's steps move it.
  void Focus() {
    // Focus has to come first: it starts the timer that the next statement moves, and before that
    // there is no running timer to move. The qualified GetTimerId picks the id from the edit's
    // timer base class.
    edit->SetFocus();
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), edit->YGUITimer::GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    window.Tick();
  }
  void PutOnClipboard(const std::u16string& text) {
    // The size is in bytes and counts the terminating zero: u"XY" is put as (2 + 1) * 2 = 6 bytes.
    window.Clipboard().PutFromAnotherProgram(kClipboardUnicodeText, text.c_str(), (text.size() + 1) * 2);
  }
  // Reads the raw bytes back as UTF-16 units and drops the zeros at the end, so a copied "ecr" of
  // 8 bytes becomes 4 units and then 3. An empty clipboard gives an empty string.
  std::u16string ClipboardText() {
    const std::vector<uint8_t> bytes = window.Clipboard().Contents(kClipboardUnicodeText);
    std::u16string units(bytes.size() / 2, u'\0');
    // An empty vector may hand out a null data pointer, which memcpy must not be given even for
    // zero bytes. The byte count is taken from the units, so an odd last byte would be left out
    // and not read past.
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
    while (!units.empty() && units.back() == 0) units.pop_back();
    return units;
  }
  // Measures with the edit's own font, so positions in the tests follow the font and do not depend
  // on pixel numbers written down for one of them.
  int32_t Width(const char* text) { return edit->GetFont()->GetTextWidth(YString(text)); }

  // Declared before the edit pointer and built in the initialiser list, so the root already exists
  // when the constructor body attaches the edit to it.
  YControlTestWindow window;
  YEdit* edit = nullptr;
};

// ---- text model and properties ----

TEST(YEditTest, ConstructionGivesHiddenBarsAndTheKeyButtonOnRequest) {
  YControlTestWindow window({200, 100});
  auto* plain = new YEdit(&window.Root(), YString("Plain"), YString("x"), false);
  auto* keyed = new YEdit(&window.Root(), YString("Keyed"), YString(), true);
  EXPECT_EQ(plain->GetControlType(), 17);
  EXPECT_EQ(plain->GetLayoutRatio().height, 0);
  EXPECT_TRUE(plain->IsInteractive());
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(plain->GetCursorKind({0, 0}, cursor), 3);
  EXPECT_EQ(plain->GetVerticalScrollBar().GetName(), YString("VScrollBar"));
  EXPECT_EQ(plain->GetHorizontalScrollBar().GetName(), YString("HScrollBar"));
  EXPECT_FALSE(plain->GetVerticalScrollBar().IsVisible());
  EXPECT_TRUE(plain->GetHorizontalScrollBar().IsHorizontal());
  EXPECT_FALSE(plain->GetVerticalScrollBar().HasFlag(YControlFlag::TabStop));
  // The two scroll bars account for both entries. The keyed edit below reports 3, because its
  // button is laid out as well.
  EXPECT_EQ(plain->GetLayouts().size(), 2u);
  EXPECT_FALSE(plain->HasKeyboardButton());
  EXPECT_EQ(plain->GetEditFlags(), YEdit::kWrapLines | YEdit::kClipboardAllowed);
  // This is the largest int32_t, so by default the length is limited by nothing smaller than the
  // type.
  EXPECT_EQ(plain->GetMaxLength(), 2147483647);
  // Filters are shared single instances, so the address tells which one is in use. The other
  // filter checks compare addresses in the same way.
  EXPECT_EQ(&plain->GetFilter(), &YAnyCharacterFilter::Instance());

  ASSERT_TRUE(keyed->HasKeyboardButton());
  YButton& key = *keyed->GetKeyboardButton();
  EXPECT_EQ(key.GetName(), YString("Key"));
  EXPECT_EQ(key.GetControlType(), 1);
  EXPECT_FALSE(key.HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(keyed->GetLayouts().size(), 3u);
  const YCaption& caption = key.GetCaptionRef().Get();
  EXPECT_EQ(caption.GetPictureKind(), YCaptionPictureKind::kAlphaMask);
  // The static_cast is right only for an alpha mask, which is what the picture kind compared just
  // above stands for. A change of the button's picture type has to change both lines.
  const auto* picture = static_cast<const YAlphaMask*>(caption.GetOwnedObject().get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 16);
  EXPECT_EQ(picture->Height(), 11);
  // Shown exactly while the edit is editable.
  keyed->SetReadOnly(true);
  EXPECT_FALSE(key.IsVisible());
  keyed->SetReadOnly(false);
  EXPECT_TRUE(key.IsVisible());
}

TEST(YEditTest, SetTextReplacesAnyDifferenceAndKeepsTheCursorInTheText) {
  YEdit edit(nullptr, YString("Editor"), YString("1 kHz"), false);
  // The new text differs from the old only in the case of its letters. A comparison that ignored
  // case would take it for the same text, keep "1 kHz" and leave the edit unmarked as changed.
  edit.SetText(YString("1 KHZ"));
  EXPECT_EQ(Utf8(edit.GetText()), "1 KHZ");
  EXPECT_TRUE(edit.IsTextChanged());
  edit.SetCursorPos(99);
  EXPECT_EQ(edit.GetCursorPos(), 5);
  edit.SetSelection(0, 5);
  // The cursor stood at 5 and the new text has 2 units, so the cursor is clamped to 2. The
  // selection collapses onto that clamped cursor, which is why the anchor is 2 as well and not 0.
  edit.SetText(YString("ab"));
  EXPECT_EQ(Utf8(edit.GetText()), "ab");
  EXPECT_EQ(edit.GetCursorPos(), 2);
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.GetSelectionAnchor(), 2);
}

TEST(YEditTest, SelectionRangeIsInclusiveAndStaysInsideTheText) {
  // SetSelection takes an exclusive end, while GetSelectionRange returns an inclusive last unit:
  // anchor 1 and end 4 give units 1 to 3, in either direction. The end 2147483647 is cut to the
  // length, so six units give last 5. An empty selection at 2 gives last = first - 1, here 1, and
  // an empty text gives -1 for both, so callers must allow for last < first.
  const struct Case {
    const char* text;
    int32_t anchor, end, first, last;
  } cases[] = {{"abcdef", 1, 4, 1, 3}, {"abcdef", 4, 1, 1, 3}, {"abcdef", 0, 2147483647, 0, 5}, {"abc", 2, 2, 2, 1}, {"", 0, 2147483647, -1, -1}};
  for (const Case& c : cases) {
    YEdit edit(nullptr, YString("E"), YString(c.text), false);
    edit.SetSelection(c.anchor, c.end);
    int32_t first = 0, last = 0;
    edit.GetSelectionRange(first, last);
    EXPECT_EQ(first, c.first) << c.text << " " << c.anchor << " " << c.end;
    EXPECT_EQ(last, c.last) << c.text << " " << c.anchor << " " << c.end;
  }
}

TEST(YEditTest, PropertiesApplyInTheirOrder) {
  YControlTestWindow window({200, 100});
  auto* edit = new YEdit(&window.Root(), YString("E"), YString("abcdef"), false);
  // Puts the cursor at the end of the six units, so that after the cut to three it is visibly out
  // of date.
  edit->SetCursorPos(6);
  YXMLItem element(YString("edit"));
  element.SetAttribute(YHashedName(YString("maxlength")), YVariant(int32_t{3}));
  element.SetAttribute(YHashedName(YString("readonly")), YVariant(true));
  element.SetAttribute(YHashedName(YString("centertext")), YVariant(true));
  element.SetAttribute(YHashedName(YString("wraplines")), YVariant(false));
  edit->ReadProperties(element);
  // The text is cut; the cursor keeps its value until it is next moved or clamped.
  EXPECT_EQ(Utf8(edit->GetText()), "abc");
  EXPECT_EQ(edit->GetCursorPos(), 6);
  EXPECT_TRUE(edit->IsReadOnly());
  EXPECT_TRUE(edit->CentersText());
  EXPECT_FALSE(edit->WrapsLines());

  // "text" comes after "maxlength" but is not cut by it: the limit holds for typing and pasting.
  YXMLItem more(YString("edit"));
  // Setting "wxyz" clamps the old cursor from 6 to 4 and collapses the selection there. Only
  // afterwards does "cursorpos" move the cursor, with -4 clamped to 0, and "selectionend" move the
  // end to 2. Applied in another order, the anchor would not be 4.
  more.SetAttribute(YHashedName(YString("text")), YVariant(YString("wxyz")));
  more.SetAttribute(YHashedName(YString("cursorpos")), YVariant(int32_t{-4}));
  more.SetAttribute(YHashedName(YString("selectionend")), YVariant(int32_t{2}));
  edit->ReadProperties(more);
  EXPECT_EQ(Utf8(edit->GetText()), "wxyz");
  EXPECT_EQ(edit->GetCursorPos(), 0);
  // The new text dropped the selection at the clamped cursor; "selectionend" alone moves the end.
  EXPECT_EQ(edit->GetSelectionAnchor(), 4);
  EXPECT_EQ(edit->GetSelectionEnd(), 2);
  // No selection keys: the selection stays.
  YXMLItem none(YString("edit"));
  edit->ReadProperties(none);
  EXPECT_EQ(edit->GetSelectionEnd(), 2);
}

TEST(YEditTest, FilterAndMaskPropertiesPickTheirForms) {
  // The names are matched without regard to case. A name that is not known, "hex" here, and the
  // empty name both select the filter that accepts any character; neither is an error.
  const struct Case {
    const char* value;
    const YCharacterFilter* filter;
  } cases[] = {{"int", &YIntegerFilter::Instance()},
               {"INT", &YIntegerFilter::Instance()},
               {"Float", &YDecimalFilter::Instance()},
               {"hex", &YAnyCharacterFilter::Instance()},
               {"", &YAnyCharacterFilter::Instance()}};
  for (const Case& c : cases) {
    YEdit edit(nullptr, YString("E"), YString(), false);
    // Starts from a filter that none of the cases expects. If an unknown name merely left the old
    // filter in place, the last two cases would fail.
    edit.SetFilter(YAlphanumericFilter::Instance());
    YXMLItem element(YString("edit"));
    element.SetAttribute(YHashedName(YString("filter")), YVariant(YString(c.value)));
    edit.ReadProperties(element);
    EXPECT_EQ(&edit.GetFilter(), c.filter) << c.value;
  }
  // The mask character is the first unit of "showchar", so "*#" gives '*'. It is stored in both
  // kinds of edit but replaces the displayed text only in a single-line one, one mask character
  // per unit. An empty value changes nothing, so this property cannot switch a mask off.
  for (const bool multiLine : {false, true}) {
    YEdit edit(nullptr, YString("E"), YString("abcd"), false);
    edit.SetMultiLine(multiLine);
    YXMLItem element(YString("edit"));
    element.SetAttribute(YHashedName(YString("showchar")), YVariant(YString("*#")));
    edit.ReadProperties(element);
    EXPECT_EQ(edit.GetMaskChar(), u'*');
    EXPECT_EQ(Utf8(edit.GetDisplayText()), multiLine ? "abcd" : "****");
    YXMLItem empty(YString("edit"));
    empty.SetAttribute(YHashedName(YString("showchar")), YVariant(YString()));
    edit.ReadProperties(empty);
    EXPECT_EQ(edit.GetMaskChar(), u'*');
  }
}

TEST(YEditTest, DescriptionsMakeSingleAndMultiLineEdits) {
  YControlTestWindow window({200, 200});
  YXMLItem single(YString("edit"));
  single.SetAttribute(YHashedName(YString("text")), YVariant(YString("hi")));
  YXMLItem multi(YString("multilineedit"));
  YXMLItem flattened(YString("multilineedit"));
  // The element name supplies the defaults, and the attribute is applied over them. It turns
  // multi-line off but leaves the row count at the 5 that "multilineedit" starts with, as the
  // checks on the third edit show.
  flattened.SetAttribute(YHashedName(YString("multiline")), YVariant(false));
  // The registry finds the type by the element, and Create attaches the new control to the root.
  // The children stand in the order of creation, which the indexes 0, 1 and 2 below depend on.
  for (YXMLItem* element : {&single, &multi, &flattened}) GetControlTypeRegistry().Find(*element)->Create(window.Root(), *element, false);
  ASSERT_EQ(window.Root().GetChildren().size(), 3u);
  auto* a = dynamic_cast<YEdit*>(window.Root().GetChildren()[0]);
  auto* b = dynamic_cast<YEdit*>(window.Root().GetChildren()[1]);
  auto* c = dynamic_cast<YEdit*>(window.Root().GetChildren()[2]);
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(Utf8(a->GetText()), "hi");
  // No attribute asked for the button: an edit made from this description has it, unlike one
  // constructed with false as its last argument.
  EXPECT_TRUE(a->HasKeyboardButton());
  EXPECT_FALSE(a->IsMultiLine());
  EXPECT_EQ(a->GetRows(), 1);
  EXPECT_EQ(a->GetResizableAxes(), 1);
  EXPECT_TRUE(b->IsMultiLine());
  EXPECT_EQ(b->GetRows(), 5);
  EXPECT_EQ(b->GetLayoutRatio().height, 100);
  EXPECT_EQ(b->GetResizableAxes(), 3);
  EXPECT_FALSE(c->IsMultiLine());
  EXPECT_EQ(c->GetRows(), 5);

  const int32_t line = b->GetFont()->GetFace()->lineHeight;
  // The widths 33 and 44 are arbitrary marks. They come back untouched because the method fills in
  // only the heights, as rows times line height, so the caller has to bring the widths.
  YSize minimum{33, 0}, preferred{44, 0};
  b->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum.width, 33);
  EXPECT_EQ(preferred.width, 44);
  EXPECT_EQ(minimum.height, 5 * line);
  EXPECT_EQ(preferred.height, 5 * line);
}

TEST(YEditTest, CopySettingsToGivesTheOtherEditTheSettings) {
  // Each setting below gets a value other than the one a new edit has, so a setting that
  // CopySettingsTo forgot would show up as a default in the other edit.
  YEdit from(nullptr, YString("From"), YString("secret"), false);
  from.SetCursorPos(3);
  from.SetSelection(1, 4);
  from.SetMaxLength(10);
  // The integer filter does not reject the letters of "secret" that are already there, nor when
  // the text is copied: filters judge typed and pasted characters, not a text that is set.
  from.SetFilter(YIntegerFilter::Instance());
  from.SetMaskChar(u'*');
  from.SetRows(4);
  from.SetMultiLine(true);
  from.SetWrapLines(false);
  from.SetCenterText(true);
  from.SetClipboardAllowed(false);
  from.SetFont(2);
  from.SetMinimumClientSize({50, 20});
  YEdit to(nullptr, YString("To"), YString(), false);
  // The target starts empty, where SetCursorPos would clamp 3 to 0 and no selection could exist.
  // The text therefore has to arrive before the cursor and the selection count for anything.
  from.CopySettingsTo(to);
  EXPECT_EQ(Utf8(to.GetText()), "secret");
  EXPECT_EQ(to.GetCursorPos(), 3);
  EXPECT_EQ(to.GetSelectionAnchor(), 1);
  EXPECT_EQ(to.GetSelectionEnd(), 4);
  EXPECT_EQ(to.GetMaxLength(), 10);
  EXPECT_EQ(&to.GetFilter(), &YIntegerFilter::Instance());
  EXPECT_EQ(to.GetMaskChar(), u'*');
  EXPECT_EQ(to.GetRows(), 4);
  // The wrap and clipboard switches are bits of this one value, so it is compared as a whole with
  // the source's.
  EXPECT_EQ(to.GetEditFlags(), from.GetEditFlags());
  EXPECT_EQ(to.GetFontNumber(), 2);
  EXPECT_EQ(to.GetMinimumClientSize(), (YSize{50, 20}));
}

// ---- line layout ----

TEST(YEditTest, LinesEndAtNewlinesWithOrWithoutWrapping) {
  // An empty text still has one line, of length 0, so the cursor has a line to stand on. Each
  // newline opens another line, even at the very end: "\n\n" gives three empty lines starting at
  // 0, 1 and 2.
  const struct Case {
    const char* text;
    Lines lines;
  } cases[] = {{"", {{0, 0}}},
               {"ab\n", {{0, 2}, {3, 0}}},
               {"\n\n", {{0, 0}, {1, 0}, {2, 0}}},
               {"one\ntwo", {{0, 3}, {4, 3}}}};
  for (const bool wrap : {true, false}) {
    for (const Case& c : cases) {
      YControlTestWindow window({100, 100});
      // The rectangle is far wider than the texts, so wrapping never breaks a line and both wrap
      // settings must give the same result.
      auto* edit = new YFixedRectEdit(&window.Root(), YString(c.text), {0, 0, 299, 99});
      edit->SetMultiLine(true);
      edit->SetWrapLines(wrap);
      edit->LayoutLines();
      EXPECT_EQ(LinesOf(*edit), c.lines) << c.text << " wrap " << wrap;
    }
  }
}

TEST(YEditTest, WrappingKeepsTheSpaceOnTheUpperLineAndTheCursorThere) {
  YControlTestWindow window({100, 100});
  auto* edit = new YFixedRectEdit(&window.Root(), YString("abc def"), {});
  edit->SetMultiLine(true);
  // The right edge is put at the width of "abc d", so "abc def" cannot fit on one line. The break
  // falls back to just after the space: units 0 to 3 stay above and "def" starts at 4.
  const int32_t width = edit->GetFont()->GetTextWidth(YString("abc d"));
  // The wrap width is one less than the rectangle's.
  edit->SetRect({0, 0, width, 99});
  edit->LayoutLines();
  EXPECT_EQ(LinesOf(*edit), (Lines{{0, 4}, {4, 3}}));
  // Position 4 is both the end of the upper line and the start of the lower one. The upper line
  // wins, so GetCursorLine gives 0, and the lower line begins to count at 5. The painting of the
  // caret keeps to the same choice.
  edit->SetCursorPos(4);
  EXPECT_EQ(edit->GetCursorLine(), 0);
  edit->SetCursorPos(5);
  EXPECT_EQ(edit->GetCursorLine(), 1);
  // Nothing fits a line one pixel wide: every unit still takes a line.
  edit->SetRect({0, 0, 0, 99});
  // No LayoutLines call is needed here, since SetText lays the lines out again itself. Giving each
  // line at least one unit is what lets the wrapping loop come to an end when nothing fits.
  edit->SetText(YString("ab"));
  EXPECT_EQ(LinesOf(*edit), (Lines{{0, 1}, {1, 1}}));
  // Narrower than a pixel: no lines.
  edit->SetRect({0, 0, -1, 99});
  edit->LayoutLines();
  EXPECT_TRUE(edit->GetLines().empty());
  // With no lines there is no line to name, so the result is -1 and must not be used as an index
  // unchecked.
  EXPECT_EQ(edit->GetCursorLine(), -1);
}

TEST(YEditTest, LongTextsWrapAsTheFontFitsThem) {
  YControlTestWindow window({100, 100});
  std::string words;
  // Mixes one long word into every seven, so that lines end at different widths and many breaks
  // are tried over more than a thousand units.
  for (int i = 0; i < 300; ++i) words += i % 7 == 0 ? "longerword " : "ab ";
  auto* edit = new YFixedRectEdit(&window.Root(), YString(words.c_str()), {0, 0, 120, 99});
  edit->SetMultiLine(true);
  edit->LayoutLines();
  const YString text = edit->GetText();
  int32_t p = 0;
  for (const auto& [first, length] : LinesOf(*edit)) {
    // Every line has to start exactly where the last one ended. The text has no newlines, so no
    // unit may be skipped. The test stops at the first gap, because p would be wrong for all later
    // lines.
    ASSERT_EQ(first, p);
    int32_t lineWidth = 0;
    // The font measures the rest of the text afresh for each line. The limit 119 is the
    // rectangle's right edge of 120 less one, the same limit the layout has to use for the lengths
    // to agree.
    EXPECT_EQ(length, edit->GetFont()->FitLine(text.Substring(p, text.Length() - p), 119, lineWidth));
    p += length;
  }
  EXPECT_EQ(p, text.Length());
}

TEST(YEditTest, ScrollBarsFollowTheLines) {
  YEditWindow fixture("a", true, {200, 60});
  YEdit& edit = *fixture.edit;
  YScrollBar& vertical = edit.GetVerticalScrollBar();
  YScrollBar& horizontal = edit.GetHorizontalScrollBar();
  // Always shown in a multi-line edit, disabled while every line fits.
  EXPECT_TRUE(vertical.IsVisible());
  EXPECT_FALSE(vertical.IsEnabled());
  EXPECT_FALSE(horizontal.IsVisible());
  // How many lines fit depends on the font, so the count is read from the edit and the numbers
  // below are built on it.
  const int32_t visible = edit.GetVisibleLines();
  ASSERT_GE(visible, 1);
  std::string many;
  // Each entry ends in a newline, so visible + 3 entries make visible + 4 lines, the last of them
  // empty. The bar's maximum is therefore the index of the last line, visible + 3.
  for (int32_t i = 0; i < visible + 3; ++i) many += "line\n";
  edit.SetText(YString(many.c_str()));
  EXPECT_TRUE(vertical.IsEnabled());
  EXPECT_EQ(vertical.GetMaximum(), visible + 3);
  EXPECT_EQ(vertical.GetPage(), visible);
  edit.SetCursorPos(edit.GetText().Length());
  edit.EnsureCursorVisible();
  // The cursor is on line visible + 3. For that to be the last line shown, the first one has to be
  // visible + 3 - visible + 1 = 4.
  EXPECT_EQ(edit.GetTopLine(), 4);
  EXPECT_EQ(vertical.GetScrollPosition(), 4);
  // The link works both ways: above, the edit moved the bar, and here moving the bar scrolls the
  // edit.
  vertical.SetPosition(1, true);
  EXPECT_EQ(edit.GetTopLine(), 1);

  // Without wrapping the lines may be wider than the edit, so the horizontal bar appears. Like the
  // vertical one it is disabled as long as everything fits, which the short "line" entries do.
  edit.SetWrapLines(false);
  EXPECT_TRUE(horizontal.IsVisible());
  EXPECT_EQ(horizontal.GetMaximum(), edit.GetWidestLine());
  EXPECT_FALSE(horizontal.IsEnabled());
  edit.SetText(YString("a very long line that goes on and on beyond the width of the edit"));
  EXPECT_TRUE(horizontal.IsEnabled());
  edit.SetCursorPos(edit.GetText().Length());
  edit.EnsureCursorVisible();
  EXPECT_GT(edit.GetHorizontalOffset(), 0);
  EXPECT_EQ(horizontal.GetScrollPosition(), edit.GetHorizontalOffset());

  // Going back to a single line hides both bars and empties the line list. Code that reads
  // GetLines has to expect it empty in a single-line edit.
  edit.SetMultiLine(false);
  edit.LayoutLines();
  EXPECT_FALSE(vertical.IsVisible());
  EXPECT_FALSE(horizontal.IsVisible());
  EXPECT_TRUE(edit.GetLines().empty());
}

TEST(YEditTest, PositionFromPointFindsTheUnitUnderThePoint) {
  YEditWindow fixture("abc def", false);
  YEdit& edit = *fixture.edit;
  const YRect r = edit.GetTextRect(edit.GetChildArea());
  const int32_t ab = fixture.Width("ab");
  // The pixel at the width of "ab" is the first one of unit 2, and the pixel before it still
  // belongs to "b", unit 1. Past the last unit the result is the text length, 7, a cursor position
  // and not a unit. Left of the text it is -1.
  EXPECT_EQ(edit.PositionFromPoint({r.left + ab, 5}), 2);
  EXPECT_EQ(edit.PositionFromPoint({r.left + ab - 1, 5}), 1);
  EXPECT_EQ(edit.PositionFromPoint({r.left + 1000, 5}), 7);
  EXPECT_EQ(edit.PositionFromPoint({r.left - 3, 5}), -1);
  // Centred text: a click leaves the cursor where it was.
  edit.SetCursorPos(5);
  edit.SetCenterText(true);
  EXPECT_EQ(edit.PositionFromPoint({r.left, 5}), 5);
  fixture.ClickAt(1);
  EXPECT_EQ(edit.GetCursorPos(), 5);
}

TEST(YEditTest, PositionFromPointInLinesTakesRowAndColumn) {
  YEditWindow fixture("ab\ncdef\ng", true, {200, 100});
  YEdit& edit = *fixture.edit;
  const YRect r = edit.GetTextRect(edit.GetChildArea());
  const int32_t h = edit.GetFont()->GetFace()->lineHeight;
  EXPECT_EQ(edit.PositionFromPoint({r.left + fixture.Width("cd"), r.top + h + 1}), 5);
  // Past the end of a line the result is the place before its newline, 2, and not the start of the
  // next line.
  EXPECT_EQ(edit.PositionFromPoint({r.left + 1000, r.top}), 2);
  EXPECT_EQ(edit.PositionFromPoint({r.left, r.top + 50 * h}), 8);
  EXPECT_EQ(edit.PositionFromPoint({r.left - 5, r.top - 5 * h}), 0);
}

// ---- keys and characters ----

TEST(YEditTest, BackspaceAndDeletePostAChangeAlsoWhenNothingGoes) {
  // Key 8 is Backspace and key 46 is Delete. The first and third cases press them at the start and
  // at the end of the text, where nothing can be removed, and still expect a change to be posted.
  const struct Case {
    int32_t key, cursor;
    const char* text;
    int32_t after;
  } cases[] = {{8, 0, "abc", 0}, {8, 2, "ac", 1}, {46, 3, "abc", 3}, {46, 1, "ac", 1}};
  for (const Case& c : cases) {
    YEditWindow fixture("abc");
    YChangeProbe changes(*fixture.edit);
    fixture.Focus();
    fixture.edit->SetCursorPos(c.cursor);
    fixture.window.Key(c.key);
    // The change is deferred, so listeners hear of it at this tick and not inside the key press.
    // Checking the count before the tick would find 0.
    fixture.window.Tick();
    EXPECT_EQ(fixture.Text(), c.text) << c.key << " at " << c.cursor;
    EXPECT_EQ(fixture.edit->GetCursorPos(), c.after);
    EXPECT_EQ(changes.Deferred(), 1);
    EXPECT_EQ(changes.Immediate(), 0);
  }
  YEditWindow fixture("abcdef");
  fixture.Focus();
  // With a selection, Backspace removes units 1 to 3 as a whole and not the unit before the
  // cursor. The cursor lands where the selection began.
  fixture.edit->SetSelection(1, 4);
  fixture.window.Key(8);
  EXPECT_EQ(fixture.Text(), "aef");
  EXPECT_EQ(fixture.edit->GetCursorPos(), 1);
  EXPECT_FALSE(fixture.edit->HasSelection());
}

TEST(YEditTest, TypingTakesWhatTheFilterAndTheMaximumAllow) {
  YEditWindow fixture("12");
  YEdit& edit = *fixture.edit;
  fixture.Focus();
  edit.SetFilter(YIntegerFilter::Instance());
  edit.SetCursorPos(1);
  fixture.window.Char(u'a');
  EXPECT_EQ(fixture.Text(), "12");
  // The integer filter looks at the character and not at its place, so a minus is accepted between
  // two digits.
  fixture.window.Char(u'-');
  EXPECT_EQ(fixture.Text(), "1-2");
  EXPECT_EQ(edit.GetCursorPos(), 2);
  fixture.window.Char(u'\x1F');
  EXPECT_EQ(fixture.Text(), "1-2");
  // At the maximum, typing over a selection changes nothing.
  edit.SetMaxLength(3);
  edit.SetSelection(0, 3);
  fixture.window.Char(u'9');
  EXPECT_EQ(fixture.Text(), "1-2");
  // The float filter checks single characters only.
  edit.SetMaxLength(100);
  edit.SetText(YString());
  edit.SetFilter(YDecimalFilter::Instance());
  // Of the five characters only the 'x' is refused. The second point and the minus at the end
  // pass, so a text typed under this filter is not necessarily a number.
  for (char16_t c : std::u16string(u"..x5-")) fixture.window.Char(c);
  EXPECT_EQ(fixture.Text(), "..5-");
  // Read-only: nothing is typed, the character is still consumed.
  edit.SetReadOnly(true);
  fixture.window.Char(u'7');
  EXPECT_EQ(fixture.Text(), "..5-");
}

TEST(YEditTest, ArrowsMoveByUnitsOrWordsAndShiftExtends) {
  // Keys 37 and 39 are Left and Right, 36 and 35 are Home and End. In "one two six" the spaces are
  // units 3 and 7. Ctrl+Left stops at the start of a word, 5 to 4 and then 4 to 0. Ctrl+Right
  // stops at the end of a word, 0 to 3 and 4 to 7. At either end of the text the cursor stays put.
  const struct Case {
    int32_t key;
    uint8_t mods;
    int32_t from, to;
  } cases[] = {{37, 0, 3, 2},      {39, 0, 3, 4},      {37, kKeyModifierControl, 5, 4},  {37, kKeyModifierControl, 4, 0},  {37, kKeyModifierControl, 9, 8},
               {37, kKeyModifierControl, 1, 0},  {39, kKeyModifierControl, 0, 3},  {39, kKeyModifierControl, 4, 7},  {39, kKeyModifierControl, 8, 11}, {39, kKeyModifierControl, 11, 11},
               {36, 0, 6, 0},      {35, 0, 2, 11},     {37, 0, 0, 0},      {39, 0, 11, 11}};
  for (const Case& c : cases) {
    YEditWindow fixture("one two six");
    fixture.Focus();
    fixture.edit->SetCursorPos(c.from);
    fixture.window.Key(c.key, c.mods);
    EXPECT_EQ(fixture.edit->GetCursorPos(), c.to) << c.key << " mods " << int(c.mods) << " from " << c.from;
    EXPECT_FALSE(fixture.edit->HasSelection());
  }
  YEditWindow fixture("one two six");
  YEdit& edit = *fixture.edit;
  fixture.Focus();
  edit.SetCursorPos(4);
  // An end of -1 means that nothing is selected, while the anchor is kept at 4. The two Shift
  // presses then extend from there to 6.
  edit.SetSelection(4, -1);
  fixture.window.Key(39, kKeyModifierShift);
  fixture.window.Key(39, kKeyModifierShift);
  EXPECT_EQ(edit.GetSelectionAnchor(), 4);
  EXPECT_EQ(edit.GetSelectionEnd(), 6);
  // Without Shift the cursor goes to the selection's edge, not one unit from where it was.
  fixture.window.Key(37);
  // Left goes to the lower edge of the selection, 4. One unit back from the cursor at 6 would have
  // been 5.
  EXPECT_EQ(edit.GetCursorPos(), 4);
  EXPECT_FALSE(edit.HasSelection());
  edit.SetSelection(2, 7);
  edit.SetCursorPos(7);
  // Right goes to the upper edge, where the cursor already is, so it stays at 7 and only the
  // selection is dropped.
  fixture.window.Key(39);
  EXPECT_EQ(edit.GetCursorPos(), 7);
}

TEST(YEditTest, CtrlAAndSelectAllSelectTheWholeText) {
  YEditWindow fixture("hello");
  YEdit& edit = *fixture.edit;
  fixture.Focus();
  edit.SetCursorPos(2);
  // The command selects through an open end of 2147483647 and leaves the cursor alone.
  // GetSelectionRange cuts such an end to the text length, so readers of the raw end must do the
  // same.
  edit.RunContextCommand(YEdit::kCommandSelectAll);
  EXPECT_EQ(edit.GetCursorPos(), 2);
  EXPECT_EQ(edit.GetSelectionAnchor(), 0);
  EXPECT_EQ(edit.GetSelectionEnd(), 2147483647);
  edit.SetSelection(0, -1);
  // The key, unlike the command, moves the cursor to the end and stores the exact length, 5, as
  // the end of the selection.
  fixture.window.Key(65, kKeyModifierControl);
  EXPECT_EQ(edit.GetCursorPos(), 5);
  EXPECT_EQ(edit.GetSelectionAnchor(), 0);
  EXPECT_EQ(edit.GetSelectionEnd(), 5);
  // A without Ctrl is consumed without typing: the letter comes as a character.
  fixture.window.Key(65);
  EXPECT_EQ(fixture.Text(), "hello");
}

TEST(YEditTest, EnterGoesToTheEnterEventOrOnToTheDefaultButton) {
  struct Log : YEventReceiver {
    // Cuts the connections before the members go, so no event can call into a receiver that is
    // already destroyed.
    ~Log() override { DisconnectAll(); }
    void OnEnter(const YControlArgs& args) { entered.push_back(args.control); }
    void OnClick(const YControlClickArgs&) { ++clicks; }
    std::vector<YControl*> entered;
    int clicks = 0;
  } log;
  // Without a listener, Enter passes through the edit and clicks the window's default button. With
  // one, the edit reports it and the button hears nothing. In neither case does a single-line text
  // change.
  for (const bool listened : {false, true}) {
    YEditWindow fixture("x");
    auto* button = new YButton(&fixture.window.Root(), YString("Default"), YCaptionRef(YString("Go"), 24));
    button->SetFlag(YControlFlag::TabStop, false);
    button->MakeDefaultButton();
    button->ButtonClicked.AddCallback(&log, &Log::OnClick);
    if (listened) fixture.edit->EnterPressed.AddCallback(&log, &Log::OnEnter);
    fixture.window.Layout();
    fixture.Focus();
    // The log outlives both rounds, so it is emptied just before the key press and counts nothing
    // from the set-up or the previous round.
    log.clicks = 0;
    log.entered.clear();
    fixture.window.Key(13);
    fixture.window.KeyUp(13);
    fixture.window.Tick();
    EXPECT_EQ(log.clicks, listened ? 0 : 1);
    EXPECT_EQ(log.entered.size(), listened ? 1u : 0u);
    EXPECT_EQ(fixture.Text(), "x");
  }
  YEditWindow fixture("ab", true);
  fixture.Focus();
  fixture.edit->SetCursorPos(1);
  // A multi-line edit uses Enter itself: the newline goes in at the cursor and becomes unit 1, so
  // the second line starts at 2.
  fixture.window.Key(13);
  EXPECT_EQ(fixture.Text(), "a\nb");
  EXPECT_EQ(LinesOf(*fixture.edit), (Lines{{0, 1}, {2, 1}}));
}

TEST(YEditTest, TabMovesTheFocusAndCtrlTabInsertsATab) {
  YEditWindow fixture("ab");
  // A second edit gives Tab somewhere to go. Without another control that takes the focus, the
  // last check could not tell a moved focus from an ignored key.
  auto* other = new YEdit(&fixture.window.Root(), YString("Other"), YString(), false);
  other->SetPosition({10, 80});
  other->SetSize({100, 20});
  fixture.window.Layout();
  fixture.Focus();
  fixture.edit->SetCursorPos(2);
  fixture.window.Key(9, kKeyModifierControl);
  EXPECT_EQ(fixture.Text(), "ab\t");
  EXPECT_TRUE(fixture.edit->HasFocus());
  fixture.window.Key(9);
  EXPECT_TRUE(other->HasFocus());
}

TEST(YEditTest, UpAndDownMoveTheFocusInALineAndTheCursorInLines) {
  YEditWindow fixture("ab");
  auto* lines = new YEdit(&fixture.window.Root(), YString("Lines"), YString("abcd\nab\nabcdef"), false);
  lines->SetMultiLine(true);
  lines->SetPosition({10, 80});
  lines->SetSize({150, 60});
  fixture.window.Layout();
  fixture.window.Tick();
  fixture.Focus();
  // In a single-line edit Down has no line to go to, so it passes the focus to the control below.
  fixture.window.Key(40);
  ASSERT_TRUE(lines->HasFocus());
  lines->SetCursorPos(3);
  // The lines start at units 0, 5 and 8. From column 3 of "abcd" the cursor goes to the end of
  // "ab", 5 + 2 = 7. The next Down goes to 10, column 2, and not 11: the column is taken from
  // where the cursor is now and the earlier one is not remembered.
  fixture.window.Key(40);
  EXPECT_EQ(lines->GetCursorPos(), 7);  // the end of the shorter line
  fixture.window.Key(40);
  EXPECT_EQ(lines->GetCursorPos(), 10);
  fixture.window.Key(40);
  EXPECT_EQ(lines->GetCursorPos(), 10);  // the last line: nothing moves
  // Shift keeps the anchor at the old position 10 while the cursor goes up to 7, so the selection
  // runs backwards.
  fixture.window.Key(38, kKeyModifierShift);
  EXPECT_EQ(lines->GetCursorPos(), 7);
  EXPECT_EQ(lines->GetSelectionAnchor(), 10);
  EXPECT_EQ(lines->GetSelectionEnd(), 7);
  // Key 33 is Page Up. The whole text fits, so it goes to the first line and keeps column 2. End
  // and Home then move within that line only, to 4 and 0.
  fixture.window.Key(33);
  EXPECT_EQ(lines->GetCursorPos(), 2);
  fixture.window.Key(35);
  EXPECT_EQ(lines->GetCursorPos(), 4);
  fixture.window.Key(36);
  EXPECT_EQ(lines->GetCursorPos(), 0);
  EXPECT_TRUE(lines->HasFocus());
}

TEST(YEditTest, KeyUpsAreConsumedUnlessTheyBelongToTheWindow) {
  struct Listener : YEventReceiver {
    ~Listener() override { DisconnectAll(); }
    void OnEnter(const YControlArgs&) {}
  } listener;
  // A result of 1 means consumed, 0 that the window may use the key. The release has to be treated
  // as the press was: Enter is the edit's own when it writes a newline or has a listener, and is
  // passed on otherwise. A read-only edit writes nothing, so it passes on letters and Enter even
  // when multi-line.
  const struct Case {
    const char* name;
    bool multiLine, readOnly, listened;
    int32_t key, result;
  } cases[] = {{"enter, single, unheard", false, false, false, 13, 0}, {"enter, single, heard", false, false, true, 13, 1},
               {"enter, multi", true, false, false, 13, 1},           {"escape", false, false, false, 27, 0},
               {"letter", false, false, false, 65, 1},                {"letter, read-only", false, true, false, 65, 0},
               {"enter, read-only multi", true, true, false, 13, 0}};
  for (const Case& c : cases) {
    YEdit edit(nullptr, YString("E"), YString("x"), false);
    edit.SetMultiLine(c.multiLine);
    edit.SetReadOnly(c.readOnly);
    // The edit is a window of its own here: Escape is left to nobody.
    edit.SetFlag(YControlFlag::CloseOnEscape, false);
    if (c.listened) edit.EnterPressed.AddCallback(&listener, &Listener::OnEnter);
    YInputEvent up;
    up.kind = YInputEvent::kKeyUp;
    up.keyCode = c.key;
    EXPECT_EQ(edit.HandleEvent(up), c.result) << c.name;
  }
}

// ---- mouse ----

TEST(YEditTest, ClicksPlaceTheCursorAndDragsAndDoubleClicksSelect) {
  YEditWindow fixture("ab_cd ef");
  YEdit& edit = *fixture.edit;
  const YRect r = edit.GetTextRect(edit.GetChildArea());
  // The left edge of the text in window coordinates, for the direct mouse calls. ClickAt adds the
  // 10 itself and takes the edit's own coordinate.
  const int32_t x0 = 10 + r.left;
  fixture.ClickAt(r.left + fixture.Width("a"));
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_EQ(edit.GetCursorPos(), 1);
  EXPECT_FALSE(edit.HasSelection());
  // Shift extends from the anchor.
  YControlTestWindow::Advance(1000);
  // The click falls at unit 4 and the anchor stays where the plain click put it, at 1.
  fixture.window.Click(x0 + fixture.Width("ab_c"), 15, YMouseButton::Left, kKeyModifierShift);
  EXPECT_EQ(edit.GetSelectionAnchor(), 1);
  EXPECT_EQ(edit.GetSelectionEnd(), 4);
  // A drag selects from the press to the pointer.
  YControlTestWindow::Advance(1000);
  fixture.window.Press(x0, 15);
  fixture.window.Move(x0 + fixture.Width("ab_cd e"), 15);
  fixture.window.Release(x0 + fixture.Width("ab_cd e"), 15);
  EXPECT_EQ(edit.GetSelectionAnchor(), 0);
  EXPECT_EQ(edit.GetSelectionEnd(), 7);
  // The underscore is no word character: only the clicked side is selected.
  YControlTestWindow::Advance(1000);
  // One pixel into the "d", so the unit hit is 4 beyond doubt. The word is "cd", units 3 and 4,
  // with the exclusive end 5. The cursor stays at the clicked unit and does not go to the end of
  // the word.
  fixture.window.DoubleClick(x0 + fixture.Width("ab_c") + 1, 15);
  EXPECT_EQ(edit.GetSelectionAnchor(), 3);
  EXPECT_EQ(edit.GetSelectionEnd(), 5);
  EXPECT_EQ(edit.GetCursorPos(), 4);
}

TEST(YEditTest, TheWheelScrollsAMultiLineEdit) {
  std::string many;
  for (int i = 0; i < 40; ++i) many += "line\n";
  YEditWindow fixture(many.c_str(), true, {200, 60});
  YEdit& edit = *fixture.edit;
  // The pointer is placed over the edit first, so that the wheel has a control under it to scroll.
  fixture.window.Move(50, 30);
  fixture.window.Wheel(-120);
  EXPECT_GT(edit.GetTopLine(), 0);
  // The wheel must move the bar together with the text, or the next drag of the bar would jump.
  EXPECT_EQ(edit.GetTopLine(), edit.GetVerticalScrollBar().GetScrollPosition());
}

// ---- clipboard ----

TEST(YEditTest, CopyPutsTheSelectionOnTheClipboardUnlessMasked) {
  YEditWindow fixture("secret");
  YEdit& edit = *fixture.edit;
  fixture.Focus();
  edit.SetSelection(1, 4);
  fixture.window.Key(67, kKeyModifierControl);
  EXPECT_EQ(fixture.ClipboardText(), u"ecr");
  // Selects the whole text under the mask. If the copy were made, "secret" or "******" would
  // replace the "ecr" left from before, so the unchanged content shows that nothing was written.
  edit.SetSelection(0, 6);
  edit.SetMaskChar(u'*');
  fixture.window.Key(67, kKeyModifierControl);
  EXPECT_EQ(fixture.ClipboardText(), u"ecr");
  // No clipboard for this edit: Ctrl+C is consumed and copies nothing.
  edit.SetMaskChar(0);
  edit.SetClipboardAllowed(false);
  fixture.window.Key(67, kKeyModifierControl);
  EXPECT_EQ(fixture.ClipboardText(), u"ecr");
}

TEST(YEditTest, PasteFitsTheTextToTheEditsRules) {
  // The room is the maximum less the two units already there, and the filter works before the cut:
  // with a maximum of 6, "1a2b3c4d5e" becomes "12345" and then "1234". Cutting first would leave
  // only "12". With a maximum of 2 there is no room, so nothing changes and no change is posted.
  const struct Case {
    bool multiLine;
    int32_t maximum;
    const YCharacterFilter* filter;
    // In a single line each control unit becomes a space, so "\r\n" leaves two and the six units
    // put the cursor at 7. A multi-line edit keeps "\r\n", newlines and tabs, and drops the other
    // control units.
    std::u16string pasted;
    const char* text;  // pasted into "xy" between x and y
    int32_t cursor;
    int32_t changes;
  } cases[] = {
      {false, 2147483647, &YAnyCharacterFilter::Instance(), u"a\r\nb\nc", "xa  b cy", 7, 1},
      {true, 2147483647, &YAnyCharacterFilter::Instance(), u"a\r\nb\nc", "xa\r\nb\ncy", 7, 1},
      {false, 2, &YAnyCharacterFilter::Instance(), u"abc", "xy", 1, 0},
      {false, 6, &YIntegerFilter::Instance(), u"1a2b3c4d5e", "x1234y", 5, 1},
      // A cut never keeps half of a pair, and control units stay out of the text.
      {false, 6, &YAnyCharacterFilter::Instance(), u"abc\U0001F600", "xabcy", 4, 1},
      {true, 2147483647, &YAnyCharacterFilter::Instance(), u"a\x01" "b\x1F" "c\td", "xabc\tdy", 6, 1},
  };
  for (const Case& c : cases) {
    YEditWindow fixture("xy", c.multiLine);
    YEdit& edit = *fixture.edit;
    edit.SetMaxLength(c.maximum);
    edit.SetFilter(*c.filter);
    edit.SetCursorPos(1);
    fixture.PutOnClipboard(c.pasted);
    // Attached after the set-up, so only the change from the paste is counted.
    YChangeProbe changes(edit);
    fixture.Focus();
    fixture.window.Key(86, kKeyModifierControl);
    fixture.window.Tick();
    EXPECT_EQ(fixture.Text(), c.text) << fixture.Text();
    EXPECT_EQ(edit.GetCursorPos(), c.cursor) << c.text;
    EXPECT_EQ(changes.Deferred(), c.changes) << c.text;
  }
}

TEST(YEditTest, PasteReplacesTheSelectionAndStopsAtTheLimitOfOnePaste) {
  YEditWindow fixture("abcdef");
  YEdit& edit = *fixture.edit;
  fixture.Focus();
  // The four selected units go and two come in: "a" + "XY" + "f", with the cursor after the pasted
  // part at 1 + 2 = 3.
  edit.SetSelection(1, 5);
  fixture.PutOnClipboard(u"XY");
  fixture.window.Key(86, kKeyModifierControl);
  EXPECT_EQ(fixture.Text(), "aXYf");
  EXPECT_EQ(edit.GetCursorPos(), 3);
  // 65,536 units at most, and the cut moves back before a split pair.
  std::u16string huge(65535, u'z');
  // The emoji is a pair of two units, numbers 65,535 and 65,536 counted from 0. The limit falls
  // between them, so the cut moves back one unit and 65,535 remain.
  huge += u"\U0001F600tail";
  fixture.PutOnClipboard(huge);
  edit.SetText(YString());
  fixture.window.Key(86, kKeyModifierControl);
  EXPECT_EQ(edit.GetText().Length(), 65535);
  // Read-only: Ctrl+V is consumed and pastes nothing.
  edit.SetText(YString());
  edit.SetReadOnly(true);
  fixture.window.Key(86, kKeyModifierControl);
  EXPECT_EQ(fixture.Text(), "");
}

TEST(YEditTest, ClipboardFailuresAreShownAndChangeNothing) {
  YEditWindow fixture("abc");
  YEdit& edit = *fixture.edit;
  // Takes the place of the message boxes while it is in scope and logs them, so the two failures
  // do not wait for somebody to press a button.
  YScriptedPrompts prompts;
  fixture.Focus();
  // Ctrl+C needs a selection to copy, or it would not get as far as opening the clipboard. The
  // same selection shows afterwards that the failed paste did not delete it first.
  edit.SetSelection(0, 3);
  fixture.window.Clipboard().SetHeldByAnotherProgram(true);
  fixture.window.Key(67, kKeyModifierControl);
  fixture.window.Key(86, kKeyModifierControl);
  fixture.window.Clipboard().SetHeldByAnotherProgram(false);
  ASSERT_EQ(prompts.Log().size(), 2u);
  // rfind with position 0 finds the text only at the very start, so this compares the beginning
  // and leaves open what follows it.
  EXPECT_EQ(prompts.Log()[0].rfind("message: Error opening system clipboard. ", 0), 0u) << prompts.Log()[0];
  EXPECT_EQ(prompts.Log()[1].rfind("message: Error accessing system clipboard. ", 0), 0u) << prompts.Log()[1];
  EXPECT_EQ(fixture.Text(), "abc");
  EXPECT_TRUE(edit.HasSelection());
}

TEST(YEditTest, ReplaceControlCharsBySpaceTurnsEveryUnitUpToASpace) {
  // Units are replaced one for one up to and including the space, so the length stays the same:
  // 0x01 and the tab give two spaces, and "\r\n" with the space after it gives three. 0x7F lies
  // above the space and stays.
  YString text = YString::FromUnits(u"a\x01\tb\r\n \x7F");
  ReplaceControlCharsBySpace(text);
  EXPECT_EQ(text.ToU16(), u"a  b   \x7F");
}

// ---- menu commands ----

TEST(YEditTest, MenuCommandsCutClearAndPaste) {
  YEditWindow fixture("abcdef");
  YEdit& edit = *fixture.edit;
  YChangeProbe changes(edit);
  edit.SetSelection(1, 3);
  edit.SetCursorPos(3);
  edit.RunContextCommand(YEdit::kCommandCut);
  fixture.window.Tick();
  EXPECT_EQ(fixture.Text(), "adef");
  EXPECT_EQ(fixture.ClipboardText(), u"bc");
  EXPECT_EQ(edit.GetCursorPos(), 1);
  // The cut left the cursor at 1, so pasting "bc" there restores the first text.
  edit.RunContextCommand(YEdit::kCommandPaste);
  EXPECT_EQ(fixture.Text(), "abcdef");
  // Nothing is selected after the paste, and Clear empties the whole text. The two numbers after
  // it belong to no command and have to be ignored.
  edit.RunContextCommand(YEdit::kCommandClear);
  edit.RunContextCommand(-1);
  edit.RunContextCommand(17);
  fixture.window.Tick();
  EXPECT_EQ(fixture.Text(), "");
  // One change each for the cut, the paste and the clear. The last two were posted before the same
  // tick and are still counted separately.
  EXPECT_EQ(changes.Deferred(), 3);
}

// The rows of the edit's open menu as (value, enabled).
std::vector<std::pair<int64_t, bool>> MenuRows(const YEdit& edit) {
  std::vector<std::pair<int64_t, bool>> rows;
  if (YPopupMenu* menu = edit.GetContextMenu())
    for (int32_t i = 0; i < menu->GetItemCount(); ++i) rows.emplace_back(menu->GetMenuItem(i).GetValue(), menu->GetMenuItem(i).IsEnabled());
  return rows;
}

TEST(YEditTest, TheRightButtonMenuOffersWhatTheEditAllows) {
  using Rows = std::vector<std::pair<int64_t, bool>>;
  // A row that cannot be used now is disabled but stays in place, while a read-only edit leaves
  // out the rows that change the text and keeps 0 and 4. Value 0 needs a selection, no mask and
  // the clipboard. Value 3 needs some text, and value 4 is enabled in each case.
  const struct Case {
    const char* name;
    const char* text;
    bool selected, readOnly, masked, clipboard;
    Rows rows;
  } cases[] = {
      {"plain", "abc", false, false, false, true, {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}}},
      {"selected", "abc", true, false, false, true, {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}}},
      {"empty", "", false, false, false, true, {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}}},
      {"masked", "abc", true, false, true, true, {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}}},
      {"no clipboard", "abc", true, false, false, false, {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}}},
      {"read-only", "abc", true, true, false, true, {{0, true}, {4, true}}},
  };
  for (const Case& c : cases) {
    YEditWindow fixture(c.text);
    YEdit& edit = *fixture.edit;
    if (c.selected) edit.SetSelection(0, 2);
    edit.SetReadOnly(c.readOnly);
    edit.SetMaskChar(c.masked ? u'*' : 0);
    edit.SetClipboardAllowed(c.clipboard);
    fixture.window.Click(30, 15, YMouseButton::Right);
    ASSERT_NE(edit.GetContextMenu(), nullptr) << c.name;
    EXPECT_TRUE(edit.GetContextMenu()->HasFlag(YControlFlag::WindowOpen)) << c.name;
    EXPECT_TRUE(edit.GetContextMenu()->HasFlag(YControlFlag::Modeless)) << c.name;
    EXPECT_EQ(MenuRows(edit), c.rows) << c.name;
  }
}

// A row of the edit's menu that notes, as it goes, what it can still see of the edit.
struct YEditGoneRow : YMenuItem {
  // The row keeps references, so both the log and the edit must still exist when it is destroyed.
  // The destructor below reads the edit while the edit is itself being destroyed, which works only
  // as long as its timer and text are still whole.
  YEditGoneRow(std::vector<std::string>& log, YEdit& edit) : log_(log), edit_(edit) {}
  ~YEditGoneRow() override {
    log_.push_back(std::string(edit_.IsRunning() ? "caret running" : "caret stopped") + ", text " + edit_.GetText().ToUTF8());
  }
  std::vector<std::string>& log_;
  YEdit& edit_;
};

// The caret stops before anything goes, so no tick reads a half-destroyed edit; the menu goes while
// the text is still whole.
TEST(YEditTest, DestructionStopsTheCaretThenLetsGoOfTheMenuBeforeTheText) {
  YEditWindow fixture("kept");
  YEdit* edit = fixture.edit;
  fixture.Focus();
  ASSERT_TRUE(edit->IsRunning());
  fixture.window.Click(30, 15, YMouseButton::Right);
  ASSERT_NE(edit->GetContextMenu(), nullptr);
  std::vector<std::string> log;
  // The menu takes over the row and destroys it with itself, so the moment of the log entry is the
  // moment the menu goes.
  edit->GetContextMenu()->AppendItem(new YEditGoneRow(log, *edit));
  // Deleted by hand while the log is alive. Left to the fixture, the edit would go after the log,
  // which is declared later and so destroyed earlier, and the row would write into a dead vector.
  delete edit;
  fixture.edit = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"caret stopped, text kept"}));
}

TEST(YEditTest, AChosenMenuRowRunsItsCommandWhenTheMenuCloses) {
  YEditWindow fixture("abcdef");
  YEdit& edit = *fixture.edit;
  YChangeProbe changes(edit);
  edit.SetSelection(1, 3);
  fixture.window.Click(30, 15, YMouseButton::Right);
  YPopupMenu* first = edit.GetContextMenu();
  ASSERT_NE(first, nullptr);
  // The row at index 2 is the cut, so the expected effect is the same as that of kCommandCut: "bc"
  // moves to the clipboard.
  first->Select(2);
  first->ChooseCurrent();
  // The close event runs at one tick, the change it posts at the next.
  fixture.window.Tick(2);
  EXPECT_EQ(fixture.Text(), "adef");
  EXPECT_EQ(fixture.ClipboardText(), u"bc");
  EXPECT_EQ(changes.Deferred(), 1);
  // The next menu replaces this one; cancelling it runs nothing.
  fixture.window.Click(30, 15, YMouseButton::Right);
  ASSERT_NE(edit.GetContextMenu(), nullptr);
  edit.GetContextMenu()->Cancel();
  fixture.window.Tick(2);
  EXPECT_EQ(fixture.Text(), "adef");
  EXPECT_EQ(changes.Deferred(), 1);
}

// ---- caret ----

TEST(YEditTest, TheCaretBlinksWhileTheEditHasTheFocus) {
  YEditWindow fixture("abc");
  YEdit& edit = *fixture.edit;
  EXPECT_FALSE(edit.IsCaretShown());
  EXPECT_FALSE(edit.IsRunning());
  fixture.Focus();
  EXPECT_TRUE(edit.IsCaretShown());
  EXPECT_TRUE(edit.IsRunning());
  EXPECT_EQ(edit.GetPeriod(), 200u);
  // Each phase lasts 200 ms of the stepped clock, counted in the window's ticks.
  const uint32_t period = GetGUITimerPeriod();
  std::vector<bool> phases;
  std::vector<uint32_t> lengths;
  for (int i = 0; i < 4; ++i) {
    const bool before = edit.IsCaretShown();
    uint32_t elapsed = 0;
    // Counts stepped time until the caret changes phase. The limit of 100 ticks ends the loop when
    // it never does, and the phases compared below then fail instead of the test hanging.
    for (int step = 0; step < 100 && edit.IsCaretShown() == before; ++step, elapsed += period) fixture.window.Tick();
    phases.push_back(edit.IsCaretShown());
    lengths.push_back(elapsed);
  }
  EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
  // The first phase began inside the focusing tick.
  const uint32_t phase = (200 + period - 1) / period * period;
  // The caret can change only on a tick, so a phase is 200 ms rounded up to whole ticks: a tick of
  // 30 ms would give (200 + 29) / 30 * 30 = 210. The first length is left out because part of that
  // phase passed before the counting began.
  EXPECT_EQ(std::vector<uint32_t>(lengths.begin() + 1, lengths.end()), (std::vector<uint32_t>{phase, phase, phase}));
  // A toggle paints the edit at once, without waiting for the window's next tick.
  const int32_t painted = fixture.window.Style().GetFramePaintCount(YEdit::kControlType);
  edit.OnCaretTimer();
  EXPECT_GT(fixture.window.Style().GetFramePaintCount(YEdit::kControlType), painted);
  fixture.window.Root().SetFocusedControl(nullptr);
  YInputEvent lost;
  lost.kind = YInputEvent::kFocusLost;
  // The event is handed over directly after the root has dropped its focus. Both the drawing of
  // the caret and its timer have to stop, or an unfocused edit would go on repainting.
  edit.HandleEvent(lost);
  EXPECT_FALSE(edit.IsCaretShown());
  EXPECT_FALSE(edit.IsRunning());
}

// ---- painting, help and state ----

using gui_kit::YKitStyle;

constexpr YColor kFocusedFace = YKitStyle::kColorFaceFocused;
// Flips the 24 colour bits and keeps the top byte, as the selection and the caret do on screen:
// 0xFF102030 would become 0xFFEFDFCF.
constexpr YColor kInvertedFace = (kFocusedFace & 0xFF000000u) | (~kFocusedFace & 0x00FFFFFFu);

// A focused single- or multi-line edit at (10, 10) with black text, painted once.
struct YPaintedEdit {
  explicit YPaintedEdit(const char* text, bool multiLine = false, YSize size = {120, 20}) : window({size.width + 20, size.height + 20}) {
    edit = new YEdit(&window.Root(), YString("Edit"), YString::FromUTF8(text), false);
    edit->SetMultiLine(multiLine);
    edit->SetTextColor(1);
    edit->SetPosition({10, 10});
    edit->SetSize(size);
    window.Layout();
    edit->SetFocus();
    window.Tick();
  }
  // Repaints with the caret in the given phase.
  void Paint(bool caret = true) {
    // OnCaretTimer toggles the phase, so it is called only when the phase is not the wanted one.
    // The invalidation after it makes the tick repaint even when the phase was already right.
    if (edit->IsCaretShown() != caret) edit->OnCaretTimer();
    edit->InvalidateSelf();
    window.Tick();
  }
  // The edit's inner area moved by its position into window coordinates, for reading pixels. Right
  // and bottom are inclusive, which is why the loops over it use <=.
  YRect Area() const {
    const YRect area = edit->GetChildArea();
    return {area.left + 10, area.top + 10, area.right + 10, area.bottom + 10};
  }
  // The columns of the text rectangle holding a pixel other than the focused face.
  std::vector<int32_t> MarkedColumns() const {
    const YRect area = Area();
    std::vector<int32_t> columns;
    for (int32_t x = area.left; x <= area.right; ++x)
      for (int32_t y = area.top; y <= area.bottom; ++y)
        if (window.Pixel(x, y) != kFocusedFace) {
          // One differing pixel is enough, so the column is entered once and the scan goes on to
          // the next. The result is in ascending order, and back() is the rightmost marked column.
          columns.push_back(x);
          break;
        }
    return columns;
  }
  int32_t Width(const char* text) const { return edit->GetFont()->GetTextWidth(YString(text)); }
  YControlTestWindow window;
  YEdit* edit = nullptr;
};

struct YRestoreProbe : YEventReceiver {
  explicit YRestoreProbe(YEdit& edit) { edit.Restored.AddCallback(this, &YRestoreProbe::OnRestored); }
  // A probe is declared after its edit's fixture and so destroyed first. Disconnecting here keeps
  // the edit from calling a probe that is gone.
  ~YRestoreProbe() override { DisconnectAll(); }
  void OnRestored(const YControlArgs& args) {
    ++count;
    EXPECT_EQ(args.value, 0);
  }
  int count = 0;
};

TEST(YEditTest, AnEmptyFocusedEditShowsOnlyTheCaret) {
  YPaintedEdit fixture("");
  fixture.edit->SetSelection(0, 0);
  fixture.Paint();
  const YRect area = fixture.Area();
  // The caret is one pixel wide and stands at the left edge of the text. The two pixels after this
  // show that it reaches from the top row to the bottom row.
  EXPECT_EQ(fixture.MarkedColumns(), std::vector<int32_t>{area.left});
  EXPECT_EQ(fixture.window.Pixel(area.left, area.top), kInvertedFace);
  EXPECT_EQ(fixture.window.Pixel(area.left, area.bottom), kInvertedFace);
  // Painting an empty text drops the selection.
  EXPECT_FALSE(fixture.edit->HasSelection());
  fixture.Paint(false);
  EXPECT_TRUE(fixture.MarkedColumns().empty());
}

TEST(YEditTest, AReadOnlyEditNeverShowsACaret) {
  YPaintedEdit fixture("");
  fixture.edit->SetReadOnly(true);
  fixture.Paint(true);
  // The phase goes on as usual and reads as shown. Being read-only only keeps the caret from being
  // painted, so IsCaretShown does not tell what is on screen.
  EXPECT_TRUE(fixture.edit->IsCaretShown());
  EXPECT_TRUE(fixture.MarkedColumns().empty());
}

TEST(YEditTest, ASingleLineEditScrollsToTheCursorWhilePainting) {
  // Digits share one advance: the offset is found exactly.
  const std::string digits = "01234567890123456789012345678901234567890123456789";
  YPaintedEdit fixture(digits.c_str());
  YEdit& edit = *fixture.edit;
  const YRect area = edit.GetChildArea();
  // The caret itself needs a column, so the room before it is one pixel less than the inclusive
  // width of the area.
  const int32_t room = area.right - area.left;
  const int32_t advance = fixture.Width("0");
  ASSERT_GT(advance, 0);
  const int32_t length = static_cast<int32_t>(digits.size());
  // The offset that lets the units before the cursor fit.
  const auto fitting = [&](int32_t cursor) {
    // Finds the smallest offset, in units, at which the text before the cursor fits. With room for
    // 100 pixels and an advance of 7, 14 units fit, so a cursor at 50 needs the offset 36.
    int32_t o = 0;
    while ((cursor - o) * advance > room) ++o;
    return o;
  };
  edit.SetCursorPos(length);
  // The offset is brought up to date by painting, so each cursor move has to be followed by a
  // Paint before the offset is read.
  fixture.Paint();
  EXPECT_EQ(edit.GetHorizontalOffset(), fitting(length));
  // Left of the first visible unit: the cursor's unit becomes the first one.
  const int32_t back = fitting(length) - 3;
  edit.SetCursorPos(back);
  fixture.Paint();
  EXPECT_EQ(edit.GetHorizontalOffset(), back);
  // Right past the edge: one unit at a time.
  const int32_t edge = back + room / advance;
  // The last cursor position that still fits from the current offset, since room / advance whole
  // units lie before it. Nothing scrolls here, and one unit further the offset grows by exactly 1.
  edit.SetCursorPos(edge);
  fixture.Paint();
  EXPECT_EQ(edit.GetHorizontalOffset(), back);
  edit.SetCursorPos(edge + 1);
  fixture.Paint();
  EXPECT_EQ(edit.GetHorizontalOffset(), back + 1);
  // The first visible unit's ink starts at the rectangle's left: the text is drawn from the offset.
  const std::vector<int32_t> shifted = fixture.MarkedColumns();
  // A text that fits starts at its first unit whatever the offset was.
  edit.SetText(YString("01"));
  // Painted without the caret, so that the marked columns hold only the ink of the two digits and
  // can be held against twice the advance.
  fixture.Paint(false);
  EXPECT_EQ(edit.GetHorizontalOffset(), 0);
  const std::vector<int32_t> columns = fixture.MarkedColumns();
  ASSERT_FALSE(columns.empty());
  EXPECT_LT(columns.back(), fixture.Area().left + 2 * advance);
  EXPECT_FALSE(shifted.empty());
}

TEST(YEditTest, ASelectionInvertsThePixelsUnderItAndTheCaretStaysVisibleOnIt) {
  YPaintedEdit fixture("mmmm");
  YEdit& edit = *fixture.edit;
  const YRect area = fixture.Area();
  const int32_t w1 = fixture.Width("m"), w3 = fixture.Width("mmm");
  // Units 1 and 2 are selected, which covers the pixels from the width of "m" up to, but not
  // including, the width of "mmm". The cursor at 2 puts the caret in the middle of that span.
  edit.SetSelection(1, 3);
  edit.SetCursorPos(2);
  fixture.Paint(false);
  // The top row holds no ink: the selected span is inverted face, the rest face.
  EXPECT_EQ(fixture.window.Pixel(area.left + w1 - 1, area.top), kFocusedFace);
  EXPECT_EQ(fixture.window.Pixel(area.left + w1, area.top), kInvertedFace);
  EXPECT_EQ(fixture.window.Pixel(area.left + w3 - 1, area.bottom), kInvertedFace);
  EXPECT_EQ(fixture.window.Pixel(area.left + w3, area.top), kFocusedFace);
  fixture.Paint(true);
  const int32_t caret = area.left + fixture.Width("mm");
  // The caret inverts what is already inverted, which gives the plain face again, and so it stands
  // out against the selection. The pixel beside it stays inverted, so the caret is one pixel wide
  // here too.
  EXPECT_EQ(fixture.window.Pixel(caret, area.top), kFocusedFace);
  EXPECT_EQ(fixture.window.Pixel(caret + 1, area.top), kInvertedFace);
}

TEST(YEditTest, AtASoftWrapTheCaretIsDrawnOnceAtTheEndOfTheUpperLine) {
  YPaintedEdit fixture("", true, {60, 60});
  YEdit& edit = *fixture.edit;
  edit.SetText(YString("abc abc abc abc"));
  // A copy of the lines, so the numbers used below stay valid whatever the edit does with its own
  // list.
  const std::vector<YEdit::YLine> lines = edit.GetLines();
  ASSERT_GE(lines.size(), 2u);
  edit.SetCursorPos(lines[1].first);
  ASSERT_EQ(edit.GetCursorLine(), 0);
  fixture.Paint(true);
  const YRect area = fixture.Area();
  const int32_t height = edit.GetFont()->GetFace()->lineHeight;
  // The caret's column comes after the whole upper line, the space at the break included, because
  // that space still belongs to the line above.
  const int32_t upper = area.left + edit.GetFont()->GetTextWidth(edit.GetText().Substring(0, lines[0].length));
  EXPECT_EQ(fixture.window.Pixel(upper, area.top), kInvertedFace);
  EXPECT_EQ(fixture.window.Pixel(upper, area.top + height - 1), kInvertedFace);
  // The same cursor position is also the start of the lower line. The plain face there shows that
  // the caret was not painted a second time.
  EXPECT_EQ(fixture.window.Pixel(area.left, area.top + height), kFocusedFace);
  fixture.Paint(false);
  // With the caret off, the pixel is plain face, so what was inverted before was the caret and not
  // a selection or ink.
  EXPECT_EQ(fixture.window.Pixel(upper, area.top), kFocusedFace);
}

TEST(YEditTest, HelpNamesTheEditAndItsKeys) {
  YPaintedEdit fixture("");
  YXMLItem help(YString("help"));
  fixture.edit->GetHelp(help);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Edit");
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("control")), YString()).ToUTF8().rfind("Edit control provides", 0), 0u);
  std::vector<std::string> lines;
  // The help lines are the element's subitems, linked one to the next, and are gathered into a
  // vector so that the count is checked before any of them is read by index.
  for (YXMLItem* line = help.GetFirstSubitem(); line != nullptr; line = line->GetNext()) lines.push_back(line->GetValue().ToString().ToUTF8());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "<control>Shift+arrows/Home/End</control> modifies selection.");
  EXPECT_EQ(lines[3], "<control>Ctrl+A</control> selects the whole text.");
}

TEST(YEditTest, StateKeepsTheTextUnlessMaskedAndLoadingRunsTheRestoreEvent) {
  YPaintedEdit fixture("secret");
  YEdit& edit = *fixture.edit;
  YRestoreProbe probe(edit);
  YXMLItem saved(YString("state"));
  EXPECT_TRUE(edit.SaveState(saved));
  EXPECT_EQ(saved.GetAttributeText(YHashedName(YString("text")), YString()).ToUTF8(), "secret");
  // Another text is set in between, so that getting "secret" back can only come from the saved
  // state.
  edit.SetText(YString("other"));
  edit.LoadState(saved);
  EXPECT_EQ(edit.GetText().ToUTF8(), "secret");
  EXPECT_EQ(probe.count, 1);
  // Without a saved text the text stays; the restore event still runs.
  YXMLItem empty(YString("state"));
  edit.LoadState(empty);
  EXPECT_EQ(edit.GetText().ToUTF8(), "secret");
  EXPECT_EQ(probe.count, 2);
  edit.SetMaskChar(u'*');
  YXMLItem masked(YString("state"));
  // Saving still succeeds for a masked edit, but the text attribute is left out altogether and not
  // written empty. Loading such a state therefore behaves like the case above: the text that is
  // there stays.
  EXPECT_TRUE(edit.SaveState(masked));
  EXPECT_EQ(masked.FindAttribute(YHashedName(YString("text"))), nullptr);
}

}  // namespace
