/*
 * GLSL bodies for drawing meshes, shadow depth, sky, particles, blur and bloom. The mesh and
 * particle vertex shaders pass on a world position, which their fragment shaders hand to FogKeep;
 * sky, blur and bloom take their position from one shared vertex shader that makes a
 * screen-filling triangle. The mesh and shadow vertex shaders read the position and the instance
 * matrix from the same attribute locations, so one vertex setup can feed both. Mesh and sky both
 * end in ToDisplay, so uLinear has to hold the same value in both programs for their colours to
 * match.
 */
#pragma once
// Engine-private GLSL sources. Bodies stay inside what OpenGL ES 3.0 also compiles: the
// renderer prepends "#version 330 core" or "#version 300 es" with a default precision (one
// place: Prefix() in GlRenderer.cpp), then kFragmentCommon before every fragment body.
// Samplers without a default precision in ES (sampler2DShadow) carry their own.

namespace nf::detail::shaders {

// Dividing the normal by the squared column lengths and then multiplying by the matrix leaves
// rotation times inverse scale. With scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), still
// at right angles to the stretched surface direction (2, -1, 0). This holds only without shear,
// and the result is not of unit length, so the fragment shader normalizes it. The two tiny
// constants keep a zero scale or a zero normal from dividing by zero. vShadow drops w, so
// uShadowMatrix must be a projection without perspective.
inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec4 uTileOffset;
uniform mat4 uShadowMatrix;     // engine space -> shadow map texture space
uniform float uShadowNormalBias; // units along the normal, against self-shadowing
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec3 vShadow;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without inverting it.
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vUV = aUV * uTileOffset.xy + uTileOffset.zw;
    vec3 nw = normalize(vNormal + vec3(0.0, 1e-6, 0.0));
    vShadow = (uShadowMatrix * vec4(w.xyz + nw * uShadowNormalBias, 1.0)).xyz;
    gl_Position = uViewProj * w;
}
)";

// Depth of the shadow casters as the light sees them.
inline constexpr const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0));
}
)";

// The body is empty because the depth test stage writes depth by itself; there is no colour output
// to fill.
inline constexpr const char* kShadowFs = R"(
void main() {
}
)";

// FogKeep returns the share of the surface colour that stays: 1 is no fog, 0 is fog only. Linear
// fog from 10 to 50 keeps (50 - 20) / 40 = 0.75 at distance 20. Modes arrive as floats, hence the
// comparisons halfway between the whole numbers. The 1e-4 floor turns equal start and end into a
// hard edge instead of a division by zero. The square root closing ToDisplay undoes the squaring
// in ToLinear, so the two must change together.
inline constexpr const char* kFragmentCommon = R"(
uniform vec4 uFog; // mode (-1 off, 0 linear, 1 exp, 2 exp2), start, end, density
uniform vec3 uFogColor;
uniform vec3 uCameraPos;
float FogKeep(vec3 worldPos) {
    if (uFog.x < -0.5) return 1.0;
    float d = length(worldPos - uCameraPos);
    if (uFog.x < 0.5) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    float k = uFog.w * d;
    if (uFog.x < 1.5) return clamp(exp(-k), 0.0, 1.0);
    return clamp(exp(-k * k), 0.0, 1.0);
}
// Colours are authored as they look. With uLinear on, surface colours are turned linear before
// lighting and the sum is tone-mapped and gamma-encoded at the end; the renderer hands uniform
// colours over already linear. Off: everything stays as authored.
uniform int uLinear;
vec3 ToLinear(vec3 c) {
    return uLinear == 1 ? c * c : c; // a gamma of 2: close to the display's, and cheap on a phone
}
vec3 ToDisplay(vec3 c) {
    if (uLinear != 1) return c;
    c = max(c * 1.25, vec3(0.0)); // exposure
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    return sqrt(clamp(c, 0.0, 1.0));
}
)";

