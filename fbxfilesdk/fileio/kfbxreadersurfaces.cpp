// NURBS, patch, NURBS-curve, trimmed-surface and boundary blocks of the FBX
// readers, and the rebuilding of trim regions once a file's connections are
// made. The surface fields are read alike by both readers; each adds the
// geometry content its layout keeps beside them.
#include <cstdint>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// From this version on a NURBS keeps "Closed" apart from "Periodic".
constexpr int32_t kNurbClosedFormVersion = 101;
// A weight must stay clear of 0: the rational basis divides by it.
constexpr double kMinimumWeight = 0.00001;
// What a refused weight becomes: the point then pulls as an unweighted one.
constexpr double kNeutralWeight = 1.0;
constexpr int kNurbValuesPerPoint = 4;
constexpr int kPatchValuesPerPoint = 3;

const char* const kNurbFormError = "Type of nurb unknown (invalid data).";
const char* const kPointCountError = "Control point definition error (wrong number of data).";
const char* const kWeightError = "Weight of control point must be greater than 0 (invalid data).";
const char* const kNurbOrderError = "Order of nurb must be between 1 and its control point count (invalid data).";
const char* const kMultiplicityUError = "Multiplicity U definition error (wrong number of data).";
const char* const kMultiplicityVError = "Multiplicity V definition error (wrong number of data).";
const char* const kKnotsUError = "U knot vector definition error (wrong number of data).";
const char* const kKnotsVError = "V knot vector definition error (wrong number of data).";
const char* const kCurveFormError = "Type of nurbs curve unknown (invalid data).";
const char* const kCurveOrderError =
    "Order of nurbs curve must be between 1 and its control point count (invalid data).";
const char* const kCurveKnotsError = "Knot vector definition error (wrong number of data).";

// A data error goes to the file's error state, where the block readers'
// callers look, and to the reader's. A pending failure to read the file
// itself is kept: it is what refuses the file at the end of the read.
void ReportDataError(KFbx& pFile, KErrorState& pReaderError, int pCode, const char* pMessage)
{
    if (pFile.GetLastErrorID() != KFbx::eFileCorrupted)
    {
        pFile.GetError().SetLastError(pCode, pMessage);
    }
    pReaderError.SetLastError(KFbxReader::eUnidentifiedError, pMessage);
}

// The number of values of a field's first instance; 0 when absent.
int FieldValueCount(KFbx& pFile, const char* pFieldName)
{
    if (!pFile.FieldReadBeginAt(pFieldName, 0))
    {
        return 0;
    }
    const int lCount = pFile.FieldReadGetCount();
    pFile.FieldReadEnd();
    return lCount;
}

// pCount weighted points from the current field into pPoints. A weight that
// is not clearly above 0 (NaN included) is refused; false when any was.
bool ReadWeightedPoints(KFbx& pFile, KVector4* pPoints, int pCount)
{
    bool lWeightsAccepted = true;
    for (int i = 0; i < pCount; ++i)
    {
        double lValue[kNurbValuesPerPoint];
        pFile.FieldReadDn(lValue, kNurbValuesPerPoint);
        if (!(lValue[3] > kMinimumWeight))
        {
            lValue[3] = kNeutralWeight;
            lWeightsAccepted = false;
        }
        pPoints[i] = KVector4(lValue[0], lValue[1], lValue[2], lValue[3]);
    }
    return lWeightsAccepted;
}

// Exactly pCount values of a field into pValues, or the count error.
template <class Value, class Read>
bool ReadExactArray(KFbx& pFile, KErrorState& pReaderError, const char* pFieldName, Value* pValues, int pCount,
                    int pErrorCode, const char* pMessage, Read pRead)
{
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return true;
    }
    const bool lMatches = pValues && pFile.FieldReadGetCount() == pCount;
    for (int i = 0; lMatches && i < pCount; ++i)
    {
        pValues[i] = pRead();
    }
    pFile.FieldReadEnd();
    if (!lMatches)
    {
        ReportDataError(pFile, pReaderError, pErrorCode, pMessage);
    }
    return lMatches;
}

