// The system table: the one file that includes GLEW. Contexts are made elsewhere (YGLXProvider,
// with <GL/glx.h>): glxew turns the GLX calls into pointers that stay null until glxewInit.
#include <GL/glew.h>
#include <GL/glxew.h>

#include "platform/gui/YGLApi.h"

namespace {

// A value that no case names ends at the last return, so GL is always handed a valid capability.
GLenum CapabilityOf(YGLCapability capability) noexcept {
  switch (capability) {
    case YGLCapability::Blend: return GL_BLEND;
    case YGLCapability::ScissorTest: return GL_SCISSOR_TEST;
    case YGLCapability::DepthTest: return GL_DEPTH_TEST;
    case YGLCapability::StencilTest: return GL_STENCIL_TEST;
    case YGLCapability::PointSmooth: return GL_POINT_SMOOTH;
    case YGLCapability::LineSmooth: return GL_LINE_SMOOTH;
    case YGLCapability::PolygonSmooth: return GL_POLYGON_SMOOTH;
    case YGLCapability::Texture2D: return GL_TEXTURE_2D;
  }
  return GL_BLEND;
}

GLenum FactorOf(YGLBlendFactor factor) noexcept {
  switch (factor) {
    case YGLBlendFactor::Zero: return GL_ZERO;
    case YGLBlendFactor::One: return GL_ONE;
    case YGLBlendFactor::SrcColor: return GL_SRC_COLOR;
    case YGLBlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case YGLBlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case YGLBlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case YGLBlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// Quads and Polygon exist only in compatibility contexts; a core profile rejects them.
GLenum PrimitiveOf(YGLPrimitive primitive) noexcept {
  switch (primitive) {
    case YGLPrimitive::Points: return GL_POINTS;
    case YGLPrimitive::Lines: return GL_LINES;
    case YGLPrimitive::LineStrip: return GL_LINE_STRIP;
    case YGLPrimitive::LineLoop: return GL_LINE_LOOP;
    case YGLPrimitive::Triangles: return GL_TRIANGLES;
    case YGLPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    case YGLPrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case YGLPrimitive::Quads: return GL_QUADS;
    case YGLPrimitive::Polygon: return GL_POLYGON;
  }
  return GL_POINTS;
}

GLenum ClientArrayOf(YGLClientArray array) noexcept {
  return array == YGLClientArray::Vertex ? GL_VERTEX_ARRAY : GL_COLOR_ARRAY;
}

// Holds no state of its own: each call acts on the context current on the calling thread.
// LoadExtensions must come before the framebuffer calls, whose GLEW pointers are null until then.
// GL errors are not checked here but stay pending for GetError.
class YGLSystemApi final : public YGLApi {
 public:
  bool LoadExtensions() override {
    // The core-profile discovery would miss entry points a compatibility context has.
    glewExperimental = GL_TRUE;
    // Needs a current context. The result is kept while the loop empties the error flags, since
    // glGetError returns and clears one flag per call; errors from before this call are dropped
    // too.
    const GLenum result = glewInit();
    // glewInit may leave an error of its own probing behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    return result == GLEW_OK;
  }
  // glxewInit asks for the current display, so a GLX context must be current.
  bool LoadWindowSystemExtensions() override { return glxewInit() == GLEW_OK; }
  bool HasFramebufferObject() override {
    // The extension flag alone does not prove that the pointers were loaded, and glDrawBuffers
    // comes from OpenGL 2.0 rather than from this extension. Before LoadExtensions the answer is
    // false.
    return GLEW_ARB_framebuffer_object && glGenFramebuffers != nullptr && glBindFramebuffer != nullptr &&
           glDeleteFramebuffers != nullptr && glFramebufferTexture2D != nullptr && glDrawBuffers != nullptr &&
           glCheckFramebufferStatus != nullptr;
  }

  // Reading clears the flag, and several can be pending: call until it returns 0 to see them all.
  uint32_t GetError() override { return glGetError(); }
  // Our own texts, the same on every system.
  std::string GetErrorText(uint32_t error) override {
    switch (error) {
      case GL_INVALID_ENUM: return "invalid enumerant";
      case GL_INVALID_VALUE: return "invalid value";
      case GL_INVALID_OPERATION: return "invalid operation";
      case GL_STACK_OVERFLOW: return "stack overflow";
      case GL_STACK_UNDERFLOW: return "stack underflow";
      case GL_OUT_OF_MEMORY: return "out of memory";
      case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
      // GL_NO_ERROR lands here as well, so ask for a text only after a non-zero code.
      default: return "unknown error";
    }
  }
  std::string GetRenderer() override {
    const GLubyte* name = glGetString(GL_RENDERER);
    // glGetString returns null on an error, and a std::string must not be built from null.
    return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
  }
  int32_t GetMaxTextureSize() override {
    // A failing query leaves the variable untouched, so 0 means that the size is unknown.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
  }

  uint32_t GenFramebuffer() override {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return name;
  }
  void DeleteFramebuffer(uint32_t framebuffer) override {
    const GLuint name = framebuffer;
    glDeleteFramebuffers(1, &name);
  }
  void BindFramebuffer(YGLFramebufferTarget target, uint32_t framebuffer) override {
    // GL_FRAMEBUFFER binds for drawing and reading; the other target changes drawing only and
    // leaves the source of ReadPixelsBgra as it was.
    glBindFramebuffer(target == YGLFramebufferTarget::Framebuffer ? GL_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER,
                      framebuffer);
  }
  void FramebufferTexture(uint32_t texture) override {
    // Acts on the framebuffer bound for drawing, at mipmap level 0; texture 0 detaches.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  }
  void DrawColorAttachment0() override {
    // The draw buffer choice is stored in the bound framebuffer object, so bind that first; the
    // default framebuffer has no such attachment and raises an error.
    const GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
  }
  bool IsFramebufferComplete() override {
    // For this query GL_FRAMEBUFFER means the draw binding, the same one FramebufferTexture
    // attaches to.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  uint32_t GenTexture() override {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
  }
  void DeleteTextures(int32_t count, const uint32_t* names) override {
    // The names are passed on without a copy, which needs both types to have the same size.
    static_assert(sizeof(GLuint) == sizeof(uint32_t));
    if (count > 0) glDeleteTextures(count, reinterpret_cast<const GLuint*>(names));
  }
  void BindTexture(uint32_t texture) override { glBindTexture(GL_TEXTURE_2D, texture); }
  void TexImage2D(YGLTexelFormat format, int32_t width, int32_t height, const void* data) override {
    // Null data reserves the storage with undefined content. Rows are read with GL's unpack
    // alignment, 4 by default: an Rgb row 5 pixels wide is 15 bytes and needs 1 byte of padding,
    // while Bgra rows always fit.
    switch (format) {
      case YGLTexelFormat::Rgb:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, data);
        break;
      case YGLTexelFormat::Bgra:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        break;
      case YGLTexelFormat::Alpha:
        // Under GL_MODULATE such a texture keeps the current colour and scales only its alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, data);
        break;
    }
  }
  void SetTextureFilter(YGLFilter filter) override {
    const GLint value = filter == YGLFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, value);
    // The minifying filter must be set: GL's default expects mipmaps, and with level 0 alone the
    // texture would be incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value);
  }
  void SetTextureWrap(YGLWrap wrap) override {
    const GLint value = wrap == YGLWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, value);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, value);
  }
  void SetTextureEnvModulate() override { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }

