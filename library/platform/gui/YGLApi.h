// YGLApi: the OpenGL calls the drawers make, as one table with our own enum values, so nothing
// above the platform layer sees a GL header. The system table calls the real library (GL 1.x, the
// framebuffer entry points through GLEW); tests put a recording table in its place.
//
//   YGLApi& gl = YGLApi::GetSystem();
//   gl.Enable(YGLCapability::Blend);
//   gl.BlendFunc(YGLBlendFactor::SrcAlpha, YGLBlendFactor::OneMinusSrcAlpha);
//
// Every call needs a current context (YGLContextProvider::MakeCurrent), except GetSystem. GUI thread.
#pragma once

#include <cstdint>
#include <string>

enum class YGLCapability : uint8_t { Blend, ScissorTest, DepthTest, StencilTest, PointSmooth, LineSmooth,
                                     PolygonSmooth, Texture2D };
enum class YGLBlendFactor : uint8_t { Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha,
                                      OneMinusDstColor };
enum class YGLMatrix : uint8_t { Projection, Modelview };
enum class YGLPrimitive : uint8_t { Points, Lines, LineStrip, LineLoop, Triangles, TriangleFan, TriangleStrip,
                                    Quads, Polygon };
enum class YGLFilter : uint8_t { Nearest, Linear };
enum class YGLWrap : uint8_t { Repeat, ClampToEdge };
// What a texture holds, with the matching layout of the data handed over: Rgb 3 bytes a texel
// (the framebuffer's colour texture, uploaded without data), Bgra 32-bit B, G, R, A stored as RGBA,
// Alpha one coverage byte.
enum class YGLTexelFormat : uint8_t { Rgb, Bgra, Alpha };
enum class YGLClientArray : uint8_t { Vertex, Color };
enum class YGLFramebufferTarget : uint8_t { Framebuffer, DrawFramebuffer };

class YGLApi {
 public:
  // The table that calls the system's OpenGL.
  static YGLApi& GetSystem();

  YGLApi() = default;
  YGLApi(const YGLApi&) = delete;
  YGLApi& operator=(const YGLApi&) = delete;
  virtual ~YGLApi() = default;

  // ---- entry points ----
  // Loads the extension entry points for the current context; false when the loader fails.
  virtual bool LoadExtensions() = 0;
  // Loads the window system's extensions (GLX) for the current context; false when that fails.
  virtual bool LoadWindowSystemExtensions() = 0;
  // GL_ARB_framebuffer_object is present and every framebuffer entry point the drawer calls is there.
  virtual bool HasFramebufferObject() = 0;

  // ---- state queries ----
  // The next recorded error (0: none) and its text ("invalid value" ...; "unknown error" for a
  // number GL does not define).
  virtual uint32_t GetError() = 0;
  virtual std::string GetErrorText(uint32_t error) = 0;
  virtual int32_t GetMaxTextureSize() = 0;
  // GL_RENDERER of the current context ("" when the driver gives none).
  virtual std::string GetRenderer() = 0;

  // ---- framebuffers ----
  virtual uint32_t GenFramebuffer() = 0;
  virtual void DeleteFramebuffer(uint32_t framebuffer) = 0;
  virtual void BindFramebuffer(YGLFramebufferTarget target, uint32_t framebuffer) = 0;
  // texture (level 0) becomes colour attachment 0 of the draw framebuffer.
  virtual void FramebufferTexture(uint32_t texture) = 0;
  // The draw buffers become colour attachment 0 alone.
  virtual void DrawColorAttachment0() = 0;
  virtual bool IsFramebufferComplete() = 0;

  // ---- textures ----
  virtual uint32_t GenTexture() = 0;
  virtual void DeleteTextures(int32_t count, const uint32_t* names) = 0;
  virtual void BindTexture(uint32_t texture) = 0;
  // Level 0 of the bound texture, width x height texels of format from data (null: undefined).
  virtual void TexImage2D(YGLTexelFormat format, int32_t width, int32_t height, const void* data) = 0;
  // Magnification and minification of the bound texture.
  virtual void SetTextureFilter(YGLFilter filter) = 0;
  virtual void SetTextureWrap(YGLWrap wrap) = 0;
  // Texel times the current colour.
  virtual void SetTextureEnvModulate() = 0;

  // ---- frame state ----
  virtual void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Scissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void ClearColor(float red, float green, float blue, float alpha) = 0;
  virtual void ClearColorBuffer() = 0;
  virtual void MatrixMode(YGLMatrix matrix) = 0;
  virtual void LoadIdentity() = 0;
  virtual void Ortho(double left, double right, double bottom, double top, double nearPlane, double farPlane) = 0;
  virtual void Translate(float x, float y, float z) = 0;
  virtual void Enable(YGLCapability capability) = 0;
  virtual void Disable(YGLCapability capability) = 0;
  // GL_NICEST for line and polygon smoothing.
  virtual void SetSmoothingHintsNicest() = 0;
  virtual void EnableClientArray(YGLClientArray array) = 0;
  virtual void DisableClientArray(YGLClientArray array) = 0;
  virtual void BlendFunc(YGLBlendFactor source, YGLBlendFactor destination) = 0;
  virtual void LineWidth(float width) = 0;

  // ---- immediate mode ----
  virtual void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) = 0;
  virtual void Begin(YGLPrimitive primitive) = 0;
  virtual void End() = 0;
  virtual void TexCoord2d(double s, double t) = 0;
  virtual void TexCoord2f(float s, float t) = 0;
  virtual void Vertex2i(int32_t x, int32_t y) = 0;
  virtual void Vertex2f(float x, float y) = 0;
  virtual void Flush() = 0;

  // ---- client arrays (the vertex array is enabled for the whole frame) ----
  // Vertices of 2 floats, stride bytes apart (0: tightly packed).
  virtual void VertexPointer(const float* vertices, int32_t stride) = 0;
  // Colours of 4 bytes R, G, B, A, tightly packed.
  virtual void ColorPointer(const void* colours) = 0;
  // count vertices from the first of the arrays as primitive.
  virtual void DrawArrays(YGLPrimitive primitive, int32_t count) = 0;

  // ---- read-back ----
  virtual void SetPackAlignment(int32_t alignment) = 0;
  // width x height pixels from (x, y) of the bound read framebuffer (rows bottom-up) as 32-bit
  // B, G, R, A into pixels.
  virtual void ReadPixelsBgra(int32_t x, int32_t y, int32_t width, int32_t height, void* pixels) = 0;
};
