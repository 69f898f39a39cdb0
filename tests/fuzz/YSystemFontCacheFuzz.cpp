// The system font list's cache file ("SystemFonts11all.cache") lies in the user's data folder, where
// anything may have written it: any bytes either read as a cache or are ignored, the scan never
// throws or reports anything but a YException, and a look-up afterwards finds only font files that
// are really there. Each input is read by a fresh start of the font engine, then read once more as
// the scan left it.
//
// Input: the cache file. "@FONTS@" anywhere in it stands for the font folder of the run, so entries
// can name the two Roboto files that folder holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "YFuzzFolderSupport.h"
#include "YFuzzSupport.h"
#include "core/files/YFile.h"
#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/font/YFontFace.h"
#include "core/system/YException.h"

#ifndef CORVANE_ROBOTO_DIR
#error "CORVANE_ROBOTO_DIR names the folder of the Roboto files"
#endif

namespace {

using yfuzz::Check;

void ForeignReport(const YString&) { yfuzz::Fail(); }

struct World {
  World() : scratch("font-cache-fuzz") {
    namespace fs = std::filesystem;
    for (const char* leaf : {"common/Fonts", "user", "home", "system"}) fs::create_directories(scratch.Path(leaf));
    for (const char* style : {"Regular", "Bold"}) {
      fs::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-" + style + ".ttf",
                    scratch.Path(std::string("common/Fonts/Roboto-") + style + ".ttf"));
    }
    scratch.OverrideSpecialFolders({{YFile::kFolderCommonData, "common"},
                                    {YFile::kFolderUserData, "user"},
                                    {YFile::kFolderPrivateTemp, "user/!temp"},
                                    {YFile::kFolderHome, "home"},
                                    {YFile::kFolderFonts, "system"}});
    SetSystemExceptionHook(&ForeignReport);
    fonts = scratch.Path("common/Fonts");
  }
  yfuzz::ScratchFolder scratch;
  std::string fonts;
};

World& TheWorld() {
  static World world;
  return world;
}

// One engine start: every look-up finds a real file of the font folder or throws.
void LookUp(const World& world) {
  YFontEngineStart();
  for (int32_t style = 0; style < 8; ++style) {
    YSystemFont entry;
    try {
      YFont::FindSystemFont(YString(style < 4 ? "Roboto" : "Roboto Bold"), (style & 1) != 0, (style & 2) != 0,
                            style >= 6, entry);
    } catch (const YException&) {
      continue;
    }
    const std::string path = entry.path.ToUTF8();
    Check(path.compare(0, world.fonts.size() + 1, world.fonts + "/") == 0);
    Check(std::filesystem::is_regular_file(path));
  }
  YFontEngineRelease();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const World& world = TheWorld();
  std::string cache(reinterpret_cast<const char*>(data), size);
  for (size_t at = cache.find("@FONTS@"); at != std::string::npos; at = cache.find("@FONTS@", at + world.fonts.size())) {
    cache.replace(at, 7, world.fonts);
  }
  yfuzz::WriteFile(world.scratch.Path("user/SystemFonts11all.cache"), reinterpret_cast<const uint8_t*>(cache.data()),
                   cache.size());
  LookUp(world);
  LookUp(world);
  return 0;
}
