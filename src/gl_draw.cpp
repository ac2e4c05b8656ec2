// Immediate-mode OpenGL drawing of models: mesh polygons, textured from their
// texture record's own texture object or drawn as outlines, and the wire glyphs
// of the other node kinds. Indices read from a file are checked against the
// arrays they index before anything is handed to OpenGL.
#include "gl_draw.h"

#include "texture_record.h"

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr KFbxLayerElement::ELayerElementType kDiffuse = KFbxLayerElement::eDIFFUSE_TEXTURES;

// The camera glyph's side outline, (x, y) points drawn at both of its z depths.
constexpr double kCameraOutline[10][2] = {{0, 5.5},    {-3, 4.5},   {-3, 7.5},  {-6, 10.5}, {-23, 10.5},
                                          {-23, -4.5}, {-20, -7.5}, {-3, -7.5}, {-3, -4.5}, {0, -5.5}};
constexpr double kCameraHalfDepth = 4.5;

constexpr double kSpotLength = 15.0;
constexpr double kLightSphereRadius = 10.0;
constexpr double kCrossHalfSize = 3.0;
constexpr double kMarkerSize = 2.0;

constexpr int kGridHalfSize = 500;
constexpr int kGridStep = 20;
constexpr int kGridLabelStep = 100;

// Answers the first entry of layer 0's diffuse texture element, or null when the layer, the
// element or its entries are missing.
KFbxTexture* meshDiffuseTexture(KFbxLayer* layer)
{
    KFbxLayerElementTexture* textures = layer ? layer->GetDiffuseTextures() : nullptr;
    if (!textures)
        return nullptr;
    // One texture for the whole mesh; the element keeps these modes afterwards.
    textures->SetMappingMode(KFbxLayerElement::eALL_SAME);
    textures->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // An empty direct array has no first entry to read, so the mesh gets no texture.
    if (textures->GetDirectArray().GetCount() == 0)
        return nullptr;
    // The direct array holds texture pointers, so its data is read as an array of KFbxTexture
    // pointers and the first one taken.
    return *static_cast<KFbxTexture* const*>(textures->GetDirectArray().GetData());
}

// The normal a polygon vertex takes from the element, read through its mapping
// and reference modes; null when the element gives it none. An element
// without a mapping of its own is read by control point; a normal per edge
// names no corner, so it gives none.
const KVector4* elementNormal(const KFbxLayerElementNormal* element, int controlPoint, int polygonVertex, int polygon)
{
    if (!element)
        return nullptr;
    int i = controlPoint;
    switch (element->GetMappingMode())
    {
    case KFbxLayerElement::eNONE:
    case KFbxLayerElement::eBY_CONTROL_POINT: break;
    case KFbxLayerElement::eBY_POLYGON_VERTEX: i = polygonVertex; break;
    // A per-polygon normal is shared by every vertex of that polygon; eALL_SAME reads entry 0 for
    // every vertex.
    case KFbxLayerElement::eBY_POLYGON: i = polygon; break;
    case KFbxLayerElement::eALL_SAME: i = 0; break;
    default: return nullptr;
    }
    switch (element->GetReferenceMode())
    {
    case KFbxLayerElement::eDIRECT: break;
    // The index array maps the chosen index to a direct-array entry. For example, by polygon
    // vertex, vertex 5 with index entry 2 reads direct entry 2. Both lookups are range-checked
    // because the values come from the file.
    case KFbxLayerElement::eINDEX_TO_DIRECT:
    {
        const KDynamicArray& indices = element->GetIndexArray();
        if (i < 0 || i >= indices.GetCount())
            return nullptr;
        i = static_cast<const int*>(indices.GetData())[i];
        break;
    }
    default: return nullptr;
    }
    const KDynamicArray& direct = element->GetDirectArray();
    if (i < 0 || i >= direct.GetCount())
        return nullptr;
    return static_cast<const KVector4*>(direct.GetData()) + i;
}

// The first record serving the texture whose image can be uploaded.
TextureRecord* findRecord(KPointerArray* records, KFbxTexture* texture)
{
    if (!records || !texture)
        return nullptr;
    TextureRecord* record = TextureRecordArray::Find(*records, texture);
    // A record with no pixels or a zero side cannot be uploaded, and a side above INT_MAX would
    // not survive the GLsizei casts in bindRecordTexture. Such a record counts as none, and the
    // mesh is drawn as outlines.
    const bool drawable = record && record->pixels && record->width > 0 && record->height > 0 &&
                          record->width <= INT_MAX && record->height <= INT_MAX;
    return drawable ? record : nullptr;
}

