// NURBS, patch, curve, trimmed-surface and boundary blocks of the FBX
// readers: forms and types by version, grids sized only by the values a
// block really holds, orders and weights, knot vectors, and the trim regions
// rebuilt after the connections.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// The point-count message that the reader and the file must both report when a grid or a curve's
// "Points" does not match.
const char* const kPointCountError = "Control point definition error (wrong number of data).";
// The message for a weight that is too small, zero, negative or NaN.
const char* const kWeightError = "Weight of control point must be greater than 0 (invalid data).";

// pCount points of the "Points" field, weight pWeight each.
std::string PointValues(int pCount, const char* pWeight = "1")
{
    // Each point is four values x, 0, 0, w, so PointValues(2) gives "Points: 0,0,0,1,1,0,0,1" and
    // a grid of n points needs 4n values.
    std::string lValues;
    for (int i = 0; i < pCount; ++i)
    {
        lValues += (i ? "," : "") + std::to_string(i) + ",0,0," + pWeight;
    }
    return "Points: " + lValues + "\n";
}

// pCount numbers, 0 to pCount - 1, as the values of a field.
std::string Values(const char* pField, int pCount)
{
    // A flat list of numbers, not grouped into points, used where a count must not fit a whole
    // number of points or where a field holds knots or patch coordinates.
    std::string lValues;
    for (int i = 0; i < pCount; ++i)
    {
        lValues += (i ? "," : "") + std::to_string(i);
    }
    return std::string(pField) + ": " + lValues + "\n";
}

// The NURBS of both kinds and both readers, over the same fields.
enum ENurbReader
{
    // The FBX 6 reader's ReadNurb.
    eNurb6,
    // The older reader's ReadNurb.
    eNurbOld,
    // The FBX 6 reader's ReadNurbsSurface, which ReadNurbKind feeds renamed fields.
    eNurbsSurface6
};
// Every NURBS test runs each case through all three readers, in this order; the enum's number
// shows in the trace.
constexpr ENurbReader kAllNurbReaders[] = {eNurb6, eNurbOld, eNurbsSurface6};

class KFbxReaderSurfacesTest : public ReaderTest
{
protected:
    // A new object of pObject's class read by pReader's block reader from a
    // "Geometry" block holding pFields; pResult is what the reader answered.
    template <class Object, class Base, class Reader>
    Object* Read(Reader* pReader, bool (Base::*pRead)(Object*), const std::string& pFields, bool& pResult)
    {
        // Reset first, so an early return reports a failed read.
        pResult = false;
        if (!Open("Geometry: \"Geometry::G\", \"\" {\n" + pFields + "}\n"))
        {
            ADD_FAILURE() << "snippet does not open";
            return nullptr;
        }
        // A new object is made before the block is entered, so it is returned even when the reader
        // is never called.
        Object* lObject = Object::Create(mManager, "G");
        IFbxObject& lFile = pReader->File();
        bool lEntered = false;
        // The block reader expects the file to be positioned inside the "Geometry" block; each
        // begin is closed by its end, in reverse order, after the read.
        if (lFile.FieldReadBegin("Geometry"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                pResult = (pReader->*pRead)(lObject);
                lFile.FieldReadBlockEnd();
                lEntered = true;
            }
            lFile.FieldReadEnd();
        }
        // Not entering the block is recorded as a failure, and the object the reader never saw is
        // still returned.
        EXPECT_TRUE(lEntered);
        return lObject;
    }

