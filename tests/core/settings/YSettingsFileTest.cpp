/*
 * Saves one settings tree in each supported form and checks that loading finds the form by itself
 * and gives back an equal tree. The forms are YBX and XML text, each raw or zlib-compressed, and a
 * one-line "$" encoding that can wrap any of them, itself included. BuildTree makes the reference
 * tree, Save collects a writer's bytes, EncodedLine adds a wrapping and LoadFrom reads the result
 * back. Bad input ends in one of two ways, false or a YException, and the tests keep the two
 * apart. The file tests add that a failed save leaves the old file as it was.
 */
#include "core/settings/YSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/streams/YFileStream.h"
#include "core/settings/YResourceEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

using namespace settings_test;

namespace {

// ASCII names; values without leading, trailing or repeated blanks, so that text forms keep them.
void BuildTree(YXMLItem& root) {
  // Expects an empty root, because the subitems are appended: a second call on the same item would
  // double them. The attributes cover an integer, a string with characters that XML must escape,
  // and a fraction.
  root.SetName(YString("CorvaneSettings"));
  root.SetAttribute(YHashedName(YString("version")), YVariant(int32_t{3}));
  root.SetAttribute(YHashedName(YString("name")), YVariant(YString("Warm <bus> & 'glue'")));
  root.SetAttribute(YHashedName(YString("gain")), YVariant(-2.5));
  // Four siblings share one name, so a form that lost their order would be caught by their values,
  // which run from "band value 0" to "band value 33". Each also has a child with no value at all.
  for (int i = 0; i < 4; ++i) {
    YXMLItem& band = root.AppendSubitem(YString("band"));
    band.SetAttribute(YHashedName(YString("index")), YVariant(int32_t{i}));
    band.SetValue(YVariant(YString::FromUTF8("band value " + std::to_string(i * 11) + " caf\xC3\xA9")));
    band.AppendSubitem(YString("empty"));
  }
  root.AppendSubitem(YString("notes")).SetValue(YVariant(YString("a\nsecond line")));
}

Bytes Save(const std::function<void(YMemoryStream&)>& save) {
  YMemoryStream stream;
  save(stream);
  return Contents(stream);
}

// Wraps the bytes once more. The line end is the caller's choice because "\r\n", "\n" and none at
// all must be accepted.
Bytes EncodedLine(const Bytes& bytes, const char* lineEnd) {
  const YString text = EncodeBinaryText(bytes.data(), static_cast<int64_t>(bytes.size()), true);
  return ToBytes(Utf8(text) + lineEnd);
}

// Puts the prefix before the data and starts the load behind it, so a loader that went back to
// position 0 instead of its starting position would read the prefix and fail.
bool LoadFrom(YXMLItem& item, const Bytes& bytes, const std::string& prefix = "") {
  YMemoryStream stream;
  Bytes all = ToBytes(prefix);
  all.insert(all.end(), bytes.begin(), bytes.end());
  Load(stream, all);
  stream.Seek(static_cast<int64_t>(prefix.size()), kSeekStart);
  return static_cast<bool>(item.LoadFromStream(stream));
}

// Visits the root and everything below it and stops at the first value of another type. Items
// without a value count too: in a tree read from text they must also report a string.
bool AllStrings(const YXMLItem& root) {
  for (const YXMLItem* i = &root; i != nullptr; i = YXMLItem::NextInTree(i, &root)) {
    if (!i->GetValue().IsString()) return false;
    for (const YXMLAttribute* a = i->GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
      if (!a->GetValue().IsString()) return false;
    }
  }
  return true;
}

// A fresh directory for one test, removed afterwards.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    // The name of the running test keeps directories apart. It comes from googletest's current
    // test, so an object of this class can be made only while a test runs.
    path_ = std::filesystem::temp_directory_path() /
            ("ysettings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name, as EntryCount relies on an
    // empty start.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Counts direct entries only: a folder with a file in it is one.
  size_t EntryCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

TEST(YSettingsFileTest, EveryFormLoadsBackEqualFromTheStreamPosition) {
  // Fixes the switch to YBX for the whole test, since SaveToStream writes text when it is on.
  DisableYBXGuard ybx(false);
  YXMLItem root;
  BuildTree(root);
  const Bytes compressedYBX = Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::Zlib); });
  const Bytes rawYBX = Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::None); });
  const Bytes compressedText = Save([&](YMemoryStream& s) { root.SaveAsText(s, true, false); });
  const Bytes indentedText = Save([&](YMemoryStream& s) { root.SaveAsText(s, false, false); });
  const Bytes compactText = Save([&](YMemoryStream& s) { root.SaveAsText(s, false, true); });
  const Bytes line = ToBytes(Utf8(root.SaveToEncodedText()));
  const Bytes lineInLine = EncodedLine(line, "\r\n");
  const Bytes textLine = EncodedLine(indentedText, "\n");
  // The bytes are held by reference, so the vectors above must outlive the table.
  struct Form {
    const char* name;
    const Bytes& bytes;
    bool typed;  // YBX keeps the value types; text gives strings
  };
  const Form forms[] = {
      {"compressed YBX", compressedYBX, true}, {"raw YBX", rawYBX, true},
      {"compressed text", compressedText, false}, {"indented text", indentedText, false},
      {"compact text", compactText, false}, {"$ line", line, true},
      {"$ line in a $ line", lineInLine, true}, {"$ line of text", textLine, false},
  };
  for (const Form& form : forms) {
    for (const std::string prefix : {"", "RIFF\x01\x02header"}) {
      SCOPED_TRACE(std::string(form.name) + " after " + std::to_string(prefix.size()) + " bytes");
      // Starts with a name and a subitem of its own, so a load that merged instead of replacing
      // would not compare equal.
      YXMLItem back(YString("stale"));
      back.AppendSubitem(YString("stale"));
      EXPECT_TRUE(LoadFrom(back, form.bytes, prefix));
      // Compare looks past value types: the number 3 in the tree equals the "3" read from text.
      // Only the AllStrings check therefore shows whether a form kept the types.
      EXPECT_EQ(back.Compare(root), 0);
      EXPECT_EQ(AllStrings(back), !form.typed);
    }
  }
  EXPECT_EQ(line[0], '$');
  EXPECT_EQ(Utf8(root.SaveToEncodedText()).find_first_of("\r\n"), std::string::npos);
}

