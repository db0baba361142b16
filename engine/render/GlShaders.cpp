/*
 * Holds the GLSL source for meshes, particles, ground decals and the UI as vertex and fragment
 * pairs. None of the strings has a #version line or its variant #defines, so these must go in
 * front before compiling, as must kFrameBlock for the stages that use its uniforms and fog
 * functions. Both stages of a pair need the same defines, because these decide which varyings
 * exist. The scene shaders square texture colours to get roughly linear light, shade and fog
 * there, then write the square root, so blending works on encoded values. The UI pair skips that
 * conversion and the frame block. Every texture lookup flips v, so v = 1 reads the first uploaded
 * row.
 */
#include "engine/render/GlShaders.h"

namespace eng::glsl {

// Matches FrameUniforms in GlRenderer.cpp (std140).
const char* const kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uView;
    mat4 uProj;
    vec4 uCameraPos;
    vec4 uFogColor;      // linear rgb
    vec4 uFogParams;     // start, 1 / (end - start), enabled, unused
    vec4 uAmbient;       // linear rgb
    vec4 uSunDir;        // direction toward the sun (unit)
    vec4 uSunColor;      // linear rgb * intensity
    vec4 uCameraDir;     // the way the camera looks (unit)
    vec4 uLook;          // lamps' halos: size, brightness; the ground's wetness; unused
};
float fogFactor(vec3 worldPos) {
    float d = length(worldPos - uCameraPos.xyz);
    return uFogParams.z * clamp((d - uFogParams.x) * uFogParams.y, 0.0, 1.0);
}
// The fog's ramp along the view before clamping: linear in the position, so a vertex can compute it and
// the fragments get it exact by interpolation (the view is narrow: depth and distance differ by < 3 %).
float fogRamp(vec3 worldPos) {
    return (dot(worldPos - uCameraPos.xyz, uCameraDir.xyz) - uFogParams.x) * uFogParams.y;
}
)";

// The cofactor matrix equals the inverse transpose times the determinant: a scale of (2, 1, 1)
// gives diag(1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0) and stays perpendicular to its
// stretched face. A mirrored model has a negative determinant, which would turn normals inward,
// hence the sign flip. vNormal is not unit length, so its users normalize it. highlight gives 1 at
// x = 1 for any n, but n must be above 0, or x = 0 divides zero by zero. The wet sheen uses x to
// the eighth power: dot(n, v) = 0.1 gives 0.9^8 = 0.43, while a view from straight above gives 0.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;     // linear rgb, alpha
layout(location = 8) in vec4 iEmissive;  // linear rgb, fog enabled
layout(location = 9) in vec4 iUvTransform;  // scale xy, offset zw
layout(location = 10) in vec4 iSurface;  // specular, shininess, glow (0 none, 1 brightens, 2 also grows), wet
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmissive;
out vec3 vSurface;  // specular, shininess, fog ramp
// Unlit, and lit with the sun from the vertices: the fragment's colour is texture * vLitColor + vLitAdd,
// fogged by vLitAdd.w (clamped; below 0 where there is no fog).
#if !defined(LIT) || defined(VERTEX_SUN)
#define FOLDED
out vec4 vLitColor;  // colour * (ambient + sun), alpha
out vec4 vLitAdd;    // sun highlight * specular + emissive, fog ramp
#endif
#ifdef LIT
float highlight(float x, float n) { return x / (n - n * x + x); }
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    // A lamp's halo brightens with the scene's glow and grows about the middle of its part.
    float glow = min(iSurface.z, 1.0), grow = max(iSurface.z - 1.0, 0.0);
    vec4 world = model * vec4(aPosition * (1.0 + grow * (uLook.x - 1.0)), 1.0);
    vec4 tint = vec4(vec3(1.0 + glow * (uLook.y - 1.0)), 1.0);
    // Normals by the cofactor matrix: right under non-uniform scale, no inverse needed.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vNormal = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
    vWorldPos = world.xyz;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vec4 color = iColor * tint;
    vec3 emissive = iEmissive.rgb * tint.rgb;
    vColor = color;
    vEmissive = vec4(emissive, iEmissive.w);
    vSurface = vec3(iSurface.xy, fogRamp(world.xyz));
