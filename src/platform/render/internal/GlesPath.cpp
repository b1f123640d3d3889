#include "platform/render/internal/GlesPath.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
// SDL's own copy of the headers, with no prototypes: the functions come from the context.
#define SDL_USE_BUILTIN_OPENGL_DEFINITIONS 1
#define GL_GLES_PROTOTYPES 0
#include <SDL_opengles2.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/internal/AtlasLayout.h"
#include "platform/render/internal/GlesShaders.h"
#include "platform/render/internal/SphereLook.h"
#include "platform/render/internal/SphereTriangles.h"

namespace orb::render_internal {
namespace {

#define ORB_GLES_FUNCTIONS(X)                                     \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                        \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)            \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                            \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                          \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)              \
  X(PFNGLBUFFERDATAPROC, glBufferData)                            \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                      \
  X(PFNGLCLEARPROC, glClear)                                      \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                      \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                      \
  X(PFNGLCREATESHADERPROC, glCreateShader)                        \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                      \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                      \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                        \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                    \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                        \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)  \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                            \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                          \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                          \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)            \
  X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv)              \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                          \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                        \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                            \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                      \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                      \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                              \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                              \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                              \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                            \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

struct Gl {
#ifdef __EMSCRIPTEN__
#define ORB_GL_MEMBER(type, name) decltype(&::name) name = &::name;
#else
#define ORB_GL_MEMBER(type, name) type name = nullptr;
#endif
  ORB_GLES_FUNCTIONS(ORB_GL_MEMBER)
#undef ORB_GL_MEMBER

  bool Load() {
#ifndef __EMSCRIPTEN__
#define ORB_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));           \
  if (!name) return false;
    ORB_GLES_FUNCTIONS(ORB_GL_LOAD)
#undef ORB_GL_LOAD
#endif
    return true;
  }
};

constexpr int kStride = static_cast<int>(sizeof(DrawVertex));

// One corner of a sphere's quad: the sphere's numbers repeated on each of its four corners,
// since GLES2 and WebGL 1 have no instancing.
struct SphereVertex {
  float x, y;              // target pixels
  float offsetX, offsetY;  // from the sphere's centre, in pixels, y up
  Rgba8 tint;
  Quat turn;        // stored w, x, y, z
  float slot[4];    // the texture's place in the atlas: left, top, width, height (0..1)
  float shape[3];   // pixel radius, highlight (0/1), outline (0/1)
};
constexpr int kSphereStride = static_cast<int>(sizeof(SphereVertex));
// The quad reaches past the rim by the outline's feather and a pixel of coverage.
constexpr float kSphereQuadMargin = kOutlineFeather + 1.f;
constexpr int kFirstAtlasSize = 1024, kLargestAtlasSize = 4096;
// Images of more pixels than this (the backdrop), or wider or taller than the first atlas, are
// drawn from their own textures. A long strip (the death line, a wide label) goes in: alone it
// cost a texture switch and a draw call of its own every frame.
constexpr int kMaxAtlasImagePixels = 512 * 512;
constexpr int kMaxRunVertices = 65535;  // 16-bit indices: what every WebGL has

// SDL's factors for its blend modes, so a picture drawn here blends as one drawn by SDL.
void SetBlend(const Gl& gl, Texture::Blend blend) {
  switch (blend) {
    case Texture::Blend::Alpha:
      gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Texture::Blend::Add:
      gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case Texture::Blend::Multiply:
      gl.glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
  }
}

// Its compile status is not asked: a shader that did not compile fails the link, and each
// question waits for the compiler (in the page a round trip to the GPU process, at start-up).
GLuint Compile(const Gl& gl, GLenum kind, const char* source) {
  GLuint shader = gl.glCreateShader(kind);
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  return shader;
}

// A program linked from the sources with the attribute numbers given; whether the link went
// well is asked later (Linked), so that the compiler works on both programs before the first
// question waits for it.
GLuint StartLink(const Gl& gl, const char* vertexSource, const char* fragmentSource,
                 std::initializer_list<std::pair<GLuint, const char*>> attributes) {
  GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertexSource), fs = Compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, vs);
  gl.glAttachShader(program, fs);
  for (auto& [at, name] : attributes) gl.glBindAttribLocation(program, at, name);
  gl.glLinkProgram(program);
  gl.glDeleteShader(vs);
  gl.glDeleteShader(fs);
  return program;
}

// Whether `program` linked; one that did not is deleted and set to 0.
bool Linked(const Gl& gl, GLuint& program) {
  GLint linked = 0;
  if (program) gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked && program) gl.glDeleteProgram(program);
  if (!linked) program = 0;
  return program != 0;
}

std::vector<std::pair<SDL_Renderer*, GlesPath*>>& Registry() {
  static auto* registry = new std::vector<std::pair<SDL_Renderer*, GlesPath*>>;
  return *registry;
}

}  // namespace

