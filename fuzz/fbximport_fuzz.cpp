// libFuzzer target of a whole import, as the game imports a model: each input
// is an FBX file given to an importer, whose reader (version 6 or earlier,
// binary or ASCII) fills a scene. A manager per input releases whatever the
// read made, so a leak is the library's and not the manager's lists growing;
// one more manager lives for the whole run, so that the library's process-wide
// state (class records, pools) is set up once and not once per input.
// The importer opens files by name: the input is a file in a scratch folder
// on a memory file system, where extracted media also land and are cleared.
// A scene that an import answers true for must pass the structural check.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fuzz/fuzzinput.h"
#include "tests/fileio/scenecheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static KFbxSdkManager* const sLibraryKeeper = KFbxSdkManager::Create();
    return sLibraryKeeper ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const std::string lPath = fuzzinput::ScratchFolder::Get().Write("input.fbx", pData, pSize);
    if (lPath.empty())
    {
        return 0;
    }
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    if (lImporter->Initialize(lPath.c_str()))
    {
        KFbxScene* lScene = KFbxScene::Create(lManager, "");
        if (lImporter->Import(lScene))
        {
            // A scene that a read answered true for is sound, or the read
            // should have refused the file.
            const std::vector<std::string> lFaults = scenecheck::Check(*lScene);
            for (const std::string& lFault : lFaults)
            {
                std::fprintf(stderr, "unsound scene: %s\n", lFault.c_str());
            }
            if (!lFaults.empty())
            {
                std::abort();
            }
        }
        lScene->Destroy();
    }
    lImporter->Destroy();
    lManager->Destroy();
    fuzzinput::ScratchFolder::Get().Clear();
    return 0;
}
