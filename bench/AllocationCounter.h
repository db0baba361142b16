#pragma once
// Counts heap allocations by replacing the global operator new. Include in exactly one source of a
// benchmark program.
//
// To find where they come from: BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations
// made while the benchmark has tracing on (traceAllocations(true) around its measured frames). The
// frames read "program(+0xOFFSET)": `addr2line -f -C -e program 0xOFFSET` names them.
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> gAllocations{0};
inline long long allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

inline std::atomic<bool> gTracing{false};
inline std::atomic<int> gTracesLeft{0};
inline std::atomic<bool> gTraceRead{false};
inline thread_local bool gInTrace = false;

inline void traceAllocations(bool on) {
    if (!gTraceRead.exchange(true)) {
        const char* n = std::getenv("BENCH_ALLOC_TRACE");
        gTracesLeft = n ? std::atoi(n) : 0;
    }
    gTracing = on && gTracesLeft.load() > 0;
}

inline void countAllocation(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTracing.load(std::memory_order_relaxed) || gInTrace) return;
    gInTrace = true;  // backtrace() may allocate itself the first time
    if (gTracesLeft.fetch_sub(1) > 0) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        std::fprintf(stderr, "allocation of %zu bytes:\n", size);
        backtrace_symbols_fd(frames, n, 2);
    } else {
        gTracing = false;
    }
    gInTrace = false;
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::countAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    bench::countAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::countAllocation(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void* operator new(std::size_t size, std::align_val_t align) {
    bench::countAllocation(size);
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
