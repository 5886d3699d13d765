#!/usr/bin/env python3
"""A class of students' folders for trajectory-check's tests.

Each student's tables are made by a small program of their own: the
`student` function below, a plain implementation of the four tables with
one deliberate mistake switched on (or none), written apart from the
checker's code.  The right tables are also saved again in the encodings
and forms that editors give them.  Beside the folders: the roster as Excel
saves it (CP1251, ';', decimal commas, a header, CR LF) and expected.txt,
what the checker must say of each table, found here by comparing the
student's rows with the right program's rows and with the rows of every
mistake of the list (a mistake is expected where its rows are the
student's, within a unit of the fifth decimal).

    make_class.py OUTDIR
"""
import math
import os
import sys

G = 9.80665
EPS = 1e-10
PI = 3.141592653589793

TITLES = [
    "Координаты траектории расчитанные без сопротивления воздуха.",
    "Координаты траектории расчитанные методом Верле для линейной зависимости "
    "сопротивления воздуха.",
    "Координаты траектории расчитанные из точного решения, учитывая линейную "
    "зависимость сопротивления воздуха.",
    "Координаты траектории расчитанные методом Верле для квадратичной зависимости "
    "сопротивления воздуха.",
]

# The mistakes, by the name expected.txt gives them.
MISTAKES = ["step_count", "degrees", "g98", "g981", "y_above", "y_not_below", "y_no_launch",
            "past_ground", "euler", "euler_cromer", "velocity_verlet", "start_rest",
            "start_force", "drag_sign", "swapped", "k_not_divided", "columns"]
VERLET_ONLY = {"euler", "euler_cromer", "velocity_verlet", "start_rest", "start_force"}
DRAG_ONLY = {"drag_sign", "swapped", "k_not_divided"}


