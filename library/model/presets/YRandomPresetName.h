// Random preset names: two words drawn from the product's word lists, for presets the user makes
// without typing a name (the presets window's "Random" buttons, the preset bar's "Create").
//
//   YString name = RandomPresetName();  // "Deep ocean": a word of WORDLIST1.txt, one of WORDLIST2.txt
//
// The lists are 8-bit text files, one word or phrase a line, in the per-user data folder of the
// preset store's data module (YPresetManager::SetDataModule). A draw of the shared YRandom state is
// a byte position; the word is the line after the one that position falls in, so the first line is
// only reached by wrapping from the last, and a line's chance follows the length of the line before
// it. Blanks and control characters around a word are dropped.
//
// GUI thread. Failures throw YException: the file layer's open or read error for a missing or
// unreadable list, "Word list {0} is empty." (kErrorInvalidData) for an empty one; callers show the
// message and name nothing.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// One trimmed line of list 1 or 2 ("WORDLIST1.txt", "WORDLIST2.txt").
YString PickRandomWord(int32_t list);
// The word of list 1, a blank and the word of list 2 (drawn first), lower case (A to Z only) with
// the first character upper case when it is a to z.
YString RandomPresetName();
