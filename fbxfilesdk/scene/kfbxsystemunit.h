// KFbxSystemUnit: the length of one scene unit in centimetres. The global
// settings of a scene report one; the eight common units and their table are
// constants, ready before any constructor of another file runs.
#ifndef FBXFILESDK_SCENE_KFBXSYSTEMUNIT_H
#define FBXFILESDK_SCENE_KFBXSYSTEMUNIT_H

class KFbxSystemUnit
{
public:
    constexpr explicit KFbxSystemUnit(double pScaleFactor) : mScaleFactor(pScaleFactor) {}

    // Centimetres per unit.
    constexpr double GetScaleFactor() const { return mScaleFactor; }

private:
    double mScaleFactor;
};

extern const KFbxSystemUnit gSystemUnitMillimeter;
extern const KFbxSystemUnit gSystemUnitCentimeter;
extern const KFbxSystemUnit gSystemUnitMeter;
extern const KFbxSystemUnit gSystemUnitKilometer;
extern const KFbxSystemUnit gSystemUnitInch;
extern const KFbxSystemUnit gSystemUnitFoot;
extern const KFbxSystemUnit gSystemUnitMile;
extern const KFbxSystemUnit gSystemUnitYard;

const int kSystemUnitCount = 8;
// The eight units above, in that order.
extern const KFbxSystemUnit gSystemUnitTable[kSystemUnitCount];

#endif