struct GlesPath::Impl {
  struct Entry {
    std::uint64_t version = 0;
    AtlasSlot slot;
    std::uint64_t frame = 0;
  };
  struct Atlas {
    GLuint texture = 0;
    AtlasLayout layout{0};
    std::unordered_map<std::uint64_t, Entry> entries;  // by texture id
    AtlasSlot white;
    std::uint64_t layouts = 0;  // counts the fresh starts, after which every slot may have moved
  };
  // Triangles of one texture and blend, or spheres (from the sphere buffer, all from the atlas).
  // Its indices count from firstVertex, which the runs of a kind share while their vertices fit
  // 16-bit indices: the vertex arrays are then pointed once for all of them.
  struct Run {
    GLuint texture;
    Texture::Blend blend;
    int firstVertex, vertexCount, firstIndex, indexCount;
    bool spheres = false;
  };
  // What a layer last uploaded, into its part of the buffers the layers share: its vertices
  // (the triangles', then the spheres' from sphereAt on) and indices. The triangles of all
  // layers are numbered from the start of the vertex buffer, so one pointing of their arrays
  // serves every layer while the numbers fit 16-bit indices; with the state kept between draws
  // and frames, a frame of layers that only moved binds and points nothing. A part is written
  // over in place; a picture needing more room than its part lays all parts out anew, and the
  // other layers then upload theirs again. Indices the same as the last ones are not sent again.
  struct LayerUpload {
    size_t vertexAt = 0, vertexRoom = 0;  // its part of the vertex buffer, bytes
    size_t indexAt = 0, indexRoom = 0;    // and of the index buffer
    size_t sphereAt = 0;                  // where its spheres' vertices start, bytes
    std::uint64_t picture = 0, layouts = 0;
    std::vector<Run> runs;
    std::vector<std::uint16_t> indices;  // as uploaded
  };
  // Where a program's vertex arrays point: a buffer and a byte offset into it.
  struct Pointed {
    GLuint buffer = 0;
    size_t offset = 0;
    bool operator==(const Pointed&) const = default;
  };
  static constexpr GLuint kUnknown = ~GLuint{0};
  // The GL state while this path draws: what SDL had (given back at the end), and what is bound
  // now, so a setting GL already has is not sent again.
  struct State {
    bool held = false;               // GL is in this path's state; SDL's is given back before SDL draws
    bool holdBetweenDraws = false;   // a Draw leaves it so, for the next Draw of the frame
    GLint sdlProgram = 0, sdlTexture = 0, sdlArrayBuffer = 0;
    GLuint program = kUnknown, texture = kUnknown, arrayBuffer = kUnknown, elementBuffer = kUnknown;
    Texture::Blend blend = Texture::Blend::Alpha;
    bool premultiplied = false;
    bool sphereArrays = false;  // the sphere program's arrays are on (from the first sphere on)
    Pointed triangles;          // SDL points these arrays too: forgotten when SDL set its state
    Pointed spheres;            // only this path uses these, kept from frame to frame
    // Since this path last gave the state back, while SDL has drawn nothing: SDL's record is
    // alpha blending, the arrays off and the bindings as given back, its clear colour
    // `sdlClear` (when sdlClearKnown) for a target of knownWidth x knownHeight. A frame's first
    // Draw goes on from there instead of having SDL draw its triangle.
    bool sdlKnown = false, sdlClearKnown = false;
    Rgba8 sdlClear{};
    int knownWidth = 0, knownHeight = 0;
    std::uint64_t setups = 0;  // times SDL drew its triangle to set its state
  };
  struct Scale {
    float x = 0, y = 0;
  };
  // The GL names of SDL's textures drawn from here (those not in an atlas), by texture id.
  struct SdlName {
    SDL_Texture* texture = nullptr;
    GLuint name = 0;
    std::uint64_t frame = 0;
  };

  SDL_Renderer* renderer = nullptr;
  Gl gl;
  GLuint program = 0, sphereProgram = 0;
  std::array<LayerUpload, static_cast<size_t>(AtlasLayer::Count)> uploads;
  GLuint vbo = 0, ibo = 0;            // shared by the layers
  size_t vboBytes = 0, iboBytes = 0;  // their stores' sizes
  GLint scaleAt = -1, sphereScaleAt = -1;
  Scale scale, sphereScale;  // as the programs have them
  int maxTexture = 0;
  std::array<Atlas, static_cast<size_t>(AtlasLayer::Count)> atlases;
  std::uint64_t frame = 0;
  State state;
  std::unordered_map<std::uint64_t, SdlName> sdlNames;
  std::vector<DrawVertex> vertices;
  std::vector<SphereVertex> sphereVertices;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint8_t> staging;  // a layer's vertices as they go up
  int triangleBase = -1, sphereBase = -1;  // the firstVertex of the last run of each kind
  int triangleNumber = 0;                  // the number of the layer's first triangle vertex
  std::vector<const Texture*> wanted;
  std::vector<std::uint8_t> bordered;
  GeometryBuffer expanded;  // spheres the shader cannot draw, as triangles

