/*
 * Generates textures in code and submits a repeatable driving scene, its size set by
 * DemoSceneSize, to a Renderer. The free functions turn hashed texel coordinates into images,
 * which the DemoScene constructor uploads and ties to materials, emitters and labels. The player's
 * position is a pure function of time, and the camera, lights, cars and emitters are placed from
 * it. For each frame call advanceTo(time) and then submit(time): the first steps the particles and
 * records the player position that the street lamps depend on, the second draws the world and HUD
 * inside one beginFrame and endFrame pair.
 */
#pragma once
// A small night scene on the road, built from primitives and procedural textures: cars with headlights
// (spot lights), tail lights (emissive), street lamps, trees, a road sign (textured quad), rain and
// exhaust particles, skid marks, blob shadows and a HUD with nine-slice panels and Russian and Arabic
// labels. The visual check and the render benchmark both draw it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace eng::test {

struct DemoSceneSize {
    int cars = 5;  // traffic cars (each ~8 meshes)
    int trees = 16;
    int particlesPerEmitter = 500;
    // The constructor caps this at four and creates the systems in the order rain, exhaust, smoke,
    // sparks, so 3 adds smoke alone.
    int emitters = 2;   // rain, exhaust; up to 4 (adds smoke and sparks)
    int uiQuads = 6;    // extra HUD quads beyond the fixed ones
    int labels = 2;     // the first two are the Russian and Arabic labels
    bool night = true;  // false: a bright overcast day (sun, light fog)
};

// Shifts and odd multipliers spread each input bit over the result. Unsigned overflow wraps by
// definition, so the same input gives the same value on each run, which keeps the images and the
// scenery repeatable. Zero maps to zero.
inline uint32_t demoHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Gives a repeatable value from 0 to 1, both included, out of the low 16 bits of the hash. The
// coordinates are made unsigned before the multiplication so that the products wrap instead of
// overflowing a signed int.
inline float demoNoise(int x, int y, uint32_t seed) {
    return static_cast<float>(
               demoHash(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^ seed) &
               0xffff) /
           65535.0f;
}
// Clamping comes before the cast because a value outside 0 to 255 would not fit a byte. Rounding
// goes to the nearest step: 0.5 becomes 127.5 and is stored as 128.
inline glm::u8vec4 demoRgba(glm::vec3 c, float a = 1.0f) {
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(a)};
}

inline Image makeRoadImage() {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Fine noise per texel plus a weaker layer in blocks of 4 by 4 texels, from the
            // integer division, gives a brightness between 0.8 and 1.05.
            float n = 0.8f + 0.2f * demoNoise(x, y, 1) + 0.05f * demoNoise(x / 4, y / 4, 2);
            glm::vec3 c = glm::vec3(0.23f, 0.23f, 0.25f) * n;
            // Texel centres are used, so u and v stay inside 0 to 1. The left edge line, 0.02 to
            // 0.04, covers columns 5 to 9.
            const float u = (x + 0.5f) / 256.0f, v = (y + 0.5f) / 256.0f;
            const bool edge = (u > 0.02f && u < 0.04f) || (u > 0.96f && u < 0.98f);
            bool dash = false;
            // The dashes fill just the first half of v, so repeating the image along the road
            // leaves a gap as long as each dash. The three lines at quarter positions mark out
            // four lanes.
            for (float lane : {0.25f, 0.5f, 0.75f}) dash |= std::abs(u - lane) < 0.009f && v < 0.5f;
            if (edge || dash) c = glm::vec3(0.92f, 0.92f, 0.88f) * (0.9f + 0.1f * n);
            img.set(x, y, demoRgba(c));
        }
    return img;
}

inline Image makeGroundImage(glm::vec3 base) {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Dividing by 2 and by 8 makes square grains of two sizes. The brightness runs from
            // 0.75 to 1.10, and demoRgba clamps a channel that this lifts above 1.
            float n = 0.75f + 0.25f * demoNoise(x / 2, y / 2, 7) + 0.1f * demoNoise(x / 8, y / 8, 9);
            img.set(x, y, demoRgba(base * n));
        }
    return img;
}

