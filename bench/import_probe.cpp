// The import benchmark's probe: imports one FBX file in a fresh process, with
// the allocator's defaults and nothing else resident, and prints on one line
// whether it imported, the seconds it took, the rise of resident memory to
// its peak in bytes, the seconds of each read phase and the bytes the import
// read from files.
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A "Vm..." line of /proc/self/status in bytes; -1 when missing.
int64_t StatusBytes(const char* pKey)
{
    std::ifstream lStatus("/proc/self/status");
    std::string lLine;
    const size_t lKeyLength = std::strlen(pKey);
    while (std::getline(lStatus, lLine))
    {
        if (lLine.compare(0, lKeyLength, pKey) == 0)
        {
            return std::stoll(lLine.substr(lKeyLength)) * 1024;
        }
    }
    return -1;
}

// The bytes this process read so far ("rchar" of /proc/self/io); -1 when
// missing.
int64_t BytesRead()
{
    std::ifstream lIo("/proc/self/io");
    std::string lKey;
    int64_t lValue = 0;
    while (lIo >> lKey >> lValue)
    {
        if (lKey == "rchar:")
        {
            return lValue;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FILE.fbx\n", argv[0]);
        return 2;
    }
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    // The peak starts again from what is resident now.
    if (FILE* lClear = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", lClear);
        std::fclose(lClear);
    }
    const int64_t lStartBytes = StatusBytes("VmRSS:");
    const int64_t lReadBefore = BytesRead();
    KFbxReadPhaseTimes lPhases;
    KFbxReadPhaseTimes::Set(&lPhases);
    const auto lStart = std::chrono::steady_clock::now();
    const bool lImported = lImporter->Initialize(argv[1]) && lImporter->Import(lScene);
    const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    KFbxReadPhaseTimes::Set(nullptr);
    const int64_t lReadAfter = BytesRead();
    const int64_t lPeakBytes = StatusBytes("VmHWM:");
    std::printf("%d %.9f %lld %.9f %.9f %.9f %.9f %lld\n", lImported ? 1 : 0, lSeconds,
                static_cast<long long>(lPeakBytes >= 0 && lStartBytes >= 0 ? lPeakBytes - lStartBytes : -1),
                lPhases.mTokens, lPhases.mObjects, lPhases.mConnections, lPhases.mTakes,
                static_cast<long long>(lReadBefore >= 0 && lReadAfter >= 0 ? lReadAfter - lReadBefore : -1));
    std::fflush(stdout);
    // The scene's teardown is no part of the import: the process ends here.
    std::_Exit(lImported ? 0 : 1);
}
