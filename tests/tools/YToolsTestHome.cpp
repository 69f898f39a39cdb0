// The tools' tests build product instances in this process, which read and create the user's data
// and preset folders: the password database this program answers with puts the home into a
// temporary folder for the whole run, so no test touches the real one (the render program the
// command tests start is a process of its own and sees the real database).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::string& TestHome() {
  static const std::string home = [] {
    char pattern[] = "/tmp/corvane-tools-home-XXXXXX";
    return std::string(::mkdtemp(pattern) != nullptr ? pattern : "");
  }();
  return home;
}

class YToolsTestHome : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    if (!TestHome().empty()) std::filesystem::remove_all(TestHome(), ignored);
  }
};

[[maybe_unused]] ::testing::Environment* const gHome = ::testing::AddGlobalTestEnvironment(new YToolsTestHome);

}  // namespace

extern "C" int getpwuid_r(uid_t uid, struct passwd* record, char* buffer, size_t size, struct passwd** found) {
  using Real = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid_r"));
  const int status = real(uid, record, buffer, size, found);
  const std::string& home = TestHome();
  if (status != 0 || *found == nullptr || home.empty()) return status;
  if (home.size() + 1 > size) return ERANGE;
  std::memcpy(buffer, home.c_str(), home.size() + 1);
  record->pw_dir = buffer;
  return 0;
}
