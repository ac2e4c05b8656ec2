// Mesh deformation for drawing: each draw copies a mesh's control points and
// moves the copy for the clock's time, either from its vertex cache or by its
// shapes and then its skins, then hands it to the polygon drawing. The mesh
// itself is never changed.
#include "mesh_deform.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "gl_draw.h"
#include "node_transform.h"

namespace {

constexpr int kMatrixElements = 16;
// A shape channel's curve holds percent.
constexpr double kShapeWeightScale = 100.0;

KFbxVertexCacheDeformer* firstVertexCacheDeformer(KFbxMesh* mesh)
{
    if (mesh->GetDeformerCountOfType(KFbxDeformer::eVERTEX_CACHE) <= 0)
    {
        return nullptr;
    }
    return static_cast<KFbxVertexCacheDeformer*>(mesh->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE));
}

int totalClusterCount(KFbxMesh* mesh)
{
    int total = 0;
    const int skins = mesh->GetDeformerCountOfType(KFbxDeformer::eSKIN);
    for (int s = 0; s < skins; ++s)
    {
        if (auto* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(s, KFbxDeformer::eSKIN)))
        {
            total += skin->GetClusterCount();
        }
    }
    return total;
}

// The link mode of the whole mesh. The first skin may have no cluster while a
// later one has some; the first cluster of any skin then decides, so that such
// a mesh is skinned the way its clusters were made.
KFbxCluster::ELinkMode meshLinkMode(KFbxMesh* mesh)
{
    const int skins = mesh->GetDeformerCountOfType(KFbxDeformer::eSKIN);
    for (int s = 0; s < skins; ++s)
    {
        auto* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(s, KFbxDeformer::eSKIN));
        if (KFbxCluster* cluster = skin ? skin->GetCluster(0) : nullptr)
        {
            return cluster->GetLinkMode();
        }
    }
    return KFbxCluster::eNORMALIZE;
}

void setAllElements(KTransformMatrix& matrix, double value)
{
    for (double& element : matrix.mData)
    {
        element = value;
    }
}

// A bone scaled unevenly and turned, or a node that inherits such a parent's
// scaling, has sheared axes, and so has any product with it: the no-shear
// inverse would misplace the skin. A singular matrix (a bone scaled to zero)
// keeps the no-shear inverse, which leaves its flat axis at zero.
KTransformMatrix exactInverse(const KTransformMatrix& matrix)
{
    KTransformMatrix inverse;
    if (!MatrixInverse4x4(inverse.mData, matrix.mData))
    {
        return matrix.Inverse();
    }
    return inverse;
}

// Cluster matrices that hold the link's movement since binding, in the space of
// the mesh's points.
KTransformMatrix clusterDeformation(KFbxCluster* cluster, KFbxCluster::ELinkMode linkMode,
                                    const KTransformMatrix& global, KFbxMesh* mesh, KTime time, KFbxPose* pose)
{
    KTransformMatrix refInit;
    KTransformMatrix refCurrent;
    KFbxNode* associate = cluster->GetAssociateModel();
    if (linkMode == KFbxCluster::eADDITIVE && associate)
    {
        cluster->GetTransformAssociateModelMatrix(refInit);
        refCurrent = globalTransformInPose(associate, time, pose, nullptr) * geometricOffsetMatrix(associate);
    }
    else
    {
        cluster->GetTransformMatrix(refInit);
        if (KFbxNode* meshNode = mesh->GetNode())
        {
            refInit = refInit * geometricOffsetMatrix(meshNode);
        }
        refCurrent = global;
    }
    KTransformMatrix linkInit;
    cluster->GetTransformLinkMatrix(linkInit);
    const KTransformMatrix linkCurrent = globalTransformInPose(cluster->GetLink(), time, pose, nullptr);

    const KTransformMatrix relInit = exactInverse(linkInit) * refInit;
    const KTransformMatrix relCurrentInverse = exactInverse(linkCurrent) * refCurrent;
    return exactInverse(relCurrentInverse) * relInit;
}

