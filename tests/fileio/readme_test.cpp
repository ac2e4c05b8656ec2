// The load-and-walk example of fbxfilesdk/README.md: it is compiled and run
// here on a fixture, and the guide must quote it exactly as written below.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxfixtures.h"

namespace {

// README example begin
// Imports an FBX file and gives the names of its nodes, depth first from the
// root; false, with the importer's message in pError, when the import fails.
bool ListNodes(const char* pFileName, std::vector<std::string>& pNames, std::string& pError)
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    const bool lImported = lImporter->Initialize(pFileName) && lImporter->Import(lScene);
    pError = lImported ? "" : lImporter->GetError().GetLastErrorString();
    // A file decides how deep its tree is: walk it with a stack.
    std::vector<KFbxNode*> lStack{lScene->GetRootNode()};
    while (lImported && !lStack.empty())
    {
        KFbxNode* lNode = lStack.back();
        lStack.pop_back();
        pNames.push_back(lNode->GetName());
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
        {
            lStack.push_back(lNode->GetChild(i));
        }
    }
    lManager->Destroy(); // and with it the importer, the scene and its nodes
    return lImported;
}
// README example end

std::string ReadText(const std::string& pPath)
{
    std::ifstream lFile(pPath);
    std::stringstream lText;
    lText << lFile.rdbuf();
    return lText.str();
}

TEST(ReadmeExample, ListsTheNodesOfAFixtureInBothForms)
{
    for (const char* lName : {"scene_cube_6100_le.fbx", "scene_cube_6100_ascii.fbx"})
    {
        std::vector<std::string> lNames;
        std::string lError;
        EXPECT_TRUE(ListNodes(fbxfixtures::Path(lName).c_str(), lNames, lError)) << lError;
        EXPECT_EQ(lNames, std::vector<std::string>({"RootNode", "Cube"})) << lName;
    }
}

TEST(ReadmeExample, AFailedImportGivesNoNodeAndTheImportersMessage)
{
    std::vector<std::string> lNames;
    std::string lError;
    EXPECT_FALSE(ListNodes(fbxfixtures::Path("no_such_file.fbx").c_str(), lNames, lError));
    EXPECT_TRUE(lNames.empty());
    EXPECT_NE(lError, "");
}

// The guide quotes the example between the markers, line for line.
TEST(ReadmeExample, TheGuideQuotesTheExampleAsCompiled)
{
    const std::string lSource = ReadText(std::string(KORVALEN_SOURCE_DIR) + "/tests/fileio/readme_test.cpp");
    const std::string lBegin = "// README example begin\n";
    const size_t lStart = lSource.find(lBegin);
    const size_t lEnd = lSource.find("// README example end\n");
    ASSERT_NE(lStart, std::string::npos);
    ASSERT_NE(lEnd, std::string::npos);
    const std::string lExample = lSource.substr(lStart + lBegin.size(), lEnd - lStart - lBegin.size());
    const std::string lGuide = ReadText(std::string(KORVALEN_SOURCE_DIR) + "/fbxfilesdk/README.md");
    EXPECT_NE(lGuide.find("```cpp\n" + lExample + "```\n"), std::string::npos);
}

} // namespace
