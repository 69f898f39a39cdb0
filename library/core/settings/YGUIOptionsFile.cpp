// "GPU.xml": the file form of the GUI options (core/settings/YGlobalOptions.h).
#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"

bool LoadGUIOptionsFile(const YString& path) {
  // A missing or damaged file is normal (first run, another version): the options keep their values.
  try {
    if (!YFile::Exists(path)) return false;
    YXMLItem tree;
    if (!tree.LoadFromFile(path)) return false;
    StoreGUIOptions(tree);
    return true;
  } catch (const YException&) {
    return false;
  }
}

void SaveGUIOptionsFile(const YString& path) {
  YXMLItem tree(YString("GPU"));
  try {
    if (YFile::Exists(path) && !tree.LoadFromFile(path)) tree.SetName(YString("GPU"));
  } catch (const YException&) {
    // Whatever the old file held is lost only when it could not be read anyway.
    tree.Clear();
    tree.SetName(YString("GPU"));
  }
  tree.SetSaving(true);
  StoreGUIOptions(tree);
  tree.SaveToTextFile(path, false);
}
