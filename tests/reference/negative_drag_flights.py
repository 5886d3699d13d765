#!/usr/bin/env python3
"""Reference flights with a negative drag coefficient, at 40 digits.

    python3 tests/reference/negative_drag_flights.py

writes, next to this script, negative_drag_flights.txt.  Each line:

    law mass speed angle_degrees k flight_time range apex_height

law "linear" (force -k v) or "quadratic" (force -k |v| v), k below 0: the
air pushes the body along its velocity instead of braking it.  The inputs
as Python writes doubles, the angle turned into radians as the program
does it (degrees / 180 * PI in doubles), the figures to 20 significant
digits.

Linear: y(t) = (m/k)((1 - e^(-k t/m))(m g/k + vy0) - g t) in mpmath, its
root after the launch by mpmath.findroot from a bracket found by doubling,
the apex at t = (m/k) ln(1 + k vy0/(m g)).  Quadratic: the equations of
motion by mpmath's Taylor-series integrator (odefun), the apex where vy
changes sign and the landing where y does, by findroot on the solution.
Neither shares anything with the program's bisection or its Runge-Kutta
integrator.  Needs python3-mpmath.
"""
import os

import mpmath

mpmath.mp.dps = 40
G = mpmath.mpf(9.80665)  # the double nearest 9.80665, as the program has it
PI = 3.141592653589793
HERE = os.path.dirname(os.path.abspath(__file__))

# law, mass, speed, angle in degrees, k: the throw and a spread of
# pushes that still let the body come down.
CASES = [
    ("linear", 1.0, 20.0, 45.0, -0.1),
    ("linear", 1.0, 20.0, 45.0, -0.2),
    ("linear", 2.0, 15.0, 30.0, -0.05),
    ("linear", 1.0, 10.0, 70.0, -0.5),
    ("quadratic", 1.0, 20.0, 45.0, -0.01),
    ("quadratic", 1.0, 10.0, 60.0, -0.02),
]


def launch(speed, angle_degrees):
    angle = angle_degrees / 180 * PI  # in doubles, as the program
    return mpmath.mpf(speed) * mpmath.cos(angle), mpmath.mpf(speed) * mpmath.sin(angle)


def linear(mass, speed, angle_degrees, k):
    m, k = mpmath.mpf(mass), mpmath.mpf(k)
    vx0, vy0 = launch(speed, angle_degrees)

    def x(t):
        return (m / k) * vx0 * (1 - mpmath.exp(-k * t / m))

    def y(t):
        return (m / k) * ((1 - mpmath.exp(-k * t / m)) * (m * G / k + vy0) - G * t)

    apex_t = (m / k) * mpmath.log(1 + k * vy0 / (m * G))
    hi = 2 * apex_t
    while y(hi) > 0:
        hi *= 2
    landing = mpmath.findroot(y, (apex_t * 1.5, hi), solver="anderson")
    return landing, x(landing), y(apex_t)


def quadratic(mass, speed, angle_degrees, k):
    c = mpmath.mpf(k) / mpmath.mpf(mass)
    vx0, vy0 = launch(speed, angle_degrees)

    def f(t, s):
        _, _, vx, vy = s
        v = mpmath.sqrt(vx * vx + vy * vy)
        return [vx, vy, -c * v * vx, -G - c * v * vy]

    solution = mpmath.odefun(f, 0, [mpmath.mpf(0), mpmath.mpf(0), vx0, vy0])
    step = vy0 / G / 8
    t = step
    while solution(t)[3] > 0:
        t += step
    apex_t = mpmath.findroot(lambda s: solution(s)[3], (t - step, t), solver="anderson")
    t = apex_t
    while solution(t)[1] > 0:
        t += step
    landing = mpmath.findroot(lambda s: solution(s)[1], (t - step, t), solver="anderson")
    return landing, solution(landing)[0], solution(apex_t)[1]


def main():
    lines = []
    for law, mass, speed, angle, k in CASES:
        figures = (linear if law == "linear" else quadratic)(mass, speed, angle, k)
        lines.append(
            " ".join([law, repr(mass), repr(speed), repr(angle), repr(k)] +
                     [mpmath.nstr(f, 20) for f in figures]))
    with open(os.path.join(HERE, "negative_drag_flights.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
