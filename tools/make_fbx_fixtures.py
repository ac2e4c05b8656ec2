#!/usr/bin/env python3
"""Writes small FBX files for the tests, straight from the byte layout of the
format and independently of the library's own writer, so that a writer fault
and a reader fault cannot cancel each other out.

Each fixture is a description: a file version, a form (binary little-endian,
binary big-endian or ASCII) and a tree of fields with typed values. The files
and an index of them ("index.txt": one line per file with its name, version,
form and layout) go into the folder named on the command line.

Usage: tools/make_fbx_fixtures.py OUTPUT_FOLDER
"""
import os
import struct
import sys

from format_bytes import BINARY_SIGNATURE

FOOTER_TAG = bytes([0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                    0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B])
NULL_RECORD = bytes(13)
TICKS_PER_SECOND = 46186158000
ASCII_WRAP_COLUMN = 120

CREATION_TIME = (2006, 11, 1, 9, 5, 0, 7)
CREATOR = "Korvalen fixture script"
# The identity records and trailer blocks are checked for their presence only,
# so any 16 bytes serve; these are fixed so the files are the same every run.
FILE_ID = bytes(range(0x20, 0x30))
IDENTITY_BLOCK = bytes(range(0x40, 0x50))


class Field:
    """A named field with typed values and an optional nested block.

    Values are (code, value) pairs with the binary type codes: 'C' one
    character, 'I' 32-bit integer, 'F' float, 'D' double, 'L' 64-bit integer,
    'S' text, 'R' raw bytes. A block of None means no nested block; an empty
    list is an empty block.
    """

    def __init__(self, name, values=(), block=None):
        self.name = name
        self.values = list(values)
        self.block = block


def I(value):
    return ('I', value)


def D(value):
    return ('D', value)


def S(value):
    return ('S', value)


def time_value(seconds, version):
    """A time as a section of this version stores it: ticks from 2001 on."""
    if version >= 2001:
        return ('L', int(round(seconds * TICKS_PER_SECOND)))
    return ('D', float(seconds))


# ---- the documents ---------------------------------------------------------

def header_extension(version, binary, resolution=None):
    year, month, day, hour, minute, second, millisecond = CREATION_TIME
    fields = [Field("FBXHeaderVersion", [I(1003)]), Field("FBXVersion", [I(version)])]
    if binary:
        fields.append(Field("EncryptionType", [I(0)]))
    if resolution:
        camera, mode, width, height = resolution
        fields.append(Field("CurrentCameraResolution", [], [
            Field("CameraName", [S(camera)]), Field("CameraResolutionMode", [S(mode)]),
            Field("CameraResolutionW", [D(width)]), Field("CameraResolutionH", [D(height)]),
        ]))
    fields += [
        Field("CreationTimeStamp", [], [
            Field("Version", [I(1000)]), Field("Year", [I(year)]), Field("Month", [I(month)]),
            Field("Day", [I(day)]), Field("Hour", [I(hour)]), Field("Minute", [I(minute)]),
            Field("Second", [I(second)]), Field("Millisecond", [I(millisecond)]),
        ]),
        Field("Creator", [S(CREATOR)]),
        Field("OtherFlags", [], [Field("FlagPLE", [I(0)])]),
    ]
    return Field("FBXHeaderExtension", [], fields)


def identity_records(binary):
    text = "%04d-%02d-%02d %02d:%02d:%02d:%03d" % CREATION_TIME
    fields = [Field("FileId", [('R', FILE_ID)])] if binary else []
    return fields + [Field("CreationTime", [S(text)]), Field("Creator", [S(CREATOR)])]


CUBE_VERTICES = [-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1]
CUBE_POLYGONS = [0, 1, 2, -4, 4, 7, 6, -6, 0, 4, 5, -2, 1, 5, 6, -3, 2, 6, 7, -4, 3, 7, 4, -1]


def mesh_fields():
    return [
        Field("Version", [I(232)]),
        Field("Vertices", [D(float(v)) for v in CUBE_VERTICES]),
        Field("PolygonVertexIndex", [I(i) for i in CUBE_POLYGONS]),
        Field("GeometryVersion", [I(124)]),
        # Long enough for the ASCII form to continue it over several lines.
        Field("Normals", [D(0.577350269189626 * (1 - 2 * ((i * 7) % 3 == 0))) for i in range(72)]),
    ]


def model_properties(version):
    return Field("Properties60", [], [
        Field("Property", [S("Lcl Translation"), S("Lcl Translation"), S("A+"),
                           D(0.0), D(2.5), D(-1.25)]),
        Field("Property", [S("Lcl Rotation"), S("Lcl Rotation"), S("A+"), D(0.0), D(45.0), D(0.0)]),
        Field("Property", [S("Lcl Scaling"), S("Lcl Scaling"), S("A+"), D(1.0), D(1.0), D(1.0)]),
        Field("Property", [S("Visibility"), S("Visibility"), S("A+"), D(1.0)]),
    ])


