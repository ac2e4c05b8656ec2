// The fixed-cost probe: runs one piece of work a few times in a fresh
// process and prints, per unit of that work, the fastest time and the
// allocations; run under callgrind (tools/bench_cost.sh does both), it
// collects instructions only inside the measured rounds, so the process's
// start and the untimed first round are left out.
//
//   korvalen_cost_probe cycle
//       a manager, an importer and a scene made and destroyed, no file
//   korvalen_cost_probe import FILE UNITS
//       one file read into a fresh scene (Initialize and Import), the
//       manager, importer and scene made before and destroyed after
//
// Output, one line: "<case> <units> <seconds per unit> <allocations per unit>".
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include "bench/allocationcounting.h"

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Untimed first round, then the measured ones; one measured round is enough
// under callgrind, whose count does not vary.
constexpr int kRounds = 5;

struct Measure
{
    double mBestSeconds = 0.0;
    size_t mAllocations = 0;
};

// Runs pWork once untimed, then kRounds times with collection on; pPrepare
// and pFinish run around each round, outside the measure.
template <typename Prepare, typename Work, typename Finish>
Measure Run(Prepare pPrepare, Work pWork, Finish pFinish)
{
    Measure lMeasure;
    const int lRounds = RUNNING_ON_VALGRIND ? 1 : kRounds;
    for (int lRound = -1; lRound < lRounds; ++lRound)
    {
        pPrepare();
        const size_t lAllocationsBefore = gAllocations;
        const auto lStart = std::chrono::steady_clock::now();
        if (lRound >= 0)
        {
            CALLGRIND_TOGGLE_COLLECT;
        }
        pWork();
        if (lRound >= 0)
        {
            CALLGRIND_TOGGLE_COLLECT;
        }
        const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
        if (lRound >= 0)
        {
            lMeasure.mBestSeconds = lRound == 0 || lSeconds < lMeasure.mBestSeconds ? lSeconds : lMeasure.mBestSeconds;
            lMeasure.mAllocations = gAllocations - lAllocationsBefore;
        }
        pFinish();
    }
    return lMeasure;
}

Measure Cycle()
{
    return Run([] {},
               [] {
                   KFbxSdkManager* lManager = KFbxSdkManager::Create();
                   KFbxImporter::Create(lManager, "");
                   KFbxScene::Create(lManager, "");
                   lManager->Destroy();
               },
               [] {});
}

// False when a round's import fails.
bool Import(const char* pPath, Measure& pMeasure)
{
    KFbxSdkManager* lManager = nullptr;
    KFbxImporter* lImporter = nullptr;
    KFbxScene* lScene = nullptr;
    bool lImported = true;
    pMeasure = Run(
        [&] {
            lManager = KFbxSdkManager::Create();
            lImporter = KFbxImporter::Create(lManager, "");
            lScene = KFbxScene::Create(lManager, "");
        },
        [&] { lImported = lImporter->Initialize(pPath) && lImporter->Import(lScene) && lImported; },
        [&] { lManager->Destroy(); });
    return lImported;
}

} // namespace

int main(int argc, char** argv)
{
    const CountingAllocator lCounting;
    Measure lMeasure;
    double lUnits = 1.0;
    int lStatus = 0;
    if (argc == 2 && std::strcmp(argv[1], "cycle") == 0)
    {
        lMeasure = Cycle();
    }
    else if (argc == 4 && std::strcmp(argv[1], "import") == 0)
    {
        lUnits = std::atof(argv[3]);
        if (!Import(argv[2], lMeasure))
        {
            std::fprintf(stderr, "%s: the import of %s failed\n", argv[0], argv[2]);
            lStatus = 1;
        }
    }
    else
    {
        std::fprintf(stderr, "usage: %s cycle | import FILE UNITS\n", argv[0]);
        return 2;
    }
    if (lUnits <= 0.0)
    {
        lUnits = 1.0;
    }
    std::printf("%s %.0f %.9f %.1f\n", argv[1], lUnits, lMeasure.mBestSeconds,
                static_cast<double>(lMeasure.mAllocations) / lUnits);
    return lStatus;
}