inline Image makeSignImage() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = x - 63.5f, dy = y - 63.5f, r = std::sqrt(dx * dx + dy * dy);
            glm::vec3 c{0.95f, 0.95f, 0.95f};
            // Alpha falls from 1 to 0 between radius 61 and 62, a one-texel ramp that smooths the
            // round edge.
            float a = std::clamp(62.0f - r, 0.0f, 1.0f);
            if (r > 46.0f) c = {0.85f, 0.08f, 0.06f};
            // A chevron pointing right, in the middle.
            float cx = x - 64.0f, cy = std::abs(y - 64.0f);
            // The band is 20 texels wide and slides left as cy grows: at the middle row it spans
            // -10 to 10, and 20 rows away -30 to -10. That puts the tip on the right.
            if (r < 40.0f && cx < 10.0f - cy && cx > -10.0f - cy && cy < 24.0f) c = {0.05f, 0.05f, 0.05f};
            img.set(x, y, demoRgba(c, a));
        }
    return img;
}

// A rounded rectangle with a lighter rim, for nine-slice buttons and panels (border 16 px).
inline Image makePanelImage(glm::vec3 fill, glm::vec3 rim, float alpha) {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance outside a central square reaching 20 texels each way, zero within it. On a
            // straight side one of the two is zero, and in a corner both count, which rounds it.
            float qx = std::max(std::abs(x + 0.5f - 32.0f) - 20.0f, 0.0f);
            float qy = std::max(std::abs(y + 0.5f - 32.0f) - 20.0f, 0.0f);
            float d = std::sqrt(qx * qx + qy * qy);  // distance into the 12 px corner radius
            float a = std::clamp(12.0f - d, 0.0f, 1.0f);
            // The rim is where d passes 8.5, the outer three texels on a straight side. The fill
            // darkens by up to a quarter as y grows.
            glm::vec3 c = d > 8.5f ? rim : fill * (1.0f - 0.25f * (y / 64.0f));
            // The rim keeps full opacity and just the fill takes the given alpha. The 12-texel
            // corners fit inside the 16-texel nine-slice border, so stretching a panel does not
            // distort them.
            img.set(x, y, demoRgba(c, a * (d > 8.5f ? 1.0f : alpha)));
        }
    return img;
}

