// The attributes every control reads from its GUI description element, and its child elements.
#include <array>
#include <iterator>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

// The attributes in the order they are read.
enum PropertyName : int32_t {
  // These values index kPropertyNames, so a new name goes to the same place in both lists. The run
  // from kCloseOnEscape to kSaveSubControlState must also keep the order of kWindowStateFlags.
  kId, kVisible, kControlType, kEnabled, kTabStop, kFont, kColorize, kPosX, kPosY, kSizeX, kSizeY,
  kMinClientSizeX, kMinClientSizeY, kAutoDetectMinimalSize, kOverlayControl, kPlastic, kPlasticAdaptSize,
  kCollapsable, kCollapsed, kLayoutRatioX, kLayoutRatioY, kLayoutBorderX, kLayoutBorderY, kClientLayout,
  kLayoutPlacement, kLayoutSaveRatioX, kLayoutSaveRatioY, kCaption, kCaptionType, kShowHelp, kHelp,
  kUseParentHelp, kCloseOnEscape, kMoveToScreenCenter, kAutoSaveState, kSaveWindowPos, kSaveWindowSize,
  kEnableSaveState, kSaveSubControlState, kSortIndex, kPropertyNameCount
};

// The fixed length turns a surplus entry into a compile error, but a missing one would only leave
// a null pointer at the end.
constexpr const char* kPropertyNames[kPropertyNameCount] = {
    "id", "visible", "controltype", "enabled", "tabstop", "font", "colorize", "posx", "posy", "sizex", "sizey",
    "minclientsizex", "minclientsizey", "autodetectminimalsize", "overlaycontrol", "plastic", "plasticadaptsize",
    "collapsable", "collapsed", "layoutratiox", "layoutratioy", "layoutborderx", "layoutbordery", "clientlayout",
    "layoutplacement", "layoutsaveratiox", "layoutsaveratioy", "caption", "captiontype", "showhelp", "help",
    "useparenthelp", "closeonescape", "movetoscreencenter", "autosavestate", "savewindowpos", "savewindowsize",
    "enablesavestate", "savesubcontrolstate", "sortindex"};

// Hashed once: every description element asks for all of them.
const YHashedName& PropertyKey(PropertyName name) {
  // Filled on the first call; C++ runs the initialiser of a local static once, even when several
  // threads arrive together.
  static const std::array<YHashedName, kPropertyNameCount> keys = [] {
    std::array<YHashedName, kPropertyNameCount> made;
    for (int32_t i = 0; i < kPropertyNameCount; ++i) made[i].Assign(YString::FromStaticText(kPropertyNames[i]));
    return made;
  }();
  return keys[name];
}

// The keyword's index, or fallback for an empty text and a name not in the set.
template <int32_t N>
int32_t PropertyKeyword(const YKeywordSet<N>& keywords, const YString& text, int32_t fallback) {
  if (text.IsEmpty()) return fallback;
  const int32_t found = keywords.Find(text);
  return found < 0 ? fallback : found;
}

// The seven flags the window-state attributes write, in their reading order.
constexpr YControlFlag kWindowStateFlags[] = {YControlFlag::CloseOnEscape,  YControlFlag::MoveToScreenCenter,
                                              YControlFlag::AutoSaveState,  YControlFlag::SaveWindowPos,
                                              YControlFlag::SaveWindowSize, YControlFlag::EnableSaveState,
                                              YControlFlag::SaveSubControlState};

}  // namespace

