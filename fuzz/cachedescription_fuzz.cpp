// libFuzzer target of the cache description reader: each input is read as
// the XML file that describes a chunked cache, and everything read is asked
// for, channel by channel.
#include <cstdint>

#include "fbxfilesdk/components/awCache/awcachedescriptionio.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const fuzzinput::MemoryFile lInput(pData, pSize);
    if (lInput.Path().empty())
    {
        return 0;
    }
    awCacheDescriptionIO lDescription(awString::IString(lInput.Path().c_str(), awString::kCodePageUtf8));
    lDescription.Read();
    for (int32_t i = 0; i < lDescription.GetChannelCount(); ++i)
    {
        awString::IString lText;
        int32_t lType = 0;
        lDescription.GetChannelName(i, lText);
        lDescription.GetChannelDataType(i, lType);
        lDescription.GetChannelInterpretation(i, lText);
        lDescription.GetChannelSamplingType(i);
        lDescription.GetChannelSamplingRate(i);
        lDescription.GetChannelStartTime(i);
        lDescription.GetChannelEndTime(i);
    }
    for (int32_t i = 0; i < lDescription.GetExtraCount(); ++i)
    {
        awString::IString lText;
        lDescription.GetExtra(i, lText);
    }
    return 0;
}
