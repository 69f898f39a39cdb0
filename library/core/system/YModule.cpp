#include "core/system/YModule.h"

#include "core/files/YFile.h"
#include "core/system/YException.h"

namespace {

// Creating a data folder never fails the caller: the path is returned and the caller's own file
// operation reports what is wrong.
void CreateQuietly(const char* context, const YString& path) {
  YGuarded(context, [&] { YFile::CreatePath(path); });
}

}  // namespace

YString YModule::GetDataPath_User(const YString& subPath, bool fallbackToCommon) {
  const YString userFolder = YFile::GetSpecialFolder(YFile::kFolderUserData);
  // Without a home the user folder is unknown; a relative path would land in the current folder.
  if (userFolder.IsEmpty()) return GetDataPath_Global(subPath);
  const YString path = YFile::GetAbsolutePath(YFile::CombinePath(userFolder, subPath));
  if (YFile::Exists(path)) return path;
  if (fallbackToCommon) return GetDataPath_Global(subPath);
  CreateQuietly("YModule::GetDataPath_User", path);
  return path;
}

YString YModule::GetDataPath_Global(const YString& subPath) {
  const YString path =
      YFile::GetAbsolutePath(YFile::CombinePath(YFile::GetSpecialFolder(YFile::kFolderCommonData), subPath));
  CreateQuietly("YModule::GetDataPath_Global", path);
  return path;
}

YString YModule::GetDataPath_File_User(const YModule& module, const YString& fileName, bool copyFromCommon) {
  const YString path = YFile::CombinePath(GetDataPath_User(module.GetModuleName(), false), fileName);
  if (copyFromCommon && !YFile::Exists(path)) {
    YGuarded("YModule::GetDataPath_File_User",
             [&] { YFile::CopyRecursive(GetDataPath_File_Global(module, fileName), path); });
  }
  return path;
}

YString YModule::GetDataPath_File_User(const YString& fileName, bool copyFromCommon) {
  const YString path = YFile::CombinePath(GetDataPath_User(YString(), false), fileName);
  if (copyFromCommon && !YFile::Exists(path)) {
    YGuarded("YModule::GetDataPath_File_User", [&] { YFile::CopyRecursive(GetDataPath_File_Global(fileName), path); });
  }
  return path;
}

YString YModule::GetDataPath_File_Global(const YModule& module, const YString& fileName) {
  return YFile::CombinePath(GetDataPath_Global(module.GetModuleName()), fileName);
}

YString YModule::GetDataPath_File_Global(const YString& fileName) {
  return YFile::CombinePath(GetDataPath_Global(YString()), fileName);
}
