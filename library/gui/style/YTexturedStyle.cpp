#include "gui/style/YTexturedStyle.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/streams/YFileStream.h"
#include "core/settings/YResourceEntry.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/text/YFormat.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/style/YStyleSettingsWindow.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace {

const YHashedName& StyleKey() {
  static const YHashedName key{YString("Style")};
  return key;
}

const YHashedName& ResizeKey() {
  static const YHashedName key{YString("Resize")};
  return key;
}

// Scales within this of each other are one: a window system's scales come from divisions.
constexpr double kScaleTolerance = 1e-10;

YString StyleFileName(const YString& name, const char* extension) {
  return name + YString(".") + YString(extension);
}

// Whole texts equal without regard to case and accents.
bool SameStyleName(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

// The window system the style's windows open on; null with none running.
YWindowSystem* CurrentWindowSystem() noexcept {
  YWindows* windows = YWindows::Get();
  return windows != nullptr ? &windows->GetWindowSystem() : nullptr;
}

double UsableScale(double scale) noexcept { return std::isfinite(scale) && scale > 0.0 ? scale : 1.0; }

// The first file of folder with extension, in the listing's order, relative to folder; empty
// when there is none.
YString FirstStyleFile(const YString& folder, const char* extension) {
  YFileFilterList filters(YListedFiles::kRegularOnly);
  filters.Add(YString("Styles"), YString(extension));
  YStringArray files;
  YFile::GetFileList(false, true, folder, folder, false, files, &filters);
  return files.Count() > 0 ? files[0] : YString();
}

}  // namespace

YTexturedStyle::~YTexturedStyle() { DeleteVariants(); }

void YTexturedStyle::DeleteVariants() noexcept {
  // A variant of a supplied definition holds a share of this style's library, never its own.
  for (YTexturedStyle* variant : variants_) delete variant;
  variants_.clear();
}

const YStyleClassInfo& YTexturedStyle::GetClassInfo() const {
  static const YStyleClassInfo info{"YTexturedStyle", "Universal textured style using XML definition", "", 0, 1};
  return info;
}

// ---- finding and reading the definition ----

void YTexturedStyle::LoadStyleFile(const YString& path) {
  // A file this large is no style: it would only cost its size in memory before failing.
  if (YFile::GetSize(path) > kLargestStyleFile) {
    throw YException::FromFormat(YString(), YFormat("Style file is too large ({0}).").AddString(path), kErrorInvalidData);
  }
  YFileStream file(path, YFileStream::kOpenRead);
  LoadResources(file);
  fromFile_ = true;
}

bool YTexturedStyle::LoadEmbeddedDefinition() noexcept {
  fromFile_ = false;
  try {
    LoadResources(*GetSystem().GetResourceLibrary().GetResource(YString("ystyle"))->OpenStream());
    return true;
  } catch (const YException&) {
    return false;
  } catch (...) {
    ReportForeignException("Load style");
    return false;
  }
}

void YTexturedStyle::LoadFallbackStyle(const YString& folder) {
  SetName(YString("Neon"));
  try {
    LoadStyleFile(YFile::CombinePath(folder, StyleFileName(GetName(), "ystyle")));
    return;
  } catch (const YException&) {
  }
  YString file = FirstStyleFile(folder, "ystyle");
  if (file.IsEmpty()) file = FirstStyleFile(folder, "yrf");
  if (file.IsEmpty()) throw YException(YString("No styles are available. Please reinstall the software."));
  SetName(YFile::GetNameWithoutExtension(file));
  try {
    LoadStyleFile(YFile::CombinePath(folder, file));
  } catch (const YException&) {
    // Every style file there is damaged: the program's own definition stands in, under the name
    // the user chose, so that a repaired file is found again.
    if (!LoadEmbeddedDefinition()) throw;
  }
}

void YTexturedStyle::ApplySettings(const YXMLItem& settings) {
  if (AreResourcesSupplied()) return;
  ReleaseResources();
  fromFile_ = false;
  settings_.Assign(settings);
  const YString folder = GetStylesFolder();
  const YXMLAttribute* style = settings_.FindAttribute(StyleKey());
  SetName(style != nullptr ? YString().AssignVariantText(style->GetValue()) : YString());
  bool loaded = false;
  if (!GetName().IsEmpty()) {
    const YString path = YFile::CombinePath(folder, StyleFileName(GetName(), "ystyle"));
    if (YFile::Exists(path)) {
      try {
        LoadStyleFile(path);
        loaded = true;
      } catch (const YException&) {
      } catch (...) {
        ReportForeignException("Load style");
      }
    }
  }
  if (!loaded) LoadFallbackStyle(folder);
  // A file-based definition is outside input: its pictures are held to a size a screen can show.
  SetPictureSideLimit(fromFile_ ? kLargestPictureSide : 0);
  YStyle::ApplySettings(settings_);
}

void YTexturedStyle::SaveSettings(YXMLItem& settings) const {
  YStyle::SaveSettings(settings);
  settings.SetAttribute(StyleKey(), YVariant(GetName()));
}

bool YTexturedStyle::MatchesSettings(YXMLItem& settings) {
  const YXMLAttribute* style = settings.FindAttribute(StyleKey());
  const YString name = style != nullptr ? YString().AssignVariantText(style->GetValue()) : YString();
  if (!SameStyleName(name, GetName())) return false;
  return YStyle::MatchesSettings(settings);
}

