/*
 * Builds and searches two hash tables that lead from the names in a GUI description to the
 * creators for them. A name is hashed to a bucket, and the binary search inside the bucket relies
 * on the order kept by insertion, so look-up and registration must share one hash and one
 * comparison. The constructor registers the built-in names through the same calls that serve later
 * registrations. The single registry is made on demand under the window-system lock and kept by
 * the system object; look-ups and registrations take no lock themselves.
 */
#include "gui/system/YControlTypeRegistry.h"

#include <algorithm>

#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/system/YDescriptionCreators.h"
#include "model/parameters/YSetting.h"

namespace {

// "A" to "Z" only: the hash must not depend on the accent table, which the comparison applies.
inline uint32_t Folded(uint32_t unit) noexcept { return unit - 0x41u < 26u ? unit + 0x20u : unit; }

// Unsigned arithmetic, so overflow simply wraps. From h = 0, "A" and "a" both add 0x61, which
// becomes 0x18461 after the shift and add, and 0x18270 after the last step.
inline uint32_t Mix(uint32_t h, uint32_t unit) noexcept {
  h += Folded(unit);
  h += h << 10;
  return h ^ (h >> 6);
}

// Lower bound and upper bound of the binary search meet on one entry, which is then compared once
// more; a bucket never holds two equal names, so which of two equal entries is met does not matter.
template <class Creator>
Creator* Search(const YPointerArray<Creator>& bucket, const YString& key) noexcept {
  const int32_t count = bucket.Count();
  if (count == 0) return nullptr;
  int32_t lo = 0;
  int32_t hi = count - 1;
  while (hi > lo) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = YControlTypeRegistry::CompareNames(bucket[mid]->GetName(), key);
    if (c == 0) return bucket[mid];
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // The range can end empty: with two entries and a key below the first, mid is 0 and hi becomes
  // -1. This test must come before bucket[lo] is read.
  if (hi < lo) return nullptr;
  return YControlTypeRegistry::CompareNames(bucket[lo]->GetName(), key) == 0 ? bucket[lo] : nullptr;
}

// Gives the index, from 0 to the count, at which name keeps the bucket sorted. The bucket must
// already be in CompareNames order.
template <class Creator>
int32_t SortedPlace(const YPointerArray<Creator>& bucket, const YString& name) noexcept {
  const int32_t n = bucket.Count();
  auto compare = [&](int32_t i) { return YControlTypeRegistry::CompareNames(bucket[i]->GetName(), name); };
  if (n <= 7) {
    for (int32_t i = 0; i < n; ++i)
      if (compare(i) >= 0) return i;
    return n;
  }
  // These two tests also set up the search below: after them the first entry is known to be below
  // the name and the last above it.
  if (compare(n - 1) <= 0) return n;
  if (compare(0) >= 0) return 0;
  int32_t lo = 0;
  int32_t hi = n - 1;
  // Entry lo stays below the name and entry hi above it until they are neighbours, so hi is the
  // place. With eight entries and a name between entries 4 and 5, mid runs through 3, 5 and 4, and
  // the result is 5.
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = compare(mid);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

}  // namespace

template <class Creator>
void YControlTypeRegistry::AddElement(const char* name) {
  RegisterControlType(std::make_unique<Creator>(YString::FromStaticText(name)));
}

template <class Creator>
void YControlTypeRegistry::AddValue(const char* name) {
  RegisterValueType(std::make_unique<Creator>(YString::FromStaticText(name)));
}

YControlTypeRegistry::YControlTypeRegistry() {
  try {
    // Layouts, then controls, then value types: the order is part of the description language's
    // definition (it decides the places inside a bucket).
    AddElement<YGridElementCreator>("grid");
    AddElement<YTopElementCreator>("top");
    AddElement<YLeftElementCreator>("left");
    AddElement<YRightElementCreator>("right");
    AddElement<YBottomElementCreator>("bottom");
    AddElement<YCornerElementCreator>("corner");
    AddElement<YVerticalElementCreator>("vertical");
    AddElement<YHorizontalElementCreator>("horizontal");
    AddElement<YOverlayElementCreator>("overlay");
    AddElement<YOccupyBorderElementCreator>("occupyborder");
    // The controls start here; the names above are the layouts.
    AddElement<YControlElementCreator>("control");
    AddElement<YPanelElementCreator>("panel");
    AddElement<YDisplayElementCreator>("display");
    AddElement<YEditorElementCreator>("editor");
    AddElement<YContainerElementCreator>("container");
    AddElement<YStaticElementCreator>("static");
    AddElement<YLabelElementCreator>("label");
    AddElement<YMultiLineStaticElementCreator>("multilinestatic");
    AddElement<YButtonElementCreator>("button");
    AddElement<YRepeaterButtonElementCreator>("repeaterbutton");
    AddElement<YCheckBoxElementCreator>("checkbox");
    AddElement<YComboEditElementCreator>("comboedit");
    AddElement<YEditElementCreator>("edit");
    AddElement<YMultiLineEditElementCreator>("multilineedit");
    AddElement<YTabSetElementCreator>("tabset");
    AddElement<YListBoxElementCreator>("listbox");
    AddElement<YTreeControlElementCreator>("treecontrol");
    AddElement<YMenuBarElementCreator>("menubar");
    AddElement<YProgressBarElementCreator>("progressbar");
    AddElement<YScrollBarElementCreator>("scrollbar");
    AddElement<YTrackerElementCreator>("tracker");
    AddElement<YVTrackerElementCreator>("vtracker");
    AddElement<YRotatorElementCreator>("rotator");
    AddElement<YKnobElementCreator>("knob");
    AddElement<YValueButtonElementCreator>("valuebutton");
    AddElement<YZoomerElementCreator>("zoomer");
    AddElement<YSplitterElementCreator>("splitter");
    AddElement<YSwitcherElementCreator>("switcher");
    AddElement<YSelectorElementCreator>("selector");
    AddElement<YDirectoryTreeElementCreator>("directorytree");
    AddElement<YColorEditorElementCreator>("coloreditor");
    AddElement<YColorSelectButtonElementCreator>("colorselectbutton");
    AddElement<YFileListBoxElementCreator>("filelistbox");
    AddElement<YFileSelectorElementCreator>("fileselector");
    AddElement<YGraphEditorElementCreator>("grapheditor");
    AddElement<YSignalGeneratorEditorElementCreator>("signalgeneratoreditor");
    AddElement<YVector2DEditorElementCreator>("vector2deditor");
    AddValue<YIntValueCreator>("int");
    // A second name for the same creator class gets its own creator object, since a creator
    // carries just one name.
    AddValue<YIntValueCreator>("int32");
    AddValue<YInt64ValueCreator>("int64");
    AddValue<YInt16ValueCreator>("int16");
    AddValue<YFloatValueCreator>("float");
    AddValue<YDoubleValueCreator>("double");
    AddValue<YStepDoubleValueCreator>("stepdouble");
    AddValue<YPercentsValueCreator>("percents");
    AddValue<YSignalGeneratorShapeValueCreator>("signalgeneratorshape");
    AddValue<YFrequencyValueCreator>("frequency");
    AddValue<YFrequencyLogValueCreator>("frequencylog");
    AddValue<YFrequencyLinearValueCreator>("frequencylinear");
    AddValue<YVolumeValueCreator>("volume");
    AddValue<YPanoramaValueCreator>("panorama");
    AddValue<YPitchValueCreator>("pitch");
    AddValue<YTimeMsValueCreator>("timems");
    AddValue<YStdIconValueCreator>("stdicon");
    AddValue<YStdBitmapValueCreator>("stdbitmap");
    AddValue<YStdCursorValueCreator>("stdcursor");
    AddValue<YStdFontValueCreator>("stdfont");
    AddValue<YStdColorValueCreator>("stdcolor");
    AddValue<YHorizontalObjectLayoutValueCreator>("horizontalobjectlayout");
    AddValue<YVerticalObjectLayoutValueCreator>("verticalobjectlayout");
    AddValue<YLanguageValueCreator>("language");
    AddValue<YCountryValueCreator>("country");
    AddValue<YThreadPriorityValueCreator>("threadpriority");
    AddValue<YControlTypeValueCreator>("controltype");
    AddValue<YCaptionTypeValueCreator>("captiontype");
    AddValue<YModalValueValueCreator>("modalvalue");
    AddValue<YCheckBoxStateValueCreator>("checkboxstate");
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the tables are emptied here,
    // in the destructor's order.
    values_.Release();
    elements_.Release();
    throw;
  }
}

YControlTypeRegistry::~YControlTypeRegistry() {
  values_.Release();
  elements_.Release();
}

// Reads whichever form the name is stored in, 8-bit or UTF-16. An empty name hashes to 0 and so
// belongs to bucket 0.
uint32_t YControlTypeRegistry::HashName(const YString& name) noexcept {
  uint32_t h = 0;
  const int32_t length = name.Length();
  if (const char* bytes = name.Data8()) {
    for (int32_t i = 0; i < length; ++i) {
      // Widened as a signed byte: the 8-bit and UTF-16 forms of an ASCII name hash alike.
      h = Mix(h, static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(bytes[i]))));
    }
  } else {
    const char16_t* units = name.Data16();
    for (int32_t i = 0; i < length; ++i) h = Mix(h, units[i]);
  }
  // Spreads the last characters over the low bits, from which the bucket is taken. For the name
  // "a", 0x18270 * 9 = 0xD95F0, and the final step gives 0xD9442: bucket 2 in both tables.
  h *= 9u;
  return h ^ (h >> 11);
}

