/*
 * Collects a frame's meshes, particles, ground marks, shadows and interface quads, then draws them
 * with OpenGL ES 3 when the frame ends. Between beginFrame and endFrame the draw methods only
 * cull, convert and append to lists in Impl; endFrame sorts those lists, packs them into stream
 * buffers and issues the calls: opaque, decals, blended, resolve of the multisampled target,
 * interface. Textures and meshes live in slot pools behind handles, so a stale handle gives a
 * placeholder or a skipped draw. beginFrame has to run first, since it clears the lists and sets
 * the camera, lights and frustum that culling reads.
 */
#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Window.h"

namespace eng {

namespace {

// std140 image of the Frame block in GlShaders.cpp.
struct FrameUniforms {
    // The members are mat4 and vec4 only, because std140 aligns a vec3 to sixteen bytes and C++
    // does not. Their order must stay that of the shader block, as endFrame copies the whole
    // struct with one call.
    glm::mat4 viewProj{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    glm::vec4 cameraPos{0.0f};
    glm::vec4 fogColor{0.0f};
    // Start distance, one over the fog's length, 1 when fog is on, unused.
    glm::vec4 fogParams{0.0f};
    glm::vec4 ambient{0.0f};
    // Points from the scene towards the sun, the reverse of the direction in the frame parameters.
    glm::vec4 sunDir{0.0f, 1.0f, 0.0f, 0.0f};
    glm::vec4 sunColor{0.0f};
    glm::vec4 cameraDir{0.0f, 0.0f, 1.0f, 0.0f};
    glm::vec4 look{1.0f, 1.0f, 0.0f, 0.0f};  // glow scale, glow strength, wetness, unused
};

// The size is kept so that updateTexture can tell a refill from a reallocation, and the options so
// that it knows whether the smaller levels must be made again.
struct GlTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    TextureOptions options;
};

// The vertex array remembers the mesh's own attributes and its index buffer. The instance
// attributes are only enabled in it; their pointers are set again at each draw, because runs start
// at different places in the shared instance buffer.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 center{0.0f};  // bounding sphere, mesh space
    float radius = 0.0f;
    glm::vec3 halfSize{0.0f};  // the bounding box about the same centre
    MeshHandle coarse;         // drawn instead below coarseBelow pixels of radius on screen
    float coarseBelow = 0.0f;
};

// Read by the vertex shader as eight vec4 attributes from location 3 on, the matrix taking the
// first four. A new member needs matching changes in createMesh, drawMeshRun and the shader.
struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;        // linear rgb, alpha
    glm::vec4 emissive;     // linear rgb, fog on
    glm::vec4 uvTransform;  // scale, offset
    glm::vec4 surface;      // specular, shininess, glow (0 none, 1 brightens, 2 also grows), wet share
};
// Eight vec4s of 16 bytes: pointInstanceAttributes steps by exactly that, so padding or a stray
// member would shift everything the shader reads after it.
static_assert(sizeof(MeshInstance) == 128);

// The two low bits together form the shader kind, 0 to 3, that meshProgram and buildMeshProgram
// use as an index, so these values cannot be renumbered on their own.
enum MeshFlags : uint8_t { kUnlit = 1, kUntextured = 2, kDoubleSided = 4 };

// One recorded mesh draw, kept small because it is sorted; the 128 bytes of instance data stay in
// the instances list and are found through the instance index.
struct MeshDraw {
    uint64_t key;  // flags, lights, texture, mesh: equal keys draw as one instanced call
    float depth;   // distance along the view, for blended sorting
    uint32_t instance;
    MeshHandle mesh;
    GLuint texture;
    uint8_t flags;
    uint8_t lights;  // bit i: the frame's light i reaches the object
    BlendMode blend;
};

// Centre and size, then linear colour with alpha, then the stretch vector with its last component
// unused.
struct ParticleInstance {
    glm::vec4 posSize;
    glm::vec4 color;
    glm::vec4 stretch;
};
static_assert(sizeof(ParticleInstance) == 48);

// One submitted batch as a range of the frame's particle list. Batches are not merged, so each one
// becomes an instanced call of its own.
struct ParticleRun {
    uint32_t first, count;
    GLuint texture;
    BlendMode blend;
};

// Lets transparent meshes and particle batches be sorted in one list, since both must be drawn
// from far to near among each other.
struct BlendedEntry {
    float depth;
    bool particles;
    uint32_t index;  // into blended mesh draws or particle runs
};

struct DecalVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    float radial;
};
// 12 + 8 + 16 + 4 bytes: the struct is uploaded as it lies in memory, with its size as the stride.
static_assert(sizeof(DecalVertex) == 40);

// A ground mark or shadow before it is expanded to vertices. The corners go round the quad, as the
// shared index pattern 0 1 2, 0 2 3 expects.
struct DecalQuad {
    GLuint texture;
    glm::vec3 corners[4];
    glm::vec2 uvs[4];
    glm::vec4 color;
    float radial;
};

// The colour is four bytes, turned back into 0..1 by the normalised attribute, which keeps a
// vertex at 20 bytes.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    uint8_t color[4];
};
static_assert(sizeof(UiVertex) == 20);

// The texture is resolved when the quad is submitted. The sequence number settles the order of
// quads at equal depth, which std::sort alone would not keep.
struct UiItem {
    UiQuad quad;
    GLuint texture;
    glm::ivec2 textureSize;
    uint32_t sequence;
};

// Neighbouring quads, in draw order, that share a texture and a clip rectangle and so go out in
// one draw call.
struct UiRun {
    uint32_t firstQuad, quadCount;
    GLuint texture;
    glm::vec4 clip;
};

// Approximates the display curve with a square, so 0.5 becomes 0.25. Negative components are
// raised to 0 first, as squaring would otherwise make them positive.
glm::vec3 toLinear(glm::vec3 c) {
    return glm::max(c, glm::vec3(0.0f)) * glm::max(c, glm::vec3(0.0f));
}
// Alpha is coverage, not light, and passes through unchanged.
glm::vec4 toLinear(glm::vec4 c) {
    return {toLinear(glm::vec3(c)), c.a};
}
// Clamps first, so that out-of-range colours cannot wrap round in the byte, then rounds to
// nearest: 0.5 gives 127.5 and so 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Returns 0 on failure, with nothing left allocated and the driver's log, cut to the buffer's
// size, in error. The caller owns the shader otherwise.
GLuint compileShader(GLenum type, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint buildProgram(const char* name, const char* vs, const char* fs, bool frameBlock, std::string* error,
                    const char* defines = "") {
    // The version directive has to be the very first line of a shader, so the defines and the
    // shared Frame block follow it and the stage's own text comes last.
    std::string head = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    head += defines;
    if (frameBlock) head += glsl::kFrameBlock;
    std::string why;
    GLuint v = compileShader(GL_VERTEX_SHADER, head + vs, &why);
    // The fragment stage is not tried after a vertex failure, so the message reported belongs to
    // the stage that failed first.
    GLuint f = v ? compileShader(GL_FRAGMENT_SHADER, head + fs, &why) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (error) *error = fmt::format("shader '{}' does not compile: {}", name, why);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; they go away with the program, so nobody
    // has to keep their names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = fmt::format("shader '{}' does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    if (frameBlock) {
        GLuint block = glGetUniformBlockIndex(p, "Frame");
        // A shader that uses nothing of the block may have it removed by the driver, so a missing
        // block is no error. Binding point 0 is where init and endFrame attach the uniform buffer.
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, 0);
    }
    // glUniform1i writes to the current program, hence the switch. The program is still current on
    // return, so a caller in the middle of drawing must select its own again.
    glUseProgram(p);
    GLint tex = glGetUniformLocation(p, "uTexture");
    if (tex >= 0) glUniform1i(tex, 0);
    return p;
}

// Points a run of instance attributes (vec4 each) at `offset` bytes into the bound array buffer.
void pointInstanceAttributes(GLuint firstLocation, int vec4Count, GLsizei stride, size_t offset) {
    // OpenGL ES 3.0 has no first-instance argument, so a run is selected by moving the pointers
    // instead. For mesh instances, a run starting at instance 10 has offset 1280, and its third
    // vec4 is read from 1312.
    for (int i = 0; i < vec4Count; ++i)
        glVertexAttribPointer(firstLocation + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + static_cast<size_t>(i) * 16));
}

// A divisor of 1 advances the attribute once per instance rather than once per vertex. Both
// settings are stored in the bound vertex array, so this is needed only once for each.
void enableInstanceAttributes(GLuint firstLocation, int vec4Count) {
    for (int i = 0; i < vec4Count; ++i) {
        glEnableVertexAttribArray(firstLocation + i);
        glVertexAttribDivisor(firstLocation + i, 1);
    }
}

// Uploads `bytes` into a stream buffer, growing it when needed (rarely: capacity is kept).
void streamUpload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // At least doubling keeps reallocations few: with a capacity of 1000, a request for 1100
        // bytes gives 2000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Handing over a null pointer at the same size lets the driver supply fresh memory, so the
        // upload need not wait for draws that still read the old contents.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Owns the GL objects and the frame's lists. It has no destructor that frees the GL side: destroy
// must be called, by create on failure and by GlRenderer's destructor otherwise, while the context
// is current.
struct GlRenderer::Impl {
    Window& window;
    GlRendererOptions options;
    int maxSamples = 0;
    bool software = false;

