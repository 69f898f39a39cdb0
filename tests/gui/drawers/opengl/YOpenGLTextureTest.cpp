// The texture cache on the recording GL table: what each image uploads (sizes, formats, padding
// and scales byte for byte), when it uploads again, the sorted sub-textures, the failures the
// guards swallow and the deaths of images on other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/threads/YLock.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLTestSupport.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "support/YProgressWatchdog.h"

namespace {

using Upload = gui_test::YRecordingGLApi::Upload;

// Each pixel tells its place: red the row, green and blue the column.
YBitmap Numbered(int32_t width, int32_t height) {
  YBitmap bitmap(YSize{width, height});
  // The pixel at (16, 3) becomes 0xFF030010. Rows must stay below 256, or they would run into the
  // alpha byte.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap.Pixels()[int64_t{y} * width + x] = 0xFF000000u | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
  return bitmap;
}

// Gives each test a fresh recording platform with a global context, and shuts OpenGL down
// afterwards. The tests ask the cache for textures directly, without a drawer, and read the
// results from the recorded uploads and calls.
class YOpenGLTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<gui_test::YGLTestPlatform>();
    // No drawer is started here to create the global context, so the fixture does it itself.
    ASSERT_EQ(platform_->provider.CreateGlobal(), YGLStep::Ok);
  }
  void TearDown() override {
    // Must come before the platform goes, because the shutdown deletes textures through the
    // recording table and destroys the context through the scripted provider.
    ShutdownOpenGL();
    platform_.reset();
  }
  gui_test::YRecordingGLApi& Api() { return platform_->api; }
  // Sets the flag that the cache consults for texture sizes. It affects uploads made afterwards,
  // not textures already uploaded.
  void WithoutNonPowerOfTwo() { GetOpenGLProcess().nonPowerOfTwo = false; }
  // Needs at least one successful upload. The reference points into a vector, so a further upload
  // can invalidate it.
  const Upload& LastUpload() { return Api().uploads.back(); }

  std::unique_ptr<gui_test::YGLTestPlatform> platform_;
};

// Checks when a change between clamped and tiled use is a mere parameter change and when it costs
// another upload.
TEST_F(YOpenGLTextureTest, AWholeBitmapTakesTheWrapOfEachUse) {
  YBitmap bitmap = Numbered(16, 16);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(texture->IsTiled());
  // Drops the calls of the first upload, so the list below shows the switch alone.
  Api().calls.clear();
  // With equal sizes the texels serve both: only the wrap changes.
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Tiled), texture);
  EXPECT_TRUE(texture->IsTiled());
  // Bind, wrap and unbind, with no TexImage2D between them: the texels on the GPU are reused.
  EXPECT_EQ(Api().calls, (std::vector<std::string>{"BindTexture(" + std::to_string(texture->GetName()) + ")",
                                                   "Wrap(Repeat)", "BindTexture(0)"}));
  Api().calls.clear();
  // Asking again for the same wrap must not even bind the texture.
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Tiled), texture);
  EXPECT_TRUE(Api().calls.empty());
  // Padded untiled, resampled tiled: the other use uploads again.
  WithoutNonPowerOfTwo();
  // Both sides are rounded up, 10 x 6 to 16 x 8, so the image fills only part of the texture and
  // its contents depend on the wrap.
  YBitmap odd = Numbered(10, 6);
  YOpenGLTexture* padded = YOpenGLTexture::GetForBitmap(&odd, YTextureWrap::Clamped);
  ASSERT_NE(padded, nullptr);
  EXPECT_EQ(padded->GetUScale(), 10.0 / 16);
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&odd, YTextureWrap::Tiled), padded);
  EXPECT_TRUE(padded->IsTiled());
  // Resampling stretches the image over the full texture, so the scale goes from 0.625 to 1.
  EXPECT_EQ(padded->GetUScale(), 1.0);
  // One upload for the 16 x 16 bitmap and two for the odd one, first padded and then resampled.
  EXPECT_EQ(Api().uploads.size(), 3u);
}

