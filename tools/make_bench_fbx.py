#!/usr/bin/env python3
"""Writes the FBX 6100 files of the import benchmark, binary and ASCII, the
large ones at a size given by a scale (1 for the large files, 10 for files a
tenth of their size), with the fixture script's writers:

- "mesh": one mesh of 1,000,000 polygon vertices (quads on a grid) with
  normals, UVs, four materials and a skin of 50 bones;
- "nodes": 10,000 nodes in a hierarchy, each with its transform properties
  and a user property;
- "anim": 1,000 animated nodes in 3 takes, 9 curves of 1,000 keys each per
  node, under a time warp;
- "cube": a small file as authoring tools write them, 13 to 15 KB: one
  textured cube (a mesh with normals and UVs, a material, a texture and its
  video, every node property written out), global settings and a take with
  the cube's channels. It is the same at every scale, its files are named
  without one ("cube_le.fbx", "cube_ascii.fbx"), and it is written only when
  named.

The counts of objects are divided by the scale; a curve keeps its 1,000 keys.
The files are the same on every run. Long value lists are encoded once and
written as they are, so that writing a file of hundreds of megabytes takes
seconds; the bytes are those the fixture writers give for the same fields.

Usage: tools/make_bench_fbx.py OUTPUT_FOLDER SCALE [DOCUMENT...]
(DOCUMENT: mesh, nodes, anim or cube; mesh, nodes and anim when none is named)
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fbx_fixtures as fx  # noqa: E402
from make_fbx_fixtures import Field, I, D, S  # noqa: E402

VERSION = 6100
POLYGON_VERTICES = 1000000
GRID_COLUMNS = 100
BONES = 50
MATERIALS = 4
NODES = 10000
NODE_CHILDREN = 4
ANIMATED_NODES = 1000
TAKES = 3
KEYS_PER_CURVE = 1000
TAKE_SECONDS = 40
TIME_WARP_ID = 1


class Packed:
    """A field's value list, encoded once per form (and per indentation for
    the ASCII form, whose lines wrap by depth) and then reused."""

    def __init__(self, values):
        self.values = values
        self.count = len(values)
        self._binary = None
        self._ascii = {}

    def binary(self):
        if self._binary is None:
            codes = {c for c, _ in self.values}
            if len(codes) == 1 and next(iter(codes)) in "IDL":
                # One struct call for a list of one numeric type.
                code = next(iter(codes))
                pack = {"I": "i", "D": "d", "L": "q"}[code]
                flat = []
                for _, value in self.values:
                    flat += [code.encode("ascii"), value]
                self._binary = struct.pack("<" + ("c" + pack) * self.count, *flat)
            else:
                writer = fx.BinaryWriter(False)
                for code, value in self.values:
                    writer.value(code, value)
                self._binary = bytes(writer.out)
        return self._binary

    def ascii_lines(self, name, level):
        if level not in self._ascii:
            writer = fx.AsciiWriter(VERSION)
            writer.lines = []
            writer.level = level
            writer.field(Field(name, self.values))
            self._ascii[level] = writer.lines
        return self._ascii[level]


def packed_field(name, values):
    """A field without a block whose values are a Packed list."""
    field = Field(name)
    field.values = values
    return field


class PackedBinaryWriter(fx.BinaryWriter):
    def field(self, field):
        if not isinstance(field.values, Packed):
            return super().field(field)
        data = field.values.binary()
        name = field.name.encode("utf-8")
        end = len(self.out) + 12 + 1 + len(name) + len(data)
        self.out += struct.pack("<III", end, field.values.count, len(data))
        self.out += bytes([len(name)]) + name + data


class StreamingAsciiWriter(fx.AsciiWriter):
    """Writes its lines to a file as they come instead of keeping them."""

    class Sink:
        def __init__(self, out):
            self.out = out

        def append(self, line):
            self.out.write(line.encode("utf-8"))
            self.out.write(b"\n")

        def __iadd__(self, lines):
            for line in lines:
                self.append(line)
            return self

    def __init__(self, out):
        super().__init__(VERSION)
        sink = StreamingAsciiWriter.Sink(out)
        sink += self.lines
        self.lines = sink

    def field(self, field):
        if not isinstance(field.values, Packed):
            return super().field(field)
        self.lines += field.values.ascii_lines(field.name, self.level)


def write_binary(path, document):
    writer = PackedBinaryWriter(False)
    writer.out += fx.BINARY_SIGNATURE + b"\x00\x1a\x00"
    writer.number("I", VERSION)
    writer.field(fx.header_extension(VERSION, True))
    section_start = len(writer.out)
    for field in fx.identity_records(True) + document:
        writer.field(field)
    writer.trailer(section_start, VERSION, True)
    with open(path, "wb") as out:
        out.write(writer.out)


def write_ascii(path, document):
    with open(path, "wb") as out:
        writer = StreamingAsciiWriter(out)
        writer.field(fx.header_extension(VERSION, False))
        for field in fx.identity_records(False) + document:
            writer.field(field)


def model(name, kind, properties, fields=()):
    return Field("Model", [S("Model::" + name), S(kind)],
                 [Field("Version", [I(232)]), fx.props(*properties)] + list(fields))


# ---- the mesh --------------------------------------------------------------

def mesh_document(scale):
    quads = POLYGON_VERTICES // scale // 4
    rows = quads // GRID_COLUMNS
    columns = GRID_COLUMNS + 1
    points = columns * (rows + 1)
    vertices, uvs = [], []
    for row in range(rows + 1):
        for column in range(columns):
            vertices += [D(float(column)), D(0.25 * ((row + column) % 4)), D(float(row))]
            uvs += [D(column / GRID_COLUMNS), D(row / rows)]
    polygons = []
    for row in range(rows):
        for column in range(GRID_COLUMNS):
            a = row * columns + column
            polygons += [I(a), I(a + 1), I(a + 1 + columns), I(-(a + columns) - 1)]
    uv_index = [I(i if i >= 0 else -i - 1) for _, i in polygons]
    normals = Packed([D(v) for _ in range(len(polygons)) for v in (0.0, 1.0, 0.0)])
    materials = Packed([I(q % MATERIALS) for q in range(quads)])
    layer_elements = [
        Field("LayerElementNormal", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("")]),
            Field("MappingInformationType", [S("ByPolygonVertex")]),
            Field("ReferenceInformationType", [S("Direct")]), packed_field("Normals", normals),
        ]),
        Field("LayerElementUV", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("map1")]),
            Field("MappingInformationType", [S("ByPolygonVertex")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]),
            packed_field("UV", Packed(uvs)), packed_field("UVIndex", Packed(uv_index)),
        ]),
        Field("LayerElementMaterial", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("")]),
            Field("MappingInformationType", [S("ByPolygon")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]), packed_field("Materials", materials),
        ]),
        Field("Layer", [I(0)], [Field("Version", [I(100)])] + [
            Field("LayerElement", [], [Field("Type", [S(kind)]), Field("TypedIndex", [I(0)])])
            for kind in ("LayerElementNormal", "LayerElementUV", "LayerElementMaterial")]),
    ]
    mesh = model("Grid", "Mesh", fx.transform(), [
        packed_field("Vertices", Packed(vertices)), packed_field("PolygonVertexIndex", Packed(polygons)),
        Field("GeometryVersion", [I(124)]),
    ] + layer_elements)
    bones = [model("Bone%02d" % b, "Limb", fx.transform((0.0, 0.0, rows / BONES)),
                   [Field("TypeFlags", [S("Skeleton")])]) for b in range(BONES)]
    material_objects = [
        Field("Material", [S("Material::Paint%d" % m), S("")], [
            Field("Version", [I(102)]), Field("ShadingModel", [S("lambert")]), Field("MultiLayer", [I(0)]),
            fx.props(("DiffuseColor", "ColorRGB", "", D(0.2 * m), D(0.5), D(0.8))),
        ]) for m in range(MATERIALS)]
    # Each band of rows follows one bone.
    clusters = []
    for b in range(BONES):
        first = (rows + 1) * b // BONES * columns
        last = (rows + 1) * (b + 1) // BONES * columns
        indexes = Packed([I(i) for i in range(first, last)])
        weights = Packed([D(1.0)] * (last - first))
        clusters.append(Field("Deformer", [S("SubDeformer::Cluster Bone%02d" % b), S("Cluster")], [
            Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Cluster")]),
            fx.props(("SrcModel", "object", ""), ("SrcModelReference", "object", "")),
            Field("UserData", [S(""), S("")]), packed_field("Indexes", indexes), packed_field("Weights", weights),
            Field("Transform", fx.matrix((0.0, 0.0, 0.0))),
            Field("TransformLink", fx.matrix((0.0, 0.0, rows * b / BONES))),
        ]))
    skin = Field("Deformer", [S("Deformer::Skin Grid"), S("Skin")], [
        Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Skin")]), fx.props(),
        Field("Link_DeformAcuracy", [D(50.0)]),
    ])
    pairs = [("Model::Grid", "Model::Scene"), ("Deformer::Skin Grid", "Model::Grid")]
    pairs += [("Material::Paint%d" % m, "Model::Grid") for m in range(MATERIALS)]
    for b in range(BONES):
        pairs.append(("Model::Bone%02d" % b, "Model::Bone%02d" % (b - 1) if b else "Model::Scene"))
        pairs.append(("SubDeformer::Cluster Bone%02d" % b, "Deformer::Skin Grid"))
        pairs.append(("Model::Bone%02d" % b, "SubDeformer::Cluster Bone%02d" % b))
    return [
        fx.definitions([("Model", 1 + BONES), ("Material", MATERIALS), ("Deformer", 1 + BONES),
                        ("GlobalSettings", 1)]),
        Field("Objects", [], [mesh] + bones + material_objects + [skin] + clusters + [fx.global_settings()]),
        fx.connections(pairs),
    ]


# ---- the hierarchy ---------------------------------------------------------

def node_name(index):
    return "Node%05d" % index


def nodes_document(scale):
    count = NODES // scale
    nodes = [model(node_name(i), "Null", fx.transform((1.0, 0.5 * (i % 7), 0.0), (0.0, float(i % 360), 0.0)) + [
        ("Weight", "Number", "AU", D(float(i % 100))),
    ], [Field("TypeFlags", [S("Null")])]) for i in range(count)]
    pairs = [("Model::" + node_name(i),
              "Model::" + node_name((i - 1) // NODE_CHILDREN) if i else "Model::Scene") for i in range(count)]
    return [
        fx.definitions([("Model", count), ("GlobalSettings", 1)]),
        Field("Objects", [], nodes + [fx.global_settings()]),
        fx.connections(pairs),
    ]


# ---- the animation ---------------------------------------------------------

def key_list(values):
    keys = []
    for k, value in enumerate(values):
        keys += [fx.time_value(k * TAKE_SECONDS / KEYS_PER_CURVE, VERSION), D(value), ('C', 'L')]
    return Packed(keys)


def curve_fields(keys, default):
    return [Field("Default", [D(default)]), Field("KeyVer", [I(4005)]), Field("KeyCount", [I(KEYS_PER_CURVE)]),
            packed_field("Key", keys), Field("Color", [D(0.9), D(0.3), D(0.3)])]


def anim_document(scale):
    count = ANIMATED_NODES // scale
    # Nine distinct curves, shared by every node and take.
    curves = {}
    for t, kind in enumerate("TRS"):
        for a, axis in enumerate("XYZ"):
            base = 1.0 if kind == "S" else 0.0
            curves[kind, axis] = key_list([base + 0.25 * ((k * (3 * t + a + 1)) % 64) for k in range(KEYS_PER_CURVE)])
    warp = key_list([k * TAKE_SECONDS / (KEYS_PER_CURVE - 1) for k in range(KEYS_PER_CURVE)])

    def channels():
        return Field("Channel", [S("Transform")], [
            Field("Channel", [S(kind)], [
                Field("Channel", [S(axis)], curve_fields(curves[kind, axis], 0.0)) for axis in "XYZ"
            ]) for kind in "TRS"
        ] + [Field("TimeWarpID", [I(TIME_WARP_ID)])])

    nodes = [model(node_name(i), "Null", fx.transform(), [Field("TypeFlags", [S("Null")])]) for i in range(count)]
    takes = []
    for t in range(TAKES):
        name = "Take %03d" % (t + 1)
        takes.append(Field("Take", [S(name)], [
            Field("FileName", [S(name.replace(" ", "_") + ".tak")]),
            Field("LocalTime", [fx.time_value(0, VERSION), fx.time_value(TAKE_SECONDS, VERSION)]),
            Field("ReferenceTime", [fx.time_value(0, VERSION), fx.time_value(TAKE_SECONDS, VERSION)]),
            Field("TimeWarps", [], [Field("Version", [I(100)]), Field("TW", [I(TIME_WARP_ID)], [
                Field("Channel", [S("Warp")], curve_fields(warp, 0.0))])]),
        ] + [Field("Model", [S("Model::" + node_name(i))], [Field("Version", [D(1.1)]), channels()])
             for i in range(count)]))
    return [
        fx.definitions([("Model", count), ("GlobalSettings", 1)]),
        Field("Objects", [], nodes + [fx.global_settings()]),
        fx.connections([("Model::" + node_name(i), "Model::Scene") for i in range(count)]),
        Field("Takes", [], [Field("Current", [S("Take 001")])] + takes),
    ]


# ---- the small file --------------------------------------------------------

def node_properties(translation, rotation):
    """Every property of a node, as an authoring tool writes them out even
    where they keep their defaults."""
    zero = (D(0.0), D(0.0), D(0.0))
    entries = [("QuaternionInterpolate", "bool", "", I(0)),
               ("RotationOffset", "Vector3D", "") + zero, ("RotationPivot", "Vector3D", "") + zero,
               ("ScalingOffset", "Vector3D", "") + zero, ("ScalingPivot", "Vector3D", "") + zero,
               ("TranslationActive", "bool", "", I(0)),
               ("TranslationMin", "Vector3D", "") + zero, ("TranslationMax", "Vector3D", "") + zero]
    entries += [("Translation%s%s" % (end, axis), "bool", "", I(0)) for end in ("Min", "Max") for axis in "XYZ"]
    entries += [("RotationOrder", "enum", "", I(0)), ("RotationSpaceForLimitOnly", "bool", "", I(0)),
                ("AxisLen", "double", "", D(10.0)),
                ("PreRotation", "Vector3D", "") + zero, ("PostRotation", "Vector3D", "") + zero,
                ("RotationActive", "bool", "", I(0)),
                ("RotationMin", "Vector3D", "") + zero, ("RotationMax", "Vector3D", "") + zero]
    entries += [("Rotation%s%s" % (end, axis), "bool", "", I(0)) for end in ("Min", "Max") for axis in "XYZ"]
    entries += [("RotationStiffness" + axis, "double", "", D(0.0)) for axis in "XYZ"]
    entries += [("%s%s" % (name, axis), "double", "", D(value))
                for name, value in (("MinDampRange", 0.0), ("MaxDampRange", 0.0), ("MinDampStrength", 0.0),
                                    ("MaxDampStrength", 0.0), ("PreferedAngle", 0.0)) for axis in "XYZ"]
    entries += [("InheritType", "enum", "", I(1)), ("ScalingActive", "bool", "", I(0)),
                ("ScalingMin", "Vector3D", "", D(1.0), D(1.0), D(1.0)),
                ("ScalingMax", "Vector3D", "", D(1.0), D(1.0), D(1.0))]
    entries += [("Scaling%s%s" % (end, axis), "bool", "", I(0)) for end in ("Min", "Max") for axis in "XYZ"]
    entries += [("GeometricTranslation", "Vector3D", "") + zero, ("GeometricRotation", "Vector3D", "") + zero,
                ("GeometricScaling", "Vector3D", "", D(1.0), D(1.0), D(1.0)),
                ("LookAtProperty", "object", ""), ("UpVectorProperty", "object", ""),
                ("Show", "bool", "", I(1)), ("NegativePercentShapeSupport", "bool", "", I(1)),
                ("DefaultAttributeIndex", "int", "", I(0))]
    entries += fx.transform(translation, rotation) + [("Visibility", "Visibility", "A+", D(1.0)),
                                                    ("Color", "ColorRGB", "N", D(0.8), D(0.8), D(0.8))]
    return fx.props(*entries)


def cube_normals():
    """One normal per polygon vertex: each face's own, as a hard-edged cube has."""
    corners = fx.CUBE_VERTICES
    normals = []
    face = []
    for index in fx.CUBE_POLYGONS:
        face.append(index if index >= 0 else -index - 1)
        if index >= 0:
            continue
        a, b, c = ([corners[3 * v + k] for k in range(3)] for v in face[:3])
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = sum(x * x for x in n) ** 0.5
        normals += [D(x / length) for x in n] * len(face)
        face = []
    return normals


