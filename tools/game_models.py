"""The game's four models (FBX 6100), their TGA textures and their vertex
caches. Sizes suit how the game draws them: the character at scale 0.3, the
ghost at 0.2, the gun at 0.1 and the landmark unscaled at (-68, 7, 40).

The clock plays every model's current take at the same times: 0 ms while the
player stands, 416-1250 ms while walking, 1458-2292 and 2500-3333 ms while
stepping sideways, so each take moves over 0-3400 ms.
"""
from make_fbx_fixtures import Field, I, D, S, ascii_file, binary_file
from game_assets import (RING12, Mesh, bind_pose, channel, chunked_cache, cluster, document, material, model,
                         noise, node_props, pc2, skin, surface_layer, take, take_model, texture_objects,
                         tga, transform_channel, vertex_cache, xyz)

VERSION = 6100
TAKE_MS = 3400
TIME_PER_FRAME = 250           # cache ticks per frame at 24 frames a second


def textured(node, name):
    """Connections of a node to its material and texture."""
    return [("Material::" + name, "Model::" + node), ("Texture::" + name, "Model::" + node)]


def texture_links(name):
    return [("Video::" + name, "Texture::" + name)]


# ---- textures ----------------------------------------------------------------

def clamp(v):
    return max(0, min(255, v))