def student(problem, throw, mistake=None):
    """The rows (t, x, y) of one table, as a student's program computes them."""
    m, v, degrees, k1, k2, dt = throw
    g = 9.8 if mistake == "g98" else 9.81 if mistake == "g981" else G
    a = degrees if mistake == "degrees" else degrees / 180 * PI
    if mistake == "swapped":
        k1, k2 = k2, k1
    if mistake == "drag_sign":
        k1, k2 = -k1, -k2
    if mistake == "k_not_divided":
        m = 1.0
    k = k2 if problem == 4 else k1

    rows = []
    t = 0.0
    x = y = 0.0
    n = 0

    def keep(t, x, y):
        shown_t = n * dt if mistake == "step_count" else t
        rows.append((shown_t, y, x) if mistake == "columns" else (shown_t, x, y))

    if problem == 1:
        c, s = math.cos(a), math.sin(a)
        def position(t):
            return v * t * c, v * t * s - g * t * t / 2
    elif problem == 3:
        vx0, vy0 = math.cos(a) * v, math.sin(a) * v
        def position(t):
            return ((1 - math.exp(-k * t / m)) * (vx0 * m / k),
                    ((1 - math.exp(-(k / m) * t)) * (m * g / k + vy0) - t * g) * (m / k))
    else:
        state = {"vx": math.cos(a) * v, "vy": math.sin(a) * v, "v": v, "x": 0.0, "y": 0.0}
        state["xp"], state["yp"] = -state["vx"] * dt, -state["vy"] * dt

        def force(vx, vy, speed):
            if problem == 2:
                return -(k / m * vx), -(k / m * vy + g)
            return -(k / m * vx * speed), -(k / m * vy * speed + g)

        if mistake == "start_rest":
            state["xp"], state["yp"] = 0.0, 0.0
        if mistake == "start_force":
            ax, ay = force(state["vx"], state["vy"], v)
            state["xp"] = -state["vx"] * dt + ax * dt * dt / 2
            state["yp"] = -state["vy"] * dt + ay * dt * dt / 2

        def position(_t):
            st = state
            if mistake in ("euler", "euler_cromer", "velocity_verlet"):
                sp = math.sqrt(st["vx"] ** 2 + st["vy"] ** 2)
                ax, ay = force(st["vx"], st["vy"], sp)
                if mistake == "euler":
                    st["x"] += st["vx"] * dt
                    st["y"] += st["vy"] * dt
                    st["vx"] += ax * dt
                    st["vy"] += ay * dt
                elif mistake == "euler_cromer":
                    st["vx"] += ax * dt
                    st["vy"] += ay * dt
                    st["x"] += st["vx"] * dt
                    st["y"] += st["vy"] * dt
                else:
                    st["vx"] += ax * dt / 2
                    st["vy"] += ay * dt / 2
                    st["x"] += st["vx"] * dt
                    st["y"] += st["vy"] * dt
                    sp = math.sqrt(st["vx"] ** 2 + st["vy"] ** 2)
                    ax, ay = force(st["vx"], st["vy"], sp)
                    st["vx"] += ax * dt / 2
                    st["vy"] += ay * dt / 2
                return st["x"], st["y"]
            ax, ay = force(st["vx"], st["vy"], st["v"])
            xn = 2 * st["x"] - st["xp"] + ax * dt * dt
            yn = 2 * st["y"] - st["yp"] + ay * dt * dt
            st["vx"] = (xn - st["xp"]) / (2 * dt)
            st["vy"] = (yn - st["yp"]) / (2 * dt)
            st["v"] = math.sqrt(st["vx"] * st["vx"] + st["vy"] * st["vy"])
            st["xp"], st["x"], st["yp"], st["y"] = st["x"], xn, st["y"], yn
            return xn, yn

    if mistake == "y_no_launch":
        return rows  # while (y > 0) from the start: not even the launch row
    while True:
        if mistake == "y_above" and n > 0 and not y > 0:
            break
        if mistake == "y_not_below" and not y >= 0:
            break
        if mistake not in ("y_above", "y_not_below") and not y > -EPS:
            if mistake == "past_ground":
                keep(t, x, y)
            break
        keep(t, x, y)
        n += 1
        if mistake == "step_count":
            t = n * dt
        else:
            t = t + dt
        if problem in (1, 3) and mistake == "step_count":
            x, y = position(n * dt)
        else:
            x, y = position(t)
        if len(rows) > 2_000_000:
            raise SystemExit("a table without end")
    return rows


def number(value, point=False):
    if math.isnan(value):
        return "nan"
    text = "%.5f" % value
    return text if point else text.replace(".", ",")


def table_text(problem, rows, form=()):
    point = "point" in form
    if "words" in form:
        row = "t={} x={} y={}"
    elif "spaces" in form:
        row = "В момент времени t= {} координаты тела ({},  {})"
    else:
        row = "В момент времени t={} координаты тела ({}, {})"
    lines = []
    if "title" in form:
        lines.append("Полёт тела, задача %d" % problem)
    elif "no_title" not in form:
        lines.append(TITLES[problem - 1])
    for t, x, y in rows:
        lines.append(row.format(number(t, point), number(x, point), number(y, point)))
    end = "\r\n" if "crlf" in form else "\n"
    text = end.join(lines) + end
    if "empty_end" in form:
        text += end
    if "utf8" in form:
        return text.encode("utf-8")
    if "utf8mark" in form:
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    if "utf16le" in form:
        return b"\xff\xfe" + text.encode("utf-16-le")
    if "utf16be" in form:
        return b"\xfe\xff" + text.encode("utf-16-be")
    return text.encode("cp1251")


def printed(rows):
    return [tuple(float(number(value, True)) if not math.isnan(value) else value
                  for value in row) for row in rows]


