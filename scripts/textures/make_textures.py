#!/usr/bin/python3
"""Generates the level's surface textures into data/textures/surfaces/.

    scripts/textures/make_textures.py            # every texture
    scripts/textures/make_textures.py brick wood # only these

Each surface gets three tileable maps of the same size:
  <name>_albedo.png   base colour (sRGB)
  <name>_normal.png   tangent-space normal map (OpenGL convention: +Y up, linear)
  <name>_orm.png      packed: R ambient occlusion, G roughness, B metalness (linear)

Tiling comes from the construction: every noise is filtered white noise in the frequency
domain (an FFT is periodic by nature), every pattern repeats a whole number of times across
the image, and every neighbourhood operation wraps round the edges. A fixed seed per surface
makes each run write the same files. Needs numpy (Debian's python3-numpy); the PNG writer
is the standard library's zlib.
"""
import os
import struct
import sys
import zlib

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "textures",
                   "surfaces")
SIZE = 512


# ----------------------------------------------------------------------------- output

def write_png(path, rgb):
    """rgb: float array (h, w, 3) in 0..1, written as 8-bit RGB."""
    data = np.clip(np.rint(rgb * 255.0), 0, 255).astype(np.uint8)
    h, w, _ = data.shape
    raw = b"".join(b"\x00" + data[y].tobytes() for y in range(h))

    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body +
                struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def linear_to_srgb(c):
    c = np.clip(c, 0.0, 1.0)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1 / 2.4) - 0.055)


def srgb(r, g, b):
    """A colour picked by eye in sRGB, turned to linear for mixing."""
    c = np.array([r, g, b], dtype=np.float64) / 255.0
    return np.where(c <= 0.04045, c / 12.92, np.power((c + 0.055) / 1.055, 2.4))


# ----------------------------------------------------------------------------- noise

class Noise:
    def __init__(self, seed, size=SIZE):
        self.rng = np.random.default_rng(seed)
        self.size = size
        f = np.fft.fftfreq(size) * size
        self.fx, self.fy = np.meshgrid(f, f)
        self.radius = np.hypot(self.fx, self.fy)

    def band(self, low, high, stretch=(1.0, 1.0)):
        """Noise with frequencies between low and high cycles per image, unit deviation.

        stretch scales the x and y frequencies: (1, 8) gives streaks along x (wood grain)."""
        white = self.rng.standard_normal((self.size, self.size))
        r = np.hypot(self.fx * stretch[0], self.fy * stretch[1])
        mask = np.exp(-((r / high) ** 2)) * (1.0 - np.exp(-((r / max(low, 1e-3)) ** 2)))
        out = np.real(np.fft.ifft2(np.fft.fft2(white) * mask))
        return (out - out.mean()) / (out.std() + 1e-12)

    def fbm(self, base, octaves, gain=0.5, stretch=(1.0, 1.0)):
        total = np.zeros((self.size, self.size))
        amp, norm, freq = 1.0, 0.0, base
        for _ in range(octaves):
            total += amp * self.band(freq * 0.5, freq, stretch)
            norm += amp
            amp *= gain
            freq *= 2.0
        return total / norm

    def uniform(self, shape):
        return self.rng.random(shape)


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def blur(a, radius):
    """A wrapping box blur, three passes (close to a Gaussian)."""
    out = a.astype(np.float64)
    for _ in range(3):
        acc = np.zeros_like(out)
        for d in range(-radius, radius + 1):
            acc += np.roll(out, d, axis=1)
        out = acc / (2 * radius + 1)
        acc = np.zeros_like(out)
        for d in range(-radius, radius + 1):
            acc += np.roll(out, d, axis=0)
        out = acc / (2 * radius + 1)
    return out


