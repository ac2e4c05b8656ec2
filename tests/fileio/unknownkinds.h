// Files whose object kinds no class knows, and what a manager made of them:
// the reader tests and the thread tests read such files in fresh managers,
// in one thread or two, and compare the outcomes.
#ifndef TESTS_FILEIO_UNKNOWNKINDS_H
#define TESTS_FILEIO_UNKNOWNKINDS_H

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace unknownkinds {
// pCount type names: pPrefix followed by 0, 1, ...
inline std::vector<std::string> Types(const std::string& pPrefix, int pCount)
{
    std::vector<std::string> lTypes;
    for (int i = 0; i < pCount; ++i)
    {
        lTypes.push_back(pPrefix + std::to_string(i));
    }
    return lTypes;
}

// An ASCII file of version 6100 that lists the types in its definitions, in
// order, and holds one object of each, named after its type, of subtype "Thing".
inline std::string FileText(const std::vector<std::string>& pTypes)
{
    std::string lText = "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n"
                        "\tFBXVersion: 6100\n}\nDefinitions:  {\n";
    for (const std::string& lType : pTypes)
    {
        lText += "\tObjectType: \"" + lType + "\" {\n\t}\n";
    }
    lText += "}\nObjects:  {\n";
    for (const std::string& lType : pTypes)
    {
        lText += "\t" + lType + ": \"" + lType + "::" + lType + "\", \"Thing\" {\n\t}\n";
    }
    return lText + "}\n";
}

// Imports the file into a new scene of the manager.
inline bool Import(KFbxSdkManager* pManager, const std::string& pPath)
{
    KFbxImporter* lImporter = KFbxImporter::Create(pManager, "");
    KFbxScene* lScene = KFbxScene::Create(pManager, "");
    const bool lImported = lImporter->Initialize(pPath.c_str()) && lImporter->Import(lScene);
    lImporter->Destroy();
    return lImported;
}

// The manager's objects made for unknown kinds, in the order they were made,
// each as "name class type/subtype" of its run-time class.
inline std::vector<std::string> Outcome(const KFbxSdkManager& pManager)
{
    std::vector<std::string> lOutcome;
    for (int i = 0; i < pManager.GetSrcObjectCount(KFbxTakeNodeContainer::ClassId); ++i)
    {
        const KFbxObject* lObject = pManager.GetSrcObject(KFbxTakeNodeContainer::ClassId, i);
        if (lObject->GetClassId() != KFbxTakeNodeContainer::ClassId)
        {
            continue;
        }
        const KFbxClassId lClass = lObject->GetRuntimeClassId();
        lOutcome.push_back(std::string(lObject->GetName()) + " " + lClass.GetName() + " " + lClass.GetObjectTypeName() +
                           "/" + lClass.GetObjectSubTypeName());
    }
    return lOutcome;
}
} // namespace unknownkinds

#endif