// Owns its textures, materials, particle systems and labels, and draws them through a borrowed
// Renderer, which must outlive it because the destructor still calls it.
class DemoScene {
public:
    // A null text is allowed: no labels are made and drawHud stops before its label part. The
    // primitives must be added to the mesh library before they are looked up by name.
    DemoScene(Renderer& renderer, TextRenderer* text, DemoSceneSize size = {})
        : renderer_(renderer), text_(text), size_(size), meshes_(renderer) {
        meshes_.addPrimitives();
        box_ = meshes_.find("box");
        cylinder_ = meshes_.find("cylinder");
        plane_ = meshes_.find("plane");
        quad_ = meshes_.find("quad");
        cone_ = meshes_.find("cone");
        sphere_ = meshes_.find("sphere");
        wedge_ = meshes_.find("wedge");
        TextureOptions tiled;
        Image road = makeRoadImage();
        Image sand = makeGroundImage({0.62f, 0.5f, 0.36f});
        Image sign = makeSignImage();
        Image button = makePanelImage({0.98f, 0.55f, 0.1f}, {1.0f, 0.85f, 0.5f}, 1.0f);
        Image panel = makePanelImage({0.05f, 0.07f, 0.12f}, {0.5f, 0.6f, 0.8f}, 0.7f);
        roadTex_ = renderer.createTexture(road.view(), tiled);
        sandTex_ = renderer.createTexture(sand.view(), tiled);
        signTex_ = renderer.createTexture(sign.view(), {.repeat = false});
        buttonTex_ = renderer.createTexture(button.view(), {.repeat = false, .mipmaps = false});
        panelTex_ = renderer.createTexture(panel.view(), {.repeat = false, .mipmaps = false});
        // Holds each texture created here for the destructor to release, so a new texture has to
        // be added to this list too.
        owned_ = {roadTex_, sandTex_, signTex_, buttonTex_, panelTex_};

        road_ = {.name = "road",
                 .mainTexture = roadTex_,
                 .textureScale = {1.0f, 2.0f},
                 .specular = 0.35f,
                 .shininess = 24.0f};
        sand_ = {.name = "sand", .mainTexture = sandTex_, .textureScale = {8.0f, 8.0f}, .specular = 0.0f};
        paint_ = {.name = "paint", .color = {0.8f, 0.1f, 0.08f, 1.0f}, .specular = 0.6f, .shininess = 64.0f};
        glass_ = {.name = "glass", .color = {0.08f, 0.1f, 0.14f, 1.0f}, .specular = 0.9f, .shininess = 96.0f};
        tyre_ = {.name = "tyre", .color = {0.06f, 0.06f, 0.06f, 1.0f}, .specular = 0.05f};
        tail_ = {.name = "tail", .color = {0.3f, 0.0f, 0.0f, 1.0f}, .emissive = {1.0f, 0.08f, 0.05f}};
        head_ = {.name = "head", .color = {0.9f, 0.9f, 0.8f, 1.0f}, .emissive = {1.0f, 0.95f, 0.8f}};
        trunk_ = {.name = "trunk", .color = {0.35f, 0.24f, 0.15f, 1.0f}, .specular = 0.0f};
        cactus_ = {.name = "cactus", .color = {0.25f, 0.5f, 0.22f, 1.0f}, .specular = 0.1f};
        rock_ = {.name = "rock", .color = {0.5f, 0.42f, 0.36f, 1.0f}, .specular = 0.05f};
        pole_ = {.name = "pole", .color = {0.55f, 0.57f, 0.6f, 1.0f}, .specular = 0.5f};
        lamp_ = {.name = "lamp",
                 .color = {1.0f, 0.8f, 0.5f, 1.0f},
                 .emissive = {1.0f, 0.75f, 0.4f},
                 .unlit = true};
        // Transparent blending is needed because the image's alpha is zero outside the round sign.
        sign_ = {.name = "sign", .mainTexture = signTex_, .specular = 0.1f, .blend = BlendMode::Transparent};
        beam_ = {
            .name = "beam", .color = {1.0f, 0.95f, 0.8f, 0.10f}, .blend = BlendMode::Additive, .unlit = true};

        // Rain around the camera, exhaust and (for the benchmark) smoke and sparks.
        ParticleSettings rain{.maxParticles = size.particlesPerEmitter,
                              .emissionRate = size.particlesPerEmitter / 0.8f,
                              .lifetimeMin = 0.7f,
                              .lifetimeMax = 0.8f,
                              .velocityMin = {-0.5f, -22.0f, -2.0f},
                              .velocityMax = {0.5f, -20.0f, -1.0f},
                              .sizeStart = 0.04f,
                              .sizeEnd = 0.04f,
                              .colorStart = {0.8f, 0.85f, 0.95f, 0.7f},
                              .colorEnd = {0.8f, 0.85f, 0.95f, 0.5f},
                              .shape = EmitterShape::Box,
                              .shapeSize = {16.0f, 1.0f, 24.0f},
                              .space = SimulationSpace::Local,  // falls around the moving camera
                              .stretch = 0.035f};
        ParticleSettings exhaust{.maxParticles = size.particlesPerEmitter,
                                 .emissionRate = size.particlesPerEmitter / 1.6f,
                                 .lifetimeMin = 1.2f,
                                 .lifetimeMax = 1.6f,
                                 .velocityMin = {-0.3f, 0.3f, -2.5f},
                                 .velocityMax = {0.3f, 0.8f, -1.5f},
                                 .gravity = {0.0f, 0.4f, 0.0f},
                                 .drag = 0.5f,
                                 .sizeStart = 0.1f,
                                 .sizeEnd = 0.5f,
                                 .colorStart = {0.7f, 0.7f, 0.72f, 0.35f},
                                 .colorEnd = {0.4f, 0.4f, 0.45f, 0.0f},
                                 .shape = EmitterShape::Sphere,
                                 .shapeSize = {0.15f, 0.15f, 0.15f}};
        ParticleSettings sparks{.maxParticles = size.particlesPerEmitter,
                                .emissionRate = size.particlesPerEmitter / 0.6f,
                                .lifetimeMin = 0.3f,
                                .lifetimeMax = 0.6f,
                                .radialSpeedMin = 2.0f,
                                .radialSpeedMax = 6.0f,
                                .gravity = {0.0f, -9.8f, 0.0f},
                                .sizeStart = 0.08f,
                                .sizeEnd = 0.02f,
                                .colorStart = {1.0f, 0.8f, 0.3f, 1.0f},
                                .colorEnd = {1.0f, 0.2f, 0.0f, 0.0f},
                                .stretch = 0.03f,
                                .blend = BlendMode::Additive};
        // Starts as a copy, so lifetimes, gravity, drag, start size and emitter shape stay those
        // of the exhaust, and later changes to the exhaust reach the smoke as well.
        ParticleSettings smoke = exhaust;
        smoke.colorStart = {0.25f, 0.25f, 0.27f, 0.5f};
        smoke.colorEnd = {0.15f, 0.15f, 0.17f, 0.0f};
        smoke.velocityMin = {-0.4f, 1.0f, -0.4f};
        smoke.velocityMax = {0.4f, 2.0f, 0.4f};
        smoke.sizeEnd = 1.4f;
        // The order is fixed by placeEmitters, which positions the systems by index.
        const ParticleSettings all[] = {rain, exhaust, smoke, sparks};
        for (int i = 0; i < std::min(size.emitters, 4); ++i) systems_.emplace_back(all[i], 11 + i);
        // Warm the effects up so the first frame already shows them.
        simTime_ = -1.5f;
        advanceTo(0.0f);

        if (text_) {
            const char* texts[] = {"Счёт: 12 345 — Рекорд!",
                                   "السرعة ١٢٠ كم/س",
                                   "Café Crème Brûlée",
                                   "Zeit 01:23.45",
                                   "Niveau 3",
                                   "Prędkość",
                                   "Hızlı",
                                   "Mål 2",
                                   "Punkty",
                                   "Vitesse"};
            // labels_ and labelTexts_ grow together because drawHud pairs them by index. More than
            // ten labels start the texts again, so label 10 shows text 0.
            for (int i = 0; i < size.labels; ++i)
                labels_.emplace_back(*text_, renderer_), labelTexts_.push_back(texts[i % 10]);
        }
    }

