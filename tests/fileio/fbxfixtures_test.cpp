// Every fixture that the fixture script writes from the byte layout alone is
// read through the tokenizer: versions, sections, object names, long value
// lists, nested blocks and times come back as the script described them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "tests/fileio/fbxfixtures.h"

using fbxfixtures::Fixture;

TEST(FbxFixtures, EveryFixtureReadsAsDescribed)
{
    std::vector<Fixture> lFixtures = fbxfixtures::All();
    ASSERT_EQ(lFixtures.size(), 16u);
    for (const Fixture& lFixture : lFixtures)
    {
        SCOPED_TRACE(lFixture.mName);
        KFbx lFile;
        KFbxFileHeaderInfo lInfo;
        ASSERT_TRUE(lFile.ProjectOpen(fbxfixtures::Path(lFixture.mName).c_str(), false, true, &lInfo))
            << lFile.GetLastErrorString();
        EXPECT_EQ(lFile.GetVersion(), static_cast<uint32_t>(lFixture.mVersion));
        EXPECT_EQ(lFile.IsBinary(), lFixture.IsBinary());
        EXPECT_EQ(lFile.IsBigEndian(), lFixture.mForm == "binary-be");
        EXPECT_EQ(lFile.GetOpenMode(), KFbx::eOpenedForReading);
        EXPECT_TRUE(lInfo.mCreationTimeStampPresent);
        EXPECT_EQ(lInfo.mCreationTimeStamp.mYear, 2006);
        EXPECT_EQ(lInfo.mCreationTimeStamp.mMillisecond, 7);
        EXPECT_STREQ(lInfo.mCreator.Buffer(), "Korvalen fixture script");

        const bool lNewLayout = lFixture.mLayout == "new";
        EXPECT_EQ(lFile.FieldGetInstanceCount("Definitions"), lNewLayout ? 1 : 0);
        if (lNewLayout)
        {
            ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
            ASSERT_TRUE(lFile.FieldReadBlockBegin());
        }
        ASSERT_TRUE(lFile.FieldReadBegin("Model"));
        EXPECT_STREQ(lFile.FieldReadC(), "Model::Cube");
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        EXPECT_EQ(lFile.FieldReadNamedI("Version", 0), 232);
        // Long enough to run over several lines in the ASCII form.
        ASSERT_TRUE(lFile.FieldReadBegin("Normals"));
        EXPECT_EQ(lFile.FieldReadGetCount(), 72);
        lFile.FieldReadEnd();
        ASSERT_TRUE(lFile.FieldReadBegin("PolygonVertexIndex"));
        ASSERT_EQ(lFile.FieldReadGetCount(), 24);
        for (int i = 0; i < 3; ++i)
        {
            lFile.FieldReadI();
        }
        EXPECT_EQ(lFile.FieldReadI(), -4);
        lFile.FieldReadEnd();
        EXPECT_EQ(lFile.FieldReadNamedB("Shading", 'N'), 'Y');
        if (!lNewLayout)
        {
            ASSERT_TRUE(lFile.FieldReadBegin("Long field name with blanks"));
            EXPECT_EQ(lFile.FieldReadLL(), -(int64_t(1) << 40));
            EXPECT_EQ(lFile.FieldReadD(), 0.25);
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        if (lNewLayout)
        {
            lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
        }

        // Times are ticks or seconds by version; both read as one second.
        ASSERT_TRUE(lFile.FieldReadBegin("Takes"));
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        ASSERT_TRUE(lFile.FieldReadBegin("Take"));
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        KTime lStart;
        KTime lStop;
        lFile.FieldReadNamedTS("LocalTime", lStart, lStop);
        EXPECT_EQ(lStart.Get(), 0);
        EXPECT_EQ(lStop.Get(), 46186158000LL);
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        lFile.ProjectCloseSection();

        const bool lTwoSections = lFixture.mName == "v6100_sections_le.fbx";
        EXPECT_EQ(lFile.GetLastSectionIndex(), lTwoSections ? 1 : 0);
        if (lTwoSections)
        {
            // A later section whose footer says version 0 is of version 4000.
            EXPECT_EQ(lFile.GetSectionVersion(1), 4000u);
            ASSERT_TRUE(lFile.ProjectOpenSection(0));
            ASSERT_TRUE(lFile.FieldReadBegin("DocumentSummary"));
            ASSERT_TRUE(lFile.FieldReadBlockBegin());
            EXPECT_STREQ(lFile.FieldReadNamedC("Title", ""), "Cube");
            lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
            lFile.ProjectCloseSection();
        }
        lFile.ProjectClose();
    }
}
