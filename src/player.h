// Player: the avatar the user steers over the terrain, with the movement
// flags the keys set, the pitch and yaw the mouse sets, hit points, the one
// projectile it owns, and the third-person camera placed behind it.
#pragma once

#include "maths.h"

class Model;
class Projectile;
class Terrain;

// How far the camera sits behind the player's target point.
extern float gCameraDistance;

class Player
{
public:
    Player(Model* model, Terrain* terrain);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void update(double dt);
    void draw() const;
    void fire();
    float getEyeHeight() const { return mEyeHeight; }
    void applyMaterial() const;
    void keyDown(unsigned char key, int x, int y);
    void keyUp(unsigned char key, int x, int y);

    const Vector3& position() const { return mPosition; }
    Vector3& position() { return mPosition; }
    // x: pitch, y: yaw, in degrees.
    const Vector3& angles() const { return mAngles; }
    Vector3& angles() { return mAngles; }
    float speed() const { return mSpeed; }
    int hitPoints() const { return mHitPoints; }
    // Takes one hit point; answers false, taking none, once none are left.
    bool loseHitPoint();
    bool isPaused() const { return mPaused; }
    Projectile* projectile() const { return mProjectile; }

    bool forward() const { return mForward; }
    bool left() const { return mLeft; }
    bool right() const { return mRight; }
    bool back() const { return mBack; }

private:
    // The flag a key holds while it is down, or null for a key that holds none.
    bool* heldKeyFlag(unsigned char key);

    bool mForward = false, mLeft = false, mRight = false, mBack = false;
    Model* mModel;
    Terrain* mTerrain;
    float mSpeed = 10.0f;
    float mEyeHeight = 2.0f;
    Vector3 mAmbient, mDiffuse, mSpecular;
    float mShininess = 63.2f;
    int mHitPoints = 5;
    Projectile* mProjectile = nullptr;
    Vector3 mPosition;
    Vector3 mAngles;
    bool mPaused = false;
};

// The camera behind and above the player: the eye, the target (twice the eye
// height above the feet) and the camera's own unit up direction.
struct CameraPlacement
{
    Vector3 eye;
    Vector3 target;
    Vector3 up;
};
CameraPlacement placeCamera(const Player& player, float distance);
