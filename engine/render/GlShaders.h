#pragma once
// GLSL ES 3.00 sources of the GL renderer's programs.
//
// Colour handling: inputs are sRGB; the renderer squares them (a cheap gamma 2 approximation) on the CPU
// or after texture fetches, lights and fogs in linear space, and the fragment shaders take the square
// root on output. The UI pass blends directly in sRGB, as UI artwork expects.
namespace eng::glsl {

extern const char* const kFrameBlock;  // the per-frame uniform block shared by the world programs
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kDecalVertex;
extern const char* const kDecalFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace eng::glsl
