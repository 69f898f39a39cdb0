// Writes the seed inputs of the fuzz targets whose seeds are made by the framework itself (encoded
// audio, saved states and chunks, the Corvane product's states and a preset file of it, settings
// trees in text and YBX form) into tests/fuzz/corpus/.
// Built only on request; run it after a format changes and commit what it wrote:
//
//   cmake --build build --target corvane_fuzz_seeds
//   build/tests/fuzz/corvane_fuzz_seeds .          # the source root
//
// It writes only the files named here; inputs added by hand or found by a fuzzer stay as they are.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "aax/AAXInterface.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/containers/YBuffer.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/midi/YArp.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/core/YSettingsBlock.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set once in main before the first seed function runs; Put builds its paths on it, so calling a
// seed function earlier would write relative to the working directory.
fs::path gCorpus;

// The folder name has to be the fuzz target's own name, since the replay driver's --check-folders
// reports a corpus folder that matches no target. An existing seed of the same name is truncated,
// so a rerun replaces it whole instead of leaving an old tail behind a shorter one.
void Put(const char* target, const char* name, const Bytes& bytes) {
  const fs::path folder = gCorpus / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s/%s: %zu bytes\n", target, name, bytes.size());
}

// Takes the characters without a terminating zero, so the seed ends where the text does.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Puts control bytes before the payload. Not all targets take them: the MP3 and preset manager
// seeds, for example, are written bare.
Bytes Prefixed(std::initializer_list<uint8_t> front, const Bytes& rest) {
  Bytes bytes(front);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// Copies the stream from its first byte, wherever its position stands, so callers need no seek
// after writing. The result stays valid once the stream is gone.
Bytes Contents(YMemoryStream& stream) {
  const auto* data = static_cast<const uint8_t*>(stream.GetData());
  return Bytes(data, data + stream.Size());
}

// Parses a literal into a tree, so that one text can give both a text seed and a YBX seed. Text
// that doesn't parse throws, and as main catches nothing, a mistyped literal ends the run instead
// of becoming a seed.
std::unique_ptr<YXMLItem> Tree(const std::string& xml) {
  auto item = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  // Writing leaves the position at the end; without the seek the load would start there and find
  // nothing.
  stream.Seek(0, kSeekStart);
  if (!item->LoadFromStream(stream)) throw std::runtime_error("seed text is no tree: " + xml);
  return item;
}

Bytes AsYBX(const YXMLItem& item, bool compress) {
  // The switch is static, so it is cleared on each call and the form written here doesn't hang on
  // how earlier code left it.
  YSettingsFile::SetYBXDisabled(false);
  YMemoryStream stream;
  item.SaveToStream(stream, compress);
  return Contents(stream);
}

void AudioSeeds(const fs::path& root) {
  struct Case {
    const char* name;
    uint8_t control;
    int32_t channels;
    int32_t bits;
    int32_t frames;
  };
  // The two cases differ in channel count, sample size and length as well as in the control byte
  // put before the FLAC data.
  for (const Case& c : {Case{"mono16", 0x00, 1, 16, 256}, Case{"stereo24-frame-limit", 0x81, 2, 24, 300}}) {
    YSampleBuffer buffer;
    buffer.Setup(c.channels, 44100.0, c.frames, YClearSamples::Yes);
    buffer.SetBitsPerSample(c.bits);
    for (int32_t ch = 0; ch < c.channels; ++ch) {
      // Half-scale sines: the factor ch + 1 gives the second channel twice the frequency (about
      // 491 Hz and 982 Hz at 44100), so the two stereo channels carry different data for the
      // encoder.
      for (int32_t i = 0; i < c.frames; ++i) buffer.Channel(ch)[i] = 0.5f * std::sin(0.07f * static_cast<float>(i * (ch + 1)));
    }
    YMemoryStream stream;
    SaveFLAC(buffer, stream);
    Put("FLACLoadFuzz", c.name, Prefixed({c.control}, Contents(stream)));
  }
  // These are copied from the test data under the source root, not encoded here, and go in without
  // a control byte.
  for (const char* name : {"mono-8000.mp3", "stereo-48000.mp3"}) {
    std::ifstream in(root / "tests/data/mp3" / name, std::ios::binary);
    Put("MP3LoadFuzz", name, Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
}

// The host side of the VST2 adapters made here. It gives 2400 (VST 2.4) as its version and answers
// 0 to all other opcodes, so an adapter must get by with a host that offers nothing else.
intptr_t SeedHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// Each block makes its own plug-in or event list and shares nothing with the others, so blocks can
// be added or reordered freely.
void AdapterSeeds() {
  {
    auto* adapter = new YAudioPluginVSTAdapter(&SeedHost, yfuzz::NewTestPlugin(false), 0x43727654);
    adapter->StopInterfaceTick();
    vst2::Effect* effect = adapter->GetEffect();
    // The parameters are set before the chunks are taken, so that both saved blocks carry these
    // two values.
    effect->setParameter(effect, 0, 0.25f);
    effect->setParameter(effect, 1, 0.0f);
    // In VST2 the index of a get-chunk call selects the bank (0) or the current program (1). The
    // same number becomes the seed's control byte, which keeps the kind of block beside its data.
    for (int32_t index : {0, 1}) {
      void* data = nullptr;
      // The call returns the size and points data at memory of the plug-in's side. The bytes are
      // therefore copied before the next dispatcher call, which may reuse or free that memory.
      const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, index, 0, &data, 0.0f);
      const auto* bytes = static_cast<const uint8_t*>(data);
      Put("VST2ChunkFuzz", index == 0 ? "bank" : "program",
          Prefixed({static_cast<uint8_t>(index)}, Bytes(bytes, bytes + size)));
    }
    // Close is the last call on the effect and takes the place of a delete here; neither adapter
    // nor effect may be used after it.
    effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  }
  {
    // Block length 128; note on at 0, note off at 100, a controller before the block, a note far
    // past it, an event of another type and a missing entry.
    Bytes events = {127};
    // One event is 9 bytes: the kind, the offset as four little-endian bytes, and the MIDI bytes
    // padded with zeros to four. Offset 100 is stored as 64 00 00 00 and -5 as FB FF FF FF; the
    // cast to unsigned gives negative offsets that two's complement pattern. Six events after the
    // first byte make a file of 55 bytes.
    auto add = [&](uint8_t kind, int32_t offset, std::initializer_list<uint8_t> midi) {
      events.push_back(kind);
      for (int shift = 0; shift < 32; shift += 8) events.push_back(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> shift));
      Bytes bytes(midi);
      bytes.resize(4, 0);
      events.insert(events.end(), bytes.begin(), bytes.end());
    };
    add(0, 0, {0x90, 60, 100});
    add(0, 100, {0x80, 60, 0});
    add(0, -5, {0xB0, 7, 64});
    // The largest int32: adding even 1 to this offset in 32 bits would overflow.
    add(0, 0x7FFFFFFF, {0x90, 127, 127});
    add(1, 3, {0xF0, 1, 2});
    add(2, 0, {});
    Put("VST2EventsFuzz", "notes", events);
  }
  {
    // Block length 128 and five events (note on at 0, note off past the block, a data event of four
    // bytes, an unknown type, poly pressure before the block), then parameter points: row 0 at 10
    // and, not a number, at 300; the bypass on; an id nobody has.
    Bytes block = {127, 5};
    // An event record has a fixed 12 bytes: type, bus, four offset bytes, channel, pitch,
    // velocity, data size and two zeros. The 5 in the block's second byte must match the number of
    // add calls below, or the boundary between events and points would shift.
    auto add = [&](uint8_t type, uint8_t bus, int32_t offset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                   uint8_t dataSize) {
      block.insert(block.end(), {type, bus});
      for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> shift));
      block.insert(block.end(), {channel, pitch, velocity, dataSize, 0, 0});
    };
    add(0, 0, 0, 0, 60, 100, 0);
    add(1, 0, 300, 0, 60, 0, 0);
    add(2, 0, 5, 0, 0, 0, 4);
    add(5, 1, 7, 0, 0, 0, 0);
    add(3, 0, -1, 15, 127, 50, 0);
    // A point is 13 bytes: selector, four offset bytes and the eight bytes of the double, lowest
    // first. Copying the bits keeps values such as NaN exactly; 0.5 becomes six zero bytes, then
    // E0 3F. The whole block is 2 + 5 * 12 + 4 * 13 = 114 bytes.
    auto point = [&](uint8_t selector, int32_t offset, double value) {
      block.push_back(selector);
      for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> shift));
      uint64_t bits = 0;
      std::memcpy(&bits, &value, sizeof(bits));
      for (int shift = 0; shift < 64; shift += 8) block.push_back(static_cast<uint8_t>(bits >> shift));
    };
    point(0, 10, 0.5);
    point(0, 300, NAN);
    point(2, 0, 1.0);
    point(3, 64, 0.75);
    Put("VST3ProcessFuzz", "events-and-points", block);
  }
  {
    auto* adapter = new YAudioPluginVST3Adapter(yfuzz::NewTestPlugin(false));
    adapter->StopInterfaceTick();
    // The calls follow the life of a VST3 component: initialize before the state is saved,
    // terminate after the last use, then release in place of a delete.
    static_cast<vst3::IComponent*>(adapter)->initialize(nullptr);
    YMemoryStream state;
    adapter->SaveStateForHost(state);
    const Bytes saved = Contents(state);
    // One saved state serves three seeds that differ in the control byte alone. Bit 0 is set in
    // the seed named for the controller and clear in the one for the component; a number sits
    // above it from bit 1. 6 << 1 gives 0x0C, and 1 | 0x80 | (4 << 1) gives 0x89.
    Put("VST3StateFuzz", "component-pieces", Prefixed({6 << 1}, saved));
    Put("VST3StateFuzz", "controller-whole", Prefixed({1 | 0x80 | (4 << 1)}, saved));
    Put("VST3StateFuzz", "failing-stream", Prefixed({0xFF}, saved));
    static_cast<vst3::IComponent*>(adapter)->terminate();
    adapter->release();
  }
  {
    auto adapter = std::make_unique<YAudioPluginAAXAdapter>(yfuzz::NewTestPlugin(false));
    adapter->StopInterfaceTick();
    adapter->EffectInit();
    for (uint32_t id : {YAudioPluginAAXAdapter::kStateChunkId, aax::kParameterChunkId}) {
      int32_t size = 0;
      adapter->GetChunkSize(id, &size);
      // The record is a header with the data right behind it, so the buffer holds kDataOffset
      // bytes plus the size just asked for. Asking comes first because GetChunk writes into memory
      // the caller supplies.
      std::vector<uint8_t> record(aax::ChunkRecord::kDataOffset + static_cast<size_t>(size));
      auto* chunk = reinterpret_cast<aax::ChunkRecord*>(record.data());
      // Has to be set before GetChunk, as the zero-filled record would otherwise claim room for no
      // data.
      chunk->capacity = size;
      adapter->GetChunk(id, chunk);
      // Goes by the size GetChunk left in the record, not by the capacity, so unused room at the
      // end doesn't get into the seed.
      const Bytes data(chunk->Data(), chunk->Data() + chunk->size);
      if (id == aax::kParameterChunkId) {
        Put("AAXChunkFuzz", "parameters", Prefixed({1}, data));
      } else {
        Put("AAXChunkFuzz", "state", Prefixed({0}, data));
        // The four bytes after the 2 are 0x7FFFFFFF in little-endian order, a claimed size of
        // 2147483647 before a payload that is far smaller.
        Put("AAXChunkFuzz", "state-size-beyond-capacity", Prefixed({2, 0xFF, 0xFF, 0xFF, 0x7F}, data));
      }
    }
  }
  {
    YAudioPluginInterface instance;
    // A bare YAudioPlugin instead of the test plug-in, so this state holds what the framework
    // itself saves.
    auto* plugin = new YAudioPlugin();
    plugin->SetControllerCount(0);
    plugin->hostSampleRate = 48000.0;
    instance.SetPlugin(plugin, YString("VST3"));
    YMemoryStream state;
    instance.SaveStateForHost(state);
    Put("YPluginStateFuzz", "saved", Contents(state));
  }
}

