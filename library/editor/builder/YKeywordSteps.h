// YKeywordSteps: the GUI builder's step for elements whose target is a keyword (a command of the
// plug-in rather than a MultiParameter). "presets" makes the group's presets button
// (YPresetButton: its skinned look, text look and "presetid" read from the element); keywords no
// step here knows are skipped, as an element of an unknown type is.
//
//   <control type="" target="presets" presetid="Bus" image="presetbox" size="160,24" pos="10,10"/>
//
// GUI thread only.
#pragma once

#include "editor/builder/YPluginGUIBuilder.h"

void MakeKeywordControl(YGUIBuildElement& element, YGUIBuildSession& session);
