// Chunked cache data files: the writer's bytes against a file built byte by byte here, the
// reader over such bytes (header, channel groups, names, times, samples), and files whose
// sizes and counts lie about what they hold.
#include "fbxfilesdk/components/awCache/awcachefileiffio.h"

#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using awString::IString;

namespace {

using Bytes = std::vector<unsigned char>;

// Appends v as four bytes, most significant first, so 6000 (0x1770) becomes 00 00 17 70; every
// size and integer in the built files goes through here.
void Put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
}

// Appends the characters with no terminating zero, so a four-letter tag takes exactly four bytes
// and the chunk size that follows it starts on the next four-byte boundary.
void PutText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A chunk with its data padded with zeros to four bytes.
Bytes Chunk(const std::string& tag, const Bytes& data, int64_t declaredSize = -1)
{
    Bytes out;
    PutText(out, tag);
    // The declared size defaults to the real data length; a non-negative declaredSize writes a
    // size that lies about the data, which the broken-header and hostile-size tests rely on. The
    // value is cut to 32 bits by the cast.
    Put32(out, static_cast<uint32_t>(declaredSize < 0 ? static_cast<int64_t>(data.size()) : declaredSize));
    out.insert(out.end(), data.begin(), data.end());
    // The padding comes after the size and is not counted in it: Text("a") is two bytes, so the
    // chunk is 4 + 4 + 2 = 10 bytes padded to 12, while Text("0.1") is four bytes and needs none.
    while (out.size() % 4 != 0)
    {
        out.push_back(0);
    }
    return out;
}

// Negative values pass through uint32_t, which wraps them modulo 2^32, so -1 is written as four
// 0xFF bytes and reads back as -1 only if the reader takes the field as signed.
Bytes Int32(int32_t v)
{
    Bytes out;
    Put32(out, static_cast<uint32_t>(v));
    return out;
}

