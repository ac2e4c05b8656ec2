// The reader base: error table, warning text, duplicate-name check and the
// ".tif" rename of converted media files.
#include "fbxfilesdk/fileio/kfbxreader.h"

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodefinderduplicatename.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// One text per reader error code, in the order of the codes; the constructor hands this table and
// its count to the error object.
const char* const kReaderMessages[KFbxReader::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Wrong password",
    "Stream options not set",
    "Unidentified error",
};

// Index of the extension's '.' when it stands after every separator; -1 otherwise.
int ExtensionDot(const KString& pName)
{
    // A dot before the last '/' or '\\' belongs to a folder name: in "dir.v2/file" the dot at 3
    // stands before the slash at 6, so the name has no extension and -1 comes back.
    const int lDot = pName.ReverseFindChar('.');
    if (lDot < 0 || lDot < pName.ReverseFindChar('/') || lDot < pName.ReverseFindChar('\\'))
    {
        return -1;
    }
    return lDot;
}
} // namespace

KFbxReader::KFbxReader(KFbxSdkManager& pManager) : mManager(pManager), mError(kReaderMessages, eErrorCount) {}

KFbxReader::~KFbxReader() = default;

// The base reader knows no file version and reports 0.0.0.
void KFbxReader::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}

void KFbxReader::AddWarning(const char* pMessage)
{
    if (!pMessage || !*pMessage)
    {
        return;
    }
    const KString lMessage(pMessage);
    // Warnings are held as lines joined by '\n'; each held line is compared whole, so adding "B"
    // to "A\nB" finds the second line and changes nothing, and each text appears once.
    for (int lStart = 0; lStart < mWarning.GetLen();)
    {
        int lEnd = lStart;
        while (lEnd < mWarning.GetLen() && mWarning.Buffer()[lEnd] != '\n')
        {
            ++lEnd;
        }
        if (mWarning.Mid(lStart, lEnd - lStart) == lMessage)
        {
            return;
        }
        lStart = lEnd + 1;
    }
    if (!mWarning.IsEmpty())
    {
        mWarning += "\n";
    }
    mWarning += lMessage;
}

const char* KFbxReader::RefusedParentLink(const KFbxNode* pChild, const KFbxNode* pParent)
{
    static const char* const kSecondParentWarning = "A node linked below a second parent was kept below its first.";
    static const char* const kFixedNodeWarning =
        "A link putting the scene's root or camera switcher below a node was skipped.";
    // A scene's root or camera switcher never goes below a node; a node that already has a
    // different parent keeps it; a link to its present parent, or to a node without one, is
    // accepted with null.
    const KFbxScene* lScene = pChild->GetScene();
    if (lScene && (pChild == lScene->GetRootNode() || pChild == lScene->GetCameraSwitcherNode()))
    {
        return kFixedNodeWarning;
    }
    if (pChild->GetParent() && pChild->GetParent() != pParent)
    {
        return kSecondParentWarning;
    }
    return nullptr;
}

bool KFbxReader::CheckDuplicateNodeNames(KFbxNode* pRoot, KString& pMessage)
{
    KFbxNodeFinderDuplicateName lFinder;
    lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_NODE_NAME, true);
    lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_MATERIAL_NAME, false);
    lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_TEXTURE_NAME, false);
    lFinder.Find(pRoot);
    const KPointerArray& lDuplicates = lFinder.GetNodeArray();
    // Only node names are compared; with no duplicates the message is left untouched.
    if (lDuplicates.GetCount() == 0)
    {
        return true;
    }
    for (int i = 0; i < lDuplicates.GetCount(); ++i)
    {
        const KString lName = static_cast<KFbxNode*>(lDuplicates.GetAt(i))->GetNameAsString();
        bool lListed = false;
        // The finder's array may hold several nodes of one name, so a name already listed at an
        // earlier index is not appended again.
        for (int j = 0; j < i && !lListed; ++j)
        {
            lListed = static_cast<KFbxNode*>(lDuplicates.GetAt(j))->GetNameAsString() == lName;
        }
        if (!lListed)
        {
            pMessage += "\n    ";
            pMessage += lName;
        }
    }
    return false;
}

void KFbxReader::ForceTifExtension(KString& pFileName)
{
    const KString lExtension = GetExtension(pFileName.Buffer()).Upper();
    // Compared in upper case, so ".Tif" and ".TIFF" are kept as they are.
    if (lExtension == "TIF" || lExtension == "TIFF")
    {
        return;
    }
    RemoveFileUtf8(pFileName);
    const int lDot = ExtensionDot(pFileName);
    // A name without an extension keeps its name; only the file at it is removed.
    if (lDot >= 0)
    {
        pFileName = pFileName.Left(lDot) + ".tif";
    }
}