// Reads the sample of an MC cache channel into x, y, z doubles, whichever
// vector type the channel stores.
bool readChannelSample(KFbxCache* cache, int channel, KTime time, unsigned int count, std::vector<double>& buffer)
{
    int dataType = 0;
    if (!cache->GetChannelDataType(channel, dataType))
    {
        return false;
    }
    if (dataType == awCacheChannel::kTypeDoubleVectorArray)
    {
        return cache->Read(channel, time, buffer.data(), count);
    }
    if (dataType == awCacheChannel::kTypeFloatVectorArray)
    {
        std::vector<float> floats(buffer.size());
        if (!cache->Read(channel, time, floats.data(), count))
        {
            return false;
        }
        for (size_t i = 0; i < floats.size(); ++i)
        {
            buffer[i] = floats[i];
        }
        return true;
    }
    return false;
}

} // namespace

KPointerArray* gCurrentTextures = nullptr;

void multiplyAllElements(KTransformMatrix& matrix, double factor)
{
    for (double& element : matrix.mData)
    {
        element *= factor;
    }
}

void increaseDiagonal(KTransformMatrix& matrix, double value)
{
    matrix.mData[0] += value;
    matrix.mData[5] += value;
    matrix.mData[10] += value;
    matrix.mData[15] += value;
}

void accumulateMatrix(KTransformMatrix& matrix, const KTransformMatrix& other)
{
    for (int i = 0; i < kMatrixElements; ++i)
    {
        matrix.mData[i] += other.mData[i];
    }
}

std::vector<KVector4> deformedControlPoints(KFbxNode* node, KTime time, const KTransformMatrix& global, KFbxPose* pose)
{
    KFbxNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
    if (!attribute || attribute->GetAttributeType() != KFbxNodeAttribute::eMESH)
    {
        return {};
    }
    auto* mesh = static_cast<KFbxMesh*>(attribute);
    const int count = mesh->GetControlPointsCount();
    const KVector4* source = mesh->GetControlPoints();
    if (count <= 0 || !source)
    {
        return {};
    }
    std::vector<KVector4> points(source, source + count);

    KFbxVertexCacheDeformer* cacheDeformer = firstVertexCacheDeformer(mesh);
    if (cacheDeformer && cacheDeformer->IsActive())
    {
        // Without a cache object, or when the read fails, the mesh keeps its
        // own points: shapes and skins were made for the uncached mesh.
        readCachedVertices(mesh, time, points.data());
        return points;
    }
    if (mesh->GetShapeCount() > 0)
    {
        applyShapeBlending(node, mesh, time, points.data());
    }
    if (totalClusterCount(mesh) > 0)
    {
        applySkinDeformation(global, mesh, time, points.data(), pose);
    }
    return points;
}

void renderMeshNode(KFbxNode* node, KTime time, const KTransformMatrix& global, KFbxPose* pose)
{
    const std::vector<KVector4> points = deformedControlPoints(node, time, global, pose);
    if (points.empty())
    {
        return;
    }
    auto* mesh = static_cast<KFbxMesh*>(node->GetNodeAttribute());
    drawMeshPolygons(global, mesh, points.data(), kShadingTextured, gCurrentTextures);
}

void readCachedVertices(KFbxMesh* mesh, KTime time, KVector4* points)
{
    KFbxVertexCacheDeformer* deformer = firstVertexCacheDeformer(mesh);
    KFbxCache* cache = deformer ? deformer->GetCache() : nullptr;
    const int count = mesh->GetControlPointsCount();
    if (!cache || count <= 0)
    {
        return;
    }
    const auto pointCount = static_cast<unsigned int>(count);
    std::vector<double> buffer(static_cast<size_t>(pointCount) * 3);

    bool read = false;
    if (cache->GetCacheFileFormat() == KFbxCache::eMC)
    {
        const int channel = cache->GetChannelIndex(deformer->GetCacheChannel().Buffer());
        if (channel >= 0)
        {
            read = readChannelSample(cache, channel, time, pointCount, buffer);
        }
    }
    else
    {
        const int64_t frame = time.GetFrame(true, KTime::eMODE_DEFAULT);
        if (frame >= std::numeric_limits<int>::min() && frame <= std::numeric_limits<int>::max())
        {
            read = cache->ReadFrame(static_cast<int>(frame), buffer.data(), pointCount);
        }
    }
    if (!read)
    {
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        const size_t at = static_cast<size_t>(j) * 3;
        points[j][0] = buffer[at];
        points[j][1] = buffer[at + 1];
        points[j][2] = buffer[at + 2];
    }
}

