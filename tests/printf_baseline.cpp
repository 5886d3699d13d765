// The plain way to write the four tables: a straightforward C-style program
// that prints every row with fprintf("%.5lf") and swaps the separator for a
// comma.  It serves as the yardstick of the whole-run benchmark and as the
// independent reference that the end-to-end tests compare the program with.
//
//   printf_baseline MASS SPEED ANGLE_DEGREES K_LINEAR K_QUADRATIC DT
//
// writes problem1.txt to problem4.txt into the current directory.  The texts
// are kept here as CP1251 escapes, on purpose independent of the program.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const double g = 9.80665;
const double eps = 1e-10;
const double PI = 3.141592653589793;

// "В момент времени t=", " координаты тела (", in CP1251.
const char kRowStart[] = "\xC2 \xEC\xEE\xEC\xE5\xED\xF2 \xE2\xF0\xE5\xEC\xE5\xED\xE8 t=";
const char kRowMiddle[] = " \xEA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB \xF2\xE5\xEB\xE0 (";

const char* const kTitles[] = {
    // Координаты траектории расчитанные без сопротивления воздуха.
    "\xCA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB \xF2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xE8 "
    "\xF0\xE0\xF1\xF7\xE8\xF2\xE0\xED\xED\xFB\xE5 \xE1\xE5\xE7 \xF1\xEE\xEF\xF0\xEE\xF2"
    "\xE8\xE2\xEB\xE5\xED\xE8\xFF \xE2\xEE\xE7\xE4\xF3\xF5\xE0.\n",
    // ... методом Верле для линейной зависимости сопротивления воздуха.
    "\xCA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB \xF2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xE8 "
    "\xF0\xE0\xF1\xF7\xE8\xF2\xE0\xED\xED\xFB\xE5 \xEC\xE5\xF2\xEE\xE4\xEE\xEC \xC2\xE5"
    "\xF0\xEB\xE5 \xE4\xEB\xFF \xEB\xE8\xED\xE5\xE9\xED\xEE\xE9 \xE7\xE0\xE2\xE8\xF1\xE8"
    "\xEC\xEE\xF1\xF2\xE8 \xF1\xEE\xEF\xF0\xEE\xF2\xE8\xE2\xEB\xE5\xED\xE8\xFF \xE2\xEE"
    "\xE7\xE4\xF3\xF5\xE0.\n",
    // ... из точного решения, учитывая линейную зависимость сопротивления воздуха.
    "\xCA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB \xF2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xE8 "
    "\xF0\xE0\xF1\xF7\xE8\xF2\xE0\xED\xED\xFB\xE5 \xE8\xE7 \xF2\xEE\xF7\xED\xEE\xE3\xEE "
    "\xF0\xE5\xF8\xE5\xED\xE8\xFF, \xF3\xF7\xE8\xF2\xFB\xE2\xE0\xFF \xEB\xE8\xED\xE5\xE9"
    "\xED\xF3\xFE \xE7\xE0\xE2\xE8\xF1\xE8\xEC\xEE\xF1\xF2\xFC \xF1\xEE\xEF\xF0\xEE\xF2"
    "\xE8\xE2\xEB\xE5\xED\xE8\xFF \xE2\xEE\xE7\xE4\xF3\xF5\xE0.\n",
    // ... методом Верле для квадратичной зависимости сопротивления воздуха.
    "\xCA\xEE\xEE\xF0\xE4\xE8\xED\xE0\xF2\xFB \xF2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xE8 "
    "\xF0\xE0\xF1\xF7\xE8\xF2\xE0\xED\xED\xFB\xE5 \xEC\xE5\xF2\xEE\xE4\xEE\xEC \xC2\xE5"
    "\xF0\xEB\xE5 \xE4\xEB\xFF \xEA\xE2\xE0\xE4\xF0\xE0\xF2\xE8\xF7\xED\xEE\xE9 \xE7\xE0"
    "\xE2\xE8\xF1\xE8\xEC\xEE\xF1\xF2\xE8 \xF1\xEE\xEF\xF0\xEE\xF2\xE8\xE2\xEB\xE5\xED"
    "\xE8\xFF \xE2\xEE\xE7\xE4\xF3\xF5\xE0.\n",
};