    // Mesh programs by (unlit, untextured): software rasterizers run every instruction of a shader, so
    // plain colours and unlit surfaces get programs without the texture fetch or the lighting.
    // Lit ones come once per light count (0, 1, 2, 4 or 8): the light loop has a fixed length, so a
    // software rasterizer runs it straight through, and objects no light reaches run none at all.
    static constexpr int kLightVariants = 5;
    // Ascending, and ending at the most lights an 8-bit mask can name, so that the search in
    // meshProgram finds a place for every mask.
    static constexpr int kVariantLights[kLightVariants] = {0, 1, 2, 4, 8};
    // Then, for lit double-sided surfaces, which light each fragment from its visible side: one program
    // per kind with room for every light.
    static constexpr int kMeshPrograms = 4 * kLightVariants + 2;
    // Indexed by kind times kLightVariants plus variant, with the two double-sided programs at 20
    // and 21. Zero means not built yet.
    GLuint meshPrograms[kMeshPrograms] = {};
    GLint meshLightsLoc[kMeshPrograms] = {};
    bool meshFallback[kMeshPrograms] = {};  // shares program 0's handle: not deleted twice
    uint16_t boundLights[kMeshPrograms] =
        {};                           // per program, the light set its uniforms hold (0x100: none yet)
    GLuint particlePrograms[2] = {};  // soft disc, textured
    GLuint decalProgram = 0, uiProgram = 0;
    GLint particleAdditiveLoc[2] = {-1, -1};
    GLint uiScaleLoc = -1;
    GLuint frameUbo = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleCornerVbo = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint decalVao = 0, decalVbo = 0;
    size_t decalCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint quadIbo = 0;  // (0 1 2, 0 2 3) per quad, shared by decals, UI and particles
    uint32_t quadIboQuads = 0;

    // Used only while multisampling is on. A zero fbo doubles as the name of the window's
    // framebuffer, which lets endFrame bind it without a test.
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    glm::ivec2 fboSize{0};
    float narrowestAspect = 0;  // narrower drawables are letterboxed (0: never)
    float pictureAspect = 0;    // the picture's one shape (0: none)
    int fboSamples = 0;
    bool windowHasAlpha = true;

    SlotPool<GlTexture, TextureHandle> textures;
    SlotPool<GlMesh, MeshHandle> meshes;
    TextureHandle whiteHandle, placeholderHandle, discHandle;
    // GL names of the three built-in textures. They are compared with as well as bound: whiteTex
    // marks a mesh as untextured and discTex selects the soft-disc particle program.
    // destroyTexture refuses their handles, so the names stay valid.
    GLuint whiteTex = 0, placeholderTex = 0, discTex = 0;

    FrameParams frame;
    FrameUniforms uniforms;
    // Planes with unit normals pointing into the view, so a dot product with a point gives its
    // signed distance.
    glm::vec4 frustum[6]{};
    glm::vec4 lightSpheres[kMaxLights]{};  // position, range of the frame's active lights
    // Per light: position and 1/range squared; axis and cone scale; colour times intensity and
    // cone offset. Only the first lightCount entries belong to the current frame.
    glm::vec4 lightData[kMaxLights][3]{};  // their uniforms (see kMeshFragment)
    int lightCount = 0;
    float pixelsPerUnitAtOne = 0.0f;  // on-screen pixels of a unit length seen square-on at depth 1
    glm::vec3 cameraForward{0, 0, 1};
    FrameStats stats, lastStats;

    std::vector<MeshDraw> draws;
    std::vector<MeshInstance> instances;        // in submission order
    std::vector<MeshInstance> sortedInstances;  // in draw order
    std::vector<MeshDraw> opaqueDraws, blendedDraws;
    struct OpaqueRun {
        uint32_t first, count;
        // Decides the order of the runs among each other.
        float nearest;  // depth of its nearest instance
    };
    std::vector<OpaqueRun> opaqueRuns;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleRun> particleRuns;
    // Parallel to particleRuns: entry i is the depth at which run i is sorted.
    std::vector<float> particleDepths;
    std::vector<BlendedEntry> blended;
    // Kept apart so that marks can be sorted by texture while the shadows still follow all of
    // them.
    std::vector<DecalQuad> skidQuads, shadowQuads;
    std::vector<DecalVertex> decalVertices;
    std::vector<UiItem> uiItems;
    std::vector<UiVertex> uiVertices;
    std::vector<UiRun> uiRuns;

    // Empty when no capture is wanted; capture clears it again.
    std::filesystem::path captureFile;
    Image captureImage;
    // Counts warnings about stale textures and stale meshes together. It is not reset per frame,
    // so something drawn with a dead handle in every frame cannot flood the log.
    int staleLogs = 0;
    int glErrorLogs = 0;

    explicit Impl(Window& w) : window(w) {}

    // A null handle is an ordinary way to ask for the fallback, and reports a size of 1 by 1. A
    // handle that is set but no longer in the pool is a mistake: it gets the visible placeholder
    // and, the first eight times, a warning.
    GLuint resolveTexture(TextureHandle h, GLuint fallback, glm::ivec2* size = nullptr) {
        if (!h) {
            if (size) *size = {1, 1};
            return fallback;
        }
        if (const GlTexture* t = textures.get(h)) {
            if (size) *size = {t->width, t->height};
            return t->id;
        }
        if (staleLogs < 8) {
            ++staleLogs;
            logWarning("drawing with a destroyed or unknown texture (slot {}); showing the placeholder",
                       h.index);
        }
        if (size) *size = {64, 64};
        return placeholderTex;
    }

