#pragma once
// Engine-private GLSL sources. Bodies stay inside what OpenGL ES 3.0 also compiles: the
// renderer prepends "#version 330 core" or "#version 300 es" with a default precision.

namespace nf::detail::shaders {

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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without inverting it.
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vUV = aUV * uTileOffset.xy + uTileOffset.zw;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kFogFn = R"(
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
)";

inline constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform sampler2D uEmissionMap;
uniform int uShader; // 0 lit, 1 unlit, 2 caustics
uniform mat4 uCaustics; // world -> caustics light space
uniform vec4 uTileOffset;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];   // xyz, w = type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDir[8];   // xyz, w = cosine of the half cone angle
uniform vec4 uLightColor[8]; // rgb x intensity, w = range
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUV) * uColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color = base.rgb;
    if (uShader != 1) {
        vec3 sum = uAmbient;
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
            sum += uLightColor[i].rgb * max(dot(n, L), 0.0) * att;
        }
        color = base.rgb * sum;
    }
    vec2 euv = vUV;
    if (uShader == 2) euv = (uCaustics * vec4(vWorld, 1.0)).xy * uTileOffset.xy;
    color += uEmission.rgb * texture(uEmissionMap, euv).rgb;
    color = mix(uFogColor, color, FogKeep(vWorld));
    fragColor = vec4(color, base.a);
}
)";

inline constexpr const char* kFullscreenVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(dir.y))
                          : mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 4.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
)";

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
    float keep = FogKeep(vWorld);
    if (uAdditive == 1) c.a *= keep;
    else c.rgb = mix(uFogColor, c.rgb, keep);
    fragColor = c;
}
)";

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

} // namespace nf::detail::shaders
