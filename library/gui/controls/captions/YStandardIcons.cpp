/*
 * Maps standard icon names to numbers and back through one table, where a name's position is its
 * number. The search goes through a keyword set built over that table, while the reverse direction
 * indexes the table directly, so both always agree.
 */
#include "gui/controls/captions/YStandardIcons.h"

#include "core/text/YKeywordSet.h"
#include "core/text/YString.h"

namespace {

// Order matters: "left" is 0, "leftthin" 4 and "help" 30, and inserting or moving a name would
// shift every number behind it. An entry too many does not compile, but one too few leaves a null
// pointer at the end, so change the count together with the table.
constexpr const char* kStandardIconNames[kStandardIconCount] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
    "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize",
    "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save",
    "saveas", "download", "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel",
    "enable", "pencil", "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal",
    "snapvertical", "grid", "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play",
    "mute", "pause", "record", "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong",
    "input", "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault",
    "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
    "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi", "facebook", "twitter",
    "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull", "heartempty", "presets",
    "randomize", "process", "settings", "menu", "reset", "meters", "metervu", "analyse", "normalize",
    "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout", "morphing", "network", "link",
    "bypass", "user", "signal", "pin", "bell", "stepsequencer",
};

}  // namespace

// constinit forces initialisation at compile time, so static initialisers in other source files
// can already search the set.
constinit YKeywordSet<kStandardIconCount> gStandardIconKeywords(kStandardIconNames);

int32_t FindStandardIcon(const YString& name) noexcept { return gStandardIconKeywords.Find(name); }

const char* GetStandardIconName(int32_t number) noexcept {
  // The range test also takes the -1 of a failed search, so a result of FindStandardIcon can be
  // passed on unchecked.
  return number >= 0 && number < kStandardIconCount ? kStandardIconNames[number] : "";
}
