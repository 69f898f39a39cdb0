// The system font list: one YSystemFont (path, face name, italic, bold) per font file of the font
// folders, built once per start of the font engine and kept in the per-user cache file
// "SystemFonts11all.cache", so that a later start opens only the font files the cache lacks.
//
// Folders (Linux): the global data folder's "Fonts"; only when that lists no file, the system font
// folder (special folder 15), /usr/local/share/fonts, and the home's .local/share/fonts and .fonts.
// Files "*.ttf" and "*.otf" (extension without case), subfolders descended, face 0 of each.
//
// The scan runs once behind a guard, so threads selecting their first fonts at once wait for the one
// scan; afterwards the list is only read, without a lock. YFont::FindSystemFont looks families up.
#pragma once

#include "core/text/YString.h"

// Scans when the list has not been scanned since the engine started. Never throws.
void EnsureSystemFontsScanned() noexcept;
// Sorts the list by face name (no case, no accents), then non-italic before italic, then non-bold
// before bold; equal entries keep their order.
void SortSystemFonts() noexcept;
// Destroys every entry, frees the list and marks it not scanned (the engine's last release).
void ClearSystemFontList() noexcept;

// Test only: called with the path of each font file the scan opens through FreeType (null: none).
using YFontFileOpenHook = void (*)(const YString& path);
void SetFontFileOpenHook(YFontFileOpenHook hook) noexcept;