  void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) override { glViewport(x, y, width, height); }
  void Scissor(int32_t x, int32_t y, int32_t width, int32_t height) override { glScissor(x, y, width, height); }
  void ClearColor(float red, float green, float blue, float alpha) override { glClearColor(red, green, blue, alpha); }
  // An enabled scissor test limits the clear to its box; the viewport does not.
  void ClearColorBuffer() override { glClear(GL_COLOR_BUFFER_BIT); }
  void MatrixMode(YGLMatrix matrix) override {
    // The mode stays selected: LoadIdentity, Ortho and Translate act on the matrix chosen last.
    glMatrixMode(matrix == YGLMatrix::Projection ? GL_PROJECTION : GL_MODELVIEW);
  }
  void LoadIdentity() override { glLoadIdentity(); }
  void Ortho(double left, double right, double bottom, double top, double nearPlane, double farPlane) override {
    // Multiplies the current matrix, so call LoadIdentity first or projections pile up. With left
    // 0 and right 200, x = 50 maps to 2 * 50 / 200 - 1 = -0.5.
    glOrtho(left, right, bottom, top, nearPlane, farPlane);
  }
  void Translate(float x, float y, float z) override { glTranslatef(x, y, z); }
  void Enable(YGLCapability capability) override { glEnable(CapabilityOf(capability)); }
  void Disable(YGLCapability capability) override { glDisable(CapabilityOf(capability)); }
  void SetSmoothingHintsNicest() override {
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  }
  void EnableClientArray(YGLClientArray array) override { glEnableClientState(ClientArrayOf(array)); }
  void DisableClientArray(YGLClientArray array) override { glDisableClientState(ClientArrayOf(array)); }
  void BlendFunc(YGLBlendFactor source, YGLBlendFactor destination) override {
    glBlendFunc(FactorOf(source), FactorOf(destination));
  }
  void LineWidth(float width) override { glLineWidth(width); }

  void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override {
    glColor4ub(red, green, blue, alpha);
  }
  // Until End only vertex data calls such as Color4ub, TexCoord2f and Vertex2f are allowed; state
  // changes and even GetError are errors in between.
  void Begin(YGLPrimitive primitive) override { glBegin(PrimitiveOf(primitive)); }
  void End() override { glEnd(); }
  void TexCoord2d(double s, double t) override { glTexCoord2d(s, t); }
  void TexCoord2f(float s, float t) override { glTexCoord2f(s, t); }
  // The stride counts bytes from one vertex to the next; 0 means packed, 8 bytes here. GL keeps
  // the pointer and reads it in DrawArrays, so the array must live until then.
  void VertexPointer(const float* vertices, int32_t stride) override { glVertexPointer(2, GL_FLOAT, stride, vertices); }
  void ColorPointer(const void* colours) override { glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours); }
  // The count is in vertices: 6 with Triangles draws two triangles.
  void DrawArrays(YGLPrimitive primitive, int32_t count) override { glDrawArrays(PrimitiveOf(primitive), 0, count); }
  void Vertex2i(int32_t x, int32_t y) override { glVertex2i(x, y); }
  void Vertex2f(float x, float y) override { glVertex2f(x, y); }
  void Flush() override { glFlush(); }

  void SetPackAlignment(int32_t alignment) override { glPixelStorei(GL_PACK_ALIGNMENT, alignment); }
  void ReadPixelsBgra(int32_t x, int32_t y, int32_t width, int32_t height, void* pixels) override {
    // Reads from the framebuffer bound for reading, bottom row first. pixels needs 4 * width *
    // height bytes; a pack alignment of 8 pads odd widths, so 5 pixels take 24 bytes instead of
    // 20.
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  }
};

}  // namespace

YGLApi& YGLApi::GetSystem() {
  // Built on the first call, which C++ makes safe between threads, and shared by all callers.
  static YGLSystemApi api;
  return api;
}