    ~DemoScene() {
        // Labels go first, while the renderer and text renderer they were made with are still in
        // use here.
        labels_.clear();
        for (TextureHandle t : owned_) renderer_.destroyTexture(t);
    }

    // Works out the camera, fog and lights for a moment in time. The lamp positions come from
    // lampBase_, which advanceTo sets, so the result also depends on the last step taken. Night
    // values are filled in first and the day values then replace some of them. Two headlights, one
    // tail light and three lamps make six lights, within the limit of eight.
    FrameParams frameParams(float time) const {
        FrameParams f;
        f.camera.position = {playerX(time), 2.6f, playerZ(time) - 7.0f};
        // A positive turn about +X pitches the camera down. From 2.6 up, 9 degrees meets the road
        // about 16 units ahead, some 9 in front of the player.
        f.camera.rotation = glm::angleAxis(glm::radians(9.0f), glm::vec3(1, 0, 0));
        f.camera.fieldOfView = 60.0f;
        f.camera.farPlane = 400.0f;
        f.skyColor = {0.09f, 0.12f, 0.24f};
        f.fogColor = {0.11f, 0.14f, 0.25f};
        f.fogStart = 25.0f;
        f.fogEnd = 150.0f;
        f.ambientColor = {0.16f, 0.18f, 0.28f};
        f.sun = {.direction = {-0.4f, -1.0f, 0.6f}, .color = {0.55f, 0.62f, 0.85f}, .intensity = 0.35f};
        if (!size_.night) {
            f.skyColor = f.fogColor = {0.62f, 0.74f, 0.86f};
            f.fogStart = 40.0f;
            f.fogEnd = 220.0f;
            f.ambientColor = {0.45f, 0.5f, 0.58f};
            f.sun = {.direction = {-0.5f, -1.0f, 0.4f}, .color = {1.0f, 0.95f, 0.85f}, .intensity = 0.85f};
        }
        const float px = playerX(time), pz = playerZ(time);
        // The beams lean down by 0.22 per unit forward, so from a height of 0.75 their centres
        // reach the road about 3.4 units ahead.
        for (float side : {-0.55f, 0.55f})
            f.addLight({.type = LightType::Spot,
                        .position = {px + side, 0.75f, pz + 2.1f},
                        .direction = {0.0f, -0.22f, 1.0f},
                        .range = 38.0f,
                        .spotAngle = 55.0f,
                        .color = {1.0f, 0.93f, 0.8f},
                        .intensity = 3.5f});
        f.addLight({.position = {px, 0.3f, pz - 2.6f},
                    .range = 3.5f,
                    .color = {1.0f, 0.1f, 0.05f},
                    .intensity = 1.2f});
        for (int i = 0; i < 3; ++i)
            f.addLight({.position = {7.6f, 6.2f, lampZ(i)},
                        .range = 16.0f,
                        .color = {1.0f, 0.72f, 0.4f},
                        .intensity = 1.6f});
        return f;
    }

