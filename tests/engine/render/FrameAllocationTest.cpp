// The per-frame path (effects, submissions, end of frame) makes no heap allocations once warmed up.
// Counts C++ allocations in this test program; the GL driver's own mallocs are not counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/render/TextRenderer.h"
#include "tests/engine/render/DemoScene.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Every form of the global allocation functions is replaced, all on malloc and free, so memory from
// any of them (the GL driver's JIT is C++ too) is released by a matching call.
namespace {
void* counted(std::size_t size, std::size_t align = 0) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    size = size ? size : 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, align, size) == 0 ? p : nullptr;
}
void* countedOrThrow(std::size_t size, std::size_t align = 0) {
    if (void* p = counted(size, align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return countedOrThrow(n);
}
void* operator new[](std::size_t n) {
    return countedOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return countedOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return countedOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace eng {
namespace {

TEST(FrameAllocations, DrawingTheDemoSceneAllocatesNothingPerFrame) {
    test::GlContext gl;
    GL_TEST_SETUP(gl);
    auto text = TextRenderer::create();
    ASSERT_TRUE(text);
    test::DemoScene scene(
        *gl.renderer, text.get(),
        {.cars = 9, .trees = 22, .particlesPerEmitter = 500, .emitters = 4, .uiQuads = 43, .labels = 10});
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    for (; frame < 5; ++frame) {  // first frames size the renderer's buffers and render the labels
        scene.advanceTo(frame * dt);
        scene.submit(frame * dt);
    }
    // The counter is live: one vector's storage counts once.
    gAllocations = 0;
    gCounting = true;
    std::vector<int> probe(100, 1);
    gCounting = false;
    ASSERT_EQ(gAllocations.load(), 1);
    ASSERT_EQ(probe[99], 1);

    gAllocations = 0;
    gCounting = true;
    for (; frame < 15; ++frame) {
        scene.advanceTo(frame * dt);
        scene.submit(frame * dt);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0) << "heap allocations in 10 frames";
    EXPECT_GT(gl.renderer->lastFrameStats().meshes, 150);
}

}  // namespace
}  // namespace eng