// Every switch MultiParameter flipped (the sections' Enable switches) and every bank MultiParameter
// on its last bank (the German styles, the highest filter steps), as a user sets them.
void SwitchEverySection(YAudioPlugin& plugin) {
  for (int32_t i = 0; i < plugin.GetMultiParameterCount(); ++i) {
    YMultiParameter& multi = *plugin.GetMultiParameter(i);
    YMultiParameterValue& value = multi.GetValueParameter();
    if (multi.mode == YMultiParameterMode::Switch) {
      // Flips about the middle: 0.0 becomes 1.0 and 1.0 becomes 0.0, so a section that is on by
      // default is switched off.
      value.SetNormalized(value.GetNormalized() < 0.5 ? 1.0 : 0.0);
    } else if (multi.mode == YMultiParameterMode::Banks) {
      value.SetNormalized(1.0);
    } else {
      // Leaves out the two steps below as well, so parameters of other modes keep their defaults.
      continue;
    }
    // The current value is brought level with the new one before it is passed on. The caller takes
    // a chunk straight afterwards, with no audio processed in between that could let the value
    // catch up.
    value.SetCurrentNormalized(value.GetNormalized());
    multi.PropagateValue(YMultiParameter::Propagate::Immediate);
  }
}

// Throws when the file can't be opened, so a preset that was not saved stops the run instead of
// giving an empty seed.
Bytes FileBytes(const YString& path) {
  std::ifstream in(path.ToUTF8(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.ToUTF8());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The state's tree in one of the forms a host block may also take: text or plain YBX.
Bytes Reformed(const Bytes& block, bool text) {
  YXMLItem tree;
  YMemoryStream in;
  // The stream reads the block's own memory, so the block must outlive it. The cast drops const
  // for the call's sake; the stream is only loaded from here.
  in.AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  // Asks for a complete load, so a state read in part is not written out again as if it were
  // whole.
  if (!tree.LoadFromStream(in).IsComplete()) throw std::runtime_error("the product's state is no tree");
  YMemoryStream out;
  if (text) {
    tree.SaveAsText(out, false, false);
  } else {
    tree.SaveToStream(out, YXMLCompression::None);
  }
  return Contents(out);
}

// The product itself: its state at the defaults, with every section switched, and with every key of
// its own set besides (bypass, oversampling, slot B, a preset folder and name), and a preset file it
// saved, each as a VST2 chunk and as a VST3 state (the preset file as the text tree it is). The
// product's blocks are compressed, where a mutation rarely survives the checksum: the state with
// every key also goes as text and as plain YBX, which the loader takes as well.
void CorvaneSeeds() {
  // The snapshots build on one another: defaults, then the switched sections, then the remaining
  // keys on top. Moving a change above an earlier chunk call would alter what that seed holds.
  auto* adapter = new YAudioPluginVSTAdapter(&SeedHost, yfuzz::NewCorvane(), 0x43727643);
  adapter->StopInterfaceTick();
  vst2::Effect* effect = adapter->GetEffect();
  // Takes a snapshot as a copy, so later changes to the plug-in don't reach it. It asks for index
  // 0 each time; the seed named as a program below holds such a block too and differs by its
  // prefix. It needs the open effect, so it can't be called after the close.
  auto chunk = [&] {
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, 0, 0, &data, 0.0f);
    if (size <= 0) throw std::runtime_error("the product saved no chunk");
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Bytes(bytes, bytes + size);
  };
  YAudioPlugin& plugin = *adapter->GetPlugin();
  // Without any MultiParameters the switching loop would do nothing and the switched seeds would
  // silently equal the defaults.
  if (plugin.GetMultiParameterCount() == 0) throw std::runtime_error("the product has no MultiParameters");
  const Bytes defaults = chunk();
  SwitchEverySection(plugin);
  const Bytes switched = chunk();
  // Saved after the switching, so the preset holds the switched sections. The path is asked for
  // with the same three arguments, which is what makes it the file just written.
  plugin.SaveGroupPresetFile(YString(), YString("Fuzz"), YString());
  const Bytes preset = FileBytes(plugin.GetPresetFilePath(YString(), YString("Fuzz"), YString()));
  plugin.SetBypass(true);
  plugin.GetSettingsBlock()->Oversampling.SetValue(2);
  plugin.ApplyOversampling(true);
  // Must come before the folder and name are set: CurrentSlot() is asked afterwards, so both texts
  // land in the slot switched to.
  plugin.ToggleCompareSlot();
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  block.CurrentFolders[block.CurrentSlot()].Items()[0] = YString("Drums");
  block.CurrentNames[block.CurrentSlot()].Items()[0] = YString("Warm");
  const Bytes everyKey = chunk();
  // The snapshots own their bytes, so the seeds can be written after the close; plugin and block
  // refer into the closed adapter and must not be used below.
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);

  Put("CorvaneVST2ChunkFuzz", "default-bank", Prefixed({0}, defaults));
  Put("CorvaneVST2ChunkFuzz", "sections-switched-program", Prefixed({1}, switched));
  Put("CorvaneVST2ChunkFuzz", "preset-file", Prefixed({0}, preset));
  Put("CorvaneVST2ChunkFuzz", "every-key-text", Prefixed({1}, Reformed(everyKey, true)));
  Put("CorvaneVST2ChunkFuzz", "every-key-ybx", Prefixed({0}, Reformed(everyKey, false)));
  // Control bytes are built as in the VST3 seeds above: 6 << 1 is 0x0C, 9 << 1 is 0x12, and 1 |
  // (63 << 1) is 0x7F, which fills the number's bits 1 to 6 and leaves 0x80 clear.
  Put("CorvaneVST3StateFuzz", "default-component-pieces", Prefixed({6 << 1}, defaults));
  Put("CorvaneVST3StateFuzz", "sections-switched-controller", Prefixed({1 | 0x80 | (4 << 1)}, switched));
  Put("CorvaneVST3StateFuzz", "preset-file-component", Prefixed({0x80 | (4 << 1)}, preset));
  Put("CorvaneVST3StateFuzz", "every-key-text-controller", Prefixed({1 | (63 << 1)}, Reformed(everyKey, true)));
  Put("CorvaneVST3StateFuzz", "every-key-ybx-pieces", Prefixed({9 << 1}, Reformed(everyKey, false)));
  Put("CorvaneVST3StateFuzz", "failing-stream", Prefixed({0xFF}, switched));
  Put("CorvanePresetFileFuzz", "preset-file", preset);
  Put("CorvanePresetFileFuzz", "every-key-state-text", Reformed(everyKey, true));
}

