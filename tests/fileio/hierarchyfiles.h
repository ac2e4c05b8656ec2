// ASCII FBX 6 scenes whose node hierarchy is the whole point: a chain as deep
// as asked, and levels of two nodes each linked under both nodes of the
// level above, whose paths from the top would double with every level if
// the read kept both links. The tests check that such files import as trees
// and the benchmark times them at two sizes.
#ifndef TESTS_FILEIO_HIERARCHYFILES_H
#define TESTS_FILEIO_HIERARCHYFILES_H

#include <string>
#include <utility>
#include <vector>

namespace fbxtest {
// The file around pModels (each a "Model::<name>" full name, read as a mesh
// with a triangle, or as a bare null when pMeshes is false) and pConnections
// (pairs of source and destination names).
inline std::string HierarchyFileText(const std::vector<std::string>& pModels,
                                     const std::vector<std::pair<std::string, std::string>>& pConnections,
                                     bool pMeshes = true)
{
    std::string lText = "; FBX 6.1.0 project file\n"
                        "FBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n    FBXVersion: 6100\n}\n"
                        "Definitions:  {\n    ObjectType: \"Model\" {\n    }\n}\nObjects:  {\n";
    for (const std::string& lModel : pModels)
    {
        lText += pMeshes ? "    Model: \"" + lModel + "\", \"Mesh\" {\n        Vertices: 0,0,0,1,0,0,0,1,0\n" +
                               "        PolygonVertexIndex: 0,1,-3\n    }\n"
                         : "    Model: \"" + lModel + "\", \"Null\" {\n    }\n";
    }
    lText += "}\nConnections:  {\n";
    for (const auto& lConnection : pConnections)
    {
        lText += "    Connect: \"OO\", \"" + lConnection.first + "\", \"" + lConnection.second + "\"\n";
    }
    return lText + "}\n";
}

// A chain pDepth nodes deep under the root, its links listed from the top.
inline std::string ChainFileText(int pDepth, bool pMeshes = true)
{
    std::vector<std::string> lModels;
    std::vector<std::pair<std::string, std::string>> lConnections;
    for (int i = 0; i < pDepth; ++i)
    {
        lModels.push_back("Model::N" + std::to_string(i));
        lConnections.emplace_back(lModels.back(), i == 0 ? "Model::Scene" : lModels[size_t(i) - 1]);
    }
    return HierarchyFileText(lModels, lConnections, pMeshes);
}

// pLevels levels of two nodes; each node is connected under both nodes of the
// level above, so a walk that follows every path takes 2^pLevels steps.
inline std::string LayeredFileText(int pLevels)
{
    std::vector<std::string> lModels;
    std::vector<std::pair<std::string, std::string>> lConnections;
    for (int lLevel = 0; lLevel < pLevels; ++lLevel)
    {
        for (int lSide = 0; lSide < 2; ++lSide)
        {
            const std::string lName = "Model::L" + std::to_string(lLevel) + "_" + std::to_string(lSide);
            lModels.push_back(lName);
            for (int lAbove = 0; lAbove < 2; ++lAbove)
            {
                lConnections.emplace_back(lName, lLevel == 0 ? std::string("Model::Scene")
                                                             : "Model::L" + std::to_string(lLevel - 1) + "_" +
                                                                   std::to_string(lAbove));
                if (lLevel == 0)
                {
                    break;
                }
            }
        }
    }
    return HierarchyFileText(lModels, lConnections);
}
} // namespace fbxtest

#endif