def channel_tree(translation, rotation):
    """A take's channels for a node without keys: each channel gives its
    default, as authoring tools write for every model of a take."""
    def leaf(name, value):
        return Field("Channel", [S(name)], [Field("Default", [D(value)]), Field("KeyVer", [I(4005)]),
                                            Field("KeyCount", [I(0)]), Field("Key", []),
                                            Field("Color", [D(0.9), D(0.3), D(0.3)])])

    def vector(name, values):
        return Field("Channel", [S(name)], [leaf(axis, value) for axis, value in zip("XYZ", values)] +
                     [Field("LayerType", [I(1)])])

    return Field("Channel", [S("Transform")], [vector("T", translation), vector("R", rotation),
                                               vector("S", (1.0, 1.0, 1.0))])


def cube_document(_scale):
    translation, rotation = (0.0, 1.0, 0.0), (0.0, 30.0, 0.0)
    version = VERSION
    uv_corners = [D(v) for v in (0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0)]
    mesh = Field("Model", [S("Model::Cube"), S("Mesh")], [
        Field("Version", [I(232)]), node_properties(translation, rotation),
        Field("MultiLayer", [I(0)]), Field("MultiTake", [I(1)]), Field("Shading", [('C', 'Y')]),
        Field("Culling", [S("CullingOff")]),
        Field("Vertices", [D(float(v)) for v in fx.CUBE_VERTICES]),
        Field("PolygonVertexIndex", [I(i) for i in fx.CUBE_POLYGONS]),
        Field("GeometryVersion", [I(124)]),
        Field("LayerElementNormal", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("")]),
            Field("MappingInformationType", [S("ByPolygonVertex")]),
            Field("ReferenceInformationType", [S("Direct")]), Field("Normals", cube_normals()),
        ]),
        Field("LayerElementUV", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("map1")]),
            Field("MappingInformationType", [S("ByPolygonVertex")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]),
            Field("UV", uv_corners), Field("UVIndex", [I(i % 4) for i in range(24)]),
        ]),
        *fx.one_material_and_texture(),
        Field("Layer", [I(0)], [Field("Version", [I(100)])] + [
            Field("LayerElement", [], [Field("Type", [S(kind)]), Field("TypedIndex", [I(0)])])
            for kind in ("LayerElementNormal", "LayerElementMaterial", "LayerElementTexture", "LayerElementUV")]),
    ])
    material = Field("Material", [S("Material::Wood"), S("")], [
        Field("Version", [I(102)]), Field("ShadingModel", [S("phong")]), Field("MultiLayer", [I(0)]),
        fx.props(("ShadingModel", "KString", "", S("Phong")), ("MultiLayer", "bool", "", I(0)),
                 ("EmissiveColor", "ColorRGB", "A", D(0.0), D(0.0), D(0.0)), ("EmissiveFactor", "double", "A", D(1.0)),
                 ("AmbientColor", "ColorRGB", "A", D(0.2), D(0.2), D(0.2)), ("AmbientFactor", "double", "A", D(1.0)),
                 ("DiffuseColor", "ColorRGB", "A", D(0.8), D(0.6), D(0.4)), ("DiffuseFactor", "double", "A", D(1.0)),
                 ("Bump", "Vector3D", "", D(0.0), D(0.0), D(0.0)),
                 ("TransparentColor", "ColorRGB", "A", D(1.0), D(1.0), D(1.0)),
                 ("TransparencyFactor", "double", "A", D(0.0)),
                 ("SpecularColor", "ColorRGB", "A", D(0.2), D(0.2), D(0.2)), ("SpecularFactor", "double", "A", D(1.0)),
                 ("ShininessExponent", "double", "A", D(20.0)),
                 ("ReflectionColor", "ColorRGB", "A", D(0.0), D(0.0), D(0.0)),
                 ("ReflectionFactor", "double", "A", D(1.0))),
    ])
    path = "textures/wood.tga"
    video = Field("Video", [S("Video::Wood"), S("Clip")], [
        Field("Type", [S("Clip")]), fx.props(("Path", "charptr", "", S(path))),
        Field("UseMipMap", [I(0)]), Field("Filename", [S(path)]), Field("RelativeFilename", [S(path)]),
    ])
    texture = Field("Texture", [S("Texture::Wood"), S("TextureVideoClip")], [
        Field("Type", [S("TextureVideoClip")]), Field("Version", [I(202)]), Field("TextureName", [S("Texture::Wood")]),
        fx.props(("TextureTypeUse", "enum", "", I(0)), ("CurrentTextureBlendMode", "enum", "", I(1)),
                 ("UVSet", "KString", "", S("map1")), ("UseMaterial", "bool", "", I(0)),
                 ("UseMipMap", "bool", "", I(0)),
                 ("Translation", "Vector", "A+", D(0.0), D(0.0), D(0.0)),
                 ("Rotation", "Vector", "A+", D(0.0), D(0.0), D(0.0)),
                 ("Scaling", "Vector", "A+", D(1.0), D(1.0), D(1.0)),
                 ("TextureRotationPivot", "Vector3D", "", D(0.0), D(0.0), D(0.0)),
                 ("TextureScalingPivot", "Vector3D", "", D(0.0), D(0.0), D(0.0))),
        Field("Media", [S("Video::Wood")]), Field("FileName", [S(path)]), Field("RelativeFilename", [S(path)]),
        Field("ModelUVTranslation", [D(0.0), D(0.0)]), Field("ModelUVScaling", [D(1.0), D(1.0)]),
        Field("Texture_Alpha_Source", [S("None")]), Field("Cropping", [I(0), I(0), I(0), I(0)]),
    ])
    return [
        fx.definitions([("Model", 1), ("Material", 1), ("Texture", 1), ("Video", 1), ("GlobalSettings", 1)]),
        Field("Objects", [], [mesh, material, video, texture, fx.global_settings()]),
        fx.connections([("Model::Cube", "Model::Scene"), ("Material::Wood", "Model::Cube"),
                        ("Texture::Wood", "Model::Cube"), ("Video::Wood", "Texture::Wood")]),
        Field("Takes", [], [Field("Current", [S("Take 001")]), fx.take("Take 001", 1, version, [
            Field("Model", [S("Model::Cube")], [Field("Version", [D(1.1)]), channel_tree(translation, rotation)]),
        ])]),
        Field("Version5", [], [
            Field("AmbientRenderSettings", [], [
                Field("Version", [I(101)]), Field("AmbientLightColor", [D(0.0), D(0.0), D(0.0), D(1.0)]),
            ]),
            Field("Settings", [], [
                Field("FrameRate", [S("24")]), Field("TimeFormat", [I(1)]), Field("SnapOnFrames", [I(0)]),
                Field("ReferenceTimeIndex", [I(-1)]), Field("TimeLineStartTime", [fx.time_value(0, version)]),
                Field("TimeLineStopTime", [fx.time_value(1, version)]),
            ]),
            Field("RendererSetting", [], [
                Field("DefaultCamera", [S("Producer Perspective")]), Field("DefaultViewingMode", [I(0)]),
            ]),
        ]),
    ]


DOCUMENTS = {"mesh": mesh_document, "nodes": nodes_document, "anim": anim_document, "cube": cube_document}
# The documents written when none is named; the others have no scale.
SCALED = ["mesh", "nodes", "anim"]


def main(arguments):
    words = arguments[3:] or SCALED
    if (len(arguments) < 3 or not arguments[2].isdigit() or int(arguments[2]) < 1 or
            any(word not in DOCUMENTS for word in words)):
        sys.stderr.write(__doc__)
        return 2
    folder, scale = arguments[1], int(arguments[2])
    os.makedirs(folder, exist_ok=True)
    for word in words:
        fields = DOCUMENTS[word](scale)
        stem = os.path.join(folder, "%s_%d" % (word, scale) if word in SCALED else word)
        write_binary(stem + "_le.fbx", fields)
        write_ascii(stem + "_ascii.fbx", fields)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
