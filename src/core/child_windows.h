// Child windows of the main window: every window of the program (video, panels,
// dialogs, graphs) lives inside the main window's document area at a twips geometry.
#pragma once

#include <QWidget>

namespace zvk {

// The main window's width and height in twips; it can be minimised, never resized.
inline constexpr double MAIN_WIDTH_TWIPS = 9645;
inline constexpr double MAIN_HEIGHT_TWIPS = 7230;

// Places a child window `content` (its object name is the window's name) inside the
// main window at the given twips geometry; `framed` gives it a fixed frame with a
// caption and a close box only. Without a main window `content` is returned as it is.
QWidget* add_child_window(QWidget* content, double left, double top, double width,
                          double height, bool framed = false);
// Moves or resizes a child window (the frame that holds `content`), in twips.
void set_child_geometry(QWidget* content, double left, double top, double width, double height);
// Removes and deletes a child window later (never under a running loop).
void close_child_window(QWidget* content);

// Said by a button or item whose window is not built yet, instead of doing nothing.
void say_not_available_yet();

}  // namespace zvk
