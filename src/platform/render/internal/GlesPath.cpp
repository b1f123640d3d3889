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
#include "platform/render/internal/BuiltinTextures.h"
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

// SDL's own attribute numbers, so the arrays it keeps enabled are the ones this path uses; the
// sphere program's others come after them and are switched off after each use.
constexpr GLuint kPosition = 0, kColor = 1, kTexCoord = 2;
constexpr GLuint kSphereOffset = 2, kSphereTurn = 3, kSphereSlot = 4, kSphereShape = 5;
constexpr int kStride = static_cast<int>(sizeof(DrawVertex));

// One corner of a sphere's quad: the sphere's numbers repeated on each of its four corners,
// since GLES2 and WebGL 1 have no instancing.
struct SphereVertex {
  float x, y;       // target pixels
  Rgba8 tint;
  float offsetX, offsetY;  // from the sphere's centre, in pixels, y up
  Quat turn;        // stored w, x, y, z
  float slot[4];    // the texture's place in the atlas: left, top, width, height (0..1)
  float shape[3];   // pixel radius, highlight (0/1), outline (0/1)
};
constexpr int kSphereStride = static_cast<int>(sizeof(SphereVertex));
// The quad reaches past the rim by the outline's feather and a pixel of coverage.
constexpr float kSphereQuadMargin = kOutlineFeather + 1.f;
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

const char* const kSphereVertexShader = R"(
uniform vec2 u_scale;
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_offset;
attribute vec4 a_turn;
attribute vec4 a_slot;
attribute vec3 a_shape;
varying highp vec2 v_offset;
varying mediump vec4 v_tint;
varying highp vec4 v_turn;
varying highp vec4 v_slot;
varying highp vec3 v_shape;
void main() {
  v_offset = a_offset;
  v_tint = a_color;
  v_turn = a_turn;
  v_slot = a_slot;
  v_shape = a_shape;
  gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// Per pixel, what a sphere model's triangles approximate: the view normal at the pixel, turned
// into the texture's frame for the texel, lit by the key and fill lights, under the outline
// ring and the specular spot, composed in premultiplied alpha as the triangles would blend.
// The look's numbers are put in front as #defines (SphereLook.h).
const char* const kSphereFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_offset;
varying vec4 v_tint;
varying vec4 v_turn;
varying vec4 v_slot;
varying vec3 v_shape;
vec3 Turn(vec4 q, vec3 v) {
  vec3 t = 2.0 * cross(q.yzw, v);
  return v + q.x * t + cross(q.yzw, t);
}
void main() {
  float r = v_shape.x;
  float d = length(v_offset);
  // The quad's corners show nothing: skipped before the costly part.
  if (d > r + OUTLINE_FEATHER) {
    gl_FragColor = vec4(0.0);
    return;
  }
  // Past the rim (the coverage fringe, the ring's feather) the rim's normal stands in.
  vec2 disc = v_offset / max(r, d);
  vec3 n = vec3(disc, -sqrt(max(0.0, 1.0 - dot(disc, disc))));
  vec3 t = Turn(v_turn, n);
  vec2 uv = vec2(atan(t.x, -t.z) * 0.15915494 + 0.5, acos(clamp(t.y, -1.0, 1.0)) * 0.31830989);
  vec4 texel = texture2D(u_texture, v_slot.xy + uv * v_slot.zw);
  float light = AMBIENT + KEY * max(0.0, dot(n, KEY_LIGHT)) + FILL * max(0.0, dot(n, FILL_LIGHT));
  light *= 1.0 - EDGE_DARKEN * (1.0 + n.z) * (1.0 + n.z);
  float a = v_tint.a * texel.a * clamp(r - d + 0.5, 0.0, 1.0);
  vec3 c = clamp(v_tint.rgb * light, 0.0, 1.0) * texel.rgb * a;
  if (v_shape.z > 0.5 && r > OUTLINE_MIN_RADIUS) {
    float darkest = r - OUTLINE_DARKEST;
    float band = d < darkest ? (d - (r - OUTLINE_INNER)) / (OUTLINE_INNER - OUTLINE_DARKEST)
                             : (r + OUTLINE_FEATHER - d) / (OUTLINE_FEATHER + OUTLINE_DARKEST);
    band = clamp(band, 0.0, 1.0);
    if (band > 0.0) {
      // The triangles' ring takes the texel at the texture's centre, its colour fading with its alpha.
      vec4 middle = texture2D(u_texture, v_slot.xy + 0.5 * v_slot.zw);
      float ra = OUTLINE_ALPHA * v_tint.a * middle.a * band;
      c = OUTLINE_COLOR * middle.rgb * band * ra + c * (1.0 - ra);
      a = ra + a * (1.0 - ra);
    }
  }
  if (v_shape.y > 0.5 && d < r) {
    vec2 w = abs(disc - HALF_VECTOR.xy) / GLOSS_WINDOW;
    float edge = clamp(1.0 - max(w.x, w.y), 0.0, 1.0);
    if (edge > 0.0) {
      float h = max(dot(n, HALF_VECTOR), 1e-4);
      float spec = GLOSS_SHARP * pow(h, GLOSS_SHARP_POWER) + GLOSS_SOFT * pow(h, GLOSS_SOFT_POWER);
      float ga = min(1.0, spec * min(1.0, edge * 4.0)) * HIGHLIGHT * v_tint.a;
      c = vec3(ga) + c * (1.0 - ga);
      a = ga + a * (1.0 - ga);
    }
  }
  gl_FragColor = vec4(c, a);
}
)";

