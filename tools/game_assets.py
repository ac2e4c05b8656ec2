"""Writers of the game's asset formats: TGA images, point-cache (".pc2")
files, chunked vertex caches (an XML description and IFF ".mc" data files)
and the mesh blocks of FBX 6100 models, built on the field writers of
make_fbx_fixtures. Every value is computed with integers, dyadic fractions
or correctly rounded operations (+, -, *, /, sqrt), so the bytes are the same
on every machine.
"""
import math
import struct

from format_bytes import CACHE_ROOT_A
from make_fbx_fixtures import Field, I, D, S, definitions, global_settings, one_material_and_texture, props

TICKS_PER_MS = 46186158       # FBX time ticks in one millisecond
CACHE_TICKS_PER_SECOND = 6000

# A twelve-sided ring whose corners are dyadic approximations of the unit
# circle (cos 30 degrees is taken as 7/8): rotating by a corner is an index shift.
RING12 = [(1.0, 0.0), (0.875, 0.5), (0.5, 0.875), (0.0, 1.0), (-0.5, 0.875), (-0.875, 0.5),
          (-1.0, 0.0), (-0.875, -0.5), (-0.5, -0.875), (0.0, -1.0), (0.5, -0.875), (0.875, -0.5)]


def noise(x, y, seed=0):
    """A deterministic value 0..255 for an integer position."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


# ---- TGA -------------------------------------------------------------------

def _rle(pixels):
    """Run-length packets of one row of encoded pixels (bytes objects)."""
    out = bytearray()
    i = 0
    n = len(pixels)
    while i < n:
        run = 1
        while i + run < n and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            out.append(0x80 | (run - 1))
            out += pixels[i]
            i += run
            continue
        start = i
        while i < n and i - start < 128 and (i + 1 >= n or pixels[i + 1] != pixels[i]):
            i += 1
        out.append(i - start - 1)
        for p in pixels[start:i]:
            out += p
    return bytes(out)


def tga(width, height, pixel, kind, depth=24, top_down=False, palette=None):
    """A TGA image. pixel(x, y) gives, with y = 0 at the top row of the
    picture: a palette index for colour-mapped kinds (1, 9), a grey value for
    grey kinds (3, 11), else (r, g, b) or (r, g, b, a)."""
    mapped = kind in (1, 9)
    colour_map = b""
    if mapped:
        colour_map = b"".join(bytes((b, g, r)) for r, g, b in palette)
    bpp = depth // 8

    def encode(x, y):
        value = pixel(x, y)
        if mapped or kind in (3, 11):
            return bytes((value,))
        if bpp == 4:
            r, g, b, a = value
            return bytes((b, g, r, a))
        r, g, b = value[:3]
        return bytes((b, g, r))

    rows = range(height) if top_down else range(height - 1, -1, -1)
    data = bytearray()
    for y in rows:
        line = [encode(x, y) for x in range(width)]
        data += _rle(line) if kind >= 9 else b"".join(line)
    descriptor = (0x20 if top_down else 0) | (8 if bpp == 4 else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if mapped else 0, kind, 0, len(palette) if mapped else 0,
                         24 if mapped else 0, 0, 0, width, height, depth, descriptor)
    return header + colour_map + bytes(data)


# ---- vertex caches -----------------------------------------------------------

def pc2(samples, start_frame=0.0, sample_rate=1.0):
    """A point-cache file: samples is a list of point lists [(x, y, z), ...]."""
    out = bytearray(b"POINTCACHE2\x00")
    out += struct.pack("<iiffi", 1, len(samples[0]), start_frame, sample_rate, len(samples))
    for sample in samples:
        for point in sample:
            out += struct.pack("<fff", *point)
    return bytes(out)


def _chunk(tag, data):
    padding = (4 - len(data) % 4) % 4
    return tag + struct.pack(">i", len(data)) + data + bytes(padding)


def _group(kind, chunks):
    body = kind + b"".join(chunks)
    return _chunk(b"FOR4", body)


def mc_file(start, end, groups, vector_type):
    """An IFF chunked cache data file. groups: (time, [(channel, points)])."""
    out = _group(b"CACH", [_chunk(b"VRSN", b"0.1\x00"), _chunk(b"STIM", struct.pack(">i", start)),
                           _chunk(b"ETIM", struct.pack(">i", end))])
    for time, channels in groups:
        chunks = [_chunk(b"TIME", struct.pack(">i", time))]
        for name, points in channels:
            chunks.append(_chunk(b"CHNM", name.encode("utf-8") + b"\x00"))
            chunks.append(_chunk(b"SIZE", struct.pack(">i", len(points))))
            if vector_type == "FloatVectorArray":
                data = b"".join(struct.pack(">fff", *p) for p in points)
                chunks.append(_chunk(b"FVCA", data))
            else:
                data = b"".join(struct.pack(">ddd", *p) for p in points)
                chunks.append(_chunk(b"DVCA", data))
        out += _group(b"MYCH", chunks)
    return out


def cache_description(one_file, time_per_frame, channel, vector_type, rate, start, end):
    root = CACHE_ROOT_A.decode("ascii")
    return ("<?xml version=\"1.0\"?>\n<%s>\n"
            "  <cacheType Type=\"%s\"/>\n"
            "  <cacheVersion Version=\"2.0\"/>\n"
            "  <time Range=\"%d-%d\"/>\n"
            "  <cacheTimePerFrame TimePerFrame=\"%d\"/>\n"
            "  <Channels>\n"
            "    <channel0 ChannelType=\"%s\" ChannelInterpretation=\"Points\" ChannelName=\"%s\" "
            "SamplingType=\"Regular\" SamplingRate=\"%d\" StartTime=\"%d\" EndTime=\"%d\"/>\n"
            "  </Channels>\n</%s>\n"
            % (root, "OneFile" if one_file else "OneFilePerFrame", start, end, time_per_frame, vector_type, channel,
               rate, start, end, root)).encode("ascii")


def chunked_cache(folder, base, channel, samples, rate, time_per_frame, one_file, vector_type):
    """(relative path, bytes) of a chunked cache's description and data
    files; samples are the point lists at times 0, rate, 2 rate, ..."""
    end = rate * (len(samples) - 1)
    files = [(folder + base + ".xml", cache_description(one_file, time_per_frame, channel, vector_type, rate, 0, end))]
    groups = [(i * rate, [(channel, points)]) for i, points in enumerate(samples)]
    if one_file:
        files.append((folder + base + ".mc", mc_file(0, end, groups, vector_type)))
        return files
    for time, channels in groups:
        name = base + "Frame%d" % (time // time_per_frame)
        if time % time_per_frame:
            name += "Tick%d" % (time % time_per_frame)
        files.append((folder + name + ".mc", mc_file(time, time, [(time, channels)], vector_type)))
    return files


# ---- FBX building blocks -----------------------------------------------------

def T(ms):
    """A key or take time in milliseconds."""
    return ('L', ms * TICKS_PER_MS)


def node_props(translation=(0.0, 0.0, 0.0), rotation=(0.0, 0.0, 0.0), scaling=(1.0, 1.0, 1.0), extra=()):
    return props(("Lcl Translation", "Lcl Translation", "A+") + tuple(D(v) for v in translation),
                      ("Lcl Rotation", "Lcl Rotation", "A+") + tuple(D(v) for v in rotation),
                      ("Lcl Scaling", "Lcl Scaling", "A+") + tuple(D(v) for v in scaling),
                      *extra)


def translation_matrix(t):
    return [D(v) for v in (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0)] + [D(float(v)) for v in t] + [D(1.0)]


class Mesh:
    """Control points and polygons with a texture coordinate per polygon corner."""

    def __init__(self):
        self.points = []
        self.polygons = []   # (indices, uvs)

    def point(self, x, y, z):
        self.points.append((float(x), float(y), float(z)))
        return len(self.points) - 1

    def polygon(self, indices, uvs):
        self.polygons.append((list(indices), [(float(u), float(v)) for u, v in uvs]))

    def box(self, low, high, uv_low=(0.0, 0.0), uv_high=(1.0, 1.0), cells=None):
        """Six outward faces, each showing the texture rectangle uv_low ..
        uv_high upright (cells, when given, holds one rectangle per face in
        the order -Z, +Z, -Y, +Y, -X, +X); returns the first of the eight
        point indices."""
        (x0, y0, z0), (x1, y1, z1) = low, high
        first = len(self.points)
        for z in (z0, z1):
            for y in (y0, y1):
                for x in (x0, x1):
                    self.point(x, y, z)
        faces = [((0, 2, 3, 1), (0, 1)), ((4, 5, 7, 6), (0, 1)), ((0, 1, 5, 4), (0, 2)),
                 ((2, 6, 7, 3), (0, 2)), ((0, 4, 6, 2), (2, 1)), ((1, 3, 7, 5), (2, 1))]
        for face, ((corners, (across, up)), cell) in enumerate(zip(faces, cells or [(uv_low, uv_high)] * 6)):
            (u0, v0), (u1, v1) = cell
            uvs = []
            for i in corners:
                # Box corner i has x, y, z bits 1, 2, 4; u follows one axis, v another.
                bits = (i & 1, (i >> 1) & 1, (i >> 2) & 1)
                uvs.append((u1 if bits[across] else u0, v1 if bits[up] else v0))
            self.polygon([first + i for i in corners], uvs)
        return first

    def outward_polygon(self, indices, uvs, centre):
        """A polygon turned so that its normal points away from the centre."""
        n = self.normal(indices)
        middle = [sum(self.points[i][c] for i in indices) / len(indices) for c in range(3)]
        if sum(n[c] * (middle[c] - centre[c]) for c in range(3)) < 0:
            indices, uvs = indices[::-1], uvs[::-1]
        self.polygon(indices, uvs)

    def normal(self, indices):
        nx = ny = nz = 0.0
        for a, b in zip(indices, indices[1:] + indices[:1]):
            (xa, ya, za), (xb, yb, zb) = self.points[a], self.points[b]
            nx += (ya - yb) * (za + zb)
            ny += (za - zb) * (xa + xb)
            nz += (xa - xb) * (ya + yb)
        length = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
        return (nx / length, ny / length, nz / length)

    def point_normals(self):
        """A normal per control point: the mean of the normals of the polygons
        that use it, so a smooth surface is shaded without facets."""
        sums = [[0.0, 0.0, 0.0] for _ in self.points]
        for indices, _ in self.polygons:
            n = self.normal(indices)
            for i in indices:
                for c in range(3):
                    sums[i][c] += n[c]
        normals = []
        for x, y, z in sums:
            length = math.sqrt(x * x + y * y + z * z) or 1.0
            normals.append((x / length, y / length, z / length))
        return normals

    def fields(self, shapes=(), smooth=False):
        """The geometry fields of a mesh model block: points, polygons and
        layer 0 with normals, texture coordinates, material and texture. The
        normals are the polygons' own, or with smooth the control points'."""
        vertex_index = []
        normals = []
        uv_list = []
        uv_index = []
        shared = self.point_normals() if smooth else None
        for indices, uvs in self.polygons:
            n = self.normal(indices)
            for k, i in enumerate(indices):
                vertex_index.append(i if k < len(indices) - 1 else -i - 1)
                normals += shared[i] if smooth else n
                if uvs[k] not in uv_list:
                    uv_list.append(uvs[k])
                uv_index.append(uv_list.index(uvs[k]))
        layer_entries = [Field("LayerElement", [], [Field("Type", [S(kind)]), Field("TypedIndex", [I(0)])])
                         for kind in ("LayerElementNormal", "LayerElementUV", "LayerElementMaterial",
                                      "LayerElementTexture")]
        return [
            Field("Vertices", [D(c) for p in self.points for c in p]),
            Field("PolygonVertexIndex", [I(i) for i in vertex_index]),
            Field("GeometryVersion", [I(124)]),
            Field("LayerElementNormal", [I(0)], [
                Field("Version", [I(101)]), Field("Name", [S("")]),
                Field("MappingInformationType", [S("ByPolygonVertex")]),
                Field("ReferenceInformationType", [S("Direct")]),
                Field("Normals", [D(v) for v in normals]),
            ]),
        ] + uv_and_texture_elements(uv_list, uv_index) + [
            Field("Layer", [I(0)], [Field("Version", [I(100)])] + layer_entries),
        ] + list(shapes)


def uv_and_texture_elements(uv_list, uv_index):
    return [
        Field("LayerElementUV", [I(0)], [
            Field("Version", [I(101)]), Field("Name", [S("map1")]),
            Field("MappingInformationType", [S("ByPolygonVertex")]),
            Field("ReferenceInformationType", [S("IndexToDirect")]),
            Field("UV", [D(c) for uv in uv_list for c in uv]),
            Field("UVIndex", [I(i) for i in uv_index]),
        ]),
    ] + one_material_and_texture()


def surface_layer(uvs):
    """Layer 0 of a NURBS or patch surface: a texture coordinate per control
    point, its material and its texture."""
    elements = uv_and_texture_elements([], [])
    elements[0] = Field("LayerElementUV", [I(0)], [
        Field("Version", [I(101)]), Field("Name", [S("map1")]),
        Field("MappingInformationType", [S("ByControlPoint")]),
        Field("ReferenceInformationType", [S("Direct")]),
        Field("UV", [D(float(c)) for uv in uvs for c in uv]),
    ])
    return elements + [Field("Layer", [I(0)], [Field("Version", [I(100)])] + [
        Field("LayerElement", [], [Field("Type", [S(kind)]), Field("TypedIndex", [I(0)])])
        for kind in ("LayerElementUV", "LayerElementMaterial", "LayerElementTexture")])]


def model(name, kind, props, fields=()):
    return Field("Model", [S("Model::" + name), S(kind)], [Field("Version", [I(232)]), props] + list(fields))


def material(name, diffuse):
    return Field("Material", [S("Material::" + name), S("")], [
        Field("Version", [I(102)]), Field("ShadingModel", [S("lambert")]), Field("MultiLayer", [I(0)]),
        props(("DiffuseColor", "ColorRGB", "") + tuple(D(c) for c in diffuse),
                   ("AmbientColor", "ColorRGB", "", D(0.2), D(0.2), D(0.2))),
    ])


def texture_objects(name, path):
    """The video clip and the texture that names a TGA file; the file name
    is relative, found from the folder the game runs in (data/)."""
    return [
        Field("Video", [S("Video::" + name), S("Clip")], [
            Field("Type", [S("Clip")]), props(("Path", "charptr", "", S(path))),
            Field("UseMipMap", [I(0)]), Field("Filename", [S(path)]), Field("RelativeFilename", [S(path)]),
        ]),
        Field("Texture", [S("Texture::" + name), S("TextureVideoClip")], [
            Field("Type", [S("TextureVideoClip")]), Field("Version", [I(202)]),
            Field("TextureName", [S("Texture::" + name)]),
            props(("Translation", "Vector", "A+", D(0.0), D(0.0), D(0.0)),
                       ("Scaling", "Vector", "A+", D(1.0), D(1.0), D(1.0))),
            Field("Media", [S("Video::" + name)]), Field("FileName", [S(path)]),
            Field("RelativeFilename", [S(path)]),
            Field("ModelUVTranslation", [D(0.0), D(0.0)]), Field("ModelUVScaling", [D(1.0), D(1.0)]),
            Field("Texture_Alpha_Source", [S("None")]), Field("Cropping", [I(0), I(0), I(0), I(0)]),
        ]),
    ]


def skin(name):
    return Field("Deformer", [S("Deformer::" + name), S("Skin")], [
        Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Skin")]), props(),
        Field("Link_DeformAcuracy", [D(50.0)]),
    ])


def cluster(name, indexes, weights, link_position, mode=None, associate=None):
    """A cluster bound with its link bone at link_position and the mesh at
    the origin; associate is the associate model's bind position."""
    fields = [Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("Cluster")]),
              props(("SrcModel", "object", ""), ("SrcModelReference", "object", ""))]
    if mode:
        fields.append(Field("Mode", [S(mode)]))
    fields += [
        Field("UserData", [S(""), S("")]),
        Field("Indexes", [I(i) for i in indexes]), Field("Weights", [D(w) for w in weights]),
        Field("Transform", translation_matrix([-v for v in link_position])),
        Field("TransformLink", translation_matrix(link_position)),
    ]
    if associate is not None:
        fields.append(Field("AssociateModel", [S("")], [
            Field("Transform", translation_matrix([a - b for a, b in zip(associate, link_position)]))]))
    return Field("Deformer", [S("SubDeformer::" + name), S("Cluster")], fields)


