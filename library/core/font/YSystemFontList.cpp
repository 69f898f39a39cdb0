/*
 * Builds the list of installed fonts and answers lookups by face name and style. A scan gathers
 * the font files, takes what it can from the XML cache, opens the remaining files through FreeType
 * and saves the cache when new fonts were read. The list is then sorted, which the binary search
 * in FindSystemFont depends on. gScanLock and gScanned let the first lookup do the scan while
 * later ones read the list without a lock.
 */
#include "core/font/YSystemFontList.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>

#include "core/containers/YMergeSort.h"
#include "core/containers/YSortedBucket.h"
#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/font/YFontFace.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/text/YFormat.h"

namespace {

// Set once the list is complete; cleared by the engine's last release. The scan itself runs under
// gScanLock, so the first lookups of several threads wait for one scan instead of reading a list
// being filled.
std::atomic<bool> gScanned{false};
YLock gScanLock;
std::atomic<YFontFileOpenHook> gOpenHook{nullptr};

YPointerArray<YFontObject>& List() noexcept { return YFontEngineFonts(); }
YSystemFont* Entry(int32_t i) noexcept { return static_cast<YSystemFont*>(List()[i]); }

// Paths differ by case on Linux: the file list is sorted and searched unit by unit.
int32_t ComparePathsExactly(const YString& a, const YString& b) {
  const int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
  for (int32_t i = 0; i < n; ++i) {
    // The first differing unit decides, otherwise the shorter path comes first. "/f/B.ttf"
    // precedes "/f/a.ttf" because 66 - 97 is negative.
    if (a.At(i) != b.At(i)) return static_cast<int32_t>(a.At(i)) - static_cast<int32_t>(b.At(i));
  }
  return a.Length() - b.Length();
}

int32_t FindPath(const YStringArray& files, const YString& path) {
  return ysortedbucket::Find(0, files.Count() - 1, [&](int32_t i) { return ComparePathsExactly(path, files[i]); });
}

void ListFontFiles(const YString& folder, const YFileFilterList& filter, YStringArray& files) {
  if (folder.IsEmpty() || !YFile::IsDirectory(folder)) return;
  YFile::GetFileList(false, true, YString(), folder, true, files, &filter);
}

void CollectFontFiles(YStringArray& files) {
  YFileFilterList filter(YListedFiles::kRegularOnly);
  filter.Add(YString(), YString("ttf;otf"));
  ListFontFiles(YModule::GetDataPath_Global(YString("Fonts")), filter, files);
  if (files.Count() > 0) return;
  // The system's folders, and the user's, only without a font of our own.
  ListFontFiles(YFile::GetSpecialFolder(YFile::kFolderFonts), filter, files);
  // The local fonts sit beside the common data folder (/usr/local/share).
  const YString commonData = YFile::GetSpecialFolder(YFile::kFolderCommonData);
  if (!commonData.IsEmpty()) ListFontFiles(YFile::CombinePath(commonData, YString("../fonts")), filter, files);
  const YString home = YFile::GetSpecialFolder(YFile::kFolderHome);
  if (!home.IsEmpty()) {
    ListFontFiles(YFile::CombinePath(home, YString(".local/share/fonts")), filter, files);
    ListFontFiles(YFile::CombinePath(home, YString(".fonts")), filter, files);
  }
}

// Opens face 0 of a font file; null when FreeType cannot.
FT_Face OpenFontFile(const YString& path) {
  if (const YFontFileOpenHook hook = gOpenHook.load()) hook(path);
  YByteBuffer systemPath;
  // A path that cannot be encoded for the system counts as a font that cannot be opened, and the
  // scan passes over it.
  if (!EncodeSystemPath(path, systemPath)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(YFontEngineLibrary(), reinterpret_cast<const char*>(systemPath.Data()), 0, &face) != 0) return nullptr;
  return face;
}

// Appends to the list without emptying it, so it expects an empty list.
void RunScan() {
  YStringArray files;
  CollectFontFiles(files);
  // FindPath searches by halves with this same comparison, so the order must be in place before
  // the cache is read.
  files.SortWith(&ComparePathsExactly);

  YXMLItem cache(YString("YSystemFontCacheAll"));
  const YString cachePath = YModule::GetDataPath_File_User(YString("SystemFonts11all.cache"), false);
  YGuarded("Load font cache", [&] {
    // Leaving early, here or when the stream does not load, keeps files whole, so each font is
    // opened by the loop below.
    if (!YFile::Exists(cachePath)) return;
    {
      YFileStream stream(cachePath, YFileStream::kOpenRead);
      if (!cache.LoadFromStream(stream)) return;
    }
    YXMLItem* item = cache.GetFirstSubitem();
    while (item != nullptr) {
      // Fetched first because the item may be destroyed before the loop moves on.
      YXMLItem* next = item->GetNext();
      if (item->GetName() == YString("Font")) {
        const YString path = item->GetAttributeText(YHashedName(YString("Path")), YString());
        const int32_t at = FindPath(files, path);
        if (at >= 0) {
          auto* entry = new YSystemFont;
          List().Add(entry);
          entry->Store(YStoreContext{0, item});
          // Taking the path out leaves in files just the fonts the cache lacks. A second item with
          // the same path then finds no match and is dropped from the cache.
          files.RemoveAt(at, YKeep::Destroy, YShrink::No);
        } else {
          cache.RemoveSubitem(item, YSubitemRemoval::Destroy);
        }
      }
      item = next;
    }
  });
  // Loading can replace the root's name with that of the file read; the saved cache must carry the
  // expected one.
  if (cache.GetName() != YString("YSystemFontCacheAll")) cache.SetName(YString("YSystemFontCacheAll"));

  bool changed = false;
  for (int32_t i = 0; i < files.Count(); ++i) {
    FT_Face face = OpenFontFile(files[i]);
    if (face == nullptr) continue;
    auto* entry = new YSystemFont;
    entry->path = files[i];
    try {
      entry->FillFromFace(face);
    } catch (const YException&) {
      // A font without a family name gets neither a list entry nor a cache item, so the next scan
      // opens it again.
      delete entry;
      FT_Done_Face(face);
      continue;
    }
    FT_Done_Face(face);
    List().Add(entry);
    entry->Store(YStoreContext{YStoreContext::kSaving, &cache.AppendSubitem(YString("Font"))});
    changed = true;
  }
  // Only newly read fonts cause a save; dropping outdated items alone does not.
  if (changed) YGuarded("Save font cache", [&] { cache.SaveToFile(cachePath, false); });
}

}  // namespace

