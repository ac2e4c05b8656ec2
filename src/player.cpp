// Player movement, key handling, drawing and the third-person camera. Speeds
// are in units per second; terrain higher than 6 is a wall the player cannot
// step onto.
#include "player.h"

#include "lighting.h"
#include "model.h"
#include "projectile.h"
#include "terrain.h"

#include <GL/gl.h>
#include <cmath>

float gCameraDistance = 8.0f;

namespace {

// Only terrain strictly above 6 blocks a step; a height of exactly 6 can still be walked onto.
constexpr float kWallHeight = 6.0f;

// The player's shot, leaving from its position along its pitch and yaw.
Projectile* shotFrom(const Vector3& position, const Vector3& angles)
{
    // Pitch and yaw come from angles x and y, with roll 0, radius 0.1 and extra value 1; the new
    // shot starts inactive until fire() activates it.
    return new Projectile(position.x(), position.y(), position.z(), angles.x(), angles.y(), 0.0f, 0.1f, 1.0f);
}

} // namespace

Player::Player(Model* model, Terrain* terrain)
    : mModel(model), mTerrain(terrain), mAmbient(0.5f, 0.5f, 0.5f), mDiffuse(0.5f, 0.5f, 0.5f),
      mSpecular(0.5f, 0.5f, 0.5f)
{
    mProjectile = shotFrom(mPosition, mAngles);
    // Sets the starting height from the terrain without the wall test that update applies.
    mPosition.setY(mTerrain->worldHeight(mPosition.x(), mPosition.z()));
}

Player::~Player()
{
    delete mProjectile;
}

void Player::update(double dt)
{
    float s = mSpeed;
    // Exactly one of forward/back together with exactly one of left/right is a diagonal; dividing
    // by sqrt 2 keeps its length equal to a straight step (speed 10 gives about 7.07 on each
    // axis).
    if (mForward != mBack && mLeft != mRight)
        s = s / std::sqrt(2.0f);
    if (mBack)
        s = s * 0.9f;

    // The whole step is tested at its end point, so a move into a wall is dropped entirely rather
    // than slid along.
    Vector3 remembered = mPosition;
    float a = degreesToRadians(mAngles.y());
    // For example, dt 0.1 at speed 10 with only forward held moves the player 1 unit.
    float step = static_cast<float>(dt) * s;
    float sinA = std::sin(a), cosA = std::cos(a);
    if (mForward)
    {
        mPosition.addX(step * -sinA);
        mPosition.addZ(step * cosA);
    }
    if (mLeft)
    {
        mPosition.addX(step * cosA);
        mPosition.addZ(step * sinA);
    }
    if (mRight)
    {
        mPosition.addX(step * -cosA);
        mPosition.addZ(step * -sinA);
    }
    if (mBack)
    {
        mPosition.addX(step * sinA);
        mPosition.addZ(step * -cosA);
    }

    float h = mTerrain->worldHeight(mPosition.x(), mPosition.z());
    if (h > kWallHeight)
        mPosition = remembered;
    else
        mPosition.setY(h);

    // Forward and back share state 0, and 4 is used when no single direction wins; forward plus
    // left gives 0 because forward and back are checked first.
    int state = 4;
    if (mForward && !mBack)
        state = 0;
    else if (mBack && !mForward)
        state = 0;
    else if (mLeft && !mRight)
        state = 2;
    else if (mRight && !mLeft)
        state = 3;
    mModel->setAnimationState(state);
}

void Player::draw() const
{
    applyMaterial();
    glPushMatrix();
    float a = degreesToRadians(mAngles.y());
    // The character stands a little to the player's left of the camera's line.
    glTranslatef(0.45f * std::cos(a), 0.0f, 0.45f * std::sin(a));
    glTranslatef(mPosition.x(), mPosition.y(), mPosition.z());
    glRotatef(-mAngles.y(), 0.0f, 1.0f, 0.0f);
    glPushMatrix();
    // The scale sits in its own push so it shrinks only the model, not later drawing.
    glScalef(0.3f, 0.3f, 0.3f);
    mModel->draw();
    glPopMatrix();
    glPopMatrix();
}

bool Player::loseHitPoint()
{
    if (mHitPoints <= 0)
        return false;
    --mHitPoints;
    return true;
}

void Player::fire()
{
    // Any pointer taken earlier from projectile() points at a deleted shot after this.
    delete mProjectile;
    mProjectile = shotFrom(mPosition, mAngles);
    mProjectile->setActive(true);
}

void Player::applyMaterial() const
{
    ::applyMaterial(mAmbient, mDiffuse, mSpecular, mShininess);
}

bool* Player::heldKeyFlag(unsigned char key)
{
    switch (key)
    {
    case 'w': return &mForward;
    case 'a': return &mLeft;
    case 'd': return &mRight;
    case 's': return &mBack;
    case 'p': return &mPaused;
    default: return nullptr;
    }
}

void Player::keyDown(unsigned char key, int, int)
{
    if (key == 'r')
        mSpeed = (mSpeed == 10.0f) ? 30.0f : 10.0f;
    else if (bool* held = heldKeyFlag(key))
        *held = true;
}

void Player::keyUp(unsigned char key, int, int)
{
    if (bool* held = heldKeyFlag(key))
        *held = false;
}

CameraPlacement placeCamera(const Player& player, float distance)
{
    const Vector3& p = player.position();
    float pitch = player.angles().x(), yaw = player.angles().y();
    CameraPlacement c;
    c.target = Vector3(p.x(), p.y() + 2.0f * player.getEyeHeight(), p.z());

    Matrix4 m;
    // The point (0, 0, -distance) is pitched, turned by -yaw and moved to the target, and
    // m[12..14] give where it lands; with both angles 0 it is the target moved 8 back along z.
    m = m.preMultiply(Matrix4::translation(0.0f, 0.0f, -distance));
    m = m.preMultiply(Matrix4::rotationX(pitch));
    m = m.preMultiply(Matrix4::rotationY(-yaw));
    m = m.preMultiply(Matrix4::translation(c.target.x(), c.target.y(), c.target.z()));
    c.eye = Vector3(m[12], m[13], m[14]);

    Matrix4 r;
    // This is the same rotation with no translation, so up tilts with the pitch.
    r = r.preMultiply(Matrix4::rotationX(pitch));
    r = r.preMultiply(Matrix4::rotationY(-yaw));
    c.up = r.transformPoint(Vector3(0.0f, 1.0f, 0.0f)).normalized();
    return c;
}
