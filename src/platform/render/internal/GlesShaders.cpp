/*
 * Holds the GLSL source of two programs, one for textured triangles and one that finds a lit
 * sphere per pixel inside a quad, and hands it out as text. Three of the sources are fixed
 * literals, returned as pointers that stay valid for the whole run. The sphere's fragment source
 * is joined anew at each call: the look's constants, written as #define lines, go in front of a
 * fixed body. A macro the body uses must be defined there under the same name, or the shader does
 * not compile.
 */
#include "platform/render/internal/GlesShaders.h"

#include <cstdio>

#include "platform/render/Color.h"
#include "platform/render/internal/BuiltinTextures.h"
#include "platform/render/internal/SphereLook.h"

namespace orb::render_internal {
namespace {

// Pixel (0, 0) lands on (-1, 1), the top left of clip space, so u_scale needs a negative y for
// rows that grow downwards: on an 800 x 600 target, (2/800, -2/600) takes pixel (800, 600) to (1,
// -1).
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

// The corners of one quad must carry the same tint, turn, slot and shape, since the fragment stage
// reads them as constants of the sphere. a_shape holds the radius in pixels, then the switches for
// the specular spot and the outline, on above 0.5. The quad has to reach OUTLINE_FEATHER past the
// radius, or the ring's outer fade is cut off.
const char* const kSphereVertexShader = R"(
uniform vec2 u_scale;
attribute vec4 a_place;  // the corner in target pixels, and its offset from the centre (y up)
attribute vec4 a_tint;
attribute vec4 a_turn;
attribute vec4 a_slot;
attribute vec3 a_shape;
varying highp vec2 v_offset;
varying mediump vec4 v_tint;
varying highp vec4 v_turn;
varying highp vec4 v_slot;
varying highp vec3 v_shape;
void main() {
  v_offset = a_place.zw;
  v_tint = a_tint;
  v_turn = a_turn;
  v_slot = a_slot;
  v_shape = a_shape;
  gl_Position = vec4(a_place.xy * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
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
  // GLSL ES 1.00 does not turn an int into a float by itself, so 90 printed as "90" becomes
  // "90.0"; "0.34" and "1e-05" are float literals already.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string GlslVec3(Vec3 v) { return "vec3(" + GlslFloat(v.x) + ", " + GlslFloat(v.y) + ", " + GlslFloat(v.z) + ")"; }

}  // namespace

const char* TriangleVertexShader() { return kVertexShader; }
const char* TriangleFragmentShader() { return kFragmentShader; }
const char* SphereVertexShader() { return kSphereVertexShader; }
std::string SphereFragmentShader() {
  std::string defines;
  auto define = [&](const char* name, const std::string& value) { defines += std::string("#define ") + name + " " + value + "\n"; };
  // Full key light alone brings the sum to 0.34 + 0.78 = 1.12, so the shader clamps tint times
  // light to 1 before the texel is applied.
  define("AMBIENT", GlslFloat(kSphereAmbient));
  define("KEY", GlslFloat(kSphereKey));
  define("FILL", GlslFloat(kSphereFill));
  define("EDGE_DARKEN", GlslFloat(kSphereEdgeDarken));
  define("HIGHLIGHT", GlslFloat(kSphereHighlightStrength));
  define("KEY_LIGHT", GlslVec3(KeyLightDirection()));
  define("FILL_LIGHT", GlslVec3(FillLightDirection()));
  define("HALF_VECTOR", GlslVec3(HighlightDirection()));
  // Measured from the spot's centre along x and y, in units of the radius: the spot keeps its
  // strength over three quarters of this and fades to nothing over the last quarter (edge * 4).
  define("GLOSS_WINDOW", GlslFloat(kGlossWindow));
  define("GLOSS_SHARP", GlslFloat(kGlossSharp));
  define("GLOSS_SHARP_POWER", GlslFloat(kGlossSharpPower));
  define("GLOSS_SOFT", GlslFloat(kGlossSoft));
  define("GLOSS_SOFT_POWER", GlslFloat(kGlossSoftPower));
  define("OUTLINE_MIN_RADIUS", GlslFloat(kOutlineMinRadius));
  // With a radius of 10 the ring's strength climbs from 0 at 7.8 pixels to 1 at 9.75 and is back
  // at 0 at 11.2. The inner reach must stay larger than the darkest depth, as their difference is
  // a divisor.
  define("OUTLINE_INNER", GlslFloat(kOutlineInner));
  define("OUTLINE_DARKEST", GlslFloat(kOutlineDarkest));
  define("OUTLINE_FEATHER", GlslFloat(kOutlineFeather));
  define("OUTLINE_ALPHA", GlslFloat(kOutlineAlpha));
  // The ring's colour as the triangles' 8-bit vertex colour has it.
  Color dark = Rgba8::From(kOutlineColor).ToColor();
  define("OUTLINE_COLOR", GlslVec3({dark.r, dark.g, dark.b}));
  // Neither part has a #version line; one would have to come before these defines.
  return defines + kSphereFragmentShader;
}

}  // namespace orb::render_internal
