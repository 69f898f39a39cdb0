// The help mark-up of the controls' help texts turned into the HTML of the manual pages: the tag
// table, the icon marks that a picture cannot stand for on a page, the name element that gives a
// section its title, and the escaping of plain texts (names, captions) placed into the page.
//
//   YString html = ConvertHelpMarkupToHtml(YString("<l3>Gain</l3><p>Boost."));   // "<h2>Gain</h2><br />Boost."
//   YString help(YString("<img icon=x> button opens the editor."));
//   StripIconImages(help);                                                      // "This button opens ..."
//
// Pure text functions; any thread.
#pragma once

#include <functional>

#include "core/text/YString.h"

// The thirty-eight tag replacements, in table order; each tag is found ASCII case-insensitively and
// replaced everywhere, the search going on after the inserted text. Nothing else changes.
YString ConvertHelpMarkupToHtml(const YString& text);

// Removes every "<img icon ...>" mark (through its ">", or the end of the text when none follows);
// where the rest does not go on with a capital or a digit, "This" takes the mark's place.
void StripIconImages(YString& text);

// The text between the first "<name>" and the first "</name>" (both found case-insensitively from
// the start); empty when either is missing or the closing one comes first.
YString ExtractNameElement(const YString& text);

// Replaces each "<img icon ...>" mark of title (through its ">", or the end of the text) by
// "<img" + image() + "/>"; true when any mark was replaced. image runs once per mark.
bool ReplaceTitleIcons(YString& title, const std::function<YString()>& image);

// & < > and " as entities: for texts that are not help mark-up (names, captions, file names).
YString EscapeHtml(const YString& text);
