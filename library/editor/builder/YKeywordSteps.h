// YKeywordSteps: the GUI builder's step for elements whose target is a keyword (a command of the
// plug-in rather than a MultiParameter number). Whatever the element's type, "presets" makes the
// preset box (YSkinnedPresetSelector.h) and every other keyword a YSkinnedSwitch named after it with
// no value setting of its own, its look read from the element ("count" and images may still make a
// multi-state button); the keyword (compared without case and accents) connects it:
//
//   "a", "b"        click: YPluginWindow::OnSwitchAB; the settings block's A or B switch bound
//   "copyab", "undo", "redo", "www", "help", "email", "random", "panic", "menu", "gui"
//                   click: the window's command of that name
//   "presetprev", "presetnext"   the "presetid" group's index under tag 0; click: OnPresetStep -1, +1
//   "bypass"        an owned YByteSwitchSetting on the bypass value; a change tells the host; the
//                   bypass parameter gives the button its enabled and visible states
//   "oversampling"  the settings block's exponent bound; a change applies it
//   any other       a placed, drawn button without an action
//
//   <control type="switch" target="oversampling" image="os" count="5" pos="10,10"/>
//
// The bound settings of the settings block are not owned by the button. An embedded window makes
// no command buttons (the builder skips the element). "presetprev"/"presetnext" with a "presetid"
// that names no group throw "Unknown preset ID.", which the builder wraps. GUI thread only.
#pragma once

#include "editor/builder/YPluginGUIBuilder.h"

void MakeKeywordControl(YGUIBuildElement& element, YGUIBuildSession& session);
