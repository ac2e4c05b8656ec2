// Node hierarchies and caches shaped to defeat a walk per link or a search per
// entry: a chain imported and re-parented, levels of nodes each under both
// nodes above, a cache description of very many channels, and the conversion
// of a cache channel whose samples lie far apart. Each must grow linearly with
// its size.
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/fileio/hierarchyfiles.h"
#include "tests/formatbytes.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file of this benchmark's own in the temporary folder, removed with it.
class BenchFile
{
public:
    BenchFile(const std::string& pName, const std::string& pText)
        : mPath("/tmp/korvalen_bench_" + std::to_string(getpid()) + "_" + pName)
    {
        std::ofstream(mPath, std::ios::binary) << pText;
    }
    ~BenchFile() { std::remove(mPath.c_str()); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Imports pPath into a fresh manager's scene, then runs pAfter on the scene;
// the manager is destroyed with the timer paused. The seconds the read spent
// on relations and connections go to a counter of their own.
template <typename After>
void TimeImports(benchmark::State& state, const std::string& pPath, After pAfter)
{
    KFbxReadPhaseTimes phases;
    KFbxReadPhaseTimes::Set(&phases);
    for (auto _ : state)
    {
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        KFbxImporter* importer = KFbxImporter::Create(manager, "");
        KFbxScene* scene = KFbxScene::Create(manager, "");
        const bool imported = importer->Initialize(pPath.c_str()) && importer->Import(scene);
        if (imported)
        {
            pAfter(manager, scene);
        }
        state.PauseTiming();
        // The error text goes with the row, so that a refusal says why.
        const std::string error =
            imported ? "" : "import failed: " + std::string(importer->GetError().GetLastErrorString());
        manager->Destroy();
        if (!imported)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
    KFbxReadPhaseTimes::Set(nullptr);
    state.counters["connections_s"] = benchmark::Counter(phases.mConnections, benchmark::Counter::kAvgIterations);
}

void TimeImports(benchmark::State& state, const std::string& pPath)
{
    TimeImports(state, pPath, [](KFbxSdkManager*, KFbxScene*) {});
}

// A chain of nodes, each connected under the one before: every connection
// asks whether the child is above its new parent.
void ImportChain(benchmark::State& state)
{
    const BenchFile file("chain.fbx", fbxtest::ChainFileText(static_cast<int>(state.range(0))));
    TimeImports(state, file.Path());
}
BENCHMARK(ImportChain)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A chain of bare nodes read from a file, then moved whole under another
// node and back and every link added again under its parent from the top:
// the read's connection pass and each re-parenting ask whether a node is
// above another, which must not cost a walk along the chain.
void ImportAndReparentDeepChain(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const BenchFile file("deepchain.fbx", fbxtest::ChainFileText(depth, false));
    TimeImports(state, file.Path(), [depth](KFbxSdkManager* manager, KFbxScene* scene) {
        KFbxNode* root = scene->GetRootNode();
        std::vector<KFbxNode*> chain;
        for (KFbxNode* link = root->GetChild(0); link != nullptr && static_cast<int>(chain.size()) < depth;
             link = link->GetChildCount() > 0 ? link->GetChild(0) : nullptr)
        {
            chain.push_back(link);
        }
        KFbxNode* holder = KFbxNode::Create(manager, "holder");
        root->AddChild(holder);
        holder->AddChild(chain.front());
        root->AddChild(chain.front());
        for (size_t i = 1; i < chain.size(); ++i)
        {
            chain[i - 1]->AddChild(chain[i]);
        }
        benchmark::DoNotOptimize(chain.size());
    });
}
BENCHMARK(ImportAndReparentDeepChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Levels of two nodes, each linked under both nodes above: the read keeps
// each node's first parent and skips the other link, and the walks after it
// reach each node once.
void ImportLayers(benchmark::State& state)
{
    const BenchFile file("layers.fbx", fbxtest::LayeredFileText(static_cast<int>(state.range(0))));
    TimeImports(state, file.Path());
}
BENCHMARK(ImportLayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The heap bytes after each phase of an import of still nodes, and the
// seconds each phase took.
struct StillNodesRound
{
    double mHeap[4] = {};
    double mSeconds[3] = {};
};

// Imports the file of pCount still nodes, lists its takes, evaluates each
// node once; pPause and pResume keep the heap readings and the shut-down out
// of the time. False when the nodes were not all imported.
template <typename Pause, typename Resume>
bool RunStillNodes(const std::string& pPath, int pCount, StillNodesRound& pRound, Pause pPause, Resume pResume)
{
    const auto heapBytes = [] { return static_cast<double>(mallinfo2().uordblks); };
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point pStart) {
        return std::chrono::duration<double>(Clock::now() - pStart).count();
    };
    pRound.mHeap[0] = heapBytes();
    pResume();
    Clock::time_point start = Clock::now();
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxImporter* importer = KFbxImporter::Create(manager, "");
    KFbxScene* scene = KFbxScene::Create(manager, "");
    const bool imported = importer->Initialize(pPath.c_str()) && importer->Import(scene);
    pRound.mSeconds[0] = seconds(start);
    pPause();
    // What the scene holds, without the importer's buffers.
    importer->Destroy();
    pRound.mHeap[1] = heapBytes();
    pResume();
    start = Clock::now();
    KStringPointerArray names;
    const bool listed = scene->FillTakeNameArray(names);
    pRound.mSeconds[1] = seconds(start);
    pPause();
    pRound.mHeap[2] = heapBytes();
    pResume();
    start = Clock::now();
    KFbxNode* root = scene->GetRootNode();
    const int children = root->GetChildCount();
    for (int i = 0; i < children; ++i)
    {
        benchmark::DoNotOptimize(root->GetChild(i)->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    }
    pRound.mSeconds[2] = seconds(start);
    pPause();
    pRound.mHeap[3] = heapBytes();
    names.DeleteAndClear();
    manager->Destroy();
    return imported && listed && children == pCount;
}

// A file of still nodes, bare nulls under the root: imported, its takes
// listed as the game lists them after a read, then each node's global
// transform evaluated once, as the game's first frame does. Beside the time,
// the row gives the heap bytes per node held after the import and those the
// listing and the evaluation add to it, and the seconds of each phase: a
// node without animation needs no take node of its own for either, so the
// listing adds nothing and the evaluation only the node's transform caches.
// As for the object rows, an untimed round first touches the pages a size
// needs, so that the large size does not pay the kernel's first touch. A
// node takes about 3.5 KiB here: the small size's scene is near a 32 MB
// last-level cache and the large one far past it, which is part of the
// growth.
void ImportListAndEvaluateStillNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> models;
    std::vector<std::pair<std::string, std::string>> connections;
    for (int i = 0; i < count; ++i)
    {
        models.push_back("Model::Still" + std::to_string(i));
        connections.emplace_back(models.back(), "Model::Scene");
    }
    const BenchFile file("still.fbx", fbxtest::HierarchyFileText(models, connections, false));
    StillNodesRound round;
    if (!RunStillNodes(file.Path(), count, round, [] {}, [] {}))
    {
        state.SkipWithError("the still nodes were not imported");
        return;
    }
    double phases[3] = {};
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!RunStillNodes(
                file.Path(), count, round, [&state] { state.PauseTiming(); }, [&state] { state.ResumeTiming(); }))
        {
            state.SkipWithError("the still nodes were not imported");
            break;
        }
        for (int i = 0; i < 3; ++i)
        {
            phases[i] += round.mSeconds[i];
        }
        state.ResumeTiming();
    }
    state.counters["import_bytes_per_node"] = (round.mHeap[1] - round.mHeap[0]) / count;
    state.counters["listing_bytes_per_node"] = (round.mHeap[2] - round.mHeap[1]) / count;
    state.counters["evaluation_bytes_per_node"] = (round.mHeap[3] - round.mHeap[2]) / count;
    const char* const kPhases[3] = {"import_s", "listing_s", "evaluation_s"};
    for (int i = 0; i < 3; ++i)
    {
        state.counters[kPhases[i]] = benchmark::Counter(phases[i], benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(ImportListAndEvaluateStillNodes)->Arg(9000)->Arg(90000)->Unit(benchmark::kMillisecond);

// A chain built by adding two-node subtrees under its deepest node, moved
// whole under another node and back, then every link added again under its
// parent from the top: each addition asks whether a node is above another.
// A node with its parts takes about 1.3 KiB: 10,000 of them (13 MB) still fit
// a 32 MB last-level cache and 100,000 do not, so part of the growth is the
// memory, not the additions, whose instructions per node are the same at both
// sizes.
void HierarchyBuildAndReparentChain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        std::vector<KFbxNode*> chain;
        for (int i = 0; i < count; ++i)
        {
            chain.push_back(KFbxNode::Create(manager, "link"));
        }
        KFbxNode* holder = KFbxNode::Create(manager, "holder");
        state.ResumeTiming();
        for (size_t i = 1; i + 1 < chain.size(); i += 2)
        {
            chain[i]->AddChild(chain[i + 1]);
            chain[i - 1]->AddChild(chain[i]);
        }
        holder->AddChild(chain[1]);
        chain[0]->AddChild(chain[1]);
        for (size_t i = 1; i < chain.size(); ++i)
        {
            chain[i - 1]->AddChild(chain[i]);
        }
        state.PauseTiming();
        manager->Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(HierarchyBuildAndReparentChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Shutting down a manager whose scene holds levels of two nodes, the second
// of each level the parent of the next: a spine with a leaf at every level.
// The recursive destroy takes the nodes depth first, so they leave the class
// views' lists in an order of their own, not from either end of the lists:
// each leaving must not search or shift the whole list. As with the chain
// above, the small size fits a 32 MB last-level cache and the large one does
// not.
void HierarchyDestroyLayers(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0)) / 2;
    for (auto _ : state)
    {
        state.PauseTiming();
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        KFbxScene* scene = KFbxScene::Create(manager, "");
        KFbxNode* parent = scene->GetRootNode();
        for (int level = 0; level < levels; ++level)
        {
            KFbxNode* last = nullptr;
            for (int side = 0; side < 2; ++side)
            {
                last = KFbxNode::Create(manager, "layer");
                if (!parent->AddChild(last))
                {
                    state.SkipWithError("a node was not added");
                }
            }
            parent = last;
        }
        state.ResumeTiming();
        manager->Destroy();
    }
}
BENCHMARK(HierarchyDestroyLayers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many objects connected under one, then asked whether they are connected
// there: the answer must not come from a search of the list. A hundred sources
// spread over the whole list are each asked width / 100 times, so that ten
// times the width is ten times the questions while the memory they touch stays
// the same: the growth shows how an answer is found rather than how much of
// the list the caches hold.
void IsConnectedToWideDestination(benchmark::State& state)
{
    constexpr int kAsked = 100;
    const int count = static_cast<int>(state.range(0));
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxObject* destination = KFbxObject::Create(manager, "destination");
    std::vector<KFbxObject*> sources;
    for (int i = 0; i < count; ++i)
    {
        sources.push_back(KFbxObject::Create(manager, "source"));
        // Plain objects refuse no link; the rows measure the asking only.
        (void)destination->ConnectSrcObject(sources.back());
    }
    std::vector<const KFbxObject*> asked;
    for (int i = 0; i < kAsked; ++i)
    {
        asked.push_back(sources[static_cast<size_t>(i) * sources.size() / kAsked]);
    }
    const int rounds = count / kAsked;
    for (auto _ : state)
    {
        int connected = 0;
        for (int round = 0; round < rounds; ++round)
        {
            for (const KFbxObject* source : asked)
            {
                connected += destination->IsConnectedSrcObject(source) ? 1 : 0;
            }
        }
        if (connected != rounds * kAsked)
        {
            state.SkipWithError("a source is not connected");
        }
    }
    manager->Destroy();
}
BENCHMARK(IsConnectedToWideDestination)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Opening a cache description that lists very many channels.
void CacheDescriptionChannels(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string root = formatbytes::CacheRootA();
    std::string xml = "<?xml version=\"1.0\"?>\n<" + root +
                      ">\n  <cacheType Type=\"OneFilePerFrame\"/>\n"
                      "  <cacheTimePerFrame TimePerFrame=\"250\"/>\n  <Channels>\n";
    for (int i = 0; i < count; ++i)
    {
        xml += "    <channel" + std::to_string(i) +
               " ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"Points\" ChannelName=\"channel" +
               std::to_string(i) + "\" SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"0\" EndTime=\"0\"/>\n";
    }
    xml += "  </Channels>\n</" + root + ">\n";
    const BenchFile file("channels.xml", xml);
    const std::string base = file.Path().substr(5, file.Path().size() - 9);
    for (auto _ : state)
    {
        awCacheFileInterface cache;
        if (!cache.OpenCacheForRead(base.c_str(), "/tmp/") || cache.GetChannelCount() != count)
        {
            state.SkipWithError("description not read");
        }
    }
}
BENCHMARK(CacheDescriptionChannels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Converting an irregular channel of a one-file cache to a point cache, frame
// by frame: its samples lie a hundred frames apart, so nearly every frame
// falls between two samples and is interpolated from them.
void CacheConvertSparseChannel(benchmark::State& state)
{
    constexpr int32_t kTimePerFrame = 250;
    constexpr int32_t kFramesBetweenSamples = 100;
    const int32_t count = static_cast<int32_t>(state.range(0));
    cachetest::Channel channel{"sparse", "FloatVectorArray", "Irregular", 0, 0, 0, {}};
    for (int32_t i = 0; i < count; ++i)
    {
        channel.times.push_back(i * kFramesBetweenSamples * kTimePerFrame);
    }
    channel.end = channel.times.back();
    char folder[] = "/tmp/korvalen_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string directory = std::string(folder) + "/";
    const std::string target = directory + "sparse.pc2";
    if (!cachetest::WriteCache(folder, "sparse", true, kTimePerFrame, {channel}))
    {
        state.SkipWithError("cache not written");
    }
    for (auto _ : state)
    {
        if (!awCacheFileInterface::ConvertMCToPC2(target.c_str(), directory.c_str(), "sparse", 0, kTimePerFrame))
        {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    for (const char* name : {"sparse.xml", "sparse.mc", "sparse.pc2"})
    {
        std::remove((directory + name).c_str());
    }
    rmdir(folder);
}
BENCHMARK(CacheConvertSparseChannel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