YStyle* YTexturedStyle::CloneStyle() const {
  auto copy = std::make_unique<YTexturedStyle>();
  copy->SetStylesFolder(GetStylesFolderSetting());
  if (HasResources() && AreResourcesSupplied()) {
    copy->AdoptResources(ShareResources());
    copy->SetName(GetName());
  }
  return copy.release();
}

YControl* YTexturedStyle::CreateSettingsPanel(YControl* owner) {
  auto* window = new YStyleSettingsWindow(owner, *this);
  // Made, not shown: the caller opens it one way or the other.
  window->SetFlag(YControlFlag::WindowOpen, false);
  return window;
}

void YTexturedStyle::Load(YWindowsModule* owner) {
  DeleteVariants();
  YWindowSystem* system = CurrentWindowSystem();
  scale_ = UsableScale(system != nullptr ? system->GetSystemScale() : 1.0);
  if (!HasResources()) SetPictureSideLimit(0);  // the base reads the embedded definition then
  try {
    YStyle::Load(owner);
    LoadLooks();
  } catch (const YException&) {
    // A style file that passed the container's checks may still lack what the base or a look
    // requires: the program's own definition stands in, with the user's settings on it.
    if (!fromFile_ || AreResourcesSupplied() || !LoadEmbeddedDefinition()) throw;
    SetPictureSideLimit(0);
    YStyle::ApplySettings(settings_);
    YStyle::Load(owner);
    LoadLooks();
  }
  if (AreResourcesSupplied()) {
    // Nothing is applied to a supplied definition: its root's attributes (its defaults with the
    // product's settings merged in) are the settings the style runs with.
    YXMLItem settings(YString("StyleConfiguration"));
    for (const YXMLAttribute* a = GetResources().GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
      settings.SetAttribute(a->GetName(), a->GetValue());
    settings_.Assign(settings);
    // The product names its style among the settings it merged: that is the style's name.
    if (const YXMLAttribute* style = settings_.FindAttribute(StyleKey()))
      SetName(YString().AssignVariantText(style->GetValue()));
  }
}

// ---- scale variants ----

YControl* YTexturedStyle::FindCaptionItemControl(YControl&, YBarButton& item) { return item.GetControl(); }

YStyle* YTexturedStyle::GetStyleForWindow(YControl& window) noexcept {
  YWindowSystem* system = CurrentWindowSystem();
  if (system == nullptr) return this;
  double s = 1.0;
  double b = 1.0;
  try {
    s = system->GetScaleFactor(window);
    b = UsableScale(system->GetSystemScale());
  } catch (...) {
    return this;
  }
  // A scale no screen has (a window system's failure) gets no variant of its own.
  if (!std::isfinite(s) || s <= 0.0 || std::fabs(s - scale_) < kScaleTolerance) return this;
  for (YTexturedStyle* variant : variants_)
    if (std::fabs(variant->scale_ - s) < kScaleTolerance) return variant;

  YXMLItem* source = &settings_;
  if (AreResourcesSupplied()) {
    if (!HasResources()) return this;
    source = &GetResources();
  }
  bool hadResize = false;
  YVariant given;
  double r = 1.0;
  try {
    if (const YXMLAttribute* resize = source->FindAttribute(ResizeKey())) {
      hadResize = true;
      given = resize->GetValue();
      r = given.ToDouble();
    }
  } catch (...) {
    return this;
  }
  // The settings read as they were, whatever happens to the variant.
  auto restore = [&]() noexcept {
    try {
      if (hadResize) {
        source->SetAttribute(ResizeKey(), given);
      } else {
        source->RemoveAttribute(ResizeKey());
      }
    } catch (...) {
    }
  };
  std::unique_ptr<YTexturedStyle> variant;
  try {
    source->SetAttribute(ResizeKey(), YVariant(s * r / b));
    variant = std::make_unique<YTexturedStyle>();
    variant->SetModule(GetModule());
    variant->SetStylesFolder(GetStylesFolderSetting());
    variant->SetName(GetName());
    if (AreResourcesSupplied()) {
      variant->AdoptResources(ShareResources());
    } else {
      variant->ApplySettings(settings_);
    }
    variant->Load(GetModule());
    variant->scale_ = s;
    variants_.push_back(variant.get());
  } catch (const YException&) {
    restore();
    return this;
  } catch (...) {
    // Memory ran out: the window keeps the unscaled style rather than taking the program down.
    restore();
    return this;
  }
  restore();
  return variant.release();
}

// ---- layout and blocks ----

// The block is attached to the control, so the search runs over the control's whole table: one
// of a smaller size would miss a block hung in its upper entries.
static_assert(YTexturedStyle::kStyleBlockTableSize == YControl::kTaggedEntryCount);

YTaggedObject* YTexturedStyle::FindStyleBlock(int32_t, const YTaggedEntries<kStyleBlockTableSize>& tags) const noexcept {
  for (int32_t i = 1; i < kStyleBlockTableSize; ++i)
    if (tags[i].tag == kStyleBlockTag) return tags[i].object;
  return tags[0].tag == kStyleBlockTag ? tags[0].object : nullptr;
}

void YTexturedStyle::AttachCaptionPanel(YControl& control) {
  YStyle::AttachCaptionPanel(control);
  ::AttachCaptionPanel(*this, control);
}