    // Steps the effects at 60 Hz from where they are up to `time` (at most two seconds' worth).
    void advanceTo(float time) {
        const float dt = 1.0f / 60.0f;
        // After a long jump the older part is skipped, which bounds the work to about 120 steps. A
        // time earlier than simTime_ runs no step, so the effects and lamps stay where they were.
        simTime_ = std::max(simTime_, time - 2.0f);
        // The half step makes the clock stop at the step nearest to time. From 0 to 0.02 s it
        // takes one step, to 0.0167, since 0.0167 + 0.0083 is already past 0.02.
        while (simTime_ + dt * 0.5f < time) {
            simTime_ += dt;
            // Emitters move before the step, so it runs with the pose for its own time.
            placeEmitters(simTime_);
            for (auto& s : systems_) s.simulate(dt);
        }
    }

    // Submits one complete frame. With the default sizes the world comes to 146 meshes: 33 for the
    // ground, 56 for cars, 46 for trees and rocks, 9 for lamps and 2 for the sign. A change here
    // shifts what the benchmark measures and what the visual check sees.
    void submit(float time) {
        Renderer& r = renderer_;
        r.beginFrame(frameParams(time));
        // The early exit needs its own endFrame so that each beginFrame is matched.
        if (!worldVisible_) {
            drawHud();
            r.endFrame();
            return;
        }
        const float pz = playerZ(time);
        // The ground in tiles, as an endless road is built: 20-unit road pieces, 40-unit sand pieces
        // beside them and one wide strip of far sand that no light reaches.
        const float tile0 = std::floor((pz - 10.0f) / 20.0f) * 20.0f;
        for (int k = 0; k < 15; ++k)
            drawAt(plane_, road_, {0.0f, 0.0f, tile0 + 10.0f + 20.0f * k}, {1.3f, 1.0f, 2.0f});
        // Each piece is 40 wide around 26.5, so it begins at 6.5, the edge of the 13-unit road. It
        // lies 0.02 lower to stay clear of the road surface.
        for (int k = 0; k < 8; ++k)
            for (float side : {-1.0f, 1.0f})
                drawAt(plane_, sand_, {side * 26.5f, -0.02f, tile0 + 20.0f + 40.0f * k}, {4.0f, 1.0f, 4.0f});
        for (float side : {-1.0f, 1.0f})
            drawAt(plane_, sand_, {side * 86.5f, -0.02f, pz + 140.0f}, {8.0f, 1.0f, 32.0f});

        drawCar({playerX(time), 0.0f, pz}, {0.85f, 0.1f, 0.08f}, true);
        const glm::vec3 traffic[] = {{0.9f, 0.9f, 0.92f},
                                     {0.1f, 0.3f, 0.8f},
                                     {0.95f, 0.75f, 0.1f},
                                     {0.15f, 0.55f, 0.3f},
                                     {0.3f, 0.3f, 0.32f}};
        for (int i = 0; i < size_.cars; ++i) {
            // Multiplying by 3 before the remainder scatters the cars over four lanes: i = 0 to 4
            // gives -1.5, -4.5, 4.5, 1.5 and -1.5.
            const float lane = -4.5f + 3.0f * static_cast<float>((i * 3 + 1) % 4);
            drawCar({lane, 0.0f, pz + 12.0f + 11.0f * i}, traffic[i % 5], false);
        }
        // Even indices go left and odd ones right, a pair for every 9 units. Offsets from pz and
        // noise that depends on i alone keep the layout the same in each frame. For i = 5 the side
        // is right and z is 8 to 11 units ahead.
        for (int i = 0; i < size_.trees; ++i) {
            const float side = (i % 2) ? 1.0f : -1.0f;
            const float z = pz - 10.0f + 9.0f * (i / 2) + 3.0f * demoNoise(i, 0, 3);
            // Between 9.5 and 15.5 units from the centre, outside the road's half width of 6.5.
            const float x = side * (9.5f + 6.0f * demoNoise(i, 1, 3));
            if (i % 3 == 0) {
                drawAt(sphere_, rock_, {x, 0.3f, z}, {1.6f, 0.9f, 1.3f});
                r.drawBlobShadow({.center = {x, 0.0f, z}, .size = {2.2f, 1.8f}, .opacity = 0.5f});
            } else {
                drawAt(cylinder_, cactus_, {x, 1.4f, z}, {0.5f, 1.4f, 0.5f});
                drawAt(cylinder_, cactus_, {x + 0.45f, 1.6f, z}, {0.3f, 0.5f, 0.3f});
                drawAt(sphere_, cactus_, {x, 2.8f, z}, {0.5f, 0.5f, 0.5f});
                drawAt(cone_, trunk_, {x, 0.1f, z}, {0.9f, 0.2f, 0.9f});
                r.drawBlobShadow({.center = {x, 0.0f, z}, .size = {1.6f, 1.6f}, .opacity = 0.55f});
            }
        }
        for (int i = 0; i < 3; ++i) {
            // The same lampZ places the point lights in frameParams, so poles and light pools move
            // on together.
            const float z = lampZ(i);
            drawAt(cylinder_, pole_, {7.8f, 3.2f, z}, {0.18f, 3.2f, 0.18f});
            drawAt(box_, pole_, {7.0f, 6.4f, z}, {1.8f, 0.12f, 0.25f});
            drawAt(box_, lamp_, {6.3f, 6.3f, z}, {0.6f, 0.08f, 0.3f});
        }
        // Road sign: a textured quad facing the camera, on a pole.
        drawAt(cylinder_, pole_, {-7.5f, 1.3f, pz + 26.0f}, {0.12f, 1.3f, 0.12f});
        // Set 0.1 nearer than the pole's centre so that the sign is in front of it.
        drawAt(quad_, sign_, {-7.5f, 3.2f, pz + 25.9f}, {1.6f, 1.6f, 1.0f});

        // Skid marks behind the player: two wavy strips.
        for (float wheel : {-0.75f, 0.75f})
            for (int k = 0; k < 8; ++k) {
                // The end of one piece is the start of the next, in z and in the sideways wave, so
                // the strip has no gaps. Opacity drops from 0.6 on the first piece to 0.075 on the
                // eighth.
                const float z0 = pz - 2.0f - 1.0f * k, z1 = z0 - 1.0f;
                const float w0 = 0.3f * std::sin(z0 * 0.4f), w1 = 0.3f * std::sin(z1 * 0.4f);
                r.drawStretchedQuad({.from = {playerX(time) + wheel + w0, 0.0f, z0},
                                     .to = {playerX(time) + wheel + w1, 0.0f, z1},
                                     .width = 0.28f,
                                     .color = {0.02f, 0.02f, 0.02f, 0.6f * (1.0f - k / 8.0f)}});
            }
        for (auto& s : systems_) r.drawParticles(s.batch());
        drawHud();
        r.endFrame();
    }