  ~Impl() {
    // Arrays left on over buffers about to go would be read as client memory by whoever
    // enables a program that uses them.
    if (state.sphereArrays)
      for (GLuint a = kSpherePlaceAttribute; a < kAttributesUsed; ++a) gl.glDisableVertexAttribArray(a);
    for (Atlas& a : atlases)
      if (a.texture) gl.glDeleteTextures(1, &a.texture);
    for (GLuint buffer : {vbo, ibo})
      if (buffer) gl.glDeleteBuffers(1, &buffer);
    if (program) gl.glDeleteProgram(program);
    if (sphereProgram) gl.glDeleteProgram(sphereProgram);
  }

  static bool AtlasFits(const Texture* t) {
    constexpr int kSide = kFirstAtlasSize - 2;  // with the border
    return t->blend() == Texture::Blend::Alpha && t->linearFilter() && t->width() <= kSide && t->height() <= kSide &&
           t->width() * t->height() <= kMaxAtlasImagePixels;
  }

  void MakeAtlasTexture(Atlas& a, int size) {
    if (!a.texture) gl.glGenTextures(1, &a.texture);
    BindTexture(a.texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    a.layout = AtlasLayout(size);
    a.entries.clear();
    ++a.layouts;
    // A white block for untextured triangles, which then join the textured ones' draw call.
    a.white = *a.layout.Place(1, 1);
    std::uint8_t white[4 * 9];
    std::memset(white, 255, sizeof white);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, a.white.x - 1, a.white.y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, white);
  }

  // The image with its edge pixels repeated around it, into its slot.
  void Upload(const Atlas& a, const Texture& t, const AtlasSlot& s) {
    int w = t.width(), h = t.height(), bw = w + 2;
    bordered.resize(static_cast<size_t>(bw) * (h + 2) * 4);
    const std::uint8_t* src = t.pixels().data();
    for (int y = -1; y <= h; ++y) {
      const std::uint8_t* row = src + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w * 4;
      std::uint8_t* dst = bordered.data() + static_cast<size_t>(y + 1) * bw * 4;
      std::memcpy(dst, row, 4);
      std::memcpy(dst + 4, row, static_cast<size_t>(w) * 4);
      std::memcpy(dst + static_cast<size_t>(w + 1) * 4, row + static_cast<size_t>(w - 1) * 4, 4);
    }
    BindTexture(a.texture);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, s.x - 1, s.y - 1, bw, h + 2, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
  }

