// Starting other programs: always a program and an argument list, never a shell, so
// nothing in a file name can change what runs.
#pragma once

#include <QString>
#include <QStringList>

namespace zvk {

// Starts `program` with `arguments` detached. False when it cannot start.
bool start_program(const QString& program, const QStringList& arguments);

// Runs `program` and waits up to `timeout_ms`; true when it ran and exited with 0.
bool run_program(const QString& program, const QStringList& arguments, int timeout_ms);

// The first calculator found on PATH (gnome-calculator, kcalc, qalculate-gtk,
// galculator, mate-calc, xcalc), or empty.
QString find_calculator();

// A program beside the executable, else on PATH, else empty ("cjpeg").
QString find_program(const QString& name);

// Opens a document with the desktop's default handler. False when none took it.
bool open_with_desktop(const QString& path);

}  // namespace zvk
