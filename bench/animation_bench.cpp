// Curve costs that must grow linearly (or as n log n) with the work: filling a
// curve key by key, in time order or in random order, emptying it from the
// front, and synchronising the keys of several curves.
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvefilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One frame at 30 frames per second, in ticks.
const int64_t kFrame = 1539538600LL;

int AppendKeys(int count)
{
    KFCurve curve;
    for (int i = 0; i < count; ++i)
    {
        curve.KeyAppendFast(KTime(i * kFrame), static_cast<float>(i % 100));
    }
    return curve.KeyGetCount();
}

// Appending keys in time order without reserving room first: the block table
// must grow geometrically, not by a fixed step. A first, untimed run brings the
// memory into the process, and the program keeps what is freed, so that both
// sizes are timed on memory the process already has rather than on the page
// faults of fresh memory, which dominate large sizes on some machines.
void CurveAppendKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    AppendKeys(count);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(AppendKeys(count));
    }
}
BENCHMARK(CurveAppendKeys)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

float AddKeysInOrder(const std::vector<int64_t>& frames)
{
    KFCurve curve;
    KFCurveKey key;
    key.Init();
    key.Set(KTime(0), 1.0f);
    for (int64_t frame : frames)
    {
        curve.KeyAdd(KTime(frame * kFrame), key);
    }
    return curve.Evaluate(KTime(kFrame / 2));
}

// Adding keys at times in random order, then reading the curve once: an insert
// must not move every later key. Warmed up like the appends.
void CurveAddKeysInRandomOrder(benchmark::State& state)
{
    std::vector<int64_t> frames(static_cast<size_t>(state.range(0)));
    std::iota(frames.begin(), frames.end(), 0);
    std::shuffle(frames.begin(), frames.end(), std::mt19937(17));
    AddKeysInOrder(frames);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(AddKeysInOrder(frames));
    }
}

BENCHMARK(CurveAddKeysInRandomOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Removing a curve's first key until none is left: a removal must not move
// every later key. The filling is timed too; it is linear on its own.
void CurveRemoveFirstKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        KFCurve curve;
        for (int i = 0; i < count; ++i)
        {
            curve.KeyAppendFast(KTime(i * kFrame), static_cast<float>(i % 100));
        }
        while (curve.KeyRemoveAt(0))
        {
        }
        benchmark::DoNotOptimize(curve.KeyGetCount());
    }
}
BENCHMARK(CurveRemoveFirstKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Three curves whose keys interleave: each ends with the keys of all three.
void KeySyncFilter(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        KFCurve curves[3];
        KFCurve* pointers[3] = {&curves[0], &curves[1], &curves[2]};
        for (int c = 0; c < 3; ++c)
        {
            for (int i = 0; i < count; ++i)
            {
                curves[c].KeyAppendFast(KTime((3 * int64_t(i) + c) * kFrame), static_cast<float>((i + c) % 7));
            }
        }
        KFCurveFilterKeySync filter;
        state.ResumeTiming();
        filter.ApplyToCurves(pointers, 3);
        benchmark::DoNotOptimize(curves[0].KeyGetCount());
    }
}
BENCHMARK(KeySyncFilter)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