// An absent attribute leaves its field as it was, so values set before the call act as defaults;
// the help button is the exception. The control's own attributes come first, then its child
// elements.
void YControl::ReadProperties(YXMLItem& element) {
  auto has = [&element](PropertyName name) { return element.HasAttribute(PropertyKey(name)); };
  // Takes no name: it yields the attribute the preceding has() found. The two calls therefore
  // belong together, with no other lookup on the element in between.
  auto value = [&element]() -> YVariant& { return element.GetAttribute(); };
  auto readFlag = [&](PropertyName name, YControlFlag flag) {
    if (has(name)) SetFlag(flag, value().ToBool());
  };
  auto readInt = [&](PropertyName name, int32_t& field) {
    if (has(name)) field = value().ToInt32();
  };

  // The present name is passed as the fallback, so an element without an id does not erase it.
  name_ = element.GetAttributeText(PropertyKey(kId), name_);
  if (has(kVisible)) SetVisible(value().ToBool());
  // A keyword attribute that is present but empty or unknown does not keep the former value: the
  // fallback index is stored instead.
  if (has(kControlType)) controlType_ = PropertyKeyword(gControlTypeKeywords, value().ToString(), 2);
  if (has(kEnabled)) SetEnabled(value().ToBool());
  readFlag(kTabStop, YControlFlag::TabStop);
  if (has(kFont)) font_ = PropertyKeyword(gFontKeywords, value().ToString(), 0);
  if (has(kColorize)) backgroundColor_ = ParseColorHex(value().ToString());
  readInt(kPosX, position_.x);
  readInt(kPosY, position_.y);
  readInt(kSizeX, size_.width);
  readInt(kSizeY, size_.height);
  // Kept unscaled; UpdateLayoutTreePass applies the style's scale when it measures.
  readInt(kMinClientSizeX, minimumClientSize_.width);
  readInt(kMinClientSizeY, minimumClientSize_.height);
  // One attribute drives both axes, though the size pass tests the two flags separately.
  if (has(kAutoDetectMinimalSize)) {
    const bool automatic = value().ToBool();
    SetFlag(YControlFlag::AutoMinimumWidth, automatic);
    SetFlag(YControlFlag::AutoMinimumHeight, automatic);
  }
  readFlag(kOverlayControl, YControlFlag::OverlayControl);
  readFlag(kPlastic, YControlFlag::Plastic);
  readFlag(kPlasticAdaptSize, YControlFlag::PlasticAdaptSize);
  readFlag(kCollapsable, YControlFlag::Collapsable);
  // Read after the size and the collapsable flag, so both already hold their described values when
  // the state changes.
  if (has(kCollapsed)) SetCollapsedState(YBoolRef::Assign(value().ToBool()));
  readInt(kLayoutRatioX, layoutRatio_.width);
  readInt(kLayoutRatioY, layoutRatio_.height);
  readInt(kLayoutBorderX, layoutBorder_.width);
  readInt(kLayoutBorderY, layoutBorder_.height);
  // A top control has no parent to hold the role: the attribute changes nothing there.
  if (has(kClientLayout) && value().ToInt32() != 0 && parent_ != nullptr) parent_->SetClientControl(this);
  // ApplySizePolicy reads this keyword index as bits: the low two align horizontally, the next two
  // vertically, and 16 fills the cell. The order of gAlignmentKeywords is thus part of the layout
  // rules, and the fallback 0 centres on both axes.
  if (has(kLayoutPlacement))
    layoutPlacement_ = static_cast<uint8_t>(PropertyKeyword(gAlignmentKeywords, value().ToString(), 0));
  readFlag(kLayoutSaveRatioX, YControlFlag::LayoutSaveRatioX);
  readFlag(kLayoutSaveRatioY, YControlFlag::LayoutSaveRatioY);
  if (has(kCaption)) SetCaption(value().ToString(), 2);
  if (has(kCaptionType)) SetCaptionType(PropertyKeyword(gCaptionTypeKeywords, value().ToString(), 0));
  // Absent counts as 1; the attribute can only switch the help button on.
  if (!has(kShowHelp) || value().ToInt32() != 0) titleButtons_ = static_cast<uint8_t>(titleButtons_ | kTitleButtonHelp);
  if (has(kHelp)) SetHelp(value().ToString());
  readFlag(kUseParentHelp, YControlFlag::UseParentHelp);
  // Counting up from kCloseOnEscape pairs each attribute with its flag: i = 3 reads kSaveWindowPos
  // into SaveWindowPos.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kWindowStateFlags)); ++i)
    readFlag(static_cast<PropertyName>(kCloseOnEscape + i), kWindowStateFlags[i]);
  // The editor's builder orders children by it; only the low byte counts (200 is -56).
  if (has(kSortIndex)) sortIndex_ = static_cast<int8_t>(static_cast<uint8_t>(value().ToInt32() & 0xFF));

  // Runs last, so each child is created under a parent whose own attributes are complete, the
  // client role and flags included.
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    // An element for which the registry has no creator is passed over, and the loop goes on with
    // its next sibling.
    if (YControlTypeCreator* creator = registry.Find(*child)) creator->Create(*this, *child, false);
  }
}