    // Defaults of -1 mark values that Fill never set, which happens when the object is null.
    struct NurbRead
    {
        int mPointCount = -1;
        int mUType = -1;
        int mVType = -1;
        int mUKnotCount = -1;
        double mFirstWeight = 0.0;
        bool mResult = false;
        int mFileError = -1;
        std::string mMessage;
        std::string mReaderMessage;
    };
    // Reads the same field text through the chosen reader and collects the results in one form, so
    // cases can be compared across readers.
    NurbRead ReadNurbKind(ENurbReader pReader, const std::string& pFields)
    {
        NurbRead lRead;
        if (pReader == eNurbsSurface6)
        {
            // The surface kind uses its own field names: the first four characters "Nurb" are
            // replaced, so "NurbOrder: 2,2" becomes "NurbsSurfaceOrder: 2,2"; only the first
            // occurrence of each name is renamed.
            std::string lFields = pFields;
            for (const char* lRename : {"NurbOrder", "NurbVersion"})
            {
                const size_t lAt = lFields.find(lRename);
                if (lAt != std::string::npos)
                {
                    lFields.replace(lAt, 4, "NurbsSurface");
                }
            }
            KFbxNurbsSurface* lSurface = Read(mReader6, &KFbxReaderFbx6::ReadNurbsSurface, lFields, lRead.mResult);
            Fill(lRead, lSurface, *mReader6, mReader6->File());
            return lRead;
        }
        // The two ReadNurb calls differ only in which reader and file they use; Fill then reads
        // errors from that same pair.
        KFbxNurb* lNurb = pReader == eNurb6 ? Read(mReader6, &KFbxReaderFbx6::ReadNurb, pFields, lRead.mResult)
                                            : Read(mReader, &KFbxReaderFbx::ReadNurb, pFields, lRead.mResult);
        if (pReader == eNurb6)
        {
            Fill(lRead, lNurb, *mReader6, mReader6->File());
        }
        else
        {
            Fill(lRead, lNurb, *mReader, mReader->File());
        }
        return lRead;
    }
    // A template, because KFbxNurb and KFbxNurbsSurface have no common type here but share these
    // getter names.
    template <class Surface>
    static void Fill(NurbRead& pRead, Surface* pSurface, KFbxReader& pReader, IFbxObject& pFile)
    {
        if (!pSurface)
        {
            return;
        }
        pRead.mPointCount = pSurface->GetControlPointsCount();
        pRead.mUType = pSurface->GetNurbUType();
        pRead.mVType = pSurface->GetNurbVType();
        // A missing U knot vector counts as zero knots instead of reading a count for an absent
        // vector.
        pRead.mUKnotCount = pSurface->GetUKnotVector() ? pSurface->GetUKnotCount() : 0;
        // The weight is component 3 of the first control point; it is read only when there is a
        // point to index.
        pRead.mFirstWeight = pRead.mPointCount > 0 ? pSurface->GetControlPoints()[0][3] : 0.0;
        // The file's error ID and message are kept apart from the reader's message, because some
        // tests need the two to differ.
        pRead.mFileError = pFile.GetLastErrorID();
        pRead.mMessage = pFile.GetLastErrorString();
        pRead.mReaderMessage = pReader.GetLastErrorString();
    }
};

// Without a "NurbVersion" of 101 or more, "Closed" was the periodic form; the
// NURBS surface kind always reads it as closed.
TEST_F(KFbxReaderSurfacesTest, NurbFormsByVersionAndKind)
{
    // A 2 × 2 grid of order 2 with 4 points, correct in every case, so only the form decides the
    // result.
    const std::string kGrid = "NurbOrder: 2,2\nDimensions: 2,2\n" + PointValues(4);
    const struct
    {
        const char* mFields;
        int mUType;
        int mVType;
        int mSurfaceUType;
        int mSurfaceVType;
        bool mResult;
    } kCases[] = {
        {"NurbVersion: 100\nForm: \"Closed\", \"Open\"\n", 0, 2, 1, 2, true},
        {"NurbVersion: 101\nForm: \"Closed\", \"Open\"\n", 1, 2, 1, 2, true},
        {"Form: \"pErIoDiC\", \"CLOSED\"\n", 0, 0, 0, 1, true},
        {"NurbVersion: 200\nForm: \"closed\", \"Bent\"\n", 1, 0, 1, 0, false},
    };
    for (const auto& lCase : kCases)
    {
        for (ENurbReader lReader : kAllNurbReaders)
        {
            SCOPED_TRACE(std::string(lCase.mFields) + " reader " + std::to_string(lReader));
            const NurbRead lRead = ReadNurbKind(lReader, lCase.mFields + kGrid);
            EXPECT_EQ(lRead.mResult, lCase.mResult);
            EXPECT_EQ(lRead.mUType, lReader == eNurbsSurface6 ? lCase.mSurfaceUType : lCase.mUType);
            EXPECT_EQ(lRead.mVType, lReader == eNurbsSurface6 ? lCase.mSurfaceVType : lCase.mVType);
            // The points are read whether or not the form is accepted.
            EXPECT_EQ(lRead.mPointCount, 4);
            if (!lCase.mResult)
            {
                EXPECT_EQ(lRead.mFileError, KFbx::eInvalidData);
                EXPECT_EQ(lRead.mMessage, "Type of nurb unknown (invalid data).");
            }
        }
    }
}