  // Every atlas texture of this frame gets a current slot; when the atlas is full it starts
  // afresh with this frame's textures (twice the size when they did not fit before).
  void PackAtlas(Atlas& a, const GeometryBuffer& geometry) {
    ++frame;
    wanted.clear();
    bool full = false;
    auto want = [&](const Texture* t) {
      if (!t || !AtlasFits(t)) return;
      auto it = a.entries.find(t->id());
      if (it != a.entries.end() && it->second.frame == frame) return;
      wanted.push_back(t);
      if (it != a.entries.end() && it->second.version == t->version()) {
        it->second.frame = frame;
        return;
      }
      if (it != a.entries.end() && it->second.slot.w == t->width() && it->second.slot.h == t->height()) {
        it->second.version = t->version();
        it->second.frame = frame;
        Upload(a, *t, it->second.slot);
        return;
      }
      std::optional<AtlasSlot> slot = a.layout.Place(t->width(), t->height());
      if (!slot) {
        full = true;
        return;
      }
      a.entries[t->id()] = {t->version(), *slot, frame};
      Upload(a, *t, *slot);
    };
    for (const DrawBatch& b : geometry.batches()) {
      if (b.indexCount > 0) want(b.texture);
      for (int i = 0; i < b.sphereCount; ++i) want(geometry.spheres()[static_cast<size_t>(b.firstSphere + i)].texture);
    }
    if (!full) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
      int size = a.layout.size();
      if (attempt == 1 && size * 2 <= std::min(kLargestAtlasSize, maxTexture)) size *= 2;
      else if (attempt == 1) break;
      MakeAtlasTexture(a, size);
      bool fitted = true;
      for (const Texture* t : wanted) {
        if (a.entries.count(t->id())) continue;
        std::optional<AtlasSlot> slot = a.layout.Place(t->width(), t->height());
        if (!slot) {
          fitted = false;
          continue;  // drawn from its own texture this frame
        }
        a.entries[t->id()] = {t->version(), *slot, frame};
        Upload(a, *t, *slot);
      }
      if (fitted) return;
    }
  }

  // The GL name of a texture SDL made, found once by having SDL bind it (which leaves nothing
  // bound, and SDL knowing it).
  GLuint SdlTextureName(const Texture& t) {
    SDL_Texture* sdl = t.Upload(renderer);
    state.texture = kUnknown;  // SDL may have bound it to make or fill it
    if (!sdl) return 0;
    SdlName& known = sdlNames[t.id()];
    known.frame = frame;
    if (known.texture == sdl) return known.name;
    if (SDL_GL_BindTexture(sdl, nullptr, nullptr) != 0) return 0;
    GLint name = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(sdl);
    known = {sdl, static_cast<GLuint>(name), frame};
    return known.name;
  }

  // Names of textures not drawn for a while go (a texture's SDL copy goes with it).
  void ForgetOldSdlNames() {
    constexpr std::uint64_t kFrames = 600;
    if (sdlNames.size() < 64) return;
    std::erase_if(sdlNames, [&](const auto& e) { return e.second.frame + kFrames < frame; });
  }

  void BindTexture(GLuint texture) {
    if (state.texture != texture) gl.glBindTexture(GL_TEXTURE_2D, state.texture = texture);
  }
  void BindArrayBuffer(GLuint buffer) {
    if (state.arrayBuffer != buffer) gl.glBindBuffer(GL_ARRAY_BUFFER, state.arrayBuffer = buffer);
  }
  void BindElementBuffer(GLuint buffer) {
    if (state.elementBuffer != buffer) gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.elementBuffer = buffer);
  }
  void UseProgram(GLuint p, GLint scaleAt, Scale& has, Scale wanted) {
    if (state.program != p) gl.glUseProgram(state.program = p);
    if (has.x != wanted.x || has.y != wanted.y) {
      gl.glUniform2f(scaleAt, wanted.x, wanted.y);
      has = wanted;
    }
  }
  void Blend(bool premultiplied, Texture::Blend blend) {
    if (premultiplied) {
      if (!state.premultiplied) gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else if (state.premultiplied || state.blend != blend) {
      SetBlend(gl, blend);
      state.blend = blend;
    }
    state.premultiplied = premultiplied;
  }

  // Between a frame's draws, when SDL has drawn nothing since this path gave the state back
  // (what SDL queued meanwhile, if anything, is drawn first, and must leave SDL's vertex
  // arrays where they were), SDL's state is the one given back: the target is cleared here.
  bool GoOnFromKnownState(const Rgba8* clear, int w, int h) {
    State& st = state;
    auto same = [](Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    if (!st.holdBetweenDraws || !st.sdlKnown || w != st.knownWidth || h != st.knownHeight ||
        (clear && !(st.sdlClearKnown && same(*clear, st.sdlClear))))
      return false;
    if (SDL_RenderFlush(renderer) != 0) return false;
    // Every SDL draw points the position array anew, and every flush binds SDL's next buffer.
    GLint positions = 0, arrayBuffer = 0;
    gl.glGetVertexAttribiv(kPositionAttribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &positions);
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    if (static_cast<GLuint>(positions) != st.triangles.buffer || arrayBuffer != st.sdlArrayBuffer) return false;
    st.program = static_cast<GLuint>(st.sdlProgram);
    st.texture = static_cast<GLuint>(st.sdlTexture);
    st.arrayBuffer = static_cast<GLuint>(st.sdlArrayBuffer);
    st.elementBuffer = 0;
    st.blend = Texture::Blend::Alpha;
    st.premultiplied = false;
    if (clear) gl.glClear(GL_COLOR_BUFFER_BIT);  // in SDL's clear colour, which is the one asked for
    gl.glEnableVertexAttribArray(kTexCoordAttribute);
    st.held = true;
    return true;
  }

  // A clear while this path holds the state (a frame going on from the one before): GL's
  // clear colour is still SDL's, and so are its viewport and scissor, while the target is as
  // large as when SDL last set them.
  bool ClearHeld(const Rgba8& clear, int w, int h) {
    const State& st = state;
    if (!st.sdlClearKnown || clear.r != st.sdlClear.r || clear.g != st.sdlClear.g || clear.b != st.sdlClear.b ||
        w != st.knownWidth || h != st.knownHeight)
      return false;
    gl.glClear(GL_COLOR_BUFFER_BIT);
    return true;
  }

  // What SDL queued goes first, then the clear asked for (by SDL); a triangle of no area has
  // SDL set its own alpha blending (the state this path draws in and gives back) and its
  // untextured program, so SDL's record of the GL state stays true. SDL's bindings are noted to
  // be given back.
  bool TakeState(const Rgba8* clear, int w, int h) {
    if (GoOnFromKnownState(clear, w, h)) return true;
    if (clear) {
      SDL_SetRenderDrawColor(renderer, clear->r, clear->g, clear->b, 255);
      SDL_RenderClear(renderer);
    }
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_Vertex nothing[3] = {};
    SDL_RenderGeometry(renderer, nullptr, nothing, 3, nullptr, 0);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
    if (SDL_RenderFlush(renderer) != 0) return false;
    State& st = state;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &st.sdlProgram);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &st.sdlTexture);
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &st.sdlArrayBuffer);
    st.program = static_cast<GLuint>(st.sdlProgram);
    st.texture = static_cast<GLuint>(st.sdlTexture);
    st.arrayBuffer = static_cast<GLuint>(st.sdlArrayBuffer);
    st.elementBuffer = kUnknown;
    st.blend = Texture::Blend::Alpha;
    st.premultiplied = false;
    st.triangles = {};
    // The clear asked for went last, so SDL's clear colour is known only then.
    st.sdlClearKnown = clear != nullptr;
    if (clear) st.sdlClear = *clear;
    st.knownWidth = w;
    st.knownHeight = h;
    ++st.setups;
    // SDL keeps the position and colour arrays on (its triangle just used them).
    gl.glEnableVertexAttribArray(kTexCoordAttribute);
    st.held = true;
    return true;
  }

  // SDL's state as it was: its texture coordinates are off after an untextured draw. The
  // spheres' arrays stay on: SDL's programs read no attribute past its three, and an array a
  // program does not read is neither fetched nor checked.
  void GiveStateBack() {
    State& st = state;
    if (!st.held) return;
    Blend(false, Texture::Blend::Alpha);
    gl.glDisableVertexAttribArray(kTexCoordAttribute);
    BindElementBuffer(0);
    BindArrayBuffer(static_cast<GLuint>(st.sdlArrayBuffer));
    BindTexture(static_cast<GLuint>(st.sdlTexture));
    if (st.program != static_cast<GLuint>(st.sdlProgram)) gl.glUseProgram(st.program = static_cast<GLuint>(st.sdlProgram));
    st.held = false;
    // Known from here while the position array points into this path's buffer: the first draw
    // of SDL's points it elsewhere.
    st.sdlKnown = st.triangles.buffer != 0;
  }

  // Bytes of the triangles' and the spheres' vertices Build made, as they go up together.
  size_t VertexBytes() const {
    return vertices.size() * sizeof(DrawVertex) + sphereVertices.size() * sizeof(SphereVertex);
  }

  // Whether `up`'s parts hold what Build made; if not, every part is laid out anew (in layer
  // order, each with room to grow) in fresh stores, and the other layers forget their uploads.
  // True when `up`'s part stayed where it was, so the numbers Build gave its triangles hold.
  bool MakeRoom(LayerUpload& up) {
    const size_t vertexBytes = VertexBytes(), indexBytes = indices.size() * sizeof(std::uint16_t);
    if (vertexBytes <= up.vertexRoom && indexBytes <= up.indexRoom) return true;
    // Parts start on multiples of both vertex sizes, so that triangles and spheres are
    // numbered from the buffer's start.
    constexpr size_t kAlign = 320;
    static_assert(kAlign % sizeof(DrawVertex) == 0 && kAlign % sizeof(SphereVertex) == 0);
    auto grown = [](size_t need, size_t room) {
      size_t want = need > room ? std::max(need + need / 2, room + room / 2) : room;
      return (want + kAlign - 1) / kAlign * kAlign;
    };
    const size_t oldAt = up.vertexAt;
    up.vertexRoom = grown(vertexBytes, up.vertexRoom);
    up.indexRoom = grown(indexBytes, up.indexRoom);
    size_t vertexAt = 0, indexAt = 0;
    for (LayerUpload& u : uploads) {
      u.vertexAt = vertexAt;
      u.indexAt = indexAt;
      vertexAt += u.vertexRoom;
      indexAt += u.indexRoom;
      if (&u != &up) {
        u.picture = 0;
        u.indices.clear();
      }
    }
    up.indices.clear();
    BindArrayBuffer(vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes = vertexAt), nullptr, GL_DYNAMIC_DRAW);
    BindElementBuffer(ibo);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes = indexAt), nullptr, GL_DYNAMIC_DRAW);
    // The spheres' arrays may point at the same offsets into the new store: pointed anew.
    state.spheres = {};
    state.triangles = {};
    return up.vertexAt == oldAt;
  }

  void Upload(LayerUpload& up) {
    const size_t triangleBytes = vertices.size() * sizeof(DrawVertex);
    const size_t sphereBytes = sphereVertices.size() * sizeof(SphereVertex);
    staging.resize(triangleBytes + sphereBytes);
    if (triangleBytes) std::memcpy(staging.data(), vertices.data(), triangleBytes);
    if (sphereBytes) std::memcpy(staging.data() + triangleBytes, sphereVertices.data(), sphereBytes);
    up.sphereAt = up.vertexAt + triangleBytes;
    if (!staging.empty()) {
      BindArrayBuffer(vbo);
      gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(up.vertexAt), static_cast<GLsizeiptr>(staging.size()),
                         staging.data());
    }
    if (indices != up.indices) {
      BindElementBuffer(ibo);
      if (!indices.empty())
        gl.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(up.indexAt),
                           static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data());
      up.indices = indices;
    }
  }

  // One vertex array: its attribute, components, type, normalisation and field in the vertex.
  struct Array {
    GLuint attribute;
    GLint size;
    GLenum type;
    GLboolean normalized;
    size_t field;
  };
  // Points a program's arrays at `at`, unless they point there already.
  template <size_t N>
  void Point(Pointed& has, Pointed at, int stride, const Array (&arrays)[N]) {
    if (has == at) return;
    BindArrayBuffer(at.buffer);
    for (const Array& a : arrays)
      gl.glVertexAttribPointer(a.attribute, a.size, a.type, a.normalized, stride,
                               reinterpret_cast<const void*>(at.offset + a.field));
    has = at;
  }

  // The layer's runs from its buffers; returns the draw calls.
  int DrawRuns(const LayerUpload& up, int w, int h) {
    const Scale wanted{2.f / static_cast<float>(w), -2.f / static_cast<float>(h)};
    BindElementBuffer(ibo);
    int calls = 0;
    for (const Run& run : up.runs) {
      if (run.spheres) {
        UseProgram(sphereProgram, sphereScaleAt, sphereScale, wanted);
        if (!state.sphereArrays)
          for (GLuint a = kSpherePlaceAttribute; a < kAttributesUsed; ++a) gl.glEnableVertexAttribArray(a);
        state.sphereArrays = true;
        static constexpr Array kSphereArrays[] = {
            {kSpherePlaceAttribute, 4, GL_FLOAT, GL_FALSE, offsetof(SphereVertex, x)},
            {kSphereTintAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(SphereVertex, tint)},
            {kSphereTurnAttribute, 4, GL_FLOAT, GL_FALSE, offsetof(SphereVertex, turn)},
            {kSphereSlotAttribute, 4, GL_FLOAT, GL_FALSE, offsetof(SphereVertex, slot)},
            {kSphereShapeAttribute, 3, GL_FLOAT, GL_FALSE, offsetof(SphereVertex, shape)}};
        Point(state.spheres, {vbo, up.sphereAt + static_cast<size_t>(run.firstVertex) * sizeof(SphereVertex)},
              kSphereStride, kSphereArrays);
        // The shader composes a sphere's layers itself, in premultiplied alpha.
        Blend(true, Texture::Blend::Alpha);
      } else {
        UseProgram(program, scaleAt, scale, wanted);
        static constexpr Array kTriangleArrays[] = {{kPositionAttribute, 2, GL_FLOAT, GL_FALSE, offsetof(DrawVertex, x)},
                                                    {kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(DrawVertex, color)},
                                                    {kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, offsetof(DrawVertex, u)}};
        Point(state.triangles, {vbo, static_cast<size_t>(run.firstVertex) * sizeof(DrawVertex)}, kStride, kTriangleArrays);
        Blend(false, run.blend);
      }
      BindTexture(run.texture);
      gl.glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(up.indexAt + static_cast<size_t>(run.firstIndex) * sizeof(std::uint16_t)));
      ++calls;
    }
    return calls;
  }

  // The atlas slot of a texture placed this frame, or nothing (drawn from its own texture).
  const AtlasSlot* SlotOf(const Atlas& a, const Texture* t) const {
    auto it = a.entries.find(t->id());
    return it != a.entries.end() && it->second.frame == frame ? &it->second.slot : nullptr;
  }

  // The layer's runs, its triangles numbered from `firstNumber` on (where its part of the vertex
  // buffer starts), pointed from the buffer's start while their numbers fit.
  bool Build(const GeometryBuffer& geometry, Atlas& a, std::vector<Run>& runs, int firstNumber) {
    vertices.clear();
    sphereVertices.clear();
    indices.clear();
    runs.clear();
    triangleNumber = firstNumber;
    triangleBase = 0;
    sphereBase = -1;
    for (const DrawBatch& b : geometry.batches()) {
      if (b.sphereCount > 0) {
        if (!AddSpheres(geometry, b, a, runs)) return false;
      } else if (!AddTriangles(geometry, b, a, runs)) {
        return false;
      }
    }
    return true;
  }

  bool AddTriangles(const GeometryBuffer& geometry, const DrawBatch& b, const Atlas& a, std::vector<Run>& runs) {
    if (b.indexCount == 0) return true;
    if (b.vertexCount > kMaxRunVertices) return false;
    const Texture* t = b.texture;
    GLuint texture = a.texture;
    Texture::Blend blend = Texture::Blend::Alpha;
    const size_t local = vertices.size();
    int at = triangleNumber + static_cast<int>(local);
    const DrawVertex* source = geometry.vertices().data() + b.firstVertex;
    vertices.insert(vertices.end(), source, source + b.vertexCount);
    DrawVertex* v = vertices.data() + local;
    const float size = static_cast<float>(a.layout.size());
    if (!t) {
      float u = (static_cast<float>(a.white.x) + 0.5f) / size, w = (static_cast<float>(a.white.y) + 0.5f) / size;
      for (int i = 0; i < b.vertexCount; ++i) v[i].u = u, v[i].v = w;
    } else if (const AtlasSlot* s = SlotOf(a, t)) {
      int atlasSize = a.layout.size();
      for (int i = 0; i < b.vertexCount; ++i) {
        v[i].u = AtlasCoordinate(v[i].u, s->x, s->w, atlasSize);
        v[i].v = AtlasCoordinate(v[i].v, s->y, s->h, atlasSize);
      }
    } else {
      texture = SdlTextureName(*t);
      blend = t->blend();
      if (!texture) {
        vertices.resize(local);
        return true;
      }
    }
    bool join = !runs.empty() && !runs.back().spheres && runs.back().texture == texture &&
                runs.back().blend == blend && at + b.vertexCount - runs.back().firstVertex <= kMaxRunVertices;
    if (!join) {
      int from = at + b.vertexCount - triangleBase <= kMaxRunVertices ? triangleBase : at;
      runs.push_back({texture, blend, from, 0, static_cast<int>(indices.size()), 0});
    }
    Run& run = runs.back();
    triangleBase = run.firstVertex;
    int shift = at - run.firstVertex;
    const int* idx = geometry.indices().data() + b.firstIndex;
    for (int i = 0; i < b.indexCount; ++i) indices.push_back(static_cast<std::uint16_t>(idx[i] + shift));
    run.vertexCount = at + b.vertexCount - run.firstVertex;
    run.indexCount += b.indexCount;
    return true;
  }

  // Four corners a sphere, one run for as many as follow each other; a sphere whose texture is
  // not in the atlas (too large, or blended otherwise) goes as its triangles.
  bool AddSpheres(const GeometryBuffer& geometry, const DrawBatch& b, const Atlas& a, std::vector<Run>& runs) {
    const float size = static_cast<float>(a.layout.size());
    for (int i = 0; i < b.sphereCount; ++i) {
      const DrawSphere& sphere = geometry.spheres()[static_cast<size_t>(b.firstSphere + i)];
      if (!(sphere.pixelRadius > 0)) continue;
      float slot[4];
      if (!sphere.texture) {
        slot[0] = (static_cast<float>(a.white.x) + 0.5f) / size;
        slot[1] = (static_cast<float>(a.white.y) + 0.5f) / size;
        slot[2] = slot[3] = 0;
      } else if (const AtlasSlot* s = SlotOf(a, sphere.texture)) {
        slot[0] = static_cast<float>(s->x) / size;
        slot[1] = static_cast<float>(s->y) / size;
        slot[2] = static_cast<float>(s->w) / size;
        slot[3] = static_cast<float>(s->h) / size;
      } else {
        expanded.Clear();
        AppendSphereTriangles(sphere, expanded);
        for (const DrawBatch& e : expanded.batches())
          if (!AddTriangles(expanded, e, a, runs)) return false;
        continue;
      }
      int at = static_cast<int>(sphereVertices.size());
      bool join = !runs.empty() && runs.back().spheres && at + 4 - runs.back().firstVertex <= kMaxRunVertices;
      if (!join) {
        int from = sphereBase >= 0 && at + 4 - sphereBase <= kMaxRunVertices ? sphereBase : at;
        runs.push_back({a.texture, Texture::Blend::Alpha, from, 0, static_cast<int>(indices.size()), 0, true});
      }
      Run& run = runs.back();
      sphereBase = run.firstVertex;
      float e = sphere.pixelRadius + kSphereQuadMargin;
      const float corners[4][2] = {{-e, e}, {e, e}, {e, -e}, {-e, -e}};  // offsets, y up
      Rgba8 tint = Rgba8::From(sphere.tint);
      for (const auto& c : corners)
        sphereVertices.push_back({sphere.centre.x + c[0], sphere.centre.y - c[1], c[0], c[1], tint, sphere.turn,
                                  {slot[0], slot[1], slot[2], slot[3]},
                                  {sphere.pixelRadius, sphere.highlight ? 1.f : 0.f, sphere.outline ? 1.f : 0.f}});
      int first = at - run.firstVertex;
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + k));
      run.vertexCount = at + 4 - run.firstVertex;
      run.indexCount += 6;
    }
    return true;
  }
};

