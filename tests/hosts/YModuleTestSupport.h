// What the scripted hosts and their tests share about a plug-in module in this process: whether it
// is mapped, how many threads run, and a data folder of its own for each test.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace module_test {

// True while the module at path is mapped into the process (dlopen with RTLD_NOLOAD).
inline bool IsModuleLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// The threads the process runs now.
inline int32_t CountThreads() {
  int32_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
  }
  return count;
}

// Threads of this process. With settleOn, waits up to two seconds for the count to come down to it:
// a joined thread can stay listed for a moment after its join returns.
inline int32_t ThreadCount(int32_t settleOn = -1) {
  int32_t count = CountThreads();
  for (int32_t wait = 0; settleOn >= 0 && count > settleOn && wait < 2000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = CountThreads();
  }
  return count;
}

// The thread count a round of module use must return to. A thread sanitizer's runtime starts a
// background thread of its own with the program's first thread, so one thread is started and joined
// first; that joined thread can itself stay listed for a moment, so the count settles on the one
// before it (and keeps the sanitizer's thread where there is one, after at most two seconds).
inline int32_t BaselineThreadCount() {
  const int32_t before = CountThreads();
  std::thread([] {}).join();
  return ThreadCount(before);
}

// A fresh folder below the system's temporary folder, named prefix plus six random characters,
// removed with the object. Path() is empty when none could be made.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string();
    pattern += "XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace module_test