def takes(version):
    return Field("Takes", [], [
        Field("Current", [S("Take 001")]),
        Field("Take", [S("Take 001")], [
            Field("FileName", [S("Take_001.tak")]),
            Field("LocalTime", [time_value(0, version), time_value(1, version)]),
            Field("ReferenceTime", [time_value(0, version), time_value(1, version)]),
        ]),
    ])


def new_layout_document(version):
    """Definitions, Objects and Connections: version 6 and the 5.8 layout."""
    return [
        Field("Definitions", [], [
            Field("Version", [I(100)]),
            Field("Count", [I(2)]),
            Field("ObjectType", [S("Model")], [Field("Count", [I(1)])]),
            Field("ObjectType", [S("GlobalSettings")], [Field("Count", [I(1)])]),
        ]),
        Field("Objects", [], [
            Field("Model", [S("Model::Cube"), S("Mesh")],
                  [Field("Version", [I(232)]), model_properties(version)] + mesh_fields()[1:] +
                  [Field("Shading", [('C', 'Y')]), Field("Culling", [S("CullingOff")])]),
            Field("GlobalSettings", [], [Field("Version", [I(1000)])]),
        ]),
        Field("Relations", [], [Field("Model", [S("Model::Cube"), S("Mesh")], [])]),
        Field("Connections", [], [Field("Connect", [S("OO"), S("Model::Cube"), S("Model::Scene")])]),
        takes(version),
        Field("Version5", [], [
            Field("AmbientRenderSettings", [], [
                Field("Version", [I(101)]),
                Field("AmbientLightColor", [D(0.0), D(0.0), D(0.0), D(1.0)]),
            ]),
        ]),
    ]


def old_layout_document(version):
    """Models as fields of the main section: files before the 5.8 layout."""
    return [
        Field("Model", [S("Model::Cube")], [Field("Version", [I(232)])] + mesh_fields()[1:] + [
            Field("Translation", [D(0.0), D(2.5), D(-1.25)]),
            Field("Rotation", [D(0.0), D(45.0), D(0.0)]),
            Field("Scaling", [D(1.0), D(1.0), D(1.0)]),
            Field("Shading", [('C', 'Y')]),
            Field("Long field name with blanks", [('L', -(1 << 40)), ('F', 0.25)]),
        ]),
        takes(version),
    ]


# ---- real-world-like scenes ----------------------------------------------

def props(*entries):
    """A "Properties60" block of (name, type, flags, values...) lines."""
    return Field("Properties60", [], [Field("Property", [S(n), S(t), S(f)] + list(v)) for n, t, f, *v in entries])


def transform(translation=(0.0, 0.0, 0.0), rotation=(0.0, 0.0, 0.0)):
    return [("Lcl Translation", "Lcl Translation", "A+") + tuple(D(v) for v in translation),
            ("Lcl Rotation", "Lcl Rotation", "A+") + tuple(D(v) for v in rotation),
            ("Lcl Scaling", "Lcl Scaling", "A+", D(1.0), D(1.0), D(1.0))]


def definitions(counts):
    return Field("Definitions", [], [Field("Version", [I(100)]), Field("Count", [I(sum(c for _, c in counts))])] +
                 [Field("ObjectType", [S(name)], [Field("Count", [I(count)])]) for name, count in counts])


def connections(pairs):
    return Field("Connections", [], [Field("Connect", [S("OO"), S(a), S(b)]) for a, b in pairs])


def take(name, length, version, models=()):
    return Field("Take", [S(name)], [
        Field("FileName", [S(name.replace(" ", "_") + ".tak")]),
        Field("LocalTime", [time_value(0, version), time_value(length, version)]),
        Field("ReferenceTime", [time_value(0, version), time_value(length, version)]),
    ] + list(models))


def curve(path, keys, version):
    """A take's channel tree for one model: path ("R", "Z") to its keys."""
    key_values = []
    for seconds, value in keys:
        key_values += [time_value(seconds, version), D(value), ('C', 'L')]
    leaf = Field("Channel", [S(path[-1])], [
        Field("Default", [D(keys[0][1])]), Field("KeyVer", [I(4005)]), Field("KeyCount", [I(len(keys))]),
        Field("Key", key_values), Field("Color", [D(0.9), D(0.3), D(0.3)]),
    ])
    for name in reversed(path[:-1]):
        leaf = Field("Channel", [S(name)], [leaf])
    return Field("Channel", [S("Transform")], [leaf])


