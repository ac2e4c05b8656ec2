// Cache description files: both root names, the cache type and its default, the channel
// records and extra lines in document order, and the values that fail a reading (missing
// attributes, malformed numbers, a comment among the channels, a wrong root).
#include "fbxfilesdk/components/awCache/awcachedescriptionio.h"

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "tests/formatbytes.h"
#include "tests/foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using awString::IString;

namespace {

// The u16string is built from the pointer that GetData returns, so the copy stops at the first
// NUL; this lets gtest compare the text with u"" literals and print it on failure.
std::u16string Wide(const IString& s)
{
    return std::u16string(s.GetData());
}

// One channel element that carries every attribute a channel needs, with Regular sampling at a
// rate of 250. ChannelWithout and ChannelWith edit copies of it to build the failing cases. Its
// element name "c" and the names "channel0" and "other" used below show that a channel is read
// under Channels whatever its element is called.
const char kChannel[] = "<c ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"Points\" ChannelName=\"shape\" "
                        "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"0\" EndTime=\"1000\"/>";

class DescriptionTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder. Every Write in a test goes to the same cache.xml in
    // that folder, so a later write replaces the earlier text.
    DescriptionTest() : mFolder("awdesc") {}

    // Writes the text byte for byte, since binary mode does no newline translation. The path comes
    // back as an IString decoded from UTF-8 because the folder path is a narrow std::string.
    IString Write(const std::string& text)
    {
        const std::string path = mFolder.Path() + "/cache.xml";
        // The unnamed ofstream is destroyed at the end of this statement, so the file is flushed
        // and closed before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return IString(path.c_str(), awString::kCodePageUtf8);
    }

    // Wraps the body in an XML declaration and a root element. The root defaults to the first of
    // the two accepted root names, and RootAndCacheTypeVariants passes the other name and some
    // rejected ones.
    IString WriteBody(const std::string& body, const std::string& root = formatbytes::CacheRootA())
    {
        return Write("<?xml version=\"1.0\"?>\n<" + root + ">\n" + body + "\n</" + root + ">\n");
    }

    TempFolder mFolder;
};

