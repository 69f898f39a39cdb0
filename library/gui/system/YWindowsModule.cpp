/*
 * Ties one module to the process-wide YWindows object: the constructor takes a reference and the
 * destructor returns it, so the bare YWindows::Get() dereferences here hold in between. InitGUI
 * attaches the window system, makes the root control if needed and obtains a style, from a given
 * object, the "ystyle" resource or the settings file; CloseYWindows gives root and style back,
 * after which InitGUI can build them again. The style pointer is counted in YWindows, so it is
 * swapped only through calls that keep that count right. EnsureWindowFitsTheScreen shrinks the
 * style until a window fits.
 */
#include "gui/system/YWindowsModule.h"

#include <cmath>

#include "core/files/YFile.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace {

// The same name serves the per-product and the shared file; only the folder differs.
const char* const kStyleSettingsFile = "StyleSettingsV13.cfg";

YHashedName SettingName(const char* name) { return YHashedName(YString(name)); }

// "Resize" of a settings tree as the number of 0.2 steps it stands for. The value comes from the
// user's file: one that is not a finite number counts as absent, and a factor above 20 starts at
// 100 steps, so the shrink loop stays short whatever the file says.
int32_t ResizeSteps(const YXMLItem& tree) {
  double r = 1.0;
  if (const YXMLAttribute* resize = tree.FindAttribute(SettingName("Resize"))) {
    const double value = resize->GetValue().ToDouble();
    if (std::isfinite(value)) r = value;
  }
  // Zero and negative factors land here too and count as 1.0, which is 5 steps.
  if (r < 0.1) return 5;
  if (r > 20.0) return 100;
  // Halves round away from zero: 1.5 gives 7.5 and so 8 steps, while 0.1, the smallest factor let
  // through, gives 1.
  return static_cast<int32_t>(std::lround(r * 5.0));
}

}  // namespace

// YModule's constructor has completed when this body runs, so a throw from AddReference makes the
// language run ~YModule: the framework start-up is undone and no half-built module remains. The
// style and root are made first: their failure leaves no reference to give back.
YWindowsModule::YWindowsModule() : ownStyle_(std::make_unique<YStyle>()), root_(std::make_unique<YControl>()) {
  root_->BecomeModuleRoot(*this);
  YWindows& windows = YWindows::AddReference(this);
  if (windows.GetMainModule() == nullptr) windows.SetMainModule(this);
}

YWindowsModule::~YWindowsModule() {
  // The style goes back through YWindows, so this must precede the release of the reference.
  CloseYWindows();
  // Other modules may keep YWindows alive after this one, so it must not be left pointing at a
  // destroyed main module.
  if (YWindows* windows = YWindows::Get(); windows != nullptr && windows->GetMainModule() == this) {
    windows->SetMainModule(nullptr);
  }
  YWindows::ReleaseReference();
  root_.reset();
}

// No user is counted for this style: the caller keeps it alive until another one, or null, is set.
void YWindowsModule::SetGlobalStyle(YStyle* style) noexcept { globalStyle_ = style; }

// The order is the explicitly set style, the module's own use of a registered one, then the plain
// one made in the constructor, so there is a style to return even before InitGUI and after
// CloseYWindows.
YStyle& YWindowsModule::GetGlobalStyle() const noexcept {
  if (globalStyle_ != nullptr) return *globalStyle_;
  return style_ != nullptr ? *style_ : *ownStyle_;
}

YWindowSystem& YWindowsModule::GetWindowSystem() const noexcept {
  return windowSystem_ != nullptr ? *windowSystem_ : YWindows::Get()->GetWindowSystem();
}

void YWindowsModule::CloseYWindows() noexcept {
  UninstallMessageBoxPrompts(*this);
  YGuarded("YWindowsModule::CloseYWindows", [&] {
    root_.reset();
    if (style_ != nullptr) {
      YStyle* style = style_;
      // Cleared before the release, which may delete the style: GetGlobalStyle can then no longer
      // return it through this member. It also makes a second call harmless.
      style_ = nullptr;
      if (YWindows* windows = YWindows::Get()) windows->ReleaseStyle(style);
    }
  });
}

void YWindowsModule::MakeRootControl() {
  root_ = std::make_unique<YControl>();
  root_->BecomeModuleRoot(*this);
}