#ifdef FOLDED
    vec3 diffuse = vec3(1.0);
    vec3 add = emissive;
#ifdef LIT
    // The sun and the ambient per vertex: exact on the flat faces the game is built of, and it spares
    // every fragment the normalizing, the highlight and most of what it would interpolate.
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos.xyz - world.xyz);
    float ndl = max(dot(n, uSunDir.xyz), 0.0);
    diffuse = uAmbient.rgb * (0.8 + 0.2 * n.y) + uSunColor.rgb * ndl;
    add += uSunColor.rgb * (highlight(max(dot(n, normalize(uSunDir.xyz + v)), 0.0), iSurface.y) * ndl) * iSurface.x;
    // A wet road darkens and, at grazing angles (far ahead), mirrors the horizon: a Fresnel-like term,
    // sharper than Schlick's for a rough surface, per vertex, so the sheen runs smoothly along the road
    // from dark near the car to bright at the fog.
    float wet = iSurface.w * uLook.z;
    if (wet > 0.0) {
        float x = 1.0 - max(dot(n, v), 0.0);
        float x2 = x * x, x4 = x2 * x2;
        diffuse *= 1.0 - 0.35 * wet;
        add += uFogColor.rgb * (x4 * x4 * 0.6 * wet);
    }
#endif
    vLitColor = vec4(color.rgb * diffuse, color.a);
    vLitAdd = vec4(add, iEmissive.w * uFogParams.z > 0.5 ? fogRamp(world.xyz) : -1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// Variants by #define: TEXTURED (else the colour alone), LIT (else unlit), LIGHTS (the number of point
// and spot lights, 0 to 8), VERTEX_SUN (the sun and ambient come lit from the vertices; without it, for
// double-sided surfaces, each fragment lights itself from the side it shows).
//
// The point and spot lights come per draw call, as uniforms: the renderer draws together only objects
// reached by the same lights, and picks the variant with room for them, so every fragment of a call runs
// the same fixed loop over plain values (a software rasterizer pays dearly for a light list that differs
// from fragment to fragment, or a loop whose length it does not know).
const char* const kMeshFragment = R"(
uniform sampler2D uTexture;
// Per light: position, 1 / range^2; spot direction (unit), cone scale; linear colour * intensity, cone
// offset (the cone term is cos * scale + offset, clamped).
#if LIGHTS > 0
uniform vec4 uLights[3 * LIGHTS];
#endif
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmissive;
in vec3 vSurface;
#if !defined(LIT) || defined(VERTEX_SUN)
#define FOLDED
in vec4 vLitColor;
in vec4 vLitAdd;
#endif
out vec4 fragColor;
// Schlick's stand-in for pow(x, n): a division instead of exp2/log2, which software drivers pay dearly for.
float highlight(float x, float n) { return x / (n - n * x + x); }
#if LIGHTS > 0
void addLight(int k, vec3 n, vec3 v, float shininess, inout vec3 diffuse, inout vec3 specular) {
    vec4 posRange = uLights[3 * k];
    vec4 dirSpot = uLights[3 * k + 1];
    vec4 colorSpot = uLights[3 * k + 2];
    vec3 toLight = posRange.xyz - vWorldPos;
    float d2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(max(d2, 1e-6));
    float falloff = clamp(1.0 - d2 * posRange.w, 0.0, 1.0);
    float cone = clamp(dot(-l, dirSpot.xyz) * dirSpot.w + colorSpot.w, 0.0, 1.0);
    vec3 radiance = colorSpot.rgb * (falloff * falloff * cone * cone);
    float nl = max(dot(n, l), 0.0);
    diffuse += radiance * nl;
    specular += radiance * (highlight(max(dot(n, normalize(l + v)), 0.0), shininess) * nl);
}
#endif
void main() {
#ifdef TEXTURED
    vec4 tex = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 base = tex.rgb * tex.rgb;
    float texAlpha = tex.a;
#else
    vec3 base = vec3(1.0);
    float texAlpha = 1.0;
#endif
#ifdef FOLDED
    vec3 color = base * vLitColor.rgb + vLitAdd.rgb;
    float alpha = texAlpha * vLitColor.a;
#if defined(LIT) && LIGHTS > 0
    // Only the lights whose range reaches this draw's objects (chosen on the CPU).
    {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos.xyz - vWorldPos);
        vec3 diffuse = vec3(0.0), specular = vec3(0.0);
        for (int k = 0; k < LIGHTS; ++k) addLight(k, n, v, vSurface.y, diffuse, specular);
        color += base * vColor.rgb * diffuse + specular * vSurface.x;
    }
#endif
    color = mix(color, uFogColor.rgb, clamp(vLitAdd.w, 0.0, 1.0));
#else
    // Double-sided surfaces: lit per fragment, from the side that faces the camera.
    vec3 albedo = base * vColor.rgb;
    float alpha = texAlpha * vColor.a;
    float shininess = vSurface.y;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos.xyz - vWorldPos);
    // A touch of sky-versus-ground in the ambient gives boxes some shape in shade.
    vec3 diffuse = uAmbient.rgb * (0.8 + 0.2 * n.y);
    float ndl = max(dot(n, uSunDir.xyz), 0.0);
    diffuse += uSunColor.rgb * ndl;
    vec3 specular = uSunColor.rgb * (highlight(max(dot(n, normalize(uSunDir.xyz + v)), 0.0), shininess) * ndl);