void TreeSeeds() {
  // One literal gives both the text seed and, parsed by Tree, the compressed YBX seed, so the two
  // forms hold the same tree.
  const std::string wholePreset =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 0=\"0.25\" 1=\"0.5\" 2=\"0.75\">"
      "<Presets><Bus name=\"Deep\">Warm/Sub</Bus></Presets></preset>\n";
  Put("YPresetFileFuzz", "whole-text", Prefixed({0}, Text(wholePreset)));
  Put("YPresetFileFuzz", "bus-text", Prefixed({1}, Text("<preset 1=\"0.125\" 2=\"1\"/>\n")));
  Put("YPresetFileFuzz", "whole-ybx", Prefixed({0}, AsYBX(*Tree(wholePreset), true)));
  // Both the bus name and its text contain parent-folder steps, where the seed above has a plain
  // folder and name.
  Put("YPresetFileFuzz", "traversal", Prefixed({0}, Text("<preset><Presets><Bus name=\"../../x\">../..</Bus></Presets></preset>")));

  // Besides ordinary entries the store has a second preset named Warm, one inside a directory and
  // one with no name at all.
  const std::string store =
      "<Fuzzpresets><preset name=\"Warm\" info=\"soft\" Probability=\"3\"><Gain v=\"0.5\"/></preset>"
      "<preset name=\"Warm\"/><Directory name=\"Sub\"><preset name=\"Deep\" Favourite=\"1\"/></Directory>"
      "<Directory name=\"Randomizer\"><preset name=\"R\"/></Directory><preset/></Fuzzpresets>";
  Put("YPresetManagerFuzz", "text", Text(store));
  Put("YPresetManagerFuzz", "ybx", AsYBX(*Tree(store), false));
  {
    // What a store writes back: every preset packed into a compressed value.
    const std::unique_ptr<YXMLItem> packed = Tree(store);
    // Changes the tree in place, which is why it gets one parsed for itself.
    YPresetManager::CompressPresets(*packed);
    Put("YPresetManagerFuzz", "packed", AsYBX(*packed, true));
  }

  // @FONTS@ goes into the seeds as it stands; nothing here replaces it. The last entry gives a
  // path of its own outside that folder.
  const std::string cache =
      "<YSystemFontCacheAll><Font Path=\"@FONTS@/Roboto-Regular.ttf\" Face=\"Roboto\"/>"
      "<Font Path=\"@FONTS@/Roboto-Bold.ttf\" Face=\"Roboto\" B=\"1\"/><Font Path=\"/nowhere.ttf\" Face=\"Gone\"/>"
      "</YSystemFontCacheAll>";
  Put("YSystemFontCacheFuzz", "text", Text(cache));
  Put("YSystemFontCacheFuzz", "ybx", AsYBX(*Tree(cache), true));
  Put("YSystemFontCacheFuzz", "one-of-two", Text("<YSystemFontCacheAll><Font Path=\"@FONTS@/Roboto-Bold.ttf\" Face=\"Roboto Bold\" B=\"1\" I=\"1\"/></YSystemFontCacheAll>"));

  // Mixes usual switches with a zero rate, a negative memory size, an attribute named Unknown and
  // a child element. DisableYBX is mere text here: Tree parses it without applying it.
  const std::string options =
      "<GPU Enable=\"0\" HDPI=\"0\" FPS=\"0\" EnablePluginKeyboardInput=\"1\" SampleMaxMemory=\"-7\" "
      "SampleRoot=\"../Samples\" DisableYBX=\"1\" Unknown=\"kept\"><Other/></GPU>";
  Put("YGUIOptionsFuzz", "text", Text(options));
  Put("YGUIOptionsFuzz", "ybx", AsYBX(*Tree(options), true));
  Put("YGUIOptionsFuzz", "fast-timer", Text("<GPU FPS=\"100000\" TabletMode=\"1\"/>"));

  {
    auto plugin = std::make_unique<YAudioPlugin>();
    plugin->SetSampleRate(48000.0);
    // The arpeggiator is given a pointer to the plug-in and then handed to it, so the plug-in has
    // to exist first.
    plugin->SetArpeggiator(std::make_unique<YArp>(plugin.get()));
    YXMLItem saved(YString("Arp"));
    // Saving is marked both on the item and in the context passed below. The OR keeps the item's
    // other flags, and the cast is needed because the operation yields an int.
    saved.SetFlags(static_cast<uint8_t>(saved.GetFlags() | YStoreContext::kSaving));
    StoreArpSettings(*plugin->GetArpeggiator(), YStoreContext{YStoreContext::kSaving, &saved}, true);
    YMemoryStream text;
    saved.SaveAsText(text, false, false);
    Put("ArpStoreFuzz", "saved-text", Contents(text));
    Put("ArpStoreFuzz", "saved-ybx", AsYBX(saved, true));
    // Holds values such as -3 octaves and channel 17, one past MIDI's sixteen, beside ordinary
    // ones.
    const std::string edited =
        "<Arp Enabled=\"1\" Steps=\"16\" Rate=\"99\" Octaves=\"-3\" Channel=\"17\" Bank=\"3\" Hold=\"1\" "
        "SequenceLength=\"1000\" Monophonic=\"1\"><Bank2/></Arp>";
    Put("ArpStoreFuzz", "out-of-range-text", Text(edited));
    Put("ArpStoreFuzz", "out-of-range-ybx", AsYBX(*Tree(edited), true));
  }
}