GlesPath::GlesPath(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlesPath::~GlesPath() = default;

std::unique_ptr<GlesPath> GlesPath::Make(SDL_Renderer* renderer) {
  auto impl = std::make_unique<Impl>();
  impl->renderer = renderer;
  Gl& gl = impl->gl;
  auto fail = [](const char* why) {
    Log(std::string("render: drawing through SDL's renderer only: ") + why);
    return std::unique_ptr<GlesPath>();
  };
  if (!gl.Load()) return fail("the GL context lacks a function");
  GLint attributes = 0;
  gl.glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
  if (attributes < static_cast<GLint>(kAttributesUsed)) return fail("too few vertex attributes");
  impl->program = StartLink(gl, TriangleVertexShader(), TriangleFragmentShader(),
                            {{kPositionAttribute, "a_position"}, {kColorAttribute, "a_color"}, {kTexCoordAttribute, "a_texCoord"}});
  std::string sphereSource = SphereFragmentShader();
  impl->sphereProgram = StartLink(gl, SphereVertexShader(), sphereSource.c_str(),
                                  {{kSpherePlaceAttribute, "a_place"},
                                   {kSphereTintAttribute, "a_tint"},
                                   {kSphereTurnAttribute, "a_turn"},
                                   {kSphereSlotAttribute, "a_slot"},
                                   {kSphereShapeAttribute, "a_shape"}});
  if (!Linked(gl, impl->program)) return fail("the shaders did not compile or link");
  if (!Linked(gl, impl->sphereProgram)) return fail("the sphere shaders did not compile or link");
  GLint program = 0;
  gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);  // SDL's, put back below
  impl->scaleAt = gl.glGetUniformLocation(impl->program, "u_scale");
  gl.glUseProgram(impl->program);
  gl.glUniform1i(gl.glGetUniformLocation(impl->program, "u_texture"), 0);
  impl->sphereScaleAt = gl.glGetUniformLocation(impl->sphereProgram, "u_scale");
  gl.glUseProgram(impl->sphereProgram);
  gl.glUniform1i(gl.glGetUniformLocation(impl->sphereProgram, "u_texture"), 0);
  gl.glUseProgram(static_cast<GLuint>(program));
  gl.glGenBuffers(1, &impl->vbo);
  gl.glGenBuffers(1, &impl->ibo);
  gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTexture);
  if (impl->maxTexture < kFirstAtlasSize) return fail("textures are too small for an atlas");
  GLint bound = 0;
  gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (Impl::Atlas& a : impl->atlases) impl->MakeAtlasTexture(a, kFirstAtlasSize);
  gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  impl->state.texture = Impl::kUnknown;
  return std::unique_ptr<GlesPath>(new GlesPath(std::move(impl)));
}