    MeshLibrary& meshes() { return meshes_; }
    void setWorldVisible(bool visible) { worldVisible_ = visible; }  // off: clear and HUD only

private:
    // 30 units a second forward, with a sideways sway between 1.0 and 2.0. Being pure functions of
    // time, they give the camera, car, lights and emitters matching positions without stored
    // state.
    static float playerZ(float time) { return time * 30.0f; }
    static float playerX(float time) { return 1.5f + 0.5f * std::sin(time * 0.7f); }
    // Lamps stand 40 units apart and the set of three moves on when the player crosses a multiple
    // of 40. At lampBase_ = 79 they are at 58, 98 and 138, and at 80 they are at 98, 138 and 178,
    // so the one dropped is already 22 units behind.
    float lampZ(int i) const { return std::floor(lampBase_ / 40.0f) * 40.0f + 18.0f + 40.0f * i; }

    // Called for each simulation step, even when there are no systems, since the lamps need
    // lampBase_. The size checks allow for fewer than four emitters. Smoke and sparks share a spot
    // 40 units ahead of the player.
    void placeEmitters(float time) {
        const glm::vec3 player{playerX(time), 0.0f, playerZ(time)};
        lampBase_ = player.z;
        if (systems_.size() > 0) systems_[0].setPose(player + glm::vec3(-1.5f, 11.0f, 8.0f));
        if (systems_.size() > 1) systems_[1].setPose(player + glm::vec3(0.45f, 0.35f, -2.3f));
        if (systems_.size() > 2) systems_[2].setPose(player + glm::vec3(-4.5f, 0.5f, 40.0f));
        if (systems_.size() > 3) systems_[3].setPose(player + glm::vec3(-4.5f, 0.4f, 40.0f));
    }

    void drawAt(MeshHandle mesh, const Material& m, glm::vec3 pos, glm::vec3 scale, float yawDeg = 0.0f,
                glm::vec3 axis = {0, 1, 0}) {
        // Read from right to left: scale in the mesh's own axes, then turn, then move. Another
        // order would skew the shape or swing it around the origin.
        glm::mat4 w = glm::translate(glm::mat4(1.0f), pos) *
                      glm::rotate(glm::mat4(1.0f), glm::radians(yawDeg), axis) *
                      glm::scale(glm::mat4(1.0f), scale);
        renderer_.drawMesh(mesh, m, w);
    }

