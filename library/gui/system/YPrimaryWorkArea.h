// The work area of the primary monitor (the screen minus task bars), inclusive bounds. Sizes the
// plug-in core asks an editor to take are cut to it, so a size stored on a larger screen never
// opens a window the user cannot reach.
//
//   const YRect area = GetPrimaryWorkArea(editor);   // width: area.Width()
//
// A replaceable hook answers first (a native window system installs one; tests fake a screen);
// without it the window's window system answers, and outside a module the area is empty (no
// limit). Any thread; installing is atomic and the hook must stay valid while installed.
#pragma once

#include "core/image/YRect.h"

class YControl;

using YPrimaryWorkAreaHook = YRect (*)();
// Installs a hook (null: none) and returns the previous one.
YPrimaryWorkAreaHook SetPrimaryWorkAreaHook(YPrimaryWorkAreaHook hook) noexcept;
// window may be null; it only names the window system to ask when no hook is installed.
YRect GetPrimaryWorkArea(const YControl* window);