def character_texture():
    """A 64 by 64 atlas of 16-pixel cells: trousers, shirt, face, hair, sleeves."""
    def pixel(x, y):
        col, row = x // 16, 3 - y // 16        # row 0 is the bottom of the picture
        n = noise(x, y, 1) % 24
        if (col, row) == (0, 0):
            return (40 + n, 60 + n, 130 + n) if x % 16 != 8 else (200, 180, 80)
        if (col, row) == (1, 1):
            return (170 + n, 40, 40) if (y // 4) % 2 else (200 + n, 60, 50)
        if (col, row) == (2, 2):
            cx, cy = x % 16, y % 16
            if cy in (5, 6) and cx in (4, 5, 10, 11):
                return (30, 30, 50)
            if cy == 11 and 5 <= cx <= 10:
                return (150, 60, 60)
            return (225, 180, 140 + n // 2)
        if (col, row) == (2, 3):
            return (90 + n, 60 + n // 2, 30)
        if (col, row) == (3, 1):
            return (190 + n, 55, 45)
        return (90 + n, 90 + n, 90 + n)
    return tga(64, 64, pixel, 2)


def ghost_texture():
    """A colour-mapped sheet with a face on its front."""
    palette = [(235, 240, 250), (205, 212, 235), (25, 25, 45), (100, 40, 70)]

    def pixel(x, y):
        # The front of the sheet is at u = 0.25 (x = 16), v = 0.7 .. 0.8 up.
        if 42 <= 64 - y <= 50 and (12 <= x <= 14 or 18 <= x <= 20):
            return 2
        if 36 <= 64 - y <= 38 and 14 <= x <= 18:
            return 3
        return 1 if (x * 5 + noise(x // 4, 0, 2) % 7) % 16 < 3 else 0
    return tga(64, 64, pixel, 1, depth=8, palette=palette)


def gun_texture():
    """Gunmetal with a lighter band, run-length encoded."""
    def pixel(x, y):
        if 12 <= y < 16:
            return (150, 155, 165)
        v = 60 + (8 if (x // 8 + y // 8) % 2 else 0)
        return (v, v + 2, v + 8)
    return tga(32, 32, pixel, 10)


def stone_texture():
    """Grey masonry: blocks with mortar joints and speckle."""
    def pixel(x, y):
        row = y // 16
        offset = 16 if row % 2 else 0
        if y % 16 == 0 or (x + offset) % 32 == 0:
            return 70
        return clamp(150 + noise((x + offset) // 32, row, 3) % 40 - 20 + noise(x, y, 4) % 16)
    return tga(64, 64, pixel, 3, depth=8)


def banner_texture():
    """A red banner with a golden border and emblem, run-length encoded and colour-mapped."""
    palette = [(150, 20, 30), (120, 15, 25), (220, 180, 60), (250, 220, 120)]

    def pixel(x, y):
        if x < 4 or x >= 60 or y < 4 or y >= 60:
            return 2
        if abs(x - 32) + abs(y - 28) in (12, 13):
            return 3
        return 1 if (y // 8) % 2 else 0
    return tga(64, 64, pixel, 9, depth=8, palette=palette)


def flame_texture():
    """Orange to yellow upwards, 32 bits with alpha, stored top row first."""
    def pixel(x, y):
        heat = 31 - y
        return (255, clamp(90 + heat * 5 + noise(x, y, 5) % 20), clamp(20 + heat * 2), 255)
    return tga(32, 32, pixel, 2, depth=32, top_down=True)


def halo_texture():
    """A pale grey band, run-length encoded."""
    def pixel(x, y):
        return 230 if y in (3, 4, 27, 28) else 180 + (x // 4) % 2 * 20
    return tga(32, 32, pixel, 11, depth=8)


TEXTURES = [
    ("textures/character.tga", character_texture),
    ("textures/ghost.tga", ghost_texture),
    ("textures/gun.tga", gun_texture),
    ("textures/stone.tga", stone_texture),
    ("textures/banner.tga", banner_texture),
    ("textures/flame.tga", flame_texture),
    ("textures/halo.tga", halo_texture),
]


# ---- the character -----------------------------------------------------------

SCALE = 0.75                   # the figure is drawn 13 units tall, then scaled

# The figure faces +Z with +Y up, so its right hand is on the -X side: seen
# from the camera behind it, its right is the picture's right.
RIGHT = -1.0
LEFT = 1.0


def scaled(point):
    return tuple(SCALE * c for c in point)


BONES = [
    # name, parent, global bind position
    ("Hips", "Skeleton", scaled((0.0, 6.0, 0.0))),
    ("Spine", "Hips", scaled((0.0, 8.5, 0.0))),
    ("Head", "Spine", scaled((0.0, 10.5, 0.0))),
    ("LeftLeg", "Hips", scaled((LEFT * 1.0, 6.0, 0.0))),
    ("RightLeg", "Hips", scaled((RIGHT * 1.0, 6.0, 0.0))),
    ("LeftArm", "Spine", scaled((LEFT * 2.5, 10.0, 0.0))),
    ("RightArm", "Spine", scaled((RIGHT * 2.5, 10.0, 0.0))),
]


def limb_box(side, near, far, low_y, high_y, depth):
    """The low and high corners of a limb's box that runs from near to far
    from the figure's middle on the given side."""
    xs = sorted((side * near, side * far))
    return (xs[0], low_y, -depth), (xs[1], high_y, depth)


def cell(col, row):
    return (col / 4.0, row / 4.0), ((col + 1) / 4.0, (row + 1) / 4.0)


def character_walk():
    """Rotation curves per bone: walking, then the two sideways steps."""
    def swing(a, b, amount):
        # 0 at a, +amount at the first quarter, 0 at the half, -amount at three quarters, 0 at b.
        q = (b - a) // 4
        return [(a, 0), (a + q, amount), (a + 2 * q, 0), (a + 3 * q, -amount), (b, 0)]

    def step(a, b, first, second):
        q = (b - a) // 4
        return [(a, 0), (a + q, first), (a + 2 * q, 0), (a + 3 * q, second), (b, 0)]

    # A limb hanging on side s (+1 on +X) swings out to its side under a
    # turn of s times a positive angle about Z. The first sideways clip
    # steps towards the figure's left (+X), the second towards its right:
    # each leads with the leg on that side, and the body leans over the leg
    # that is out. While walking the head turns towards the leg that swings
    # forward.
    walk, side_a, side_b = (416, 1250), (1458, 2292), (2500, 3333)
    rest = [(0, 0)]
    curves = {
        "LeftLeg": {"X": rest + swing(*walk, 30),
                    "Z": rest + step(*side_a, LEFT * 20, 0) + step(*side_b, 0, LEFT * 20)},
        "RightLeg": {"X": rest + swing(*walk, -30),
                     "Z": rest + step(*side_a, 0, RIGHT * 20) + step(*side_b, RIGHT * 20, 0)},
        "LeftArm": {"X": rest + swing(*walk, -25),
                    "Z": rest + step(*side_a, LEFT * 15, 0) + step(*side_b, 0, LEFT * 15)},
        "RightArm": {"X": rest + swing(*walk, 25),
                     "Z": rest + step(*side_a, 0, RIGHT * 15) + step(*side_b, RIGHT * 15, 0)},
        "Hips": {"Z": rest + step(*side_a, -4 * LEFT, -4 * RIGHT) + step(*side_b, -4 * RIGHT, -4 * LEFT)},
        "Head": {"Y": rest + swing(*walk, 8 * RIGHT)},
    }
    # The standing key and the clips' ends may fall together: keep one key a time.
    for bone in curves.values():
        for axis, pairs in bone.items():
            seen = []
            for pair in pairs:
                if all(pair[0] != p[0] for p in seen):
                    seen.append(pair)
            bone[axis] = seen
    return curves


def character():
    """A skinned, shape-blended, animated and textured figure, about 10 units tall."""
    mesh = Mesh()
    # The figure faces +Z, away from the camera behind the player: the face
    # is on the head's +Z side, hair elsewhere.
    head = [cell(2, 3), cell(2, 2)] + [cell(2, 3)] * 4
    parts = [
        ("LeftLeg",) + limb_box(LEFT, 0.25, 1.75, 0.0, 6.0, 0.75) + ([cell(0, 0)] * 6,),
        ("RightLeg",) + limb_box(RIGHT, 0.25, 1.75, 0.0, 6.0, 0.75) + ([cell(0, 0)] * 6,),
        ("Torso", (-2.0, 6.0, -1.0), (2.0, 10.5, 1.0), [cell(1, 1)] * 6),
        ("Head", (-1.25, 10.5, -1.25), (1.25, 13.0, 1.25), head),
        ("LeftArm",) + limb_box(LEFT, 2.0, 3.0, 5.5, 10.5, 0.5) + ([cell(3, 1)] * 6,),
        ("RightArm",) + limb_box(RIGHT, 2.0, 3.0, 5.5, 10.5, 0.5) + ([cell(3, 1)] * 6,),
    ]
    weights = {name: [] for name, _, _ in BONES}
    torso_top = []
    for part, low, high, cells in parts:
        first = mesh.box(scaled(low), scaled(high), cells=cells)
        if part == "Torso":
            weights["Hips"] += [first + i for i in (0, 1, 4, 5)]
            torso_top = [first + i for i in (2, 3, 6, 7)]
            weights["Spine"] += torso_top
        else:
            weights[part] += range(first, first + 8)
    # Breathing widens the chest.
    shape = Field("Shape", [S("Shape::Breathe")], [
        Field("Indexes", [I(i) for i in torso_top]),
        Field("Vertices", [D(v) for i in torso_top for v in
                           scaled((0.375 if mesh.points[i][0] > 0 else -0.375, 0.25,
                                   0.25 if mesh.points[i][2] > 0 else -0.25))]),
        Field("Normals", [D(0.0) for _ in torso_top for _ in range(3)]),
    ])
    positions = {name: position for name, _, position in BONES}
    positions["Skeleton"] = (0.0, 0.0, 0.0)
    objects = [model("Body", "Mesh", node_props(), mesh.fields([shape]) +
                     [Field("Shading", [('C', 'Y')]), Field("Culling", [S("CullingOff")])]),
               model("Skeleton", "Root", node_props(), [Field("TypeFlags", [S("Skeleton")])])]
    for name, parent, position in BONES:
        local = tuple(a - b for a, b in zip(position, positions[parent]))
        objects.append(model(name, "LimbNode", node_props(local), [Field("TypeFlags", [S("Skeleton")])]))
    objects += [material("Clothes", (0.8, 0.8, 0.8))] + texture_objects("Clothes", "textures/character.tga")
    objects.append(skin("Skin Body"))
    objects += [cluster("Cluster " + name, weights[name], [1.0] * len(weights[name]), position)
                for name, _, position in BONES]
    objects.append(bind_pose([("Body", (0.0, 0.0, 0.0)), ("Skeleton", (0.0, 0.0, 0.0))] +
                             [(name, position) for name, _, position in BONES]))

    links = [("Model::Body", "Model::Scene"), ("Model::Skeleton", "Model::Scene")]
    links += [("Model::" + name, "Model::" + parent) for name, parent, _ in BONES]
    links += textured("Body", "Clothes") + texture_links("Clothes")
    links.append(("Deformer::Skin Body", "Model::Body"))
    for name, _, _ in BONES:
        links += [("SubDeformer::Cluster " + name, "Deformer::Skin Body"),
                  ("Model::" + name, "SubDeformer::Cluster " + name)]

    walk = character_walk()
    animated = [take_model("Body", [channel("Breathe", [(0, 0), (833, 60), (1667, 0), (2500, 60), (3333, 0)])])]
    animated += [take_model(name, [transform_channel(rotation=walk[name])]) for name, _, _ in BONES if name in walk]
    # The game plays take-name item 1: item 0 is the default take every node
    # has, then the takes in file order, so the walk comes first.
    stand = [take_model("Body", [channel("Breathe", [(0, 0), (1500, 40), (3000, 0)])])]
    takes = [take("Walk", TAKE_MS, animated), take("Stand", 3000, stand)]
    return document(objects, links, takes, "Walk", TAKE_MS)


# ---- the ghost -------------------------------------------------------------

GHOST_RINGS = [(18.5, 3.0), (16.0, 5.5), (12.0, 6.5), (7.0, 7.0), (2.0, 8.0), (0.0, 8.75)]
GHOST_WAVE = [0.0, 0.0, 0.0625, 0.125, 0.1875, 0.25]   # how much each ring billows


def ring_mesh(mesh, rings, top, height):
    """Rings of twelve points joined by quads, closed by a fan at the top
    point; texture u runs round the rings, v up."""
    first = len(mesh.points)
    for y, r in rings:
        for cx, cz in RING12:
            mesh.point(r * cx, y, r * cz)
    centre = (0.0, height / 2, 0.0)
    for r in range(len(rings) - 1):
        va, vb = rings[r][0] / height, rings[r + 1][0] / height
        for k in range(12):
            a, b = first + r * 12 + k, first + r * 12 + (k + 1) % 12
            mesh.outward_polygon([a, b, b + 12, a + 12],
                                 [(k / 12.0, va), ((k + 1) / 12.0, va), ((k + 1) / 12.0, vb), (k / 12.0, vb)], centre)
    apex = mesh.point(*top)
    v = rings[0][0] / height
    for k in range(12):
        a, b = first + k, first + (k + 1) % 12
        mesh.outward_polygon([apex, a, b], [((k + 0.5) / 12.0, top[1] / height), (k / 12.0, v), ((k + 1) / 12.0, v)],
                             centre)


def ghost_points(sample):
    """The sheet at cache sample s (every second frame): the hem billows
    round and the lower body sways."""
    points = []
    sway = 0.75 * RING12[sample % 12][1]
    for (y, r), wave in zip(GHOST_RINGS, GHOST_WAVE):
        for k, (cx, cz) in enumerate(RING12):
            radius = r * (1.0 + wave * RING12[(2 * k + sample) % 12][0])
            points.append((radius * cx + sway * wave * 4.0, y, radius * cz))
    points.append((0.0, 20.0, 0.0))
    return points


def ghost():
    """A sheet ghost 20 units tall driven by a one-file chunked cache."""
    mesh = Mesh()
    ring_mesh(mesh, GHOST_RINGS, (0.0, 20.0, 0.0), 20.0)
    # The control points are the cache's first sample, so that the mesh
    # looks the same when its cache cannot be played.
    mesh.points = ghost_points(0)
    # The sheet is one smooth surface: its normals are shared at each point.
    objects = [model("Sheet", "Mesh", node_props(), mesh.fields(smooth=True) + [Field("Shading", [('C', 'Y')]),
                                                                                Field("Culling", [S("CullingOff")])]),
               material("Sheet", (0.9, 0.9, 1.0))]
    objects += texture_objects("Sheet", "textures/ghost.tga")
    objects += vertex_cache("Sheet Cache", "Sheet", "SheetShape", "caches/ghost_sheet.xml", 2)
    links = [("Model::Sheet", "Model::Scene")] + textured("Sheet", "Sheet") + texture_links("Sheet")
    links += [("Deformer::Sheet Cache", "Model::Sheet"), ("Cache::Sheet", "Deformer::Sheet Cache")]
    sway = [take_model("Sheet", [transform_channel(rotation={"Z": [(0, 0), (850, 4), (1700, 0), (2550, -4),
                                                                    (TAKE_MS, 0)]})])]
    return document(objects, links, [take("Haunt", TAKE_MS, sway)], "Haunt", TAKE_MS)


def ghost_cache():
    samples = [ghost_points(s) for s in range(43)]      # 0 .. 3.5 s every 500 ticks
    return chunked_cache("caches/", "ghost_sheet", "SheetShape", samples, 2 * TIME_PER_FRAME, TIME_PER_FRAME, True,
                         "FloatVectorArray")


# ---- the gun ---------------------------------------------------------------

# The game draws the gun a tenth of its size, turned a quarter turn about Y
# (its +X to the character's back), 3.5 units above the player's feet and 0.8
# ahead of them. In those file units the outside of the character's right hand
# (at 0.3 of the figure's size beside the player), where the camera behind
# can see it, is at GUN_HAND; the pistol, drawn with its barrel along +X in its
# own units, is placed with its grip there, turned half a turn about Y so that
# the barrel points where the player faces.
GUN_HAND = (8.0, -21.5, -3.0)
GUN_GRIP = (1.25, -2.0, 0.0)
GUN_SIZE = 0.8


def gun_place(point):
    """A point of the pistol's own units placed in the hand."""
    x, y, z = (c - g for c, g in zip(point, GUN_GRIP))
    return (GUN_HAND[0] - GUN_SIZE * x, GUN_HAND[1] + GUN_SIZE * y, GUN_HAND[2] - GUN_SIZE * z)


def gun_box(mesh, low, high, uv_low, uv_high):
    corners = [gun_place(low), gun_place(high)]
    mesh.box(tuple(map(min, *corners)), tuple(map(max, *corners)), uv_low, uv_high)


def gun():
    """A pistol 10 units long, held in the character's hand: a recoiling slide
    skinned in total-one mode, a trigger skinned additively against an
    associate model, a still frame and a patch for the sight."""
    frame, slide, trigger = Mesh(), Mesh(), Mesh()
    gun_box(frame, (0.0, -0.5, -0.6), (6.0, 1.0, 0.6), (0.0, 0.0), (1.0, 0.5))
    gun_box(frame, (0.5, -4.0, -0.55), (2.0, -0.5, 0.55), (0.0, 0.5), (0.5, 1.0))
    gun_box(slide, (-0.5, 1.0, -0.7), (9.5, 2.5, 0.7), (0.0, 0.0), (1.0, 0.375))
    gun_box(trigger, (2.75, -1.75, -0.2), (3.25, -0.5, 0.2), (0.5, 0.5), (1.0, 1.0))
    sight = [gun_place((2.5 + 1.5 * i, 2.5 + (0.75 if 0 < i < 3 and 0 < j < 3 else 0.0), -0.75 + 0.5 * j))
             for j in range(4) for i in range(4)]
    patch = [
        Field("PatchVersion", [I(100)]), Field("PatchType", [S("Bezier"), S("Bezier")]),
        Field("Dimensions", [I(4), I(4)]), Field("SurfaceDisplay", [I(4), I(4), I(4)]), Field("Step", [I(4), I(4)]),
        Field("Closed", [I(0), I(0)]), Field("UCapped", [I(0), I(0)]), Field("VCapped", [I(0), I(0)]),
        Field("Points", [D(c) for p in sight for c in p]),
    ] + surface_layer([(i / 3.0, j / 3.0) for j in range(4) for i in range(4)])
    culling = [Field("Shading", [('C', 'Y')]), Field("Culling", [S("CullingOff")])]
    slide_bone, trigger_bone = gun_place((0.0, 1.5, 0.0)), gun_place((3.0, -0.5, 0.0))
    objects = [
        model("Gun", "Null", node_props()),
        model("Slide", "LimbNode", node_props(slide_bone), [Field("TypeFlags", [S("Skeleton")])]),
        model("Trigger", "LimbNode", node_props(trigger_bone), [Field("TypeFlags", [S("Skeleton")])]),
        model("Frame", "Mesh", node_props(), frame.fields() + culling),
        model("SlideMesh", "Mesh", node_props(), slide.fields() + culling),
        model("TriggerMesh", "Mesh", node_props(), trigger.fields() + culling),
        model("Sight", "Patch", node_props(), patch),
        material("Gunmetal", (0.7, 0.7, 0.75)),
    ] + texture_objects("Gunmetal", "textures/gun.tga") + [
        skin("Skin Slide"),
        cluster("Cluster Slide", range(8), [1.0] * 8, slide_bone, mode="Total1"),
        skin("Skin Trigger"),
        cluster("Cluster Trigger", range(8), [1.0] * 4 + [0.5] * 4, trigger_bone, mode="Additive",
                associate=(0.0, 0.0, 0.0)),
        bind_pose([("Gun", (0.0, 0.0, 0.0)), ("Slide", slide_bone), ("Trigger", trigger_bone),
                   ("SlideMesh", (0.0, 0.0, 0.0)), ("TriggerMesh", (0.0, 0.0, 0.0))]),
    ]
    links = [("Model::Gun", "Model::Scene")]
    links += [("Model::" + n, "Model::Gun") for n in ("Slide", "Trigger", "Frame", "SlideMesh", "TriggerMesh", "Sight")]
    for node in ("Frame", "SlideMesh", "TriggerMesh", "Sight"):
        links += textured(node, "Gunmetal")
    links += texture_links("Gunmetal")
    links += [("Deformer::Skin Slide", "Model::SlideMesh"), ("SubDeformer::Cluster Slide", "Deformer::Skin Slide"),
              ("Model::Slide", "SubDeformer::Cluster Slide"),
              ("Deformer::Skin Trigger", "Model::TriggerMesh"),
              ("SubDeformer::Cluster Trigger", "Deformer::Skin Trigger"),
              ("Model::Trigger", "SubDeformer::Cluster Trigger"),
              ("Model::Gun", "SubDeformer::Cluster Trigger", "SrcModelReference")]
    # The slide kicks back 1.5 of the pistol's units from its bind translation,
    # which it keeps on the other axes.
    rest = slide_bone[0]
    kicked = gun_place((-1.5, 1.5, 0.0))[0]
    recoil, pull = [], []
    for start in range(0, TAKE_MS, 400):
        recoil += [(start, rest), (start + 100, kicked)]
        pull += [(start, 0), (start + 100, 30)]
    recoil.append((TAKE_MS, rest))
    pull.append((TAKE_MS, 0))
    still = {axis: [(0, slide_bone[i]), (TAKE_MS, slide_bone[i])] for i, axis in ((1, "Y"), (2, "Z"))}
    animated = [take_model("Slide", [transform_channel(translation=dict(X=recoil, **still))]),
                take_model("Trigger", [transform_channel(rotation={"Z": pull})])]
    return document(objects, links, [take("Fire", TAKE_MS, animated)], "Fire", TAKE_MS)


# ---- the landmark ----------------------------------------------------------

LANDMARK_SCALE = 2.5           # drawn in units of 2.5: the glyphs have fixed sizes of 2 to 23


def big(point):
    return tuple(LANDMARK_SCALE * c for c in point)


FLAME_SAMPLES = 120            # frames 0 .. 119 cover the takes at 24 or 30 frames a second
HALO_RATE = 6 * TIME_PER_FRAME  # a halo sample every quarter second


def flame_points(sample):
    """A double pyramid that flickers: its tip sways and its ring breathes."""
    points = [(0.0, 13.0, 0.0)]
    for k in range(0, 12, 2):
        cx, cz = RING12[k]
        r = 1.0 + 0.125 * RING12[(3 * sample + k) % 12][1]
        points.append((r * cx, 14.0, r * cz))
    points.append((0.375 * RING12[(5 * sample) % 12][0], 16.5 + 0.5 * RING12[(7 * sample) % 12][1],
                   0.375 * RING12[(5 * sample + 3) % 12][0]))
    return [big(p) for p in points]


def halo_points(sample):
    """A band of twelve panels round the top that turns by a panel each sample and bobs."""
    bob = 0.5 * RING12[(3 * sample) % 12][1]
    points = []
    for y in (15.0, 16.0):
        for k in range(12):
            cx, cz = RING12[(k + sample) % 12]
            points.append(big((3.5 * cx, y + bob, 3.5 * cz)))
    return points


# Where the glyphs stand round the column, in the landmark's units.
BEACON = (12.0, 2.0, 12.0)
WATCHER = (24.0, 24.0, -24.0)
TARGET = (0.0, 48.0, 0.0)


def velmarck():
    """The landmark: a stone column with a NURBS banner, a flame played from
    a point cache, a halo played from a per-frame chunked cache, and a
    marker, a skeleton, a camera aimed at a target, a spot and a point light."""
    plinth = Mesh()
    plinth.box(big((-4.0, 0.0, -4.0)), big((4.0, 1.5, 4.0)))
    plinth.box(big((-1.5, 1.5, -1.5)), big((1.5, 12.0, 1.5)))
    plinth.box(big((-2.25, 12.0, -2.25)), big((2.25, 13.0, 2.25)))

    flame = Mesh()
    for p in flame_points(0):
        flame.point(*p)
    for k in range(6):
        a, b = 1 + k, 1 + (k + 1) % 6
        u0, u1 = k / 6.0, (k + 1) / 6.0
        flame.outward_polygon([0, b, a], [(0.5, 0.0), (u1, 0.25), (u0, 0.25)], big((0.0, 14.0, 0.0)))
        flame.outward_polygon([a, b, 7], [(u0, 0.25), (u1, 0.25), (0.5, 1.0)], big((0.0, 14.0, 0.0)))

    halo = Mesh()
    for p in halo_points(0):
        halo.point(*p)
    for k in range(12):
        a, b = k, (k + 1) % 12
        halo.outward_polygon([a, a + 12, b + 12, b], [(k / 12.0, 0.0), (k / 12.0, 1.0), ((k + 1) / 12.0, 1.0),
                                                      ((k + 1) / 12.0, 0.0)], big((0.0, 15.5, 0.0)))

    banner_points = [big((-1.5 + i, 11.0 - 2.5 * j, 1.75 + (0.75 if 0 < i < 3 else 0.0) + 0.25 * j))
                     for j in range(4) for i in range(4)]
    nurb = [
        Field("NurbVersion", [I(200)]), Field("SurfaceDisplay", [I(4), I(8), I(8)]),
        Field("NurbOrder", [I(4), I(4)]), Field("Dimensions", [I(4), I(4)]), Field("Step", [I(8), I(8)]),
        Field("Form", [S("Open"), S("Open")]),
        Field("Points", [D(c) for p in banner_points for c in p + (1.0,)]),
        Field("MultiplicityU", [I(1)] * 4), Field("MultiplicityV", [I(1)] * 4),
        Field("KnotVectorU", [D(k) for k in (0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0)]),
        Field("KnotVectorV", [D(k) for k in (0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0)]),
    ] + surface_layer([(i / 3.0, 1.0 - j / 3.0) for j in range(4) for i in range(4)])

    def light(name, kind, position, colour, cone):
        return model(name, "Light", node_props(position), [
            Field("TypeFlags", [S("Light")]), Field("GeometryVersion", [I(124)]),
            Field("LightTypeVersion", [I(202)]), Field("Color", [D(c) for c in colour]),
            Field("Intensity", [D(100.0)]), Field("ConeAngle", [D(cone)]), Field("Fog", [D(0.0)]),
            Field("LightType", [I(kind)]), Field("CastLight", [I(1)]),
        ])

    culling = [Field("Shading", [('C', 'Y')]), Field("Culling", [S("CullingOff")])]
    objects = [
        model("Monument", "Null", node_props((0.0, -8.0, 0.0))),
        model("Column", "Mesh", node_props(), plinth.fields() + culling),
        model("Banner", "Nurb", node_props(), nurb),
        model("Flame", "Mesh", node_props(), flame.fields() + culling),
        model("Halo", "Mesh", node_props(), halo.fields() + culling),
        model("Beacon", "Marker", node_props(BEACON), [Field("TypeFlags", [S("Marker")])]),
        model("Guardian", "Root", node_props((-14.0, 0.0, 10.0)), [Field("TypeFlags", [S("Skeleton")])]),
        model("GuardianArm", "LimbNode", node_props((0.0, 8.0, 0.0)), [Field("TypeFlags", [S("Skeleton")])]),
        model("GuardianHand", "LimbNode", node_props((4.0, 4.0, 0.0)), [Field("TypeFlags", [S("Skeleton")])]),
        model("Watcher", "Camera", node_props(WATCHER, extra=[("FieldOfView", "FieldOfView", "A+", D(40.0)),
                                                              ("Roll", "Roll", "A+", D(0.0))]), [
            Field("TypeFlags", [S("Camera")]), Field("GeometryVersion", [I(124)]),
            Field("Position", [D(c) for c in WATCHER]), Field("Up", [D(0.0), D(1.0), D(0.0)]),
            Field("LookAt", [D(c) for c in TARGET]),
        ]),
        model("Target", "Target", node_props(TARGET)),
        light("Lantern", 2, (-14.0, 2.0, -14.0), (1.0, 0.8, 0.5), 40.0),
        light("Ember", 0, (0.0, 62.0, 0.0), (1.0, 0.5, 0.1), 0.0),
        material("Stone", (0.8, 0.8, 0.8)), material("Banner", (1.0, 1.0, 1.0)),
        material("Flame", (1.0, 0.9, 0.7)), material("Halo", (0.9, 0.9, 0.9)),
    ]
    for name, path in (("Stone", "textures/stone.tga"), ("Banner", "textures/banner.tga"),
                       ("Flame", "textures/flame.tga"), ("Halo", "textures/halo.tga")):
        objects += texture_objects(name, path)
    objects += vertex_cache("Flame Cache", "Flame", "FlameShape", "caches/velmarck_flame.pc2", 1)
    objects += vertex_cache("Halo Cache", "Halo", "HaloShape", "caches/velmarck_halo.xml", 2)

    links = [("Model::Monument", "Model::Scene")]
    links += [("Model::" + n, "Model::Monument")
              for n in ("Column", "Banner", "Flame", "Halo", "Beacon", "Guardian", "Watcher", "Target", "Lantern",
                        "Ember")]
    links += [("Model::GuardianArm", "Model::Guardian"), ("Model::GuardianHand", "Model::GuardianArm")]
    for node, name in (("Column", "Stone"), ("Banner", "Banner"), ("Flame", "Flame"), ("Halo", "Halo")):
        links += textured(node, name) + texture_links(name)
    links += [("Deformer::Flame Cache", "Model::Flame"), ("Cache::Flame", "Deformer::Flame Cache"),
              ("Deformer::Halo Cache", "Model::Halo"), ("Cache::Halo", "Deformer::Halo Cache"),
              ("Model::Target", "Model::Watcher", "LookAtProperty")]

    def wave(low, high, period, stop=TAKE_MS):
        pairs, t, up = [], 0, False
        while t < stop:
            pairs.append((t, high if up else low))
            t += period // 2
            up = not up
        return pairs + [(stop, high if up else low)]

    animated = [
        take_model("Watcher", [channel("Roll", [(0, 0), (1700, 30), (TAKE_MS, 0)])]),
        take_model("Lantern", [xyz("Color", {"X": wave(1.0, 0.6, 800), "Y": wave(0.8, 0.4, 800),
                                             "Z": wave(0.5, 0.2, 1200)}),
                               channel("Cone angle", wave(30, 50, 1600))]),
        take_model("Ember", [xyz("Color", {"X": wave(1.0, 0.8, 300), "Y": wave(0.5, 0.3, 500),
                                           "Z": wave(0.1, 0.0, 700)})]),
        take_model("Beacon", [transform_channel(translation={"X": [(0, BEACON[0])], "Y": wave(2, 5, 1700),
                                                             "Z": [(0, BEACON[2])]})]),
        take_model("GuardianArm", [transform_channel(rotation={"Z": wave(-20, 20, 1000)})]),
    ]
    return document(objects, links, [take("Vigil", TAKE_MS, animated)], "Vigil", TAKE_MS)


def velmarck_caches():
    files = [("caches/velmarck_flame.pc2", pc2([flame_points(s) for s in range(FLAME_SAMPLES)]))]
    files += chunked_cache("caches/", "velmarck_halo", "HaloShape", [halo_points(s) for s in range(15)], HALO_RATE,
                           TIME_PER_FRAME, False, "DoubleVectorArray")
    return files


# ---- output ------------------------------------------------------------------

def ascii_model(fields):
    return ascii_file(VERSION, fields, False, note=["A model of the game Korvalen, made by tools/make_data.py."])


def files():
    """(relative path, bytes) of every model, texture and cache."""
    out = [
        ("character.fbx", ascii_model(character())),
        ("ghost.fbx", binary_file(VERSION, ghost(), False, False)),
        ("gun.fbx", ascii_model(gun())),
        ("velmarck.fbx", binary_file(VERSION, velmarck(), False, False)),
    ]
    out += [(path, make()) for path, make in TEXTURES]
    out += ghost_cache() + velmarck_caches()
    return out