#if LIGHTS > 0
    for (int k = 0; k < LIGHTS; ++k) addLight(k, n, v, shininess, diffuse, specular);
#endif
    vec3 color = albedo * diffuse + specular * vSurface.x + vEmissive.rgb;
    if (vEmissive.w > 0.5) color = mix(color, uFogColor.rgb, uFogParams.z * clamp(vSurface.z, 0.0, 1.0));
#endif
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), alpha);
}
)";

// Corners are offset in view space, after uView, so a plain sprite faces the camera without
// needing its axes, and only uProj is left to apply. With size 0.1 and a streak 0.9 long, the
// ribbon is 0.1 wide and 1.0 long; as the streak shrinks it tends to a square, so there is no jump
// in size at the threshold. Seen end on, the streak is parallel to the view ray and the cross
// product vanishes, so side falls back to the x axis rather than dividing by zero. Fog is taken at
// the centre, giving all four corners the same value, which lets vShaded be computed here.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;     // -0.5 .. 0.5
layout(location = 1) in vec4 iPosSize;    // world position, size
layout(location = 2) in vec4 iColor;      // linear rgb, alpha
layout(location = 3) in vec4 iStretch;    // world velocity * stretch
out vec2 vUv;
out vec4 vColor;
out float vFog;
#ifndef TEXTURED
uniform int uAdditive;
out vec4 vShaded;  // the particle's final colour and alpha (a plain disc's colour is the same all over)
#endif
void main() {
    vec3 center = (uView * vec4(iPosSize.xyz, 1.0)).xyz;
    vec3 streak = mat3(uView) * iStretch.xyz;
    float size = iPosSize.w;
    vec3 offset;
    float len2 = dot(streak, streak);
    if (len2 > 1e-8) {
        // A ribbon along the velocity, turned to face the camera; its length is the streak plus the size.
        float len = sqrt(len2);
        vec3 axis = streak / len;
        vec3 side = cross(axis, normalize(center));
        float sl = length(side);
        side = sl > 1e-4 ? side / sl : vec3(1.0, 0.0, 0.0);
        offset = side * (aCorner.x * size) + axis * (aCorner.y * (len + size));
    } else {
        offset = vec3(aCorner * size, 0.0);
    }
    vUv = aCorner + 0.5;
    vColor = iColor;
    vFog = fogFactor(iPosSize.xyz);
#ifndef TEXTURED
    vec3 color = iColor.rgb;
    float alpha = iColor.a;
    if (uAdditive == 1) alpha *= 1.0 - vFog;  // added light fades out in fog
    else color = mix(color, uFogColor.rgb, vFog);
    vShaded = vec4(sqrt(clamp(color, 0.0, 1.0)), alpha);
#endif
    gl_Position = uProj * vec4(center + offset, 1.0);
}
)";