std::string GlslFloat(float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string GlslVec3(Vec3 v) { return "vec3(" + GlslFloat(v.x) + ", " + GlslFloat(v.y) + ", " + GlslFloat(v.z) + ")"; }

std::string SphereFragmentSource() {
  std::string defines;
  auto define = [&](const char* name, const std::string& value) { defines += std::string("#define ") + name + " " + value + "\n"; };
  define("AMBIENT", GlslFloat(kSphereAmbient));
  define("KEY", GlslFloat(kSphereKey));
  define("FILL", GlslFloat(kSphereFill));
  define("EDGE_DARKEN", GlslFloat(kSphereEdgeDarken));
  define("HIGHLIGHT", GlslFloat(kSphereHighlightStrength));
  define("KEY_LIGHT", GlslVec3(KeyLightDirection()));
  define("FILL_LIGHT", GlslVec3(FillLightDirection()));
  define("HALF_VECTOR", GlslVec3(HighlightDirection()));
  define("GLOSS_WINDOW", GlslFloat(kGlossWindow));
  define("GLOSS_SHARP", GlslFloat(kGlossSharp));
  define("GLOSS_SHARP_POWER", GlslFloat(kGlossSharpPower));
  define("GLOSS_SOFT", GlslFloat(kGlossSoft));
  define("GLOSS_SOFT_POWER", GlslFloat(kGlossSoftPower));
  define("OUTLINE_MIN_RADIUS", GlslFloat(kOutlineMinRadius));
  define("OUTLINE_INNER", GlslFloat(kOutlineInner));
  define("OUTLINE_DARKEST", GlslFloat(kOutlineDarkest));
  define("OUTLINE_FEATHER", GlslFloat(kOutlineFeather));
  define("OUTLINE_ALPHA", GlslFloat(kOutlineAlpha));
  // The ring's colour as the triangles' 8-bit vertex colour has it.
  Color dark = Rgba8::From(kOutlineColor).ToColor();
  define("OUTLINE_COLOR", GlslVec3({dark.r, dark.g, dark.b}));
  return defines + kSphereFragmentShader;
}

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

// A linked program with the attribute numbers given, or 0.
GLuint Link(const Gl& gl, const char* vertexSource, const char* fragmentSource,
            std::initializer_list<std::pair<GLuint, const char*>> attributes) {
  GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertexSource), fs = Compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) gl.glDeleteShader(vs);
    if (fs) gl.glDeleteShader(fs);
    return 0;
  }
  GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, vs);
  gl.glAttachShader(program, fs);
  for (auto& [at, name] : attributes) gl.glBindAttribLocation(program, at, name);
  gl.glLinkProgram(program);
  gl.glDeleteShader(vs);
  gl.glDeleteShader(fs);
  GLint linked = 0;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    gl.glDeleteProgram(program);
    return 0;
  }
  return program;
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
  // What a layer last uploaded: its buffers hold that picture's vertices and indices.
  struct LayerUpload {
    GLuint vbo = 0, ibo = 0, sphereVbo = 0;
    std::uint64_t picture = 0, layouts = 0;
    std::vector<Run> runs;
  };

  SDL_Renderer* renderer = nullptr;
  Gl gl;
  GLuint program = 0, sphereProgram = 0;
  std::array<LayerUpload, static_cast<size_t>(AtlasLayer::Count)> uploads;
  GLint scaleAt = -1, sphereScaleAt = -1;
  int maxTexture = 0;
  std::array<Atlas, static_cast<size_t>(AtlasLayer::Count)> atlases;
  std::uint64_t frame = 0;
  std::vector<DrawVertex> vertices;
  std::vector<SphereVertex> sphereVertices;
  std::vector<std::uint16_t> indices;
  int triangleBase = -1, sphereBase = -1;  // the firstVertex of the last run of each kind
  std::vector<const Texture*> wanted;
  std::vector<std::uint8_t> bordered;
  GeometryBuffer expanded;  // spheres the shader cannot draw, as triangles

  ~Impl() {
    for (Atlas& a : atlases)
      if (a.texture) gl.glDeleteTextures(1, &a.texture);
    for (LayerUpload& u : uploads)
      for (GLuint buffer : {u.vbo, u.ibo, u.sphereVbo})
        if (buffer) gl.glDeleteBuffers(1, &buffer);
    if (program) gl.glDeleteProgram(program);
    if (sphereProgram) gl.glDeleteProgram(sphereProgram);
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

  // The GL name of a texture SDL made, found by having SDL bind it.
  GLuint SdlTextureName(const Texture& t) {
    SDL_Texture* sdl = t.Upload(renderer);
    if (!sdl || SDL_GL_BindTexture(sdl, nullptr, nullptr) != 0) return 0;
    GLint name = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(sdl);
    return static_cast<GLuint>(name);
  }

  // The atlas slot of a texture placed this frame, or nothing (drawn from its own texture).
  const AtlasSlot* SlotOf(const Atlas& a, const Texture* t) const {
    auto it = a.entries.find(t->id());
    return it != a.entries.end() && it->second.frame == frame ? &it->second.slot : nullptr;
  }

  bool Build(const GeometryBuffer& geometry, Atlas& a, std::vector<Run>& runs) {
    vertices.clear();
    sphereVertices.clear();
    indices.clear();
    runs.clear();
    triangleBase = sphereBase = -1;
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
    int at = static_cast<int>(vertices.size());
    const DrawVertex* source = geometry.vertices().data() + b.firstVertex;
    vertices.insert(vertices.end(), source, source + b.vertexCount);
    DrawVertex* v = vertices.data() + at;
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
        vertices.resize(static_cast<size_t>(at));
        return true;
      }
    }
    bool join = !runs.empty() && !runs.back().spheres && runs.back().texture == texture &&
                runs.back().blend == blend && at + b.vertexCount - runs.back().firstVertex <= kMaxRunVertices;
    if (!join) {
      int from = triangleBase >= 0 && at + b.vertexCount - triangleBase <= kMaxRunVertices ? triangleBase : at;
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
        sphereVertices.push_back({sphere.centre.x + c[0], sphere.centre.y - c[1], tint, c[0], c[1], sphere.turn,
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
  impl->program = Link(gl, kVertexShader, kFragmentShader,
                       {{kPosition, "a_position"}, {kColor, "a_color"}, {kTexCoord, "a_texCoord"}});
  if (!impl->program) return fail("the shaders did not compile or link");
  std::string sphereSource = SphereFragmentSource();
  impl->sphereProgram = Link(gl, kSphereVertexShader, sphereSource.c_str(),
                             {{kPosition, "a_position"},
                              {kColor, "a_color"},
                              {kSphereOffset, "a_offset"},
                              {kSphereTurn, "a_turn"},
                              {kSphereSlot, "a_slot"},
                              {kSphereShape, "a_shape"}});
  if (!impl->sphereProgram) return fail("the sphere shaders did not compile or link");
  GLint program = 0;
  gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);  // SDL's, put back below
  impl->scaleAt = gl.glGetUniformLocation(impl->program, "u_scale");
  gl.glUseProgram(impl->program);
  gl.glUniform1i(gl.glGetUniformLocation(impl->program, "u_texture"), 0);
  impl->sphereScaleAt = gl.glGetUniformLocation(impl->sphereProgram, "u_scale");
  gl.glUseProgram(impl->sphereProgram);
  gl.glUniform1i(gl.glGetUniformLocation(impl->sphereProgram, "u_texture"), 0);
  gl.glUseProgram(static_cast<GLuint>(program));
  for (Impl::LayerUpload& u : impl->uploads) {
    gl.glGenBuffers(1, &u.vbo);
    gl.glGenBuffers(1, &u.ibo);
    gl.glGenBuffers(1, &u.sphereVbo);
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
  if ((geometry.indices().empty() && geometry.spheres().empty()) || w <= 0 || h <= 0) return {};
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

  const float scaleX = 2.f / static_cast<float>(w), scaleY = -2.f / static_cast<float>(h);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, up.ibo);
  if (!again) {
    gl.glBindBuffer(GL_ARRAY_BUFFER, up.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(DrawVertex)),
                    m.vertices.data(), GL_STREAM_DRAW);
    if (!m.sphereVertices.empty()) {
      gl.glBindBuffer(GL_ARRAY_BUFFER, up.sphereVbo);
      gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.sphereVertices.size() * sizeof(SphereVertex)),
                      m.sphereVertices.data(), GL_STREAM_DRAW);
    }
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint16_t)),
                    m.indices.data(), GL_STREAM_DRAW);
    up.picture = picture;
    up.layouts = atlas.layouts;
  }
  gl.glEnableVertexAttribArray(kPosition);
  gl.glEnableVertexAttribArray(kColor);
  gl.glEnableVertexAttribArray(kTexCoord);  // the sphere program's offset
  Texture::Blend blend = Texture::Blend::Alpha;
  GLuint bound = 0, used = 0, pointedFor = 0;
  int pointedFrom = -1;
  bool premultiplied = false;
  auto sphereArrays = [&](bool on) {
    for (GLuint a : {kSphereTurn, kSphereSlot, kSphereShape})
      on ? gl.glEnableVertexAttribArray(a) : gl.glDisableVertexAttribArray(a);
  };
  for (const Impl::Run& run : up.runs) {
    if (run.spheres) {
      if (used != m.sphereProgram) {
        gl.glUseProgram(used = m.sphereProgram);
        gl.glUniform2f(m.sphereScaleAt, scaleX, scaleY);
        gl.glBindBuffer(GL_ARRAY_BUFFER, up.sphereVbo);
        sphereArrays(true);
      }
      auto at = [&](size_t field) {
        return reinterpret_cast<const void*>(static_cast<size_t>(run.firstVertex) * sizeof(SphereVertex) + field);
      };
      if (pointedFor != used || pointedFrom != run.firstVertex) {
        pointedFor = used;
        pointedFrom = run.firstVertex;
        gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kSphereStride, at(offsetof(SphereVertex, x)));
        gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kSphereStride, at(offsetof(SphereVertex, tint)));
        gl.glVertexAttribPointer(kSphereOffset, 2, GL_FLOAT, GL_FALSE, kSphereStride, at(offsetof(SphereVertex, offsetX)));
        gl.glVertexAttribPointer(kSphereTurn, 4, GL_FLOAT, GL_FALSE, kSphereStride, at(offsetof(SphereVertex, turn)));
        gl.glVertexAttribPointer(kSphereSlot, 4, GL_FLOAT, GL_FALSE, kSphereStride, at(offsetof(SphereVertex, slot)));
        gl.glVertexAttribPointer(kSphereShape, 3, GL_FLOAT, GL_FALSE, kSphereStride, at(offsetof(SphereVertex, shape)));
      }
      // The shader composes a sphere's layers itself, in premultiplied alpha.
      if (!premultiplied) {
        gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        premultiplied = true;
      }
    } else {
      if (used != m.program) {
        if (used == m.sphereProgram) sphereArrays(false);
        gl.glUseProgram(used = m.program);
        gl.glUniform2f(m.scaleAt, scaleX, scaleY);
        gl.glBindBuffer(GL_ARRAY_BUFFER, up.vbo);
      }
      auto at = [&](size_t field) {
        return reinterpret_cast<const void*>(static_cast<size_t>(run.firstVertex) * sizeof(DrawVertex) + field);
      };
      if (pointedFor != used || pointedFrom != run.firstVertex) {
        pointedFor = used;
        pointedFrom = run.firstVertex;
        gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(DrawVertex, x)));
        gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(DrawVertex, color)));
        gl.glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(DrawVertex, u)));
      }
      if (premultiplied || run.blend != blend) SetBlend(gl, blend = run.blend);
      premultiplied = false;
    }
    if (run.texture != bound) gl.glBindTexture(GL_TEXTURE_2D, bound = run.texture);
    gl.glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<size_t>(run.firstIndex) * sizeof(std::uint16_t)));
    ++lastDrawCalls_;
  }
  if (used == m.sphereProgram) sphereArrays(false);
  // SDL's state as it was: its texture coordinates are off after an untextured draw.
  if (premultiplied || blend != Texture::Blend::Alpha) SetBlend(gl, Texture::Blend::Alpha);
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