TEST_F(YOpenGLTextureTest, WithoutNonPowerOfTwoAnUntiledBitmapIsPaddedWithItsLastColumnAndRow) {
  WithoutNonPowerOfTwo();
  YBitmap bitmap = Numbered(100, 30);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  ASSERT_NE(texture, nullptr);
  // The image itself holds its texture as the derived object, which is how later requests find it.
  EXPECT_EQ(bitmap.GetDerivedObject(), texture);
  EXPECT_TRUE(texture->IsUploaded());
  EXPECT_EQ(texture->GetImageSize(), (YSize{100, 30}));
  EXPECT_EQ(texture->GetTextureSize(), (YSize{128, 32}));
  // The scales are the share of the texture the image covers: 100 / 128 is 0.78125 and 30 / 32 is
  // 0.9375.
  EXPECT_DOUBLE_EQ(texture->GetUScale(), 100.0 / 128);
  EXPECT_DOUBLE_EQ(texture->GetVScale(), 30.0 / 32);
  ASSERT_EQ(Api().uploads.size(), 1u);
  const Upload& upload = LastUpload();
  EXPECT_EQ(upload.texture, texture->GetName());
  EXPECT_EQ(upload.format, YGLTexelFormat::Bgra);
  ASSERT_EQ(upload.width, 128);
  ASSERT_EQ(upload.height, 32);
  // Clamping the position to 99 and 29 describes the padding: texel (120, 31) must equal pixel
  // (99, 29). Linear filtering at the image's edge then blends with the same colour and not with
  // foreign texels.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 128; ++x)
      ASSERT_EQ(upload.Texel(x, y), bitmap.Pixel(std::min(x, 99), std::min(y, 29))) << x << "," << y;
  EXPECT_TRUE(Api().Has("Wrap(Clamp)"));
  EXPECT_TRUE(Api().Has("Filter(Linear)"));
  // The upload ends with no texture bound, so later untextured drawing does not pick this one up.
  EXPECT_EQ(Api().calls.back(), "BindTexture(0)");
}

// Padding would show as a seam between repeats, so a tiled image is scaled to fill all 128 x 32
// texels.
TEST_F(YOpenGLTextureTest, WithoutNonPowerOfTwoATiledBitmapIsResampledToTheWholeTexture) {
  WithoutNonPowerOfTwo();
  YBitmap bitmap = Numbered(100, 30);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Tiled);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetTextureSize(), (YSize{128, 32}));
  EXPECT_DOUBLE_EQ(texture->GetUScale(), 1.0);
  EXPECT_DOUBLE_EQ(texture->GetVScale(), 1.0);
  YBitmap expected;
  // The expected texels come from the bitmap's own bilinear scaling, so the comparison can be
  // exact.
  expected.ScaleFrom(bitmap, YSize{128, 32}, YBitmap::kQualityBilinear);
  const Upload& upload = LastUpload();
  ASSERT_EQ(upload.width, 128);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(upload.Texel(x, y), expected.Pixel(x, y)) << x << "," << y;
  EXPECT_TRUE(Api().Has("Wrap(Repeat)"));
}

