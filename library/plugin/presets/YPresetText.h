// Texts of the preset system: the tidy form of a preset name read from stored presets, and the plain
// text of a preset's short HTML info for message boxes (the preset window's replace and delete
// confirmations).
//
//   NormalizePresetName(YString("  FAT BASS"));   // "Fat bass"
//   YString info("Warm<br>&lt;tape&gt; <b>sound</b>");
//   HtmlToPlainText(info);                         // "Warm\n<tape> sound"
//
// Only ASCII letters change case; every other character is kept as it is.
// Threads: plain functions on their arguments, any thread.
#pragma once

#include "core/text/YString.h"

// The text without leading and trailing units up to 32, its first character capitalised when it is
// a to z, and, unless the first letter or digit after it is a small letter, every A to Z after the
// first character lowered ("VOLUME" -> "Volume", "HPF 2" -> "Hpf 2", "Fat Bass" stays).
YString NormalizePresetName(const YString& text);

// In place: "<br />", "<br/>" and "<br>" (any ASCII case) become line feeds, every other tag goes
// (a "<" with no ">" after it stays, with the text after it), stray ">" go, the XML entities are
// decoded and "&nbsp;" becomes a blank. Entities are decoded after the tags are gone, so "&lt;b&gt;"
// survives as "<b>".
void HtmlToPlainText(YString& text);