// The longer length makes the whole names count. With the shorter one, "int" and "int32" would
// compare equal on their first three characters.
int32_t YControlTypeRegistry::CompareNames(const YString& a, const YString& b) noexcept {
  return a.CompareRangeNoCase(0, b, 0, std::max(a.Length(), b.Length()));
}

YControlTypeCreator* YControlTypeRegistry::Find(const YXMLItem& element) const noexcept {
  return Find(element.GetName());
}

// Only the name's own bucket is searched. The creator found still belongs to the registry, so
// callers must not delete it.
YControlTypeCreator* YControlTypeRegistry::Find(const YString& name) const noexcept {
  return Search(elements_.arrays[ElementBucketOf(name)], name);
}

YValueTypeCreator* YControlTypeRegistry::FindValueType(const YString& name) const noexcept {
  return Search(values_.arrays[ValueBucketOf(name)], name);
}

std::unique_ptr<YSetting> YControlTypeRegistry::CreateValue(YXMLItem& element) const {
  // Built on the first call and reused by later ones.
  static const YHashedName kType(YString("type"));
  const YString type = element.GetRequiredAttribute(kType).ToString();
  YValueTypeCreator* creator = FindValueType(type);
  if (creator == nullptr) return nullptr;
  return creator->Create(element);
}

