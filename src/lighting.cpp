// One directional light fixed in the world, a global ambient term and the
// material set-up shared by the player, projectile, ghosts and terrain.
#include "lighting.h"

#include "maths.h"

#include <GL/gl.h>

void initShading()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
}

void enableTexturing()
{
    glEnable(GL_TEXTURE_2D);
}

void setUpLights()
{
    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    // w = 0: a direction, given under the camera's view so it stays fixed in the world.
    const GLfloat position[] = {-20.0f, 50.0f, -80.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);

    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMateriali(GL_FRONT, GL_SHININESS, 128);
    glEnable(GL_LIGHT0);

    const GLfloat globalAmbient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
}

Vector3 goldAmbient()
{
    return Vector3(0.24725f, 0.2245f, 0.0645f);
}

Vector3 goldDiffuse()
{
    return Vector3(0.34615f, 0.3143f, 0.0903f);
}

Vector3 goldSpecular()
{
    return Vector3(0.797357f, 0.723991f, 0.208006f);
}

void applyGoldMaterial()
{
    applyMaterial(goldAmbient(), goldDiffuse(), goldSpecular(), kGoldShininess);
}

void applyMaterial(const Vector3& ambient, const Vector3& diffuse, const Vector3& specular, float shininess)
{
    const GLfloat a[] = {ambient.x(), ambient.y(), ambient.z(), 1.0f};
    const GLfloat d[] = {diffuse.x(), diffuse.y(), diffuse.z(), 1.0f};
    const GLfloat s[] = {specular.x(), specular.y(), specular.z(), 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}