def bind_pose(entries):
    return Field("Pose", [S("Pose::BindPose"), S("BindPose")], [
        Field("Type", [S("BindPose")]), Field("Version", [I(100)]), props(),
        Field("NbPoseNodes", [I(len(entries))]),
    ] + [Field("PoseNode", [], [Field("Node", [S("Model::" + n)]), Field("Matrix", translation_matrix(p))])
         for n, p in entries])


def vertex_cache(name, cache_name, channel, path, file_type):
    """A vertex-cache deformer and the cache object it plays."""
    return [
        Field("Deformer", [S("Deformer::" + name), S("VertexCacheDeformer")], [
            Field("Version", [I(100)]), Field("MultiLayer", [I(0)]), Field("Type", [S("VertexCacheDeformer")]),
            props(("ChannelName", "KString", "", S(channel)), ("Active", "bool", "", I(1))),
        ]),
        Field("Cache", [S("Cache::" + cache_name), S("")], [
            Field("Version", [I(100)]),
            props(("CacheFileName", "KString", "", S(path)), ("CacheAbsoluteFileName", "KString", "", S(path)),
                       ("CacheFileType", "enum", "", I(file_type))),
        ]),
    ]


def keys(pairs):
    """Linear keys at (milliseconds, value) pairs."""
    values = []
    for ms, value in pairs:
        values += [T(ms), D(float(value)), ('C', 'L')]
    return values