// Runs bitmaps and masks through the size rules in one table; each row gives the kind, the image
// size, the process flag and the expected texture size.
TEST_F(YOpenGLTextureTest, TextureSizesFollowTheImageAndThePowerOfTwoRules) {
  struct Case {
    bool mask;
    YSize image;
    bool nonPowerOfTwo;
    YSize texture;
  };
  // Masks are rounded up to powers of two even where other sizes are supported, with at least 4
  // per side: 1 x 1 gives 4 x 4 and 5 x 3 gives 8 x 4. Bitmaps round up only without the support
  // and have no such minimum.
  const Case cases[] = {
      {false, {1, 1}, false, {1, 1}}, {false, {2, 2}, false, {2, 2}},  {false, {3, 5}, false, {4, 8}},
      {false, {100, 30}, true, {100, 30}}, {true, {1, 1}, true, {4, 4}}, {true, {5, 3}, true, {8, 4}},
      {true, {9, 4}, true, {16, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mask ? "mask " : "bitmap ") << c.image.width << "x" << c.image.height);
    // Set anew for every row, since the flag belongs to the process and would carry over from the
    // row before.
    GetOpenGLProcess().nonPowerOfTwo = c.nonPowerOfTwo;
    YOpenGLTexture* texture = nullptr;
    YBitmap bitmap = Numbered(c.image.width, c.image.height);
    YAlphaMask mask;
    if (c.mask) {
      mask.Create(c.image);
      // Starting at 10 and counting up makes the values distinct and nonzero, so a shifted row or
      // zero-filled padding is noticed. The largest mask, 9 x 4, ends at 45.
      for (int32_t i = 0; i < c.image.width * c.image.height; ++i) mask.Mask()[i] = static_cast<uint8_t>(10 + i);
      texture = YOpenGLTexture::GetForAlphaMask(&mask);
    } else {
      texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureSize(), c.texture);
    EXPECT_DOUBLE_EQ(texture->GetUScale(), static_cast<double>(c.image.width) / c.texture.width);
    EXPECT_DOUBLE_EQ(texture->GetVScale(), static_cast<double>(c.image.height) / c.texture.height);
    const Upload& upload = LastUpload();
    EXPECT_EQ(upload.format, c.mask ? YGLTexelFormat::Alpha : YGLTexelFormat::Bgra);
    if (c.mask) {
      // Masks repeat their last column and row as bitmaps do: for 5 x 3 in 8 x 4, columns 5 to 7
      // repeat column 4 and row 3 repeats row 2.
      for (int32_t y = 0; y < c.texture.height; ++y)
        for (int32_t x = 0; x < c.texture.width; ++x)
          ASSERT_EQ(upload.Byte(x, y),
                    mask.Mask()[std::min(y, c.image.height - 1) * c.image.width + std::min(x, c.image.width - 1)]);
    }
  }
}

// Follows one bitmap through a repeated request, a change of pixels and a change of its filter
// flag, counting uploads on the way, then looks at a mask and an empty bitmap.
TEST_F(YOpenGLTextureTest, OnlyAChangedImageIsUploadedAgainAndItLosesItsSubTextures) {
  YBitmap bitmap = Numbered(64, 16);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped), texture);
  YRect part{16, 0, 31, 15};
  ASSERT_NE(YOpenGLTexture::Get(&bitmap, part, true), nullptr);
  EXPECT_EQ(texture->GetSubTextures().size(), 1u);
  // The whole bitmap and the tiled part; the repeated request for the whole added nothing.
  EXPECT_EQ(Api().uploads.size(), 2u);
  bitmap.Pixels()[5] = 0xFF123456;
  // The bitmap's change flag is what leads to the new upload when the texture is next requested.
  bitmap.SetChanged(true);
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped), texture);
  // Only the whole is uploaded again. The part's texture was cut from the old pixels, so it is
  // dropped and made anew on demand.
  EXPECT_EQ(Api().uploads.size(), 3u);
  EXPECT_TRUE(texture->GetSubTextures().empty());
  // Index 5 of the pixel array is column 5 of row 0.
  EXPECT_EQ(LastUpload().Texel(5, 0), 0xFF123456u);
  // The unfiltered flag travels with each upload.
  bitmap.SetUnfilteredWhenEnlarged(true);
  bitmap.SetChanged(true);
  YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  EXPECT_TRUE(texture->IsUnfilteredWhenEnlarged());
  // A mask's fill drops its texture.
  YAlphaMask mask;
  mask.Create(YSize{4, 4});
  ASSERT_NE(YOpenGLTexture::GetForAlphaMask(&mask), nullptr);
  // After this the texture pointer from the line before must not be used.
  mask.Fill(7);
  EXPECT_EQ(mask.GetDerivedObject(), nullptr);
  // An empty image has none.
  YBitmap empty;
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&empty, YTextureWrap::Clamped), nullptr);
}