// The grid is sized only when "Points" holds exactly its values and the orders
// fit its counts: a count in the file never sizes more than the file holds.
TEST_F(KFbxReaderSurfacesTest, NurbGridsTakeOnlyTheValuesTheBlockHolds)
{
    const char* const kOrderError = "Order of nurb must be between 1 and its control point count (invalid data).";
    const struct
    {
        std::string mFields;
        int mPointCount;
        bool mResult;
        const char* mMessage;
    } kCases[] = {
        {"NurbOrder: 2,3\nDimensions: 4,3\n" + PointValues(12), 12, true, ""},
        {"NurbOrder: 2,3\nDimensions: 4,3\n" + Values("Points", 47), 0, false, kPointCountError},
        {"NurbOrder: 2,3\nDimensions: 4,3\n" + Values("Points", 49), 0, false, kPointCountError},
        {"NurbOrder: 2,2\nDimensions: 100000,100000\n" + PointValues(1), 0, false, kPointCountError},
        {"NurbOrder: 2,2\nDimensions: 2147483647,2147483647\n" + PointValues(1), 0, false, kPointCountError},
        {"NurbOrder: 2,2\nDimensions: -2,-2\n" + PointValues(4), 0, false, kPointCountError},
        {"NurbOrder: 2,2\nDimensions: 2,2\n", 0, false, kPointCountError},
        {"NurbOrder: 2,2\n" + PointValues(4), 0, false, kPointCountError},
        {"NurbOrder: 0,2\nDimensions: 2,2\n" + PointValues(4), 0, false, kOrderError},
        {"NurbOrder: 2,3\nDimensions: 2,2\n" + PointValues(4), 0, false, kOrderError},
        {"Dimensions: 2,2\n" + PointValues(4), 0, false, kOrderError},
        {"NurbOrder: 2,2\n", 0, true, ""},
    };
    for (const auto& lCase : kCases)
    {
        for (ENurbReader lReader : kAllNurbReaders)
        {
            SCOPED_TRACE(lCase.mFields + " reader " + std::to_string(lReader));
            const NurbRead lRead = ReadNurbKind(lReader, lCase.mFields);
            EXPECT_EQ(lRead.mResult, lCase.mResult);
            EXPECT_EQ(lRead.mPointCount, lCase.mPointCount);
            EXPECT_EQ(lRead.mMessage, lCase.mMessage);
            if (!lCase.mResult)
            {
                // When a read fails, the reader reports the same message as the file.
                EXPECT_EQ(lRead.mReaderMessage, lCase.mMessage);
            }
        }
    }
}

// A block of the file that could not be read is what refuses the file at the
// end of the read: a data error met afterwards goes to the reader alone and
// leaves the file's corruption pending.
TEST_F(KFbxReaderSurfacesTest, DataErrorsKeepAPendingCorruptionOfTheFile)
{
    for (ENurbReader lReader : kAllNurbReaders)
    {
        SCOPED_TRACE("reader " + std::to_string(lReader));
        // Four values for a 2 × 2 grid of 16 points, so each reader hits the point-count error;
        // the surface kind needs its own field name.
        const char* lFields = lReader == eNurbsSurface6 ? "NurbsSurfaceOrder: 1,1\nDimensions: 2,2\nPoints: 1,2,3\n"
                                                        : "NurbOrder: 1,1\nDimensions: 2,2\nPoints: 1,2,3\n";
        ASSERT_TRUE(Open(std::string("Geometry: \"Geometry::G\", \"\" {\n") + lFields + "}\n"));
        KFbxReader& lReaderObject = lReader == eNurbOld ? static_cast<KFbxReader&>(*mReader) : *mReader6;
        IFbxObject& lFile = lReader == eNurbOld ? mReader->File() : mReader6->File();
        // Sets an earlier corruption on the file before the block is read, standing for an earlier
        // block that could not be read.
        lFile.GetError().SetLastError(KFbx::eFileCorrupted, "block \"Objects\" cannot be read");
        bool lResult = true;
        InBlock(lFile, "Geometry", [&] {
            lResult = lReader == eNurbsSurface6 ? mReader6->ReadNurbsSurface(KFbxNurbsSurface::Create(mManager, "S"))
                      : lReader == eNurb6       ? mReader6->ReadNurb(KFbxNurb::Create(mManager, "N"))
                                                : mReader->ReadNurb(KFbxNurb::Create(mManager, "N"));
        });
        EXPECT_FALSE(lResult);
        // The file keeps the corruption set above, while the point-count message goes only to the
        // reader.
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileCorrupted);
        EXPECT_STREQ(lFile.GetLastErrorString(), "block \"Objects\" cannot be read");
        EXPECT_STREQ(lReaderObject.GetLastErrorString(), kPointCountError);
    }
}