// The surface-form words of the NURBS kinds; "Closed" gives pClosedType.
bool ParseSurfaceForm(const char* pText, int pClosedType, int& pType)
{
    if (KStrCaseCmp(pText, "Periodic") == 0)
    {
        pType = KFbxNurb::ePERIODIC;
    }
    else if (KStrCaseCmp(pText, "Closed") == 0)
    {
        pType = pClosedType;
    }
    else if (KStrCaseCmp(pText, "Open") == 0)
    {
        pType = KFbxNurb::eOPEN;
    }
    else
    {
        pType = KFbxNurb::ePERIODIC;
        return false;
    }
    return true;
}

// "SurfaceDisplay" (display mode, U step, V step), then "Step" over the steps.
template <class Surface>
void ReadSurfaceDisplay(KFbx& pFile, Surface* pSurface)
{
    if (pFile.FieldReadBegin("SurfaceDisplay"))
    {
        pSurface->SetSurfaceDisplayMode(pFile.FieldReadI());
        const int lUStep = pFile.FieldReadI();
        const int lVStep = pFile.FieldReadI();
        pSurface->SetStep(lUStep, lVStep);
        pFile.FieldReadEnd();
    }
    if (pFile.FieldReadBegin("Step"))
    {
        const int lUStep = pFile.FieldReadI();
        const int lVStep = pFile.FieldReadI();
        pSurface->SetStep(lUStep, lVStep);
        pFile.FieldReadEnd();
    }
}

// "Dimensions": the U and V control-point counts, left as they are without it.
void ReadDimensions(KFbx& pFile, int& pUCount, int& pVCount)
{
    if (pFile.FieldReadBegin("Dimensions"))
    {
        pUCount = pFile.FieldReadI();
        pVCount = pFile.FieldReadI();
        pFile.FieldReadEnd();
    }
}

// What tells the two NURBS surface kinds apart in a file.
struct NurbFields
{
    const char* mVersion;
    const char* mOrder;
    // Whether "Closed" means closed whatever the version.
    bool mClosedAlways;
};
const NurbFields kNurbFields = {"NurbVersion", "NurbOrder", false};
const NurbFields kNurbsSurfaceFields = {"NurbsSurfaceVersion", "NurbsSurfaceOrder", true};

void ReadMultiplicities(KFbx& pFile, KErrorState& pError, KFbxNurb* pNurb, bool& pResult)
{
    const auto lReadInt = [&pFile] { return pFile.FieldReadI(); };
    pResult &= ReadExactArray(pFile, pError, "MultiplicityU", pNurb->GetUMultiplicityVector(), pNurb->GetUCount(),
                              KFbx::eCountError, kMultiplicityUError, lReadInt);
    pResult &= ReadExactArray(pFile, pError, "MultiplicityV", pNurb->GetVMultiplicityVector(), pNurb->GetVCount(),
                              KFbx::eCountError, kMultiplicityVError, lReadInt);
}

// The NURBS surface kind keeps no multiplicities.
void ReadMultiplicities(KFbx&, KErrorState&, KFbxNurbsSurface*, bool&) {}

