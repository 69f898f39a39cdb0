#include "render/YRenderParameters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files/YFile.h"
#include "core/containers/YStringArray.h"
#include "core/files/YFileReplace.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterValue.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/MultiParameterNames.h"

namespace {

[[noreturn]] void Fail(const std::string& message, int32_t code = kErrorInvalidData) {
  throw YException(YString::FromUTF8(message), code);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

// Case and blanks ignored: "0 dB" and "0.0dB" are compared as numbers with their units below.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

std::string Label(YMultiParameter& mp) {
  return std::to_string(mp.GetIndex() + 1) + " " + mp.group.ToUTF8() + "/" + mp.name.ToUTF8();
}

// The text of the same number and unit as the MultiParameter's text at 0, or that text itself.
bool ReadsAsTextAt(YMultiParameter& mp, double position, const std::string& given) {
  const std::string there = Squeezed(mp.GetValueText(position).ToUTF8());
  const std::string mine = Squeezed(given);
  if (!mine.empty() && mine == there) return true;
  char* givenEnd = nullptr;
  char* thereEnd = nullptr;
  const double a = std::strtod(mine.c_str(), &givenEnd);
  const double b = std::strtod(there.c_str(), &thereEnd);
  return givenEnd != mine.c_str() && thereEnd != there.c_str() && a == b && std::string(givenEnd) == std::string(thereEnd);
}

}  // namespace

YConsoleStyle ParseConsoleStyle(const std::string& text) {
  const std::string s = Lower(Trimmed(text));
  if (s == "british") return YConsoleStyle::British;
  if (s == "american") return YConsoleStyle::American;
  if (s == "german") return YConsoleStyle::German;
  Fail("unknown style \"" + text + "\"; british, american or german");
}

YMultiParameter& FindRenderParameter(YAudioPlugin& plugin, const std::string& given) {
  const std::string name = Trimmed(given);
  const int32_t count = plugin.GetMultiParameterCount();
  // A number is a position, 1-based, as the list shows it.
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    const long number = name.size() <= 9 ? std::strtol(name.c_str(), nullptr, 10) : 0;
    if (number >= 1 && number <= count) {
      if (YMultiParameter* mp = plugin.GetMultiParameter(static_cast<int32_t>(number - 1))) return *mp;
    }
    Fail("unknown parameter \"" + given + "\"; see --list");
  }
  const std::string wanted = Lower(name);
  std::vector<YMultiParameter*> byName;
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter* mp = plugin.GetMultiParameter(i);
    if (mp == nullptr || mp->name.IsEmpty()) continue;
    const std::string own = Lower(mp->name.ToUTF8());
    if (wanted == Lower(mp->group.ToUTF8()) + "/" + own) return *mp;  // "Group/Name" is unique by itself
    if (wanted == own) byName.push_back(mp);
  }
  if (byName.size() == 1) return *byName.front();
  if (byName.empty()) Fail("unknown parameter \"" + given + "\"; see --list");
  std::string candidates;
  for (YMultiParameter* mp : byName) {
    if (!candidates.empty()) candidates += ", ";
    candidates += Label(*mp);
  }
  Fail("\"" + given + "\" is ambiguous: " + candidates);
}

double ParseRenderValue(YMultiParameter& mp, const std::string& given) {
  const std::string text = Trimmed(given);
  const std::string shown = mp.name.IsEmpty() ? std::to_string(mp.GetIndex() + 1) : mp.name.ToUTF8();
  if (!text.empty() && text[0] == '@') {
    char* end = nullptr;
    const std::string number = Trimmed(text.substr(1));
    const double x = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !(x >= 0.0 && x <= 1.0)) {
      Fail("\"" + given + "\" is not a position of \"" + shown + "\" (@0 ... @1)");
    }
    return x;
  }
  // A switch shows its first target's on/off text, and that target reads every text but "0" as on:
  // its two positions are found by the texts it shows there.
  if (mp.mode == YMultiParameterMode::Switch || mp.mode == YMultiParameterMode::Trigger) {
    for (const double position : {0.0, 1.0}) {
      if (Squeezed(text) == Squeezed(mp.GetValueText(position).ToUTF8())) return position;
    }
  }
  const double x = mp.ParseValueText(YString::FromUTF8(text));
  // The parser answers 0 for a text it cannot read; 0 stands for the text only where the
  // MultiParameter itself shows that text at 0.
  if (!std::isfinite(x) || (x == 0.0 && !ReadsAsTextAt(mp, 0.0, text))) {
    Fail("\"" + given + "\" is not a value of \"" + shown + "\"");
  }
  return std::clamp(x, 0.0, 1.0);
}

void SetMultiParameterPosition(YMultiParameter& mp, double position) {
  YMultiParameterValue& value = mp.GetValueParameter();
  value.SetNormalized(position);
  value.SetCurrentNormalized(value.GetNormalized());
  // A render starts at the value asked for: no glide from the old value over the first blocks.
  mp.PropagateValue(YMultiParameter::Propagate::Immediate);
}

void SetRenderParameter(YAudioPlugin& plugin, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) Fail("--set takes \"NAME=VALUE\", not \"" + assignment + "\"");
  YMultiParameter& mp = FindRenderParameter(plugin, assignment.substr(0, equals));
  SetMultiParameterPosition(mp, ParseRenderValue(mp, assignment.substr(equals + 1)));
}

