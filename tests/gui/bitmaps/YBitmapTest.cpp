/*
 * Exercises bitmap lifetime, the YIMG and PNG readers and the built-in icons, mostly on pictures
 * built in memory. Loads go through two helpers that wrap a byte vector in a short-lived stream.
 * IsEmptyBitmap defines the state that freeing must give and that a failed load must leave, so
 * most failure tests end with it. Ownership is observed through objects that count their own
 * deaths and through a bitmap class that counts its allocations and frees. A last test feeds
 * thousands of randomly damaged files to both readers and accepts just two outcomes: a picture of
 * the original size, or a YException with an empty bitmap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "gui/bitmaps/YBitmap.h"
#include "gui/bitmaps/YBitmapTestSupport.h"
#include "gui/bitmaps/YFileTypeIconImages.h"

using core_test::ExpectThrows;
using gui_test::Bytes;

namespace {

// Counts its destructions; may hang a further owned object on a bitmap while it dies.
class CountedObject : public YTaggedObject {
 public:
  // Keeps a reference to the counter, so the counter must outlive the object. With the default
  // null hangOn, the destructor does nothing but count.
  explicit CountedObject(int& deaths, YBitmap* hangOn = nullptr) : deaths_(deaths), hangOn_(hangOn) {}
  ~CountedObject() override {
    ++deaths_;
    if (hangOn_ != nullptr) {
      // A negative index means that no entry is free, and then nothing is hung on. The late object
      // gets no hangOn of its own, so the chain stops after one extra death on the same counter.
      const int32_t free = hangOn_->Entries().FindFree();
      if (free >= 0) hangOn_->Entries().Set(free, YTag("late"), new CountedObject(deaths_), YObjectKind::Owned);
    }
  }

 private:
  int& deaths_;
  YBitmap* hangOn_;
};

// A bitmap whose storage is counted, to tell destruction in place from destruction and freeing.
class CountedStorageBitmap : public YBitmap {
 public:
  // A new expression for this class picks this operator instead of the global one. It counts and
  // then forwards, so the storage comes from the usual heap.
  static void* operator new(size_t size) {
    ++allocations;
    return ::operator new(size);
  }
  // A delete through a YBitmap pointer gets here only because the destructor is virtual: the
  // language then looks up operator delete in the dynamic type.
  static void operator delete(void* block) noexcept {
    ++frees;
    ::operator delete(block);
  }
  // Shared by all objects of the class, so a test has to reset both counters before it relies on
  // them.
  static int allocations;
  static int frees;
};
int CountedStorageBitmap::allocations = 0;
int CountedStorageBitmap::frees = 0;

::testing::AssertionResult IsEmptyBitmap(const YBitmap& bitmap) {
  // The checks stop at the first mismatch, and its text becomes the failure message of the calling
  // test.
  if (bitmap.Width() != 0 || bitmap.Height() != 0) return ::testing::AssertionFailure() << "size not 0 x 0";
  if (bitmap.Pixels() != nullptr) return ::testing::AssertionFailure() << "pixels still set";
  // Right and bottom are inclusive edges, so a 0 x 0 bitmap has the clip 0 - 1 = -1 on both,
  // whereas 0 would still cover one pixel.
  if (!(bitmap.GetClipRect() == YRect{0, 0, -1, -1})) return ::testing::AssertionFailure() << "clip not empty";
  if (bitmap.GetGDIBitmap() != nullptr || bitmap.GetGDIBitmapWithAlpha() != nullptr)
    return ::testing::AssertionFailure() << "GDI object set";
  return ::testing::AssertionSuccess();
}

// Copies the first n bytes. n must not exceed the size, or the end iterator would lie outside the
// vector.
Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

// The stream dies on return, so whatever a test reads from the bitmap afterwards must be held by
// the bitmap itself. An exception from the reader passes through to the caller.
void LoadYIMGBytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadYIMG(stream);
}

void LoadPNGBytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadPNG(stream);
}

}  // namespace

TEST(YBitmapTest, NewBitmapIsEmptyWithFactorOne) {
  YBitmap bitmap;
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  EXPECT_EQ(bitmap.GetResolutionFactor(), 1);
  EXPECT_TRUE(bitmap.FollowsInterfaceScale());
  EXPECT_FALSE(bitmap.IsChanged());
  EXPECT_FALSE(bitmap.IsPaletted());
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  for (int32_t i = 0; i < YBitmap::kTaggedEntryCount; ++i) EXPECT_TRUE(bitmap.Entries()[i].IsFree());
}

TEST(YBitmapTest, BitmapWithoutPixelsIsDestroyedQuietly) {
  // Allocated on the heap because Destroy is asked below to give the storage back as well; a local
  // object would be destroyed twice.
  YBitmap* bitmap = new YBitmap;
  bitmap->Free();  // freeing an empty bitmap releases nothing
  EXPECT_TRUE(IsEmptyBitmap(*bitmap));
  EXPECT_EQ(YBitmap::Destroy(bitmap, YFreeStorage::Yes), bitmap);
}

TEST(YBitmapTest, OwnedObjectsAreDeletedExactlyOnce) {
  int ownedDeaths = 0;
  int borrowedDeaths = 0;
  int derivedDeaths = 0;
  // Declared outside the inner block, so it outlives the bitmap that borrows it. Its own
  // destructor runs after the expectations, which is why its count can be required to be 0.
  CountedObject borrowed(borrowedDeaths);
  {
    // The block ends the bitmap's life before the counters are read.
    YBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Entries().Set(2, YTag("ownd"), new CountedObject(ownedDeaths), YObjectKind::Owned);
    bitmap.Entries().Set(5, YTag("brwd"), &borrowed, YObjectKind::Borrowed);
    // The derived object hangs one more owned object on the bitmap while it dies: the entries are
    // released once more after it, so that one goes too.
    bitmap.SetDerivedObject(new CountedObject(derivedDeaths, &bitmap));
  }
  EXPECT_EQ(ownedDeaths, 1);
  EXPECT_EQ(borrowedDeaths, 0);
  // One death is the derived object's own; the other is the late object it put into a free entry.
  // A count of 1 would mean that the late object leaked.
  EXPECT_EQ(derivedDeaths, 2);  // the derived object and the one it left behind
}

TEST(YBitmapTest, FreeReleasesPixelsAndDerivedObjectAndEmptiesTheBitmap) {
  int deaths = 0;
  YBitmap bitmap;
  bitmap.SetSize(5, 3);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  // Full clip of a 5 x 3 bitmap with inclusive edges: right is 5 - 1 = 4, bottom is 3 - 1 = 2.
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 4, 2}));
  EXPECT_TRUE(bitmap.IsChanged());
  bitmap.SetDerivedObject(new CountedObject(deaths));
  bitmap.Free();
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  // Read while the bitmap is still alive, so the death is due to Free and not to the bitmap's
  // destructor.
  EXPECT_EQ(deaths, 1);
  bitmap.SetSize(2, 2);  // the same object takes pixels again
  EXPECT_NE(bitmap.Pixels(), nullptr);
}

TEST(YBitmapTest, DestroyInPlaceKeepsStorageAndDestroyWithFreeReleasesIt) {
  int deaths = 0;
  // Static counters keep their values when the tests are repeated in one process, so they start
  // from 0 here.
  CountedStorageBitmap::allocations = CountedStorageBitmap::frees = 0;

  auto* inPlace = new CountedStorageBitmap;
  inPlace->SetSize(3, 3);
  inPlace->Entries().Set(0, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);
  // After this call inPlace is raw storage: the destructor has run, and the pointer may only be
  // compared or handed to the matching operator delete.
  EXPECT_EQ(YBitmap::Destroy(inPlace, YFreeStorage::No), inPlace);
  EXPECT_EQ(deaths, 1);                        // destroyed ...
  EXPECT_EQ(CountedStorageBitmap::frees, 0);   // ... but the storage is still the caller's
  // Calls the operator directly. A delete expression would run the destructor a second time. This
  // is the first of the two frees counted at the end.
  CountedStorageBitmap::operator delete(inPlace);

  auto* freed = new CountedStorageBitmap;
  freed->Entries().Set(3, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);
  EXPECT_EQ(YBitmap::Destroy(freed, YFreeStorage::Yes), freed);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(CountedStorageBitmap::allocations, 2);
  // One free was made by hand above and one by Destroy with YFreeStorage::Yes, matching the two
  // allocations.
  EXPECT_EQ(CountedStorageBitmap::frees, 2);
}

TEST(YBitmapTest, CopyFromCopiesPixelsSizeClipAndFactor) {
  YBitmap source;
  LoadYIMGBytes(source, gui_test::MakeYIMG(3, 2, gui_test::TestPixels(3, 2)));
  // Smaller than the full clip {0, 0, 2, 1}, so a copy that merely worked out its clip from the
  // size would be noticed.
  source.SetClipRect({1, 0, 2, 1});
  source.SetResolutionFactor(2);
  YBitmap copy;
  copy.CopyFrom(source);
  ASSERT_EQ(copy.Width(), 3);
  ASSERT_EQ(copy.Height(), 2);
  // Four bytes per pixel, so 3 * 2 * 4 = 24 bytes. The sizes are asserted first because a smaller
  // copy would be read past its end.
  EXPECT_EQ(std::memcmp(copy.Pixels(), source.Pixels(), 3 * 2 * 4), 0);
  // The copy needs a block of its own; with a shared one the comparison above would pass
  // trivially.
  EXPECT_NE(copy.Pixels(), source.Pixels());
  EXPECT_EQ(copy.GetClipRect(), (YRect{1, 0, 2, 1}));
  EXPECT_EQ(copy.GetResolutionFactor(), 2);
}

// ---- YIMG ----

TEST(YBitmapTest, LoadYIMGReadsPixelsInBlueGreenRedAlphaOrder) {
  const auto pixels = gui_test::TestPixels(7, 5);
  for (int level : {1, 6, 9}) {  // any compression level
    YBitmap bitmap;
    LoadYIMGBytes(bitmap, gui_test::MakeYIMG(7, 5, pixels, level));
    ASSERT_EQ(bitmap.Width(), 7);
    ASSERT_EQ(bitmap.Height(), 5);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 6, 4}));
    EXPECT_EQ(std::memcmp(bitmap.Pixels(), pixels.data(), pixels.size() * 4), 0);
    // Pixels lie row by row from the top without padding: column 3 of row 2 in a 7-wide picture is
    // index 2 * 7 + 3 = 17.
    EXPECT_EQ(bitmap.Pixel(3, 2), pixels[2 * 7 + 3]);
  }
  // The byte order itself: blue first.
  YBitmap bitmap;
  // Four different channel values let the raw bytes show the order: offset 0 must hold blue, 1,
  // and offset 3 alpha, 4.
  LoadYIMGBytes(bitmap, gui_test::MakeYIMG(1, 1, {gui_test::Bgra(1, 2, 3, 4)}));
  const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Pixels());
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}

TEST(YBitmapTest, LoadYIMGEdgeSizes) {
  YBitmap bitmap;
  // A side of 0 is a valid picture and not an error: the load returns normally and the bitmap is
  // empty, although the other side is 9.
  LoadYIMGBytes(bitmap, gui_test::MakeYIMG(0, 9, {}));
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  // The largest side the header allows.
  const std::vector<uint32_t> row(262144, gui_test::Bgra(9, 8, 7, 6));
  LoadYIMGBytes(bitmap, gui_test::MakeYIMG(262144, 1, row));
  EXPECT_EQ(bitmap.Width(), 262144);
  // The last pixel shows that the row was read to its end, 262144 * 4 = 1048576 bytes.
  EXPECT_EQ(bitmap.Pixel(262143, 0), row.back());
}

TEST(YBitmapTest, LoadYIMGRefusesBadHeaders) {
  const char* corrupt = "YIMG file is corrupt.";
  const char* unknown = "Unknown YIMG file type. Please update the software.";
  // A short read reports code 256 and a refused header code 0. The header is 36 bytes long, so 35
  // are one too few. For 65536 x 16385 both sides are within the limit, but the pixel block takes
  // 65536 * 16385 * 4 = 4295229440 bytes, 262144 more than 2^32.
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
    int32_t code;
  } cases[] = {
      {"35 header bytes", Head(gui_test::YIMGHeader(1, 1, 0), 35), "Could not read the required data from stream.", 256},
      {"no bytes", Bytes(), "Could not read the required data from stream.", 256},
      {"wrong magic", gui_test::YIMGHeader(1, 1, 0, 0, "YIMH"), corrupt, 0},
      {"width 262145", gui_test::YIMGHeader(262145, 1, 0), corrupt, 0},
      {"negative height", gui_test::YIMGHeader(1, -1, 0), corrupt, 0},
      {"negative width", gui_test::YIMGHeader(-5, 1, 0), corrupt, 0},
      // The sides pass, the pixel block would not fit in 32 bits of bytes.
      {"262144 x 262144", gui_test::YIMGHeader(262144, 262144, 0), corrupt, 0},
      {"65536 x 16385", gui_test::YIMGHeader(65536, 16385, 0), corrupt, 0},
      {"JPEG type 1", gui_test::YIMGHeader(1, 1, 1), unknown, 0},
      {"JPEG with alpha type 2", gui_test::YIMGHeader(1, 1, 2), unknown, 0},
      {"type 3", gui_test::YIMGHeader(1, 1, 3), unknown, 0},
      {"type -1", gui_test::YIMGHeader(1, 1, -1), unknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new bitmap, so the check after the exception shows that a refused header
    // allocated nothing that stays behind.
    YBitmap bitmap;
    ExpectThrows([&] { LoadYIMGBytes(bitmap, c.bytes); }, c.message, c.code);
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

TEST(YBitmapTest, LoadYIMGWithTooFewPixelsFailsAndLeavesTheBitmapEmpty) {
  // A full zlib stream of fewer bytes than the header promises: the short read.
  Bytes small = gui_test::MakeYIMG(4, 4, gui_test::TestPixels(4, 4));
  // The header promises 4 * 5 * 4 = 80 bytes of pixels, while the data appended below inflates to
  // 4 * 4 * 4 = 64. The compressed stream itself is intact, so only the count can reveal the lie.
  Bytes lying = gui_test::YIMGHeader(4, 5, 0);
  // Skips the 36 header bytes of the honest file and takes only its compressed data.
  lying.insert(lying.end(), small.begin() + 36, small.end());
  YBitmap bitmap;
  // Gives the bitmap pixels beforehand, so the check below also proves that a failed load drops
  // the old picture.
  bitmap.SetSize(2, 2);
  ExpectThrows([&] { LoadYIMGBytes(bitmap, lying); }, "Could not read the required data from stream.", 256);
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  // Cut compressed data and damaged compressed data fail with a YException too.
  for (size_t cut : {36 + (small.size() - 36) / 2, size_t{40}, size_t{36}}) {
    // The cuts keep half of the compressed data, then four bytes of it, then none but the whole
    // header.
    const Bytes truncated = Head(small, cut);
    // Only the exception type is required, since the message may depend on where the data stops.
    EXPECT_THROW(LoadYIMGBytes(bitmap, truncated), YException) << cut;
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

TEST(YBitmapTest, LoadYIMGFromMemoryBorrowsTheBlock) {
  const Bytes file = gui_test::MakeYIMG(2, 3, gui_test::TestPixels(2, 3));
  // A second copy of the file, to show that the loader leaves the caller's block unchanged.
  const Bytes before = file;
  YBitmap bitmap;
  bitmap.LoadYIMGFromMemory(file.data(), static_cast<int64_t>(file.size()));
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(file, before);
  // 20 bytes end inside the 36-byte header. The size argument must be obeyed even though the block
  // behind the pointer is longer.
  ExpectThrows([&] { bitmap.LoadYIMGFromMemory(file.data(), 20); }, "Could not read the required data from stream.", 256);
}

TEST(YBitmapTest, EveryBuiltInIconIsAThirtyTwoPixelTypeZeroImage) {
  const YEmbeddedImage* icons[] = {&yfiletypeicons::kHomeFolderIcon, &yfiletypeicons::kDocumentsIcon,
                                   &yfiletypeicons::kDownloadsIcon,   &yfiletypeicons::kDesktopIcon,
                                   &yfiletypeicons::kFolderIcon,      &yfiletypeicons::kAudioFileIcon,
                                   &yfiletypeicons::kImageFileIcon,   &yfiletypeicons::kTextFileIcon,
                                   &yfiletypeicons::kFileIcon};
  for (const YEmbeddedImage* icon : icons) {
    YBitmap bitmap;
    bitmap.LoadYIMGFromMemory(icon->bytes, icon->size);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 32);
    // Offset 36 is the first byte after the header, where the compressed data starts.
    EXPECT_EQ(icon->bytes[36], 0x78);  // zlib at the highest level, as the compiled-in images are
    EXPECT_EQ(icon->bytes[37], 0xDA);
  }
}

// ---- PNG ----

TEST(YBitmapTest, LoadPNGConvertsEveryColourTypeToBlueGreenRedAlpha) {
  YBitmap bitmap;
  LoadPNGBytes(bitmap, gui_test::MakeTestPNG(6, 4));
  ASSERT_EQ(bitmap.Width(), 6);
  ASSERT_EQ(bitmap.Height(), 4);
  const auto pixels = gui_test::TestPixels(6, 4);
  EXPECT_EQ(std::memcmp(bitmap.Pixels(), pixels.data(), pixels.size() * 4), 0);

  // Four grey samples of a 2 x 2 picture. The one at (1, 0) is 85, which must appear in all three
  // colour channels, with alpha 255 because the file has none.
  const uint8_t grey[4] = {0, 85, 170, 255};
  LoadPNGBytes(bitmap, gui_test::MakePNG(2, 2, PNG_FORMAT_GRAY, grey));
  EXPECT_EQ(bitmap.Pixel(1, 0), gui_test::Bgra(85, 85, 85, 255));
  // Samples in red, green, blue order. The first pixel, 10, 20, 30, must come out as blue 30,
  // green 20, red 10, so a reader that forgets to swap fails.
  const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
  LoadPNGBytes(bitmap, gui_test::MakePNG(2, 1, PNG_FORMAT_RGB, rgb));
  EXPECT_EQ(bitmap.Pixel(0, 0), gui_test::Bgra(30, 20, 10, 255));
  EXPECT_EQ(bitmap.Pixel(1, 0), gui_test::Bgra(60, 50, 40, 255));
}

TEST(YBitmapTest, LoadPNGRefusesWhatIsNotAReadablePNG) {
  const Bytes good = gui_test::MakeTestPNG(8, 8);
  Bytes badChecksum = good;
  // A PNG has an 8-byte signature, then the header chunk with its checksum at offsets 29 to 32.
  // The flipped bit is in that checksum, so the header fields themselves stay valid.
  badChecksum[30] ^= 0x40;  // inside the header chunk
  // A header whose sides pass libpng's limits but whose pixel block exceeds 32 bits of bytes.
  Bytes huge = good;
  for (int i = 0; i < 2; ++i) {
    // Width is stored at offsets 16 to 19 and height at 20 to 23, highest byte first: 70000
    // becomes 00 01 11 70 in hex. The pixel block would take 70000 * 70000 * 4 = 19600000000
    // bytes.
    const uint32_t side = 70000;
    for (int k = 0; k < 4; ++k) huge[16 + 4 * i + k] = static_cast<uint8_t>(side >> (24 - 8 * k));
  }
  // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from offset 12. Without a
  // new one the file would be refused for its checksum and the size would never be tested.
  const uLong crc = crc32(0, huge.data() + 12, 17);
  for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes()},
      {"text", core_test::ToBytes("not a picture at all")},
      {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
      {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
      {"header checksum", badChecksum},
      {"70000 x 70000", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    // The bitmap starts with a picture, so the empty state after the exception is the work of the
    // failed load.
    bitmap.SetSize(3, 3);
    ExpectThrows([&] { LoadPNGBytes(bitmap, c.bytes); }, "Error loading a PNG file.", 0);
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

class YBitmapFileTest : public core_test::YTemporaryFolderTest {};

TEST_F(YBitmapFileTest, LoadPNGFileReadsAFileAndReportsAMissingOne) {
  const Bytes png = gui_test::MakeTestPNG(5, 7);
  // Built from iterators because PNG data contains zero bytes, at which a C string would end.
  MakeFile("a.png", std::string(png.begin(), png.end()));
  YBitmap bitmap;
  bitmap.LoadPNGFile(Name("a.png"));
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 7);
  EXPECT_THROW(bitmap.LoadPNGFile(Name("missing.png")), YException);
  MakeFile("b.png", "garbage");
  ExpectThrows([&] { bitmap.LoadPNGFile(Name("b.png")); }, "Error loading a PNG file.", 0);
}

// Damaged copies of valid pictures: every reader either loads a picture or throws a YException and
// leaves the bitmap empty (the sanitizer builds turn a stray access into a failure). The sides in the
// headers are left alone, so no mutation asks for gigabytes.
TEST(YBitmapTest, MutatedPicturesLoadOrFailCleanly) {
  struct Reader {
    const char* name;
    Bytes original;
    size_t keepFrom;  // the bytes before this and the side fields are never changed
    // Inclusive offsets of the two four-byte side fields: 4 to 11 in YIMG, 16 to 23 in PNG.
    size_t sideFirst, sideLast;
    void (*load)(YBitmap&, const Bytes&);
  };
  const Reader readers[] = {
      {"YIMG", gui_test::MakeYIMG(9, 7, gui_test::TestPixels(9, 7)), 0, 4, 11, LoadYIMGBytes},
      {"PNG", gui_test::MakeTestPNG(9, 7), 0, 16, 23, LoadPNGBytes},
  };
  // The fixed seed and the standard's exact definition of this generator give the same edits in
  // each run, so a failure can be repeated.
  std::mt19937 random(20261217);
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    int loaded = 0;
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
      Bytes bytes = reader.original;
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        // Needs a non-empty vector, since a modulo by 0 is undefined; the break at the end of the
        // loop ensures that.
        const size_t at = random() % bytes.size();
        // Such an edit is dropped and not drawn again, so a round can end with fewer edits or even
        // with the original file.
        if (at >= reader.sideFirst && at <= reader.sideLast) continue;
        // Flips one bit, overwrites one byte or cuts the file at the chosen offset. Later edits of
        // the round work on the shortened file.
        switch (random() % 3) {
          case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
          case 1: bytes[at] = static_cast<uint8_t>(random()); break;
          default: bytes.resize(at); break;
        }
        if (bytes.empty()) break;
      }
      YBitmap bitmap;
      try {
        reader.load(bitmap, bytes);
        ++loaded;
        // The side fields are never edited, so a load that succeeds has no excuse for another
        // size.
        EXPECT_EQ(bitmap.Width(), 9);
        EXPECT_EQ(bitmap.Height(), 7);
      } catch (const YException&) {
        // Other exception types are not caught here and make the test fail.
        ++failed;
        EXPECT_TRUE(IsEmptyBitmap(bitmap));
      }
    }
    EXPECT_GT(failed, 0);
  }
}
