// YModule: the object that stands for the plug-in library inside the host process, and the data
// folders named after it. Here it holds the module's names; the data-path operations find the
// per-user and the common (all users) folder of a module, create them and give the first-run copy of
// a file from the common folder to the user.
//
//   YModule module;
//   module.SetModuleName(YString("Corvane"));
//   YString settings = YModule::GetDataPath_File_User(module, YString("Settings.xml"), true);
//   // <user data>/Corvane/Settings.xml, copied from <common data>/Corvane/Settings.xml the first time
//
// The data-path operations may be called from any thread; they never throw because a folder could
// not be created (the caller's own file operation then fails with its own message).
#pragma once

#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"

// The maker's folder below the per-user and the common data folders. Files stored by an earlier
// installation are found only under the same text.
inline constexpr char kVendorFolderName[] = "Corvane Audio";

class YModule : public YEventReceiver {
 public:
  YModule() = default;
  ~YModule() override = default;

  // The key under which the module registry holds the module (the product name).
  virtual void SetName(const YString& name) { name_ = name; }
  const YString& GetName() const noexcept { return name_; }
  // The name of the module's data folders.
  void SetModuleName(const YString& moduleName) { moduleName_ = moduleName; }
  const YString& GetModuleName() const noexcept { return moduleName_; }

  // The per-user data folder of subPath. When it does not exist: with fallbackToCommon the common
  // folder of subPath (created), else the per-user folder, created.
  static YString GetDataPath_User(const YString& subPath, bool fallbackToCommon);
  // The common data folder of subPath, created when missing.
  static YString GetDataPath_Global(const YString& subPath);
  // The path of fileName in the module's per-user folder (the folder created when missing). With
  // copyFromCommon, a file missing there is first copied from the module's common folder.
  static YString GetDataPath_File_User(const YModule& module, const YString& fileName, bool copyFromCommon);
  // The same directly in the per-user data folder.
  static YString GetDataPath_File_User(const YString& fileName, bool copyFromCommon);
  // The path of fileName in the module's common folder (created when missing).
  static YString GetDataPath_File_Global(const YModule& module, const YString& fileName);
  // The same directly in the common data folder.
  static YString GetDataPath_File_Global(const YString& fileName);

 private:
  YString name_;
  YString moduleName_;
};
