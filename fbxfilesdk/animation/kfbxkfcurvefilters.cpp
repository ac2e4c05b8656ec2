// The public wrappers of the curve filters; only the readers and writers
// of other file formats make them.
#include "fbxfilesdk/animation/kfbxkfcurvefilters.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

// The base wrapper adds no fields of its own. Its constructor only hands the manager and the name
// on to KFbxObject.
KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxKFCurveFilters)

KFbxKFCurveFilters::KFbxKFCurveFilters(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

// Defaulted, so destroying a filter wrapper releases nothing beyond what KFbxObject's destructor
// releases.
KFbxKFCurveFilters::~KFbxKFCurveFilters() = default;

// Each filter class from here on derives from KFbxKFCurveFilters and forwards its manager and name
// to it unchanged. None of them sets any state in this file.
KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxKFCurveFilterConstantKeyReducer)

KFbxKFCurveFilterConstantKeyReducer::KFbxKFCurveFilterConstantKeyReducer(KFbxSdkManager* pManager, const char* pName)
    : KFbxKFCurveFilters(pManager, pName)
{
}

// Like the base, each filter's destructor is defaulted and has nothing of its own to free.
KFbxKFCurveFilterConstantKeyReducer::~KFbxKFCurveFilterConstantKeyReducer() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxKFCurveFilterMatrixConverter)

KFbxKFCurveFilterMatrixConverter::KFbxKFCurveFilterMatrixConverter(KFbxSdkManager* pManager, const char* pName)
    : KFbxKFCurveFilters(pManager, pName)
{
}

KFbxKFCurveFilterMatrixConverter::~KFbxKFCurveFilterMatrixConverter() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxKFCurveFilterResample)

KFbxKFCurveFilterResample::KFbxKFCurveFilterResample(KFbxSdkManager* pManager, const char* pName)
    : KFbxKFCurveFilters(pManager, pName)
{
}

KFbxKFCurveFilterResample::~KFbxKFCurveFilterResample() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxKFCurveFilterUnroll)

KFbxKFCurveFilterUnroll::KFbxKFCurveFilterUnroll(KFbxSdkManager* pManager, const char* pName)
    : KFbxKFCurveFilters(pManager, pName)
{
}

KFbxKFCurveFilterUnroll::~KFbxKFCurveFilterUnroll() = default;