// Variant by #define: TEXTURED, else a soft round sprite computed here (no texture fetch).
const char* const kParticleFragment = R"(
uniform sampler2D uTexture;
uniform int uAdditive;
in vec2 vUv;
in vec4 vColor;
in float vFog;
#ifndef TEXTURED
in vec4 vShaded;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 tex = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 color = tex.rgb * tex.rgb * vColor.rgb;
    float alpha = tex.a * vColor.a;
    if (uAdditive == 1) alpha *= 1.0 - vFog;  // added light fades out in fog
    else color = mix(color, uFogColor.rgb, vFog);
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), alpha);
#else
    // A soft round sprite (rain, sparks): the colour came shaded from the vertices.
    vec2 c = vUv * 2.0 - 1.0;
    float edge = clamp(1.0 - dot(c, c), 0.0, 1.0);
    fragColor = vec4(vShaded.rgb, vShaded.a * edge * edge);
#endif
}
)";

// Positions arrive in world space already: there is no model matrix, only uViewProj. aRadial picks
// the fragment shader's branch and what aUv means, -1 to 1 across a shadow or ordinary texture
// coordinates. It is interpolated and then compared with 0.5, so all vertices of one shape must
// carry the same value, or the shape would switch branch partway across. Fog is computed from the
// true distance and clamped at each vertex: with fog from 50 to 150, a vertex 100 away gets (100 -
// 50) * 0.01 = 0.5.
const char* const kDecalVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;  // linear rgb, alpha
layout(location = 3) in float aRadial;
out vec2 vUv;
out vec4 vColor;
out float vRadial;
out float vFog;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRadial = aRadial;
    vFog = fogFactor(aPosition);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kDecalFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vRadial;
in float vFog;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vRadial > 0.5) {
        // Blob shadow: uv spans -1..1 across the ellipse; dark in the middle, soft to the rim.
        float r2 = dot(vUv, vUv);
        float a = clamp(1.0 - r2, 0.0, 1.0);
        c.a *= a * a;
    } else {
        vec4 tex = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
        c *= vec4(tex.rgb * tex.rgb, tex.a);
    }
    c.a *= 1.0 - vFog;  // marks on the ground vanish into the fog with it
    fragColor = vec4(sqrt(clamp(c.rgb, 0.0, 1.0)), c.a);
}
)";

// The UI origin is the centre of the picture with y pointing up, since positions are scaled but
// never shifted. For a UI 800 by 600 units, uScale is (2/800, 2/600), so (400, 300) lands on (1,
// 1), the top right corner, and (0, 0) in the middle. Every vertex gets z = 0, so the depth buffer
// cannot sort overlapping quads; which one ends up on top depends on the order in which they are
// drawn.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // UI units
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;                      // 2 / UI size
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition * uScale, 0.0, 1.0);
}
)";

// The texel and the tint are multiplied as stored, with no squaring before and no square root
// after, so aColor must be in the same display encoding as the texture, not linear like the
// colours of meshes and particles. A texel of 0.5 tinted by 0.5 gives 0.25 here, whereas the mesh
// shader would give sqrt(0.25 * 0.5) = 0.35 from a linear tint of 0.5. Alpha multiplies alpha and
// the rgb is not scaled by it, so the output is straight, not premultiplied, unless the inputs
// already were.
const char* const kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
}
)";

}  // namespace eng::glsl