void SetConsoleStyle(YAudioPlugin& plugin, YConsoleStyle style) {
  const MultiParameterNames names = MultiParameterNames::Of(plugin);
  for (const char* switcher : corvane_names::kStyleSwitchers) {
    const int32_t number = names.Find(switcher);
    YMultiParameter* mp = number > 0 ? plugin.GetMultiParameter(number - 1) : nullptr;
    if (mp == nullptr) Fail("the plug-in has no MultiParameter \"" + std::string(switcher) + "\" to set the style with");
    // Bank k of a three-bank switcher sits at k / 2.
    const int32_t span = std::max(mp->GetBankCount() - 1, 1);
    SetMultiParameterPosition(*mp, std::min(1.0, static_cast<double>(style) / span));
  }
}

std::string ListRenderParameters(YAudioPlugin& plugin) {
  std::string out;
  for (int32_t i = 0; i < plugin.GetMultiParameterCount(); ++i) {
    YMultiParameter* mp = plugin.GetMultiParameter(i);
    if (mp == nullptr) continue;
    const double x = mp->GetValueParameter().GetNormalized();
    out += std::to_string(i + 1) + "\t" + mp->group.ToUTF8() + "\t" + mp->name.ToUTF8() + "\t" +
           mp->GetValueText(x).ToUTF8() + "\n";
  }
  return out;
}

void LoadRenderPreset(YAudioPlugin& plugin, const std::string& nameOrFile) {
  const std::string extension = ".preset";
  const bool isFile = nameOrFile.find('/') != std::string::npos ||
                      (nameOrFile.size() >= extension.size() &&
                       Lower(nameOrFile.substr(nameOrFile.size() - extension.size())) == extension);
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  const YString id = block.GetGroupCount() > 0 ? block.GroupIds[0] : YString();
  YString path = YString::FromUTF8(nameOrFile);
  if (!isFile) {
    const bool usable = !nameOrFile.empty() && nameOrFile != "." && nameOrFile != "..";
    // Looked up, never made: a render writes nothing in the user's folders, a failed look-up least of all.
    YString folder;
    path = YString();
    if (!YFile::GetSpecialFolder(YFile::kFolderDocuments).IsEmpty()) {
      try {
        folder = plugin.GetPresetFolderPath(id, false);
        path = YFile::CombinePath(folder, YString::FromUTF8(nameOrFile + extension));
      } catch (const YException&) {
        // A home without a preset folder still has the module's own presets.
        path = YString();
      }
    }
    if (!usable || path.IsEmpty() || !YFile::Exists(path)) {
      const YString name = YString::FromUTF8(nameOrFile);
      if (usable && plugin.FindFactoryPreset(name) >= 0) {
        try {
          plugin.LoadFactoryPreset(name);
        } catch (const YException& e) {
          Fail("cannot load the factory preset \"" + nameOrFile + "\": " + e.GetMessage().ToUTF8(), e.GetCode());
        }
        return;
      }
      if (folder.IsEmpty()) Fail("preset \"" + nameOrFile + "\" not found in the factory presets (no documents folder)", kErrorOpenFailed);
      Fail("preset \"" + nameOrFile + "\" not found in " + folder.ToUTF8() + " nor in the factory presets", kErrorOpenFailed);
    }
  }
  if (isFile) {
    // The system's own words for a file that is not there, as for the input.
    const int fd = ::open(nameOrFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail("cannot open \"" + nameOrFile + "\": " + std::strerror(errno), kErrorOpenFailed);
    ::close(fd);
  }
  YXMLItem item;
  {
    YFileStream input;
    input.Open(path, YFileStream::kOpenRead);
    const YLoadResult loaded = item.LoadFromStream(input);
    // A cut file holds only the front of the preset: applying it would reset everything behind the cut.
    if (!loaded) Fail("cannot read \"" + nameOrFile + "\": Invalid file contents. The file holds no settings.");
    if (!loaded.IsComplete()) Fail("cannot read \"" + nameOrFile + "\": Invalid file contents. The file is cut short.");
  }
  item.SetFlags(static_cast<uint8_t>(item.GetFlags() | YPresetManager::PresetFlag));
  plugin.ApplyPreset(item, id);
  // The editor names a preset loaded from a file by the file's name without ".preset".
  YStringArray& names = block.CurrentNames[static_cast<size_t>(block.CurrentSlot())];
  if (names.Count() > 0) names.Items()[0] = YFile::GetNameWithoutExtension(path);
}

std::string CurrentPresetName(YAudioPlugin& plugin) {
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  const YStringArray& names = block.CurrentNames[static_cast<size_t>(block.CurrentSlot())];
  return names.Count() > 0 ? names[0].ToUTF8() : std::string();
}

void SaveRenderPreset(YAudioPlugin& plugin, const std::string& path) {
  YXMLItem item(YString("preset"));
  item.SetFlags(static_cast<uint8_t>(item.GetFlags() | YPresetManager::PresetFlag));
  plugin.CapturePreset(item, YString());
  // The whole plug-in's group table names no named groups here: the file is the values alone.
  if (YXMLItem* table = item.FindSubitem(YString("Presets")); table != nullptr && table->GetSubitemCount() == 0) {
    item.RemoveSubitem(table, YSubitemRemoval::Destroy);
  }
  YMemoryStream staged;
  item.SaveAsText(staged, false, false);
  WriteFileReplacing(YString::FromUTF8(path), staged);
}
