// The eight common units and their table.
#include "fbxfilesdk/scene/kfbxsystemunit.h"

namespace {

// Each constant is centimetres per unit: a centimetre is 1, a metre 100 and an inch 2.54.
constexpr double kMillimeter = 0.1;
constexpr double kCentimeter = 1.0;
constexpr double kMeter = 100.0;
constexpr double kKilometer = 100000.0;
constexpr double kInch = 2.54;
constexpr double kFoot = 30.48;
constexpr double kMile = 160934.721869444;
constexpr double kYard = 91.44;

} // namespace

// constexpr makes these constant-initialized, so they hold their values before any dynamic
// initializer in another file runs.
constexpr KFbxSystemUnit gSystemUnitMillimeter(kMillimeter);
constexpr KFbxSystemUnit gSystemUnitCentimeter(kCentimeter);
constexpr KFbxSystemUnit gSystemUnitMeter(kMeter);
constexpr KFbxSystemUnit gSystemUnitKilometer(kKilometer);
constexpr KFbxSystemUnit gSystemUnitInch(kInch);
constexpr KFbxSystemUnit gSystemUnitFoot(kFoot);
constexpr KFbxSystemUnit gSystemUnitMile(kMile);
constexpr KFbxSystemUnit gSystemUnitYard(kYard);

// The table holds its own copies, in the header's order, and its size must match kSystemUnitCount
// (8).
constexpr KFbxSystemUnit gSystemUnitTable[kSystemUnitCount] = {
    KFbxSystemUnit(kMillimeter), KFbxSystemUnit(kCentimeter), KFbxSystemUnit(kMeter), KFbxSystemUnit(kKilometer),
    KFbxSystemUnit(kInch),       KFbxSystemUnit(kFoot),       KFbxSystemUnit(kMile),  KFbxSystemUnit(kYard)};