def global_settings():
    return Field("GlobalSettings", [], [Field("Version", [I(1000)]), props(
        ("UpAxis", "int", "", I(1)), ("UpAxisSign", "int", "", I(1)), ("FrontAxis", "int", "", I(2)),
        ("FrontAxisSign", "int", "", I(1)), ("CoordAxis", "int", "", I(0)), ("CoordAxisSign", "int", "", I(1)),
        ("UnitScaleFactor", "double", "", D(1.0)))])


def one_material_and_texture():
    """Layer elements that give a whole mesh its first material and texture."""
    return [
        Field("LayerElementMaterial", [I(0)], [
            Field("Version", [I(101)]), Field("MappingInformationType", [S("AllSame")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]), Field("Materials", [I(0)]),
        ]),
        Field("LayerElementTexture", [I(0)], [
            Field("Version", [I(101)]), Field("MappingInformationType", [S("AllSame")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]), Field("BlendMode", [S("Translucent")]),
            Field("TextureAlpha", [D(1.0)]), Field("TextureId", [I(0)]),
        ]),
    ]


def cube_scene(version):
    """A textured cube: a mesh model, a Phong material, a texture and its video."""
    return [
        definitions([("Model", 1), ("Material", 1), ("Texture", 1), ("Video", 1), ("GlobalSettings", 1)]),
        Field("Objects", [], [
            Field("Model", [S("Model::Cube"), S("Mesh")],
                  [Field("Version", [I(232)]), props(*transform((0.0, 1.0, 0.0)))] + mesh_fields()[1:] + [
                      Field("Shading", [('C', 'Y')]), Field("Culling", [S("CullingOff")]),
                      Field("LayerElementUV", [I(0)], [
                          Field("Version", [I(101)]), Field("Name", [S("map1")]),
                          Field("MappingInformationType", [S("ByPolygonVertex")]),
                          Field("ReferenceInformationType", [S("IndexToDirect")]),
                          Field("UV", [D(0.0), D(0.0), D(1.0), D(0.0), D(1.0), D(1.0), D(0.0), D(1.0)]),
                          Field("UVIndex", [I(i % 4) for i in range(24)]),
                      ]),
                      *one_material_and_texture(),
                      Field("Layer", [I(0)], [
                          Field("Version", [I(100)]),
                          Field("LayerElement", [], [Field("Type", [S("LayerElementUV")]), Field("TypedIndex", [I(0)])]),
                          Field("LayerElement", [], [Field("Type", [S("LayerElementMaterial")]),
                                                     Field("TypedIndex", [I(0)])]),
                      ]),
                  ]),
            Field("Material", [S("Material::Red"), S("")], [
                Field("Version", [I(102)]), Field("ShadingModel", [S("phong")]), Field("MultiLayer", [I(0)]),
                props(("DiffuseColor", "ColorRGB", "", D(0.8), D(0.1), D(0.1)),
                      ("Shininess", "double", "", D(20.0))),
            ]),
            Field("Video", [S("Video::Wood"), S("Clip")], [
                Field("Type", [S("Clip")]), props(("Path", "charptr", "", S("textures/wood.tga"))),
                Field("UseMipMap", [I(0)]), Field("Filename", [S("textures/wood.tga")]),
                Field("RelativeFilename", [S("textures/wood.tga")]),
            ]),
            Field("Texture", [S("Texture::Wood"), S("TextureVideoClip")], [
                Field("Type", [S("TextureVideoClip")]), Field("Version", [I(202)]),
                Field("TextureName", [S("Texture::Wood")]),
                props(("Translation", "Vector", "A+", D(0.0), D(0.0), D(0.0)),
                      ("Scaling", "Vector", "A+", D(1.0), D(1.0), D(1.0))),
                Field("Media", [S("Video::Wood")]), Field("FileName", [S("textures/wood.tga")]),
                Field("RelativeFilename", [S("textures/wood.tga")]),
                Field("ModelUVTranslation", [D(0.0), D(0.0)]), Field("ModelUVScaling", [D(1.0), D(1.0)]),
                Field("Texture_Alpha_Source", [S("None")]), Field("Cropping", [I(0), I(0), I(0), I(0)]),
            ]),
            global_settings(),
        ]),
        connections([("Model::Cube", "Model::Scene"), ("Material::Red", "Model::Cube"),
                     ("Texture::Wood", "Model::Cube"), ("Video::Wood", "Texture::Wood")]),
        Field("Takes", [], [Field("Current", [S("Take 001")]), take("Take 001", 1, version)]),
    ]


def matrix(translation):
    return [D(v) for v in (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0)] + [D(v) for v in translation] + [D(1.0)]


