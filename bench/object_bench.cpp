// Object-model costs that must grow linearly with the work: creating objects
// through the SDK manager, alone or connected as a chain, and a manager's
// shut-down destroying them all.
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void CreateObjects(KFbxSdkManager* pManager, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        benchmark::DoNotOptimize(pManager->CreateObject(KFbxObject::ClassId, "object"));
    }
}

// Freed memory stays in the process, and one untimed round of the same work
// touches the pages a size needs: otherwise the large size pays the kernel's
// first touch of fresh pages while the small size reuses warm ones, and the
// growth measures the kernel, not the library.
template <typename Work>
void WarmUp(Work pWork)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    pWork(manager);
    manager->Destroy();
}

// Times pWork alone, on a fresh manager each round after a warm-up round;
// creating the manager and destroying it with all pWork made stay out of the
// measure.
template <typename Work>
void TimeOnFreshManagers(benchmark::State& state, Work pWork)
{
    WarmUp(pWork);
    for (auto _ : state)
    {
        state.PauseTiming();
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        state.ResumeTiming();
        pWork(manager);
        state.PauseTiming();
        manager->Destroy();
        state.ResumeTiming();
    }
}

// Creating objects: the manager's list guards against listing one twice, and
// the world hands out the lowest free id.
void ManagerCreateObject(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TimeOnFreshManagers(state, [count](KFbxSdkManager* pManager) { CreateObjects(pManager, count); });
}
BENCHMARK(ManagerCreateObject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Shutting a manager down: every object leaves the front of the list and of
// every class view.
void ManagerDestroy(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    WarmUp([count](KFbxSdkManager* pManager) { CreateObjects(pManager, count); });
    for (auto _ : state)
    {
        state.PauseTiming();
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        CreateObjects(manager, count);
        state.ResumeTiming();
        manager->Destroy();
    }
}
BENCHMARK(ManagerDestroy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Creating objects connected as a chain, each the source of the one before:
// every connection asks and tells both ends and their class views.
void ManagerCreateChain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TimeOnFreshManagers(state, [count](KFbxSdkManager* pManager) {
        KFbxObject* previous = nullptr;
        for (int i = 0; i < count; ++i)
        {
            KFbxObject* object = KFbxObject::Create(pManager, "link");
            if (previous)
            {
                benchmark::DoNotOptimize(previous->ConnectSrcObject(object));
            }
            previous = object;
        }
    });
}
BENCHMARK(ManagerCreateChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Creating scene nodes: each builds its transform properties, their public
// mirrors and its default take's channels, so this row shows what one node
// costs in time and, through the pages it touches, in memory.
void ManagerCreateNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TimeOnFreshManagers(state, [count](KFbxSdkManager* pManager) {
        for (int i = 0; i < count; ++i)
        {
            benchmark::DoNotOptimize(KFbxNode::Create(pManager, "node"));
        }
    });
}
BENCHMARK(ManagerCreateNode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
