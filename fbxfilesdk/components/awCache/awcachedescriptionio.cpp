// Reading cache description files with libxml2. The parser never touches the network,
// loads no DTD and substitutes no entity, and texts are taken only from the text nodes
// that stand in the document itself, so a hostile file cannot make a reading expand.
#include "fbxfilesdk/components/awCache/awcachedescriptionio.h"

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace {

using awString::IString;

// The two root element names that mark a cache description.
const xmlChar kRootNameA[] = {0x41, 0x75, 0x74, 0x6F, 0x64, 0x65, 0x73, 0x6B, 0x5F, 0x43,
                              0x61, 0x63, 0x68, 0x65, 0x5F, 0x46, 0x69, 0x6C, 0x65, 0x00};
const xmlChar kRootNameB[] = {0x41, 0x6C, 0x69, 0x61, 0x73, 0x5F, 0x43, 0x61, 0x63,
                              0x68, 0x65, 0x5F, 0x46, 0x69, 0x6C, 0x65, 0x00};

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ReaderFree
{
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using ReaderPtr = std::unique_ptr<xmlTextReader, ReaderFree>;

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool IsElementNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, X(name));
}

// The text of a list of nodes: text and CDATA pieces joined, entity references left out.
std::string JoinText(const xmlNode* first)
{
    std::string text;
    for (const xmlNode* n = first; n != nullptr; n = n->next)
    {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content != nullptr)
        {
            text += reinterpret_cast<const char*>(n->content);
        }
    }
    return text;
}

// The value of an attribute written on the element; false when it has none of that name.
bool Attribute(const xmlNode* node, const char* name, std::string& value)
{
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next)
    {
        if (xmlStrEqual(a->name, X(name)))
        {
            value = JoinText(a->children);
            return true;
        }
    }
    return false;
}