def normals_from_height(height, strength):
    """Height in metres-like units over the tile; strength scales the slopes."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    # Image rows grow downwards while the normal map's +Y is up the texture.
    n = np.stack([-dx, dy, np.ones_like(height)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def occlusion_from_height(height, radius, strength):
    """Cavities darker than their surroundings: height below the local mean."""
    cavity = np.clip(blur(height, radius) - height, 0.0, None)
    return np.clip(1.0 - strength * cavity / (cavity.max() + 1e-9), 0.0, 1.0)


def grid_coords(size=SIZE):
    v, u = np.mgrid[0:size, 0:size] / size
    return u, v


def cells(noise, count, jitter=0.8):
    """Wrapping Voronoi cells: nearest and second-nearest distances and the cell id."""
    u, v = grid_coords(noise.size)
    g = int(np.sqrt(count))
    pts = (np.stack(np.meshgrid(np.arange(g), np.arange(g)), -1).reshape(-1, 2) + 0.5 +
           (noise.uniform((g * g, 2)) - 0.5) * jitter) / g
    d1 = np.full(u.shape, 9.0)
    d2 = np.full(u.shape, 9.0)
    ident = np.zeros(u.shape, dtype=np.int64)
    for i, (px, py) in enumerate(pts):
        dx = np.abs(u - px)
        dy = np.abs(v - py)
        dx = np.minimum(dx, 1 - dx)
        dy = np.minimum(dy, 1 - dy)
        d = np.hypot(dx, dy)
        closer = d < d1
        d2 = np.where(closer, d1, np.minimum(d2, d))
        ident = np.where(closer, i, ident)
        d1 = np.where(closer, d, d1)
    return d1 * g, d2 * g, ident, len(pts)


def mix(a, b, t):
    """a to b by t; a 2-D t applies to every channel of colour arguments."""
    if np.ndim(t) == 2 and max(np.ndim(a), np.ndim(b)) != 2:
        t = t[..., None]
    return a * (1 - t) + b * t


def colour_field(base, variation, *fields):
    """base (3,) plus per-field colour offsets: fields are (array, (3,) offset)."""
    out = np.ones((SIZE, SIZE, 3)) * base
    for field, offset in fields:
        out = out + field[..., None] * np.asarray(offset)
    return out * (1.0 + variation[..., None])


# ----------------------------------------------------------------------------- surfaces

def plaster(n):
    grain = n.fbm(64, 3)
    broad = n.fbm(3, 3)
    stains = blur(smoothstep(0.5, 1.6, n.fbm(2, 4) + 0.3 * n.band(4, 8)), 6)
    # Damp runs down from above: stains stretched vertically.
    drips = smoothstep(0.9, 2.0, n.band(2, 20, stretch=(1.0, 0.12))) * 0.7
    ridges = np.abs(n.band(6, 24))
    cracks = 1.0 - smoothstep(0.0, 0.05, ridges) * 1.0
    cracks *= smoothstep(0.9, 1.6, n.fbm(3, 2))
    base = srgb(172, 164, 146)
    albedo = colour_field(base, 0.05 * grain + 0.06 * broad,
                          (stains, srgb(96, 84, 60) - base),
                          (drips, (srgb(120, 108, 82) - base) * 0.6))
    albedo *= (1.0 - 0.35 * cracks)[..., None]
    height = 0.35 * grain + 0.6 * broad - 1.5 * cracks
    rough = np.clip(0.86 + 0.05 * grain - 0.18 * stains, 0, 1)
    return albedo, height, 2.0, rough, np.zeros_like(rough)


def brick(n):
    rows, cols = 16, 4  # 16 courses, 4 bricks a course across the tile
    u, v = grid_coords()
    row = np.floor(v * rows).astype(int)
    shifted = u * cols + 0.5 * (row % 2)
    col = np.floor(shifted).astype(int) % cols
    fu = shifted - np.floor(shifted)
    fv = v * rows - row
    edge_noise = 0.02 * n.band(20, 60)
    mortar_w, mortar_h = 0.045, 0.12
    du = np.minimum(fu, 1 - fu) + edge_noise
    dv = np.minimum(fv, 1 - fv) + edge_noise * 2
    inside = smoothstep(mortar_w * 0.5, mortar_w, du) * smoothstep(mortar_h * 0.5, mortar_h, dv)
    brick_id = row * cols + col
    tint = n.uniform(rows * cols + 1)[brick_id]
    grain = n.fbm(48, 3)
    chips = smoothstep(1.2, 2.0, n.band(16, 40)) * inside
    soot = smoothstep(0.3, 1.5, n.fbm(2, 3))
    brick_col = mix(srgb(122, 58, 40), srgb(86, 44, 34), tint) * (1 + 0.08 * grain[..., None])
    mortar_col = srgb(128, 122, 110) * (1 + 0.1 * grain[..., None])
    albedo = mix(mortar_col, brick_col, inside) * (1 - 0.35 * chips)[..., None]
    albedo = mix(albedo, albedo * 0.45, soot * 0.6)
    height = inside * 1.0 + 0.15 * grain - 0.6 * chips
    rough = np.clip(0.9 - 0.05 * inside + 0.04 * grain, 0, 1)
    return albedo, height, 6.0, rough, np.zeros_like(rough)


def stone(n):
    d1, d2, ident, count = cells(n, 36, 0.9)
    border = d2 - d1
    inside = smoothstep(0.04, 0.14, border + 0.03 * n.band(20, 50))
    tint = n.uniform(count)[ident]
    grain = n.fbm(32, 4)
    moss = smoothstep(0.6, 1.6, n.fbm(4, 3)) * (1 - inside)
    base = mix(srgb(112, 110, 104), srgb(84, 84, 82), tint) * (1 + 0.12 * grain[..., None])
    gap = srgb(46, 44, 40)
    albedo = mix(gap, base, inside)
    albedo = mix(albedo, srgb(52, 60, 40), moss * 0.7)
    height = inside * (0.8 + 0.3 * tint) + 0.25 * grain
    rough = np.clip(0.8 + 0.1 * grain - 0.2 * (1 - inside), 0, 1)
    return albedo, height, 5.0, rough, np.zeros_like(rough)


def planks(n):
    boards = 6  # boards across the tile, running along v
    u, v = grid_coords()
    board = np.floor(u * boards).astype(int)
    fu = u * boards - board
    # Each board's joints: one butt joint per board at its own height.
    joint_at = n.uniform(boards)[board]
    fv = (v - joint_at) % 1.0
    gap = 1.0 - smoothstep(0.0, 0.035, np.minimum(fu, 1 - fu)) * smoothstep(0.0, 0.006, np.minimum(fv, 1 - fv))
    grain = n.band(4, 90, stretch=(1.0, 0.06))
    rings = np.sin((u * boards * 7.0 + 2.0 * n.band(1, 6, stretch=(1.0, 0.2))) * np.pi * 2) * 0.5 + 0.5
    tint = n.uniform(boards)[board]
    knots = smoothstep(2.4, 3.2, n.band(6, 14))
    wear = smoothstep(0.2, 1.4, n.fbm(3, 3))
    base = mix(srgb(112, 78, 48), srgb(78, 52, 32), tint) * (1 + 0.22 * grain[..., None] +
                                                             0.16 * rings[..., None])
    albedo = mix(base, srgb(50, 32, 20), knots * 0.8)
    albedo = mix(albedo, albedo * 0.7 + srgb(60, 56, 50) * 0.3, wear * 0.5)
    albedo = mix(albedo, srgb(18, 12, 8), gap)
    nails = np.zeros_like(u)
    for k in range(boards):
        for nv in (0.1, 0.6):
            cx, cy = (k + 0.5) / boards, (joint_at[k] + nv) % 1.0
            dx = np.minimum(np.abs(u - cx), 1 - np.abs(u - cx))
            dy = np.minimum(np.abs(v - cy), 1 - np.abs(v - cy))
            nails = np.maximum(nails, 1 - smoothstep(0.004, 0.007, np.hypot(dx, dy)))
    albedo = mix(albedo, srgb(40, 38, 36), nails)
    height = (1 - gap) * (0.6 + 0.1 * tint) + 0.12 * grain + 0.05 * rings - 0.2 * knots + 0.1 * nails
    rough = np.clip(0.75 + 0.1 * grain - 0.25 * wear * 0 - 0.4 * nails, 0, 1)
    metal = nails * 0.8
    return albedo, height, 4.0, rough, metal


def concrete(n):
    grain = n.fbm(40, 4)
    broad = n.fbm(3, 3)
    pits = smoothstep(2.2, 3.0, n.band(60, 160))
    stains = smoothstep(0.4, 1.5, n.fbm(2, 3))
    formwork = (np.abs(((grid_coords()[1] * 4) % 1.0) - 0.5) < 0.004).astype(float) * 0.6
    base = srgb(128, 126, 120)
    albedo = colour_field(base, 0.07 * grain + 0.05 * broad, (stains, srgb(90, 86, 76) - base))
    albedo *= (1 - 0.5 * pits - 0.3 * formwork)[..., None]
    height = 0.3 * grain + 0.3 * broad - 1.2 * pits - 0.6 * formwork
    rough = np.clip(0.92 + 0.04 * grain - 0.15 * stains, 0, 1)
    return albedo, height, 3.0, rough, np.zeros_like(rough)


def rusted_metal(n):
    u, v = grid_coords()
    grain = n.band(10, 120, stretch=(0.1, 1.0))  # brushed along x
    rust = smoothstep(-0.2, 0.8, n.fbm(3, 5) + 0.3 * n.band(20, 60))
    flakes = smoothstep(1.0, 1.8, n.band(30, 90)) * rust
    # Rivets at the seams of plates, four plates across the tile.
    plate_u = (u * 2) % 1.0
    plate_v = (v * 2) % 1.0
    seam = 1 - smoothstep(0.0, 0.01, np.minimum(np.minimum(plate_u, 1 - plate_u),
                                                 np.minimum(plate_v, 1 - plate_v)))
    rivets = np.zeros_like(u)
    for k in range(16):
        cx, cy = (k % 8 + 0.5) / 8, (k // 8) * 0.5 + 0.04
        for cyy in (cy, cy + 0.42):
            dx = np.minimum(np.abs(u - cx), 1 - np.abs(u - cx))
            dy = np.minimum(np.abs(v - cyy), 1 - np.abs(v - cyy))
            rivets = np.maximum(rivets, 1 - smoothstep(0.006, 0.011, np.hypot(dx, dy)))
    metal_col = srgb(120, 122, 124) * (1 + 0.08 * grain[..., None])
    rust_col = mix(srgb(122, 58, 24), srgb(70, 34, 18), smoothstep(-1, 1, n.fbm(12, 3)))
    albedo = mix(metal_col, rust_col, rust)
    albedo = mix(albedo, srgb(40, 22, 14), flakes * 0.7)
    albedo *= (1 - 0.5 * seam)[..., None]
    height = 0.05 * grain + 0.5 * rust + 0.3 * flakes - 0.8 * seam + 1.2 * rivets
    rough = np.clip(mix(np.full_like(u, 0.38), np.full_like(u, 0.92), rust) + 0.05 * grain, 0, 1)
    metal = np.clip(1.0 - rust * 1.1, 0.0, 1.0)
    return albedo, height, 3.0, rough, metal


def wallpaper(n):
    u, v = grid_coords()
    repeat = 4
    x = (u * repeat) % 1.0 - 0.5
    y = (v * repeat * 2) % 1.0 - 0.5
    # A damask-like motif: a four-petalled flower in every cell and stripes between.
    petal = np.abs(np.cos(np.arctan2(y, x * 1.3) * 2))
    r = np.hypot(x * 1.3, y * 0.9)
    motif = smoothstep(0.02, 0.0, r - 0.28 * (0.35 + 0.65 * petal)) - smoothstep(0.06, 0.04, r)
    stripes = smoothstep(0.47, 0.49, np.abs(x)) * 0.8
    fade = smoothstep(-0.5, 1.5, n.fbm(2, 3))
    stains = blur(smoothstep(0.6, 1.6, n.fbm(2, 4) + 0.5 * n.band(2, 10, stretch=(1.0, 0.15))), 4)
    peel = smoothstep(1.35, 1.45, n.fbm(3, 4))
    base = mix(srgb(92, 104, 84), srgb(120, 122, 98), fade)
    ink = srgb(150, 140, 104)
    albedo = mix(base, ink, np.clip(motif + stripes, 0, 1) * (1 - 0.5 * fade))
    albedo = mix(albedo, srgb(88, 70, 46), stains * 0.75)
    plaster_below = srgb(170, 162, 140) * (1 + 0.05 * n.fbm(64, 2)[..., None])
    albedo = mix(albedo, plaster_below, peel)
    height = 0.1 * np.clip(motif, 0, 1) - 0.6 * peel + 0.05 * n.fbm(64, 2)
    rough = np.clip(0.8 - 0.1 * motif + 0.1 * peel, 0, 1)
    return albedo, height, 2.0, rough, np.zeros_like(rough)


def fabric(n):
    u, v = grid_coords()
    threads = 96
    warp = np.sin(u * threads * np.pi * 2) * 0.5 + 0.5
    weft = np.sin(v * threads * np.pi * 2) * 0.5 + 0.5
    over = (np.floor(u * threads) + np.floor(v * threads)) % 2
    weave = np.where(over > 0, warp, weft)
    dirt = smoothstep(0.3, 1.5, n.fbm(3, 4))
    base = srgb(96, 34, 32) * (1 + 0.1 * n.fbm(24, 3)[..., None])
    albedo = base * (0.75 + 0.25 * weave)[..., None]
    albedo = mix(albedo, srgb(52, 40, 32), dirt * 0.6)
    height = 0.5 * weave
    rough = np.clip(0.95 - 0.05 * weave, 0, 1)
    return albedo, height, 2.0, rough, np.zeros_like(rough)


def paper(n):
    fibres = n.band(40, 200, stretch=(0.3, 1.0))
    blotch = smoothstep(0.8, 1.8, n.fbm(3, 3))
    edge_dark = smoothstep(0.6, 1.6, n.fbm(2, 2))
    base = srgb(214, 202, 170)
    albedo = colour_field(base, 0.03 * fibres, (blotch, srgb(170, 140, 96) - base),
                          (edge_dark, (srgb(180, 160, 120) - base) * 0.5))
    u, v = grid_coords()
    lines = (np.abs(((v * 24) % 1.0) - 0.5) < 0.02).astype(float)
    albedo = mix(albedo, srgb(130, 140, 160), lines * 0.35)
    height = 0.05 * fibres - 0.2 * blotch
    rough = np.clip(0.9 + 0.03 * fibres, 0, 1)
    return albedo, height, 1.0, rough, np.zeros_like(rough)


def glass(n):
    smudge = smoothstep(0.0, 1.5, n.fbm(3, 4))
    dust = smoothstep(1.6, 2.4, n.band(60, 200))
    streaks = smoothstep(0.8, 2.0, n.band(2, 30, stretch=(1.0, 0.1)))
    base = srgb(60, 70, 74)
    albedo = colour_field(base, 0.1 * smudge, (dust, srgb(140, 136, 124) - base),
                          (streaks, (srgb(90, 92, 86) - base) * 0.6))
    height = 0.04 * n.fbm(8, 2)
    rough = np.clip(0.06 + 0.5 * smudge + 0.4 * dust, 0, 1)
    return albedo, height, 1.0, rough, np.zeros_like(rough)


SURFACES = {
    "plaster": (plaster, 11), "brick": (brick, 12), "stone": (stone, 13), "planks": (planks, 14),
    "concrete": (concrete, 15), "rusted_metal": (rusted_metal, 16),
    "wallpaper": (wallpaper, 17), "fabric": (fabric, 18), "paper": (paper, 19),
    "glass": (glass, 20),
}


def make(name):
    recipe, seed = SURFACES[name]
    albedo, height, strength, rough, metal = recipe(Noise(seed))
    height = height - height.mean()
    occlusion = occlusion_from_height(height, 6, 0.6)
    albedo = albedo * (0.75 + 0.25 * occlusion)[..., None]  # baked contact shadow, mild
    write_png(os.path.join(OUT, name + "_albedo.png"), linear_to_srgb(albedo))
    write_png(os.path.join(OUT, name + "_normal.png"), normals_from_height(height, strength))
    write_png(os.path.join(OUT, name + "_orm.png"), np.stack([occlusion, rough, metal], -1))
    for kind in ("albedo", "normal", "orm"):
        # The engine clamps textures at their edges unless told they tile.
        with open(os.path.join(OUT, name + "_" + kind + ".png.json"), "w") as f:
            f.write('{"repeat": true}\n')
    print("textures: wrote", name)


def main():
    names = sys.argv[1:] or list(SURFACES)
    unknown = [n for n in names if n not in SURFACES]
    if unknown:
        sys.exit("textures: unknown surface %s (known: %s)" % (", ".join(unknown),
                                                                ", ".join(SURFACES)))
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        make(name)


if __name__ == "__main__":
    main()