// Surface colour times summed light, plus emission, then fog, and only then ToDisplay, since light
// and fog add up correctly only in linear values. Point and spot lights fall off as a square that
// reaches zero at their range: range 10 at distance 5 gives 0.5 * 0.5 = 0.25. A spot whose cone
// cosine is 0.8 is at full strength from 0.85. Shadows dim light 0 alone, so the shadow-casting
// light has to come first, and uLightCount must not exceed the arrays' 8. Normals of back faces
// are flipped so that both sides of a sheet take light.
inline constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec3 vShadow;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform sampler2D uEmissionMap;
uniform int uShader; // 0 lit, 1 unlit, 2 caustics
uniform mat4 uCaustics; // world -> caustics light space
uniform vec4 uTileOffset;
uniform vec3 uAmbientSky;    // what faces up
uniform vec3 uAmbientGround; // what faces down
uniform int uLightCount;
uniform vec4 uLightPos[8];   // xyz, w = type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDir[8];   // xyz, w = cosine of the half cone angle
uniform vec4 uLightColor[8]; // rgb x intensity, w = range
uniform highp sampler2DShadow uShadowMap; // the first light's; read only when uShadowTaps > 0
uniform int uShadowTaps;                  // 0 none, 1, 4 or 9
uniform float uShadowTexel;               // one texel of the map in texture coordinates
out vec4 fragColor;
float ShadowKeep() {
    vec3 p = vShadow;
    if (p.z >= 1.0) return 1.0;
    vec2 edge = abs(p.xy * 2.0 - 1.0);
    float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y)); // no hard line where the map ends
    if (fade >= 1.0) return 1.0;
    float lit;
    if (uShadowTaps == 1) {
        lit = texture(uShadowMap, p);
    } else if (uShadowTaps == 4) {
        float o = 0.75 * uShadowTexel;
        lit = 0.25 * (texture(uShadowMap, p + vec3(-o, -o, 0.0)) + texture(uShadowMap, p + vec3(o, -o, 0.0)) +
                      texture(uShadowMap, p + vec3(-o, o, 0.0)) + texture(uShadowMap, p + vec3(o, o, 0.0)));
    } else {
        lit = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(uShadowMap, p + vec3(float(x), float(y), 0.0) * uShadowTexel);
        lit /= 9.0;
    }
    return mix(lit, 1.0, fade);
}
void main() {
    vec4 base = texture(uMainTex, vUV) * uColor;
    base.rgb = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uShader == 1) {
        // Unlit shows its colour as authored (markers, signs), fogged as the fog looks.
        vec3 authored = (texture(uMainTex, vUV) * uColor).rgb + uEmission.rgb * texture(uEmissionMap, vUV).rgb;
        fragColor = vec4(mix(ToDisplay(uFogColor), authored, FogKeep(vWorld)), base.a);
        return;
    }
    vec3 color = base.rgb;
    {
        vec3 sum = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 L;
            float att = 1.0;
            if (uLightPos[i].w < 0.5) {
                L = -uLightDir[i].xyz;
            } else {
                vec3 d = uLightPos[i].xyz - vWorld;
                float dist = length(d);
                L = d / max(dist, 1e-4);
                float x = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
                att = x * x;
                if (uLightPos[i].w > 1.5) {
                    float c = dot(-L, uLightDir[i].xyz);
                    att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
                }
            }
            float ndl = max(dot(n, L), 0.0);
            if (i == 0 && uShadowTaps > 0 && ndl > 0.0) ndl *= ShadowKeep();
            sum += uLightColor[i].rgb * ndl * att;
        }
        color = base.rgb * sum;
    }
    vec2 euv = vUV;
    if (uShader == 2) euv = (uCaustics * vec4(vWorld, 1.0)).xy * uTileOffset.xy;
    color += ToLinear(uEmission.rgb * texture(uEmissionMap, euv).rgb);
    color = mix(uFogColor, color, FogKeep(vWorld));
    fragColor = vec4(ToDisplay(color), base.a);
}
)";

// Draws without vertex data: a call with three vertices gives the corners (-1, -1), (3, -1) and
// (-1, 3), one triangle that covers the whole viewport and has no diagonal seam. The depth of 1
// lies on the far plane, so under a less-or-equal depth test it shows only where nothing nearer
// was drawn.
inline constexpr const char* kFullscreenVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected on the near and the far plane, and the difference is the view
// direction, whatever the camera's position. The square roots make the gradient change fastest at
// the horizon: dir.y of 0.25 is already halfway to uSkyTop, and -0.25 has fully reached
// uSkyGround. A star sits between 0.25 and 0.75 of its cell with a size of at most 0.15, so it
// cannot cross into a neighbour and testing one cell is enough. Moon needs uMoonDir at unit
// length; the 0.0001 in its cross product keeps the side axis defined when the moon is straight
// overhead.
inline constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform int uSkyDetail;  // 1: moon and stars
uniform vec3 uMoonDir;   // towards the moon
uniform vec3 uMoonColor;
out vec4 fragColor;
float Hash(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}
vec3 Stars(vec3 dir) {
    // One cell of a grid over the directions holds at most one star, at a fixed spot in it.
    vec3 g = dir * 90.0;
    vec3 cell = floor(g);
    float h = Hash(cell);
    if (h < 0.93) return vec3(0.0);
    vec3 spot = cell + 0.25 + 0.5 * vec3(Hash(cell + 7.1), Hash(cell + 3.7), Hash(cell + 1.3));
    float d = length(g - spot);
    float size = 0.05 + 0.1 * fract(h * 37.0);
    float b = smoothstep(size, 0.0, d) * (h - 0.93) / 0.07;
    vec3 tint = mix(vec3(0.75, 0.85, 1.0), vec3(1.0, 0.9, 0.75), fract(h * 91.0));
    return tint * b * 1.6 * smoothstep(0.02, 0.25, dir.y);
}
vec3 Moon(vec3 dir) {
    float c = dot(dir, uMoonDir);
    float r = 0.035; // angular radius, radians
    float t = sqrt(max(0.0, 2.0 * (1.0 - c))) / r; // 0 at the centre, 1 at the rim
    vec3 glow = uMoonColor * (0.35 * pow(max(c, 0.0), 400.0) + 0.08 * pow(max(c, 0.0), 30.0));
    if (t >= 1.0) return glow;
    // Darker seas: a few soft blotches on the disc, fixed to the disc's own axes.
    vec3 side = normalize(cross(uMoonDir, vec3(0.0, 1.0, 0.0001)));
    vec3 up = cross(side, uMoonDir);
    vec2 q = vec2(dot(dir, side), dot(dir, up)) / r;
    float seas = 0.0;
    seas += smoothstep(0.45, 0.1, length(q - vec2(-0.25, 0.2)));
    seas += 0.8 * smoothstep(0.35, 0.05, length(q - vec2(0.3, -0.15)));
    seas += 0.6 * smoothstep(0.3, 0.05, length(q - vec2(0.05, -0.5)));
    float disc = smoothstep(1.0, 0.9, t);
    return mix(glow, uMoonColor * (2.6 - 0.8 * min(seas, 1.0)), disc);
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(dir.y))
                          : mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 4.0, 1.0)));
    if (uSkyDetail == 1 && dir.y > 0.0) c += Stars(dir) + Moon(dir);
    fragColor = vec4(ToDisplay(c), 1.0);
}
)";

