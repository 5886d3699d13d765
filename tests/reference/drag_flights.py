#!/usr/bin/env python3
"""Reference flights with drag, at 40 digits: flight time, range and apex.

    python3 tests/reference/drag_flights.py

writes, next to this script, linear_drag_flights.txt and
quadratic_drag_flights.txt.  Each line:

    mass speed angle_degrees k flight_time range apex_time apex_height

the inputs as Python writes doubles (they read back to the same double), the
angle turned into radians as the program does it (degrees / 180 * PI in
doubles), the four figures to 20 significant digits.  The body is thrown
from the origin; the flight ends where y comes back to 0.

Linear drag, m r'' = -k r' - m g: with tau = m/k and the terminal speed
vt = g tau, the landing is at t = tau (A + W0(-A e^-A)), A = 1 + vy0/vt
(Lambert's W on its principal branch), the apex at t = tau ln(1 + vy0/vt);
x and y from the closed form.

Quadratic drag, m r'' = -k |r'| r' - m g, has no closed form in t, but its
hodograph has one: along the flight the velocity's angle theta falls from
the launch angle, and u = v cos(theta), the horizontal velocity, obeys

    1/u^2 = 1/u0^2 - (2 k / (m g)) (F(theta) - F(theta0)),
    F(theta) = (sec(theta) tan(theta) + ln(sec(theta) + tan(theta))) / 2,

so t, x and y are integrals over theta (dt = -u / (g cos^2) dtheta, dx = u dt,
dy = u tan(theta) dt), evaluated by mpmath's quadrature; the apex is at
theta = 0, the landing where y(theta) = 0 (found by root finding).  This
shares nothing with a time-stepping integrator.  Needs python3-mpmath.
"""
import os

import mpmath

mpmath.mp.dps = 40
G = mpmath.mpf(9.80665)  # the double nearest 9.80665, as the program has it
PI = 3.141592653589793
HERE = os.path.dirname(os.path.abspath(__file__))

# mass, speed, angle in degrees, k: a spread of drag, speed, angle and mass,
# from no drag to drag that stops the body within a millimetre.
LINEAR = [
    (1.0, 20.0, 45.0, 0.0),
    (1.0, 20.0, 45.0, 0.1),
    (1.0, 20.0, 45.0, 1.0),
    (2.0, 15.0, 30.0, 0.5),
    (0.5, 40.0, 60.0, 2.0),
    (3.0, 10.0, 80.0, 30.0),
    (0.01, 25.0, 45.0, 10.0),
    (1.0, 5.0, 10.0, 1000.0),
    (70.0, 50.0, 35.0, 0.25),
    (100.0, 500.0, 5.0, 0.001),
    (0.1, 1.0, 89.0, 0.0001),
    (1.0, 300.0, 60.0, 5.0),
]
QUADRATIC = [
    (1.0, 20.0, 45.0, 0.0),
    (1.0, 20.0, 45.0, 0.01),
    (1.0, 20.0, 45.0, 0.1),
    (2.0, 15.0, 30.0, 0.05),
    (0.5, 40.0, 60.0, 0.02),
    (0.145, 40.0, 35.0, 0.0013),
    (0.01, 25.0, 45.0, 0.1),
    (1.0, 100.0, 10.0, 1.0),
    (0.01, 500.0, 45.0, 1.0),
    (70.0, 50.0, 35.0, 0.25),
    (100.0, 500.0, 5.0, 0.001),
    (0.1, 1.0, 89.0, 0.0001),
    (1.0, 300.0, 80.0, 0.5),
    (0.05, 1.0, 20.0, 5.0),
]


def radians(degrees):
    return mpmath.mpf(degrees / 180 * PI)  # in doubles, as the program has it


def launch(speed, degrees):
    a = radians(degrees)
    s = mpmath.mpf(speed)
    return s * mpmath.cos(a), s * mpmath.sin(a)


def linear_flight(mass, speed, degrees, k):
    vx0, vy0 = launch(speed, degrees)
    if k == 0:
        t_land = 2 * vy0 / G
        t_apex = vy0 / G
        return t_land, vx0 * t_land, t_apex, vy0 * t_apex - G * t_apex**2 / 2
    m, k = mpmath.mpf(mass), mpmath.mpf(k)
    tau = m / k
    vt = G * tau
    big_a = 1 + vy0 / vt
    t_land = tau * (big_a + mpmath.lambertw(-big_a * mpmath.exp(-big_a), 0).real)
    t_apex = tau * mpmath.log(1 + vy0 / vt)

    def x(t):
        return vx0 * tau * (1 - mpmath.exp(-t / tau))

    def y(t):
        return tau * ((vy0 + vt) * (1 - mpmath.exp(-t / tau)) - G * t)

    # The closed form's own landing: Lambert's W must land it at y = 0.
    assert abs(y(t_land)) < mpmath.mpf(10) ** (-30) * (1 + abs(y(t_apex)))
    return t_land, x(t_land), t_apex, y(t_apex)


def quadratic_flight(mass, speed, degrees, k):
    a0 = radians(degrees)
    m, k = mpmath.mpf(mass), mpmath.mpf(k)
    u0 = mpmath.mpf(speed) * mpmath.cos(a0)
    c = 2 * k / (m * G)

    def big_f(theta):
        sec = mpmath.sec(theta)
        tan = mpmath.tan(theta)
        return (sec * tan + mpmath.log(sec + tan)) / 2

    f0 = big_f(a0)

    def pieces(theta):  # split at the apex, where the integrands turn
        return [theta, 0, a0] if theta < 0 < a0 else [theta, a0]

    def u(theta):
        return 1 / mpmath.sqrt(1 / u0**2 - c * (big_f(theta) - f0))

    def t_of(theta):
        return mpmath.quad(lambda p: u(p) / (G * mpmath.cos(p) ** 2), pieces(theta))

    def x_of(theta):
        return mpmath.quad(lambda p: u(p) ** 2 / (G * mpmath.cos(p) ** 2), pieces(theta))

    def y_of(theta):
        return mpmath.quad(lambda p: u(p) ** 2 * mpmath.tan(p) / (G * mpmath.cos(p) ** 2), pieces(theta))

    apex_t, apex_y = t_of(0), y_of(0)
    # y(theta) falls as theta goes below 0: bisect for its root in
    # (-pi/2, 0), then polish it.
    low, hi = -mpmath.pi / 2 + mpmath.mpf(10) ** -30, mpmath.mpf(0)
    for _ in range(40):  # a bracket of a tenth of a millionth of the angle
        mid = (low + hi) / 2
        if y_of(mid) > 0:
            hi = mid
        else:
            low = mid
    theta_land = mpmath.findroot(y_of, (low, hi), solver="anderson")
    return t_of(theta_land), x_of(theta_land), apex_t, apex_y


def write(name, cases, flight, law):
    with open(os.path.join(HERE, name), "w") as out:
        out.write(f"# {law} drag: mass speed angle_degrees k flight_time range apex_time apex_height"
                  " (made by drag_flights.py)\n")
        for mass, speed, degrees, k in cases:
            figures = flight(mass, speed, degrees, k)
            text = " ".join(mpmath.nstr(v, 20) for v in figures)
            out.write(f"{mass!r} {speed!r} {degrees!r} {k!r} {text}\n")


if __name__ == "__main__":
    write("linear_drag_flights.txt", LINEAR, linear_flight, "linear")
    write("quadratic_drag_flights.txt", QUADRATIC, quadratic_flight, "quadratic")