void PlainSeeds() {
  // Alpha masks: "MASK", width, height, 8 header bytes, then the coverage.
  auto mask = [](int32_t width, int32_t height) {
    // The header is 20 bytes: four letters and four little-endian int32 values, the last two zero.
    // Coverage runs in steps of 37 cut to a byte, so pixel 6 is 222 and pixel 7 is 259 - 256 = 3.
    // A 3x2 mask is 26 bytes long.
    Bytes bytes = {'M', 'A', 'S', 'K'};
    for (int32_t value : {width, height, 0, 0}) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
    for (int32_t i = 0; i < width * height; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
    return bytes;
  };
  Put("YAlphaMaskStreamFuzz", "plain-3x2", Prefixed({0}, mask(3, 2)));
  {
    const Bytes plain = mask(4, 4);
    // compressBound gives the worst-case size for the buffer; compress then overwrites size with
    // the length used, and the resize cuts off the unused zeros.
    uLongf size = compressBound(plain.size());
    Bytes packed(size);
    compress(packed.data(), &size, plain.data(), plain.size());
    packed.resize(size);
    Put("YAlphaMaskStreamFuzz", "zlib-4x4", Prefixed({1}, packed));
  }
  {
    const Bytes big = mask(64, 64);
    // The header promises 64 * 64 = 4096 coverage bytes, but 40 - 20 = 20 of them follow.
    Put("YAlphaMaskStreamFuzz", "claims-more", Prefixed({0}, Bytes(big.begin(), big.begin() + 40)));
  }

  // Stretches: sizes, clip, destination (int32), source (float), angle and positions, quality.
  auto stretch = [](std::initializer_list<uint8_t> sizes, std::initializer_list<int32_t> dest,
                    std::initializer_list<float> floats, uint8_t quality) {
    // Each call passes 6 size bytes, 4 integers and 7 floats, which with the quality byte makes 51
    // bytes. The lists carry no counts, so a value left out would shift all that follow.
    Bytes bytes(sizes);
    for (int32_t v : dest) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    }
    for (float f : floats) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof(bits));
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    bytes.push_back(quality);
    return bytes;
  };
  Put("YBitmapStretchFuzz", "scale-up", stretch({4, 3, 0, 0, 15, 15}, {0, 0, 11, 8}, {0, 0, 4, 3, 0.5f, 1.5f, 1.5f}, 1));
  // Both large integers fit an int32, but their difference of 4000000000 does not; the floats add
  // infinities, NaN and magnitudes far beyond int32.
  Put("YBitmapStretchFuzz", "hostile-floats",
      stretch({5, 5, 2, 2, 9, 9}, {-7, 3, 2000000000, -2000000000},
              {INFINITY, -1e30f, NAN, 3.0f, -INFINITY, NAN, 1e38f}, 2));

  Put("YMarkupTextFuzz", "tags", Prefixed({0}, Text("<b>Bold</b> &amp; <br>line<br/>x &lt;y&gt; <font color=\"#f00\">red")));
  Bytes wide = {1};
  for (char16_t unit : std::u16string(u"<i>\u00e9t\u00e9</i>&#x263A;\xD800<")) {
    wide.push_back(static_cast<uint8_t>(unit));
    wide.push_back(static_cast<uint8_t>(unit >> 8));
  }
  Put("YMarkupTextFuzz", "wide", wide);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane_fuzz_seeds <source root>\n");
    return 2;
  }
  const fs::path root(argv[1]);
  gCorpus = root / "tests/fuzz/corpus";
  // Checked before anything is written, because Put creates missing folders and a wrong argument
  // would otherwise grow a new corpus tree there.
  if (!fs::is_directory(gCorpus)) {
    std::fprintf(stderr, "corvane_fuzz_seeds: %s is not the source root\n", argv[1]);
    return 2;
  }
  // The groups don't depend on one another. An exception in one ends the program, and seeds
  // already written stay on disk.
  AudioSeeds(root);
  AdapterSeeds();
  CorvaneSeeds();
  TreeSeeds();
  PlainSeeds();
  return 0;
}