void SetFontFileOpenHook(YFontFileOpenHook hook) noexcept { gOpenHook.store(hook); }

// Takes no lock itself; EnsureSystemFontsScanned holds gScanLock around it. Sorting follows
// separately, so entries gathered by a scan that stopped early are ordered too.
void YFont::ReScanSystemFonts() noexcept {
  YGuarded("YFont::ReScanSystemFonts", [] { RunScan(); });
  SortSystemFonts();
}

void EnsureSystemFontsScanned() noexcept {
  // Acquire pairs with the release store below: a thread that sees true also sees the filled and
  // sorted list. The second test, under the lock, stops threads that waited from scanning again.
  if (gScanned.load(std::memory_order_acquire)) return;
  YScopedLock hold(gScanLock);
  if (gScanned.load(std::memory_order_relaxed)) return;
  YFont::ReScanSystemFonts();
  // Set whatever the scan found, so an empty list does not bring a new scan with each lookup.
  gScanned.store(true, std::memory_order_release);
}

void SortSystemFonts() noexcept {
  YPointerArray<YFontObject>& list = List();
  // The right entry goes first only when strictly before the left one, so equal entries keep order.
  MergeSortArray(list.Items(), list.Count(), [](YFontObject* rightObject, YFontObject* leftObject) {
    const auto* right = static_cast<const YSystemFont*>(rightObject);
    const auto* left = static_cast<const YSystemFont*>(leftObject);
    const int32_t c = CompareStringsFolded(right->face, left->face);
    if (c != 0) return c < 0;
    // Within one face name the order is regular, bold, italic, bold italic; FindSystemFont's
    // fallback relies on it.
    if (right->italic != left->italic) return !right->italic;
    return right->bold != left->bold && !right->bold;
  });
}

// Lookups read the list without this lock, so none may be running when the entries are destroyed.
void ClearSystemFontList() noexcept {
  YScopedLock hold(gScanLock);
  List().Clear(YKeep::Destroy, YFreeStorage::Yes);
  gScanned.store(false, std::memory_order_release);
}

void YFont::FindSystemFont(const YString& family, bool bold, bool italic, bool anyStyle, YSystemFont& entry) {
  EnsureSystemFontsScanned();
  const YPointerArray<YFontObject>& list = List();
  // With several entries of one name the search may land on any of them, hence the walk back to
  // the first.
  int32_t found =
      ysortedbucket::Find(0, list.Count() - 1, [&](int32_t i) { return CompareStringsFolded(family, Entry(i)->face); });
  if (found < 0) {
    throw YException::FromFormat(YString(), YFormat("Font {0} was not found in the system.").AddString(family));
  }
  // The run of that face name, from its first entry.
  while (found > 0 && CompareStringsFolded(Entry(found - 1)->face, family) == 0) --found;
  const YSystemFont* result = nullptr;
  for (int32_t i = found; i < list.Count() && CompareStringsFolded(Entry(i)->face, family) == 0; ++i) {
    if (Entry(i)->bold == bold && Entry(i)->italic == italic) {
      result = Entry(i);
      break;
    }
  }
  if (result == nullptr) {
    if (!anyStyle) {
      throw YException::FromFormat(YString(),
                                   YFormat("Font {0} was not found in the system with correct styles.").AddString(family));
    }
    // The first entry of the run is the plainest one available: regular if present, else bold, and
    // so on.
    result = Entry(found);
  }
  // The flags copied are those of the font found, which can differ from the styles asked for when
  // anyStyle is true.
  entry.path = result->path;
  entry.face = result->face;
  entry.italic = result->italic;
  entry.bold = result->bold;
}