// The fields a NURBS and a NURBS surface share. The grid is sized only when
// "Points" holds its values and the orders fit its counts; otherwise the
// surface keeps no control points and the fields sized by the grid are
// skipped, so that a size in the file never allocates more than the file
// holds.
template <class Surface>
bool ReadNurbFields(KFbx& pFile, KErrorState& pError, Surface* pSurface, const NurbFields& pFields)
{
    bool lResult = true;
    const int32_t lVersion = pFile.FieldReadNamedI(pFields.mVersion, 0);
    int lUOrder = pSurface->GetUOrder();
    int lVOrder = pSurface->GetVOrder();
    if (pFile.FieldReadBegin(pFields.mOrder))
    {
        lUOrder = pFile.FieldReadI();
        lVOrder = pFile.FieldReadI();
        pFile.FieldReadEnd();
    }
    int lUType = pSurface->GetNurbUType();
    int lVType = pSurface->GetNurbVType();
    if (pFile.FieldReadBegin("Form"))
    {
        const int lClosedType =
            pFields.mClosedAlways || lVersion >= kNurbClosedFormVersion ? KFbxNurb::eCLOSED : KFbxNurb::ePERIODIC;
        const bool lUKnown = ParseSurfaceForm(pFile.FieldReadC(), lClosedType, lUType);
        const bool lVKnown = ParseSurfaceForm(pFile.FieldReadC(), lClosedType, lVType);
        pFile.FieldReadEnd();
        if (!lUKnown || !lVKnown)
        {
            ReportDataError(pFile, pError, KFbx::eInvalidData, kNurbFormError);
            lResult = false;
        }
    }
    ReadSurfaceDisplay(pFile, pSurface);
    int lUCount = 0;
    int lVCount = 0;
    ReadDimensions(pFile, lUCount, lVCount);
    // Compared by division: the product of two counts of a file may already
    // fill 64 bits.
    const int64_t lPointCount = int64_t(lUCount) * lVCount;
    const int lValueCount = FieldValueCount(pFile, "Points");
    if (lUCount < 0 || lVCount < 0 || lValueCount % kNurbValuesPerPoint != 0 ||
        lPointCount != lValueCount / kNurbValuesPerPoint)
    {
        ReportDataError(pFile, pError, KFbx::eCountError, kPointCountError);
        return false;
    }
    if (lPointCount == 0)
    {
        return lResult;
    }
    if (lUOrder < 1 || lUOrder > lUCount || lVOrder < 1 || lVOrder > lVCount)
    {
        ReportDataError(pFile, pError, KFbx::eInvalidData, kNurbOrderError);
        return false;
    }
    pSurface->SetOrder(lUOrder, lVOrder);
    pSurface->InitControlPoints(lUCount, lUType, lVCount, lVType);
    if (pSurface->GetControlPointsCount() != lPointCount)
    {
        return false;
    }
    if (pFile.FieldReadBeginAt("Points", 0))
    {
        if (!ReadWeightedPoints(pFile, pSurface->GetControlPoints(), int(lPointCount)))
        {
            ReportDataError(pFile, pError, KFbx::eInvalidData, kWeightError);
            lResult = false;
        }
        pFile.FieldReadEnd();
    }
    ReadMultiplicities(pFile, pError, pSurface, lResult);
    const auto lReadDouble = [&pFile] { return pFile.FieldReadD(); };
    lResult &= ReadExactArray(pFile, pError, "KnotVectorU", pSurface->GetUKnotVector(), pSurface->GetUKnotCount(),
                              KFbx::eCountError, kKnotsUError, lReadDouble);
    lResult &= ReadExactArray(pFile, pError, "KnotVectorV", pSurface->GetVKnotVector(), pSurface->GetVKnotCount(),
                              KFbx::eCountError, kKnotsVError, lReadDouble);
    return lResult;
}