TEST_F(DescriptionTest, ReadsEveryElementInDocumentOrder)
{
    // A top-level comment and an unknown element sit among the known elements. Both must be passed
    // over without failing the read, and without adding an extra or a channel.
    awCacheDescriptionIO desc(
        WriteBody("  <!-- a comment at the top level is passed over -->\n"
                  "  <cacheType Type=\"OneFile\" Format=\"mcc\"/>\n"
                  "  <cacheVersion Version=\"2.0\"/>\n"
                  "  <time Range=\"-250-1000\"/>\n"
                  "  <cacheTimePerFrame TimePerFrame=\"200\"/>\n"
                  "  <unknown Whatever=\"1\"/>\n"
                  "  <extra>first line</extra>\n"
                  "  <extra/>\n"
                  "  <Channels>\n"
                  "    <channel0 ChannelType=\"DoubleVectorArray\" ChannelInterpretation=\"Points\" "
                  "ChannelName=\"pShape1\" SamplingType=\"Regular\" SamplingRate=\"250\" "
                  "StartTime=\"-250\" EndTime=\"1000\"/>\n"
                  "    <other ChannelType=\"doublearray\" ChannelInterpretation=\"weights\" "
                  "ChannelName=\"w\xC3\xA9\" SamplingType=\"regular\" SamplingRate=\"0\" "
                  "StartTime=\"10\" EndTime=\"40\"/>\n"
                  "  </Channels>\n"
                  "  <extra>last &amp; least</extra>"));
    ASSERT_TRUE(desc.Read());
    EXPECT_EQ(desc.GetCacheType(), awCacheDescriptionIO::kOneFile);
    EXPECT_EQ(Wide(desc.GetVersion()), u"2.0");
    EXPECT_TRUE(desc.IsTimeRangeSet());
    // The Range "-250-1000" gives a start of -250 and an end of 1000. The leading minus belongs to
    // the start, and the next '-' separates the two numbers.
    EXPECT_EQ(desc.GetTimeRangeStart(), -250);
    EXPECT_EQ(desc.GetTimeRangeEnd(), 1000);
    EXPECT_EQ(desc.GetTimePerFrame(), 200);

    ASSERT_EQ(desc.GetChannelCount(), 2);
    IString name;
    IString interpretation;
    // Starts at -1 so that a getter which left its out-value untouched could not pass by chance.
    int32_t type = -1;
    ASSERT_TRUE(desc.GetChannelName(0, name));
    EXPECT_EQ(Wide(name), u"pShape1");
    ASSERT_TRUE(desc.GetChannelDataType(0, type));
    EXPECT_EQ(type, awCacheChannel::kTypeDoubleVectorArray);
    ASSERT_TRUE(desc.GetChannelInterpretation(0, interpretation));
    EXPECT_EQ(Wide(interpretation), u"Points");
    EXPECT_EQ(desc.GetChannelSamplingType(0), awCacheChannel::kSamplingRegular);
    EXPECT_EQ(desc.GetChannelSamplingRate(0), 250);
    EXPECT_EQ(desc.GetChannelStartTime(0), -250);
    EXPECT_EQ(desc.GetChannelEndTime(0), 1000);

    // Names are exact: a type or sampling word in another case is not the word.
    ASSERT_TRUE(desc.GetChannelName(1, name));
    EXPECT_EQ(Wide(name), u"w\u00E9");
    ASSERT_TRUE(desc.GetChannelDataType(1, type));
    EXPECT_EQ(type, awCacheChannel::kTypeNone);
    // The lower-case "regular" gives irregular sampling instead of failing the read. With
    // irregular sampling a SamplingRate of 0 is accepted. The same rate on a Regular channel fails
    // the read in MissingOrMalformedValuesFailTheRead.
    EXPECT_EQ(desc.GetChannelSamplingType(1), awCacheChannel::kSamplingIrregular);
    EXPECT_EQ(desc.GetChannelStartTime(1), 10);

    // Index 2 is past the end and -1 is before the start. At either index the bool getters return
    // false, sampling reports irregular, and rate, start and end report -1.
    EXPECT_FALSE(desc.GetChannelName(2, name));
    EXPECT_FALSE(desc.GetChannelDataType(-1, type));
    EXPECT_FALSE(desc.GetChannelInterpretation(2, interpretation));
    EXPECT_EQ(desc.GetChannelSamplingType(2), awCacheChannel::kSamplingIrregular);
    EXPECT_EQ(desc.GetChannelSamplingRate(2), -1);
    EXPECT_EQ(desc.GetChannelStartTime(2), -1);
    EXPECT_EQ(desc.GetChannelEndTime(2), -1);

    // The two extras before Channels come first, then the one after it. The empty extra element
    // still counts, as an empty string.
    ASSERT_EQ(desc.GetExtraCount(), 3);
    IString extra;
    ASSERT_TRUE(desc.GetExtra(0, extra));
    EXPECT_EQ(Wide(extra), u"first line");
    ASSERT_TRUE(desc.GetExtra(1, extra));
    EXPECT_EQ(Wide(extra), u"");
    ASSERT_TRUE(desc.GetExtra(2, extra));
    // The &amp; entity is decoded to a plain ampersand.
    EXPECT_EQ(Wide(extra), u"last & least");
    EXPECT_FALSE(desc.GetExtra(3, extra));
}

// Handing the channels on must give exactly what keeping them gives, in the same order,
// while the reader itself keeps none; a failure part way still hands on those before it.
TEST_F(DescriptionTest, HandedChannelsAreTheKeptOnes)
{
    // Keeps owned copies of each channel handed to the callback, so the checks below do not depend
    // on how long the string views stay valid.
    struct Handed
    {
        std::u16string name;
        std::u16string interpretation;
        awCacheChannelInfo info;
    };
    // Three channels: an irregular one with a negative start, then kChannel twice, which repeats
    // the name "shape".
    const std::string channels =
        "<Channels>\n"
        "<a ChannelType=\"DoubleArray\" ChannelInterpretation=\"weights\" ChannelName=\"w\xC3\xA9ight\" "
        "SamplingType=\"Irregular\" SamplingRate=\"0\" StartTime=\"-5\" EndTime=\"40\"/>\n" +
        std::string(kChannel) + "\n" + kChannel + "\n";
    // The first body reads fully and has an extra after Channels. The second puts a comment before
    // a fourth channel, which fails the read after the first three, as
    // CommentAmongChannelsFailsAfterTheChannelsBeforeIt shows.
    for (const std::string& body : {channels + "</Channels><extra>x</extra>", channels + "<!-- stop -->" + kChannel +
                                                                                   "</Channels>"})
    {
        SCOPED_TRACE(body);
        awCacheDescriptionIO kept(WriteBody(body));
        const bool keptRead = kept.Read();
        awCacheDescriptionIO handing(WriteBody(body));
        std::vector<Handed> handed;
        // This Read overload gives each channel to the callback, in document order, instead of
        // storing it.
        const bool handedRead =
            handing.Read([&handed](std::u16string_view name, std::u16string_view interpretation,
                                   const awCacheChannelInfo& info) {
                handed.push_back({std::u16string(name), std::u16string(interpretation), info});
            });
        EXPECT_EQ(handedRead, keptRead);
        // The handing reader stores no channels, but it still counts extras the same way as the
        // keeping reader.
        EXPECT_EQ(handing.GetChannelCount(), 0);
        EXPECT_EQ(handing.GetExtraCount(), kept.GetExtraCount());
        ASSERT_EQ(handed.size(), size_t(kept.GetChannelCount()));
        for (int32_t i = 0; i < kept.GetChannelCount(); ++i)
        {
            const Handed& h = handed[size_t(i)];
            EXPECT_EQ(h.name, kept.ChannelNameText(i));
            EXPECT_EQ(h.interpretation, kept.ChannelInterpretationText(i));
            EXPECT_EQ(h.info.dataType, kept.ChannelAt(i)->dataType);
            EXPECT_EQ(h.info.samplingType, kept.GetChannelSamplingType(i));
            EXPECT_EQ(h.info.samplingRate, kept.GetChannelSamplingRate(i));
            EXPECT_EQ(h.info.startTime, kept.GetChannelStartTime(i));
            EXPECT_EQ(h.info.endTime, kept.GetChannelEndTime(i));
        }
    }
}

