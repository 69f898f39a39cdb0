#include "gui/dialogs/YAudioFileDialog.h"

#include <memory>

#include "core/files/YFileTypeFilters.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YMessageBox.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveChunkList.h"

namespace {

constexpr char kDefaultTitle[] = "Load audio file";
constexpr uint16_t kAudioWindowFlags = 62;
constexpr uint8_t kErrorTextAlignment = 8;

// Reads path into a buffer of its own, allocated the way the caller's would be, and only then
// moves it into buffer: most readers release their buffer before they start, and a file that
// fails halfway must not cost the caller the sample it held.
void LoadInto(YSampleBuffer& buffer, const YString& path) {
  YSampleBuffer loaded;
  loaded.SetReservedLength(buffer.ReservedLength());
  loaded.Set16BitStorage(buffer.Uses16BitStorage());
  LoadAudioFile(loaded, path);
  buffer.TakeChannelsFrom(loaded);
  buffer.SetBitsPerSample(loaded.BitsPerSample());
  buffer.SetFloatingSource(loaded.IsFloatingSource());
  buffer.SetAmplitudeScale(loaded.AmplitudeScale());
  buffer.SetWaveChunks(loaded.ReleaseWaveChunks());
}

}  // namespace

bool LoadAudioFileWithDialog(YControl* parent, YSampleBuffer& buffer, const YString& title,
                             const YString& settingsName, YString* outPath, const YString& rootPath) {
  const YString shownTitle = title.IsEmpty() ? YString(kDefaultTitle) : title;
  const YString settings = settingsName.IsEmpty() ? YString(kLoadAudioSettingsName) : settingsName;
  YString path;
  {
    YFileSelectionWindow window(parent, settings, false, shownTitle, &GetFileTypeFilter(YFileType::Audio), rootPath,
                                kAudioWindowFlags);
    if (window.ShowModal() != 1) return false;
    path = window.GetFilePath();
  }
  if (outPath != nullptr) *outPath = path;
  try {
    LoadInto(buffer, path);
    buffer.SetName(path);
    return true;
  } catch (const YException&) {
    if (parent != nullptr)
      ShowErrorMessage(*parent,
                       YCaptionRef(YFormat("Error loading file \"{0}\".").AddString(path).GetResult(),
                                   kErrorTextAlignment));
    return false;
  }
}
