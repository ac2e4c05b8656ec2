// The FBX tokenizer walks shared by the binary and ASCII fuzz targets.
#include "fuzz/fbxwalk.h"

#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fuzz/fuzzinput.h"

namespace fbxwalk {

namespace {
// Every value, in order and then from the last back, as values of a mixed
// list are found both ways.
void ReadValues(KFbxFieldInstance& pInstance)
{
    // Numbers first, as the readers take arrays: in runs of a few values
    // that go past the last one, then one by one from the end, before any
    // text is asked for.
    const int lCount = pInstance.GetValueCount();
    constexpr int kRun = 5;
    double lDoubles[kRun];
    int32_t lInts[kRun];
    for (int i = 0; i <= lCount; i += kRun)
    {
        pInstance.TakeDoubles(lDoubles, kRun);
    }
    pInstance.mValueCursor = 0;
    for (int i = 0; i <= lCount; i += kRun)
    {
        pInstance.TakeInts(lInts, kRun);
    }
    pInstance.mValueCursor = 0;
    for (int i = lCount - 1; i >= 0; --i)
    {
        pInstance.GetDouble(i);
        pInstance.GetFloat(i);
        pInstance.GetInt64(i);
    }
    for (int lStep = 0; lStep < 2 * lCount; ++lStep)
    {
        const int i = lStep < lCount ? lStep : 2 * lCount - 1 - lStep;
        switch (pInstance.GetValueType(i))
        {
        case 'C': pInstance.GetByte(i); break;
        case 'I': pInstance.GetInt(i); break;
        case 'L': pInstance.GetInt64(i); break;
        case 'F': pInstance.GetFloat(i); break;
        case 'D': pInstance.GetDouble(i); break;
        case 'R':
        {
            uint32_t lSize = 0;
            pInstance.GetRaw(i, &lSize);
            break;
        }
        default: pInstance.GetString(i); break;
        }
    }
}

// Walks a parsed level and every nested block below it with an explicit
// stack; the tree refuses levels deeper than its limit.
void WalkTree(KFbxFieldBlock& pRoot)
{
    struct Frame
    {
        KFbxFieldBlock* mBlock;
        int mField;
        int mInstance;
    };
    std::vector<Frame> lStack = {{&pRoot, 0, 0}};
    while (!lStack.empty())
    {
        Frame& lFrame = lStack.back();
        if (lFrame.mField >= lFrame.mBlock->GetFieldCount())
        {
            lStack.pop_back();
            if (!lStack.empty())
            {
                lStack.back().mBlock->CloseChildBlock();
            }
            continue;
        }
        KFbxField* lField = lFrame.mBlock->GetField(lFrame.mField);
        if (!lField || lFrame.mInstance >= lField->GetInstanceCount())
        {
            ++lFrame.mField;
            lFrame.mInstance = 0;
            continue;
        }
        KFbxFieldInstance* lInstance = lField->GetInstance(lFrame.mInstance++);
        if (!lInstance)
        {
            continue;
        }
        ReadValues(*lInstance);
        if (lInstance->mNestedOffset == 0)
        {
            continue;
        }
        KFbxFieldBlock* lParent = lFrame.mBlock;
        KFbxFieldBlock* lChild = lParent->OpenChildBlock(lInstance->mNestedOffset, lInstance->mNestedLimit);
        if (lChild && lChild->Parse())
        {
            lStack.push_back({lChild, 0, 0});
        }
        else if (lChild)
        {
            lParent->CloseChildBlock();
        }
    }
}

void ReadLevel(const uint8_t* pData, size_t pSize, bool pBinary, bool pBigEndian, bool pInPlace)
{
    // A memory stream reads from a buffer it may not grow; a copy keeps the
    // fuzzer's input untouched and gives a null-free pointer for empty
    // inputs.
    std::vector<uint8_t> lCopy(pData, pData + pSize);
    lCopy.push_back(0);
    KChainedFile lStream(0, nullptr, KChainedFile::kModeClosed, false);
    if (!lStream.OpenMemory(lCopy.data(), pSize, false))
    {
        return;
    }
    KFbxFieldBlock lRoot(&lStream, 0, pBinary, pBigEndian);
    if (pInPlace)
    {
        lRoot.ReadValuesInPlace();
    }
    if (lRoot.Parse())
    {
        WalkTree(lRoot);
    }
}

void WalkSection(KFbx& pFile)
{
    struct Frame
    {
        int mField;
        int mInstance;
    };
    std::vector<Frame> lStack = {{0, 0}};
    while (!lStack.empty())
    {
        Frame& lFrame = lStack.back();
        if (lFrame.mField >= pFile.FieldGetCount())
        {
            lStack.pop_back();
            if (!lStack.empty())
            {
                pFile.FieldReadBlockEnd();
                pFile.FieldReadEnd();
            }
            continue;
        }
        const std::string lName = pFile.FieldGetName(lFrame.mField);
        if (lFrame.mInstance >= pFile.FieldGetInstanceCount(lName.c_str()))
        {
            ++lFrame.mField;
            lFrame.mInstance = 0;
            continue;
        }
        if (!pFile.FieldReadBeginIndex(lFrame.mField, lFrame.mInstance++))
        {
            continue;
        }
        // Every other instance is read as items of three values four apart,
        // as normals are.
        if (lFrame.mInstance % 2 == 0)
        {
            std::vector<double> lItems(size_t(pFile.FieldReadGetCount() / 3) * 4 + 1);
            pFile.FieldReadDnItems(lItems.data(), pFile.FieldReadGetCount() / 3, 3, 4);
        }
        for (int i = pFile.FieldReadGetRemain(); i > 0; --i)
        {
            pFile.FieldReadD();
        }
        if (!pFile.FieldReadIsBlock())
        {
            pFile.FieldReadEnd();
        }
        else if (pFile.FieldReadBlockBegin())
        {
            lStack.push_back({0, 0});
        }
        else
        {
            // A refused block was never entered: nothing to leave, and the
            // section is not walked further.
            break;
        }
    }
}

} // namespace

void ReadBinaryLevels(const uint8_t* pData, size_t pSize)
{
    for (bool lInPlace : {false, true})
    {
        ReadLevel(pData, pSize, true, false, lInPlace);
        ReadLevel(pData, pSize, true, true, lInPlace);
    }
}

void ReadAsciiLevels(const uint8_t* pData, size_t pSize)
{
    ReadLevel(pData, pSize, false, false, false);
}

void ReadFile(const uint8_t* pData, size_t pSize)
{
    const fuzzinput::MemoryFile lInput(pData, pSize);
    if (!lInput.Path().empty())
    {
        KFbx lFile;
        KFbxFileHeaderInfo lInfo;
        if (lFile.ProjectOpenStream(lInput.Path().c_str(), true, false, &lInfo))
        {
            for (int lSection = 0; lSection <= lFile.GetLastSectionIndex(); ++lSection)
            {
                if (lFile.ProjectOpenSectionAt(lSection))
                {
                    lFile.CheckPassword("");
                    WalkSection(lFile);
                    lFile.ProjectCloseSection();
                }
            }
        }
        lFile.ProjectClose();
    }
}

} // namespace fbxwalk