def cluster(bone, indexes, offset):
    return Field("Deformer", [S("SubDeformer::Cluster Arm " + bone), S("Cluster")], [
        Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Cluster")]),
        props(("SrcModel", "object", ""), ("SrcModelReference", "object", "")),
        Field("UserData", [S(""), S("")]),
        Field("Indexes", [I(i) for i in indexes]), Field("Weights", [D(1.0) for _ in indexes]),
        Field("Transform", matrix((0.0, -offset, 0.0))), Field("TransformLink", matrix((0.0, offset, 0.0))),
    ])


def arm_scene(version):
    """A skinned arm: a box mesh bound by a skin with two clusters to a
    shoulder and an elbow bone, a bind pose, and a take bending the elbow."""
    vertices = [x for y in (0.0, 1.0, 2.0) for x in (-0.2, y, -0.2, 0.2, y, -0.2, 0.2, y, 0.2, -0.2, y, 0.2)]
    polygons = [0, 1, 5, -5, 4, 5, 9, -9, 1, 2, 6, -6, 5, 6, 10, -10]
    return [
        definitions([("Model", 3), ("Deformer", 3), ("Pose", 1), ("GlobalSettings", 1)]),
        Field("Objects", [], [
            Field("Model", [S("Model::Arm"), S("Mesh")], [
                Field("Version", [I(232)]), props(*transform()),
                Field("Vertices", [D(v) for v in vertices]), Field("PolygonVertexIndex", [I(i) for i in polygons]),
                Field("GeometryVersion", [I(124)]),
            ]),
            Field("Model", [S("Model::Shoulder"), S("Limb")], [
                Field("Version", [I(232)]), props(*transform()), Field("TypeFlags", [S("Skeleton")]),
            ]),
            Field("Model", [S("Model::Elbow"), S("Limb")], [
                Field("Version", [I(232)]), props(*transform((0.0, 1.0, 0.0))), Field("TypeFlags", [S("Skeleton")]),
            ]),
            Field("Deformer", [S("Deformer::Skin Arm"), S("Skin")], [
                Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Skin")]), props(),
                Field("Link_DeformAcuracy", [D(50.0)]),
            ]),
            cluster("Shoulder", range(0, 8), 0.0),
            cluster("Elbow", range(8, 12), 1.0),
            Field("Pose", [S("Pose::BindPose"), S("BindPose")], [
                Field("Type", [S("BindPose")]), Field("Version", [I(100)]), props(), Field("NbPoseNodes", [I(3)]),
            ] + [Field("PoseNode", [], [Field("Node", [S("Model::" + n)]), Field("Matrix", matrix((0.0, y, 0.0)))])
                 for n, y in (("Arm", 0.0), ("Shoulder", 0.0), ("Elbow", 1.0))]),
            global_settings(),
        ]),
        connections([("Model::Arm", "Model::Scene"), ("Model::Shoulder", "Model::Scene"),
                     ("Model::Elbow", "Model::Shoulder"), ("Deformer::Skin Arm", "Model::Arm"),
                     ("SubDeformer::Cluster Arm Shoulder", "Deformer::Skin Arm"),
                     ("SubDeformer::Cluster Arm Elbow", "Deformer::Skin Arm"),
                     ("Model::Shoulder", "SubDeformer::Cluster Arm Shoulder"),
                     ("Model::Elbow", "SubDeformer::Cluster Arm Elbow")]),
        Field("Takes", [], [Field("Current", [S("Bend")]), take("Bend", 2, version, [
            Field("Model", [S("Model::Elbow")], [Field("Version", [D(1.1)]),
                                                 curve(("R", "Z"), [(0, 0.0), (2, 90.0)], version)]),
        ])]),
    ]


def camera_scene(version):
    """An animated camera: a camera flying along X, the producer perspective
    camera and a camera switcher showing the first."""
    def camera(name, position):
        return Field("Model", [S("Model::" + name), S("Camera")], [
            Field("Version", [I(232)]), props(*transform(position) + [("FieldOfView", "FieldOfView", "A+", D(40.0))]),
            Field("TypeFlags", [S("Camera")]), Field("GeometryVersion", [I(124)]),
            Field("Position", [D(v) for v in position]), Field("Up", [D(0.0), D(1.0), D(0.0)]),
            Field("LookAt", [D(0.0), D(0.0), D(0.0)]),
        ])
    return [
        definitions([("Model", 3), ("GlobalSettings", 1)]),
        Field("Objects", [], [
            camera("Camera01", (0.0, 5.0, 10.0)),
            camera("Producer Perspective", (0.0, 70.0, 400.0)),
            Field("Model", [S("Model::Camera Switcher"), S("CameraSwitcher")], [
                Field("Version", [I(232)]), props(("Camera Index", "Integer", "A+", I(1))),
                Field("CameraId", [I(0)]), Field("CameraName", [I(100)]), Field("CameraIndexName", []),
            ]),
            global_settings(),
        ]),
        connections([("Model::Camera01", "Model::Scene")]),
        Field("Takes", [], [Field("Current", [S("Fly")]), take("Fly", 3, version, [
            Field("Model", [S("Model::Camera01")], [Field("Version", [D(1.1)]),
                                                    curve(("T", "X"), [(0, 0.0), (3, 30.0)], version)]),
        ])]),
    ]