// The terminating zero is part of the data, so "bc" is three bytes and "0.1" four; Bytes() instead
// of Text("") gives a chunk with no data at all.
Bytes Text(const std::string& text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The declared size covers the four-character type and the chunks but not the eight bytes of
// "FOR4" and the size itself. No padding is added here, since every chunk is already a multiple of
// four; a Group can itself be passed as a chunk to nest it.
Bytes Group(const std::string& type, const std::vector<Bytes>& chunks, int64_t declaredSize = -1)
{
    Bytes body;
    PutText(body, type);
    for (const Bytes& c : chunks)
    {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes out;
    PutText(out, "FOR4");
    // Like Chunk, a non-negative declaredSize replaces the real body length, so a group can claim
    // more than the file holds.
    Put32(out, static_cast<uint32_t>(declaredSize < 0 ? static_cast<int64_t>(body.size()) : declaredSize));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Concatenates the parts in order with nothing between them, as groups follow one another in a
// data file.
Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The header group: version "0.1" and the start and end times, each chunk 12 bytes, 4 + 36 = 40
// bytes of body and 48 in all.
Bytes Header(int32_t start = 0, int32_t end = 6000)
{
    return Group("CACH", {Chunk("VRSN", Text("0.1")), Chunk("STIM", Int32(start)), Chunk("ETIM", Int32(end))});
}

// 1.0, 2.0 and 0.5 as big-endian doubles and floats.
const Bytes kDouble1 = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
const Bytes kDouble2 = {0x40, 0x00, 0, 0, 0, 0, 0, 0};
const Bytes kDoubleHalf = {0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
const Bytes kFloat1 = {0x3F, 0x80, 0, 0};
const Bytes kFloat2 = {0x40, 0x00, 0, 0};
const Bytes kFloatHalf = {0x3F, 0x00, 0, 0};

// One channel group: "a" with one double vector (1, 2, 0.5) and "bc" with one float vector.
Bytes ChannelGroup(int32_t time)
{
    // Each name chunk is followed by a "SIZE" of 1, the number of three-component vectors, and
    // then the array chunk holding those three values; the two arrays differ only in element
    // width, 24 bytes of doubles against 12 of floats.
    return Group("MYCH", {Chunk("TIME", Int32(time)), Chunk("CHNM", Text("a")), Chunk("SIZE", Int32(1)),
                          Chunk("DVCA", Join({kDouble1, kDouble2, kDoubleHalf})), Chunk("CHNM", Text("bc")),
                          Chunk("SIZE", Int32(1)), Chunk("FVCA", Join({kFloat1, kFloat2, kFloatHalf}))});
}

// Writes through the writer the group that ChannelGroup(time) spells out.
testing::AssertionResult WriteChannelGroup(awCacheFileIffIO& writer, int32_t time)
{
    // One vector of three components each, which is why both vector writes below pass a count of
    // 1.
    const double vector[] = {1.0, 2.0, 0.5};
    const float floats[] = {1.0f, 2.0f, 0.5f};
    // The && chain stops at the first failing call. No size is written here: the byte comparison
    // in WriterProducesTheLayoutByteForByte requires the vector writes to emit the "SIZE" chunks
    // themselves.
    if (writer.BeginChannelGroup() && writer.WriteTime(time) && writer.WriteChannelName(IString(u"a")) &&
        writer.WriteDoubleVectorArray(vector, 1) && writer.WriteChannelName(IString(u"bc")) &&
        writer.WriteFloatVectorArray(floats, 1) && writer.EndChannelGroup())
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "writing the channel group at " << time << " failed";
}

// Opens the file and reads on to just past the first channel group's time.
testing::AssertionResult OpenPastFirstTime(awCacheFileIffIO& reader, const IString& path)
{
    // The time is read only to move past the "TIME" chunk; its value is not checked.
    int32_t time = -1;
    if (reader.Open(path) && reader.EnterNextChannelGroup() && reader.ReadTime(time))
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "cannot reach the first channel group's time";
}

class CacheFileTest : public ::testing::Test
{
protected:
    CacheFileTest() : mFolder("awchunk") {}

    // Returns the file's path in the fixture's folder as a UTF-8 IString, the form the reader and
    // writer open.
    IString Path(const std::string& name = "cache.mc") const
    {
        const std::string path = mFolder.Path() + "/" + name;
        return IString(path.c_str(), awString::kCodePageUtf8);
    }

    // The temporary ofstream is destroyed at the end of the full expression, so the bytes are
    // flushed and the file closed before Path returns. An existing file of that name is truncated,
    // which SearchStartsOverInTheFileAsItIsNow uses to rewrite a file under an open reader.
    IString WriteBytes(const Bytes& bytes, const std::string& name = "cache.mc") const
    {
        std::ofstream(mFolder.Path() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector.
    Bytes ReadBytes(const std::string& name = "cache.mc") const
    {
        std::ifstream in(mFolder.Path() + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder mFolder;
};

TEST_F(CacheFileTest, WriterProducesTheLayoutByteForByte)
{
    // The group sizes of the golden file, counted by hand: 4 + 3 * 12 for the header group,
    // 4 + 12 + 12 + 12 + 32 + 12 + 12 + 20 for a channel group.
    ASSERT_EQ(Header().size(), 8u + 40u);
    ASSERT_EQ(ChannelGroup(0).size(), 8u + 116u);
    {
        awCacheFileIffIO writer(awCacheFileIO::kModeWrite);
        ASSERT_TRUE(writer.Open(Path()));
        ASSERT_TRUE(writer.WriteHeader(IString(u"0.1"), 0, 6000));
        // Two groups at 0 and 250, matched below by ChannelGroup(0) and ChannelGroup(250) with
        // nothing between them.
        for (int32_t time : {0, 250})
        {
            ASSERT_TRUE(WriteChannelGroup(writer, time));
        }
        // Close is called inside the block so the file is complete before ReadBytes looks at it.
        writer.Close();
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(ReadBytes(), Join({Header(), ChannelGroup(0), ChannelGroup(250)}));
}

TEST_F(CacheFileTest, WriterAndReaderAgreeOnEveryArrayKind)
{
    // 1e300 lies far outside float range, so reading it back exactly shows the double array keeps
    // all eight bytes of each value.
    const double doubles[] = {1.5, -2.25, 1e300};
    const double vectors[] = {1, 2, 3, 4, 5, 6};
    const float floats[] = {0.5f, -1.0f, 3.0f};
    {
        awCacheFileIffIO writer(awCacheFileIO::kModeWrite);
        ASSERT_TRUE(writer.Open(Path()));
        ASSERT_TRUE(writer.WriteHeader(IString(u"2.5"), -250, 500));
        ASSERT_TRUE(writer.BeginChannelGroup());
        ASSERT_TRUE(writer.WriteTime(-250));
        // A non-ASCII name checks that the name survives the writer's encoding and the reader's
        // decoding unchanged.
        ASSERT_TRUE(writer.WriteChannelName(IString(u"d\u00E9")));
        ASSERT_TRUE(writer.WriteDoubleArray(doubles, 3));
        ASSERT_TRUE(writer.WriteChannelName(IString(u"v")));
        ASSERT_TRUE(writer.WriteDoubleVectorArray(vectors, 2));
        ASSERT_TRUE(writer.WriteChannelName(IString(u"f")));
        ASSERT_TRUE(writer.WriteFloatVectorArray(floats, 1));
        ASSERT_TRUE(writer.WriteInt3(-7));
        ASSERT_TRUE(writer.EndChannelGroup());
    }
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(reader.Open(Path()));
    EXPECT_EQ(std::u16string(reader.GetVersion().GetData()), u"2.5");
    EXPECT_EQ(reader.GetStartTime(), -250);
    EXPECT_EQ(reader.GetEndTime(), 500);
    ASSERT_TRUE(reader.EnterNextChannelGroup());
    int32_t time = 0;
    ASSERT_TRUE(reader.ReadTime(time));
    EXPECT_EQ(time, -250);
    IString name;
    ASSERT_TRUE(reader.ReadChannelName(name));
    EXPECT_EQ(std::u16string(name.GetData()), u"d\u00E9");
    // For a plain double array the size is the element count (3); for vector arrays it is the
    // vector count, 2 for the six doubles at 222.
    ASSERT_EQ(reader.ReadArraySize(), 3);
    double d[3] = {};
    ASSERT_TRUE(reader.ReadDoubleArray(d, 3));
    EXPECT_EQ(d[0], 1.5);
    EXPECT_EQ(d[1], -2.25);
    EXPECT_EQ(d[2], 1e300);
    ASSERT_TRUE(reader.ReadChannelName(name));
    ASSERT_EQ(reader.ReadArraySize(), 2);
    double v[6] = {};
    ASSERT_TRUE(reader.ReadDoubleVectorArray(v, 2));
    // v[5] is the last value of the second vector, so both vectors arrived in order.
    EXPECT_EQ(v[5], 6.0);
    ASSERT_TRUE(reader.ReadChannelName(name));
    ASSERT_EQ(reader.ReadArraySize(), 1);
    float f[3] = {};
    ASSERT_TRUE(reader.ReadFloatVectorArray(f, 1));
    EXPECT_EQ(f[1], -1.0f);
    // The reads mirror the order of the writes, so the integer written last in the group is read
    // last.
    EXPECT_EQ(reader.ReadInt3(), -7);
    EXPECT_TRUE(reader.LeaveChannelGroup());
    // The file holds a single group, so after leaving it there is no next one.
    EXPECT_FALSE(reader.EnterNextChannelGroup());
}

TEST_F(CacheFileTest, ReaderWalksHandBuiltGroups)
{
    const IString path = WriteBytes(Join({Header(0, 500), ChannelGroup(0), ChannelGroup(250), ChannelGroup(500)}));
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(std::u16string(reader.GetVersion().GetData()), u"0.1");
    EXPECT_EQ(reader.GetEndTime(), 500);

    // Finding "bc" passes over the chunks of "a"; its "SIZE" comes next.
    int32_t found = -1;
    // FindTime enters the group whose time matches and leaves the reader past its "TIME" chunk,
    // where FindChannelName can start.
    ASSERT_TRUE(reader.FindTime(250, found));
    EXPECT_EQ(found, 250);
    ASSERT_TRUE(reader.FindChannelName(IString(u"bc")));
    ASSERT_EQ(reader.ReadArraySize(), 1);
    float f[3] = {};
    ASSERT_TRUE(reader.ReadFloatVectorArray(f, 1));
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[2], 0.5f);
    // "a" lies before "bc" in this group; a forward search from past "bc" runs into the end of the
    // group and fails.
    EXPECT_FALSE(reader.FindChannelName(IString(u"a")));
    // Leaving still works after the failed name search has reached the group's end.
    ASSERT_TRUE(reader.LeaveChannelGroup());

    // From past group 500, a search for it starts over once; a time between groups is absent.
    ASSERT_TRUE(reader.FindTime(500, found));
    ASSERT_TRUE(reader.LeaveChannelGroup());
    ASSERT_TRUE(reader.FindTime(500, found));
    EXPECT_EQ(found, 500);
    // 300 lies between the groups at 250 and 500, and -250 before the first one.
    EXPECT_FALSE(reader.FindTime(300, found));
    EXPECT_FALSE(reader.FindTime(-250, found));
    // Each block below finds group 0 and "a" again, so every read starts from the same position no
    // matter what the failed read before it consumed.
    ASSERT_TRUE(reader.FindTime(0, found));

    // A sample read with the wrong count or kind fails and writes nothing.
    ASSERT_TRUE(reader.FindChannelName(IString(u"a")));
    ASSERT_EQ(reader.ReadArraySize(), 1);
    double d[6] = {-1, -1, -1, -1, -1, -1};
    // A count of 2 asks for two vectors while the chunk holds one; d[0] still at -1 shows nothing
    // was written.
    EXPECT_FALSE(reader.ReadDoubleVectorArray(d, 2));
    EXPECT_EQ(d[0], -1.0);
    ASSERT_TRUE(reader.FindTime(0, found));
    ASSERT_TRUE(reader.FindChannelName(IString(u"a")));
    ASSERT_EQ(reader.ReadArraySize(), 1);
    // Reading the vector chunk as a plain double array is the wrong kind and fails even with a
    // matching element count of three.
    EXPECT_FALSE(reader.ReadDoubleArray(d, 3));
    EXPECT_EQ(d[0], -1.0);
    ASSERT_TRUE(reader.FindTime(0, found));
    ASSERT_TRUE(reader.FindChannelName(IString(u"a")));
    ASSERT_EQ(reader.ReadArraySize(), 1);
    ASSERT_TRUE(reader.ReadDoubleVectorArray(d, 1));
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 2.0);
    EXPECT_EQ(d[2], 0.5);
    // With the right count only three values are written; d[3] keeps its -1.
    EXPECT_EQ(d[3], -1.0);

    // Rewind returns to the first channel group, so entering the next group gives time 0 again.
    ASSERT_TRUE(reader.Rewind());
    ASSERT_TRUE(reader.EnterNextChannelGroup());
    int32_t time = -1;
    ASSERT_TRUE(reader.GetCurrentTime(time));
    EXPECT_EQ(time, 0);
}

// Searches one after the other on one reader, in files whose times do not grow and with a
// group that has no time: each answer is the one a search forward and then once from the top
// of the file gives, however often the search has started over before.
TEST_F(CacheFileTest, RepeatedSearchesAnswerAsFromTheTopOfTheFile)
{
    // A group with a name but no "TIME" chunk, and a "SIZE" of 0 with no array after it.
    const Bytes untimed = Group("MYCH", {Chunk("CHNM", Text("a")), Chunk("SIZE", Int32(0))});
    const struct
    {
        const char* name;
        Bytes data;
        // Each pair is a time to search for and whether the search should find it.
        std::vector<std::pair<int32_t, bool>> searches;
    } cases[] = {
        {"times 500, 0, 750, 250",
         Join({Header(), ChannelGroup(500), ChannelGroup(0), ChannelGroup(750), ChannelGroup(250)}),
         {{750, true}, {250, true}, {600, false}, {0, false}, {500, true}, {0, true}, {250, false}, {750, true}}},
        {"times 500, 0, a group without time, 750",
         Join({Header(), ChannelGroup(500), ChannelGroup(0), untimed, ChannelGroup(750)}),
         {{750, false}, {0, false}, {500, true}, {0, true}, {600, false}, {-5, false}, {1000, false}, {500, true}}},
        {"times 0, 250, 500 and a foreign group",
         Join({Header(), ChannelGroup(0), Group("XTRA", {Chunk("JUNK", Text("x"))}), ChannelGroup(250),
               ChannelGroup(500)}),
         {{300, false}, {0, true}, {500, true}, {250, true}, {100, false}, {250, true}, {0, true}, {500, true}}},
    };
    for (const auto& c : cases)
    {
        awCacheFileIffIO reader(awCacheFileIO::kModeRead);
        ASSERT_TRUE(reader.Open(WriteBytes(c.data))) << c.name;
        for (size_t i = 0; i < c.searches.size(); ++i)
        {
            int32_t found = -1;
            const bool answer = reader.FindTime(c.searches[i].first, found);
            EXPECT_EQ(answer, c.searches[i].second) << c.name << ", search " << i;
            // Only a found search has entered a group, so only then is LeaveChannelGroup called;
            // the next search then starts after that group.
            if (answer)
            {
                EXPECT_EQ(found, c.searches[i].first) << c.name << ", search " << i;
                ASSERT_TRUE(reader.LeaveChannelGroup()) << c.name << ", search " << i;
            }
        }
    }
}

// A search that starts over reads the file as it is now: one rewritten under an open reader
// is read again from its header, whatever the reader had passed in the old one.
TEST_F(CacheFileTest, SearchStartsOverInTheFileAsItIsNow)
{
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(reader.Open(WriteBytes(Join({Header(0, 250), ChannelGroup(0), ChannelGroup(250)}))));
    int32_t found = -1;
    ASSERT_TRUE(reader.FindTime(250, found));
    // The reader is now past the last group of the old file.
    ASSERT_TRUE(reader.LeaveChannelGroup());

    // Overwrites the file under the open reader with a new header and a single group at 100.
    WriteBytes(Join({Header(100, 300), ChannelGroup(100)}));
    // Nothing past the old position matches, so the search starts over and reads the new header,
    // which is why the start and end times below change to 100 and 300.
    ASSERT_TRUE(reader.FindTime(100, found));
    EXPECT_EQ(found, 100);
    EXPECT_EQ(reader.GetStartTime(), 100);
    EXPECT_EQ(reader.GetEndTime(), 300);
}

// What a search keeps of the groups it passed comes from the library's allocator: a refused
// request answers false and is counted, and the reader then searches as before.
TEST_F(CacheFileTest, RefusedMemoryFailsTheSearchAndLeavesTheReaderWhole)
{
    std::vector<Bytes> parts = {Header()};
    // Forty groups at times 0, 250, ..., 9750.
    for (int32_t time = 0; time < 40 * 250; time += 250)
    {
        parts.push_back(ChannelGroup(time));
    }
    const IString path = WriteBytes(Join(parts));
    uint64_t refused = 0;
    // Runs the same three searches with request 1, 2, 3, ... on a fresh reader each time, and
    // stops at the first run in which the meter reports no failure.
    for (uint64_t request = 1;; ++request)
    {
        awCacheFileIffIO reader(awCacheFileIO::kModeRead);
        ASSERT_TRUE(reader.Open(path));
        const size_t failuresBefore = KMemoryGetFailureCount();
        int32_t found = -1;
        bool answered = true;
        bool failed = false;
        {
            AllocationMeter meter(request);
            for (const int32_t time : {9750, 250, 5000})
            {
                // answered is last in the chain, so each search still runs after an earlier one
                // has failed, and answered stays true only if every search and leave succeed.
                answered = reader.FindTime(time, found) && reader.LeaveChannelGroup() && answered;
            }
            failed = meter.Failed();
        }
        if (!failed)
        {
            EXPECT_TRUE(answered);
            break;
        }
        ++refused;
        EXPECT_FALSE(answered) << "request " << request;
        // The library's failure count must have moved, showing that the refusal was counted.
        EXPECT_NE(KMemoryGetFailureCount(), failuresBefore) << "request " << request;
        // Outside the meter's scope the same reader must find every time, including 0 ahead of all
        // the others.
        for (const int32_t time : {9750, 250, 5000, 0})
        {
            ASSERT_TRUE(reader.FindTime(time, found)) << "request " << request << ", time " << time;
            EXPECT_EQ(found, time);
            ASSERT_TRUE(reader.LeaveChannelGroup());
        }
    }
    // At least one run must have refused a request, or the loop would have tested nothing.
    EXPECT_GT(refused, 0u);
}

TEST_F(CacheFileTest, ChunksAndGroupsOutOfPlaceArePassedOver)
{
    // Between the time and the real channel sit an unknown chunk and a nested group that holds its
    // own name "a"; the group ends with a name chunk of no data.
    const Bytes group = Group("MYCH", {Chunk("TIME", Int32(0)), Chunk("XTRA", Text("skip me")),
                                       Group("JUNK", {Chunk("CHNM", Text("a"))}), Chunk("CHNM", Text("a")),
                                       Chunk("SIZE", Int32(1)), Chunk("DBLA", kDouble1), Chunk("CHNM", Bytes())});
    // Groups of other types between the channel groups are passed over too.
    const IString path = WriteBytes(Join({Header(), Group("NOTE", {Chunk("TEXT", Text("x"))}), group}));
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(OpenPastFirstTime(reader, path));
    IString name;
    EXPECT_FALSE(reader.ReadChannelName(name)); // "XTRA", consumed
    EXPECT_FALSE(reader.ReadChannelName(name)); // the nested group, consumed whole
    ASSERT_TRUE(reader.ReadChannelName(name));
    EXPECT_EQ(std::u16string(name.GetData()), u"a");
    EXPECT_EQ(reader.ReadInt3(), 0); // "SIZE" is no "INT3"
    double d = 0;
    ASSERT_TRUE(reader.ReadDoubleArray(&d, 1));
    EXPECT_EQ(d, 1.0);
    EXPECT_FALSE(reader.ReadChannelName(name)); // an empty name
    EXPECT_FALSE(reader.ReadChannelName(name)); // the end of the group

    ASSERT_TRUE(reader.Rewind());
    ASSERT_TRUE(reader.EnterNextChannelGroup());
    // After the rewind the name search passes over the unknown chunk and the nested group; a size
    // of 1 right after it shows it stopped at the top-level "a" and its "SIZE".
    ASSERT_TRUE(reader.FindChannelName(IString(u"a")));
    ASSERT_EQ(reader.ReadArraySize(), 1);
}

TEST_F(CacheFileTest, BrokenHeadersFailTheOpen)
{
    const Bytes header = Header();
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"first group not CACH", Join({Group("MYCH", {Chunk("TIME", Int32(0))}), Header()})},
        {"STIM of 8 bytes", Group("CACH", {Chunk("VRSN", Text("0.1")), Chunk("STIM", Join({Int32(0), Int32(0)})),
                                           Chunk("ETIM", Int32(0))})},
        {"ETIM missing", Group("CACH", {Chunk("VRSN", Text("0.1")), Chunk("STIM", Int32(0))})},
        {"truncated ETIM", Bytes(header.begin(), header.end() - 2)},
        {"version larger than the file",
         Group("CACH", {Chunk("VRSN", Text("0.1"), 0x7FFFFF00), Chunk("STIM", Int32(0)), Chunk("ETIM", Int32(0))},
               0x7FFFFFE0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        awCacheFileIffIO reader(awCacheFileIO::kModeRead);
        EXPECT_FALSE(reader.Open(WriteBytes(c.bytes)));
        EXPECT_FALSE(reader.IsOpen());
    }
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    // An empty path and a file that does not exist both fail, and Rewind on a reader that never
    // opened fails too.
    EXPECT_FALSE(reader.Open(IString()));
    EXPECT_FALSE(reader.Open(Path("missing.mc")));
    EXPECT_FALSE(reader.Rewind());
}

TEST_F(CacheFileTest, HostileSizesAndCountsFailCleanly)
{
    // Groups that claim nearly the whole 2 GiB room around chunks that claim more than the
    // file holds: nothing may be allocated or read on their word.
    const Bytes huge = Join(
        {Header(), Group("MYCH",
                         {Chunk("TIME", Int32(0)), Chunk("CHNM", Text("a"), 0x7FFF0000), Chunk("SIZE", Int32(INT_MAX)),
                          Chunk("DVCA", kDouble1, 0x7FFFFFF0), Chunk("SIZE", Int32(-1))},
                         0x7FFFFF00)});
    const IString path = WriteBytes(huge);
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(OpenPastFirstTime(reader, path));
    IString name;
    // The name chunk claims 0x7FFF0000 bytes while the file ends a few dozen bytes later, so the
    // name cannot be read.
    EXPECT_FALSE(reader.ReadChannelName(name));

    // Each lie on its own, in a group of honest size.
    const struct
    {
        const char* what;
        std::vector<Bytes> chunks;
    } cases[] = {
        {"count beyond the file", {Chunk("SIZE", Int32(INT_MAX)), Chunk("DBLA", kDouble1)}},
        {"negative count", {Chunk("SIZE", Int32(-3)), Chunk("DBLA", kDouble1)}},
        {"SIZE of 8 bytes", {Chunk("SIZE", Join({Int32(1), Int32(1)})), Chunk("DBLA", kDouble1)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> chunks = {Chunk("TIME", Int32(0)), Chunk("CHNM", Text("a"))};
        chunks.insert(chunks.end(), c.chunks.begin(), c.chunks.end());
        awCacheFileIffIO lying(awCacheFileIO::kModeRead);
        // Each case writes "lying.mc" again, replacing the previous case's file.
        ASSERT_TRUE(lying.Open(WriteBytes(Join({Header(), Group("MYCH", chunks)}), "lying.mc")));
        int32_t found = -1;
        ASSERT_TRUE(lying.FindTime(0, found));
        ASSERT_TRUE(lying.FindChannelName(IString(u"a")));
        EXPECT_EQ(lying.ReadArraySize(), 0);
    }

    // A data chunk cut short by the end of the file.
    const Bytes whole = Join({Header(), ChannelGroup(0)});
    awCacheFileIffIO truncated(awCacheFileIO::kModeRead);
    // Six bytes off the end fall inside the float array, whose 12 data bytes end the file with no
    // padding, so "SIZE" is still whole but half of the floats are gone.
    ASSERT_TRUE(truncated.Open(WriteBytes(Bytes(whole.begin(), whole.end() - 6), "cut.mc")));
    int32_t found = -1;
    ASSERT_TRUE(truncated.FindTime(0, found));
    ASSERT_TRUE(truncated.FindChannelName(IString(u"bc")));
    ASSERT_EQ(truncated.ReadArraySize(), 1);
    float f[3] = {-1, -1, -1};
    EXPECT_FALSE(truncated.ReadFloatVectorArray(f, 1));
}

TEST_F(CacheFileTest, AppendingAddsAfterWhatIsThere)
{
    // The file holds only the header; the appender adds its group after it without writing another
    // header.
    WriteBytes(Header(0, 250));
    {
        awCacheFileIffIO appender(awCacheFileIO::kModeAppend);
        ASSERT_TRUE(appender.Open(Path()));
        ASSERT_TRUE(WriteChannelGroup(appender, 250));
    }
    EXPECT_EQ(ReadBytes(), Join({Header(0, 250), ChannelGroup(250)}));
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(reader.Open(Path()));
    // A reader refuses to write.
    EXPECT_FALSE(reader.WriteTime(0));
}

TEST_F(CacheFileTest, SearchingAWriterLeavesItsFileWhole)
{
    // A writer has no group to find, and starting its file over would empty it.
    {
        awCacheFileIffIO writer(awCacheFileIO::kModeWrite);
        ASSERT_TRUE(writer.Open(Path("written.mc")));
        ASSERT_TRUE(writer.WriteHeader(IString(u"0.1"), 0, 250));
        int32_t found = -1;
        EXPECT_FALSE(writer.FindTime(0, found));
        EXPECT_FALSE(writer.Rewind());
        EXPECT_TRUE(writer.IsOpen());
    }
    // The file is left exactly as the header write made it, with nothing cut and nothing added.
    EXPECT_EQ(ReadBytes("written.mc"), Header(0, 250));
}

} // namespace
