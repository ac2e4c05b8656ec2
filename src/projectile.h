// Projectile: the one shot the player has in flight, a small gold sphere that
// flies along the player's yaw and pitch at 50 units per second with a small
// per-update drift, until it leaves a 250-unit radius or hits a ghost.
#pragma once

#include "maths.h"

class Projectile
{
public:
    Projectile(float x, float y, float z, float pitch, float yaw, float roll, float radius, float extraValue);

    void update(double dt);
    void draw() const;
    void applyMaterial() const;

    float getDrawOffsetX() const { return mDrawOffsetX; }
    float getDrawOffsetY() const { return mDrawOffsetY; }
    float getExtraValue() const { return mExtraValue; }
    float getRadius() const { return mRadius; }

    const Vector3& position() const { return mPosition; }
    const Vector3& angles() const { return mAngles; }
    const Vector3& step() const { return mStep; }
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }

private:
    float mDrawOffsetX = 0.0f;
    float mDrawOffsetY = 3.0f;
    float mRadius;
    float mExtraValue;
    Vector3 mAmbient, mDiffuse, mSpecular;
    float mShininess;
    Vector3 mPosition;
    Vector3 mAngles;
    Vector3 mStep;
    bool mActive = false;
};