void applyShapeBlending(KFbxNode* node, KFbxMesh* mesh, KTime time, KVector4* points)
{
    const int count = mesh->GetControlPointsCount();
    if (count <= 0)
    {
        return;
    }
    // Every shape's difference is taken against the points as they were before
    // blending, so the order of the shapes does not matter.
    const std::vector<KVector4> base(points, points + count);
    KFbxTakeNode* takeNode = node ? node->GetCurrentTakeNode() : nullptr;
    for (int i = 0; i < mesh->GetShapeCount(); ++i)
    {
        const KFbxShape* shape = mesh->GetShape(i);
        // A shape without a curve in this take does not show.
        KFCurve* curve = takeNode ? mesh->GetShapeChannel(takeNode, i) : nullptr;
        if (!shape || !curve)
        {
            continue;
        }
        const double weight = curve->Evaluate(time) / kShapeWeightScale;
        const KVector4* target = shape->GetControlPoints();
        // A shape with fewer points than the mesh moves only the points it has.
        const int blended = target ? std::min(count, shape->GetControlPointsCount()) : 0;
        for (int j = 0; j < blended; ++j)
        {
            points[j] += (target[j] - base[j]) * weight;
        }
    }
}

void applySkinDeformation(const KTransformMatrix& global, KFbxMesh* mesh, KTime time, KVector4* points, KFbxPose* pose)
{
    const int count = mesh->GetControlPointsCount();
    if (count <= 0)
    {
        return;
    }
    const KFbxCluster::ELinkMode linkMode = meshLinkMode(mesh);
    const auto size = static_cast<size_t>(count);
    std::vector<KTransformMatrix> deformation(size);
    std::vector<double> weights(size, 0.0);
    if (linkMode != KFbxCluster::eADDITIVE)
    {
        for (KTransformMatrix& matrix : deformation)
        {
            setAllElements(matrix, 0.0);
        }
    }

    const int skins = mesh->GetDeformerCountOfType(KFbxDeformer::eSKIN);
    for (int s = 0; s < skins; ++s)
    {
        auto* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(s, KFbxDeformer::eSKIN));
        const int clusters = skin ? skin->GetClusterCount() : 0;
        for (int c = 0; c < clusters; ++c)
        {
            KFbxCluster* cluster = skin->GetCluster(c);
            if (!cluster || !cluster->GetLink())
            {
                continue;
            }
            const KTransformMatrix vertexTransform = clusterDeformation(cluster, linkMode, global, mesh, time, pose);
            const int indexCount = cluster->GetControlPointIndicesCount();
            const int* indices = cluster->GetControlPointIndices();
            const double* clusterWeights = cluster->GetControlPointWeights();
            if (!indices || !clusterWeights)
            {
                continue;
            }
            for (int k = 0; k < indexCount; ++k)
            {
                const int i = indices[k];
                const double w = clusterWeights[k];
                // Indices come from the file: one outside the mesh moves nothing.
                if (i < 0 || i >= count || w == 0.0)
                {
                    continue;
                }
                // The copy keeps only the affine part of the cluster's matrix.
                KTransformMatrix influence(vertexTransform);
                multiplyAllElements(influence, w);
                if (linkMode == KFbxCluster::eADDITIVE)
                {
                    increaseDiagonal(influence, 1.0 - w);
                    deformation[i] = influence * deformation[i];
                    weights[i] = 1.0;
                }
                else
                {
                    accumulateMatrix(deformation[i], influence);
                    weights[i] += w;
                }
            }
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const double weight = weights[i];
        if (weight == 0.0)
        {
            continue;
        }
        const KVector4 p = points[i];
        KVector4 q = deformation[i].TransformPoint(p);
        if (linkMode == KFbxCluster::eNORMALIZE)
        {
            q /= weight;
        }
        else if (linkMode == KFbxCluster::eTOTAL1)
        {
            q += p * (1.0 - weight);
        }
        points[i] = q;
    }
}
