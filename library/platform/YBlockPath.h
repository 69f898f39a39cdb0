// Y_BLOCK_PATH marks the definition of a function that every audio block runs whatever the plug-in
// does (the host entries, the processing road, the locks, the clock read). A host calls a plug-in
// once per audio cycle and sleeps between, so each block starts with cold caches and translation
// buffers: what it pays is mostly one miss per distinct code line and page it touches. The marked
// functions are laid out together in the hot text group of the module (GCC's and Clang's
// .text.hot), so the block's code spans a few pages instead of one page per source file.
#pragma once

#define Y_BLOCK_PATH [[gnu::hot]]
