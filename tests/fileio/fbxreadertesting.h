// Helpers of the reader tests: a few lines of an ASCII FBX file become the
// main section of a file object, which a reader then reads block by block,
// as its read sequence would hand it over. The block readers of the object
// kinds reuse them with snippets of their own blocks.
#ifndef TESTS_FILEIO_FBXREADERTESTING_H
#define TESTS_FILEIO_FBXREADERTESTING_H

#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

namespace fbxtest {
// A file object over the ASCII file "; FBX <version> project file" followed
// by pBody, with its main section open; null when it does not open. The
// tokenizer reads files through a path, so the text passes through a
// temporary file that is gone when the folder goes.
inline IFbxObject* OpenSnippet(TempFolder& pFolder, const std::string& pBody, int pVersion = 6100)
{
    static int sCount = 0;
    const std::string lPath = pFolder.Path() + "/snippet" + std::to_string(++sCount) + ".fbx";
    const std::string lHeader = "; FBX " + std::to_string(pVersion / 1000) + "." +
                                std::to_string(pVersion % 1000 / 100) + "." + std::to_string(pVersion % 100) +
                                " project file\n";
    WriteBytes(lPath, lHeader + pBody);
    IFbxObject* lFile = IFbxObject::Create();
    if (lFile && !lFile->ProjectOpen(lPath.c_str(), false, true, nullptr))
    {
        lFile->Destroy(0);
        return nullptr;
    }
    return lFile;
}

// A reader that reads the file object it is given, which it owns from then
// on (it closes and deletes it as it would its own file).
template <class Reader>
class SnippetReader : public Reader
{
public:
    explicit SnippetReader(KFbxSdkManager& pManager) : Reader(pManager, nullptr) {}

    void Use(IFbxObject* pFile)
    {
        if (this->mFileObject)
        {
            this->mFileObject->Destroy(0);
        }
        this->mFileObject = pFile;
    }
    IFbxObject& File() { return *this->mFileObject; }
    // The options a read in progress would hand the block readers; not owned.
    void UseOptions(KFbxStreamOptionsFbxReader* pOptions) { this->mReadOptions = pOptions; }
    KStringKeyTable& NodeTable() { return this->mNodeTable; }
};

// Runs pRead inside the block of the first field pField of the current level
// of pFile, and leaves that block and field again.
template <class Read>
void InBlock(IFbxObject& pFile, const char* pField, Read pRead)
{
    ASSERT_TRUE(pFile.FieldReadBegin(pField));
    ASSERT_TRUE(pFile.FieldReadBlockBegin());
    pRead();
    pFile.FieldReadBlockEnd();
    pFile.FieldReadEnd();
}

// A manager, a scene and a reader of each kind for one test; Open gives the
// readers a file with the body as its main section.
class ReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = KFbxSdkManager::Create();
        mScene = KFbxScene::Create(mManager, "");
        mReader6 = new SnippetReader<KFbxReaderFbx6>(*mManager);
        mReader = new SnippetReader<KFbxReaderFbx>(*mManager);
    }
    void TearDown() override
    {
        delete mReader6;
        delete mReader;
        mManager->Destroy();
    }

    // Both readers read the same text, each through a file object of its own.
    bool Open(const std::string& pBody, int pVersion = 6100)
    {
        IFbxObject* lFile6 = OpenSnippet(mFolder, pBody, pVersion);
        IFbxObject* lFile = OpenSnippet(mFolder, pBody, pVersion);
        mReader6->Use(lFile6);
        mReader->Use(lFile);
        return lFile6 && lFile;
    }

    TempFolder mFolder{"fbxreader"};
    KFbxSdkManager* mManager = nullptr;
    KFbxScene* mScene = nullptr;
    SnippetReader<KFbxReaderFbx6>* mReader6 = nullptr;
    SnippetReader<KFbxReaderFbx>* mReader = nullptr;
};
// The tokenizer over the bytes a "Stream" property keeps, its top level
// current; false when they do not open.
inline bool OpenStoredBlock(TempFolder& pFolder, const KFbxProperty& pProperty, KFbx& pFile)
{
    KFbxMemoryBlock lBlock;
    if (!pProperty.Get(&lBlock, eFbxStream) || !lBlock.GetData())
    {
        return false;
    }
    static int sCount = 0;
    const std::string lPath = pFolder.Path() + "/stored" + std::to_string(++sCount) + ".fbx";
    WriteBytes(lPath, std::string(static_cast<const char*>(lBlock.GetData()), lBlock.GetSize()));
    return pFile.ProjectOpen(lPath.c_str(), false, true, nullptr);
}
} // namespace fbxtest

#endif