TEST(YSettingsFileTest, DisableYBXWritesText) {
  YXMLItem root;
  BuildTree(root);
  DisableYBXGuard ybx(true);
  const Bytes plain = Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::None); });
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(ToText(plain).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CorvaneSettings", 0), 0u);
  // The two modes differ in layout: without compression the output equals the indented text, while
  // the zlib form below holds the compact text.
  EXPECT_EQ(plain, Save([&](YMemoryStream& s) { root.SaveAsText(s, false, false); }));
  const Bytes packed = Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::Zlib); });
  EXPECT_EQ(Inflate(packed), Save([&](YMemoryStream& s) { root.SaveAsText(s, false, true); }));
  // The clipboard form wraps compressed text then.
  YXMLItem back;
  EXPECT_TRUE(LoadFrom(back, ToBytes(Utf8(root.SaveToEncodedText()))));
  EXPECT_EQ(back.Compare(root), 0);
  EXPECT_TRUE(AllStrings(back));
}

TEST(YSettingsFileTest, DataOfNoFormReturnsFalseWithAnEmptyTree) {
  YXMLItem item(YString("stale"));
  // A first byte that begins no form gives false, not an exception, and the old name and subitems
  // are gone by then.
  EXPECT_FALSE(LoadFrom(item, {0x01}));
  EXPECT_TRUE(item.GetName().IsEmpty());
  EXPECT_EQ(item.GetSubitemCount(), 0);
  // Words without markup and a "$" line of garbage match nothing either.
  EXPECT_FALSE(LoadFrom(item, ToBytes("just some words")));
  EXPECT_FALSE(LoadFrom(item, ToBytes("$QUJD\n")));
  // An empty stream has no first byte to read.
  const YException e = CatchYException([&] { LoadFrom(item, {}); });
  EXPECT_EQ(MessageOf(e), "Could not read the required data from stream.");
  // A lone "$" has no line to decode.
  EXPECT_THROW(LoadFrom(item, ToBytes("$")), YException);
}

TEST(YSettingsFileTest, RefusesDollarLinesNestedTooDeeply) {
  YXMLItem root(YString("r"));
  Bytes bytes = ToBytes(Utf8(root.SaveToEncodedText()));
  // SaveToEncodedText already makes one level, so the loop starts at 1 and stops at exactly the
  // permitted depth. One more wrapping below must throw.
  for (int i = 1; i < YSettingsFile::kMaxEncodedNesting; ++i) bytes = EncodedLine(bytes, "");
  YXMLItem back;
  EXPECT_TRUE(LoadFrom(back, bytes));
  EXPECT_EQ(back.Compare(root), 0);
  bytes = EncodedLine(bytes, "");
  EXPECT_THROW(LoadFrom(back, bytes), YException);
}

