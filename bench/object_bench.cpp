// Object-model costs that must grow linearly with the work: creating objects
// through the SDK manager, alone or connected as a chain, a manager's
// shut-down destroying them all, many properties on one object and objects
// destroyed one at a time. The cost rows print, beside the time, the heap bytes
// and allocations one object of a class takes, and the instructions it costs
// where the machine lets a program count its own.
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

#include "bench/allocationcounting.h"

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// The user-space instructions this process runs, from the kernel's counter;
// -1 throughout when the machine has none.
class InstructionCounter
{
public:
    InstructionCounter()
    {
        perf_event_attr lAttr{};
        lAttr.type = PERF_TYPE_HARDWARE;
        lAttr.size = sizeof(lAttr);
        lAttr.config = PERF_COUNT_HW_INSTRUCTIONS;
        lAttr.exclude_kernel = 1;
        lAttr.exclude_hv = 1;
        mFd = static_cast<int>(syscall(SYS_perf_event_open, &lAttr, 0, -1, -1, 0));
    }
    ~InstructionCounter()
    {
        if (mFd >= 0)
        {
            close(mFd);
        }
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    long long Read() const
    {
        long long lCount = -1;
        if (mFd < 0 || read(mFd, &lCount, sizeof(lCount)) != sizeof(lCount))
        {
            return -1;
        }
        return lCount;
    }

private:
    int mFd;
};

// Heap bytes in use, allocations made and instructions run so far.
struct CostReading
{
    size_t mBytes;
    size_t mAllocations;
    long long mInstructions;
};

CostReading ReadCost(const InstructionCounter& pCounter)
{
    return {mallinfo2().uordblks, gAllocations, pCounter.Read()};
}

// Sets the per-object counters from two readings around pCount objects' work.
void SetCostCounters(benchmark::State& state, const CostReading& pBefore, const CostReading& pAfter, int pCount)
{
    const double lCount = pCount;
    state.counters["bytes_per_object"] =
        (static_cast<double>(pAfter.mBytes) - static_cast<double>(pBefore.mBytes)) / lCount;
    state.counters["allocs_per_object"] = static_cast<double>(pAfter.mAllocations - pBefore.mAllocations) / lCount;
    state.counters["instructions_per_object"] =
        pBefore.mInstructions < 0 ? -1.0 : static_cast<double>(pAfter.mInstructions - pBefore.mInstructions) / lCount;
}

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
BENCHMARK(ManagerCreateObject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Shutting a manager down: every object leaves the front of the list and of
// every class view. Each object is read back as it goes, so the sizes lie
// where the time per object no longer changes: 10,000 objects (under 10 MB)
// stay in the processor's caches after their creation, 100,000 do not, and
// the growth between those two measured the caches, not the shut-down.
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
BENCHMARK(ManagerDestroy)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(ManagerCreateChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Creating scene nodes: each builds its transform properties, their public
// mirrors and its default take's channels, so this row shows what one node
// costs in time and, through the pages it touches, in memory. A node writes
// about 4 KiB: a few thousand of them stay in the processor's caches from one
// round to the next and are written there, while more are written out to
// memory. Both sizes lie past that step, where the time per node no longer
// changes, so that the growth measures the creations rather than the caches.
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
BENCHMARK(ManagerCreateNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One object of a class: the heap bytes and allocations it keeps and the
// instructions its creation costs, over pCount objects on one manager; the
// time covers creating and destroying them all. As for the nodes above, the
// sizes of the classes of a few KiB put both rounds' objects past the caches:
// 1,000 textures or materials stay in them, 10,000 do not.
template <typename Class>
void ObjectCost(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CountingAllocator lCounting;
    InstructionCounter lCounter;
    std::vector<Class*> lObjects(static_cast<size_t>(count));
    WarmUp([count, &lObjects](KFbxSdkManager* pManager) {
        for (int i = 0; i < count; ++i)
        {
            lObjects[static_cast<size_t>(i)] = Class::Create(pManager, "object");
        }
        for (Class* lObject : lObjects)
        {
            lObject->Destroy();
        }
    });
    for (auto _ : state)
    {
        state.PauseTiming();
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        state.ResumeTiming();
        const CostReading lBefore = ReadCost(lCounter);
        for (int i = 0; i < count; ++i)
        {
            lObjects[static_cast<size_t>(i)] = Class::Create(manager, "object");
        }
        SetCostCounters(state, lBefore, ReadCost(lCounter), count);
        for (Class* lObject : lObjects)
        {
            lObject->Destroy();
        }
        state.PauseTiming();
        manager->Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(ObjectCost, KFbxNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxNull)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxMesh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxSurfaceMaterial)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxTexture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxCluster)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ObjectCost, KFbxCharacter)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A manager's own cost: created and destroyed with nothing in it.
void ManagerCreateDestroy(benchmark::State& state)
{
    CountingAllocator lCounting;
    InstructionCounter lCounter;
    for (auto _ : state)
    {
        const CostReading lBefore = ReadCost(lCounter);
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        const CostReading lAfter = ReadCost(lCounter);
        manager->Destroy();
        SetCostCounters(state, lBefore, lAfter, 1);
    }
}
BENCHMARK(ManagerCreateDestroy)->Unit(benchmark::kMillisecond);

// Many user properties on one object, each created by name: the name check
// before each must not walk all the others.
void PropertiesOnOneObject(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> lNames;
    for (int i = 0; i < count; ++i)
    {
        lNames.push_back("p" + std::to_string(i));
    }
    TimeOnFreshManagers(state, [&lNames](KFbxSdkManager* pManager) {
        KFbxObject* lObject = KFbxObject::Create(pManager, "holder");
        for (const std::string& lName : lNames)
        {
            benchmark::DoNotOptimize(KFbxProperty::Create(lObject, lName.c_str(), DTNumber));
        }
    });
}
BENCHMARK(PropertiesOnOneObject)->Arg(8000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Destroying objects one at a time, oldest first: each leaves the manager's
// list and its class views without a walk over the rest. The sizes lie past
// the caches, as for the shut-down above.
void DestroyInCreationOrder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<KFbxObject*> lObjects(static_cast<size_t>(count));
    TimeOnFreshManagers(state, [&lObjects](KFbxSdkManager* pManager) {
        for (KFbxObject*& lObject : lObjects)
        {
            lObject = KFbxObject::Create(pManager, "object");
        }
        for (KFbxObject* lObject : lObjects)
        {
            lObject->Destroy();
        }
    });
}
BENCHMARK(DestroyInCreationOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
