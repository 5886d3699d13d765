#!/usr/bin/env python3
"""Reference positions of the exact linear-drag solution, at 50 digits.

    python3 tests/reference/linear_drag_exact.py > tests/reference/linear_drag_exact.txt

For m x'' = -k x', m y'' = -k y' - m g from the origin with the launch
velocity (speed cos a, speed sin a):

    x(t) = vx0 (m/k) (1 - e^(-k t/m))
    y(t) = (m/k) ((vy0 + m g/k) (1 - e^(-k t/m)) - g t)

evaluated with mpmath at 50 significant digits from the exact values of the
double inputs (at k = 0 the limit, the drag-free parabola).  Each line: mass speed angle k t x y; the inputs as Python
writes doubles (they read back to the same double), x and y to 25 digits.
Needs python3-mpmath (Debian).
"""
import mpmath

mpmath.mp.dps = 50
G = mpmath.mpf(9.80665)  # the double nearest 9.80665, as the program has it
PI = 3.141592653589793

# mass, speed, angle in degrees, k, and the times to evaluate.
CASES = [
    (1.0, 20.0, 45.0, 0.1, [0.1, 0.5, 1.0, 2.0, 2.8]),
    (2.0, 15.0, 30.0, 0.5, [0.25, 1.0, 1.75]),
    (0.5, 40.0, 60.0, 2.0, [0.05, 0.3, 0.9]),
    (1.0, 20.0, 45.0, 1.0, [0.1, 1.0, 1.9]),
    (3.0, 10.0, 80.0, 30.0, [0.01, 0.1, 0.4]),
    (0.01, 25.0, 45.0, 10.0, [0.0001, 0.001, 0.01]),
    (1.0, 5.0, 10.0, 1000.0, [1e-5, 1e-3, 0.01]),
    (70.0, 50.0, 35.0, 0.25, [0.5, 3.0, 5.5]),
    # Small drag, where the closed form as written would cancel: the ball of
    # a Stokes drag, a heavy body, a drag switched off.
    (1.0, 20.0, 45.0, 1e-8, [0.01, 0.06, 1.44, 2.88]),
    (1000.0, 20.0, 45.0, 1e-6, [0.01, 1.44, 2.88]),
    (0.5, 20.0, 45.0, 2e-5, [0.01, 1.44, 2.88]),
    (1.0, 20.0, 45.0, 0.0, [0.01, 1.44, 2.88]),
    (1.0, 1e5, 60.0, 1e-5, [1.0, 1e3, 1.7e4]),
]
# k/m over fifteen decades, both signs, and both sides of the switch-over
# at |k/m| = 1e-3.
for k_per_mass in (1e-12, 1e-9, 1e-6, 1e-5, 1e-4, 9.999999e-4, 1e-3, 1.000001e-3,
                   1e-2, 1.0, 1e3):
    for sign in (1.0, -1.0):
        times = [1e-4, 1e-3, 0.003] if k_per_mass >= 1e3 else [0.01, 0.5, 1.44, 2.8]
        CASES.append((2.0, 20.0, 45.0, sign * k_per_mass * 2.0, times))

def position(mass, speed, angle, k, t):
    m, v, a, kk, tt = (mpmath.mpf(value) for value in (mass, speed, angle, k, t))
    vx0 = v * mpmath.cos(a)
    vy0 = v * mpmath.sin(a)
    if kk == 0:  # the drag-free parabola, the limit k -> 0
        return vx0 * tt, vy0 * tt - G * tt * tt / 2
    decay = -mpmath.expm1(-kk * tt / m)  # 1 - e^(-k t/m), without cancellation
    x = vx0 * (m / kk) * decay
    y = (m / kk) * ((vy0 + m * G / kk) * decay - G * tt)
    return x, y


def main():
    print("# mass speed angle k t x y  (made by linear_drag_exact.py)")
    for mass, speed, degrees, k, times in CASES:
        angle = degrees / 180 * PI  # the program's own conversion, in doubles
        for t in times:
            x, y = position(mass, speed, angle, k, t)
            print(repr(mass), repr(speed), repr(angle), repr(k), repr(t),
                  mpmath.nstr(x, 25, strip_zeros=False), mpmath.nstr(y, 25, strip_zeros=False))


if __name__ == "__main__":
    main()
