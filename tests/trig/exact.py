"""Checks our sines and cosines, and the geometry written with them, against
mpmath (called by tests/trig/check): the steps of EllipsePointDeg and
TangentCorner are done again with exact sines and cosines rounded to long
double, every other step rounded where the code rounds. Runs tx58-trig-probe of
both builds on the same requests and wants the same bytes from both.
  exact.py TRIG_CPP NATIVE_PROBE WINDOWS_PROBE [RANDOM]
One line per check, then "N passed, N failed"."""
import math
import multiprocessing
import os
import random
import struct
import subprocess
import sys

from mpmath import mp, mpf, ceil, floor, log, sin, cos, pi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tables  # noqa: E402

mp.prec = 256
passed = failed = 0


def ok(what):
    global passed
    passed += 1
    print("ok: " + what)


def bad(what):
    global failed
    failed += 1
    print("FAILED: " + what)


# --- numbers and their bits ---------------------------------------------------

def rnd(v, bits):
    with mp.workprec(bits):
        return +v


def X(v):  # to long double
    return rnd(v, 64)


def D(v):  # to double
    return rnd(v, 53)


def ld_hex(v):
    v = mpf(v)
    if v == 0:
        return "0" * 20
    sign = 0x8000 if v < 0 else 0
    e = int(floor(log(abs(v), 2)))
    m = int(abs(v) / mpf(2) ** (e - 63))
    assert 2**63 <= m < 2**64 and mpf(m) * mpf(2) ** (e - 63) == abs(v), v
    return "%04x%016x" % (sign | (e + 16383), m)


def ld_value(h):
    se, m = int(h[:4], 16), int(h[4:], 16)
    if se & 0x7FFF == 0x7FFF:
        return None
    v = mpf(m) * mpf(2) ** (max(se & 0x7FFF, 1) - 16383 - 63)
    return -v if se & 0x8000 else v


def d_hex(v):
    return struct.pack(">d", float(v)).hex()


def d_value(h):
    return mpf(struct.unpack(">d", bytes.fromhex(h))[0])


def ulp(v, bits):
    return mpf(2) ** (int(floor(log(abs(v), 2))) - bits + 1)


# --- exact sine and cosine ----------------------------------------------------

def true_sin_cos(v):
    """sin v and cos v to 256 bits; v exact (a long double)."""
    if v == 0:
        return v, mpf(1)
    e = int(floor(log(abs(v), 2)))
    with mp.workprec(max(e, 0) + 400):
        s, c = sin(v), cos(v)
    return +s, +c


def exact_sin_cos(v):
    """sin v and cos v rounded to long double."""
    s, c = true_sin_cos(v)
    return X(s), X(c)


KPI = X(pi)
KHALFPI = KPI / 2
KSNAP = X(mpf("1e-8"))


# --- the geometry's steps -----------------------------------------------------

def rot_x(px, py, s, c):
    return X(X(X(c * px)) - X(s * py))


def rot_y(px, py, s, c):
    return X(X(X(s * px)) + X(c * py))


def ellipse_point_deg(cx, cy, r, flat, rot, t):
    rot_rad = D(X(X(rot / 180) * KPI))
    t_rad = D(X(X(t / 180) * KPI))
    s, c = exact_sin_cos(t_rad)
    a = D(X(c * r))
    b = D(X(s * X(r * flat)))
    s2, c2 = exact_sin_cos(rot_rad)
    x, y = D(rot_x(a, b, s2, c2)), D(rot_y(a, b, s2, c2))
    return D(X(x + cx)), D(X(y + cy))


def snap(v):
    q = X(X(v / KSNAP) + mpf(0.5))
    return D(X((floor(q) if q >= 0 else ceil(q)) * KSNAP))


