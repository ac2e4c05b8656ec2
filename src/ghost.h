// Ghost: one of the three enemies. It idles until the player comes within 25
// units, drifts towards the player, and within 13 units swoops through and
// past; a swoop that passes within 2.5 units costs the player a hit point.
#pragma once

#include "maths.h"

class Model;
class Player;

// Bobbing state shared by every ghost: each draw steps it once.
extern float gGhostBobOffset;
extern bool gGhostBobUp;

class Ghost
{
public:
    enum
    {
        Idle = 0,
        Approaching = 1,
        Swooping = 2
    };

    Ghost(int identifier, Player* player, float x, float y, float z, float scale, Model* model, int hitPoints,
          float verticalOffset);

    void update(double dt);
    void draw();
    // Whether the player's projectile is inside the hit sphere; draws the
    // sphere when it is.
    bool isHitBy() const;
    // The test of isHitBy without the drawing.
    bool containsProjectile() const;
    float getRadius() const { return mRadius; }
    void applyMaterial() const;

    int state() const { return mState; }
    const Vector3& position() const { return mPosition; }
    Vector3& position() { return mPosition; }
    const Vector3& facing() const { return mFacing; }
    const Vector3& swoopTarget() const { return mSwoopTarget; }
    int hitPoints() const { return mHitPoints; }
    void loseHitPoint() { --mHitPoints; }

private:
    // Turns the heading towards a point at offset (ox, oz) from the ghost.
    void headTowards(float ox, float oz);
    void moveAlongHeading(float distance);

    int mIdentifier;
    Player* mPlayer;
    Model* mModel;
    Vector3 mFacing;
    Vector3 mSwoopTarget;
    int mState = Idle;
    float mRadius;
    float mScale;
    float mVerticalOffset;
    Vector3 mAmbient, mDiffuse, mSpecular;
    float mShininess;
    Vector3 mPosition;
    int mHitPoints;
    // Set while this ghost's current swoop touches the player, so one pass
    // costs one hit point however many frames the contact lasts.
    bool mHitLatch = false;
};