// Tiling repeats an entire texture, so a tiled part needs a texture of its own. The test checks
// what such a part uploads and that the whole's list stays sorted for lookup.
TEST_F(YOpenGLTextureTest, TiledPartsAreSubTexturesKeptInOrder) {
  YBitmap bitmap = Numbered(64, 16);
  YRect part{16, 0, 31, 15};
  YOpenGLTexture* first = YOpenGLTexture::Get(&bitmap, part, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(part, (YRect{16, 0, 31, 15}));  // tiled: the caller's rectangle stays
  EXPECT_EQ(first->GetRect(), part);
  EXPECT_EQ(first->GetTextureSize(), (YSize{16, 16}));
  EXPECT_TRUE(Api().Has("Wrap(Repeat)"));
  // The uploaded part holds the part's pixels.
  EXPECT_EQ(LastUpload().Texel(0, 3), bitmap.Pixel(16, 3));
  // Asking for a part also creates the whole's texture object, because that is what holds the
  // list. Its own pixels are not uploaded: the count below is still 1.
  YOpenGLTexture* whole = static_cast<YOpenGLTexture*>(bitmap.GetDerivedObject());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(YOpenGLTexture::Get(&bitmap, part, true), first);
  EXPECT_EQ(Api().uploads.size(), 1u);
  // Requested second but lying further left, so it has to be inserted before the first part.
  YRect left{0, 0, 15, 15};
  YOpenGLTexture* second = YOpenGLTexture::Get(&bitmap, left, true);
  ASSERT_EQ(whole->GetSubTextures().size(), 2u);
  EXPECT_EQ(whole->GetSubTextures()[0], second);
  EXPECT_EQ(whole->GetSubTextures()[1], first);
  // Ten parts in a scrambled order: sorted by left, top, right and bottom, each found again.
  const YRect parts[] = {{40, 2, 50, 9}, {2, 1, 9, 9},  {40, 1, 50, 9}, {40, 1, 49, 9}, {40, 1, 49, 8},
                         {8, 8, 60, 15}, {1, 0, 1, 0},  {33, 3, 63, 4}, {0, 5, 63, 5},  {2, 1, 9, 10}};
  for (const YRect& r : parts) {
    // Get takes the rectangle by reference and may rewrite it, so the constant table is passed as
    // a copy.
    YRect copy = r;
    ASSERT_NE(YOpenGLTexture::Get(&bitmap, copy, true), nullptr);
  }
  const std::vector<YOpenGLTexture*>& subs = whole->GetSubTextures();
  // The two parts from above and the ten new ones.
  ASSERT_EQ(subs.size(), 12u);
  for (size_t i = 1; i < subs.size(); ++i) {
    const YRect& a = subs[i - 1]->GetRect();
    const YRect& b = subs[i]->GetRect();
    // The strict comparison also rules out duplicates.
    EXPECT_TRUE(std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom)) << i;
  }
  for (const YRect& r : parts) {
    ASSERT_NE(whole->FindSubTexture(r), nullptr);
    EXPECT_EQ(whole->FindSubTexture(r)->GetRect(), r);
  }
  // A rectangle that was not requested gives null; lookup does not create an entry.
  EXPECT_EQ(whole->FindSubTexture({3, 3, 4, 4}), nullptr);
}