// Binds the record's texture object, creating it and uploading the image on
// the record's first textured draw.
void bindRecordTexture(TextureRecord& record)
{
    // GL never hands out texture name 0, so 0 means no object yet. Any other value is reused, and
    // each record's image is uploaded once.
    if (record.glTexture != 0)
    {
        glBindTexture(GL_TEXTURE_2D, record.glTexture);
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    record.glTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded. The default minifying filter needs mipmaps and would leave the
    // texture incomplete, so nearest filtering is set for both filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Rows of 24-bit pixels are packed without padding.
    GLint alignment = 4;
    // The current unpack alignment is saved here and put back after the upload, so other uploads
    // keep their setting.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Internal format 3 asks for three components. GL_BGR_EXT reads each pixel's bytes as blue,
    // green, red.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, static_cast<GLsizei>(record.width), static_cast<GLsizei>(record.height), 0,
                 GL_BGR_EXT, GL_UNSIGNED_BYTE, record.pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Emits one segment's two vertices; callers wrap it in glBegin(GL_LINES) and glEnd.
void drawLine(double x0, double y0, double z0, double x1, double y1, double z1)
{
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
}

void drawStrokeLabel(const std::string& text, double x, double y, double z)
{
    glPushMatrix();
    glTranslated(x, y, z);
    // The -90 degree turn about x lays the text flat on the ground plane with its up along -z. The
    // 0.03 scale shrinks stroke-font units to grid units.
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(0.03f, 0.03f, 0.03f);
    for (char c : text)
        glutStrokeCharacter(GLUT_STROKE_ROMAN, c);
    glPopMatrix();
}

} // namespace

// Draws every polygon of the mesh at the positions in points, under transform. Polygons are filled
// and textured only when shadingMode is kShadingTextured, the mesh has diffuse UVs and a drawable
// record serves its layer-0 texture; otherwise each polygon is a line loop.
void drawMeshPolygons(const KTransformMatrix& transform, KFbxMesh* mesh, const KVector4* points, int shadingMode,
                      KPointerArray* records)
{
    if (!mesh)
        return;
    // UV count, UV array and UV element below are all read from the diffuse channel.
    const int uvCount = mesh->GetTextureUVCount(kDiffuse);
    // Without UVs there is nothing to map a texture with, so shading drops to 0 and outlines are
    // drawn.
    if (shadingMode == kShadingTextured && uvCount == 0)
        shadingMode = 0;

    KFbxLayer* layer = mesh->GetLayer(0);
    const KVector2* uvs = mesh->GetTextureUVs(kDiffuse);
    KFbxLayerElementUV* uvElement = layer ? layer->GetUVs(kDiffuse) : nullptr;
    // Decides below whether a vertex's UV index comes from its polygon vertex or is its control
    // point.
    const int uvMapping = uvElement ? uvElement->GetMappingMode() : KFbxLayerElement::eNONE;

    TextureRecord* record = nullptr;
    if (shadingMode == kShadingTextured)
        record = findRecord(records, meshDiffuseTexture(layer));
    const bool textured = record != nullptr;

    const KFbxLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
    // With no points array the count is 0, so every vertex fails the range check and each polygon
    // is begun and ended with no vertices.
    const int pointCount = points ? mesh->GetControlPointsCount() : 0;

    glPushMatrix();
    glLineWidth(2.0f);
    // OpenGL reads the 16 values in column order; drawLimbLine takes elements 12 to 14 as the
    // translation on the same layout.
    glMultMatrixd(transform.mData);

    GLint previousTexture = 0;
    if (textured)
    {
        // The binding in place is saved so it can be restored after the mesh.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
        glEnable(GL_TEXTURE_2D);
        bindRecordTexture(*record);
        // Modulate multiplies each texel by the current colour and lighting.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    // A vertex naming a point beyond the points is left out of its polygon; a
    // normal or UV index beyond its array sends no normal or UV, so the vertex
    // keeps the one sent before it.
    int polygonVertex = 0;
    for (int polygon = 0; polygon < mesh->GetPolygonCount(); ++polygon)
    {
        const int size = mesh->GetPolygonSize(polygon);
        glBegin(textured ? GL_POLYGON : GL_LINE_LOOP);
        // polygonVertex counts every vertex, skipped ones included, because it is stepped in the
        // loop header. That keeps it the running index into per-polygon-vertex normal arrays.
        for (int k = 0; k < size; ++k, ++polygonVertex)
        {
            const int c = mesh->GetPolygonVertex(polygon, k);
            if (c < 0 || c >= pointCount)
                continue;
            if (const KVector4* normal = elementNormal(normals, c, polygonVertex, polygon))
                glNormal3dv(normal->mData);
            if (textured)
            {
                // By-polygon-vertex UVs use the mesh's UV index for that corner; any other mapping
                // reads the UV at the control point's index.
                const int u = uvMapping == KFbxLayerElement::eBY_POLYGON_VERTEX
                                  ? mesh->GetTextureUVIndex(polygon, k, kDiffuse)
                                  : c;
                if (u >= 0 && u < uvCount)
                    glTexCoord2dv(uvs[u].mData);
            }
            glVertex3dv(points[c].mData);
        }
        glEnd();
    }

    if (textured)
    {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    }
    glPopMatrix();
}

void drawMarkerGlyph(const KTransformMatrix& transform)
{
    glPushMatrix();
    glMultMatrixd(transform.mData);
    glColor3d(0.0, 1.0, 1.0);
    glLineWidth(1.0f);
    // A cube of side 2 centred on the node's origin.
    glutWireCube(kMarkerSize);
    glPopMatrix();
}

void drawLimbLine(const KTransformMatrix& parent, const KTransformMatrix& node)
{
    glColor3d(1.0, 0.0, 0.0);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    // Elements 12 to 14 of each matrix are its translation, so the line joins the two nodes'
    // origins. It is drawn in the current model-view without multiplying either transform.
    glVertex3d(parent.mData[12], parent.mData[13], parent.mData[14]);
    glVertex3d(node.mData[12], node.mData[13], node.mData[14]);
    glEnd();
}

void drawCameraGlyph(const KTransformMatrix& transform, double roll)
{
    glPushMatrix();
    glMultMatrixd(transform.mData);
    glColor3d(1.0, 1.0, 1.0);
    glLineWidth(1.0f);
    // The roll turns the glyph about its own x axis, applied after the node's transform.
    glRotated(roll, 1.0, 0.0, 0.0);
    for (double z : {kCameraHalfDepth, -kCameraHalfDepth})
    {
        glBegin(GL_LINE_LOOP);
        for (const auto& point : kCameraOutline)
            glVertex3d(point[0], point[1], z);
        glEnd();
    }
    // Ten segments join each outline point across the glyph's depth.
    glBegin(GL_LINES);
    for (const auto& point : kCameraOutline)
        drawLine(point[0], point[1], -kCameraHalfDepth, point[0], point[1], kCameraHalfDepth);
    glEnd();
    glPopMatrix();
}

void drawLightGlyph(const KTransformMatrix& transform, KFbxLight* light, const KFbxColor& colour, double coneAngle)
{
    glPushMatrix();
    glMultMatrixd(transform.mData);
    glColor3d(colour.mRed, colour.mGreen, colour.mBlue);
    glLineWidth(1.0f);
    if (light && light->GetLightType() == KFbxLight::eSPOT)
        glutWireCone(std::tan(3.1416 * coneAngle / 180.0 / 2.0) * kSpotLength, kSpotLength, 18, 1);
    else
        glutWireSphere(kLightSphereRadius, 10, 10);
    glPopMatrix();
}

void drawCrossGlyph(const KTransformMatrix& transform)
{
    glPushMatrix();
    glMultMatrixd(transform.mData);
    glColor3d(1.0, 1.0, 1.0);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    drawLine(-kCrossHalfSize, 0, 0, kCrossHalfSize, 0, 0);
    drawLine(0, -kCrossHalfSize, 0, 0, kCrossHalfSize, 0);
    drawLine(0, 0, -kCrossHalfSize, 0, 0, kCrossHalfSize);
    glEnd();
    glPopMatrix();
}

// Draws the same grid as drawLabelledGrid.
void renderReferenceGrid(const KTransformMatrix& transform)
{
    drawLabelledGrid(transform);
}

void drawLabelledGrid(const KTransformMatrix& transform)
{
    glPushMatrix();
    glMultMatrixd(transform.mData);
    glColor3d(0.3, 0.3, 0.3);
    glLineWidth(1.0f);
    // From -500 to 500 in steps of 20 gives 51 lines along each axis. The 11 at multiples of 100
    // are drawn 2 wide.
    for (int i = -kGridHalfSize; i <= kGridHalfSize; i += kGridStep)
    {
        // Line width cannot change between glBegin and glEnd: one pair each.
        glLineWidth(i % kGridLabelStep == 0 ? 2.0f : 1.0f);
        glBegin(GL_LINES);
        drawLine(i, 0, -kGridHalfSize, i, 0, kGridHalfSize);
        drawLine(-kGridHalfSize, 0, i, kGridHalfSize, 0, i);
        glEnd();
    }
    // The origin gets a single "0". Each other multiple of 100 gets an "X: i" label beside its x
    // line and a "Z: i" label beside its z line, offset 1 in x and -2 in z.
    for (int i = -kGridHalfSize; i <= kGridHalfSize; i += kGridLabelStep)
    {
        if (i == 0)
        {
            drawStrokeLabel("0", 1, 0, -2);
            continue;
        }
        drawStrokeLabel("X: " + std::to_string(i), i + 1, 0, -2);
        drawStrokeLabel("Z: " + std::to_string(i), 1, 0, i - 2);
    }
    glPopMatrix();
}

// Replaces the projection and then the model-view matrix, leaving model-view current. Only the
// first three components of eye, centre and up are read.
void setPerspectiveCamera(double fieldOfView, double aspect, double nearPlane, double farPlane, const KVector4& eye,
                          const KVector4& centre, const KVector4& up)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
}

// The same as setPerspectiveCamera with a parallel projection over the given box.
void setOrthogonalCamera(double left, double right, double bottom, double top, double nearPlane, double farPlane,
                         const KVector4& eye, const KVector4& centre, const KVector4& up)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
}

void getWindowSize(int& width, int& height)
{
    // Sizes come from GLUT's current window in pixels.
    width = glutGet(GLUT_WINDOW_WIDTH);
    height = glutGet(GLUT_WINDOW_HEIGHT);
}
