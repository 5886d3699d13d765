// What trajectory-angles says and writes, as texts from the catalogue: the
// throw it studied, each curve's best angle, the terminal speeds, its help,
// the balls' table, and the spreadsheet of the grid.  It prints nothing.
#pragma once

#include <string>
#include <vector>

#include "angle_study.h"

namespace angles {

// The words of a curve: "Задача 4" or "Задача 4, истинный полёт"; its name
// in the picture's legend.
std::string curve_label(const Curve& curve);
std::string curve_name(const Curve& curve);

// The numbers the study was made with, a line.
std::string throw_line(const Throw& thrown, double step);

// "Задача N: наибольшая дальность X м при угле Y°", a line for each curve.
std::string best_lines(const Study& study);

// The terminal speeds of both drag laws, a line each.
std::string terminal_speed_lines(const Throw& thrown);

// The help, with the models and the balls' table.
std::string help();

// The balls' table of the help: a heading and a line for each ball.
std::string ball_table();

// The grid as a CSV for spreadsheets with Russian settings: UTF-8 with a
// byte-order mark, fields between ";", the decimal comma, CR LF; a row for
// each angle, the flight time, range and apex of each curve (empty where
// there is none).
std::string csv(const Study& study);

}  // namespace angles