TEST_F(YOpenGLTextureTest, APartOfABitmapBeyondTheMaximumIsASubTextureOfItsOwn) {
  // The limit exists twice: the table rejects by its own value, and the process state holds the
  // one set on the next line. They have to agree for the test to be consistent.
  Api().maxTextureSize = 32;
  GetOpenGLProcess().maxTextureSize = 32;
  YBitmap bitmap = Numbered(64, 16);
  YRect part{16, 0, 31, 15};
  // The bitmap is 64 wide and the limit 32, so even an untiled part cannot be drawn from the
  // whole. The 16 x 16 part fits and gets its own texture.
  YOpenGLTexture* sub = YOpenGLTexture::Get(&bitmap, part, false);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(part, (YRect{0, 0, 15, 15}));  // untiled: the sub-texture's own coordinates
  EXPECT_EQ(LastUpload().width, 16);
  // Within the maximum an untiled part uses the whole texture and keeps the rectangle.
  YBitmap small = Numbered(30, 16);
  YRect inside{16, 0, 29, 15};
  YOpenGLTexture* whole = YOpenGLTexture::Get(&small, inside, false);
  // At 30 x 16 the whole fits, so no sub-texture is needed and the rectangle can stay in the
  // bitmap's coordinates.
  EXPECT_EQ(whole, small.GetDerivedObject());
  EXPECT_EQ(inside, (YRect{16, 0, 29, 15}));
  // Drawn whole, the large one fails: the texture is returned, marked uploaded, and is not tried
  // again until the bitmap changes.
  const size_t uploads = Api().CountPrefix("TexImage2D");
  YOpenGLTexture* failed = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->IsUploaded());
  EXPECT_EQ(Api().CountPrefix("TexImage2D"), static_cast<int32_t>(uploads) + 1);
  EXPECT_TRUE(GetOpenGLProcess().nonPowerOfTwo);  // too large says nothing about other sizes
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped), failed);
  // Marking the failed texture as uploaded is what prevents another attempt at each use.
  EXPECT_EQ(Api().CountPrefix("TexImage2D"), static_cast<int32_t>(uploads) + 1);
  // A tiled part too large to upload gives no texture; it stays listed and is not tried again.
  YBitmap wide = Numbered(64, 16);
  // Rectangles include their right and bottom edges, so this part is 41 wide and exceeds the limit
  // of 32.
  YRect big{0, 0, 40, 15};
  EXPECT_EQ(YOpenGLTexture::Get(&wide, big, true), nullptr);
  const auto* wideWhole = static_cast<YOpenGLTexture*>(wide.GetDerivedObject());
  ASSERT_NE(wideWhole, nullptr);
  EXPECT_EQ(wideWhole->GetSubTextures().size(), 1u);
}

// The 100 x 30 attempt is rejected, which turns the process flag off, and the same request then
// succeeds with a padded 128 x 32 texture. The caller sees a usable texture and no error.
TEST_F(YOpenGLTextureTest, AFailingNonPowerOfTwoUploadTurnsTheSupportOffForTheProcess) {
  Api().rejectNonPowerOfTwo = true;
  YBitmap bitmap = Numbered(100, 30);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(GetOpenGLProcess().nonPowerOfTwo);
  EXPECT_EQ(texture->GetTextureSize(), (YSize{128, 32}));
  // Rejected attempts are not stored in uploads, so the last one is the retry.
  EXPECT_EQ(LastUpload().width, 128);
  YBitmap next = Numbered(20, 20);
  // The second bitmap shows that the lesson is kept for the process: 20 x 20 is rounded up to 32 x
  // 32.
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&next, YTextureWrap::Clamped)->GetTextureSize(), (YSize{32, 32}));
}

// Counts texture names through their life: live while in use, pending after their image has died,
// and deleted at shutdown.
TEST_F(YOpenGLTextureTest, TeardownLeavesNoLiveName) {
  auto bitmap = std::make_unique<YBitmap>(Numbered(64, 16));
  YRect part{0, 0, 7, 7};
  YOpenGLTexture::Get(bitmap.get(), part, true);
  YOpenGLTexture::GetForBitmap(bitmap.get(), YTextureWrap::Clamped);
  YAlphaMask mask;
  mask.Create(YSize{3, 3});
  YOpenGLTexture::GetForAlphaMask(&mask);
  // Belongs to no image and no parent, and the test keeps no pointer to it, so its name can only
  // be released by the shutdown.
  new YOpenGLTexture(nullptr, nullptr);
  // The bitmap's whole, its part, the mask and the texture without an image.
  EXPECT_EQ(YOpenGLTexture::GetLiveNameCount(), 4);
  bitmap.reset();  // outside a frame: its two names wait for the next purge
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 2);
  ShutdownOpenGL();
  EXPECT_EQ(YOpenGLTexture::GetLiveNameCount(), 0);
  EXPECT_TRUE(YOpenGLTexture::CopyRegistry().empty());
  // The two pending names, the mask's and the lone texture's. The mask is still alive here, so
  // shutdown has to take textures from living images as well.
  EXPECT_EQ(Api().deleted.size(), 4u);
}