// Each case pairs a root name and a body with the expected result. The root must match one of the
// two names exactly, case included. A cacheType element needs a Type attribute with an exact
// value. With no cacheType element at all, kOneFilePerFrame is used.
TEST_F(DescriptionTest, RootAndCacheTypeVariants)
{
    using formatbytes::CacheRootA;
    using formatbytes::CacheRootB;
    const struct
    {
        std::string root;
        const char* body;
        bool ok;
        int32_t cacheType;
    } cases[] = {
        {CacheRootA(), "", true, awCacheDescriptionIO::kOneFilePerFrame},
        {CacheRootB(), "<cacheType Type=\"OneFile\"/>", true, awCacheDescriptionIO::kOneFile},
        {CacheRootB(), "<cacheType Type=\"OneFilePerFrame\"/>", true, awCacheDescriptionIO::kOneFilePerFrame},
        {formatbytes::Lower(CacheRootA()), "", false, 0},
        {CacheRootB() + "s", "", false, 0},
        {CacheRootA(), "<cacheType Type=\"onefile\"/>", false, 0},
        {CacheRootA(), "<cacheType/>", false, 0},
    };
    // A lower-cased root and a root with an added "s" both fail, as do a Type of "onefile" and a
    // cacheType without a Type.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root + " " + c.body);
        awCacheDescriptionIO desc(WriteBody(c.body, c.root));
        EXPECT_EQ(desc.Read(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(desc.GetCacheType(), c.cacheType);
            // With no cacheTimePerFrame element the default time per frame applies, and with no
            // time element the range stays unset.
            EXPECT_EQ(desc.GetTimePerFrame(), awCacheDescriptionIO::kDefaultTimePerFrame);
            EXPECT_FALSE(desc.IsTimeRangeSet());
        }
    }
}

// Removes the attribute together with its quoted value and leaves the spaces around it. For
// "EndTime", the search finds `EndTime="`, then the quote that closes "1000", and erases through
// that quote. The attribute must appear in kChannel.
std::string ChannelWithout(const std::string& attribute)
{
    std::string channel = kChannel;
    const size_t at = channel.find(attribute + "=\"");
    const size_t end = channel.find('"', at + attribute.size() + 2);
    return channel.erase(at, end - at + 1);
}

// Replaces only the text between the quotes. For example, ChannelWith("StartTime", "1.5") yields
// StartTime="1.5" with the rest of the element unchanged.
std::string ChannelWith(const std::string& attribute, const std::string& value)
{
    std::string channel = kChannel;
    const size_t at = channel.find(attribute + "=\"") + attribute.size() + 2;
    return channel.replace(at, channel.find('"', at) - at, value);
}

TEST_F(DescriptionTest, MissingOrMalformedValuesFailTheRead)
{
    // Each body fails the read on its own. The cases are: a required attribute missing; a range
    // that is not exactly start-end; an end one past the int32 maximum; a number with trailing
    // text; an empty number; a time per frame that is zero, negative or too large; a non-integer
    // or non-numeric time; and a Regular channel whose rate is zero or negative.
    const std::string cases[] = {
        "<cacheVersion/>",
        "<time/>",
        "<cacheTimePerFrame/>",
        "<time Range=\"5\"/>",
        "<time Range=\"1-2-3\"/>",
        "<time Range=\"0-2147483648\"/>",
        "<cacheTimePerFrame TimePerFrame=\"250x\"/>",
        "<cacheTimePerFrame TimePerFrame=\"\"/>",
        "<cacheTimePerFrame TimePerFrame=\"0\"/>",
        "<cacheTimePerFrame TimePerFrame=\"-250\"/>",
        "<cacheTimePerFrame TimePerFrame=\"99999999999\"/>",
        "<Channels>" + ChannelWithout("ChannelType") + "</Channels>",
        "<Channels>" + ChannelWithout("ChannelInterpretation") + "</Channels>",
        "<Channels>" + ChannelWithout("ChannelName") + "</Channels>",
        "<Channels>" + ChannelWithout("SamplingType") + "</Channels>",
        "<Channels>" + ChannelWithout("SamplingRate") + "</Channels>",
        "<Channels>" + ChannelWithout("StartTime") + "</Channels>",
        "<Channels>" + ChannelWithout("EndTime") + "</Channels>",
        "<Channels>" + ChannelWith("StartTime", "1.5") + "</Channels>",
        "<Channels>" + ChannelWith("EndTime", "end") + "</Channels>",
        "<Channels>" + ChannelWith("SamplingRate", "0") + "</Channels>",
        "<Channels>" + ChannelWith("SamplingRate", "-250") + "</Channels>",
    };
    for (const std::string& body : cases)
    {
        SCOPED_TRACE(body);
        awCacheDescriptionIO desc(WriteBody(body));
        EXPECT_FALSE(desc.Read());
    }
}

