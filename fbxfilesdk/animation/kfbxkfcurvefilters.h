// The public wrappers of the curve filters; only the readers and writers
// of other file formats make them.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_ANIMATION_KFBXKFCURVEFILTERS_H
#define FBXFILESDK_ANIMATION_KFBXKFCURVEFILTERS_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxKFCurveFilters : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxKFCurveFilters, KFbxObject)
};

class KFbxKFCurveFilterConstantKeyReducer : public KFbxKFCurveFilters
{
    KFBXOBJECT_DECLARE(KFbxKFCurveFilterConstantKeyReducer, KFbxKFCurveFilters)
};

class KFbxKFCurveFilterMatrixConverter : public KFbxKFCurveFilters
{
    KFBXOBJECT_DECLARE(KFbxKFCurveFilterMatrixConverter, KFbxKFCurveFilters)
};

class KFbxKFCurveFilterResample : public KFbxKFCurveFilters
{
    KFBXOBJECT_DECLARE(KFbxKFCurveFilterResample, KFbxKFCurveFilters)
};

class KFbxKFCurveFilterUnroll : public KFbxKFCurveFilters
{
    KFBXOBJECT_DECLARE(KFbxKFCurveFilterUnroll, KFbxKFCurveFilters)
};

#endif
