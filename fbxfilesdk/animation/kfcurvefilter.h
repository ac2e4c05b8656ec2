// Curve filters: objects that rewrite the keys of animation curves in place over a
// span of time. The base KFCurveFilter walks curves and channel trees; the
// constant-key reducer, the key synchroniser and the time shift and scale are the
// concrete filters the FBX import applies, beside the unroll filter of
// kfcurvefilterunroll.h. The import switches that choose them live here too.
#ifndef FBXFILESDK_ANIMATION_KFCURVEFILTER_H
#define FBXFILESDK_ANIMATION_KFCURVEFILTER_H

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kobject.h"

class KFCurve;
class KFCurveNode;

class KFCurveFilter : public KObject
{
public:
    // pStatusTexts stays the caller's: a static table of the filter class.
    KFCurveFilter(const char* pName, const char* const* pStatusTexts, int pStatusCount);
    ~KFCurveFilter() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual bool NeedApplyToCurve(KFCurve* pCurve);
    virtual bool NeedApplyToCurves(KFCurve** pCurves, int pCount);
    virtual bool NeedApplyToNode(KFCurveNode* pNode, bool pRecursive);
    virtual bool ApplyToCurve(KFCurve* pCurve) = 0;
    // The base bodies apply the filter to every curve, or to the children (when
    // recursive) and then the node's own curve; their results are always true.
    virtual bool ApplyToCurves(KFCurve** pCurves, int pCount) = 0;
    virtual bool ApplyToNode(KFCurveNode* pNode, bool pRecursive) = 0;
    // The span becomes everything from minus infinity to infinity.
    virtual void Reset();
    virtual void OnTimeSpan(KTime pStart, KTime pStop);

    const char* GetFilterName() const { return mFilterName; }
    KTime& GetStartTime() { return mStart; }
    void SetStartTime(KTime pTime) { mStart = pTime; }
    KTime& GetStopTime() { return mStop; }
    void SetStopTime(KTime pTime) { mStop = pTime; }

    // Key indices bounding the span in a curve; -1 for a curve without keys.
    int GetFirstKeyIndexInSpan(KFCurve* pCurve) const;
    int GetLastKeyIndexInSpan(KFCurve* pCurve) const;

    KErrorState& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

protected:
    void SetStatus(int pCode, const char* pText) { mError.SetLastError(pCode, pText); }

private:
    const char* mFilterName;
    KTime mStart;
    KTime mStop;
    KErrorState mError;
};

// Removes keys that lie, with their neighbours, within a band of the same value.
class KFCurveFilterConstantKeyReducer : public KFCurveFilter
{
public:
    KFCurveFilterConstantKeyReducer();
    ~KFCurveFilterConstantKeyReducer() override;

    KPlugClassInfo* GetClassInfo() const override;

    bool ApplyToCurve(KFCurve* pCurve) override;
    bool ApplyToCurves(KFCurve** pCurves, int pCount) override;
    // Each channel is filtered with the tolerance of its kind (rotation, scaling,
    // translation or other), chosen by its name or its parent's.
    bool ApplyToNode(KFCurveNode* pNode, bool pRecursive) override;
    void Reset() override;

    bool KeepFirstAndLast() const { return mKeepFirstAndLast; }
    void SetKeepFirstAndLast(bool pKeep) { mKeepFirstAndLast = pKeep; }
    void SetKeepOneKey(bool pKeep) { mKeepOneKey = pKeep; }

private:
    bool IsRemovable(const KFCurve* pCurve, int pIndex, int pFirst, int pLast, float pLow, float pHigh) const;

    double mValueTolerance;
    double mTranslationTolerance;
    double mRotationTolerance;
    double mScalingTolerance;
    double mOtherTolerance;
    bool mKeepFirstAndLast;
    bool mKeepOneKey;
};

// Gives several curves keys at the same times, each new key holding the value its
// curve had there.
class KFCurveFilterKeySync : public KFCurveFilter
{
public:
    KFCurveFilterKeySync();
    ~KFCurveFilterKeySync() override;

    KPlugClassInfo* GetClassInfo() const override;

    // A single curve is never synchronised.
    bool NeedApplyToCurve(KFCurve* pCurve) override;
    bool ApplyToCurve(KFCurve* pCurve) override;
    bool NeedApplyToCurves(KFCurve** pCurves, int pCount) override;
    // The curves of a node's children, in child order; the node's own curve and
    // the recursion flag are not used.
    bool NeedApplyToNode(KFCurveNode* pNode, bool pRecursive) override;
    bool ApplyToCurves(KFCurve** pCurves, int pCount) override;
    bool ApplyToNode(KFCurveNode* pNode, bool pRecursive) override;

private:
    // False (status 4) for a node of kMaxCurves children or more.
    bool CollectChildCurves(KFCurveNode* pNode, KFCurve** pCurves, int& pCount);
};

// Moves every key by a shift and then scales its time; the span is not used.
class KFCurveFilterTimeShiftAndScale : public KFCurveFilter
{
public:
    KFCurveFilterTimeShiftAndScale();
    ~KFCurveFilterTimeShiftAndScale() override;

    KPlugClassInfo* GetClassInfo() const override;

    // Refuses (status 1, nothing changed) a shift or scale that would put two keys
    // on one tick or out of order.
    bool ApplyToCurve(KFCurve* pCurve) override;
    bool ApplyToCurves(KFCurve** pCurves, int pCount) override;
    bool ApplyToNode(KFCurveNode* pNode, bool pRecursive) override;

    virtual KTime& GetShift();
    virtual void SetShift(KTime pShift);
    virtual double GetScale();
    virtual void SetScale(double pScale);

private:
    KTime mShift;
    double mScale;
};

// Runs the import's rotation filter (the unroll filter) over a channel tree.
void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop);
double GetUnrollTolerance();
bool GetUnrollAngularTest();
bool IsConstantKeyReducerOnImport();

#endif