def line_cross(x1, y1, x2, y2, x3, y3, x4, y4):
    da, db = snap(X(x1 - x2)), snap(X(x3 - x4))
    if da == 0 and db == 0:
        return None
    if da == 0:
        sb = D(X(X(y4 - y3) / X(x4 - x3)))
        return x1, D(X(X(X(x1 - x3) * sb) + y3))
    if db == 0:
        sa = D(X(X(y2 - y1) / X(x2 - x1)))
        return x3, D(X(X(X(x3 - x1) * sa) + y1))
    sa = D(X(X(y2 - y1) / X(x2 - x1)))
    ba = D(X(X(-sa * x1) + y1))
    sb = D(X(X(y4 - y3) / X(x4 - x3)))
    bb = D(X(X(-sb * x3) + y3))
    if snap(X(sa - sb)) == 0:
        return None
    x = D(X(X(bb - ba) / X(sa - sb)))
    return x, D(X(X(sa * x) + ba))


def tangent_corner(cx, cy, r, flat, rot, sa, da):
    e = X(sa + da)
    rf, tf = X(r * flat), X(10 * flat)
    s1, c1 = exact_sin_cos(sa)
    s2, c2 = exact_sin_cos(e)
    x1, y1, x2, y2 = D(X(c1 * r)), D(X(s1 * rf)), D(X(c2 * r)), D(X(s2 * rf))
    s1t, c1t = exact_sin_cos(X(KHALFPI + sa))
    s2t, c2t = exact_sin_cos(X(e - KHALFPI))
    x1t, y1t = D(X(X(c1t * 10) + x1)), D(X(X(s1t * tf) + y1))
    x2t, y2t = D(X(X(c2t * 10) + x2)), D(X(X(s2t * tf) + y2))
    p = line_cross(x1, y1, x1t, y1t, x2, y2, x2t, y2t) or (mpf(0), mpf(0))
    s3, c3 = exact_sin_cos(rot)
    f, g = D(rot_x(p[0], p[1], s3, c3)), D(rot_y(p[0], p[1], s3, c3))
    return D(X(cx + f)), D(X(cy + g))


# --- the arguments ------------------------------------------------------------