def ghost_scene(version):
    """A whole model: a textured box mesh skinned to a spine bone, with a shape
    that the take blends in, a camera, a light, the global settings and a take
    that moves everything at 24 frames per second."""
    vertices = [x for y in (0.0, 1.0, 2.0) for x in (-0.5, y, -0.5, 0.5, y, -0.5, 0.5, y, 0.5, -0.5, y, 0.5)]
    polygons = [0, 1, 5, -5, 1, 2, 6, -6, 4, 5, 9, -9, 5, 6, 10, -10]
    return [
        definitions([("Model", 4), ("Material", 1), ("Texture", 1), ("Video", 1), ("Deformer", 2), ("Pose", 1),
                     ("GlobalSettings", 1)]),
        Field("Objects", [], [
            Field("Model", [S("Model::Ghost"), S("Mesh")], [
                Field("Version", [I(232)]), props(*transform((0.0, 0.5, 0.0))),
                Field("Vertices", [D(v) for v in vertices]), Field("PolygonVertexIndex", [I(i) for i in polygons]),
                Field("GeometryVersion", [I(124)]),
                Field("LayerElementNormal", [I(0)], [
                    Field("Version", [I(101)]), Field("Name", [S("")]),
                    Field("MappingInformationType", [S("ByVertice")]),
                    Field("ReferenceInformationType", [S("Direct")]),
                    Field("Normals", [D(v) for _ in range(12) for v in (0.0, 0.0, 1.0)]),
                ]),
                Field("LayerElementUV", [I(0)], [
                    Field("Version", [I(101)]), Field("Name", [S("map1")]),
                    Field("MappingInformationType", [S("ByControlPoint")]),
                    Field("ReferenceInformationType", [S("Direct")]),
                    Field("UV", [D(v) for i in range(12) for v in (i % 4 / 3.0, i // 4 / 2.0)]),
                ]),
                *one_material_and_texture(),
                Field("Layer", [I(0)], [
                    Field("Version", [I(100)]),
                    Field("LayerElement", [], [Field("Type", [S("LayerElementNormal")]), Field("TypedIndex", [I(0)])]),
                    Field("LayerElement", [], [Field("Type", [S("LayerElementUV")]), Field("TypedIndex", [I(0)])]),
                    Field("LayerElement", [], [Field("Type", [S("LayerElementMaterial")]),
                                               Field("TypedIndex", [I(0)])]),
                    Field("LayerElement", [], [Field("Type", [S("LayerElementTexture")]),
                                               Field("TypedIndex", [I(0)])]),
                ]),
                Field("Shape", [S("Shape::Swoop")], [
                    Field("Indexes", [I(i) for i in range(8, 12)]),
                    Field("Vertices", [D(v) for _ in range(4) for v in (0.0, 0.0, -1.0)]),
                    Field("Normals", [D(v) for _ in range(4) for v in (0.0, 0.0, 0.0)]),
                ]),
            ]),
            Field("Model", [S("Model::Spine"), S("Limb")], [
                Field("Version", [I(232)]), props(*transform()), Field("TypeFlags", [S("Skeleton")]),
            ]),
            Field("Model", [S("Model::Camera01"), S("Camera")], [
                Field("Version", [I(232)]), props(*transform((0.0, 2.0, 8.0)) +
                                                  [("FieldOfView", "FieldOfView", "A+", D(45.0))]),
                Field("TypeFlags", [S("Camera")]), Field("GeometryVersion", [I(124)]),
                Field("Position", [D(0.0), D(2.0), D(8.0)]), Field("Up", [D(0.0), D(1.0), D(0.0)]),
                Field("LookAt", [D(0.0), D(1.0), D(0.0)]),
            ]),
            Field("Model", [S("Model::Lamp"), S("Light")], [
                Field("Version", [I(232)]), props(*transform((3.0, 5.0, 3.0))),
                Field("TypeFlags", [S("Light")]), Field("GeometryVersion", [I(124)]),
                Field("LightTypeVersion", [I(202)]), Field("Color", [D(1.0), D(0.9), D(0.8)]),
                Field("Intensity", [D(80.0)]), Field("ConeAngle", [D(45.0)]), Field("Fog", [D(0.0)]),
                Field("LightType", [I(1)]), Field("CastLight", [I(1)]),
            ]),
            Field("Material", [S("Material::Sheet"), S("")], [
                Field("Version", [I(102)]), Field("ShadingModel", [S("lambert")]), Field("MultiLayer", [I(0)]),
                props(("DiffuseColor", "ColorRGB", "", D(0.9), D(0.9), D(1.0))),
            ]),
            Field("Video", [S("Video::Sheet"), S("Clip")], [
                Field("Type", [S("Clip")]), props(("Path", "charptr", "", S("textures/ghost.tga"))),
                Field("UseMipMap", [I(0)]), Field("Filename", [S("textures/ghost.tga")]),
                Field("RelativeFilename", [S("textures/ghost.tga")]),
            ]),
            Field("Texture", [S("Texture::Sheet"), S("TextureVideoClip")], [
                Field("Type", [S("TextureVideoClip")]), Field("Version", [I(202)]),
                Field("TextureName", [S("Texture::Sheet")]),
                props(("Translation", "Vector", "A+", D(0.0), D(0.0), D(0.0))),
                Field("Media", [S("Video::Sheet")]), Field("FileName", [S("textures/ghost.tga")]),
                Field("RelativeFilename", [S("textures/ghost.tga")]),
            ]),
            Field("Deformer", [S("Deformer::Skin Ghost"), S("Skin")], [
                Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Skin")]), props(),
                Field("Link_DeformAcuracy", [D(50.0)]),
            ]),
            Field("Deformer", [S("SubDeformer::Cluster Ghost Spine"), S("Cluster")], [
                Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Cluster")]),
                props(("SrcModel", "object", ""), ("SrcModelReference", "object", "")),
                Field("UserData", [S(""), S("")]),
                Field("Indexes", [I(i) for i in range(12)]), Field("Weights", [D(1.0) for _ in range(12)]),
                Field("Transform", matrix((0.0, 0.0, 0.0))), Field("TransformLink", matrix((0.0, 0.0, 0.0))),
            ]),
            Field("Pose", [S("Pose::BindPose"), S("BindPose")], [
                Field("Type", [S("BindPose")]), Field("Version", [I(100)]), props(), Field("NbPoseNodes", [I(2)]),
            ] + [Field("PoseNode", [], [Field("Node", [S("Model::" + n)]), Field("Matrix", matrix((0.0, y, 0.0)))])
                 for n, y in (("Ghost", 0.5), ("Spine", 0.0))]),
            global_settings(),
        ]),
        connections([("Model::Ghost", "Model::Scene"), ("Model::Spine", "Model::Scene"),
                     ("Model::Camera01", "Model::Scene"), ("Model::Lamp", "Model::Scene"),
                     ("Material::Sheet", "Model::Ghost"), ("Texture::Sheet", "Model::Ghost"),
                     ("Video::Sheet", "Texture::Sheet"), ("Deformer::Skin Ghost", "Model::Ghost"),
                     ("SubDeformer::Cluster Ghost Spine", "Deformer::Skin Ghost"),
                     ("Model::Spine", "SubDeformer::Cluster Ghost Spine")]),
        Field("Takes", [], [Field("Current", [S("Swoop")]), take("Swoop", 2, version, [
            Field("Model", [S("Model::Ghost")], [
                Field("Version", [D(1.1)]),
                Field("Channel", [S("Swoop")], [
                    Field("Default", [D(0.0)]), Field("KeyVer", [I(4005)]), Field("KeyCount", [I(2)]),
                    Field("Key", [time_value(0, version), D(0.0), ('C', 'L'), time_value(2, version), D(100.0),
                                  ('C', 'L')]),
                ]),
            ]),
            Field("Model", [S("Model::Spine")], [Field("Version", [D(1.1)]),
                                                 curve(("R", "Z"), [(0, 0.0), (2, 30.0)], version)]),
            Field("Model", [S("Model::Camera01")], [Field("Version", [D(1.1)]),
                                                    curve(("T", "X"), [(0, 0.0), (2, 4.0)], version)]),
        ])]),
        Field("Version5", [], [
            Field("Settings", [], [
                Field("FrameRate", [S("24")]), Field("TimeFormat", [I(1)]), Field("SnapOnFrames", [I(0)]),
                Field("TimeLineStartTime", [('L', 0)]), Field("TimeLineStopTime", [('L', 2 * 46186158000)]),
            ]),
            Field("RendererSetting", [], [
                Field("DefaultCamera", [S("Model::Camera01")]), Field("DefaultViewingMode", [I(0)]),
            ]),
        ]),
    ]


CAMERA_RESOLUTION = ("Producer Perspective", "Window Size", 640.0, 480.0)

# The scenes, indexed in "scenes.txt" with the scene's word: file name,
# version, document, form, whether the ASCII form is loose, header resolution.
SCENES = [
    ("scene_cube_6100_le.fbx", 6100, cube_scene, "binary-le", False, None),
    ("scene_cube_6100_ascii.fbx", 6100, cube_scene, "ascii", False, None),
    ("scene_cube_5800_le.fbx", 5800, cube_scene, "binary-le", False, None),
    ("scene_arm_6100_be.fbx", 6100, arm_scene, "binary-be", False, None),
    ("scene_arm_6100_ascii.fbx", 6100, arm_scene, "ascii", True, None),
    ("scene_camera_6100_le.fbx", 6100, camera_scene, "binary-le", False, CAMERA_RESOLUTION),
    ("scene_camera_6100_ascii.fbx", 6100, camera_scene, "ascii", False, CAMERA_RESOLUTION),
    ("scene_ghost_6100_le.fbx", 6100, ghost_scene, "binary-le", False, None),
    ("scene_ghost_6100_ascii.fbx", 6100, ghost_scene, "ascii", False, None),
]


def scenes():
    """(file name, version, form, scene word, bytes) of every scene."""
    for name, version, document, form, loose, resolution in SCENES:
        fields = document(version)
        word = document.__name__.split("_")[0]
        if form == "ascii":
            data = ascii_file(version, fields, False, resolution, loose)
        else:
            data = binary_file(version, fields, False, form == "binary-be", (), resolution)
        yield (name, version, form, word, data)


# One description per fixture: file name stem, version, document, layout word
# for the index, and whether an older writer made it (no identity records and
# no trailer).
DOCUMENTS = [
    ("v6100", 6100, new_layout_document, "new", False),
    ("v6000", 6000, new_layout_document, "new", False),
    ("v5800_definitions", 5800, new_layout_document, "new", False),
    ("v5800_nodefinitions", 5800, old_layout_document, "old", False),
    ("v5000", 5000, old_layout_document, "old", True),
]


# ---- binary form -----------------------------------------------------------

class BinaryWriter:
    def __init__(self, big_endian):
        self.order = ">" if big_endian else "<"
        self.out = bytearray()

    def number(self, code, value):
        self.out += struct.pack(self.order + code, value)

    def value(self, code, value):
        self.out += code.encode("ascii")
        if code == 'C':
            self.out += value.encode("latin-1") if isinstance(value, str) else bytes([value])
        elif code == 'I':
            self.number("i", value)
        elif code == 'F':
            self.number("f", value)
        elif code == 'D':
            self.number("d", value)
        elif code == 'L':
            self.number("q", value)
        elif code in ('S', 'R'):
            data = text_bytes(value) if code == 'S' else bytes(value)
            self.number("I", len(data))
            self.out += data
        else:
            raise ValueError("unknown value type %r" % code)

    def field(self, field):
        start = len(self.out)
        self.out += bytes(12)
        name = field.name.encode("utf-8")
        if len(name) > 255:
            raise ValueError("field name too long: %s" % field.name)
        self.out += bytes([len(name)]) + name
        values_start = len(self.out)
        for code, value in field.values:
            self.value(code, value)
        values_length = len(self.out) - values_start
        if field.block is not None:
            self.block(field.block)
        struct.pack_into(self.order + "III", self.out, start, len(self.out), len(field.values), values_length)

    def block(self, fields):
        for field in fields:
            self.field(field)
        self.out += NULL_RECORD

    def trailer(self, section_start, version, first_section):
        """Closes a section's top level and writes its identity block and footer."""
        self.out += NULL_RECORD + IDENTITY_BLOCK
        self.out += bytes(16 - len(self.out) % 16)
        footer_position = len(self.out)
        distance = 0 if first_section else footer_position - section_start
        self.number("I", distance)
        self.number("I", version)
        self.out += bytes(120) + FOOTER_TAG


def text_bytes(text):
    """A Class::Name text is stored as Name, 0x00, 0x01, Class."""
    data = text.encode("utf-8")
    split = data.find(b"::")
    if split < 0:
        return data
    return data[split + 2:] + b"\x00\x01" + data[:split]


def binary_file(version, document, old_writer, big_endian, extra_sections=(), resolution=None):
    writer = BinaryWriter(big_endian)
    writer.out += BINARY_SIGNATURE + b"\x00\x1a" + bytes([1 if big_endian else 0])
    writer.number("I", version if version >= 6000 else 3000)
    writer.field(header_extension(version, True, resolution))
    # The header extension and section 0 share one top level.
    section_start = len(writer.out)
    fields = document if old_writer else identity_records(True) + document
    if old_writer:
        writer.block(fields)
        return bytes(writer.out)
    for field in fields:
        writer.field(field)
    writer.trailer(section_start, version, True)
    for section_version, section_fields in extra_sections:
        section_start = len(writer.out)
        for field in identity_records(True) + section_fields:
            writer.field(field)
        writer.trailer(section_start, section_version, False)
    return bytes(writer.out)


# ---- ASCII form ------------------------------------------------------------

DELIMITERS = set('@:;, \t\n\r')


def float_text(value):
    text = "%f" % value
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def ascii_value(code, value):
    if code == 'C':
        return value if isinstance(value, str) else chr(value)
    if code in ('I', 'L'):
        return "%d" % value
    if code == 'F':
        return float_text(value)
    if code == 'D':
        return "%.15g" % value
    if code == 'S':
        return '"%s"' % value
    raise ValueError("no ASCII form for %r" % code)


FIXTURE_NOTE = ["Written by the Korvalen fixture script for the tests",
                "of the FBX readers; not for use outside them."]


class AsciiWriter:
    def __init__(self, version, note=FIXTURE_NOTE):
        major, minor, revision = version // 1000, version % 1000 // 100, version % 100
        self.lines = (["; FBX %d.%d.%d project file" % (major, minor, revision)] +
                      ["; " + line for line in note] + ["; " + "-" * 52, ""])
        self.level = 0

    def field(self, field):
        indent = "    " * self.level
        name = '"%s"' % field.name if DELIMITERS & set(field.name) else field.name
        line = indent + name + ": "
        continuation = self.level * self.level + 4
        column = continuation
        first = True
        for code, value in field.values:
            if code == 'R':
                continue
            text = ascii_value(code, value)
            if not first:
                text = ("," + text) if code != 'S' else (", " + text)
            first = False
            line += text
            column += len(text)
            if column > ASCII_WRAP_COLUMN:
                self.lines.append(line)
                line = " " * continuation
                column = continuation
        if field.block is None:
            self.lines.append(line)
            return
        self.lines.append(line + " {")
        self.level += 1
        for child in field.block:
            self.field(child)
        self.level -= 1
        self.lines.append(indent + "}")

    def text(self):
        return ("\n".join(self.lines) + "\n").encode("utf-8")


def ascii_file(version, document, old_writer, resolution=None, loose=False, note=FIXTURE_NOTE):
    """The ASCII form; a loose one, as hand-edited files come, has CRLF line
    ends and a comment and a blank line before every top-level field. The note
    lines follow the first comment line."""
    writer = AsciiWriter(version, note)
    writer.field(header_extension(version, False, resolution))
    fields = document if old_writer else identity_records(False) + document
    for field in fields:
        if loose:
            writer.lines += ["", "; ---- %s" % field.name, ""]
        writer.field(field)
    text = writer.text()
    return text.replace(b"\n", b"\r\n") if loose else text


# ---- output ----------------------------------------------------------------

def fixtures():
    """(file name, version, form, layout, bytes) of every fixture."""
    for stem, version, document, layout, old_writer in DOCUMENTS:
        fields = document(version)
        yield (stem + "_le.fbx", version, "binary-le", layout, binary_file(version, fields, old_writer, False))
        yield (stem + "_be.fbx", version, "binary-be", layout, binary_file(version, fields, old_writer, True))
        yield (stem + "_ascii.fbx", version, "ascii", layout, ascii_file(version, fields, old_writer))
    # A file with a second section, as a reader writing a summary back leaves
    # it, with 4 bytes after the last footer tag.
    summary = [Field("DocumentSummary", [], [Field("Version", [I(100)]), Field("Title", [S("Cube")])])]
    data = binary_file(6100, new_layout_document(6100), False, False, [(0, summary)]) + b"\x01\x02\x03\x04"
    yield ("v6100_sections_le.fbx", 6100, "binary-le", "new", data)


def main(arguments):
    if len(arguments) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = arguments[1]
    os.makedirs(folder, exist_ok=True)
    index = []
    for name, version, form, layout, data in fixtures():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        index.append("%s %d %s %s\n" % (name, version, form, layout))
    scene_index = []
    for name, version, form, word, data in scenes():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        scene_index.append("%s %d %s %s\n" % (name, version, form, word))
    with open(os.path.join(folder, "scenes.txt"), "w") as out:
        out.writelines(scene_index)
    # The index is written last: its presence says the set is complete.
    with open(os.path.join(folder, "index.txt"), "w") as out:
        out.writelines(index)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