IString FromUtf8(const std::string& text)
{
    return IString(text.c_str(), awString::kCodePageUtf8);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a signed decimal int32 at pos (blanks before it allowed) and moves pos past it.
bool ScanInt32(const std::string& text, size_t& pos, int32_t& value)
{
    while (pos < text.size() && IsBlank(text[pos]))
    {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
    {
        negative = text[pos] == '-';
        ++pos;
    }
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : static_cast<int64_t>(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    const size_t digitsStart = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit)
        {
            return false;
        }
        ++pos;
    }
    if (pos == digitsStart)
    {
        return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool AtEnd(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
    {
        ++pos;
    }
    return pos == text.size();
}

bool ParseInt32(const std::string& text, int32_t& value)
{
    size_t pos = 0;
    int32_t parsed = 0;
    if (!ScanInt32(text, pos, parsed) || !AtEnd(text, pos))
    {
        return false;
    }
    value = parsed;
    return true;
}

// "start-end", each end a signed decimal ("-250-1000" is -250 to 1000).
bool ParseRange(const std::string& text, int32_t& start, int32_t& end)
{
    size_t pos = 0;
    int32_t first = 0;
    int32_t second = 0;
    if (!ScanInt32(text, pos, first) || pos >= text.size() || text[pos] != '-')
    {
        return false;
    }
    ++pos;
    if (!ScanInt32(text, pos, second) || !AtEnd(text, pos))
    {
        return false;
    }
    start = first;
    end = second;
    return true;
}

// Copies one field of a channel that exists; leaves the output alone when it does not.
template <typename Field>
bool CopyField(const awCacheChannelInfo* info, Field awCacheChannelInfo::*field, Field& value)
{
    if (info == nullptr)
    {
        return false;
    }
    value = info->*field;
    return true;
}

// Copies a channel's text when the channel exists; leaves the output alone when it does not.
bool CopyText(const awString::WideChar* text, IString& value)
{
    if (text == nullptr)
    {
        return false;
    }
    value = text;
    return true;
}

// Hands libxml2 the file piece by piece, so that a large description is never held
// whole in memory.
int ReadFromStream(void* context, char* buffer, int length)
{
    auto* file = static_cast<std::FILE*>(context);
    const size_t got = length > 0 ? std::fread(buffer, 1, static_cast<size_t>(length), file) : 0;
    return std::ferror(file) ? -1 : static_cast<int>(got);
}

struct FileClose
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool awCacheDescriptionIO::ReadChannel(const xmlNode* c, const ChannelHandler* handler)
{
    std::string type;
    std::string interpretation;
    std::string channelName;
    std::string sampling;
    std::string rateText;
    std::string startText;
    std::string endText;
    int32_t rate = 0;
    int32_t start = 0;
    int32_t end = 0;
    if (!Attribute(c, "ChannelType", type) || !Attribute(c, "ChannelInterpretation", interpretation) ||
        !Attribute(c, "ChannelName", channelName) || !Attribute(c, "SamplingType", sampling) ||
        !Attribute(c, "SamplingRate", rateText) || !Attribute(c, "StartTime", startText) ||
        !Attribute(c, "EndTime", endText) || !ParseInt32(rateText, rate) || !ParseInt32(startText, start) ||
        !ParseInt32(endText, end))
    {
        return false;
    }
    const int32_t samplingType =
        sampling == "Regular" ? awCacheChannel::kSamplingRegular : awCacheChannel::kSamplingIrregular;
    // A regular channel's sample times are start + k * rate: without a positive
    // rate it has no grid to read by.
    if (samplingType == awCacheChannel::kSamplingRegular && rate <= 0)
    {
        return false;
    }
    const size_t nameStart = StoreUtf8(channelName.data(), channelName.size());
    const size_t interpretationStart = StoreUtf8(interpretation.data(), interpretation.size());
    AddChannelRecord(nameStart, awCacheChannel::GetDataTypeFromName(type), interpretationStart, samplingType, rate,
                     start, end);
    if (handler != nullptr)
    {
        // Handed on and forgotten: the store never holds more than this one channel.
        const awCacheChannelInfo info = mChannels.back();
        mChannels.pop_back();
        (*handler)(mTexts.data() + nameStart, mTexts.data() + interpretationStart, info);
        mTexts.resize(nameStart);
    }
    return true;
}

awCacheDescriptionIO::awCacheDescriptionIO(const IString& fileName) : mFileName(fileName) {}

awCacheDescriptionIO::~awCacheDescriptionIO() = default;

bool awCacheDescriptionIO::Read()
{
    return ReadFile(nullptr);
}

bool awCacheDescriptionIO::Read(const ChannelHandler& handler)
{
    return ReadFile(&handler);
}

bool awCacheDescriptionIO::ReadFile(const ChannelHandler* handler)
{
    // libxml2 sets up its process-wide state on first use, which is safe in one thread only:
    // the first reading of the process does it once, and readings in other threads wait for it.
    static const bool parserReady = (xmlInitParser(), true);
    static_cast<void>(parserReady);
    IString name(mFileName);
    // A FIFO under the description's name is refused without waiting for a writer.
    const std::unique_ptr<std::FILE, FileClose> file(flibPlatform::OpenRegularFile(name.GetUtf8(), "rb"));
    if (!file)
    {
        return false;
    }
    // The reader is given the stream rather than the name, which libxml2 would take for a
    // URI. The document is walked as it is parsed, each element of the root and each
    // channel built alone and dropped after use, so that a list of very many channels never
    // stands in memory as a whole tree.
    ReaderPtr reader(xmlReaderForIO(ReadFromStream, nullptr, file.get(), nullptr, nullptr, kParseOptions));
    if (!reader)
    {
        return false;
    }
    bool sawRoot = false;
    bool inChannels = false;
    int status = xmlTextReaderRead(reader.get());
    while (status == 1)
    {
        const int depth = xmlTextReaderDepth(reader.get());
        const xmlNode* node = xmlTextReaderCurrentNode(reader.get());
        const bool opens = xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_END_ELEMENT && node != nullptr;
        bool skipSubtree = false;
        if (depth == 0)
        {
            if (opens && node->type == XML_ELEMENT_NODE)
            {
                if (!(xmlStrEqual(node->name, kRootNameA) || xmlStrEqual(node->name, kRootNameB)))
                {
                    return false;
                }
                sawRoot = true;
            }
        }
        else if (depth == 1)
        {
            inChannels = opens && IsElementNamed(node, "Channels");
            if (opens && !inChannels)
            {
                skipSubtree = true;
                const xmlNode* element = xmlTextReaderExpand(reader.get());
                if (element == nullptr || !ReadRootChild(element))
                {
                    return false;
                }
            }
        }
        else if (inChannels && opens)
        {
            skipSubtree = true;
            if (node->type != XML_TEXT_NODE)
            {
                const xmlNode* channel = xmlTextReaderExpand(reader.get());
                if (channel == nullptr || !ReadChannel(channel, handler))
                {
                    return false;
                }
            }
        }
        status = skipSubtree ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
    }
    return status == 0 && sawRoot;
}

bool awCacheDescriptionIO::ReadRootChild(const xmlNode* child)
{
    std::string value;
    if (IsElementNamed(child, "cacheType"))
    {
        if (!Attribute(child, "Type", value))
        {
            return false;
        }
        if (value == "OneFile")
        {
            mCacheType = kOneFile;
        }
        else if (value == "OneFilePerFrame")
        {
            mCacheType = kOneFilePerFrame;
        }
        else
        {
            return false;
        }
    }
    else if (IsElementNamed(child, "cacheVersion"))
    {
        if (!Attribute(child, "Version", value))
        {
            return false;
        }
        mVersion = FromUtf8(value);
    }
    else if (IsElementNamed(child, "time"))
    {
        if (!Attribute(child, "Range", value) || !ParseRange(value, mStartTime, mEndTime))
        {
            return false;
        }
        mRangeSet = true;
    }
    else if (IsElementNamed(child, "cacheTimePerFrame"))
    {
        int32_t timePerFrame = 0;
        // Frame numbers are times divided by this, so it must be positive.
        if (!Attribute(child, "TimePerFrame", value) || !ParseInt32(value, timePerFrame) || timePerFrame <= 0)
        {
            return false;
        }
        mTimePerFrame = timePerFrame;
    }
    else if (IsElementNamed(child, "extra"))
    {
        AddExtra(FromUtf8(JoinText(child->children)));
    }
    return true;
}

const awCacheChannelInfo* awCacheDescriptionIO::ChannelAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mChannels.size())
    {
        return nullptr;
    }
    return &mChannels[static_cast<size_t>(index)];
}

int32_t awCacheDescriptionIO::GetChannelCount() const
{
    return static_cast<int32_t>(mChannels.size());
}

const awString::WideChar* awCacheDescriptionIO::ChannelNameText(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? nullptr : mTexts.data() + info->nameStart;
}

const awString::WideChar* awCacheDescriptionIO::ChannelInterpretationText(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? nullptr : mTexts.data() + info->interpretationStart;
}

bool awCacheDescriptionIO::GetChannelName(int32_t index, IString& name) const
{
    return CopyText(ChannelNameText(index), name);
}

bool awCacheDescriptionIO::GetChannelDataType(int32_t index, int32_t& dataType) const
{
    return CopyField(ChannelAt(index), &awCacheChannelInfo::dataType, dataType);
}

bool awCacheDescriptionIO::GetChannelInterpretation(int32_t index, IString& interpretation) const
{
    return CopyText(ChannelInterpretationText(index), interpretation);
}

int32_t awCacheDescriptionIO::GetChannelSamplingType(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? awCacheChannel::kSamplingIrregular : info->samplingType;
}

int32_t awCacheDescriptionIO::GetChannelSamplingRate(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? -1 : info->samplingRate;
}

int32_t awCacheDescriptionIO::GetChannelStartTime(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? -1 : info->startTime;
}

int32_t awCacheDescriptionIO::GetChannelEndTime(int32_t index) const
{
    const awCacheChannelInfo* info = ChannelAt(index);
    return info == nullptr ? -1 : info->endTime;
}

int32_t awCacheDescriptionIO::GetExtraCount() const
{
    return static_cast<int32_t>(mExtras.size());
}

bool awCacheDescriptionIO::GetExtra(int32_t index, IString& text) const
{
    if (index < 0 || static_cast<size_t>(index) >= mExtras.size())
    {
        return false;
    }
    text = mExtras[static_cast<size_t>(index)];
    return true;
}

void awCacheDescriptionIO::AddChannel(const IString& name, int32_t dataType, const IString& interpretation,
                                      int32_t samplingType, int32_t samplingRate, int32_t startTime, int32_t endTime)
{
    const size_t nameStart = StoreWide(name.GetData(), name.GetLength());
    const size_t interpretationStart = StoreWide(interpretation.GetData(), interpretation.GetLength());
    AddChannelRecord(nameStart, dataType, interpretationStart, samplingType, samplingRate, startTime, endTime);
}

size_t awCacheDescriptionIO::StoreUtf8(const char* text, size_t length)
{
    const size_t start = mTexts.size();
    awString::AppendUtf8AsWide(text, length, mTexts);
    mTexts.push_back(0);
    return start;
}

size_t awCacheDescriptionIO::StoreWide(const awString::WideChar* text, size_t length)
{
    const size_t start = mTexts.size();
    mTexts.append(text, length);
    mTexts.push_back(0);
    return start;
}

void awCacheDescriptionIO::AddChannelRecord(size_t nameStart, int32_t dataType, size_t interpretationStart,
                                            int32_t samplingType, int32_t samplingRate, int32_t startTime,
                                            int32_t endTime)
{
    awCacheChannelInfo info;
    info.nameStart = nameStart;
    info.dataType = dataType;
    info.interpretationStart = interpretationStart;
    info.samplingType = samplingType;
    info.samplingRate = samplingRate;
    info.startTime = startTime;
    info.endTime = endTime;
    mChannels.push_back(info);
}

void awCacheDescriptionIO::AddExtra(const IString& text)
{
    mExtras.push_back(text);
}