    // An open-wheel racer for the player, a saloon for traffic; ~8 to 12 meshes each.
    void drawCar(glm::vec3 at, glm::vec3 color, bool player) {
        // One paint material serves all the cars, so its colour is set before the body parts are
        // drawn. This replaces the colour given in the constructor.
        paint_.color = glm::vec4(color, 1.0f);
        if (player) {
            drawAt(box_, paint_, at + glm::vec3(0, 0.35f, 0.1f), {0.7f, 0.35f, 3.6f});
            drawAt(wedge_, paint_, at + glm::vec3(0, 0.35f, 2.2f), {0.7f, 0.35f, 0.8f});
            drawAt(box_, paint_, at + glm::vec3(0, 0.22f, 2.75f), {1.9f, 0.06f, 0.45f});   // front wing
            drawAt(box_, paint_, at + glm::vec3(0, 0.95f, -1.65f), {1.6f, 0.08f, 0.45f});  // rear wing
            drawAt(box_, tyre_, at + glm::vec3(0, 0.7f, -1.6f), {0.08f, 0.5f, 0.3f});
            drawAt(box_, glass_, at + glm::vec3(0, 0.62f, 0.2f), {0.5f, 0.25f, 0.8f});
            // The cylinder stands upright, so a 90-degree turn about z lays it along the axle. The
            // middle scale value is therefore the tyre's width and the other two its diameter.
            for (float sx : {-0.8f, 0.8f})
                for (float sz : {-1.2f, 1.6f})
                    drawAt(cylinder_, tyre_, at + glm::vec3(sx, 0.33f, sz), {0.66f, 0.16f, 0.66f}, 90.0f,
                           {0, 0, 1});
            drawAt(box_, tail_, at + glm::vec3(0, 0.4f, -1.62f), {0.25f, 0.1f, 0.04f});
            renderer_.drawBlobShadow({.center = at, .size = {2.3f, 5.2f}, .opacity = 0.7f});
            return;
        }
        drawAt(box_, paint_, at + glm::vec3(0, 0.55f, 0), {1.8f, 0.6f, 4.2f});
        drawAt(box_, paint_, at + glm::vec3(0, 1.1f, -0.3f), {1.6f, 0.55f, 2.2f});
        // Slightly wider than the cabin, 1.62 against 1.6, but lower and shorter, so the glass
        // shows on the sides and stays hidden at the front and back.
        drawAt(box_, glass_, at + glm::vec3(0, 1.12f, -0.3f), {1.62f, 0.4f, 2.0f});
        for (float sx : {-0.85f, 0.85f})
            for (float sz : {-1.35f, 1.35f})
                drawAt(cylinder_, tyre_, at + glm::vec3(sx, 0.34f, sz), {0.68f, 0.12f, 0.68f}, 90.0f,
                       {0, 0, 1});
        for (float sx : {-0.65f, 0.65f})
            drawAt(box_, tail_, at + glm::vec3(sx, 0.65f, -2.11f), {0.35f, 0.14f, 0.04f});
        renderer_.drawBlobShadow({.center = at, .size = {2.4f, 5.0f}, .opacity = 0.65f});
    }