std::string GlesPath::Draw(const GeometryBuffer& geometry, AtlasLayer layer, int w, int h, std::uint64_t picture,
                           const Rgba8* clearFirst) {
  Impl& m = *impl_;
  lastDrawCalls_ = 0;
  if (w <= 0 || h <= 0) return {};
  const bool nothing = geometry.indices().empty() && geometry.spheres().empty();
  if (nothing && !clearFirst) return {};
  // Outside a frame a Draw starts from SDL's state, after what SDL queued meanwhile.
  if (m.state.held && !m.state.holdBetweenDraws) m.GiveStateBack();
  if (m.state.held && clearFirst && !m.ClearHeld(*clearFirst, w, h)) {
    m.GiveStateBack();  // the clear goes where SDL's would
    m.state.sdlKnown = false;
  }
  if (!m.state.held && !m.TakeState(clearFirst, w, h)) return SDL_GetError();
  if (nothing) {
    if (!m.state.holdBetweenDraws) m.GiveStateBack();
    return {};
  }
  Impl::Atlas& atlas = m.atlases[static_cast<size_t>(layer)];
  Impl::LayerUpload& up = m.uploads[static_cast<size_t>(layer)];
  // The picture this layer uploaded last, with its atlas slots where they were: drawn again
  // from the buffers as they are.
  bool again = picture != 0 && picture == up.picture && up.layouts == atlas.layouts;
  if (!again) {
    up.picture = 0;
    m.PackAtlas(atlas, geometry);
    auto build = [&] { return m.Build(geometry, atlas, up.runs, static_cast<int>(up.vertexAt / sizeof(DrawVertex))); };
    if (!build() || (!m.MakeRoom(up) && !build())) {
      m.GiveStateBack();  // the caller draws it through SDL
      return "a batch too large for 16-bit indices";
    }
    m.ForgetOldSdlNames();
    m.Upload(up);
    up.picture = picture;
    up.layouts = atlas.layouts;
  }
  lastDrawCalls_ = m.DrawRuns(up, w, h);
  if (!m.state.holdBetweenDraws) m.GiveStateBack();
  return {};
}

void GlesPath::BeginFrame() { impl_->state.holdBetweenDraws = true; }

void GlesPath::GiveStateBack() { impl_->GiveStateBack(); }

void GlesPath::ForgetSdlState() {
  impl_->GiveStateBack();
  impl_->state.sdlKnown = false;
}

std::uint64_t GlesPath::stateSetups() const { return impl_->state.setups; }

bool GlesPath::holdsState() const { return impl_->state.held; }

void GlesPath::EndFrame() { impl_->state.holdBetweenDraws = false; }

GlesPath* GlesPathFor(SDL_Renderer* renderer) {
  for (auto& [r, path] : Registry())
    if (r == renderer) return path;
  return nullptr;
}

void RegisterGlesPath(SDL_Renderer* renderer, GlesPath* path) {
  UnregisterGlesPath(renderer);
  if (path) Registry().emplace_back(renderer, path);
}

void UnregisterGlesPath(SDL_Renderer* renderer) {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [&](auto& e) { return e.first == renderer; }), r.end());
}

}  // namespace orb::render_internal