template <class Creator>
int32_t YControlTypeRegistry::InsertSorted(YPointerArray<Creator>& bucket, std::unique_ptr<Creator> creator) {
  // The place must be found before the creator is appended, while the bucket is still in order.
  // The creator is released only after the append, so if that throws, the unique_ptr still deletes
  // it.
  const int32_t place = SortedPlace(bucket, creator->GetName());
  // Appending grows the storage by the array's own rule; the new slot is then rotated into place.
  bucket.Add(creator.get());
  (void)creator.release();
  // Fetched after the append, because growing may move the storage.
  Creator** items = bucket.Items();
  // Moves the last entry to place and shifts the ones from there up by one: a, c, d, b with place
  // 1 becomes a, b, c, d.
  std::rotate(items + place, items + bucket.Count() - 1, items + bucket.Count());
  return place;
}

// The template's body is in this source file, so these instantiations are what callers elsewhere
// link to.
template int32_t YControlTypeRegistry::InsertSorted(YPointerArray<YControlTypeCreator>&,
                                                    std::unique_ptr<YControlTypeCreator>);
template int32_t YControlTypeRegistry::InsertSorted(YPointerArray<YValueTypeCreator>&,
                                                    std::unique_ptr<YValueTypeCreator>);

void YControlTypeRegistry::RegisterControlType(std::unique_ptr<YControlTypeCreator> creator) {
  // The bucket is chosen before the creator is moved away, as its name is needed for the hash.
  auto& bucket = elements_.arrays[ElementBucketOf(creator->GetName())];
  InsertSorted(bucket, std::move(creator));
  // Counted last, so an insertion that throws leaves the count right.
  ++elements_.count;
}

void YControlTypeRegistry::RegisterValueType(std::unique_ptr<YValueTypeCreator> creator) {
  auto& bucket = values_.arrays[ValueBucketOf(creator->GetName())];
  InsertSorted(bucket, std::move(creator));
  ++values_.count;
}

// Test and creation happen under one lock, but the lock is released on return, so it does not
// cover the caller's use of the reference.
YControlTypeRegistry& GetControlTypeRegistry() {
  YSystem& system = GetSystem();
  // The window-system lock makes two first uses build one registry; Shutdown deletes it when no
  // window exists any more, so no reader holds it then.
  YScopedLock hold(system.GetWindowSystemLock());
  // If the constructor throws, SetControlTypeRegistry is not reached, so the pointer stays null
  // and the lock is released.
  if (system.GetControlTypeRegistry() == nullptr) system.SetControlTypeRegistry(new YControlTypeRegistry);
  // The cast is unchecked, so nothing but a YControlTypeRegistry may be stored in this place.
  return *static_cast<YControlTypeRegistry*>(system.GetControlTypeRegistry());
}
