// A call from a program linked as the scene layer's tests are, up into the
// geometry layer. It compiles; Layers.AnUpwardCallFromALayersTestsFailsToLink
// expects its link to fail.
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

int main()
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    const bool lMade = KFbxMesh::Create(lManager, "up") != nullptr;
    lManager->Destroy();
    return lMade ? 0 : 1;
}