    // Draws in UI units with the origin in the centre and y up, so -left is the right edge and
    // -top the bottom. Positions are measured from the edges to hold at other aspect ratios. Depth
    // goes up by layer: plates 0, bars 1, the speed fill 2, extra quads 3 and labels 5.
    void drawHud() {
        Renderer& r = renderer_;
        const glm::vec2 ui = r.uiSize();
        const float left = -ui.x * 0.5f, top = ui.y * 0.5f;
        // Score panel, top left, and a pause button, top right (nine-slice).
        r.drawUiQuad({.center = {left + 250.0f, top - 60.0f},
                      .size = {460.0f, 84.0f},
                      .texture = panelTex_,
                      .border = {16, 16, 16, 16},
                      .depth = 0});
        r.drawUiQuad({.center = {-left - 70.0f, top - 60.0f},
                      .size = {84.0f, 84.0f},
                      .texture = buttonTex_,
                      .border = {16, 16, 16, 16},
                      .depth = 0});
        for (float dx : {-12.0f, 12.0f})
            r.drawUiQuad({.center = {-left - 70.0f + dx, top - 60.0f},
                          .size = {12.0f, 40.0f},
                          .color = {1, 1, 1, 0.95f},
                          .depth = 1});
        // Speed bar, bottom centre: a back plate and a fill.
        r.drawUiQuad({.center = {0.0f, -top + 60.0f},
                      .size = {420.0f, 70.0f},
                      .texture = panelTex_,
                      .border = {16, 16, 16, 16},
                      .depth = 0});
        r.drawUiQuad({.center = {-40.0f, -top + 60.0f},
                      .size = {300.0f, 14.0f},
                      .color = {0.2f, 0.25f, 0.3f, 0.9f},
                      .depth = 1});
        // Shares its left end with the bar behind it: -40 - 150 and -80 - 110 are both -190.
        // Changing the width means moving the centre too.
        r.drawUiQuad({.center = {-80.0f, -top + 60.0f},
                      .size = {220.0f, 14.0f},
                      .color = {0.25f, 0.85f, 1.0f, 1.0f},
                      .depth = 2});
        // Rows of 20, filled from the left and stacked upwards. Quad 23 is column 3 of row 1, at
        // left + 124 and 168 above the bottom. Every third one is opaque and the rest are half
        // transparent.
        for (int i = 0; i < size_.uiQuads; ++i)
            r.drawUiQuad({.center = {left + 40.0f + 28.0f * (i % 20), -top + 140.0f + 28.0f * (i / 20)},
                          .size = {20.0f, 20.0f},
                          .color = {1.0f, 0.6f, 0.1f, 0.5f + 0.5f * ((i % 3) == 0)},
                          .rotation = 45.0f,
                          .depth = 3});
        if (!text_) return;
        // Text is made at its real pixel size and scaled back when placed, so one texel covers
        // about one pixel. At 720 pixels high uiScale is 0.9375: 30 units become 28 pixels.
        const float unitsPerPixel = 1.0f / r.uiScale();
        const auto px = [&](float units) { return static_cast<int>(std::lround(units * r.uiScale())); };
        for (size_t i = 0; i < labels_.size(); ++i) {
            // The styles differ on purpose of coverage: label 0 is bold with a shadow, label 1
            // outlined, the rest plain. The outline is kept at 1 pixel or more because a small
            // drawable could round it to zero.
            TextStyle style{.size = px(i < 2 ? 30.0f : 22.0f),
                            .color = {1.0f, 1.0f, 1.0f, 1.0f},
                            .bold = i == 0,
                            .outline = i == 1 ? std::max(px(2.0f), 1) : 0,
                            .outlineColor = {0.05f, 0.05f, 0.1f, 1.0f},
                            .shadowOffset = i == 0 ? glm::ivec2(px(2.0f), px(2.0f)) : glm::ivec2(0)};
            // Set again on each draw because the pixel sizes in the style follow the current
            // uiScale.
            labels_[i].set(labelTexts_[i], style);
            // The unsigned i - 2 is reached just for i of 2 or more, so it cannot wrap. Label 2
            // sits at top - 150 and label 3 at top - 186.
            glm::vec2 at = i == 0   ? glm::vec2(left + 250.0f, top - 60.0f)
                           : i == 1 ? glm::vec2(0.0f, -top + 130.0f)
                                    : glm::vec2(-left - 260.0f, top - 150.0f - 36.0f * (i - 2));
            r.drawUiQuad(labels_[i].quad(at, unitsPerPixel, 5));
        }
    }

    Renderer& renderer_;
    TextRenderer* text_;
    DemoSceneSize size_;
    MeshLibrary meshes_;
    MeshHandle box_, cylinder_, plane_, quad_, cone_, sphere_, wedge_;
    TextureHandle roadTex_, sandTex_, signTex_, buttonTex_, panelTex_;
    std::vector<TextureHandle> owned_;
    Material road_, sand_, paint_, glass_, tyre_, tail_, head_, trunk_, cactus_, rock_, pole_, lamp_, sign_,
        beam_;
    std::vector<ParticleSystem> systems_;
    std::vector<TextTexture> labels_;
    std::vector<std::string> labelTexts_;
    // Player z at the last simulated step, from which lampZ picks the lamps.
    float lampBase_ = 0.0f;
    // The time the particles have been stepped to, which can differ from the time being drawn by
    // up to half a step.
    float simTime_ = 0.0f;
    bool worldVisible_ = true;
};

}  // namespace eng::test
