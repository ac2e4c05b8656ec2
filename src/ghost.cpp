// The ghosts' state machine, bobbing and hit test. Headings come from atan2
// and a swoop step never passes its target, so slow frames cannot make a
// ghost circle its target for ever.
#include "ghost.h"

#include "lighting.h"
#include "model.h"
#include "player.h"
#include "projectile.h"

#include <GL/glut.h>
#include <cmath>
#include <iostream>

float gGhostBobOffset = 1.0f;
bool gGhostBobUp = false;

namespace {

constexpr float kNoticeDistance = 25.0f;
constexpr float kSwoopDistance = 13.0f;
constexpr float kContactDistance = 2.5f;
constexpr float kTargetReached = 0.6f;
constexpr float kApproachSpeed = 12.0f;
constexpr float kSwoopSpeed = 23.0f;

} // namespace

Ghost::Ghost(int identifier, Player* player, float x, float y, float z, float scale, Model* model, int hitPoints,
             float verticalOffset)
    : mIdentifier(identifier), mPlayer(player), mModel(model), mRadius(scale * 11.0f), mScale(scale),
      mVerticalOffset(verticalOffset), mAmbient(goldAmbient()), mDiffuse(goldDiffuse()), mSpecular(goldSpecular()),
      mShininess(kGoldShininess), mPosition(x, y, z), mHitPoints(hitPoints)
{
}

void Ghost::headTowards(float ox, float oz)
{
    // The heading h makes (-sin h, -cos h) point along (ox, oz); kept in
    // -90 to 270 degrees, the range the arctangent form gives.
    float h = radiansToDegrees(std::atan2(-ox, -oz));
    if (h < -90.0f)
        h += 360.0f;
    mFacing.setY(h);
}

void Ghost::moveAlongHeading(float distance)
{
    float h = degreesToRadians(mFacing.y());
    mPosition.addX(-std::sin(h) * distance);
    mPosition.addZ(-std::cos(h) * distance);
}

void Ghost::update(double dt)
{
    const Vector3& p = mPlayer->position();
    float dx = p.x() - mPosition.x();
    float dy = p.y() - (mPosition.y() - mVerticalOffset);
    float dz = p.z() - mPosition.z();
    float dist = std::sqrt(dx * dx + dz * dz);
    float t = static_cast<float>(dt);

    switch (mState)
    {
    case Idle:
        if (dist <= kNoticeDistance)
            mState = Approaching;
        break;
    case Approaching:
        // On top of the player there is no direction to go; stay put this frame.
        if (dist > 0.0f)
        {
            headTowards(dx, dz);
            moveAlongHeading(kApproachSpeed * t);
        }
        if (dist <= kSwoopDistance)
        {
            mState = Swooping;
            mSwoopTarget = p + Vector3(dx, dy, dz) * 0.99f;
        }
        else if (dist > kNoticeDistance)
        {
            mState = Idle;
        }
        break;
    case Swooping:
    {
        float tx = mSwoopTarget.x() - mPosition.x();
        float tz = mSwoopTarget.z() - mPosition.z();
        float tdist = std::sqrt(tx * tx + tz * tz);
        if (tdist > 0.0f)
        {
            headTowards(tx, tz);
            moveAlongHeading(std::fmin(kSwoopSpeed * t, tdist));
        }
        if (dist < kContactDistance)
        {
            if (!mHitLatch)
            {
                mHitLatch = true;
                // A dead player takes no more hits.
                if (mPlayer->loseHitPoint())
                    std::cout << "\nyou've been hit by a ghost! \n" << std::endl;
            }
        }
        else
        {
            mHitLatch = false;
        }
        if (tdist < kTargetReached)
        {
            if (dist > kSwoopDistance)
            {
                mState = Approaching;
            }
            else if (dist > 0.0f)
            {
                headTowards(dx, dz);
                mSwoopTarget = p + Vector3(dx, dy, dz) * kSwoopDistance / dist;
            }
        }
        break;
    }
    default: break;
    }
}

void Ghost::draw()
{
    // The step is the float 0.1 added in double precision.
    if (!gGhostBobUp)
    {
        gGhostBobOffset = static_cast<float>(static_cast<double>(gGhostBobOffset) - static_cast<double>(0.1f));
        if (gGhostBobOffset < -1.0f)
            gGhostBobUp = true;
    }
    else
    {
        gGhostBobOffset = static_cast<float>(static_cast<double>(gGhostBobOffset) + static_cast<double>(0.1f));
        if (gGhostBobOffset > 1.0f)
            gGhostBobUp = false;
    }
    mPosition.addY(gGhostBobOffset);

    applyMaterial();
    glPushMatrix();
    glTranslatef(mPosition.x(), mPosition.y() + mVerticalOffset, mPosition.z());
    glRotatef(mFacing.y() + 180.0f, 0.0f, 1.0f, 0.0f);
    glPushMatrix();
    glScalef(mScale, mScale, mScale);
    mModel->draw();
    glPopMatrix();
    glPopMatrix();
}

bool Ghost::containsProjectile() const
{
    // The sphere sits one radius above the body's base; the shot is taken
    // where it is drawn.
    const Projectile* shot = mPlayer->projectile();
    const Vector3& q = shot->position();
    Vector3 d(mPosition.x() - (q.x() + shot->getDrawOffsetX()),
              (mPosition.y() + mVerticalOffset + mRadius) - (q.y() + shot->getDrawOffsetY()), mPosition.z() - q.z());
    return d.length() < mRadius;
}

bool Ghost::isHitBy() const
{
    if (!containsProjectile())
        return false;
    glPushMatrix();
    glTranslatef(mPosition.x(), mPosition.y() + mVerticalOffset, mPosition.z());
    glTranslatef(0.0f, mRadius, 0.0f);
    glutWireSphere(mRadius, 10, 10);
    glPopMatrix();
    return true;
}

void Ghost::applyMaterial() const
{
    ::applyMaterial(mAmbient, mDiffuse, mSpecular, mShininess);
}