void YWindowsModule::InitGUI(const YXMLItem* settings, YStyle* style, YWindowSystem* system) {
  YWindows& windows = *YWindows::Get();
  try {
    windows.SetWindowSystem(system);
    if (root_ == nullptr) MakeRootControl();
    // A repeated call ends here, so the steps below run only when this call made the style.
    if (style_ != nullptr) return;
    if (style != nullptr) {
      // Stored together with its registration, so that a YException from Load lets the handler
      // below return exactly the user added here.
      style_ = style;
      windows.RegisterStyle(style);
      style->SetModule(this);
      style->Load(this);
    } else {
      CreateStyle(settings);
    }
    // CreateStyle sets the source to -1 when the settings file could not be read or applied; the
    // settings in force are then written out. The -1 passed on means "choose the file by the
    // per-product flag".
    if (writeWhenUnreadable_ && styleSettingsSource_ == -1) SaveStyleSettings(-1);
    // From now on the core's questions and messages get our boxes.
    InstallMessageBoxPrompts(*this);
    // Preset stores open their management window through the GUI from now on.
    if (GetPresetsWindowFactory() == nullptr) InstallPresetsWindowFactory();
  } catch (const YException& e) {
    ShowWarningMessage(nullptr, YString("Could not initialize the GUI subsystem.\n\nError: ") + e.GetMessage());
    // Root and style are dropped so that a later InitGUI starts afresh; the window system stays
    // attached.
    root_.reset();
    if (style_ != nullptr) {
      YStyle* made = style_;
      style_ = nullptr;
      windows.ReleaseStyle(made);
    }
    throw;
  }
}

// The result may be a copy, with the module's use of the old style already released, so pointers
// to the earlier style must not be kept. If the copy fails, style_ is unchanged.
YStyle* YWindowsModule::MakeStyleWritable() {
  if (style_ != nullptr) style_ = YWindows::Get()->GetWritableStyle(style_);
  return style_;
}

void YWindowsModule::CreateStyle(const YXMLItem* settings) {
  YWindows& windows = *YWindows::Get();
  if (style_ != nullptr) {
    style_ = windows.GetWritableStyle(style_);
  } else {
    try {
      YResourceEntry* entry = GetSystem().GetResourceLibrary().GetResource(YString("ystyle"));
      // The library goes to the style, which keeps it (and shares it with its copies).
      auto library = std::make_shared<YResourceLibrary>();
      library->LoadFromStream(*entry->OpenStream());
      auto style = std::make_unique<YTexturedStyle>();
      style->SetModule(this);
      // Registered while the unique_ptr still owns it: a throw here frees the style, and from the
      // next line on ReleaseStyle does.
      windows.RegisterStyle(style.get());
      style_ = style.release();
      // The caller's settings must be merged before the library is moved into the style.
      if (settings != nullptr) library->Merge(*settings);
      style_->AdoptResources(std::move(library));
      style_->Load(this);
      return;
    } catch (const YException&) {
      // A failure of the resource route is not final: the half-made style is released and the
      // settings file is tried next.
      if (style_ != nullptr) {
        YStyle* failed = style_;
        style_ = nullptr;
        windows.ReleaseStyle(failed);
      }
    }
  }
  YXMLItem tree;
  try {
    const bool sharedStoodIn = LoadStyleSettings(tree);
    // The caller's settings count only when the shared file replaced a missing per-product one; a
    // product's own file wins over them.
    if (settings != nullptr && sharedStoodIn) tree.Merge(*settings);
    ApplyStyleSettings(tree);
    writeWhenUnreadable_ = false;
  } catch (const YException&) {
    styleSettingsSource_ = -1;
    // Nothing read and nothing given: there is nothing to make a style from.
    const bool nothing = settings == nullptr && tree.GetAttributeCount() == 0 && tree.GetSubitemCount() == 0;
    // Second attempt, with the caller's settings alone or else whatever was read. A YException
    // from this one passes to the caller.
    if (!nothing) ApplyStyleSettings(settings != nullptr ? *settings : tree);
  }
  if (style_ == nullptr) {
    throw YException(YString(
        "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
        "reinstalling the software and/or operating system."));
  }
}

// An existing style is changed in place, so CreateStyle makes it writable first. Without one,
// GetSharedStyle may return a style another module uses, already counted for this module.
void YWindowsModule::ApplyStyleSettings(const YXMLItem& settings) {
  if (style_ != nullptr) {
    style_->SetModule(this);
    style_->ApplySettings(settings);
    style_->Load(this);
  } else {
    style_ = YWindows::Get()->GetSharedStyle(this, settings);
  }
}

// Returns true only when a per-product file was wanted but absent. With the flag on and the file
// there, the source is 1 and the result false; with the flag off, 0 and false.
bool YWindowsModule::LoadStyleSettings(YXMLItem& tree) {
  bool sharedStoodIn = false;
  YString path;
  if (perProductStyleSettings_ && YFile::Exists(path = GetStyleSettingsFileName(true))) {
    styleSettingsSource_ = 1;
  } else {
    sharedStoodIn = perProductStyleSettings_;
    path = GetStyleSettingsFileName(false);
    styleSettingsSource_ = 0;
  }
  if (!tree.LoadFromFile(path)) {
    throw YException(YString("The style settings file holds no settings: ") + path, kErrorInvalidData);
  }
  return sharedStoodIn;
}

