// The plain replay driver: every fuzz target linked into one program without libFuzzer, so the
// normal build and its sanitized twin run each target's seed corpus as an ordinary test and an input
// that once crashed a reader keeps being tried.
//
//   corvane_fuzz_replay --list                        the targets this build holds
//   corvane_fuzz_replay <target> <file or folder>...  every file given, and every file of each folder
//   corvane_fuzz_replay --check-folders <corpus> [name...]
//                                                     every folder of the corpus names a target (or one
//                                                     of the names, targets this build leaves out)
//
// Folders are read when the program runs, so an input dropped into a target's corpus is replayed by
// the next test run without a new configure. Each input goes to the target in an exact-size heap
// block, so a read one byte past its end reaches the address checker. A target that finds a fault
// stops the program (a trap, an abort or a sanitizer report); exit 1 when there is nothing to replay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "YFuzzReplayTargets.h"

namespace {

namespace fs = std::filesystem;

const yfuzz::ReplayTarget* FindTarget(const char* name) {
  for (const yfuzz::ReplayTarget& target : yfuzz::kReplayTargets) {
    if (std::strcmp(target.name, name) == 0) return &target;
  }
  return nullptr;
}

// The files to replay, each folder's regular files in name order (hidden ones, such as a README
// left beside the inputs, included: an input is any file).
bool CollectInputs(const char* argument, std::vector<fs::path>& inputs) {
  const fs::path path(argument);
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    inputs.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) {
    std::fprintf(stderr, "corvane_fuzz_replay: %s is neither a file nor a folder\n", argument);
    return false;
  }
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
    if (entry.is_regular_file(error)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool ReadInput(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A folder named after no target would hold inputs nothing replays (a reproducer saved under a
// misspelt name): each is reported, and the answer is 1 when there is one.
int CheckFolders(int argc, char** argv) {
  std::error_code error;
  int status = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(argv[2], error)) {
    if (!entry.is_directory(error)) continue;
    const std::string name = entry.path().filename().string();
    bool known = FindTarget(name.c_str()) != nullptr;
    for (int i = 3; i < argc && !known; ++i) known = name == argv[i];
    if (!known) {
      std::fprintf(stderr, "corvane_fuzz_replay: corpus folder %s names no target\n", name.c_str());
      status = 1;
    }
  }
  if (error) {
    std::fprintf(stderr, "corvane_fuzz_replay: cannot list %s\n", argv[2]);
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const yfuzz::ReplayTarget& target : yfuzz::kReplayTargets) std::printf("%s\n", target.name);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--check-folders") == 0) return CheckFolders(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: corvane_fuzz_replay --list | <target> <file or folder>...\n");
    return 2;
  }
  const yfuzz::ReplayTarget* target = FindTarget(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "corvane_fuzz_replay: no target named %s (--list shows them)\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) return 1;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "corvane_fuzz_replay: %s has no input to replay\n", target->name);
    return 1;
  }
  // What libFuzzer hands its initialisation: the program's own arguments.
  if (target->initialize != nullptr) target->initialize(&argc, &argv);
  std::vector<uint8_t> bytes;
  for (const fs::path& input : inputs) {
    if (!ReadInput(input, bytes)) {
      std::fprintf(stderr, "corvane_fuzz_replay: cannot read %s\n", input.c_str());
      return 1;
    }
    std::printf("%s: %s (%zu bytes)\n", target->name, input.filename().c_str(), bytes.size());
    std::fflush(stdout);
    // An exact-size block of its own; an empty input still gets a valid pointer.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    target->run(exact.get(), bytes.size());
  }
  std::printf("%s: %zu inputs replayed\n", target->name, inputs.size());
  return 0;
}