def channel(name, pairs=None, children=()):
    """A take channel: a curve of keys, or a group of child channels."""
    block = []
    if pairs is not None:
        block += [Field("Default", [D(float(pairs[0][1]))]), Field("KeyVer", [I(4005)]),
                  Field("KeyCount", [I(len(pairs))]), Field("Key", keys(pairs)),
                  Field("Color", [D(0.9), D(0.3), D(0.3)])]
    return Field("Channel", [S(name)], block + list(children))


def xyz(name, curves):
    """A vector channel whose X, Y and Z curves are given (missing: constant 0)."""
    return channel(name, None, [channel(axis, curves.get(axis, [(0, 0.0)])) for axis in "XYZ"])


def transform_channel(translation=None, rotation=None):
    children = []
    if translation:
        children.append(xyz("T", translation))
    if rotation:
        children.append(xyz("R", rotation))
    return channel("Transform", None, children)


def take_model(name, channels):
    return Field("Model", [S("Model::" + name)], [Field("Version", [D(1.1)])] + list(channels))


def take(name, stop_ms, models=()):
    return Field("Take", [S(name)], [
        Field("FileName", [S(name.replace(" ", "_") + ".tak")]),
        Field("LocalTime", [T(0), T(stop_ms)]),
        Field("ReferenceTime", [T(0), T(stop_ms)]),
    ] + list(models))


def document(objects, links, takes, current, stop_ms):
    """The whole file body: definitions counted from the objects, the
    objects, their connections, the takes and 24 frames a second."""
    objects = objects + [global_settings()]
    counts = []
    for field in objects:
        for entry in counts:
            if entry[0] == field.name:
                entry[1] += 1
                break
        else:
            counts.append([field.name, 1])
    connect = []
    for link in links:
        if len(link) == 2:
            connect.append(Field("Connect", [S("OO"), S(link[0]), S(link[1])]))
        else:
            connect.append(Field("Connect", [S("OP"), S(link[0]), S(link[1]), S(link[2])]))
    return [
        definitions(counts),
        Field("Objects", [], objects),
        Field("Connections", [], connect),
        Field("Takes", [], [Field("Current", [S(current)])] + takes),
        Field("Version5", [], [
            Field("Settings", [], [
                Field("FrameRate", [S("24")]), Field("TimeFormat", [I(1)]), Field("SnapOnFrames", [I(0)]),
                Field("TimeLineStartTime", [T(0)]), Field("TimeLineStopTime", [T(stop_ms)]),
            ]),
        ]),
    ]