// A weight too close to 0, or none at all, would divide the rational basis by
// nothing: it is reported and the point pulls with weight 1 instead.
TEST_F(KFbxReaderSurfacesTest, WeightsMustStayClearOfZero)
{
    const struct
    {
        const char* mWeight;
        double mStored;
        bool mResult;
    } kCases[] = {
        {"0.00002", 0.00002, true}, {"0.00001", 1.0, false}, {"0", 1.0, false},
        {"-3", 1.0, false},         {"nan", 1.0, false},     {"2.5", 2.5, true},
    };
    // A 2 × 1 grid of order 1 with two points, the first of which carries the weight under test.
    const std::string kGrid = "NurbOrder: 1,1\nDimensions: 2,1\n";
    for (const auto& lCase : kCases)
    {
        for (ENurbReader lReader : kAllNurbReaders)
        {
            SCOPED_TRACE(std::string(lCase.mWeight) + " reader " + std::to_string(lReader));
            const NurbRead lRead = ReadNurbKind(lReader, kGrid + PointValues(2, lCase.mWeight));
            EXPECT_EQ(lRead.mResult, lCase.mResult);
            ASSERT_EQ(lRead.mPointCount, 2);
            // An exact comparison, because an accepted weight must be stored just as it was
            // parsed.
            EXPECT_EQ(lRead.mFirstWeight, lCase.mStored);
            EXPECT_EQ(lRead.mMessage, lCase.mResult ? "" : kWeightError);
        }
    }
}

// A direction of 4 points and order 4 takes 11 knots periodic, 9 closed and
// 8 open; a vector of another length is refused and the knots stay zero.
TEST_F(KFbxReaderSurfacesTest, KnotVectorsAndMultiplicitiesMustMatchTheirCounts)
{
    // Version 101 gives the forms their current meaning; U has 4 points of order 4, and V has 1
    // point of order 1.
    const std::string kGrid = "NurbVersion: 101\nNurbOrder: 4,1\nDimensions: 4,1\n" + PointValues(4);
    const struct
    {
        const char* mForm;
        int mKnots;
        int mGiven;
        bool mResult;
    } kCases[] = {
        {"Periodic", 11, 11, true},  {"Closed", 9, 9, true},   {"Open", 8, 8, true},
        {"Periodic", 11, 10, false}, {"Closed", 9, 11, false}, {"Open", 8, 9, false},
    };
    for (const auto& lCase : kCases)
    {
        for (ENurbReader lReader : kAllNurbReaders)
        {
            SCOPED_TRACE(std::string(lCase.mForm) + " " + std::to_string(lCase.mGiven) + " reader " +
                         std::to_string(lReader));
            // V stays open with 1 point and order 1, so its 2 knots are always right and only the
            // U vector is tested.
            const std::string lFields = kGrid + "Form: \"" + lCase.mForm + "\", \"Open\"\n" +
                                        Values("KnotVectorU", lCase.mGiven) + Values("KnotVectorV", 2);
            const NurbRead lRead = ReadNurbKind(lReader, lFields);
            EXPECT_EQ(lRead.mResult, lCase.mResult);
            // Even a refused vector reports the expected length, because the knots are sized from
            // the grid, not from the file.
            EXPECT_EQ(lRead.mUKnotCount, lCase.mKnots);
            EXPECT_EQ(lRead.mMessage, lCase.mResult ? "" : "U knot vector definition error (wrong number of data).");
        }
    }

    bool lResult = true;
    // Both multiplicity fields are given, with 4 values for U and 2 for V; the V length is refused
    // with a count error, while U's multiplicities and its 8 knots are still stored.
    KFbxNurb* lNurb =
        Read(mReader6, &KFbxReaderFbx6::ReadNurb,
             kGrid + "MultiplicityU: 1,2,3,4\nMultiplicityV: 5,6\nKnotVectorU: 0,0,0,0,1,1,1,9\n", lResult);
    EXPECT_FALSE(lResult);
    EXPECT_STREQ(mReader6->File().GetLastErrorString(), "Multiplicity V definition error (wrong number of data).");
    EXPECT_EQ(mReader6->File().GetLastErrorID(), KFbx::eCountError);
    EXPECT_EQ(lNurb->GetUMultiplicityVector()[3], 4);
    // V's first multiplicity is 1, not the file's 5, so none of the refused values were kept.
    EXPECT_EQ(lNurb->GetVMultiplicityVector()[0], 1);
    EXPECT_EQ(lNurb->GetUKnotVector()[7], 9.0);
}