void YWindowsModule::SaveStyleSettings(int32_t where) {
  YXMLItem tree;
  GetStyleConfiguration(tree);
  // 1 forces the per-product file, -1 follows the flag, and other values such as 0 mean the shared
  // file.
  const bool perProduct = where == 1 || (where == -1 && perProductStyleSettings_);
  tree.SaveToTextFile(GetStyleSettingsFileName(perProduct), false);
}

YString YWindowsModule::GetStyleSettingsFileName(bool perProduct) const {
  const YString folder = YModule::GetDataPath_User(perProduct ? GetModuleName() : YString(), false);
  return YFile::CombinePath(folder, YString(kStyleSettingsFile));
}

void YWindowsModule::GetStyleConfiguration(YXMLItem& item) const {
  item.SetName(YString("StyleConfiguration"));
  if (style_ != nullptr) style_->SaveSettings(item);
}

bool YWindowsModule::FitsTheScreen(YControl& window, YSize margin) {
  const YRect area = GetWindowSystem().GetWorkArea(nullptr);
  // Right and bottom are inclusive: 0 to 1919 is 1920 wide. A minimum width of 1900 with a margin
  // of 20 just fits. The 64-bit sums cannot overflow.
  const int64_t width = static_cast<int64_t>(area.right) - area.left + 1;
  const int64_t height = static_cast<int64_t>(area.bottom) - area.top + 1;
  window.UpdateLayoutTree();
  const YSize minimum = window.GetMinimumSize();
  return width >= static_cast<int64_t>(minimum.width) + margin.width &&
         height >= static_cast<int64_t>(minimum.height) + margin.height;
}

void YWindowsModule::ReloadStyle(YControl& window, const YXMLItem& settings) {
  style_->ApplySettings(settings);
  style_->Load(this);
  YWindows::Get()->UpdateStyle(style_);
  // UpdateStyle reaches registered windows only, and a YException ends its walk early; this window
  // must be laid out before it is measured again.
  window.RecalculateWindowLayout();
}

void YWindowsModule::EnsureWindowFitsTheScreen(YControl& window, bool save, YSize margin) {
  YGuarded("YWindowsModule::EnsureWindowFitsTheScreen", [&] {
    if (FitsTheScreen(window, margin) || style_ == nullptr) return;
    // Shrinking must not change the windows of other modules that share the style.
    style_ = YWindows::Get()->GetWritableStyle(style_);
    YXMLItem tree(YString("StyleConfiguration"));
    style_->SaveSettings(tree);
    int32_t steps = ResizeSteps(tree);
    // The lowest factor tried is 1.0 (5 steps), or 0.6 (3 steps) at a system scale of 1.5 or more.
    // From 1.6 at scale 1 the loop tries 1.4, 1.2 and 1.0.
    const int32_t limit = GetWindowSystem().GetSystemScale() < 1.5 ? 5 : 3;
    while (steps > limit) {
      --steps;
      tree.SetAttribute(SettingName("Resize"), YVariant(0.2 * steps));
      ReloadStyle(window, tree);
      if (FitsTheScreen(window, margin)) {
        if (save) SaveStyleSettings(-1);
        return;
      }
    }
    // Last resort, at the size reached above: another style with default colours. It stays applied
    // even if the window still does not fit, but is then not saved.
    tree.SetAttribute(SettingName("Style"), YVariant(YString("Neon")));
    tree.SetAttribute(SettingName("SetDefaultColors"), YVariant(true));
    ReloadStyle(window, tree);
    if (FitsTheScreen(window, margin) && save) SaveStyleSettings(-1);
  });
}

// One drag and one forced cursor per process: the module's view of YWindows' own.
YControl* YWindowsModule::GetDragSource() const noexcept { return YWindows::Get()->GetDragSource(); }
void YWindowsModule::SetDragSource(YControl* source) noexcept { YWindows::Get()->SetDragSource(source); }
const YString& YWindowsModule::GetDragData() const noexcept { return YWindows::Get()->GetDragData(); }
void YWindowsModule::SetDragData(const YString& data) { YWindows::Get()->SetDragData(data); }
int32_t YWindowsModule::GetForcedCursorKind() const noexcept { return YWindows::Get()->GetForcedCursorKind(); }
void YWindowsModule::SetForcedCursorKind(int32_t kind) noexcept { YWindows::Get()->SetForcedCursorKind(kind); }

namespace {
// The caller receives ownership of the new module.
YModule* NewWindowsModule() { return new YWindowsModule; }
}  // namespace

void RegisterGUIStartupSteps() noexcept {
  SetModuleFactory(&NewWindowsModule);
}

namespace {
// The comma expression registers the factory during static initialisation. Order across source
// files is not fixed, so the registration must not depend on another file's dynamically
// initialised objects.
[[maybe_unused]] const bool gGUIStepsRegistered = (RegisterGUIStartupSteps(), true);
}  // namespace