// Images made on the GUI thread die on four others while the GUI thread runs its frames.
TEST(YOpenGLTextureThreadsTest, ImagesDyingOnOtherThreadsLeaveNoTextureOrName) {
  gui_test::YGLTestPlatform platform;
  ASSERT_EQ(platform.provider.CreateGlobal(), YGLStep::Ok);
  constexpr int kThreads = 4;
  constexpr int kFrames = 200;
  // One list for each thread, all guarded by handOver. The unique_ptr moves ownership, so a bitmap
  // dies on the thread that took it.
  std::vector<std::unique_ptr<YBitmap>> handed[kThreads];
  YLock handOver;
  std::atomic<bool> done{false};
  // Slot 0 is the drawing thread and slot t + 1 is worker t, in the order of these names.
  YProgressWatchdog watchdog("images dying against frames", {"drawing thread", "thread 1", "thread 2", "thread 3",
                                                             "thread 4"});
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop variable changes; the rest is by reference and stays
    // valid since the threads are joined before the function ends.
    threads.emplace_back([&, t] {
      for (;;) {
        watchdog.Advance(static_cast<size_t>(t + 1));
        std::vector<std::unique_ptr<YBitmap>> mine;
        {
          // The lock covers just the swap. The bitmaps are destroyed after it is released, so
          // their deaths really overlap with each other and with the frames.
          YScopedLock hold(handOver);
          mine.swap(handed[t]);
        }
        // Read after the swap, so a bitmap pushed between the two could still be waiting even when
        // this is true. That is why the list is checked again before leaving.
        const bool last = done.load();
        mine.clear();  // the bitmaps and their textures die here
        if (last && mine.empty()) {
          YScopedLock hold(handOver);
          // done is set after the last push, so a list found empty here stays empty and the thread
          // can end.
          if (handed[t].empty()) {
            watchdog.Done(static_cast<size_t>(t + 1));
            return;
          }
        }
        std::this_thread::yield();
      }
    });
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    watchdog.Advance(0);
    // Names of textures that died on other threads are deleted here, on the thread that makes the
    // GL calls. The recording table has no lock, so other threads must not reach it.
    PurgeDeletedTextures();
    for (int t = 0; t < kThreads; ++t) {
      auto bitmap = std::make_unique<YBitmap>(YSize{4, 4});
      YRect part{0, 0, 1, 1};
      // Takes two names per bitmap, one for the whole and one for the part.
      YOpenGLTexture::Get(bitmap.get(), part, true);
      // Taken after the texture is made, so the GL work does not hold up the workers.
      YScopedLock hold(handOver);
      handed[t].push_back(std::move(bitmap));
    }
  }
  done.store(true);
  // Every image has to be dead before the shutdown and the counts below, or names could still be
  // queued behind them.
  for (std::thread& thread : threads) thread.join();
  watchdog.Done(0);
  // Deletes what was queued since the last frame's purge.
  ShutdownOpenGL();
  EXPECT_TRUE(YOpenGLTexture::CopyRegistry().empty());
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 0);
  EXPECT_EQ(YOpenGLTexture::GetLiveNameCount(), 0);
  // Two names for each of 4 * 200 bitmaps, 1600 in all. The exact count shows that no name was
  // lost and none was deleted twice.
  EXPECT_EQ(platform.api.deleted.size(), static_cast<size_t>(2 * kThreads * kFrames));
}

}  // namespace