TEST_F(KFbxReaderSurfacesTest, NurbDisplayStepsAndFlipNormals)
{
    bool lResult = false;
    // In the FBX 6 reader, "SurfaceDisplay" gives the display mode and "Step" gives the U and V
    // steps.
    KFbxNurbsSurface* lSurface = Read(mReader6, &KFbxReaderFbx6::ReadNurbsSurface,
                                      "SurfaceDisplay: 3,5,6\nStep: 7,8\nFlipNormals: 1\n", lResult);
    EXPECT_TRUE(lResult);
    EXPECT_EQ(lSurface->GetSurfaceDisplayMode(), 3);
    EXPECT_EQ(lSurface->GetUStep(), 7);
    EXPECT_EQ(lSurface->GetVStep(), 8);
    EXPECT_TRUE(lSurface->GetFlipNormals());

    // The older reader takes the steps from "SurfaceDisplay" itself: in "2,5,6", 2 is the mode and
    // 5 the U step.
    KFbxNurb* lNurb = Read(mReader, &KFbxReaderFbx::ReadNurb, "SurfaceDisplay: 2,5,6\n", lResult);
    EXPECT_EQ(lNurb->GetSurfaceDisplayMode(), 2);
    EXPECT_EQ(lNurb->GetUStep(), 5);
}

TEST_F(KFbxReaderSurfacesTest, PatchTypesFlagsAndPoints)
{
    const struct
    {
        std::string mFields;
        int mUType;
        int mVType;
        int mPointCount;
        bool mResult;
    } kCases[] = {
        {"PatchType: \"Bezier\", \"Linear\"\nDimensions: 2,2\n" + Values("Points", 12), 0, 4, 4, true},
        {"PatchType: \"bspline\", \"BEZIERQUADRIC\"\nDimensions: 2,2\n" + Values("Points", 13), 3, 1, 4, true},
        {"PatchType: \"Cardinal\", \"\"\nDimensions: 2,2\n" + Values("Points", 11), 2, 4, 0, false},
        {"PatchType: \"Bezier\", \"Bezier\"\nDimensions: 65536,65536\n" + Values("Points", 12), 0, 0, 0, false},
        {"PatchType: \"Bezier\", \"Bezier\"\nDimensions: 2147483647,2147483647\n" + Values("Points", 12), 0, 0, 0,
         false},
        {"PatchType: \"Bezier\", \"Bezier\"\nDimensions: -1,2\n" + Values("Points", 12), 0, 0, 0, false},
        {"PatchType: \"Bezier\", \"Cardinal\"\n", 0, 2, 0, true},
    };
    for (const auto& lCase : kCases)
    {
        for (bool lOld : {false, true})
        {
            SCOPED_TRACE(lCase.mFields + (lOld ? " old reader" : " FBX 6 reader"));
            bool lResult = false;
            KFbxPatch* lPatch = lOld ? Read(mReader, &KFbxReaderFbx::ReadPatch, lCase.mFields, lResult)
                                     : Read(mReader6, &KFbxReaderFbx6::ReadPatch, lCase.mFields, lResult);
            EXPECT_EQ(lResult, lCase.mResult);
            EXPECT_EQ(lPatch->GetControlPointsCount(), lCase.mPointCount);
            // The types are checked only on success, because a failed read still keeps whatever
            // types it read.
            if (lCase.mResult)
            {
                EXPECT_EQ(lPatch->GetPatchUType(), lCase.mUType);
                EXPECT_EQ(lPatch->GetPatchVType(), lCase.mVType);
            }
            else
            {
                IFbxObject& lFile = lOld ? mReader->File() : mReader6->File();
                EXPECT_STREQ(lFile.GetLastErrorString(), kPointCountError);
            }
        }
    }

    bool lResult = false;
    // One FBX 6 patch with its flags: Closed "0,2" gives U open and V closed; UCapped "1,0" caps
    // only the bottom; VCapped "0,1" caps only the top.
    KFbxPatch* lPatch = Read(mReader6, &KFbxReaderFbx6::ReadPatch,
                             "Dimensions: 2,2\nPoints: 1,2,3,4,5,6,7,8,9,10,11,12\nClosed: 0,2\nUCapped: 1,0\n"
                             "VCapped: 0,1\nSurfaceDisplay: 1,4,4\nStep: 9,10\n",
                             lResult);
    ASSERT_EQ(lPatch->GetControlPointsCount(), 4);
    const KVector4 lLast = lPatch->GetControlPoints()[3];
    EXPECT_EQ(lLast[0], 10.0);
    EXPECT_EQ(lLast[2], 12.0);
    // The last point is built from values 10, 11 and 12, and gets a weight of 1 because the patch
    // gives none.
    EXPECT_EQ(lLast[3], 1.0);
    EXPECT_FALSE(lPatch->GetUClosed());
    EXPECT_TRUE(lPatch->GetVClosed());
    EXPECT_TRUE(lPatch->GetUCappedBottom());
    EXPECT_FALSE(lPatch->GetUCappedTop());
    EXPECT_TRUE(lPatch->GetVCappedTop());
    EXPECT_EQ(lPatch->GetSurfaceDisplayMode(), 1);
    EXPECT_EQ(lPatch->GetVStep(), 10);
}