// A patch's fields. Its "Points" may hold more values than the grid takes,
// but never fewer: the grid is sized only when they are there.
bool ReadPatchFields(KFbx& pFile, KErrorState& pError, KFbxPatch* pPatch)
{
    KFbxPatch::EType lUType = pPatch->GetPatchUType();
    KFbxPatch::EType lVType = pPatch->GetPatchVType();
    if (pFile.FieldReadBegin("PatchType"))
    {
        lUType = KFbxPatch::EType(KFbxReaderFbx6::ParseCurveType(pFile));
        lVType = KFbxPatch::EType(KFbxReaderFbx6::ParseCurveType(pFile));
        pFile.FieldReadEnd();
    }
    ReadSurfaceDisplay(pFile, pPatch);
    const struct
    {
        const char* mField;
        void (KFbxPatch::*mSet)(bool, bool);
    } kFlags[] = {
        {"Closed", &KFbxPatch::SetClosed}, {"UCapped", &KFbxPatch::SetUCapped}, {"VCapped", &KFbxPatch::SetVCapped}};
    for (const auto& lFlag : kFlags)
    {
        if (pFile.FieldReadBegin(lFlag.mField))
        {
            const bool lFirst = pFile.FieldReadI() != 0;
            const bool lSecond = pFile.FieldReadI() != 0;
            (pPatch->*lFlag.mSet)(lFirst, lSecond);
            pFile.FieldReadEnd();
        }
    }
    int lUCount = 0;
    int lVCount = 0;
    ReadDimensions(pFile, lUCount, lVCount);
    const int64_t lPointCount = int64_t(lUCount) * lVCount;
    if (lUCount < 0 || lVCount < 0 || lPointCount > FieldValueCount(pFile, "Points") / kPatchValuesPerPoint)
    {
        ReportDataError(pFile, pError, KFbx::eCountError, kPointCountError);
        return false;
    }
    pPatch->InitControlPoints(lUCount, lUType, lVCount, lVType);
    const int lCount = pPatch->GetControlPointsCount();
    KVector4* lPoints = pPatch->GetControlPoints();
    if (lCount > 0 && pFile.FieldReadBeginAt("Points", 0))
    {
        for (int i = 0; i < lCount; ++i)
        {
            double lValue[kPatchValuesPerPoint];
            pFile.FieldReadDn(lValue, kPatchValuesPerPoint);
            lPoints[i] = KVector4(lValue[0], lValue[1], lValue[2], 1.0);
        }
        pFile.FieldReadEnd();
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// FBX 6

int KFbxReaderFbx6::ParseCurveType(KFbx& pFile)
{
    const char* const kTypes[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
    const char* lText = pFile.FieldReadC();
    for (int i = 0; i < int(sizeof(kTypes) / sizeof(kTypes[0])); ++i)
    {
        if (KStrCaseCmp(lText, kTypes[i]) == 0)
        {
            return i;
        }
    }
    return KFbxPatch::eLINEAR;
}

bool KFbxReaderFbx6::ReadNurb(KFbxNurb* pNurb)
{
    if (!mFileObject || !pNurb)
    {
        return true;
    }
    const bool lResult = ReadNurbFields(*mFileObject, mError, pNurb, kNurbFields);
    ReadLayers(pNurb);
    ReadLinks(*mFileObject, mReadOptions, pNurb);
    ReadShapes(*mFileObject, mReadOptions, pNurb);
    return lResult;
}

bool KFbxReaderFbx6::ReadNurbsSurface(KFbxNurbsSurface* pNurbs)
{
    if (!mFileObject || !pNurbs)
    {
        return true;
    }
    const bool lResult = ReadNurbFields(*mFileObject, mError, pNurbs, kNurbsSurfaceFields);
    pNurbs->SetFlipNormals(mFileObject->FieldReadNamedI("FlipNormals", 0) != 0);
    ReadLayers(pNurbs);
    ReadLinks(*mFileObject, mReadOptions, pNurbs);
    return lResult;
}

bool KFbxReaderFbx6::ReadPatch(KFbxPatch* pPatch)
{
    if (!mFileObject || !pPatch)
    {
        return true;
    }
    const bool lResult = ReadPatchFields(*mFileObject, mError, pPatch);
    ReadLayers(pPatch);
    ReadLinks(*mFileObject, mReadOptions, pPatch);
    ReadShapes(*mFileObject, mReadOptions, pPatch);
    return lResult;
}

bool KFbxReaderFbx6::ReadNurbsCurve(KFbxNurbsCurve* pCurve)
{
    if (!mFileObject || !pCurve)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    bool lResult = true;
    pCurve->SetOrder(lFile.FieldReadNamedI("Order", pCurve->GetOrder()));
    int lType = -1;
    if (lFile.FieldReadBegin("Form"))
    {
        const char* lForm = lFile.FieldReadC();
        lType = KStrCaseCmp(lForm, "Open") == 0       ? KFbxNurbsCurve::eOPEN
                : KStrCaseCmp(lForm, "Closed") == 0   ? KFbxNurbsCurve::eCLOSED
                : KStrCaseCmp(lForm, "Periodic") == 0 ? KFbxNurbsCurve::ePERIODIC
                                                      : -1;
        lFile.FieldReadEnd();
        if (lType < 0)
        {
            ReportDataError(lFile, mError, KFbx::eInvalidData, kCurveFormError);
            lResult = false;
        }
    }
    pCurve->SetDimension(lFile.FieldReadNamedI("Dimension", pCurve->GetDimension()));
    pCurve->SetRationalFlag(lFile.FieldReadNamedI("Rational", pCurve->GetRationalFlag() ? 1 : 0) != 0);
    // A curve with an error keeps no points: they would follow a form or an
    // order that is not the file's.
    if (lResult && lFile.FieldReadBegin("Points"))
    {
        const int lValueCount = lFile.FieldReadGetCount();
        const int lPointCount = lValueCount / kNurbValuesPerPoint;
        if (lValueCount % kNurbValuesPerPoint != 0)
        {
            ReportDataError(lFile, mError, KFbx::eCountError, kPointCountError);
            lResult = false;
        }
        else if (pCurve->GetOrder() < 1 || pCurve->GetOrder() > lPointCount)
        {
            ReportDataError(lFile, mError, KFbx::eInvalidData, kCurveOrderError);
            lResult = false;
        }
        else
        {
            pCurve->InitControlPoints(lPointCount, lType);
            if (pCurve->GetControlPointsCount() == lPointCount &&
                !ReadWeightedPoints(lFile, pCurve->GetControlPoints(), lPointCount))
            {
                ReportDataError(lFile, mError, KFbx::eInvalidData, kWeightError);
                lResult = false;
            }
        }
        lFile.FieldReadEnd();
    }
    if (lResult)
    {
        // Without points there is no knot vector to fill: a "KnotVector" is
        // then a count error like any other of the wrong length.
        lResult = ReadExactArray(lFile, mError, "KnotVector", pCurve->GetKnotVector(), pCurve->GetKnotCount(),
                                 KFbx::eInvalidData, kCurveKnotsError, [&lFile] { return lFile.FieldReadD(); });
    }
    return lResult;
}

bool KFbxReaderFbx6::ReadTrimNurbsSurface(KFbxTrimNurbsSurface* pSurface)
{
    if (!mFileObject || !pSurface)
    {
        return false;
    }
    bool lResult = false;
    if (mFileObject->FieldReadBegin("FlipNormals"))
    {
        pSurface->SetFlipNormals(mFileObject->FieldReadI() != 0);
        mFileObject->FieldReadEnd();
        lResult = true;
    }
    ReadLayers(pSurface);
    return lResult;
}

bool KFbxReaderFbx6::ReadBoundary(KFbxBoundary* pBoundary)
{
    if (mFileObject && pBoundary)
    {
        ReadProperties(pBoundary, mFileObject);
    }
    return true;
}

void KFbxReaderFbx6::RebuildTrimSurfaceRegions(KFbxScene* pScene)
{
    if (!pScene)
    {
        return;
    }
    for (int i = 0; i < pScene->GetSrcObjectCount(KFbxTrimNurbsSurface::ClassId); ++i)
    {
        static_cast<KFbxTrimNurbsSurface*>(pScene->GetSrcObject(KFbxTrimNurbsSurface::ClassId, i))
            ->RebuildBoundaryRegions();
    }
}

// ---------------------------------------------------------------------------
// Files before version 6

bool KFbxReaderFbx::ReadNurb(KFbxNurb* pNurb)
{
    if (!mFileObject || !pNurb)
    {
        return true;
    }
    const bool lResult = ReadNurbFields(*mFileObject, mError, pNurb, kNurbFields);
    ReadGeometryContent(pNurb);
    return lResult;
}

bool KFbxReaderFbx::ReadPatch(KFbxPatch* pPatch)
{
    if (!mFileObject || !pPatch)
    {
        return true;
    }
    const bool lResult = ReadPatchFields(*mFileObject, mError, pPatch);
    ReadGeometryContent(pPatch);
    return lResult;
}

void KFbxReaderFbx::ReadGeometryContent(KFbxGeometry* pGeometry)
{
    if (mFileObject->IsOldLayout())
    {
        ReadGeometryReferences(pGeometry);
        return;
    }
    ReadLayers(pGeometry);
    KFbxReaderFbx6::ReadLinks(*mFileObject, mReadOptions, pGeometry);
    KFbxReaderFbx6::ReadShapes(*mFileObject, mReadOptions, pGeometry);
}
