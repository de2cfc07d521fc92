# The constants of geometry/trig.cpp, computed with mpmath: the bits of 2/pi,
# pi/4 to 128 bits, and sin and cos of j/64 as a pair of doubles each.
from mpmath import mp, mpf, floor, nint, sin, cos, log, pi

PAD_WORDS = 2        # zero words before the first bit of 2/pi
WORDS = 266          # enough for the window of the largest long double
STEPS = 51           # j = -51 .. 51: every |r| <= pi/4 rounds to one of them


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


def top32(v):
    """v rounded to 32 significant bits."""
    e = int(floor(log(abs(v), 2))) - 31
    return mpf(int(nint(v / mpf(2) ** e))) * mpf(2) ** e


def steps():
    """For j = -STEPS..STEPS: sin and cos of j/64, each as a double of 32 bits
    and the double nearest to the rest."""
    rows = []
    with mp.workprec(400):
        for j in range(-STEPS, STEPS + 1):
            r = mpf(j) / 64
            row = []
            for v in (sin(r), cos(r)):
                top = top32(v) if v != 0 else mpf(0)
                row += [float(top), float(v - top)]
            rows.append(row)
    return rows


def double_literal(v):
    return "0.0" if v == 0 else v.hex()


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
    out.append("constexpr std::array<Step, %d> kSteps = {{" % (2 * STEPS + 1))
    for row in steps():
        out.append("    {%s}," % ", ".join(double_literal(v) for v in row))
    out.append("}};")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    print(cpp_text(), end="")
