// OpenGL without a GPU: a GL table that records every call as text and answers from a script, and
// a context provider that can be told to fail at any step of a start. Installed into the process's
// OpenGL state for the life of a YGLTestPlatform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "platform/gui/YGLApi.h"
#include "platform/gui/YGLContextProvider.h"

namespace gui_test {

// Stands in for the GL and context layers so that drawer code runs without a driver and a test can
// check what it sent. A test sets the script fields, runs the code, then compares the text lines
// in calls. Uploads and array draws are also kept as copies of their data, since their text holds
// only sizes and counts. GL errors are modelled as one pending value that GetError hands out once.
// The recording table and the scripted provider become active through a YGLTestPlatform, which
// must outlive the code that uses them.
class YRecordingGLApi final : public YGLApi {
 public:
  // The script.
  int32_t maxTextureSize = 16384;
  std::string renderer = "Scripted GPU";
  bool extensionsLoad = true;
  bool framebufferObject = true;
  uint32_t textureError = 0;  // answered by GetError after a texture name is generated
  // ReadPixelsBgra fills the buffer with this (row 0 is the bottom row, as OpenGL counts).
  std::function<uint32_t(int32_t x, int32_t y)> readPixel = [](int32_t, int32_t) { return 0u; };

  // Uploads of a size that is not a power of two fail (GL_INVALID_VALUE), as without the support.
  bool rejectNonPowerOfTwo = false;
  // Begin and DrawArrays throw: 1 a YException, 2 anything else (how tests reach the guards).
  int32_t throwAtDraw = 0;

  // One texture upload: its texture, format, size and bytes.
  struct Upload {
    // The name bound when the upload was made, taken from bound.
    uint32_t texture = 0;
    YGLTexelFormat format = YGLTexelFormat::Rgb;
    int32_t width = 0;
    int32_t height = 0;
    // A copy of the caller's data, so it can be inspected after the caller has freed or reused its
    // buffer.
    std::vector<uint8_t> bytes;
    // Assumes four bytes per texel, so it suits Bgra uploads and not Alpha or Rgb ones. In an
    // upload 64 wide, Texel(5, 0) reads bytes 20 to 23. The position is not range-checked.
    uint32_t Texel(int32_t x, int32_t y) const {
      uint32_t texel = 0;
      std::memcpy(&texel, bytes.data() + (int64_t{y} * width + x) * 4, 4);
      return texel;
    }
    // The counterpart of Texel for Alpha uploads, which have one byte per texel.
    uint8_t Byte(int32_t x, int32_t y) const { return bytes[static_cast<size_t>(int64_t{y} * width + x)]; }
  };
  // Holds just the uploads that were accepted and carried data. A rejected upload, or one with
  // null data, shows up in calls alone, so attempts are counted there and successes here.
  std::vector<Upload> uploads;

  // Grows in call order until a test clears it, which tests do to isolate the calls of a single
  // step.
  std::vector<std::string> calls;
  std::vector<uint32_t> deleted;  // every texture name deleted
  // Textures and framebuffers draw from the same counter. It starts at 1 because 0 is OpenGL's
  // name for no object.
  uint32_t nextName = 1;
  uint32_t bound = 0;

