// Projectile flight. The drift terms are added once per update whatever the
// frame time, so a shot rises faster at higher frame rates.
#include "projectile.h"

#include "lighting.h"

#include <GL/glut.h>
#include <cmath>

Projectile::Projectile(float x, float y, float z, float pitch, float yaw, float roll, float radius, float extraValue)
    : mRadius(radius), mExtraValue(extraValue), mAmbient(0.24725f, 0.1995f, 0.0745f),
      mDiffuse(0.75164f, 0.60648f, 0.22648f), mSpecular(0.628281f, 0.555802f, 0.366065f), mShininess(51.2f),
      mPosition(x, y, z), mAngles(pitch, yaw, roll)
{
}

void Projectile::update(double dt)
{
    // The range test uses the position before this step, and an inactive shot still moves.
    if (mPosition.distance(Vector3(0.0f, 0.0f, 0.0f)) > 250.0f)
        mActive = false;
    float yaw = degreesToRadians(mAngles.y());
    float pitch = degreesToRadians(mAngles.x());
    float t = static_cast<float>(dt);
    // With dt 0.02 and both angles 0 the step is (0.01, 0.03, 1.01); a positive pitch sends the
    // shot downward.
    mStep.set(-std::sin(yaw) * t * 50.0f + 0.01f, -std::sin(pitch) * t * 50.0f + 0.03f,
              std::cos(yaw) * t * 50.0f + 0.01f);
    mPosition.addX(mStep.x());
    mPosition.addZ(mStep.z());
    mPosition.addY(mStep.y());
}

void Projectile::draw() const
{
    applyMaterial();
    glPushMatrix();
    // The draw offsets exist only here, so the sphere appears 3 units above the position that
    // update and position() report.
    glTranslatef(mPosition.x() + mDrawOffsetX, mPosition.y() + mDrawOffsetY, mPosition.z());
    glColor3f(1.0f, 1.0f, 1.0f);
    glutSolidSphere(mRadius, 10, 10);
    glPopMatrix();
}

void Projectile::applyMaterial() const
{
    ::applyMaterial(mAmbient, mDiffuse, mSpecular, mShininess);
}
