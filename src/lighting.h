// Fixed-function lighting of the world: the shading set-up done once, the
// directional light and global ambient set every frame, and the material
// helper that each game object uses right before it is drawn.
#pragma once

class Vector3;

void initShading();
void enableTexturing();
void setUpLights();
// Ambient, diffuse and specular (alpha 1) and shininess of both faces.
void applyMaterial(const Vector3& ambient, const Vector3& diffuse, const Vector3& specular, float shininess);

// The gold the ghosts wear; the landmark and the gun are drawn in it too.
Vector3 goldAmbient();
Vector3 goldDiffuse();
Vector3 goldSpecular();
constexpr float kGoldShininess = 83.2f;
void applyGoldMaterial();
