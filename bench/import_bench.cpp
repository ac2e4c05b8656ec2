// Import of large FBX 6100 files, binary and ASCII, each in a probe process: a big skinned mesh, a
// hierarchy of many nodes and many animated nodes in several takes. Each case
// reports the file's size, the import's speed, its peak memory, the bytes it
// read against the file's size, its time per phase, and the floor: reading
// the same bytes from the file and summing them.
// tools/bench.sh writes the files (tools/make_bench_fbx.py) before the run.
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The generator's counts at the large size; the small files have a tenth.
constexpr int64_t kPolygonVertices = 1000000;
constexpr int64_t kNodes = 10000;
constexpr int64_t kAnimatedNodes = 1000;
constexpr size_t kFloorChunk = 1 << 20;
constexpr int kFloorPasses = 3;

std::string BenchFile(const char* pWord, int64_t pLarge, int64_t pCount, const char* pForm)
{
    return std::string(KORVALEN_BENCH_FBX_DIR) + "/" + pWord + "_" + std::to_string(pLarge / pCount) + "_" + pForm +
           ".fbx";
}

double Seconds(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

// The fastest of a few passes that read the file and sum its bytes; zero
// when the file cannot be read.
double FloorSeconds(const std::string& pPath, int64_t& pBytes)
{
    double lBest = 0.0;
    std::vector<unsigned char> lChunk(kFloorChunk);
    for (int lPass = 0; lPass < kFloorPasses; ++lPass)
    {
        FILE* lFile = std::fopen(pPath.c_str(), "rb");
        if (!lFile)
        {
            return 0.0;
        }
        const auto lStart = std::chrono::steady_clock::now();
        uint64_t lSum = 0;
        int64_t lBytes = 0;
        size_t lRead = 0;
        while ((lRead = std::fread(lChunk.data(), 1, lChunk.size(), lFile)) > 0)
        {
            for (size_t i = 0; i < lRead; ++i)
            {
                lSum += lChunk[i];
            }
            lBytes += static_cast<int64_t>(lRead);
        }
        benchmark::DoNotOptimize(lSum);
        const double lSeconds = Seconds(lStart);
        std::fclose(lFile);
        pBytes = lBytes;
        lBest = lPass == 0 || lSeconds < lBest ? lSeconds : lBest;
    }
    return lBest;
}

struct ImportResult
{
    bool mImported = false;
    double mSeconds = 0.0;
    long long mPeakBytes = -1;
    long long mBytesRead = -1;
    KFbxReadPhaseTimes mPhases;
};

// Runs the probe program on the file: a fresh process, so that the import
// meets the allocator's defaults (other cases of this program change them)
// and its peak resident memory is its own.
bool ImportInProbe(const std::string& pPath, ImportResult& pResult)
{
    int lPipe[2];
    if (pipe(lPipe) != 0)
    {
        return false;
    }
    const pid_t lChild = fork();
    if (lChild == 0)
    {
        close(lPipe[0]);
        if (dup2(lPipe[1], STDOUT_FILENO) >= 0)
        {
            execl(KORVALEN_IMPORT_PROBE, KORVALEN_IMPORT_PROBE, pPath.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(lPipe[1]);
    bool lRead = false;
    if (lChild > 0)
    {
        if (FILE* lOut = fdopen(lPipe[0], "r"))
        {
            int lImported = 0;
            lRead = std::fscanf(lOut, "%d %lf %lld %lf %lf %lf %lf %lld", &lImported, &pResult.mSeconds,
                                &pResult.mPeakBytes, &pResult.mPhases.mTokens, &pResult.mPhases.mObjects,
                                &pResult.mPhases.mConnections, &pResult.mPhases.mTakes, &pResult.mBytesRead) == 8;
            pResult.mImported = lImported == 1;
            std::fclose(lOut);
            lPipe[0] = -1;
        }
        int lStatus = 0;
        lRead = waitpid(lChild, &lStatus, 0) == lChild && lRead;
    }
    if (lPipe[0] >= 0)
    {
        close(lPipe[0]);
    }
    return lRead;
}

void ImportFile(benchmark::State& state, const char* pWord, int64_t pLarge, const char* pForm)
{
    const std::string lPath = BenchFile(pWord, pLarge, state.range(0), pForm);
    int64_t lBytes = 0;
    const double lFloor = FloorSeconds(lPath, lBytes);
    if (lBytes == 0)
    {
        state.SkipWithError(("no file " + lPath + ": run tools/bench.sh").c_str());
        return;
    }
    ImportResult lSum;
    long long lPeak = 0;
    int lRuns = 0;
    for (auto _ : state)
    {
        ImportResult lResult;
        if (!ImportInProbe(lPath, lResult) || !lResult.mImported)
        {
            state.SkipWithError(("import failed: " + lPath).c_str());
            return;
        }
        state.SetIterationTime(lResult.mSeconds);
        lSum.mSeconds += lResult.mSeconds;
        lSum.mPhases.mTokens += lResult.mPhases.mTokens;
        lSum.mPhases.mObjects += lResult.mPhases.mObjects;
        lSum.mPhases.mConnections += lResult.mPhases.mConnections;
        lSum.mPhases.mTakes += lResult.mPhases.mTakes;
        lPeak = lResult.mPeakBytes > lPeak ? lResult.mPeakBytes : lPeak;
        lSum.mBytesRead = lResult.mBytesRead;
        ++lRuns;
    }
    const double lMegabytes = static_cast<double>(lBytes) / 1e6;
    const double lSeconds = lSum.mSeconds / lRuns;
    state.counters["bytes"] = static_cast<double>(lBytes);
    state.counters["MB_per_s"] = lMegabytes / lSeconds;
    state.counters["peak_MB"] = static_cast<double>(lPeak) / 1e6;
    state.counters["peak_x_file"] = static_cast<double>(lPeak) / static_cast<double>(lBytes);
    // The bytes the import read from files against the file's size.
    state.counters["read_x_file"] = static_cast<double>(lSum.mBytesRead) / static_cast<double>(lBytes);
    state.counters["tokens_s"] = lSum.mPhases.mTokens / lRuns;
    state.counters["objects_s"] = lSum.mPhases.mObjects / lRuns;
    state.counters["connections_s"] = lSum.mPhases.mConnections / lRuns;
    state.counters["takes_s"] = lSum.mPhases.mTakes / lRuns;
    state.counters["floor_s"] = lFloor;
    state.counters["floor_MB_per_s"] = lFloor > 0.0 ? lMegabytes / lFloor : 0.0;
}

void ImportMeshBinary(benchmark::State& state)
{
    ImportFile(state, "mesh", kPolygonVertices, "le");
}
void ImportMeshAscii(benchmark::State& state)
{
    ImportFile(state, "mesh", kPolygonVertices, "ascii");
}
void ImportNodesBinary(benchmark::State& state)
{
    ImportFile(state, "nodes", kNodes, "le");
}
void ImportNodesAscii(benchmark::State& state)
{
    ImportFile(state, "nodes", kNodes, "ascii");
}
void ImportAnimBinary(benchmark::State& state)
{
    ImportFile(state, "anim", kAnimatedNodes, "le");
}
void ImportAnimAscii(benchmark::State& state)
{
    ImportFile(state, "anim", kAnimatedNodes, "ascii");
}

BENCHMARK(ImportMeshBinary)
    ->Arg(kPolygonVertices / 10)
    ->Arg(kPolygonVertices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportMeshAscii)
    ->Arg(kPolygonVertices / 10)
    ->Arg(kPolygonVertices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportNodesBinary)->Arg(kNodes / 10)->Arg(kNodes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ImportNodesAscii)->Arg(kNodes / 10)->Arg(kNodes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ImportAnimBinary)
    ->Arg(kAnimatedNodes / 10)
    ->Arg(kAnimatedNodes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportAnimAscii)
    ->Arg(kAnimatedNodes / 10)
    ->Arg(kAnimatedNodes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
