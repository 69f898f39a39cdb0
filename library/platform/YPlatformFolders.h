// The folders of the user and of the machine that the framework's special-folder table is made of.
// Texts are the system's bytes (UTF-8 as a rule, not checked here), absolute, without a trailing '/'.
//
// The home folder comes from the password database, never from the environment: a host started
// with a changed HOME (a sandbox, sudo) still finds the user's own settings. The desktop, documents,
// downloads, music, videos and pictures folders come from the user's ~/.config/user-dirs.dirs (the
// desktop's own list of them), else from the usual names below home. Tests inject the home folder
// and the user-dirs.dirs file so that they never read or touch the real home.
#pragma once

#include <string>

namespace yplatform {

struct UserFolders {
  std::string home;       // empty when the password database has none; the folders below are then empty
  std::string desktop;    // XDG_DESKTOP_DIR, else home/Desktop
  std::string documents;  // XDG_DOCUMENTS_DIR, else home/Documents
  std::string downloads;  // XDG_DOWNLOAD_DIR, else home/Downloads
  std::string music;      // XDG_MUSIC_DIR, else home/Music
  std::string videos;     // XDG_VIDEOS_DIR, else home/Videos
  std::string pictures;   // XDG_PICTURES_DIR, else home/Pictures
  std::string userData;   // home/.local/share
  std::string userMenu;   // home/.local/share/applications
  std::string temp;       // TMPDIR when it is an absolute path, else /tmp
};

// The machine's fixed folders.
inline constexpr const char* kCommonDataFolder = "/usr/local/share";
inline constexpr const char* kCommonMenuFolder = "/usr/local/share/applications";
inline constexpr const char* kProgramsFolder = "/opt";
inline constexpr const char* kCommonProgramsFolder = "/usr/local/lib";
inline constexpr const char* kFontsFolder = "/usr/share/fonts";

// Reads the folders of the process's user (or of the injected sources).
UserFolders ReadUserFolders();

// Parses the text of a user-dirs.dirs file into folders (lines KEY="$HOME/x" or KEY="/abs/x", with
// '\' escapes; other lines, comments and relative values are ignored). Only the folders the text
// names are replaced.
void ParseUserDirs(const std::string& text, const std::string& home, UserFolders& folders);

// Tests and command-line tools: the home folder and the user-dirs.dirs file to read instead of the
// password database's home and its .config/user-dirs.dirs. An empty home restores the system's
// sources; an empty file means home/.config/user-dirs.dirs.
void SetUserFolderSources(const std::string& home, const std::string& userDirsFile);

}  // namespace yplatform
