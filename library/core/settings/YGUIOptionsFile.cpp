// "GPU.xml": the file form of the GUI options (core/settings/YGlobalOptions.h).
#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"

namespace {

// The file's tree when it holds a whole one. A cut file is refused, not read as far as it goes:
// its root may be no element at all (a declaration ended by "/>" opens one named "?xml"), which is
// neither a set of options to apply nor a root that a save could write back.
bool LoadWholeTree(const YString& path, YXMLItem& tree) {
  if (!YFile::Exists(path)) return false;
  if (tree.LoadFromFile(path).IsComplete()) return true;
  tree.Clear();
  return false;
}

}  // namespace

bool LoadGUIOptionsFile(const YString& path) {
  // A missing or damaged file is normal (first run, another version): the options keep their values.
  try {
    YXMLItem tree;
    if (!LoadWholeTree(path, tree)) return false;
    StoreGUIOptions(tree);
    return true;
  } catch (const YException&) {
    return false;
  }
}

void SaveGUIOptionsFile(const YString& path) {
  YXMLItem tree;
  try {
    if (!LoadWholeTree(path, tree)) tree.SetName(YString("GPU"));
  } catch (const YException&) {
    // Whatever the old file held is lost only when it could not be read anyway.
    tree.Clear();
    tree.SetName(YString("GPU"));
  }
  tree.SetSaving(true);
  StoreGUIOptions(tree);
  tree.SaveToTextFile(path, false);
}