// A curve's order must fit the points "Points" gives; with an error so far
// neither its points nor its knots are read.
TEST_F(KFbxReaderSurfacesTest, CurvesFormsOrdersPointsAndKnots)
{
    const char* const kOrderError =
        "Order of nurbs curve must be between 1 and its control point count (invalid data).";
    const char* const kKnotError = "Knot vector definition error (wrong number of data).";
    const struct
    {
        std::string mFields;
        int mType;
        int mPointCount;
        int mKnotCount;
        bool mResult;
        int mError;
        const char* mMessage;
    } kCases[] = {
        {"Order: 2\n" + PointValues(2) + Values("KnotVector", 4), -1, 2, 4, true, -1, ""},
        {"Order: 2\nForm: \"cLOSED\"\n" + PointValues(3) + Values("KnotVector", 6), 1, 3, 6, true, -1, ""},
        {"Order: 3\nForm: \"Periodic\"\n" + PointValues(3) + Values("KnotVector", 8), 2, 3, 8, true, -1, ""},
        {"Order: 2\nForm: \"Spiral\"\n" + PointValues(2), -1, 0, 0, false, KFbx::eInvalidData,
         "Type of nurbs curve unknown (invalid data)."},
        {"Order: 2\nForm: \"Open\"\n" + Values("Points", 7), -1, 0, 0, false, KFbx::eCountError, kPointCountError},
        {"Order: 5\nForm: \"Open\"\n" + PointValues(4), -1, 0, 0, false, KFbx::eInvalidData, kOrderError},
        {"Order: 0\n" + PointValues(4), -1, 0, 0, false, KFbx::eInvalidData, kOrderError},
        {"Order: 2147483647\n" + PointValues(4), -1, 0, 0, false, KFbx::eInvalidData, kOrderError},
        {"Order: 2\nForm: \"Open\"\n" + PointValues(2) + Values("KnotVector", 5), 0, 2, 4, false, KFbx::eInvalidData,
         kKnotError},
        {"Order: 4\n" + Values("KnotVector", 4), -1, 0, 0, false, KFbx::eInvalidData, kKnotError},
        {"Order: 2\nForm: \"Open\"\n" + PointValues(2, "0"), 0, 2, 4, false, KFbx::eInvalidData, kWeightError},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        bool lResult = false;
        KFbxNurbsCurve* lCurve = Read(mReader6, &KFbxReaderFbx6::ReadNurbsCurve, lCase.mFields, lResult);
        EXPECT_EQ(lResult, lCase.mResult);
        EXPECT_EQ(lCurve->GetControlPointsCount(), lCase.mPointCount);
        if (lCase.mPointCount > 0)
        {
            EXPECT_EQ(lCurve->GetType(), lCase.mType);
            EXPECT_EQ(lCurve->GetKnotCount(), lCase.mKnotCount);
        }
        // Successful cases must leave error ID -1 and an empty message.
        EXPECT_EQ(mReader6->File().GetLastErrorID(), lCase.mError);
        EXPECT_STREQ(mReader6->File().GetLastErrorString(), lCase.mMessage);
    }

    bool lResult = false;
    KFbxNurbsCurve* lCurve =
        Read(mReader6, &KFbxReaderFbx6::ReadNurbsCurve,
             "Order: 2\nDimension: 2\nRational: 0\n" + PointValues(2) + "KnotVector: 0,0,1,1.5\n", lResult);
    EXPECT_TRUE(lResult);
    EXPECT_EQ(lCurve->GetDimension(), 2);
    EXPECT_FALSE(lCurve->GetRationalFlag());
    EXPECT_EQ(lCurve->GetKnotVector()[3], 1.5);
    EXPECT_EQ(lCurve->GetControlPoints()[1][0], 1.0);
}