    void ensureQuadIndices(uint32_t quads) {
        if (quads <= quadIboQuads) return;
        // Grows to at least twice the old count. The pattern depends on the quad number alone, so
        // a longer list serves earlier users as well.
        uint32_t n = std::max(quads, quadIboQuads * 2);
        std::vector<uint32_t> idx(static_cast<size_t>(n) * 6);
        for (uint32_t q = 0; q < n; ++q) {
            // Quad 2 has vertices 8 to 11 and so gets the indices 8 9 10, 8 10 11.
            uint32_t b = q * 4;
            uint32_t* p = &idx[static_cast<size_t>(q) * 6];
            p[0] = b;
            p[1] = b + 1;
            p[2] = b + 2;
            p[3] = b;
            p[4] = b + 2;
            p[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        quadIboQuads = n;
    }

    bool init(std::string* error);
    void destroy();
    void ensureTarget(glm::ivec2 size);
    // The part of the window the picture occupies, worked out afresh on each call so that a
    // resized window is noticed. A set picture aspect takes precedence over the narrowest one.
    Viewport view() const {
        return pictureAspect > 0 ? pictureViewport(window.drawableSize(), pictureAspect)
                                 : gameViewport(window.drawableSize(), narrowestAspect);
    }
    bool sphereVisible(const glm::vec3& c, float r) const {
        // Outside means wholly beyond one plane. A sphere near a corner of the frustum can pass
        // although it is not in view, which costs a draw but loses nothing visible.
        for (const glm::vec4& p : frustum)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
    void drawOpaque();
    void drawDecals();
    void drawBlended();
    // What the mesh runs have bound so far; reset where other drawing came between.
    struct MeshState {
        // The value -1 matches no real program or cull mode, so the first run of a sequence sets
        // both.
        int program = -1;
        int cull = -1;  // 1 on, 0 off
        GLuint texture = 0;
    };
    // Picks the program for a draw. A textured lit mesh reached by three lights has kind 0 and
    // takes the variant for four, program 3; the same mesh without texture has kind 2 and takes
    // program 13.
    static int meshProgram(const MeshDraw& d) {
        const int kind = d.flags & (kUnlit | kUntextured);
        // Unlit kinds use their first place only, since lights do not matter to them; whether they
        // are double-sided is then just a matter of culling.
        if (d.flags & kUnlit) return kind * kLightVariants;
        if (d.flags & kDoubleSided) return 4 * kLightVariants + (kind == kUntextured ? 1 : 0);
        const int n = std::popcount(d.lights);
        int v = 0;
        while (kVariantLights[v] < n) ++v;
        return kind * kLightVariants + v;
    }
    void drawMeshRun(const MeshDraw& d, uint32_t first, uint32_t count, MeshState& state);
    uint8_t lightsReachingBox(const GlMesh& g, const glm::mat4& world, const glm::vec3& center,
                              const glm::vec3& axisLength, uint8_t lights) const;
    // A software driver shades nothing of a frame before it is flushed, and does the vertex work of the
    // draw calls on this thread: flushed every so many triangles, its rasterizer threads shade the first
    // part of the frame while this one transforms the next (a quarter of the frame time off in a race).
    static constexpr int kTrianglesPerFlush = 2000;
    int trianglesAtFlush = 0;
    // Does nothing on a hardware driver. Otherwise it flushes once enough triangles have gathered
    // since the last flush, or regardless of their number when told always.
    void flushAhead(bool always) {
        if (!software || (!always && stats.triangles - trianglesAtFlush < kTrianglesPerFlush)) return;
        glFlush();
        trianglesAtFlush = stats.triangles;
    }
    bool buildMeshProgram(int program, std::string* error);
    // Program `program` before its first draw: built now if it is not yet. A variant that does not build
    // draws with the plainest program (one line in the log).
    void ensureMeshProgram(int program);
    // One program not yet built, at the end of a frame, so that a race rarely meets one unbuilt.
    void buildAhead();
    // Only moves forward, so once it has passed the last program buildAhead returns at once.
    int aheadNext = 0;
    // The bound texture's smaller levels, made here rather than by glGenerateMipmap: a software driver
    // compiles its blitting shaders on the first call, about 0.1 s of the game's start.
    void uploadMipmaps(const ImageView& image);
    // Kept between uploads so that their pixel memory is reused.
    Image mipScratch[2];
    void drawUi();
    bool readBack(Image& out);
    bool capture();  // true when the file was written
};

// Sets up everything that needs a context. It can return false with some objects already made; the
// rest are still zero, which destroy copes with.
bool GlRenderer::Impl::init(std::string* error) {
    if (!glGetString(GL_VERSION)) {
        if (error) *error = "no current OpenGL ES context";
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = rendererName ? rendererName : "";
    // These names are Mesa's software rasterizers. The result changes the default sample count,
    // the mipmap filter and whether drawing is flushed ahead.
    software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
               name.find("swrast") != std::string::npos;
    // A negative count asks for the default. It has to be replaced before the clamp below, which
    // would turn it into 0 on any driver.
    if (options.msaaSamples < 0) options.msaaSamples = software ? 0 : 4;
    // A multisample resolve must write the window's exact format; match its alpha channel.
    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alphaBits);
    windowHasAlpha = alphaBits > 0;
    options.msaaSamples = std::clamp(options.msaaSamples, 0, maxSamples);

    // The plainest lit program now, which shows a fault in the shaders at once; the other variants when
    // first drawn with, or ahead of that in the frames of a quiet screen (see buildAhead): building all
    // of them here would hold up the game's first frame by some 30 ms on a software driver.
    if (!buildMeshProgram(0, error)) return false;
    for (int i = 0; i < 2; ++i) {
        particlePrograms[i] = buildProgram("particle", glsl::kParticleVertex, glsl::kParticleFragment, true,
                                           error, i ? "#define TEXTURED\n" : "");
        if (!particlePrograms[i]) return false;
        particleAdditiveLoc[i] = glGetUniformLocation(particlePrograms[i], "uAdditive");
    }
    decalProgram = buildProgram("decal", glsl::kDecalVertex, glsl::kDecalFragment, true, error);
    // The interface program is tried only after the decal one was built, so the single test that
    // follows catches a failure of either.
    uiProgram = decalProgram ? buildProgram("ui", glsl::kUiVertex, glsl::kUiFragment, false, error) : 0;
    if (!uiProgram) return false;
    uiScaleLoc = glGetUniformLocation(uiProgram, "uScale");

    glGenBuffers(1, &frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    // Allocated here without contents; endFrame fills it before the first draw of each frame.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);

    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &quadIbo);
    ensureQuadIndices(4096);

    // Particles: a unit quad of corners plus per-particle instance data.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    // Corners in the order of the shared index pattern, so the first six indices of quadIbo draw
    // one particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &particleCornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    enableInstanceAttributes(1, 3);
    // The index buffer binding is part of the vertex array's state, so it is made while
    // particleVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

    glGenVertexArrays(1, &decalVao);
    glBindVertexArray(decalVao);
    glGenBuffers(1, &decalVbo);
    glBindBuffer(GL_ARRAY_BUFFER, decalVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DecalVertex),
                          reinterpret_cast<void*>(offsetof(DecalVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DecalVertex),
                          reinterpret_cast<void*>(offsetof(DecalVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DecalVertex),
                          reinterpret_cast<void*>(offsetof(DecalVertex, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(DecalVertex),
                          reinterpret_cast<void*>(offsetof(DecalVertex, radial)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    // Unbound so that later index buffer bindings do not end up in the interface's vertex array.
    glBindVertexArray(0);

    // beginFrame and the draw steps clear these lists without giving up their memory, so after the
    // first busy frames adding to them rarely allocates.
    draws.reserve(4096);
    instances.reserve(4096);
    sortedInstances.reserve(4096);
    opaqueDraws.reserve(4096);
    opaqueRuns.reserve(1024);
    blendedDraws.reserve(1024);
    particles.reserve(16384);
    particleRuns.reserve(64);
    particleDepths.reserve(64);
    blended.reserve(1024);
    skidQuads.reserve(1024);
    shadowQuads.reserve(256);
    decalVertices.reserve(4096);
    uiItems.reserve(2048);
    uiVertices.reserve(16384);
    uiRuns.reserve(512);
    return true;
}

// Also runs after a failed init: GL ignores the name 0 when buffers, vertex arrays and
// renderbuffers are deleted, and programs are tested first.
void GlRenderer::Impl::destroy() {
    textures.forEach([](GlTexture& t) { glDeleteTextures(1, &t.id); });
    meshes.forEach([](GlMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    });
    GLuint vaos[] = {particleVao, decalVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {frameUbo, instanceVbo, particleCornerVbo, particleVbo, decalVbo, uiVbo, quadIbo};
    glDeleteBuffers(7, buffers);
    for (int i = 0; i < kMeshPrograms; ++i)
        if (meshPrograms[i] && !meshFallback[i]) glDeleteProgram(meshPrograms[i]);
    for (GLuint p : particlePrograms)
        if (p) glDeleteProgram(p);
    for (GLuint p : {decalProgram, uiProgram})
        if (p) glDeleteProgram(p);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    GLuint rbs[] = {colorRb, depthRb};
    glDeleteRenderbuffers(2, rbs);
}

// Makes the multisampled target match the window's size and the wanted sample count. Calling it
// every frame is cheap, as it returns at once while neither has changed.
void GlRenderer::Impl::ensureTarget(glm::ivec2 size) {
    const int samples = options.msaaSamples;
    // Without multisampling there is no framebuffer to expect. With it, a missing one means that
    // the last attempt had an empty size, so the work is tried again.
    if (samples == fboSamples && size == fboSize && (samples == 0 || fbo)) return;
    if (fbo) {
        glDeleteFramebuffers(1, &fbo);
        GLuint rbs[] = {colorRb, depthRb};
        glDeleteRenderbuffers(2, rbs);
        fbo = colorRb = depthRb = 0;
    }
    fboSize = size;
    fboSamples = samples;
    // A minimised window can have no area; the size is remembered but no storage is asked for.
    if (samples == 0 || size.x <= 0 || size.y <= 0) return;
    glGenRenderbuffers(1, &colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, windowHasAlpha ? GL_RGBA8 : GL_RGB8, size.x,
                                     size.y);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("multisampled target ({}x) is not supported here; drawing without anti-aliasing", samples);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        GLuint rbs[] = {colorRb, depthRb};
        glDeleteRenderbuffers(2, rbs);
        fbo = colorRb = depthRb = 0;
        // Setting both counts to 0 makes the next call return early instead of failing and warning
        // in every frame. Multisampling stays off until setMsaaSamples asks for it again.
        options.msaaSamples = fboSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws count instances starting at first in the frame's instance buffer, all with the mesh,
// flags, lights and texture of d. It touches only the GL state that differs from what state
// records, so state must be reset whenever something else has drawn in between.
void GlRenderer::Impl::drawMeshRun(const MeshDraw& d, uint32_t first, uint32_t count, MeshState& state) {
    const GlMesh* m = meshes.get(d.mesh);
    if (!m) return;  // destroyed during the frame
    const int program = meshProgram(d);
    ensureMeshProgram(program);
    // Comes after ensureMeshProgram, because building a program makes that one current. A program
    // just built cannot be the one recorded in state, so the switch always follows.
    if (program != state.program) glUseProgram(meshPrograms[state.program = program]);
    const int cull = (d.flags & kDoubleSided) ? 0 : 1;
    if (cull != state.cull) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        state.cull = cull;
    }
    // Uniform values stay with their program between runs, so they are sent only when the light
    // set differs. The marker 0x100 set by beginFrame lies outside the 8-bit masks and therefore
    // forces a first upload in each frame.
    if (meshLightsLoc[program] >= 0 && boundLights[program] != d.lights) {
        // This run's lights, packed in order, as the program's uniforms; the variant's spare places stay
        // dark (no colour).
        glm::vec4 data[kMaxLights * 3]{};
        int n = 0;
        for (int i = 0; i < lightCount; ++i)
            if (d.lights & (1u << i)) {
                for (int k = 0; k < 3; ++k) data[n * 3 + k] = lightData[i][k];
                ++n;
            }
        // All places of the variant are sent, not just the n filled ones. With three lights in the
        // variant for four, the last place gets zeros and overwrites a light left from an earlier
        // run.
        const int slots =
            program >= 4 * kLightVariants ? kMaxLights : kVariantLights[program % kLightVariants];
        glUniform4fv(meshLightsLoc[program], slots * 3, glm::value_ptr(data[0]));
        boundLights[program] = d.lights;
    }
    // Plain-coloured meshes have no texture fetch in their program, so the bound texture is left
    // alone and may still suit the next textured run.
    if (d.texture != state.texture && !(d.flags & kUntextured)) {
        glBindTexture(GL_TEXTURE_2D, d.texture);
        state.texture = d.texture;
    }
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
    // Must follow both bindings: the pointers are stored in the mesh's vertex array and refer to
    // the buffer bound at this moment.
    pointInstanceAttributes(3, 8, sizeof(MeshInstance), base);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count) * (m->indexCount / 3);
    flushAhead(false);
}

// The reverse of meshProgram: it turns a program index back into defines. Program 13 gives 13 / 5
// = kind 2, lit without texture, and 13 % 5 = variant 3, four lights.
bool GlRenderer::Impl::buildMeshProgram(int program, std::string* error) {
    // By kind (flags kUnlit | kUntextured), then light count; double-sided ones have room for every light.
    static const char* const kindDefines[4] = {"#define LIT\n#define TEXTURED\n", "#define TEXTURED\n",
                                               "#define LIT\n", ""};
    std::string defines;
    // Programs 20 and 21 leave out VERTEX_SUN, which the single-sided ones define, since their
    // lighting depends on which side of the surface a fragment shows.
    if (program >= 4 * kLightVariants)
        defines = fmt::format("{}#define LIGHTS {}\n",
                              kindDefines[program == 4 * kLightVariants ? 0 : kUntextured], kMaxLights);
    else
        defines =
            fmt::format("{}#define VERTEX_SUN\n#define LIGHTS {}\n", kindDefines[program / kLightVariants],
                        kVariantLights[program % kLightVariants]);
    meshPrograms[program] =
        buildProgram("mesh", glsl::kMeshVertex, glsl::kMeshFragment, true, error, defines.c_str());
    if (!meshPrograms[program]) return false;
    meshLightsLoc[program] = glGetUniformLocation(meshPrograms[program], "uLights");
    return true;
}

// After this call the entry is usable in any case. A failed variant takes over the handle of
// program 0, which init has built, so it is neither tried nor logged again.
void GlRenderer::Impl::ensureMeshProgram(int program) {
    if (meshPrograms[program]) return;
    std::string error;
    if (buildMeshProgram(program, &error)) return;
    logError("{}; drawing with the plain lit program instead", error);
    meshFallback[program] = true;
    meshPrograms[program] = meshPrograms[0];
    // Location -1 keeps drawMeshRun from sending lights on behalf of this variant to a program
    // that has no places for them.
    meshLightsLoc[program] = -1;
}

// Builds at most one program per call, to spread the cost over frames. Programs already made by a
// draw are passed over, as are places 6 to 9 and 16 to 19, which no draw selects.
void GlRenderer::Impl::buildAhead() {
    for (; aheadNext < kMeshPrograms; ++aheadNext) {
        // Unlit kinds have one variant only: the places after it stay unused.
        const int kind = aheadNext < 4 * kLightVariants ? aheadNext / kLightVariants : 0;
        if ((kind & kUnlit) && aheadNext % kLightVariants != 0) continue;
        if (meshPrograms[aheadNext]) continue;
        // The position moves on with the call, so each place is considered once.
        ensureMeshProgram(aheadNext++);
        return;
    }
}

// Works on the texture currently bound, whose level 0 the caller has already filled. Each level is
// made from the one before it, down to 1 by 1.
void GlRenderer::Impl::uploadMipmaps(const ImageView& image) {
    ImageView level = image;
    for (int i = 1; level.width > 1 || level.height > 1; ++i) {
        // Alternating between two images keeps the source of a level apart from its destination:
        // level 2 is written to the first while it reads level 1 from the second.
        Image& next = mipScratch[i & 1];
        halveImage(level, next);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, next.width, next.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     next.pixels.data());
        level = next.view();
    }
}

// Also prepares the blended meshes: it separates them out, sorts them and places their instances
// in the shared buffer. It therefore has to run before drawBlended, even when nothing opaque was
// submitted.
void GlRenderer::Impl::drawOpaque() {
    opaqueDraws.clear();
    blendedDraws.clear();
    for (const MeshDraw& d : draws) (d.blend == BlendMode::Opaque ? opaqueDraws : blendedDraws).push_back(d);
    // Equal keys become neighbours and can share an instanced call; within one key the nearest
    // instance comes first, so that it can hide the others.
    std::sort(opaqueDraws.begin(), opaqueDraws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.key != b.key ? a.key < b.key : a.depth < b.depth;
    });
    std::sort(blendedDraws.begin(), blendedDraws.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    // One instance buffer for the frame: opaque in sorted order, then blended back to front.
    sortedInstances.clear();
    for (const MeshDraw& d : opaqueDraws) sortedInstances.push_back(instances[d.instance]);
    for (const MeshDraw& d : blendedDraws) sortedInstances.push_back(instances[d.instance]);
    streamUpload(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, sortedInstances.data(),
                 sortedInstances.size() * sizeof(MeshInstance));
    // Only now may an empty list return, since drawBlended reads the buffer uploaded above.
    if (opaqueDraws.empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Runs (one instanced call each) go out nearest first: what they hide is then rejected by the
    // depth test before it is shaded, which on a software rasterizer is most of a frame's cost.
    opaqueRuns.clear();
    // Each pass takes the longest stretch of equal keys. Keys A A A B give the runs 0..2 and 3,
    // each with the smallest depth found in it.
    for (size_t i = 0; i < opaqueDraws.size();) {
        size_t j = i + 1;
        float nearest = opaqueDraws[i].depth;
        while (j < opaqueDraws.size() && opaqueDraws[j].key == opaqueDraws[i].key)
            nearest = std::min(nearest, opaqueDraws[j++].depth);
        opaqueRuns.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i), nearest});
        i = j;
    }
    // Equal depths fall back on the position in the list, which keeps the order from flickering
    // between frames.
    std::sort(opaqueRuns.begin(), opaqueRuns.end(), [](const OpaqueRun& a, const OpaqueRun& b) {
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
    });
    MeshState state;
    // The index of a run's first draw is also its place in the instance buffer, because the opaque
    // instances were written first and in the same order.
    for (const OpaqueRun& r : opaqueRuns) drawMeshRun(opaqueDraws[r.first], r.first, r.count, state);
}

// Draws marks and shadows onto the finished opaque surfaces, from one vertex buffer and with as
// few texture changes as the sorting allows.
void GlRenderer::Impl::drawDecals() {
    if (skidQuads.empty() && shadowQuads.empty()) return;
    std::sort(skidQuads.begin(), skidQuads.end(),
              [](const DecalQuad& a, const DecalQuad& b) { return a.texture < b.texture; });
    decalVertices.clear();
    auto emit = [&](const DecalQuad& q) {
        for (int k = 0; k < 4; ++k) decalVertices.push_back({q.corners[k], q.uvs[k], q.color, q.radial});
    };
    for (const DecalQuad& q : skidQuads) emit(q);
    for (const DecalQuad& q : shadowQuads) emit(q);  // shadows darken the marks under them too
    // Quad numbers run through both lists: those below skidQuads.size() are marks, the rest
    // shadows. The draw loop relies on this to find the texture.
    const auto total = static_cast<uint32_t>(skidQuads.size() + shadowQuads.size());
    ensureQuadIndices(total);
    streamUpload(GL_ARRAY_BUFFER, decalVbo, decalCapacity, decalVertices.data(),
                 decalVertices.size() * sizeof(DecalVertex));

    glUseProgram(decalProgram);
    glBindVertexArray(decalVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glEnable(GL_DEPTH_TEST);
    // The marks are tested against the scene's depth but leave none of their own, so overlapping
    // marks blend instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The zero and one for alpha keep the target's own alpha whatever is blended over it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);  // sit on the ground without fighting it
    uint32_t q = 0;
    while (q < total) {
        // Shadows count as using the white texture, so they also join a preceding group of
        // untextured marks in the same call.
        GLuint tex = q < skidQuads.size() ? skidQuads[q].texture : whiteTex;
        uint32_t end = q + 1;
        while (end < total && (end < skidQuads.size() ? skidQuads[end].texture : whiteTex) == tex) ++end;
        glBindTexture(GL_TEXTURE_2D, tex);
        // Six indices of four bytes per quad: quad 10 starts at byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - q) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(q) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(end - q) * 2;
        q = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws transparent meshes and particle batches together, farthest first. It depends on drawOpaque
// having sorted blendedDraws and uploaded their instances.
void GlRenderer::Impl::drawBlended() {
    blended.clear();
    for (uint32_t i = 0; i < blendedDraws.size(); ++i) blended.push_back({blendedDraws[i].depth, false, i});
    for (uint32_t i = 0; i < particleRuns.size(); ++i) blended.push_back({particleDepths[i], true, i});
    if (blended.empty()) return;
    // blendedDraws is already sorted by depth, so breaking ties by index keeps its meshes in
    // ascending order, which the merging below needs.
    std::sort(blended.begin(), blended.end(), [](const BlendedEntry& a, const BlendedEntry& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    if (!particleRuns.empty())
        streamUpload(GL_ARRAY_BUFFER, particleVbo, particleCapacity, particles.data(),
                     particles.size() * sizeof(ParticleInstance));

    glEnable(GL_DEPTH_TEST);
    // Transparent surfaces must not hide what is drawn after them, so they test depth without
    // writing it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    bool particleState = false, meshState = false;
    GLuint particleProgram = 0;
    MeshState state;
    GLuint boundTex = 0;
    // Blended instances lie behind the opaque ones in the shared buffer; blended draw 3 after 200
    // opaque ones is instance 203.
    const auto opaqueCount = static_cast<uint32_t>(opaqueDraws.size());
    auto setBlend = [](BlendMode mode) {
        if (mode == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    };
    for (size_t i = 0; i < blended.size();) {
        const BlendedEntry& e = blended[i];
        if (e.particles) {
            const ParticleRun& run = particleRuns[e.index];
            const int variant = run.texture != discTex ? 1 : 0;
            // Particles and meshes use different programs, vertex arrays and culling, so the full
            // setup is repeated after a mesh run, and also when the particle program changes.
            if (!particleState || particleProgram != particlePrograms[variant]) {
                glUseProgram(particleProgram = particlePrograms[variant]);
                glBindVertexArray(particleVao);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
                glDisable(GL_CULL_FACE);
                particleState = true;
                meshState = false;
                // The meshes drawn in between may have bound another texture, so the remembered
                // one no longer counts.
                boundTex = 0;
            }
            setBlend(run.blend);
            glUniform1i(particleAdditiveLoc[variant], run.blend == BlendMode::Additive ? 1 : 0);
            if (run.texture != boundTex) glBindTexture(GL_TEXTURE_2D, boundTex = run.texture);
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
            // The corner attribute stays as init set it; only the three instance attributes are
            // moved to the start of this batch.
            pointInstanceAttributes(1, 3, sizeof(ParticleInstance),
                                    static_cast<size_t>(run.first) * sizeof(ParticleInstance));
            glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(run.count));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(run.count) * 2;
            ++i;
            continue;
        }
        // Consecutive blended meshes with the same state go out as one instanced call.
        const MeshDraw& d = blendedDraws[e.index];
        size_t j = i + 1;
        // An instanced call reads consecutive instances, so the indices must follow each other
        // without a gap. The blend mode is compared separately because the key does not contain
        // it. A particle batch in between ends the run, as merging across it would break the depth
        // order.
        while (j < blended.size() && !blended[j].particles && blended[j].index == blended[j - 1].index + 1 &&
               blendedDraws[blended[j].index].key == d.key && blendedDraws[blended[j].index].blend == d.blend)
            ++j;
        if (!meshState) {
            state = MeshState{};  // the particles changed program, culling and texture
            meshState = true;
            particleState = false;
        }
        setBlend(d.blend);
        drawMeshRun(d, opaqueCount + e.index, static_cast<uint32_t>(j - i), state);
        i = j;
    }
    glDepthMask(GL_TRUE);
}

// Turns the quads into vertices, groups them into runs and draws them over the picture. Positions
// are in interface units, with the origin at the picture's centre and y upwards.
void GlRenderer::Impl::drawUi() {
    if (uiItems.empty()) return;
    // A lower depth is drawn earlier and so lies underneath; at equal depth the quad submitted
    // later ends up on top.
    std::sort(uiItems.begin(), uiItems.end(), [](const UiItem& a, const UiItem& b) {
        return a.quad.depth != b.quad.depth ? a.quad.depth < b.quad.depth : a.sequence < b.sequence;
    });
    uiVertices.clear();
    uiRuns.clear();
    uint32_t quadCount = 0;
    for (const UiItem& item : uiItems) {
        const UiQuad& q = item.quad;
        uint8_t col[4] = {toByte(q.color.r), toByte(q.color.g), toByte(q.color.b), toByte(q.color.a)};
        // Tested after rounding, so an alpha of 0.001, which rounds to byte 0, is dropped as well.
        if (col[3] == 0) continue;
        const float rad = glm::radians(q.rotation);
        const float cs = std::cos(rad), sn = std::sin(rad);
        auto push = [&](float x, float y, float u, float v) {
            // Rotates about the quad's centre, counter-clockwise for positive angles. Unrotated
            // quads take their coordinates directly, which spares them rounding errors.
            float dx = x - q.center.x, dy = y - q.center.y;
            glm::vec2 p = q.rotation != 0.0f ? q.center + glm::vec2(dx * cs - dy * sn, dx * sn + dy * cs)
                                             : glm::vec2(x, y);
            uiVertices.push_back({p, {u, v}, {col[0], col[1], col[2], col[3]}});
        };
        const uint32_t first = quadCount;
        const float x0 = q.center.x - q.size.x * 0.5f, x1 = q.center.x + q.size.x * 0.5f;
        const float y0 = q.center.y - q.size.y * 0.5f, y1 = q.center.y + q.size.y * 0.5f;
        const glm::vec4& uv = q.uvRect;
        // Borders make sense only with a picture to cut up; a plain coloured quad looks the same
        // either way and stays a single quad.
        const bool nineSlice = item.texture != whiteTex &&
                               (q.border.x > 0 || q.border.y > 0 || q.border.z > 0 || q.border.w > 0);
        if (!nineSlice) {
            push(x0, y0, uv.x, uv.y);
            push(x1, y0, uv.z, uv.y);
            push(x1, y1, uv.z, uv.w);
            push(x0, y1, uv.x, uv.w);
            ++quadCount;
        } else {
            // Corners keep their size, edges stretch one way, the middle both; insets shrink together
            // when the quad is smaller than its borders.
            glm::vec4 b = q.border * q.borderScale;  // left, bottom, right, top in UI units
            // With borders of 30 left and right on a quad 40 wide, the factor is 40 / 60, so each
            // border becomes 20 and the middle vanishes.
            float sx = b.x + b.z > q.size.x ? q.size.x / (b.x + b.z) : 1.0f;
            float sy = b.y + b.w > q.size.y ? q.size.y / (b.y + b.w) : 1.0f;
            // Guards the divisions below against a texture size of zero.
            const glm::vec2 ts = glm::max(glm::vec2(item.textureSize), glm::vec2(1.0f));
            const float xs[4] = {x0, x0 + b.x * sx, x1 - b.z * sx, x1};
            const float ys[4] = {y0, y0 + b.y * sy, y1 - b.w * sy, y1};
            const float du = uv.z - uv.x, dv = uv.w - uv.y;
            // The cuts in the texture use the unscaled border: a border of 16 on a texture 64
            // wide, with the full range 0 to 1, cuts at 0.25 and 0.75 however large the quad is
            // drawn.
            const float us[4] = {uv.x, uv.x + du * q.border.x / ts.x, uv.z - du * q.border.z / ts.x, uv.z};
            const float vs[4] = {uv.y, uv.y + dv * q.border.y / ts.y, uv.w - dv * q.border.w / ts.y, uv.w};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    // Drops cells without area, such as a side whose border is 0 or the middle of
                    // a quad no larger than its borders.
                    if (xs[c + 1] <= xs[c] || ys[r + 1] <= ys[r]) continue;
                    push(xs[c], ys[r], us[c], vs[r]);
                    push(xs[c + 1], ys[r], us[c + 1], vs[r]);
                    push(xs[c + 1], ys[r + 1], us[c + 1], vs[r + 1]);
                    push(xs[c], ys[r + 1], us[c], vs[r + 1]);
                    ++quadCount;
                }
        }
        // Only the latest run can be extended: joining an earlier one would move this quad under
        // those drawn since.
        if (!uiRuns.empty() && uiRuns.back().texture == item.texture && uiRuns.back().clip == q.clip)
            uiRuns.back().quadCount += quadCount - first;
        else
            uiRuns.push_back({first, quadCount - first, item.texture, q.clip});
    }
    if (quadCount == 0) return;
    ensureQuadIndices(quadCount);
    streamUpload(GL_ARRAY_BUFFER, uiVbo, uiCapacity, uiVertices.data(), uiVertices.size() * sizeof(UiVertex));

    const Viewport vp = view();
    const glm::ivec2 px = vp.size;
    // The interface has a fixed height in units and a width that follows the picture's shape. The
    // fallback of 1 avoids a division by zero when the picture has no height.
    const float aspect = px.y > 0 ? static_cast<float>(px.x) / px.y : 1.0f;
    const glm::vec2 ui{kUiRootHeight * aspect, kUiRootHeight};
    const float scale = px.y / kUiRootHeight;
    glUseProgram(uiProgram);
    // Maps half the interface's extent to 1, so coordinates about the centre land in clip space
    // without an offset.
    glUniform2f(uiScaleLoc, 2.0f / ui.x, 2.0f / ui.y);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Unlike in the world passes, alpha accumulates here in the usual way for layers drawn over
    // each other.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLuint boundTex = 0;
    for (const UiRun& run : uiRuns) {
        // A quad whose cells were all dropped can leave a run behind with nothing in it.
        if (run.quadCount == 0) continue;
        // The rectangle holds left, bottom, right, top. One without area means no clipping rather
        // than clipping everything away.
        const bool clip = run.clip.z > run.clip.x && run.clip.w > run.clip.y;
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            // Moves the origin from the centre to the lower left corner, scales to pixels and adds
            // the picture's offset in the window. Low edges round down and high edges up, so edges
            // at 15.75 and 30.75 pixels give 15 and 31 and no partly covered pixel is lost.
            const int sx = vp.origin.x + static_cast<int>(std::floor((run.clip.x + ui.x * 0.5f) * scale));
            const int sy = vp.origin.y + static_cast<int>(std::floor((run.clip.y + ui.y * 0.5f) * scale));
            const int ex = vp.origin.x + static_cast<int>(std::ceil((run.clip.z + ui.x * 0.5f) * scale));
            const int ey = vp.origin.y + static_cast<int>(std::ceil((run.clip.w + ui.y * 0.5f) * scale));
            glScissor(sx, sy, std::max(ex - sx, 0), std::max(ey - sy, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (run.texture != boundTex) glBindTexture(GL_TEXTURE_2D, boundTex = run.texture);
        // firstQuad counts quads from the start of the buffer; six 4-byte indices each turn it
        // into a byte offset.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<size_t>(run.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(run.quadCount) * 2;
    }
    // A scissor left on would also confine later clears and the resolve's copy.
    glDisable(GL_SCISSOR_TEST);
}

// Copies the whole window, including any letterbox bars, into out. It returns false when the
// window has no area or GL has an error pending.
bool GlRenderer::Impl::readBack(Image& out) {
    const glm::ivec2 size = window.drawableSize();
    if (size.x <= 0 || size.y <= 0) return false;
    out.width = size.x;
    out.height = size.y;
    out.pixels.resize(static_cast<size_t>(size.x) * size.y * 4);
    // Reads from the window's framebuffer, which holds the resolved picture; a multisampled one
    // cannot be read directly.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL rows start at the bottom; images here start at the top.
    const size_t row = static_cast<size_t>(size.x) * 4;
    // Swaps rows from the outside inwards, so half the height is enough; with an odd height the
    // middle row stays where it is.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(out.pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
                         out.pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                         out.pixels.begin() + static_cast<std::ptrdiff_t>(row * (size.y - 1 - y)));
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;  // the screen has no alpha
    return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::Impl::capture() {
    std::string error;
    bool written = false;
    if (!readBack(captureImage)) {
        logError("screen capture failed: cannot read the frame back");
    } else if (writePng(captureFile, captureImage.view(), &error)) {
        logInfo("screen capture {}x{} written to {}", captureImage.width, captureImage.height,
                captureFile.string());
        written = true;
    } else {
        logError("screen capture failed: {}", error);
    }
    // Cleared after a failure too, so a request is tried once and not again in every following
    // frame.
    captureFile.clear();
    return written;
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns null when init fails, after freeing what it had made. On success the built-in textures
// exist before the caller sees the renderer, which is what lets later code use them as fallbacks
// without checking.
std::unique_ptr<GlRenderer> GlRenderer::create(Window& window, const GlRendererOptions& options,
                                               std::string* error) {
    auto impl = std::make_unique<Impl>(window);
    impl->options = options;
    std::string why;
    if (!impl->init(&why)) {
        logError("cannot start the GL renderer: {}", why);
        if (error) *error = why;
        impl->destroy();
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer(std::move(impl)));
    Impl& m = *r->impl_;
    const uint8_t white[4] = {255, 255, 255, 255};
    // Made through the public method so that they have pool entries and handles like any other
    // texture; their GL names are then copied out for quick comparison.
    m.whiteHandle = r->createTexture({1, 1, white}, {.repeat = true, .mipmaps = false, .smooth = false});
    Image checker = makeCheckerImage();
    m.placeholderHandle =
        r->createTexture(checker.view(), {.repeat = true, .mipmaps = false, .smooth = false});
    Image disc = makeSoftDiscImage();
    m.discHandle = r->createTexture(disc.view(), {.repeat = false, .mipmaps = true, .smooth = true});
    m.whiteTex = m.textures.get(m.whiteHandle)->id;
    m.placeholderTex = m.textures.get(m.placeholderHandle)->id;
    m.discTex = m.textures.get(m.discHandle)->id;
    logInfo("GL renderer: {}, MSAA {}x", r->driverInfo(), m.options.msaaSamples);
    return r;
}

GlRenderer::~GlRenderer() {
    if (impl_) impl_->destroy();
}

// Uploads the image and returns a handle from the pool. An empty image gives the placeholder's
// handle instead of a null one, so the mistake shows on screen.
TextureHandle GlRenderer::createTexture(const ImageView& image, const TextureOptions& options) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) {
        logError("cannot create a texture from an empty image; using the placeholder");
        return impl_->placeholderHandle;
    }
    GlTexture t{0, image.width, image.height, options};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels);
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, options.smooth ? GL_LINEAR : GL_NEAREST);
    // The filter for smaller sizes must not ask for mipmap levels that were never uploaded, as
    // such a texture is incomplete and samples as black. It is therefore changed only inside the
    // mipmap branch.
    GLint minFilter = options.smooth ? GL_LINEAR : GL_NEAREST;
    if (options.mipmaps) {
        impl_->uploadMipmaps(image);
        // Between two levels a software driver reads twice the texels for a blend that hardly shows at
        // the game's speeds: it takes the nearer level.
        minFilter = !options.smooth   ? GL_NEAREST_MIPMAP_NEAREST
                    : impl_->software ? GL_LINEAR_MIPMAP_NEAREST
                                      : GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    return impl_->textures.add(t);
}

// Replaces the pixels behind an existing handle, so materials that use it need no change. A stale
// handle or an empty image leaves everything as it was and returns false.
bool GlRenderer::updateTexture(TextureHandle texture, const ImageView& image) {
    GlTexture* t = impl_->textures.get(texture);
    if (!t || image.width <= 0 || image.height <= 0 || !image.pixels) return false;
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With an unchanged size the storage is refilled in place; otherwise it is allocated anew
    // under the same GL name.
    if (t->width == image.width && t->height == image.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels);
        t->width = image.width;
        t->height = image.height;
    }
    // The smaller levels were made from the old pixels and would show them at a distance.
    if (t->options.mipmaps) impl_->uploadMipmaps(image);
    return true;
}

void GlRenderer::destroyTexture(TextureHandle texture) {
    Impl& m = *impl_;
    // The built-in textures are needed until the renderer goes. createTexture can also hand out
    // the placeholder's handle, which a caller may then try to destroy like its own.
    if (texture == m.whiteHandle || texture == m.placeholderHandle || texture == m.discHandle) return;
    GlTexture t;
    if (m.textures.remove(texture, &t)) glDeleteTextures(1, &t.id);
}

// Zero in both directions for a handle that is not in the pool.
glm::ivec2 GlRenderer::textureSize(TextureHandle texture) const {
    const GlTexture* t = impl_->textures.get(texture);
    return t ? glm::ivec2(t->width, t->height) : glm::ivec2(0);
}

bool GlRenderer::isTextureValid(TextureHandle texture) const {
    return impl_->textures.get(texture) != nullptr;
}
TextureHandle GlRenderer::placeholderTexture() const {
    return impl_->placeholderHandle;
}

// Uploads vertices and indices once and records the attribute layout in a vertex array of the
// mesh's own. It also derives the bounds that drawMesh culls and picks lights with.
MeshHandle GlRenderer::createMesh(const MeshData& mesh) {
    GlMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glGenBuffers(1, &g.ibo);
    // Bound while the mesh's vertex array is current, which stores this binding; drawMeshRun then
    // needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->instanceVbo);
    enableInstanceAttributes(3, 8);  // model (4), colour, emissive, uv transform, surface
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    const Bounds b = mesh.bounds();
    g.center = b.center();
    g.halfSize = b.size() * 0.5f;
    // Measured from the vertices rather than taken from the box: for a ball of radius 1 this gives
    // 1, where the box's half diagonal would be about 1.73 and would cull less.
    for (const Vertex& v : mesh.vertices) g.radius = std::max(g.radius, glm::length(v.position - g.center));
    return impl_->meshes.add(g);
}

void GlRenderer::setLowDetail(MeshHandle mesh, MeshHandle coarse, float belowPixels) {
    // A mesh cannot stand in for itself. Longer loops are not looked for here; the limit on links
    // in drawMesh ends them.
    if (GlMesh* g = impl_->meshes.get(mesh); g && mesh.index != coarse.index) {
        g->coarse = coarse;
        g->coarseBelow = std::max(belowPixels, 0.0f);
    }
}

void GlRenderer::destroyMesh(MeshHandle mesh) {
    GlMesh g;
    // The handle is dead from here on, and draws already recorded with it are skipped when
    // endFrame reaches them.
    if (!impl_->meshes.remove(mesh, &g)) return;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
}

// Starts a frame: empties the lists and derives the camera, fog, sun, lights and frustum. The
// uniforms are only computed here and uploaded by endFrame.
void GlRenderer::beginFrame(const FrameParams& params) {
    Impl& m = *impl_;
    m.frame = params;
    m.stats = {};
    m.draws.clear();
    m.instances.clear();
    m.particles.clear();
    m.particleRuns.clear();
    m.particleDepths.clear();
    m.skidQuads.clear();
    m.shadowQuads.clear();
    m.uiItems.clear();

    // The picture's own shape counts here, not the window's, so letterboxing does not distort the
    // projection.
    const glm::ivec2 px = m.view().size;
    const float aspect = px.y > 0 ? static_cast<float>(px.x) / px.y : 1.0f;
    const CameraParams& cam = params.camera;
    FrameUniforms& u = m.uniforms;
    u.view = viewMatrix(cam);
    u.proj = projectionMatrix(cam, aspect);
    u.viewProj = u.proj * u.view;
    u.cameraPos = glm::vec4(cam.position, 1.0f);
    u.fogColor = glm::vec4(toLinear(params.fogColor), 0.0f);
    // The lower limit keeps the division finite when the fog starts and ends at the same distance.
    // Fog from 50 to 250 stores 50 and 0.005.
    const float span = std::max(params.fogEnd - params.fogStart, 1e-3f);
    u.fogParams = {params.fogStart, 1.0f / span, params.fog ? 1.0f : 0.0f, 0.0f};
    u.ambient = glm::vec4(toLinear(params.ambientColor), 0.0f);
    glm::vec3 sunDir = params.sun.direction;
    // Reversed, since lighting needs the direction towards the sun. A zero vector cannot be
    // normalised and counts as a sun straight overhead.
    sunDir = glm::length(sunDir) > 1e-6f ? -glm::normalize(sunDir) : glm::vec3(0, 1, 0);
    u.sunDir = glm::vec4(sunDir, 0.0f);
    u.sunColor = glm::vec4(toLinear(params.sun.color) * params.sun.intensity, 0.0f);
    int n = 0;
    for (int i = 0; i < std::min(params.lightCount, kMaxLights); ++i) {
        const PointLight& l = params.lights[i];
        // Skipped lights leave no gap: n advances only for usable ones, so bit i of a draw's mask
        // means entry i of the packed list, not of the caller's. A zero range must go, as its
        // square is divided by below.
        if (!l.enabled || l.intensity <= 0.0f || l.range <= 0.0f) continue;
        glm::vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        // The cone term is cos(angle to the axis) * scale + offset, clamped: 0 at the outer edge, 1 inside
        // the inner cone. A point light uses scale 0, offset 1.
        float scale = 0.0f, offset = 1.0f;
        if (l.type == LightType::Spot) {
            // The angle given is the full cone. For 60 degrees the outer edge lies at 30 and the
            // inner at 21, with cosines of 0.866 and 0.934; scale is then about 14.8 and offset
            // about -12.8, which gives 0 at the outer edge and 1 at the inner.
            const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
            const float cosOuter = std::cos(half), cosInner = std::cos(half * 0.7f);  // soft outer 30%
            scale = 1.0f / std::max(cosInner - cosOuter, 1e-4f);
            offset = -cosOuter * scale;
        }
        m.lightData[n][0] = glm::vec4(l.position, 1.0f / (l.range * l.range));
        m.lightData[n][1] = glm::vec4(dir, scale);
        m.lightData[n][2] = glm::vec4(toLinear(l.color) * l.intensity, offset);
        m.lightSpheres[n] = glm::vec4(l.position, l.range);
        ++n;
    }
    m.lightCount = n;
    for (uint16_t& b : m.boundLights) b = 0x100;  // the lights moved: every program's need setting again

    // Frustum planes (Gribb-Hartmann) for culling meshes by their bounding spheres.
    const glm::mat4 t = glm::transpose(u.viewProj);
    // After the transpose, t[3] is the row that yields clip w. Adding or subtracting the x, y or z
    // row gives the plane on which that coordinate equals -w or w.
    m.frustum[0] = t[3] + t[0];
    m.frustum[1] = t[3] - t[0];
    m.frustum[2] = t[3] + t[1];
    m.frustum[3] = t[3] - t[1];
    m.frustum[4] = t[3] + t[2];
    m.frustum[5] = t[3] - t[2];
    // Dividing by the normal's length makes the plane equation a distance in world units, which
    // sphereVisible compares with a radius.
    for (glm::vec4& p : m.frustum) p /= glm::length(glm::vec3(p));
    m.cameraForward = cam.rotation * glm::vec3(0, 0, 1);
    // Clip space spans two units over the picture's height, hence the half. With a vertical scale
    // of 1 and a picture 720 pixels high, a unit at depth 1 covers 360 pixels, and at depth 10 it
    // covers 36.
    m.pixelsPerUnitAtOne = u.proj[1][1] * 0.5f * static_cast<float>(px.y);
    u.cameraDir = glm::vec4(glm::normalize(m.cameraForward), 0.0f);
    u.look = {params.glowScale, params.glowStrength, std::clamp(params.wetness, 0.0f, 1.0f), 0.0f};
}

// Of the lights whose sphere meets the object's bounding sphere, those that reach its bounding box as
// placed: for the long, flat pieces of the ground (a verge of sand 550 by 200) the sphere takes in lamps
// far beyond their pools, and every fragment would run the loop over them. Exact, so nothing lit is left
// out; a sheared placement (a turned child of an unevenly scaled parent) keeps the sphere's answer.
uint8_t GlRenderer::Impl::lightsReachingBox(const GlMesh& g, const glm::mat4& world, const glm::vec3& center,
                                            const glm::vec3& axisLength, uint8_t lights) const {
    glm::vec3 axis[3];
    for (int k = 0; k < 3; ++k) {
        // A flattened axis has no direction to measure along, so the sphere's answer is kept.
        if (axisLength[k] < 1e-6f) return lights;
        axis[k] = glm::vec3(world[k]) / axisLength[k];
    }
    // The distance below adds up three separate axes, which holds only if they are at right angles
    // to each other.
    if (std::abs(glm::dot(axis[0], axis[1])) > 1e-3f || std::abs(glm::dot(axis[1], axis[2])) > 1e-3f ||
        std::abs(glm::dot(axis[0], axis[2])) > 1e-3f)
        return lights;
    uint8_t reached = 0;
    for (int i = 0; i < lightCount; ++i) {
        if (!(lights & (1u << i))) continue;
        const glm::vec4& l = lightSpheres[i];
        const glm::vec3 d = glm::vec3(l) - center;
        float outside2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // How far the light's centre lies beyond the box along this axis; negative means
            // within its extent. An excess of 3 on one axis and 4 on another gives a squared
            // distance of 25, so a light of range 6 reaches the box and one of range 5 does not.
            const float over = std::abs(glm::dot(d, axis[k])) - g.halfSize[k] * axisLength[k];
            if (over > 0.0f) outside2 += over * over;
        }
        if (outside2 < l.w * l.w) reached |= static_cast<uint8_t>(1u << i);
    }
    return reached;
}

// Culls the mesh, picks its level of detail, texture and lights, and records a draw. Nothing
// reaches GL here, so the order of calls does not matter for opaque meshes.
void GlRenderer::drawMesh(MeshHandle mesh, const Material& material, const glm::mat4& world) {
    Impl& m = *impl_;
    ++m.stats.meshes;
    const GlMesh* g = m.meshes.get(mesh);
    if (!g) {
        if (m.staleLogs < 8) {
            ++m.staleLogs;
            logWarning("drawMesh with a destroyed or unknown mesh (slot {}); skipped", mesh.index);
        }
        return;
    }
    const glm::vec3 center = glm::vec3(world * glm::vec4(g->center, 1.0f));
    const glm::vec3 axisLength(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                               glm::length(glm::vec3(world[2])));
    // The longest axis is used, so that an unevenly scaled mesh still fits inside its scaled
    // sphere.
    const float scale = std::max({axisLength.x, axisLength.y, axisLength.z});
    if (!m.sphereVisible(center, g->radius * scale)) {
        ++m.stats.meshesCulled;
        return;
    }
    // Distance of the centre along the viewing direction, not from the eye. It is negative for a
    // large object that is still visible while its centre is behind the camera.
    const float depth = glm::dot(center - m.frame.camera.position, m.cameraForward);
    // Down the chain of stand-ins while the next coarser one is still fine at this size on screen
    // (a stand-in's own is coarser again; a few links at most).
    const float pixelsTimesDepth = g->radius * scale * m.pixelsPerUnitAtOne;
    // Compares radius on screen with the threshold, multiplied through by depth to avoid dividing.
    // With 1000 pixels at depth 1 and a depth of 50 the radius is 20 pixels, so a threshold of 30
    // is met: 1000 < 1500. The floor on depth keeps objects at or behind the camera in full detail
    // as a rule.
    for (int link = 0;
         link < 4 && g->coarseBelow > 0.0f && pixelsTimesDepth < g->coarseBelow * std::max(depth, 0.01f);
         ++link) {
        const GlMesh* c = m.meshes.get(g->coarse);
        if (!c) break;
        mesh = g->coarse;
        g = c;
    }
    const GLuint tex = m.resolveTexture(material.mainTexture, m.whiteTex);
    // The texture is judged after resolving, so a material without one and a material using the
    // white texture get the same cheaper program and can share a run.
    const uint8_t flags =
        static_cast<uint8_t>((material.unlit ? kUnlit : 0) | (tex == m.whiteTex ? kUntextured : 0) |
                             (material.doubleSided ? kDoubleSided : 0));
    // The lights whose range reaches the object's bounds: objects reached by the same ones draw together
    // and the shader loops over these only.
    uint8_t lights = 0;
    if (!material.unlit) {
        const float radius = g->radius * scale;
        for (int i = 0; i < m.lightCount; ++i) {
            const glm::vec4& l = m.lightSpheres[i];
            const glm::vec3 d = center - glm::vec3(l);
            const float reach = radius + l.w;
            // Two spheres meet when their centres are closer than the sum of the radii; squares
            // are compared to save the root.
            if (glm::dot(d, d) < reach * reach) lights |= static_cast<uint8_t>(1u << i);
        }
        // The closer test costs more, so it runs only for objects that some light's sphere
        // touches.
        if (lights) lights = m.lightsReachingBox(*g, world, center, axisLength, lights);
    }
    const auto instance = static_cast<uint32_t>(m.instances.size());
    // The colours become linear here, once per object. Shininess is kept at 1 or more and wetness
    // within 0 to 1, whatever the material holds.
    m.instances.push_back({world, toLinear(material.color),
                           glm::vec4(toLinear(material.emissive), material.fog ? 1.0f : 0.0f),
                           glm::vec4(material.textureScale, material.textureOffset),
                           glm::vec4(material.specular, std::max(material.shininess, 1.0f),
                                     material.glow ? (material.glowGrows ? 2.0f : 1.0f) : 0.0f,
                                     std::clamp(material.wet, 0.0f, 1.0f))});
    const uint64_t key = (static_cast<uint64_t>(flags) << 56) | (static_cast<uint64_t>(lights) << 48) |
                         (static_cast<uint64_t>(tex & 0xffffffu) << 24) | (mesh.index & 0xffffffu);
    m.draws.push_back({key, depth, instance, mesh, tex, flags, lights, material.blend});
}

// Converts a batch to world space and adds it as one run. Only its average position is sorted
// against other transparent things; particles inside a batch keep the order in which they came.
void GlRenderer::drawParticles(const ParticleBatch& batch) {
    Impl& m = *impl_;
    if (batch.count == 0 || !batch.positions || !batch.sizes || !batch.colors) return;
    ++m.stats.particleBatches;
    m.stats.particles += static_cast<int>(batch.count);
    const auto first = static_cast<uint32_t>(m.particles.size());
    const bool identity = batch.transform == glm::mat4(1.0f);
    // The upper 3 by 3 part turns and scales velocities without moving them, as they are
    // directions and not places.
    const glm::mat3 rot(batch.transform);
    const bool stretch = batch.stretch > 0.0f && batch.velocities;
    glm::vec3 sum{0.0f};
    for (size_t i = 0; i < batch.count; ++i) {
        glm::vec3 p =
            identity ? batch.positions[i] : glm::vec3(batch.transform * glm::vec4(batch.positions[i], 1.0f));
        glm::vec3 s{0.0f};
        if (stretch) s = (identity ? batch.velocities[i] : rot * batch.velocities[i]) * batch.stretch;
        m.particles.push_back({glm::vec4(p, batch.sizes[i]), toLinear(batch.colors[i]), glm::vec4(s, 0.0f)});
        sum += p;
    }
    // The empty batch was turned away at the top, so the count is not zero.
    const glm::vec3 centroid = sum / static_cast<float>(batch.count);
    // Without a texture the batch gets the soft disc, which drawBlended recognises by name and
    // draws with the program that needs no texture.
    GLuint tex = batch.texture ? m.resolveTexture(batch.texture, m.discTex) : m.discTex;
    m.particleRuns.push_back({first, static_cast<uint32_t>(batch.count), tex, batch.blend});
    m.particleDepths.push_back(glm::dot(centroid - m.frame.camera.position, m.cameraForward));
}

// Records a flat strip from one point to another, lying in the surface given by the normal. Strips
// too short to have a direction are ignored.
void GlRenderer::drawStretchedQuad(const StretchedQuad& quad) {
    Impl& m = *impl_;
    const glm::vec3 dir = quad.to - quad.from;
    const float len = glm::length(dir);
    if (len < 1e-5f) return;
    glm::vec3 side = glm::cross(quad.normal, dir / len);
    const float sl = glm::length(side);
    if (sl < 1e-5f) return;  // a strip along its own normal has no width
    ++m.stats.stretchedQuads;
    // Makes the sideways vector half the width long. Dividing by its length also corrects for a
    // normal that is not perpendicular to the strip.
    side *= quad.width * 0.5f / sl;
    // Raises the strip slightly off the surface, in addition to the polygon offset used when it is
    // drawn.
    const glm::vec3 lift = quad.normal * 0.005f;
    DecalQuad d;
    d.texture = m.resolveTexture(quad.texture, m.whiteTex);
    d.corners[0] = quad.from - side + lift;
    d.corners[1] = quad.from + side + lift;
    d.corners[2] = quad.to + side + lift;
    d.corners[3] = quad.to - side + lift;
    // Across the strip u runs from 0 to 1; along it v follows the caller's values, so consecutive
    // pieces of a mark can continue the texture without a seam.
    d.uvs[0] = {0.0f, quad.uvFrom};
    d.uvs[1] = {1.0f, quad.uvFrom};
    d.uvs[2] = {1.0f, quad.uvTo};
    d.uvs[3] = {0.0f, quad.uvTo};
    d.color = toLinear(quad.color);
    d.radial = 0.0f;
    m.skidQuads.push_back(d);
}

// Records a dark patch lying level on the ground, turned by yaw only. It does not follow a slope.
void GlRenderer::drawBlobShadow(const BlobShadow& shadow) {
    Impl& m = *impl_;
    ++m.stats.blobShadows;
    const float yaw = glm::radians(shadow.yaw);
    // At yaw 0 the patch's width lies along x and its length along z; at 90 degrees the length
    // points along x.
    const glm::vec3 right = glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw)) * (shadow.size.x * 0.5f);
    const glm::vec3 fwd = glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * (shadow.size.y * 0.5f);
    const glm::vec3 c = shadow.center + glm::vec3(0.0f, 0.01f, 0.0f);
    DecalQuad d;
    d.texture = m.whiteTex;
    d.corners[0] = c - right - fwd;
    d.corners[1] = c + right - fwd;
    d.corners[2] = c + right + fwd;
    d.corners[3] = c - right + fwd;
    // The coordinates run from -1 to 1 about the centre, so their length measures the distance
    // from the middle. The radial value of 1 tells the shader to treat them so, where strips pass
    // 0.
    d.uvs[0] = {-1, -1};
    d.uvs[1] = {1, -1};
    d.uvs[2] = {1, 1};
    d.uvs[3] = {-1, 1};
    d.color = {0.0f, 0.0f, 0.0f, std::clamp(shadow.opacity, 0.0f, 1.0f)};
    d.radial = 1.0f;
    m.shadowQuads.push_back(d);
}

void GlRenderer::drawUiQuad(const UiQuad& quad) {
    Impl& m = *impl_;
    ++m.stats.uiQuads;
    glm::ivec2 size{1, 1};
    const GLuint tex = m.resolveTexture(quad.texture, m.whiteTex, &size);
    // The list's length before the insertion serves as the submission number.
    m.uiItems.push_back({quad, tex, size, static_cast<uint32_t>(m.uiItems.size())});
}

// Does all the drawing of the frame, in an order that matters: opaque surfaces lay down the depth
// the later passes test against, and the interface goes on last, over everything.
void GlRenderer::endFrame() {
    Impl& m = *impl_;
    const glm::ivec2 full = m.window.drawableSize();
    const Viewport vp = m.view();
    const glm::ivec2 px = vp.size;
    const bool letterboxed = px != full;
    // The multisampled target is the whole drawable, with the picture at its place in it: a resolve
    // must copy to the same rectangle it reads.
    m.ensureTarget(full);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);  // 0 when drawing straight to the window
    glDisable(GL_SCISSOR_TEST);
    // The interface pass leaves depth writing off, and a clear obeys that mask; without this line
    // the depth of the previous frame would stay.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (letterboxed) {  // the bars, then the picture's own clear
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // A clear ignores the viewport, so the scissor is what keeps the sky colour off the bars.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.origin.x, vp.origin.y, px.x, px.y);
    }
    glViewport(vp.origin.x, vp.origin.y, px.x, px.y);
    const glm::vec3 sky = glm::clamp(m.frame.skyColor, 0.0f, 1.0f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The side that counts as front is reversed by the handedness of the world, so back-face
    // culling would otherwise remove the visible sides.
    glFrontFace(GL_CW);  // world meshes wind counter-clockwise in the left-handed world; see Mesh.h
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_UNIFORM_BUFFER, m.frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &m.uniforms);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, m.frameUbo);

    m.trianglesAtFlush = 0;
    m.drawOpaque();
    m.drawDecals();
    m.drawBlended();
    m.flushAhead(true);  // the world shades while the interface is made

    // Copying between framebuffers is what reduces the samples to one colour per pixel. The
    // scissor is off by now, which would otherwise cut the copy as well.
    if (m.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, full.x, full.y, 0, 0, full.x, full.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Drawn into the window itself after the resolve, so its quads are not multisampled. It still
    // uses the viewport set above.
    m.drawUi();
    glBindVertexArray(0);

    if (!m.captureFile.empty()) {
        // Copied first, because capture clears the stored path. It runs after the interface has
        // been drawn, so the file shows that too.
        const std::filesystem::path file = m.captureFile;
        reportCapture(file, m.capture());
    }
    // GL can hold several errors, so they are read until none is left; only the first ten of the
    // renderer's life are logged.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (m.glErrorLogs < 10) {
            ++m.glErrorLogs;
            logWarning("GL error 0x{:04x} during the frame", static_cast<unsigned>(e));
        }
    // Published only when complete, so a caller asking during a frame sees the previous frame's
    // numbers.
    m.lastStats = m.stats;
    m.buildAhead();
}

void GlRenderer::requestCapture(const std::filesystem::path& file) {
    // The picture is taken at the end of the next endFrame; a second request before then replaces
    // the first.
    impl_->captureFile = file;
}
const FrameStats& GlRenderer::lastFrameStats() const {
    return impl_->lastStats;
}
glm::ivec2 GlRenderer::drawableSize() const {
    return impl_->window.drawableSize();
}
glm::ivec2 GlRenderer::viewSize() const {
    return impl_->view().size;
}
Viewport GlRenderer::viewport() const {
    return impl_->view();
}
void GlRenderer::setNarrowestAspect(float aspect) {
    // Zero and negative values both switch the limit off.
    impl_->narrowestAspect = aspect > 0 ? aspect : 0;
}
void GlRenderer::setPictureAspect(float aspect) {
    // Infinity is refused too, and NaN fails the first comparison, so the stored value is either 0
    // or a usable ratio.
    impl_->pictureAspect = aspect > 0 && std::isfinite(aspect) ? aspect : 0;
}

bool GlRenderer::readPixels(Image& out) {
    return impl_->readBack(out);
}

void GlRenderer::setMsaaSamples(int samples) {
    // Only records the wish. The target is rebuilt by ensureTarget in the next endFrame, and may
    // fall back to 0 there if the driver refuses it.
    impl_->options.msaaSamples = std::clamp(samples, 0, impl_->maxSamples);
}
int GlRenderer::msaaSamples() const {
    return impl_->options.msaaSamples;
}

bool GlRenderer::softwareRasterizer() const {
    return impl_->software;
}

std::string GlRenderer::driverInfo() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString returns null on an error, which a std::string must not be built from.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

}  // namespace eng
