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
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/internal/AtlasLayout.h"

namespace orb::render_internal {
namespace {

#define ORB_GLES_FUNCTIONS(X)                                     \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                        \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)            \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                            \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                          \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)              \
  X(PFNGLBUFFERDATAPROC, glBufferData)                            \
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
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                          \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)            \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                          \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                        \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                            \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                      \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                      \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                              \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                              \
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

// SDL's own attribute numbers, so the arrays it keeps enabled are the ones this path uses.
constexpr GLuint kPosition = 0, kColor = 1, kTexCoord = 2;
constexpr int kStride = static_cast<int>(sizeof(DrawVertex));
// Anything larger (the backdrop) is drawn from its own texture.
constexpr int kMaxAtlasImage = 512;
constexpr int kFirstAtlasSize = 1024, kLargestAtlasSize = 4096;
constexpr int kMaxRunVertices = 65535;  // 16-bit indices: what every WebGL has

const char* const kVertexShader = R"(
uniform vec2 u_scale;
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying mediump vec4 v_color;
varying highp vec2 v_texCoord;
void main() {
  v_color = a_color;
  v_texCoord = a_texCoord;
  gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// The same arithmetic as SDL's textured shader: texel times vertex colour.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define TEXCOORD_PRECISION highp
#else
#define TEXCOORD_PRECISION mediump
#endif
precision mediump float;
uniform sampler2D u_texture;
varying mediump vec4 v_color;
varying TEXCOORD_PRECISION vec2 v_texCoord;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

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

GLuint Compile(const Gl& gl, GLenum kind, const char* source) {
  GLuint shader = gl.glCreateShader(kind);
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  GLint ok = 0;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    gl.glDeleteShader(shader);
    return 0;
  }
  return shader;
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
  struct Run {
    GLuint texture;
    Texture::Blend blend;
    int firstVertex, vertexCount, firstIndex, indexCount;
  };
  // What a layer last uploaded: its buffers hold that picture's vertices and indices.
  struct LayerUpload {
    GLuint vbo = 0, ibo = 0;
    std::uint64_t picture = 0, layouts = 0;
    std::vector<Run> runs;
  };

  SDL_Renderer* renderer = nullptr;
  Gl gl;
  GLuint program = 0;
  std::array<LayerUpload, static_cast<size_t>(AtlasLayer::Count)> uploads;
  GLint scaleAt = -1;
  int maxTexture = 0;
  std::array<Atlas, static_cast<size_t>(AtlasLayer::Count)> atlases;
  std::uint64_t frame = 0;
  std::vector<DrawVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<const Texture*> wanted;
  std::vector<std::uint8_t> bordered;

  ~Impl() {
    for (Atlas& a : atlases)
      if (a.texture) gl.glDeleteTextures(1, &a.texture);
    for (LayerUpload& u : uploads) {
      if (u.vbo) gl.glDeleteBuffers(1, &u.vbo);
      if (u.ibo) gl.glDeleteBuffers(1, &u.ibo);
    }
    if (program) gl.glDeleteProgram(program);
  }

  static bool AtlasFits(const Texture* t) {
    return t->blend() == Texture::Blend::Alpha && t->linearFilter() && t->width() <= kMaxAtlasImage &&
           t->height() <= kMaxAtlasImage;
  }

  void MakeAtlasTexture(Atlas& a, int size) {
    if (!a.texture) gl.glGenTextures(1, &a.texture);
    gl.glBindTexture(GL_TEXTURE_2D, a.texture);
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
    gl.glBindTexture(GL_TEXTURE_2D, a.texture);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, s.x - 1, s.y - 1, bw, h + 2, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
  }

  // Every atlas texture of this frame gets a current slot; when the atlas is full it starts
  // afresh with this frame's textures (twice the size when they did not fit before).
  void PackAtlas(Atlas& a, const GeometryBuffer& geometry) {
    ++frame;
    wanted.clear();
    bool full = false;
    for (const DrawBatch& b : geometry.batches()) {
      const Texture* t = b.texture;
      if (!t || b.indexCount == 0 || !AtlasFits(t)) continue;
      auto it = a.entries.find(t->id());
      if (it != a.entries.end() && it->second.frame == frame) continue;
      wanted.push_back(t);
      if (it != a.entries.end() && it->second.version == t->version()) {
        it->second.frame = frame;
        continue;
      }
      if (it != a.entries.end() && it->second.slot.w == t->width() && it->second.slot.h == t->height()) {
        it->second.version = t->version();
        it->second.frame = frame;
        Upload(a, *t, it->second.slot);
        continue;
      }
      std::optional<AtlasSlot> slot = a.layout.Place(t->width(), t->height());
      if (!slot) {
        full = true;
        continue;
      }
      a.entries[t->id()] = {t->version(), *slot, frame};
      Upload(a, *t, *slot);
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

  // The GL name of a texture SDL made, found by having SDL bind it.
  GLuint SdlTextureName(const Texture& t) {
    SDL_Texture* sdl = t.Upload(renderer);
    if (!sdl || SDL_GL_BindTexture(sdl, nullptr, nullptr) != 0) return 0;
    GLint name = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(sdl);
    return static_cast<GLuint>(name);
  }

  bool Build(const GeometryBuffer& geometry, Atlas& a, std::vector<Run>& runs) {
    const std::vector<DrawVertex>& source = geometry.vertices();
    vertices.assign(source.begin(), source.end());
    indices.clear();
    runs.clear();
    const int* sourceIndices = geometry.indices().data();
    const float size = static_cast<float>(a.layout.size());
    for (const DrawBatch& b : geometry.batches()) {
      if (b.indexCount == 0) continue;
      if (b.vertexCount > kMaxRunVertices) return false;
      const Texture* t = b.texture;
      GLuint texture = a.texture;
      Texture::Blend blend = Texture::Blend::Alpha;
      DrawVertex* v = vertices.data() + b.firstVertex;
      if (!t) {
        float u = (static_cast<float>(a.white.x) + 0.5f) / size, w = (static_cast<float>(a.white.y) + 0.5f) / size;
        for (int i = 0; i < b.vertexCount; ++i) v[i].u = u, v[i].v = w;
      } else if (auto it = a.entries.find(t->id()); it != a.entries.end() && it->second.frame == frame) {
        const AtlasSlot& s = it->second.slot;
        int atlasSize = a.layout.size();
        for (int i = 0; i < b.vertexCount; ++i) {
          v[i].u = AtlasCoordinate(v[i].u, s.x, s.w, atlasSize);
          v[i].v = AtlasCoordinate(v[i].v, s.y, s.h, atlasSize);
        }
      } else {
        texture = SdlTextureName(*t);
        blend = t->blend();
        if (!texture) continue;
      }
      bool join = !runs.empty() && runs.back().texture == texture && runs.back().blend == blend &&
                  b.firstVertex + b.vertexCount - runs.back().firstVertex <= kMaxRunVertices;
      if (!join) runs.push_back({texture, blend, b.firstVertex, 0, static_cast<int>(indices.size()), 0});
      Run& run = runs.back();
      int shift = b.firstVertex - run.firstVertex;
      const int* idx = sourceIndices + b.firstIndex;
      for (int i = 0; i < b.indexCount; ++i) indices.push_back(static_cast<std::uint16_t>(idx[i] + shift));
      run.vertexCount = b.firstVertex + b.vertexCount - run.firstVertex;
      run.indexCount += b.indexCount;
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
  GLuint vs = Compile(gl, GL_VERTEX_SHADER, kVertexShader), fs = Compile(gl, GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    if (vs) gl.glDeleteShader(vs);
    if (fs) gl.glDeleteShader(fs);
    return fail("a shader did not compile");
  }
  GLint program = 0;
  gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);  // SDL's, put back below
  impl->program = gl.glCreateProgram();
  gl.glAttachShader(impl->program, vs);
  gl.glAttachShader(impl->program, fs);
  gl.glBindAttribLocation(impl->program, kPosition, "a_position");
  gl.glBindAttribLocation(impl->program, kColor, "a_color");
  gl.glBindAttribLocation(impl->program, kTexCoord, "a_texCoord");
  gl.glLinkProgram(impl->program);
  gl.glDeleteShader(vs);
  gl.glDeleteShader(fs);
  GLint linked = 0;
  gl.glGetProgramiv(impl->program, GL_LINK_STATUS, &linked);
  if (!linked) return fail("the shaders did not link");
  impl->scaleAt = gl.glGetUniformLocation(impl->program, "u_scale");
  gl.glUseProgram(impl->program);
  gl.glUniform1i(gl.glGetUniformLocation(impl->program, "u_texture"), 0);
  gl.glUseProgram(static_cast<GLuint>(program));
  for (Impl::LayerUpload& u : impl->uploads) {
    gl.glGenBuffers(1, &u.vbo);
    gl.glGenBuffers(1, &u.ibo);
  }
  gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTexture);
  if (impl->maxTexture < kFirstAtlasSize) return fail("textures are too small for an atlas");
  GLint bound = 0;
  gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (Impl::Atlas& a : impl->atlases) impl->MakeAtlasTexture(a, kFirstAtlasSize);
  gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return std::unique_ptr<GlesPath>(new GlesPath(std::move(impl)));
}

std::string GlesPath::Draw(const GeometryBuffer& geometry, AtlasLayer layer, int w, int h, std::uint64_t picture) {
  Impl& m = *impl_;
  const Gl& gl = m.gl;
  lastDrawCalls_ = 0;
  if (geometry.indices().empty() || w <= 0 || h <= 0) return {};
  SDL_Renderer* renderer = m.renderer;
  // What SDL queued goes first; a triangle of no area has SDL set its own alpha blending (the
  // state this path draws in and leaves), so SDL's record of the GL state stays true.
  SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_Vertex nothing[3] = {};
  SDL_RenderGeometry(renderer, nullptr, nothing, 3, nullptr, 0);
  SDL_SetRenderDrawBlendMode(renderer, drawBlend);
  if (SDL_RenderFlush(renderer) != 0) return SDL_GetError();

  GLint program = 0, texture = 0, arrayBuffer = 0;
  gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

  Impl::Atlas& atlas = m.atlases[static_cast<size_t>(layer)];
  Impl::LayerUpload& up = m.uploads[static_cast<size_t>(layer)];
  // The picture this layer uploaded last, with its atlas slots where they were: drawn again
  // from the buffers as they are.
  bool again = picture != 0 && picture == up.picture && up.layouts == atlas.layouts;
  if (!again) {
    up.picture = 0;
    m.PackAtlas(atlas, geometry);
    if (!m.Build(geometry, atlas, up.runs)) {
      gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
      return "a batch too large for 16-bit indices";
    }
  }

  gl.glUseProgram(m.program);
  gl.glUniform2f(m.scaleAt, 2.f / static_cast<float>(w), -2.f / static_cast<float>(h));
  gl.glBindBuffer(GL_ARRAY_BUFFER, up.vbo);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, up.ibo);
  if (!again) {
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(DrawVertex)),
                    m.vertices.data(), GL_STREAM_DRAW);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint16_t)),
                    m.indices.data(), GL_STREAM_DRAW);
    up.picture = picture;
    up.layouts = atlas.layouts;
  }
  gl.glEnableVertexAttribArray(kPosition);
  gl.glEnableVertexAttribArray(kColor);
  gl.glEnableVertexAttribArray(kTexCoord);
  Texture::Blend blend = Texture::Blend::Alpha;
  GLuint bound = 0;
  for (const Impl::Run& run : up.runs) {
    auto at = [&](size_t field) {
      return reinterpret_cast<const void*>(static_cast<size_t>(run.firstVertex) * sizeof(DrawVertex) + field);
    };
    gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(DrawVertex, x)));
    gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(DrawVertex, color)));
    gl.glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(DrawVertex, u)));
    if (run.texture != bound) gl.glBindTexture(GL_TEXTURE_2D, bound = run.texture);
    if (run.blend != blend) SetBlend(gl, blend = run.blend);
    gl.glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<size_t>(run.firstIndex) * sizeof(std::uint16_t)));
    ++lastDrawCalls_;
  }
  // SDL's state as it was: its texture coordinates are off after an untextured draw.
  if (blend != Texture::Blend::Alpha) SetBlend(gl, Texture::Blend::Alpha);
  gl.glDisableVertexAttribArray(kTexCoord);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  gl.glUseProgram(static_cast<GLuint>(program));
  return {};
}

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