// The trimmed surface answers true only with a "FlipNormals" of its own and
// keeps its flag without one; a boundary reads its properties.
TEST_F(KFbxReaderSurfacesTest, TrimmedSurfacesAndBoundaries)
{
    bool lResult = true;
    KFbxTrimNurbsSurface* lKept = nullptr;
    {
        // A trimmed-surface block with only its version, read into a surface whose flip flag is
        // already set.
        ASSERT_TRUE(Open("Geometry: \"Geometry::T\", \"TrimNurbsSurface\" {\nTrimmedNurbVersion: 100\n}\n"));
        lKept = KFbxTrimNurbsSurface::Create(mManager, "T");
        lKept->SetFlipNormals(true);
        InBlock(mReader6->File(), "Geometry", [&] { lResult = mReader6->ReadTrimNurbsSurface(lKept); });
    }
    // Without its own "FlipNormals" field the read answers false, and the flag set beforehand
    // stays set.
    EXPECT_FALSE(lResult);
    EXPECT_TRUE(lKept->GetFlipNormals());

    KFbxTrimNurbsSurface* lFlipped = Read(mReader6, &KFbxReaderFbx6::ReadTrimNurbsSurface, "FlipNormals: 1\n", lResult);
    EXPECT_TRUE(lResult);
    EXPECT_TRUE(lFlipped->GetFlipNormals());

    KFbxBoundary* lBoundary = Read(mReader6, &KFbxReaderFbx6::ReadBoundary,
                                   "Properties60:  {\n\tProperty: \"OuterBoundary\", \"bool\", \"\",1\n}\n", lResult);
    EXPECT_TRUE(lResult);
    EXPECT_TRUE(lBoundary->IsOuter());
}

// The object pass reads each surface kind's block, and a model's "Nurb" or
// "Patch" type reads the surface from the model block in either reader.
TEST_F(KFbxReaderSurfacesTest, GeometryObjectsAndModelTypesAreRead)
{
    // An "Objects" block with a curve of order 1 and 3 points, and a 1 × 2 patch whose 6 values
    // make 2 points.
    ASSERT_TRUE(Open("Objects:  {\n"
                     "Geometry: \"Geometry::C\", \"NurbsCurve\" {\nOrder: 1\n" +
                     PointValues(3) +
                     "}\n"
                     "Geometry: \"Geometry::P\", \"Patch\" {\nDimensions: 1,2\n" +
                     Values("Points", 6) + "}\n}\n"));
    // Only the "Geometry" type is listed, so this pass reads only the Geometry blocks.
    KFbxObjectTypeList lTypes = {"Geometry"};
    mReader6->ReadObjects(mScene, lTypes);
    // Objects created by the pass are connected to the scene as sources, so they are found by
    // class.
    auto* lCurve = static_cast<KFbxNurbsCurve*>(mScene->GetSrcObject(KFbxNurbsCurve::ClassId, 0));
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->GetControlPointsCount(), 3);
    auto* lPatch = static_cast<KFbxPatch*>(mScene->GetSrcObject(KFbxPatch::ClassId, 0));
    ASSERT_NE(lPatch, nullptr);
    EXPECT_EQ(lPatch->GetControlPointsCount(), 2);

    const std::string kNurb = "NurbOrder: 1,1\nDimensions: 1,3\n" + PointValues(3);
    ASSERT_TRUE(Open("Model: \"Model::N\", \"Nurb\" {\n" + kNurb + "}\n"));
    KFbxNode* lNode6 = KFbxNode::Create(mManager, "N");
    // The model's type string "Nurb" makes the FBX 6 reader read the NURB from the model block
    // itself.
    InBlock(mReader6->File(), "Model", [&] { mReader6->ReadModel(lNode6, "Nurb"); });
    ASSERT_NE(lNode6->GetNurb(), nullptr);
    EXPECT_EQ(lNode6->GetNurb()->GetControlPointsCount(), 3);

    for (bool lOldLayout : {true, false})
    {
        SCOPED_TRACE(lOldLayout ? "old layout" : "new layout");
        // Version 5000 opens the snippet for the older reader, which takes the model's type from
        // the "Type" field inside the block.
        ASSERT_TRUE(
            Open("Model: \"Model::P\" {\nType: \"Patch\"\nDimensions: 2,1\n" + Values("Points", 6) + "}\n", 5000));
        IFbxObject& lFile = mReader->File();
        // The result must be the same with either layout flag.
        lFile.SetOldLayoutFlag(lOldLayout);
        KFbxNode* lNode = KFbxNode::Create(mManager, "P");
        InBlock(lFile, "Model", [&] { mReader->ReadModelCommon(lNode); });
        ASSERT_NE(lNode->GetPatch(), nullptr);
        EXPECT_EQ(lNode->GetPatch()->GetControlPointsCount(), 2);
    }
}