def hardest_of_binade(e):
    """Significands m (2^63 <= m < 2^64) whose m 2^(e-63) lies near a multiple
    of pi/2: multiples of the last denominators below 2^64 of the continued
    fraction of 2^(e-63) 2/pi (modulo 1)."""
    with mp.workprec(e + 400):
        a = mpf(2) ** (e - 63) * 2 / pi
        a -= floor(a)
        qs, p0, q0, p1, q1, x = [], 0, 1, 1, 0, a
        while q1 < 2**64:
            k = int(floor(x))
            p0, q0, p1, q1 = p1, q1, k * p1 + p0, k * q1 + q0
            if q1 < 2**64:
                qs.append(q1)
            if x == k:
                break
            x = 1 / (x - k)
        out = []
        for q in qs[-3:]:
            for k in range(max(1, -(-2**63 // q)), min(-(-2**63 // q) + 2, 2**64 // q + 1)):
                m = k * q
                if 2**63 <= m < 2**64:
                    out.append(m)
        return [mpf(m) * mpf(2) ** (e - 63) for m in out]


def hard_sin_args():
    deg = lambda d: D(X(X(mpf(d) / 180) * KPI))
    dpi = D(pi)
    args = [dpi, D(pi / 2), D(3 * pi / 2), D(2 * pi), D(pi / 4), -dpi,
            mpf(6381956970095103) * mpf(2) ** 797,   # the double nearest a multiple of pi/2
            deg(180), deg(90), deg(270), deg(360), deg(-180), deg(1e15), deg(1e19),
            deg(mpf(1e308)), deg(mpf(1e300)),
            mpf(2) ** 63, mpf(2) ** 63 - 2**10, mpf(2**64 - 1), mpf(2**64 - 1) / 2,
            X(KHALFPI + dpi), X(dpi - KHALFPI), X(dpi + dpi), KPI, KHALFPI,
            D(mpf(2) ** 1024 - mpf(2) ** 971), mpf(2**64 - 1) * mpf(2) ** (16383 - 63),
            mpf(2) ** -1074, mpf(2) ** -16382, D(mpf("1e-300")), mpf("0.78125"),
            mpf("0.78125") - mpf(2) ** -64, mpf(1) / 128, mpf(1) / 128 - mpf(2) ** -71]
    args += [D(k * pi / 2) for k in range(1, 2000)]
    args += [X(k * pi / 2) for k in range(1, 200)]
    for e in (-1, 0, 1, 10, 52, 63, 64, 100, 300, 700, 1000, 1023, 1024, 1025, 4000, 16383):
        args += hardest_of_binade(e)
    return args


def random_sin_args(rng, n):
    out = []
    for i in range(n):
        k = i % 5
        if k == 0:    # a double in a few turns
            out.append(mpf(rng.uniform(-20, 20)))
        elif k == 1:  # degrees of an angle, as the arcs take them
            out.append(D(X(X(D(rng.uniform(-720, 720)) / 180) * KPI)))
        elif k == 2:  # any double
            out.append(mpf(rng.getrandbits(53) | 2**52) * mpf(2) ** rng.randint(-1100, 971)
                       * rng.choice((1, -1)))
        elif k == 3:  # a long double of moderate size
            out.append(mpf(rng.getrandbits(63) | 2**63) * mpf(2) ** rng.randint(-80, 40))
        else:         # any long double
            out.append(mpf(rng.getrandbits(63) | 2**63) * mpf(2) ** rng.randint(-16400, 16320))
    return out


def hard_arcs():
    """(cx, cy, r, flat, rot, t) in degrees."""
    rows = [(0, 0, 50, 1, 0, 180), (0, 0, 50, 1, 0, -180), (0, 0, 800, 1, 0, 180),
            (10, 20, 2, 0.5, 90, 0), (0, 0, 50, 1, 0, 1e15), (0, 0, 50, 1, 0, 1e19),
            (0, 0, 50, 1, 0, 1e308), (0, 0, 50, 1, 1e19, 30), (100, -100, 300.25, 0.5, 30, 250),
            (3640, 2730, 300.25, 0.5, 30, 10), (0, 0, 1, 1, 0, 90), (0, 0, 1, 1, 0, 270),
            (0, 0, 1, 1, 0, 360), (0, 0, 1, 1, 180, 180), (5, 5, 1e6, 1, 0, 540)]
    return [tuple(mpf(v) for v in r) for r in rows]


def random_arcs(rng, n):
    out = []
    for _ in range(n):
        t = rng.choice((rng.uniform(-720, 720), rng.randint(-8, 8) * 45.0, rng.uniform(-1e6, 1e6)))
        out.append(tuple(mpf(v) for v in (rng.uniform(-1e5, 1e5), rng.uniform(-1e5, 1e5),
                                          rng.uniform(0.1, 1e4), rng.choice((1.0, rng.uniform(0.1, 1))),
                                          rng.choice((0.0, rng.uniform(-360, 360))), t)))
    return out


def hard_corners():
    """(cx, cy, r, flat, rot, sa, da) in radians: circle solids near pi."""
    dpi, half = float(D(pi)), float(D(pi / 2))
    rows = [(0, 0, 1, 1, 0, 0, half), (5, 5, 1, 1, half, 0, half), (0, 0, 1, 1, 0, 0, dpi),
            (0, 0, 50, 1, 0, dpi, half), (0, 0, 50, 1, 0, half, half), (0, 0, 100, 1, 0, dpi, -half),
            (0, 0, 100, 1, 0, dpi - 2**-40, 1e-3), (10, 10, 100, 0.5, 0.3, 3 * half, dpi - 1e-9),
            (0, 0, 1e4, 1, 0, dpi, 2 * dpi - 1e-12)]
    return [tuple(mpf(v) for v in r) for r in rows]


def random_corners(rng, n):
    out = []
    for _ in range(n):
        out.append(tuple(mpf(v) for v in (rng.uniform(-1e4, 1e4), rng.uniform(-1e4, 1e4),
                                          rng.uniform(1, 1e3), rng.choice((1.0, rng.uniform(0.2, 1))),
                                          rng.choice((0.0, rng.uniform(-7, 7))), rng.uniform(-7, 7),
                                          rng.uniform(0.01, 3.1))))
    return out


# --- the checks ---------------------------------------------------------------

def judge(line):
    """Our answer against the exact steps: (kind, ulps or neighbour flags)."""
    f = line.split()
    if f[0] == "s":
        x = ld_value(f[1])
        s, c = true_sin_cos(x)
        errs = []
        for h, t in ((f[2], s), (f[3], c)):
            v = ld_value(h)
            errs.append(float(abs(v - t) / ulp(X(t), 64)))
        return "s", errs
    a = [d_value(h) for h in f[1:-2]]
    got = (d_value(f[-2]), d_value(f[-1]))
    want = ellipse_point_deg(*a) if f[0] == "d" else tangent_corner(*a)
    res = []
    for g, w in zip(got, want):
        if g == w:
            res.append(0)
        elif w != 0 and abs(g - w) <= ulp(w, 53):
            res.append(1)
        else:
            res.append(2)
    return f[0], res


def main():
    trig_cpp, native, windows = sys.argv[1:4]
    n_random = int(sys.argv[4]) if len(sys.argv) > 4 else 100000
    text = open(trig_cpp, encoding="utf-8").read()
    block = text.split("// -- generated --\n", 1)[-1].split("// -- end of generated --", 1)[0]
    if block == tables.cpp_text():
        ok("the tables of geometry/trig.cpp are those tests/trig/tables.py computes")
    else:
        bad("the tables of geometry/trig.cpp are those tests/trig/tables.py computes")

    rng = random.Random(20270103)
    hard = hard_sin_args()
    requests = ["s " + ld_hex(v) for v in hard + random_sin_args(rng, n_random)]
    arcs = hard_arcs() + random_arcs(rng, n_random // 10)
    requests += ["d " + " ".join(d_hex(v) for v in a) for a in arcs]
    corners = hard_corners() + random_corners(rng, n_random // 20)
    requests += ["t " + " ".join(d_hex(v) for v in c) for c in corners]
    data = "".join(r + "\n" for r in requests)

    answers = {}
    for name, cmd in (("native", [native]), ("Windows", ["wine", windows])):
        p = subprocess.run(cmd, input=data.encode(), capture_output=True)
        answers[name] = p.stdout.decode().replace("\r\n", "\n")
        lines = answers[name].splitlines()
        if p.returncode == 0 and len(lines) == len(requests):
            ok("%s probe answers all %d requests" % (name, len(requests)))
        else:
            bad("%s probe answers all %d requests (exit %d, %d lines): %s"
                % (name, len(requests), p.returncode, len(lines), p.stderr.decode()[:300]))
    if answers["native"] == answers["Windows"]:
        ok("the native and the Windows build give the same bits for all %d" % len(requests))
    else:
        diff = sum(a != b for a, b in zip(answers["native"].splitlines(), answers["Windows"].splitlines()))
        bad("the native and the Windows build give the same bits (%d answers differ)" % diff)

    lines = answers["native"].splitlines()
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        judged = pool.map(judge, lines, chunksize=500)
    sin_errs = [e for k, r in judged if k == "s" for e in r]
    worst = max(sin_errs)
    nearest = sum(e <= 0.5 for e in sin_errs)
    what = ("sin and cos of %d arguments within one unit in the last place of the exact "
            "(worst %.6f; the nearest long double in %d of %d)" % (len(sin_errs) // 2, worst, nearest, len(sin_errs)))
    (ok if worst < 1 else bad)(what)
    for kind, name in (("d", "EllipsePointDeg"), ("t", "TangentCorner")):
        res = [e for k, r in judged if k == kind for e in r]
        same = res.count(0)
        what = ("%s: every written coordinate of %d cases the exact steps' double or its "
                "neighbour (the same in %d of %d)" % (name, len(res) // 2, same, len(res)))
        (ok if res.count(2) == 0 else bad)(what)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