// Spreads a quad along the camera's right and up axes, so it always faces the view. Corners run
// from -0.5 to 0.5, which the shift by 0.5 turns into texture coordinates, and aCenterSize.w is
// the full side length: at size 2 the corner (0.5, 0.5) lies one unit right and one unit up from
// the centre. The two axes need unit length for that size to hold.
inline constexpr const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 w = aCenterSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aCenterSize.w;
    vWorld = w;
    vUV = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Fog works differently for additive particles: mixing in the fog colour would add light to the
// background with every layer, so they lose alpha instead. With a keep of 0.25, an additive alpha
// of 0.8 drops to 0.2, while any other particle turns three quarters fog colour and keeps its
// alpha.
inline constexpr const char* kParticleFs = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * vColor * uColor;
    // Blended over display colours; uFogColor comes already as the fog looks.
    float keep = FogKeep(vWorld);
    if (uAdditive == 1) c.a *= keep;
    else c.rgb = mix(uFogColor, c.rgb, keep);
    fragColor = c;
}
)";

// Nine taps along the one direction given by uStep. A horizontal pass followed by a vertical one
// matches a 9 by 9 blur with 18 samples instead of 81. The centre weight plus twice the other four
// comes to about 1, so brightness is kept; changed weights must keep that sum. Without the clamp,
// taps near the edge would pull in colours from outside this camera's viewport.
inline constexpr const char* kBlurFs = R"(
in vec2 vNdc;
uniform sampler2D uSrc;
uniform vec2 uStep;  // texels between taps, in texture coordinates
uniform vec4 uClamp; // min uv, max uv of the camera's viewport
out vec4 fragColor;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    float w[5] = float[5](0.227027, 0.194594, 0.121621, 0.054054, 0.016216);
    vec4 sum = texture(uSrc, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        vec2 o = uStep * float(i);
        sum += texture(uSrc, clamp(uv + o, uClamp.xy, uClamp.zw)) * w[i];
        sum += texture(uSrc, clamp(uv - o, uClamp.xy, uClamp.zw)) * w[i];
    }
    fragColor = vec4(sum.rgb, 1.0);
}
)";

// Bloom: 0 keeps what is brighter than the threshold, four filtered taps per texel of a target a
// quarter of the size; 1 adds the blurred result back on top (blended one to one). 2 is the
// screen flash: one colour, blended by its alpha.
inline constexpr const char* kBloomFs = R"(
in vec2 vNdc;
uniform sampler2D uSrc;
uniform int uMode;
uniform vec2 uTexel;     // of the source
uniform vec4 uClamp;     // min uv, max uv of the camera's viewport
uniform float uThreshold; // 0..1 of the brightest channel
uniform float uStrength;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    if (uMode == 2) {
        fragColor = uTint;
        return;
    }
    if (uMode == 1) {
        fragColor = vec4(texture(uSrc, clamp(uv, uClamp.xy, uClamp.zw)).rgb * uStrength, 1.0);
        return;
    }
    vec3 c = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(i == 0 || i == 2 ? -1.0 : 1.0, i < 2 ? -1.0 : 1.0) * uTexel;
        c += texture(uSrc, clamp(uv + o, uClamp.xy, uClamp.zw)).rgb;
    }
    c *= 0.25;
    float m = max(c.r, max(c.g, c.b));
    float k = clamp((m - uThreshold) / max(1.0 - uThreshold, 1e-3), 0.0, 1.0);
    fragColor = vec4(c * k * k, 1.0);
}
)";

} // namespace nf::detail::shaders