TEST(YSettingsFileTest, FilesSaveAtomicallyAndLoadBack) {
  TemporaryDirectory directory;
  const std::string path = directory.File("preset.ybx");
  const YString name = YString::FromUTF8(path);
  YXMLItem root;
  BuildTree(root);
  for (bool disable : {false, true}) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE(std::to_string(disable) + std::to_string(compress));
      DisableYBXGuard ybx(disable);
      // Longer than some of the new files, so a save that wrote over the start without replacing
      // the rest would leave a tail behind.
      WriteWholeFile(path, "previous content that is longer than some of the new files ..........");
      root.SaveToFile(name, compress);
      YXMLItem back;
      EXPECT_TRUE(back.LoadFromFile(name));
      EXPECT_EQ(back.Compare(root), 0);
      // SaveToFile shows readable XML in one of the four combinations only: YBX disabled and no
      // compression.
      EXPECT_EQ(ReadWholeFile(path).rfind("<?xml", 0) == 0, disable && !compress);
      root.SaveToTextFile(name, compress);
      // SaveToTextFile does not depend on the switch, so compression alone decides here.
      EXPECT_EQ(ReadWholeFile(path).rfind("<?xml", 0) == 0, !compress);
      EXPECT_TRUE(back.LoadFromFile(name));
      EXPECT_EQ(back.Compare(root), 0);
      EXPECT_EQ(directory.EntryCount(), 1u);  // no temporary file is left behind
    }
  }
  // A file that cannot be opened is reported by an exception, unlike content of an unknown form,
  // which gives false.
  const YException e = CatchYException([&] { static_cast<void>(YXMLItem().LoadFromFile(YString::FromUTF8(directory.File("missing")))); });
  EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
}

TEST(YSettingsFileTest, FailedSavesLeaveThePreviousFileWhole) {
  TemporaryDirectory directory;
  const std::string path = directory.File("state.xml");
  WriteWholeFile(path, "old");
  // A tree that cannot be written as text: the file is not touched.
  YXMLItem bad(YString("r"));
  // A blank is not allowed in an XML attribute name, so the text writer must refuse this tree.
  bad.SetAttribute(YHashedName(YString("two words")), YVariant(1));
  {
    // Sends SaveToFile through the text writer for this block only. SaveToTextFile below writes
    // text without it.
    DisableYBXGuard ybx(true);
    EXPECT_THROW(bad.SaveToFile(YString::FromUTF8(path), false), YException);
  }
  EXPECT_THROW(bad.SaveToTextFile(YString::FromUTF8(path), true), YException);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(directory.EntryCount(), 1u);

  // The rename cannot replace a directory: the temporary file goes, the directory stays.
  const std::string folder = directory.File("folder");
  std::filesystem::create_directory(folder);
  // The file inside shows afterwards that the folder was neither removed nor emptied.
  WriteWholeFile(folder + "/inside", "kept");
  const YXMLItem good(YString("r"));
  const YException replaced = CatchYException([&] { good.SaveToFile(YString::FromUTF8(folder), false); });
  EXPECT_NE(MessageOf(replaced).find("could not be replaced"), std::string::npos) << MessageOf(replaced);
  EXPECT_EQ(ReadWholeFile(folder + "/inside"), "kept");
  // The two entries are state.xml and the folder; a temporary file left behind would be a third.
  EXPECT_EQ(directory.EntryCount(), 2u);

  // A target in a missing directory cannot be created.
  const YException created = CatchYException([&] { good.SaveToFile(YString::FromUTF8(directory.File("no/such")), false); });
  EXPECT_EQ(created.GetCode(), kErrorOpenFailed);
  EXPECT_THROW(good.SaveToFile(YString(), false), YException);
}

