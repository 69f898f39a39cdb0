// Text and settings trees through the system clipboard (platform/YPlatformClipboard.h). Every write
// puts UTF-16 text (format 13) there, so whatever the program copies pastes into any text editor
// and back; reading takes format 13 first and falls back to 8-bit text (format 1).
//
//   CopyXMLToClipboard(preset, YClipboardTreeForm::kEncoded);   // "$" + Base64, one line
//   if (!PasteXMLFromClipboard(incoming)) return;               // not a tree: refuse it
//
// Failures throw a YException (code 0) whose message is one of "Error opening system clipboard. ",
// "Error accessing system clipboard. ", "No data present in clipboard. " or "System memory error
// occurred. " followed by the system's text for the failure. The clipboard is closed before any
// throw, and each call holds it only for its own duration. GUI thread.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"

constexpr int32_t kClipboardText = 1;          // 8-bit text, a zero byte at the end
constexpr int32_t kClipboardUnicodeText = 13;  // UTF-16 text, a zero unit at the end

// How a tree goes on the clipboard.
enum class YClipboardTreeForm {
  kEncoded,  // YXMLItem::SaveToEncodedText: "$" and Base64 of the compressed YBX form
  kTextXML,  // the indented text XML document, its declaration first
};

// Puts the block's bytes on the clipboard under the format, replacing all it held. An empty block
// changes nothing (the clipboard is not even opened). The block is released on return.
void ClipboardSetText(int32_t format, YBuffer block);
// The format's bytes, all of them, into block (resized to fit).
void ClipboardGetText(int32_t format, YBuffer& block);

// The clipboard's text: the UTF-16 units before the first zero unit, else the 8-bit bytes before
// the first zero byte widened one by one. Every CR becomes LF (so CR LF gives two LFs) and the
// control characters other than tab and LF are removed.
YString ReadClipboardText();

// The tree's text as zero-terminated UTF-16. Text XML is written as UTF-8 (its declaration says
// so) and decoded for the clipboard, so names and values outside ASCII survive the round trip.
void CopyXMLToClipboard(const YXMLItem& item, YClipboardTreeForm form);
// Replaces the item by the tree read from the clipboard's text, in whichever stored form it is.
// Clipboard text is re-encoded as UTF-8 for the reader; 8-bit text goes to it as its bytes. Text
// that is no tree leaves the item empty and gives kNoForm, and so does an empty text (the item is
// cleared); callers that apply the result refuse it then. A clipboard failure throws before the
// item is touched.
[[nodiscard]] YLoadResult PasteXMLFromClipboard(YXMLItem& item);