// NURBS and patches carry shapes in either reader and layout; the NURBS
// surface kind has none.
TEST_F(KFbxReaderSurfacesTest, SurfacesReadTheirShapes)
{
    // Both snippets hold one shape over vertex 0.
    const std::string kNurb =
        "NurbOrder: 1,1\nDimensions: 1,1\n" + PointValues(1) + "Shape: \"S\" {\nIndexes: 0\nVertices: 1,0,0\n}\n";
    const std::string kPatch = "Dimensions: 1,1\nPoints: 0,0,0\nShape: \"S\" {\nIndexes: 0\nVertices: 1,0,0\n}\n";
    bool lResult = false;
    EXPECT_EQ(Read(mReader6, &KFbxReaderFbx6::ReadNurb, kNurb, lResult)->GetShapeCount(), 1);
    EXPECT_EQ(Read(mReader6, &KFbxReaderFbx6::ReadPatch, kPatch, lResult)->GetShapeCount(), 1);
    // The same NURB fields read through the surface kind give no shape.
    EXPECT_EQ(Read(mReader6, &KFbxReaderFbx6::ReadNurbsSurface, kNurb, lResult)->GetShapeCount(), 0);
    for (bool lOldLayout : {true, false})
    {
        SCOPED_TRACE(lOldLayout ? "old layout" : "new layout");
        for (bool lPatch : {false, true})
        {
            // Version 5000 gives the older reader a Geometry block holding either the patch or the
            // NURB.
            ASSERT_TRUE(Open("Geometry: \"Geometry::G\", \"\" {\n" + (lPatch ? kPatch : kNurb) + "}\n", 5000));
            IFbxObject& lFile = mReader->File();
            lFile.SetOldLayoutFlag(lOldLayout);
            KFbxGeometry* lGeometry = lPatch ? static_cast<KFbxGeometry*>(KFbxPatch::Create(mManager, "G"))
                                             : static_cast<KFbxGeometry*>(KFbxNurb::Create(mManager, "G"));
            InBlock(lFile, "Geometry", [&] {
                EXPECT_TRUE(lPatch ? mReader->ReadPatch(static_cast<KFbxPatch*>(lGeometry))
                                   : mReader->ReadNurb(static_cast<KFbxNurb*>(lGeometry)));
            });
            EXPECT_EQ(lGeometry->GetShapeCount(), 1);
        }
    }
}

// Regions follow the boundaries' outer flags once the boundaries are joined.
TEST_F(KFbxReaderSurfacesTest, TrimRegionsAreRebuiltFromConnectedBoundaries)
{
    // The trimmed surface is connected to the scene, so the rebuild below can find it.
    KFbxTrimNurbsSurface* lSurface = KFbxTrimNurbsSurface::Create(mManager, "T");
    EXPECT_TRUE(mScene->ConnectSrcObject(lSurface));
    // Each outer boundary starts a region, and the inner boundaries after it join that region:
    // true, false, then true, false, false make two regions of 2 and 3 boundaries.
    for (bool lOuter : {true, false, true, false, false})
    {
        KFbxBoundary* lBoundary = KFbxBoundary::Create(mManager, "B");
        lBoundary->SetOuter(lOuter);
        EXPECT_TRUE(lSurface->ConnectSrcObject(lBoundary));
    }
    // Connecting boundaries alone makes no region; regions appear only after
    // RebuildTrimSurfaceRegions.
    EXPECT_EQ(lSurface->GetRegionCount(), 0);
    KFbxReaderFbx6::RebuildTrimSurfaceRegions(mScene);
    ASSERT_EQ(lSurface->GetRegionCount(), 2);
    EXPECT_EQ(lSurface->GetBoundaryCount(0), 2);
    EXPECT_EQ(lSurface->GetBoundaryCount(1), 3);
}
} // namespace