TEST(YSettingsFileTest, HostileInputNeverCrashesOrHangs) {
  DisableYBXGuard ybx(false);
  YXMLItem root;
  BuildTree(root);
  // One sample each of raw YBX, compressed YBX, indented text and a "$" line, so the edits start
  // from data that does load.
  const Bytes fixtures[] = {
      Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::None); }),
      Save([&](YMemoryStream& s) { root.SaveToStream(s, YXMLCompression::Zlib); }),
      Save([&](YMemoryStream& s) { root.SaveAsText(s, false, false); }),
      ToBytes(Utf8(root.SaveToEncodedText())),
  };
  std::mt19937 random(20240611);
  int32_t loaded = 0;
  for (const Bytes& fixture : fixtures) {
    for (int round = 0; round < 600; ++round) {
      Bytes bytes = fixture;
      const int edits = 1 + static_cast<int>(random() % 4);
      // The loop ends once the bytes are gone, because the position is taken modulo the size. A
      // cut at position 0 can bring that about after the first edit.
      for (int k = 0; k < edits && !bytes.empty(); ++k) {
        const size_t at = random() % bytes.size();
        switch (random() % 5) {
          // The edits are a flipped bit, a random byte, a cut, a removed byte and an inserted one.
          // The inserted character comes from seven that include "<", ">" and "$", which mean
          // something in the text and line forms, and "X", which opens an item in YBX.
          case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
          case 1: bytes[at] = static_cast<uint8_t>(random()); break;
          case 2: bytes.resize(at); break;
          case 3: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
          default: bytes.insert(bytes.begin() + static_cast<long>(at), "X/~<>\"$"[random() % 7]); break;
        }
      }
      YXMLItem item;
      try {
        // False and a YException are both acceptable here; only a crash, a hang or another
        // exception type fails the round.
        if (LoadFrom(item, bytes)) ++loaded;
      } catch (const YException&) {
      }
      // Each reader on its own, too.
      for (int reader = 0; reader < 2; ++reader) {
        // A new stream for each reader, so both start at the first byte. Called directly, they
        // skip the detection of the form and so also meet data meant for the other.
        YMemoryStream stream;
        Load(stream, bytes);
        try {
          if (reader == 0) item.ReadYBXStream(stream);
          if (reader == 1) static_cast<void>(item.ParseText(stream));
        } catch (const YException&) {
        }
      }
    }
  }
  EXPECT_GT(loaded, 0);
  // Deep nesting in every form is a format error, never a stack overflow.
  std::string deepText;
  // The YBX signature, then a root item: "X", the name "r" and a closing zero byte. Each pass
  // below opens one more item in the same way and closes none, 100000 levels in all.
  Bytes deepYBX = {0x00, 'Y', 'B', 'X', 'X', 'r', 0};
  for (int i = 0; i < 100000; ++i) {
    deepText += "<e>";
    deepYBX.insert(deepYBX.end(), {'X', 'e', 0});
  }
  YXMLItem item;
  // The limit on depth shows as false from the loader, like other data that it cannot make sense
  // of.
  EXPECT_FALSE(LoadFrom(item, ToBytes(deepText)));
  EXPECT_FALSE(LoadFrom(item, deepYBX));
}

TEST(YResourceEntryTest, OpenStreamReadsFromTheStartEveryTime) {
  std::string content;
  for (int i = 0; i < 2000; ++i) content += "resource bytes " + std::to_string(i) + "\n";
  // Filled by the zlib stream in the inner block, which is finished and closed before the packed
  // bytes are read.
  YMemoryStream packed;
  {
    YZLIBStream zlib;
    zlib.Open(&packed, true, 100);
    zlib.Write(content.data(), static_cast<int64_t>(content.size()));
    zlib.Finish();
    zlib.Close();
  }
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    YResourceEntry entry;
    const Bytes stored = compressed ? Contents(packed) : ToBytes(content);
    // Writing leaves the entry's position at the end of its data, so even the first OpenStream has
    // to go back to the start.
    entry.GetData().Write(stored.data(), static_cast<int64_t>(stored.size()));
    entry.SetCompressed(compressed);
    for (int pass = 0; pass < 2; ++pass) {
      YStream* stream = entry.OpenStream();
      // Ten bytes more than the content, so a read that ran past its end would return too large a
      // count.
      std::string read(content.size() + 10, '\0');
      // The first pass stops half-way; the second must still start at the beginning.
      const int64_t want = pass == 0 ? 100 : static_cast<int64_t>(read.size());
      const int64_t n = stream->Read(read.data(), want);
      EXPECT_EQ(read.substr(0, static_cast<size_t>(n)), content.substr(0, static_cast<size_t>(n)));
      EXPECT_EQ(n, pass == 0 ? 100 : static_cast<int64_t>(content.size()));
    }
  }
}
