/*
 * Builds the user's folders in layers. ReadUserFolders takes the home from the injected sources or
 * else from the password database, fills in the usual names below it, and then lets ParseUserDirs
 * replace those that the user-dirs.dirs text names. A file that cannot be opened therefore leaves
 * the usual names in place. The injected sources are the shared state, guarded by gSourcesLock.
 */
#include "platform/YPlatformFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/YPlatformFile.h"

namespace yplatform {

namespace {

std::mutex gSourcesLock;
std::string gInjectedHome;
std::string gInjectedUserDirs;

std::string PasswordDatabaseHome() {
  struct passwd record;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // ERANGE means the record did not fit: the buffer doubles from 16 KiB up to 1 MiB, and a failure
  // there leaves found null.
  while (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::string();
  return std::string(found->pw_dir);
}

// Stops at one character, so "/" stays "/" while "/home/u//" becomes "/home/u".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  // Through OpenFile: a FIFO planted as the file must not stop the host at start-up.
  FileHandle file = OpenFile(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  int64_t n;
  // The file is a few hundred bytes; a larger one is not what the desktop wrote.
  while ((n = ReadFile(file, chunk, sizeof chunk)) > 0 && text.size() < (1u << 16)) text.append(chunk, static_cast<size_t>(n));
  CloseFile(file);
  return true;
}

}  // namespace

void ParseUserDirs(const std::string& text, const std::string& home, UserFolders& folders) {
  struct Key {
    const char* name;
    std::string UserFolders::*folder;
  };
  static const Key kKeys[] = {
      {"XDG_DESKTOP_DIR", &UserFolders::desktop}, {"XDG_DOCUMENTS_DIR", &UserFolders::documents},
      {"XDG_DOWNLOAD_DIR", &UserFolders::downloads}, {"XDG_MUSIC_DIR", &UserFolders::music},
      {"XDG_VIDEOS_DIR", &UserFolders::videos}, {"XDG_PICTURES_DIR", &UserFolders::pictures},
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    const size_t equals = line.find('=', p);
    // The quote must follow '=' directly; the length test comes first so that a line ending in '='
    // is skipped.
    if (equals == std::string::npos || equals + 1 >= line.size() || line[equals + 1] != '"') continue;
    const std::string key = line.substr(p, line.find_last_not_of(" \t", equals - 1) + 1 - p);
    // The value is quoted, with '\' escaping the next byte.
    std::string value;
    bool closed = false;
    for (size_t i = equals + 2; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A value without its closing quote is dropped whole, so the folder keeps what it had.
    if (!closed) continue;
    std::string path;
    // The slash is part of the test so that "$HOMEX/a" is not taken for a path below home.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      if (home.empty()) continue;
      // Position 5 is just past "$HOME": with home "/home/u", "$HOME/Musik" gives "/home/u/Musik".
      path = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      path = value;
    } else {
      continue;  // a relative folder would be found below whatever the current folder is
    }
    // An unknown key matches nothing, and of two valid lines with the same key the later one wins.
    for (const Key& k : kKeys) {
      if (key == k.name) folders.*k.folder = WithoutTrailingSlashes(path);
    }
  }
}

UserFolders ReadUserFolders() {
  std::string home;
  std::string userDirs;
  {
    // Both texts are copied under one hold, so they come from the same SetUserFolderSources call,
    // and the slower reads below run without the lock.
    std::lock_guard<std::mutex> hold(gSourcesLock);
    home = gInjectedHome;
    userDirs = gInjectedUserDirs;
  }
  if (home.empty()) home = PasswordDatabaseHome();
  UserFolders folders;
  const char* temp = std::getenv("TMPDIR");
  folders.temp = WithoutTrailingSlashes(temp != nullptr && temp[0] == '/' ? std::string(temp) : std::string("/tmp"));
  home = WithoutTrailingSlashes(home);
  if (home.empty() || home == "/") return folders;  // no user folders below the root

  folders.home = home;
  folders.desktop = home + "/Desktop";
  folders.documents = home + "/Documents";
  folders.downloads = home + "/Downloads";
  folders.music = home + "/Music";
  folders.videos = home + "/Videos";
  folders.pictures = home + "/Pictures";
  folders.userData = home + "/.local/share";
  folders.userMenu = home + "/.local/share/applications";
  if (userDirs.empty()) userDirs = home + "/.config/user-dirs.dirs";
  std::string text;
  if (ReadWholeFile(userDirs, text)) ParseUserDirs(text, home, folders);
  return folders;
}

void SetUserFolderSources(const std::string& home, const std::string& userDirsFile) {
  std::lock_guard<std::mutex> hold(gSourcesLock);
  gInjectedHome = home;
  // A file given without a home is dropped, so that an empty home restores both system sources.
  gInjectedUserDirs = home.empty() ? std::string() : userDirsFile;
}

}  // namespace yplatform