TEST_F(DescriptionTest, CommentAmongChannelsFailsAfterTheChannelsBeforeIt)
{
    awCacheDescriptionIO desc(WriteBody(std::string("<Channels>\n") + kChannel + "\n<!-- note -->\n" + kChannel +
                                        "</Channels><extra>after</extra>"));
    EXPECT_FALSE(desc.Read());
    // The read stops at the comment: the channel before it is kept, and the extra after Channels
    // is never reached.
    EXPECT_EQ(desc.GetChannelCount(), 1);
    EXPECT_EQ(desc.GetExtraCount(), 0);
}

TEST_F(DescriptionTest, FilesThatDoNotParseFail)
{
    // The directory does not exist, so there is no file to parse.
    EXPECT_FALSE(awCacheDescriptionIO(IString(u"/nonexistent/dir/cache.xml")).Read());
    // The root is never closed, so the document is not well formed.
    awCacheDescriptionIO truncated(Write("<" + formatbytes::CacheRootA() + "><cacheType Type=\"OneFile\"/>"));
    EXPECT_FALSE(truncated.Read());
    awCacheDescriptionIO empty(Write(""));
    const std::string root = formatbytes::CacheRootA();
    EXPECT_FALSE(empty.Read());
    // Read as it is parsed, a description whose fault comes long after its channels still fails.
    std::string channels;
    // Builds two hundred channel elements so the text before the fault is long. The fault is the
    // element after the closing root tag, which makes the document not well formed.
    for (int i = 0; i < 200; ++i)
    {
        channels += "<c" + std::to_string(i) +
                    " ChannelType=\"FloatArray\" ChannelInterpretation=\"P\" ChannelName=\"c" + std::to_string(i) +
                    "\" SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"0\" EndTime=\"0\"/>";
    }
    awCacheDescriptionIO trailing(
        Write("<" + root + "><Channels>" + channels + "</Channels></" + root + "><after/>"));
    EXPECT_FALSE(trailing.Read());
}

TEST_F(DescriptionTest, EntitiesAreNeitherLoadedNorExpanded)
{
    const std::string root = formatbytes::CacheRootA();
    const std::string secret = mFolder.Path() + "/secret.txt";
    std::ofstream(secret) << "SECRET";
    awCacheDescriptionIO external(Write("<?xml version=\"1.0\"?>\n"
                                        "<!DOCTYPE " + root + " [<!ENTITY file SYSTEM \"file://" +
                                        secret +
                                        "\">]>\n"
                                        "<" + root + "><extra>[&file;]</extra></" + root + ">\n"));
    // The read still succeeds. The entity reference contributes no text, so the brackets around it
    // come back empty.
    ASSERT_TRUE(external.Read());
    IString extra;
    ASSERT_TRUE(external.GetExtra(0, extra));
    EXPECT_EQ(Wide(extra), u"[]");

    // Nested entities that would grow a text a thousandfold: refused, or read without them.
    awCacheDescriptionIO nested(Write("<?xml version=\"1.0\"?>\n"
                                      "<!DOCTYPE " + root + " [\n"
                                      "  <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                                      "  <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                      "  <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                      "]>\n"
                                      "<" + root + "><extra>[&c;]</extra><cacheVersion Version=\"&c;\"/>" +
                                      "</" + root + ">\n"));
    // Each level repeats the one below sixteen times, so one &c; stands for 256 copies of the a
    // text. Either a failed read passes, or a read in which both references, in the extra and in
    // the Version attribute, came back empty.
    if (nested.Read())
    {
        ASSERT_TRUE(nested.GetExtra(0, extra));
        EXPECT_EQ(Wide(extra), u"[]");
        EXPECT_EQ(Wide(nested.GetVersion()), u"");
    }
}

} // namespace
