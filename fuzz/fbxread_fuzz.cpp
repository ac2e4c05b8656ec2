// libFuzzer target of the FBX reading road. Each input is read twice: as one
// level of fields in each form (binary in both byte orders, ASCII) over a
// memory stream, walked down every nested block; and as a whole file through
// the tokenizer's open, section table and section reads, from an in-memory
// file. Any answer is fine; crashes, hangs, leaks and undefined behaviour are
// what the fuzzer looks for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"

namespace {
void ReadValues(KFbxFieldInstance& pInstance)
{
    for (int i = 0; i < pInstance.GetValueCount(); ++i)
    {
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

void ReadLevels(const uint8_t* pData, size_t pSize)
{
    struct Form
    {
        bool mBinary;
        bool mBigEndian;
    };
    for (const Form& lForm : {Form{true, false}, Form{true, true}, Form{false, false}})
    {
        // A memory stream reads from a buffer it may not grow; a copy keeps
        // the fuzzer's input untouched and gives a null-free pointer for
        // empty inputs.
        std::vector<uint8_t> lCopy(pData, pData + pSize);
        lCopy.push_back(0);
        KChainedFile lStream(0, nullptr, KChainedFile::kModeClosed, false);
        if (!lStream.OpenMemory(lCopy.data(), pSize, false))
        {
            continue;
        }
        KFbxFieldBlock lRoot(&lStream, 0, lForm.mBinary, lForm.mBigEndian);
        if (lRoot.Parse())
        {
            WalkTree(lRoot);
        }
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
        for (int i = pFile.FieldReadGetCount(); i > 0; --i)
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

void ReadFile(const uint8_t* pData, size_t pSize)
{
    const int lDescriptor = memfd_create("fbxread_fuzz", 0);
    if (lDescriptor < 0)
    {
        return;
    }
    if (write(lDescriptor, pData, pSize) == static_cast<ssize_t>(pSize))
    {
        char lPath[64];
        snprintf(lPath, sizeof lPath, "/proc/self/fd/%d", lDescriptor);
        KFbx lFile;
        KFbxFileHeaderInfo lInfo;
        if (lFile.ProjectOpenStream(lPath, true, false, &lInfo))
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
    close(lDescriptor);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    ReadLevels(pData, pSize);
    ReadFile(pData, pSize);
    return 0;
}
