# The constants of geometry/trig.cpp, computed with mpmath: the bits of 2/pi,
# pi/4 to 128 bits, and sin and cos of j/64 as a long double pair each.
from mpmath import mp, mpf, floor, nint, sin, cos, log, pi

PAD_WORDS = 2        # zero words before the first bit of 2/pi
WORDS = 266          # enough for the window of the largest long double
STEPS = 52           # j = 0 .. 51: every |r| <= pi/4 rounds to one of them


def two_over_pi_words():
    with mp.workprec(64 * WORDS + 128):
        bits = 64 * (WORDS - PAD_WORDS)
        v = int(floor(2 / pi * mpf(2) ** bits))
    n = WORDS - PAD_WORDS
    return [0] * PAD_WORDS + [(v >> (64 * (n - 1 - i))) & (2**64 - 1) for i in range(n)]


def quarter_pi_words():
    with mp.workprec(400):
        v = int(floor(pi / 4 * mpf(2) ** 128))
    return v >> 64, v & (2**64 - 1)


def round64(v):
    """v rounded to a 64-bit significand: (m, e) with v ~ m * 2**e, or (0, 0)."""
    if v == 0:
        return 0, 0
    e = int(floor(log(abs(v), 2))) - 63
    m = int(nint(v / mpf(2) ** e))
    while abs(m) >= 2**64:
        e += 1
        m = int(nint(v / mpf(2) ** e))
    while abs(m) < 2**63:
        e -= 1
        m = int(nint(v / mpf(2) ** e))
    return m, e


def ld_literal(m, e):
    if m == 0:
        return "0.0L"
    sign = "-" if m < 0 else ""
    return "%s0x%016Xp%dL" % (sign, abs(m), e)


def pair(v):
    """Long double hi, its top 32 bits, the rest of hi, and lo = v - hi."""
    m, e = round64(v)
    top = (abs(m) >> 32 << 32) * (1 if m >= 0 else -1)
    rest = m - top
    with mp.workprec(400):
        lo = round64(v - mpf(m) * mpf(2) ** e)
    return (top, e), (rest, e), lo


def steps():
    rows = []
    with mp.workprec(400):
        for j in range(STEPS):
            r = mpf(j) / 64
            rows.append((pair(sin(r)), pair(cos(r))))
    return rows


def cpp_text():
    out = []
    w = two_over_pi_words()
    out.append("constexpr std::array<std::uint64_t, %d> kTwoOverPi = {" % len(w))
    for i in range(0, len(w), 4):
        out.append("    " + ", ".join("0x%016X" % x for x in w[i:i + 4]) + ",")
    out.append("};")
    hi, lo = quarter_pi_words()
    out.append("constexpr std::uint64_t kQuarterPiHi = 0x%016X;" % hi)
    out.append("constexpr std::uint64_t kQuarterPiLo = 0x%016X;" % lo)
    out.append("constexpr std::array<Step, %d> kSteps = {{" % STEPS)
    for (s_top, s_rest, s_lo), (c_top, c_rest, c_lo) in steps():
        vals = [s_top, s_rest, s_lo, c_top, c_rest, c_lo]
        lits = [ld_literal(m, e) for m, e in vals]
        out.append("    {%s, %s, %s," % tuple(lits[:3]))
        out.append("     %s, %s, %s}," % tuple(lits[3:]))
    out.append("}};")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    print(cpp_text(), end="")
