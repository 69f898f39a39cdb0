// The user's home the loaded module sees: a temporary folder for the whole program, so that no
// instance reads or writes the real user's data. The module resolves the home through the password
// database; this program's definition (exported for it) answers with the temporary folder.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& TemporaryHome() {
  static std::string home;
  return home;
}

class TemporaryHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-stress-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    TemporaryHome() = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(TemporaryHome(), ignored);
    TemporaryHome().clear();
  }
};

const ::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHomeEnvironment);

}  // namespace

extern "C" __attribute__((visibility("default"))) int getpwuid_r(uid_t uid, struct passwd* record, char* buffer,
                                                                  size_t size, struct passwd** found) {
  using Real = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid_r"));
  const int status = real(uid, record, buffer, size, found);
  const std::string& home = TemporaryHome();
  if (status != 0 || *found == nullptr || home.empty()) return status;
  // After the record's own texts, which stay as they are.
  char* end = buffer;
  for (const char* text : {record->pw_name, record->pw_passwd, record->pw_gecos, record->pw_dir, record->pw_shell}) {
    if (text >= buffer && text < buffer + size) end = std::max(end, const_cast<char*>(text) + std::strlen(text) + 1);
  }
  if (static_cast<size_t>(end - buffer) + home.size() + 1 > size) return ERANGE;
  std::memcpy(end, home.c_str(), home.size() + 1);
  record->pw_dir = end;
  return 0;
}
