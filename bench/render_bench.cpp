// Render benchmark: the demo night scene sized to 200 meshes, four emitters of 500 particles, 50 UI
// quads and 10 labels, drawn for 600 frames at 1280x720 with vsync and the frame cap off.
// Prints the median and 99th-percentile frame time and the draw calls per frame. MSAA is the
// renderer's default (-1: 4x on a GPU, off on llvmpipe) unless --msaa says otherwise.
//
//   render_bench [--frames N] [--msaa N] [--width W --height H] [--capture file.png]
// Needs a display (Xvfb :99 & DISPLAY=:99 on a server).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/render/GlRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/DemoScene.h"

int main(int argc, char** argv) {
    int frames = 600, msaa = -1, width = 1280, height = 720;  // msaa -1: the renderer's choice
    std::string capture;
    std::string sceneKind = "full";  // full, empty (clear and present only), no-particles, no-ui
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--msaa"))
            msaa = std::atoi(next());
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(next());
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(next());
        else if (!std::strcmp(argv[i], "--capture"))
            capture = next();
        else if (!std::strcmp(argv[i], "--scene"))
            sceneKind = next();
        else {
            std::fprintf(stderr,
                         "usage: %s [--frames N] [--msaa N] [--width W --height H] [--capture file.png]\n",
                         argv[0]);
            return 2;
        }
    }
    std::string error;
    auto window = eng::Window::open(
        {.title = "render bench", .width = width, .height = height, .vsync = false, .targetFrameRate = 0},
        &error);
    if (!window) return 1;
    auto renderer = eng::GlRenderer::create(*window, {.msaaSamples = msaa}, &error);
    if (!renderer) return 1;
    auto text = eng::TextRenderer::create({}, &error);
    if (!text) return 1;

    eng::test::DemoSceneSize size{
        .cars = 9, .trees = 22, .particlesPerEmitter = 500, .emitters = 4, .uiQuads = 43, .labels = 10};
    if (sceneKind == "empty") size = {.cars = 0, .trees = 0, .emitters = 0, .uiQuads = 0, .labels = 0};
    if (sceneKind == "no-particles") size.emitters = 0;
    if (sceneKind == "no-ui") size.uiQuads = size.labels = 0;
    eng::test::DemoScene scene(*renderer, text.get(), size);
    scene.setWorldVisible(sceneKind != "empty");
    using clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(frames);
    double simMs = 0, submitMs = 0, presentMs = 0;  // where the time goes: effects, draw + GL, swap
    long long drawCalls = 0, meshes = 0, culled = 0, particles = 0, uiQuads = 0;
    const float dt = 1.0f / 60.0f;
    // A few frames first so shader compiles and first uploads are not timed.
    for (int i = 0; i < 10; ++i) {
        scene.advanceTo(i * dt);
        scene.submit(i * dt);
        window->present();
    }
    // CPU time of all threads (the software rasterizer's too): the work per frame, which unlike wall time
    // does not depend on what else the machine is running.
    auto cpuMs = [](int who = RUSAGE_SELF) {
        rusage ru{};
        getrusage(who, &ru);
        return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
               (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    };
    const double cpuStart = cpuMs(), mainStart = cpuMs(RUSAGE_THREAD);
    for (int i = 0; i < frames; ++i) {
        const float t = (10 + i) * dt;
        const auto start = clock::now();
        scene.advanceTo(t);
        const auto simulated = clock::now();
        scene.submit(t);
        const auto submitted = clock::now();
        window->present();
        const auto presented = clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(presented - start).count());
        simMs += std::chrono::duration<double, std::milli>(simulated - start).count();
        submitMs += std::chrono::duration<double, std::milli>(submitted - simulated).count();
        presentMs += std::chrono::duration<double, std::milli>(presented - submitted).count();
        const eng::FrameStats& s = renderer->lastFrameStats();
        drawCalls += s.drawCalls;
        meshes += s.meshes;
        culled += s.meshesCulled;
        particles += s.particles;
        uiQuads += s.uiQuads;
    }
    const double cpuPerFrame = (cpuMs() - cpuStart) / frames;
    const double mainPerFrame = (cpuMs(RUSAGE_THREAD) - mainStart) / frames;
    if (!capture.empty()) {  // one more frame, untimed: reading back and writing a PNG is slow
        renderer->requestCapture(capture);
        scene.submit((10 + frames) * dt);
        window->present();
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5))];
    };
    const double n = static_cast<double>(frames);
    std::printf("render_bench: %d frames at %dx%d, MSAA %dx, %s\n", frames, window->drawableSize().x,
                window->drawableSize().y, renderer->msaaSamples(), renderer->driverInfo().c_str());
    std::printf(
        "  per frame: %.0f meshes submitted (%.0f culled), %.0f particles, %.0f UI quads (10 labels)\n",
        meshes / n, culled / n, particles / n, uiQuads / n);
    std::printf("  frame time: median %.2f ms, p99 %.2f ms, max %.2f ms\n", pct(0.5), pct(0.99),
                sorted.back());
    std::printf("  mean split: effects %.2f ms, submit + end frame %.2f ms, present %.2f ms\n", simMs / n,
                submitMs / n, presentMs / n);
    std::printf("  CPU time per frame: %.1f ms in all threads, %.1f ms in the main thread\n", cpuPerFrame,
                mainPerFrame);
    std::printf("  draw calls per frame: %.1f\n", drawCalls / n);
    std::printf("  goal p99 <= 16.7 ms: %s\n", pct(0.99) <= 16.7 ? "met" : "NOT met");
    return 0;
}