def close(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= 1e-5 * (1 + 1e-9) + abs(b) * 1e-15


def compare(written, right):
    """("same" | "fewer" n | "more" n | "differs" row-index)."""
    for i, (w, r) in enumerate(zip(written, right)):
        if not all(close(a, b) for a, b in zip(w, r)):
            return ("differs", i)
    if len(written) < len(right):
        return ("fewer", len(right) - len(written))
    if len(written) > len(right):
        return ("more", len(written) - len(right))
    return ("same", 0)


def applies(mistake, problem):
    if mistake in VERLET_ONLY:
        return problem in (2, 4)
    if mistake in DRAG_ONLY:
        return problem != 1
    return True


def expected(problem, throw, rows, has_title=True):
    right = printed(student(problem, throw))
    written = printed(rows)
    kind, detail = compare(written, right)
    if kind == "same":
        return "matches", "", ""
    found = [m for m in MISTAKES if applies(m, problem) and
             compare(written, printed(student(problem, throw, m))) == ("same", 0)]
    if kind == "differs":
        detail = detail + (2 if has_title else 1)  # the line: the title first
    return kind, str(detail), ",".join(found)


def landing_throw(want_zero):
    """A throw whose drag-free table's last row lies at or just below 0:
    exactly 0 (want_zero), or between -eps and 0."""
    dt = 0.01
    s = math.sin(30 / 180 * PI)
    for n in range(100, 2000):
        v = G * n * dt / (2 * s)
        rows = student(1, (0.5, v, 30.0, 0.1, 0.01, dt))
        last = rows[-1][2]
        if (last == 0.0 and len(rows) > 1) if want_zero else (-EPS < last < 0):
            return (0.5, v, 30.0, 0.1, 0.01, dt)
    raise SystemExit("no landing throw found")


def step_count_throw():
    """A throw whose drag-free table has another length with t = n*dt."""
    dt = 0.01
    s = math.sin(60 / 180 * PI)
    for n in range(1000, 8000):
        v = G * n * dt / (2 * s)
        throw = (0.5, v, 60.0, 0.1, 0.01, dt)
        if len(student(1, throw)) != len(student(1, throw, "step_count")):
            return throw
    raise SystemExit("no throw found where t = n*dt changes the rows")


def csv_number(value):
    return repr(value).replace(".", ",")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    base = (0.5, 20.0, 45.0, 0.1, 0.01, 0.01)
    throws = {"y_above": landing_throw(False), "y_not_below": landing_throw(False),
              "y_above_at_zero": landing_throw(True), "step_count": step_count_throw()}
    students = [("right", None, ())]
    for form in [("utf8",), ("utf8mark",), ("utf16le",), ("utf16be",), ("point",), ("crlf",),
                 ("spaces",), ("words",), ("title",), ("no_title",), ("empty_end",),
                 ("utf8mark", "crlf", "point")]:
        students.append(("form_" + "_".join(form), None, form))
    for mistake in MISTAKES:
        students.append(("mistake_" + mistake, mistake, ()))
    students.append(("mistake_y_above_at_zero", "y_above", ()))
    students.append(("missing_table", None, ()))
    roster = ["Папка;Масса, кг;Скорость, м/с;Угол, градусы;k1;k2;dt"]
    expectations = []
    for name, mistake, form in students:
        throw = throws.get(name[len("mistake_"):], base)
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        roster.append(";".join([name] + [csv_number(value) for value in throw]))
        for problem in (1, 2, 3, 4):
            table = "problem%d.txt" % problem
            path = os.path.join(folder, table)
            if name == "missing_table" and problem == 3:
                if os.path.exists(path):
                    os.remove(path)
                expectations.append((name, table, "nofile", "", ""))
                continue
            rows = student(problem, throw, mistake)
            with open(path, "wb") as f:
                f.write(table_text(problem, rows, form))
            if form:
                expectations.append((name, table, "form", "+".join(form), ""))
            else:
                expectations.append((name, table) + expected(problem, throw, rows))
    with open(os.path.join(out, "roster.csv"), "wb") as f:
        f.write(("\r\n".join(roster) + "\r\n").encode("cp1251"))
    with open(os.path.join(out, "expected.txt"), "w", encoding="utf-8") as f:
        for line in expectations:
            f.write(";".join(line) + "\n")


if __name__ == "__main__":
    main()