// One number as "%.5lf" under a Russian locale would print it.
void print_number(std::FILE* f, double v) {
  char text[400];
  std::snprintf(text, sizeof text, "%.5lf", v);
  char* p = text;
  if (std::strcmp(p, "-nan") == 0) ++p;
  if (char* point = std::strchr(p, '.')) *point = ',';
  std::fputs(p, f);
}

void print_row(std::FILE* f, double t, double x, double y) {
  std::fputs(kRowStart, f);
  print_number(f, t);
  std::fputs(kRowMiddle, f);
  print_number(f, x);
  std::fputs(", ", f);
  print_number(f, y);
  std::fputs(")\n", f);
}

std::FILE* open_table(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "problem%d.txt", n);
  std::FILE* f = std::fopen(name, "w");
  if (f == nullptr) {
    std::perror(name);
    std::exit(1);
  }
  std::fputs(kTitles[n - 1], f);
  return f;
}

void problem1(double speed, double angle, double dt) {
  std::FILE* f = open_table(1);
  double c = std::cos(angle), s = std::sin(angle);
  double t = 0, x = 0, y = 0;
  while (y > -eps) {
    print_row(f, t, x, y);
    t = t + dt;
    x = speed * t * c;
    y = speed * t * s - g * t * t / 2;
  }
  std::fclose(f);
}

void verlet(int n, double mass, double speed, double angle, double k, double dt) {
  std::FILE* f = open_table(n);
  double vx = std::cos(angle) * speed, vy = std::sin(angle) * speed, v = speed;
  double x_prev = -vx * dt, y_prev = -vy * dt;
  double t = 0, x = 0, y = 0;
  while (y > -eps) {
    print_row(f, t, x, y);
    t = t + dt;
    double x_new = 0, y_new = 0;
    if (n == 2) {
      x_new = 2 * x - x_prev - (k / mass) * vx * dt * dt;
      y_new = 2 * y - y_prev - ((k / mass) * vy + g) * dt * dt;
    } else {
      x_new = 2 * x - x_prev - (k / mass) * vx * v * dt * dt;
      y_new = 2 * y - y_prev - ((k / mass) * vy * v + g) * dt * dt;
    }
    vx = (x_new - x_prev) / (2 * dt);
    vy = (y_new - y_prev) / (2 * dt);
    v = std::sqrt(vx * vx + vy * vy);
    x_prev = x;
    x = x_new;
    y_prev = y;
    y = y_new;
  }
  std::fclose(f);
}

// (1 - e^-a)/a and (e^-a - 1 + a)/a^2, for the exact solution at small k/m.
double phi1(double a) { return a == 0 ? 1.0 : -std::expm1(-a) / a; }

double phi2(double a) {
  if (std::fabs(a) < 0.5) {
    double term = 0.5, sum = 0.5;
    for (int n = 1; n <= 22; ++n) {
      term = term * -a / (n + 2);
      sum += term;
    }
    return sum;
  }
  return (std::expm1(-a) + a) / (a * a);
}

void problem3(double mass, double speed, double angle, double k, double dt) {
  std::FILE* f = open_table(3);
  double vx0 = std::cos(angle) * speed, vy0 = std::sin(angle) * speed;
  double k_per_mass = k / mass;
  double t = 0, x = 0, y = 0;
  while (y > -eps) {
    print_row(f, t, x, y);
    t = t + dt;
    if (std::fabs(k_per_mass) < 1e-3) {
      // Without the cancellation of the formula below.
      double a = k_per_mass * t;
      x = vx0 * t * phi1(a);
      y = vy0 * t * phi1(a) - g * t * t * phi2(a);
    } else {
      x = (1 - std::exp(-k * t / mass)) * (vx0 * mass / k);
      y = ((1 - std::exp(-(k / mass) * t)) * (mass * g / k + vy0) - t * g) * (mass / k);
    }
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s MASS SPEED ANGLE K_LINEAR K_QUADRATIC DT\n", argv[0]);
    return 2;
  }
  double in[6];
  for (int i = 0; i < 6; ++i) in[i] = std::strtod(argv[i + 1], nullptr);
  const double mass = in[0], speed = in[1], angle = in[2] / 180 * PI;
  problem1(speed, angle, in[5]);
  verlet(2, mass, speed, angle, in[3], in[5]);
  problem3(mass, speed, angle, in[3], in[5]);
  verlet(4, mass, speed, angle, in[4], in[5]);
  return 0;
}