  // Compares the whole text, arguments included, so Count("Clear") does not count a ClearColor
  // line.
  int32_t Count(const std::string& call) const {
    int32_t n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // Matches at the start of the text only. The prefix should include the bracket where names
  // overlap: "Color" also counts ColorPointer, while "Color(" does not.
  int32_t CountPrefix(const std::string& prefix) const {
    int32_t n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  bool Has(const std::string& call) const { return Count(call) > 0; }

  // The comma operator logs first and then yields the scripted answer, so a failing load is
  // recorded too.
  bool LoadExtensions() override { return Log("LoadExtensions"), extensionsLoad; }
  bool LoadWindowSystemExtensions() override { return Log("LoadWindowSystemExtensions"), true; }
  bool HasFramebufferObject() override { return framebufferObject; }
  // Reading clears the error, so a second call returns 0. The query is not logged, which keeps
  // error checks out of the call lists that tests compare.
  uint32_t GetError() override {
    const uint32_t error = pendingError_;
    pendingError_ = 0;
    return error;
  }
  std::string GetErrorText(uint32_t error) override { return error == 0x501 ? "invalid value" : "scripted error"; }
  int32_t GetMaxTextureSize() override { return maxTextureSize; }
  std::string GetRenderer() override { return renderer; }
  uint32_t GenFramebuffer() override {
    Log("GenFramebuffer");
    return nextName++;
  }
  void DeleteFramebuffer(uint32_t framebuffer) override { Log("DeleteFramebuffer(" + N(framebuffer) + ")"); }
  void BindFramebuffer(YGLFramebufferTarget target, uint32_t framebuffer) override {
    Log(std::string(target == YGLFramebufferTarget::Framebuffer ? "BindFramebuffer(" : "BindDrawFramebuffer(") +
        N(framebuffer) + ")");
  }
  void FramebufferTexture(uint32_t texture) override { Log("FramebufferTexture(" + N(texture) + ")"); }
  void DrawColorAttachment0() override { Log("DrawColorAttachment0"); }
  // Incomplete as Mesa says for a colour texture of size 0.
  bool IsFramebufferComplete() override { return Log("IsFramebufferComplete"), lastWidth_ > 0 && lastHeight_ > 0; }
  // Replaces any error still pending, even with 0 when none is scripted. A name is handed out in
  // the failing case as well, so the caller still has one to delete.
  uint32_t GenTexture() override {
    pendingError_ = textureError;
    Log("GenTexture");
    return nextName++;
  }
  // The text gives only the number of names; the names themselves go to deleted.
  void DeleteTextures(int32_t count, const uint32_t* names) override {
    Log("DeleteTextures(" + N(count) + ")");
    deleted.insert(deleted.end(), names, names + count);
  }
  void BindTexture(uint32_t texture) override {
    bound = texture;
    Log("BindTexture(" + N(texture) + ")");
  }
  // Acts as the driver's size check: it records the size, then either raises an error or stores a
  // copy, and logs the call in both cases. Tests can therefore count attempts that failed.
  void TexImage2D(YGLTexelFormat format, int32_t width, int32_t height, const void* data) override {
    // Kept before the check, so IsFramebufferComplete judges the latest requested size even if the
    // upload was rejected or had no data.
    lastWidth_ = width;
    lastHeight_ = height;
    // v & (v - 1) clears the lowest set bit, which leaves 0 for a power of two: 128 & 127 is 0,
    // but 100 & 99 is 96. The test for v > 0 keeps 0 from passing.
    const auto powerOfTwo = [](int32_t v) { return v > 0 && (v & (v - 1)) == 0; };
    // With rejectNonPowerOfTwo set, 100 x 30 fails and 128 x 32 passes. The maximum applies to
    // width and height separately, and a side equal to it is accepted.
    if (width > maxTextureSize || height > maxTextureSize ||
        (rejectNonPowerOfTwo && (!powerOfTwo(width) || !powerOfTwo(height)))) {
      pendingError_ = 0x501;
    } else if (data != nullptr) {
      // Rows are taken as tightly packed, without alignment padding, so the caller's buffer must
      // hold this many bytes: 100 x 30 in Bgra reads 12000. The product is formed in 64 bits to
      // avoid int32_t overflow.
      const size_t size = static_cast<size_t>(int64_t{width} * height * (format == YGLTexelFormat::Alpha ? 1 : format == YGLTexelFormat::Rgb ? 3 : 4));
      const auto* bytes = static_cast<const uint8_t*>(data);
      uploads.push_back({bound, format, width, height, std::vector<uint8_t>(bytes, bytes + size)});
    }
    const char* name = format == YGLTexelFormat::Rgb ? "Rgb" : format == YGLTexelFormat::Bgra ? "Bgra" : "Alpha";
    Log(std::string("TexImage2D(") + name + "," + N(width) + "," + N(height) + ")");
  }
  void SetTextureFilter(YGLFilter filter) override {
    Log(filter == YGLFilter::Nearest ? "Filter(Nearest)" : "Filter(Linear)");
  }
  void SetTextureWrap(YGLWrap wrap) override { Log(wrap == YGLWrap::Repeat ? "Wrap(Repeat)" : "Wrap(Clamp)"); }
  void SetTextureEnvModulate() override { Log("TexEnvModulate"); }
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("Viewport" + Four(x, y, w, h)); }
  void Scissor(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("Scissor" + Four(x, y, w, h)); }
  void ClearColor(float r, float g, float b, float a) override { Log("ClearColor" + Four(r, g, b, a)); }
  void ClearColorBuffer() override { Log("Clear"); }
  void MatrixMode(YGLMatrix matrix) override {
    Log(matrix == YGLMatrix::Projection ? "MatrixMode(Projection)" : "MatrixMode(Modelview)");
  }
  void LoadIdentity() override { Log("LoadIdentity"); }
  void Ortho(double l, double r, double b, double t, double n, double f) override {
    Log("Ortho(" + D(l) + "," + D(r) + "," + D(b) + "," + D(t) + "," + D(n) + "," + D(f) + ")");
  }
  void Translate(float x, float y, float z) override { Log("Translate(" + D(x) + "," + D(y) + "," + D(z) + ")"); }
  void Enable(YGLCapability capability) override { Log("Enable(" + Cap(capability) + ")"); }
  void Disable(YGLCapability capability) override { Log("Disable(" + Cap(capability) + ")"); }
  void SetSmoothingHintsNicest() override { Log("HintsNicest"); }
  void EnableClientArray(YGLClientArray array) override {
    // Remembered because DrawArrays may read the colour pointer only while this array is on.
    if (array == YGLClientArray::Color) colourArray_ = true;
    Log(array == YGLClientArray::Vertex ? "EnableArray(Vertex)" : "EnableArray(Color)");
  }
  void DisableClientArray(YGLClientArray array) override {
    if (array == YGLClientArray::Color) colourArray_ = false;
    Log(array == YGLClientArray::Vertex ? "DisableArray(Vertex)" : "DisableArray(Color)");
  }
  void BlendFunc(YGLBlendFactor source, YGLBlendFactor destination) override {
    // The factors appear as their enum numbers, so expected texts must be built from the same
    // values.
    Log("BlendFunc(" + N(static_cast<int32_t>(source)) + "," + N(static_cast<int32_t>(destination)) + ")");
  }
  void LineWidth(float width) override { Log("LineWidth(" + D(width) + ")"); }
  void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { Log("Color" + Four(r, g, b, a)); }
  void Begin(YGLPrimitive primitive) override {
    // Thrown before logging, so a scripted failure leaves no Begin line without its End.
    ThrowIfScripted();
    Log("Begin(" + N(static_cast<int32_t>(primitive)) + ")");
  }
  void End() override { Log("End"); }
  void TexCoord2d(double s, double t) override { Log("TexCoord(" + D(s) + "," + D(t) + ")"); }
  void TexCoord2f(float s, float t) override { Log("TexCoordF(" + D(s) + "," + D(t) + ")"); }
  void Vertex2i(int32_t x, int32_t y) override { Log("Vertex(" + N(x) + "," + N(y) + ")"); }
  void Vertex2f(float x, float y) override { Log("VertexF(" + D(x) + "," + D(y) + ")"); }
  void Flush() override { Log("Flush"); }
  void VertexPointer(const float* vertices, int32_t stride) override {
    // Only the pointer is kept, as OpenGL does with client arrays. The caller's vertices must stay
    // alive until DrawArrays copies them.
    vertices_ = vertices;
    stride_ = stride;
    Log("VertexPointer(" + N(stride) + ")");
  }
  void ColorPointer(const void* colours) override {
    colours_ = static_cast<const uint8_t*>(colours);
    Log("ColorPointer");
  }
  // The arrays as they were at the draw: vertices, and the colours while the colour array is on.
  void DrawArrays(YGLPrimitive primitive, int32_t count) override {
    // Comes before the arrays are read, so a scripted failure adds neither a draw nor a line.
    ThrowIfScripted();
    Draw draw;
    draw.primitive = primitive;
    // A stride of 0 means packed vertices, here two floats or 8 bytes. Any other stride is the
    // distance in bytes between vertex starts: with 12, vertex 2 begins at byte 24.
    const int32_t step = stride_ == 0 ? 8 : stride_;
    for (int32_t i = 0; i < count; ++i) {
      float xy[2];
      std::memcpy(xy, reinterpret_cast<const uint8_t*>(vertices_) + int64_t{i} * step, sizeof xy);
      draw.vertices.push_back({xy[0], xy[1]});
      // With the colour array off, colours stays empty; otherwise it has one entry per vertex,
      // read as four packed bytes.
      if (colourArray_) {
        uint32_t c = 0;
        std::memcpy(&c, colours_ + int64_t{i} * 4, 4);
        draw.colours.push_back(c);
      }
    }
    draws.push_back(draw);
    Log("DrawArrays(" + N(static_cast<int32_t>(primitive)) + "," + N(count) + ")");
  }
  struct Draw {
    YGLPrimitive primitive = YGLPrimitive::Points;
    std::vector<std::pair<float, float>> vertices;
    std::vector<uint32_t> colours;  // bytes R, G, B, A in memory order
  };
  // One entry for each DrawArrays that did not throw, in order.
  std::vector<Draw> draws;
  void SetPackAlignment(int32_t alignment) override { Log("PackAlignment(" + N(alignment) + ")"); }
  // The callback receives positions within the requested rectangle, not within the window: reading
  // 2 x 2 at (10, 20) asks for (0, 0), (1, 0), (0, 1) and (1, 1). The buffer is filled without
  // gaps and must hold w * h pixels.
  void ReadPixelsBgra(int32_t x, int32_t y, int32_t w, int32_t h, void* pixels) override {
    Log("ReadPixels" + Four(x, y, w, h));
    auto* out = static_cast<uint32_t*>(pixels);
    for (int32_t row = 0; row < h; ++row)
      for (int32_t column = 0; column < w; ++column) out[int64_t{row} * w + column] = readPixel(column, row);
  }

 private:
  void Log(const std::string& call) { calls.push_back(call); }
  void ThrowIfScripted() const {
    if (throwAtDraw == 1) throw YException(YString(), YString("scripted"), 0);
    if (throwAtDraw == 2) throw std::runtime_error("scripted");
  }
  // Widening to 64 bits also makes uint8_t values print as numbers instead of characters.
  static std::string N(int64_t v) { return std::to_string(v); }
  // %g drops trailing zeros and keeps six significant digits, so 1.0 is written as "1" and 0.78125
  // as "0.78125". Expected texts must use this form.
  static std::string D(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  template <class T>
  static std::string Four(T a, T b, T c, T d) {
    if constexpr (std::is_floating_point_v<T>) return "(" + D(a) + "," + D(b) + "," + D(c) + "," + D(d) + ")";
    else return "(" + N(a) + "," + N(b) + "," + N(c) + "," + N(d) + ")";
  }
  static std::string Cap(YGLCapability capability) {
    // Indexed by the enum's value, so the names must stay in the order of YGLCapability and a new
    // capability needs its entry here.
    static const char* const names[] = {"Blend", "Scissor", "Depth", "Stencil", "PointSmooth", "LineSmooth",
                                        "PolygonSmooth", "Texture2D"};
    return names[static_cast<int>(capability)];
  }
  // Set by GenTexture and TexImage2D, and cleared by GetError.
  uint32_t pendingError_ = 0;
  const float* vertices_ = nullptr;
  int32_t stride_ = 0;
  const uint8_t* colours_ = nullptr;
  bool colourArray_ = false;
  // -1 stands for no TexImage2D so far, which makes IsFramebufferComplete answer false.
  int32_t lastWidth_ = -1;
  int32_t lastHeight_ = -1;
};

// Contexts numbered from 100 (the global one is 1); fails at one chosen step.
class YScriptedGLProvider final : public YGLContextProvider {
 public:
  // The steps are compared by their order in the enum. Steps from OpenLibrary to GlobalContext
  // stop CreateGlobal, and those from WindowPixelFormat on stop CreateWindowContext, so reordering
  // YGLStep would change what fails.
  YGLStep failAt = YGLStep::Ok;
  std::vector<std::string> calls;
  uint64_t current = 0;
  uint64_t nextContext = 100;
  // The window contexts created and not yet destroyed; a leak shows as a leftover entry.
  std::vector<uint64_t> live;

  bool ChooseVisual() override { return calls.push_back("ChooseVisual"), true; }
  YGLStep CreateGlobal() override {
    calls.push_back("CreateGlobal");
    if (failAt >= YGLStep::OpenLibrary && failAt <= YGLStep::GlobalContext) return failAt;
    global_ = 1;
    return YGLStep::Ok;
  }
  bool HasGlobal() const override { return global_ != 0; }
  YGLStep CreateWindowContext(uint64_t window, uint64_t& context) override {
    calls.push_back("CreateWindowContext(" + std::to_string(window) + ")");
    // Cleared first, so a failing step leaves the caller with 0 instead of an old value.
    context = 0;
    if (failAt >= YGLStep::WindowPixelFormat) return failAt;
    context = nextContext++;
    live.push_back(context);
    return YGLStep::Ok;
  }
  bool MakeCurrent(uint64_t context) override {
    calls.push_back("MakeCurrent(" + std::to_string(context) + ")");
    current = context;
    return true;
  }
  uint64_t GetGlobalContext() const override { return global_; }
  void Swap(uint64_t context) override { calls.push_back("Swap(" + std::to_string(context) + ")"); }
  bool copySubBuffer = false;  // the script: whether the provider shows parts of a back buffer
  bool CanCopySubBuffer() const override { return copySubBuffer; }
  void CopySubBuffer(uint64_t context, int32_t x, int32_t y, int32_t width, int32_t height) override {
    calls.push_back("CopySubBuffer(" + std::to_string(context) + "," + std::to_string(x) + "," + std::to_string(y) +
                    "," + std::to_string(width) + "," + std::to_string(height) + ")");
  }
  void Destroy(uint64_t context) override {
    calls.push_back("Destroy(" + std::to_string(context) + ")");
    // Destroying a context that is not in the list is logged and otherwise has no effect; current
    // is left as it was.
    std::erase(live, context);
  }
  void DestroyGlobal() override {
    calls.push_back("DestroyGlobal");
    global_ = 0;
  }
  std::string LastError() const override { return "scripted error"; }

 private:
  uint64_t global_ = 0;
};

// The recording table and the scripted provider as the process's OpenGL, the limits as a fresh
// process has them; everything put back at the end.
class YGLTestPlatform {
 public:
  // The process state is copied before it is replaced, and then starts from defaults so that
  // limits learned by an earlier test do not leak in.
  YGLTestPlatform() : saved_(GetOpenGLProcess()) {
    YOpenGLProcess& process = GetOpenGLProcess();
    process = YOpenGLProcess{};
    process.api = &api;
    process.provider = &provider;
    // Names an earlier platform's drawers queued are not this one's.
    PurgeDeletedTextures();
    // The purge runs through this table and may have logged deletions, so both records are emptied
    // for the test to start clean.
    api.calls.clear();
    api.deleted.clear();
  }
  // The body runs before the members are destroyed, so the process stops pointing at api and
  // provider while they still exist.
  ~YGLTestPlatform() { GetOpenGLProcess() = saved_; }
  // The process holds pointers to this object's members, which a copy would not take over.
  YGLTestPlatform(const YGLTestPlatform&) = delete;
  YGLTestPlatform& operator=(const YGLTestPlatform&) = delete;

  YRecordingGLApi api;
  YScriptedGLProvider provider;

 private:
  YOpenGLProcess saved_;
};

}  // namespace gui_test
