// Child windows of the main window: every window of the program (video, panels,
// dialogs, graphs) lives inside the main window's document area at a twips geometry.
#pragma once

#include <QWidget>

namespace zvk {

// The main window's width and height in twips; it can be minimised, never resized.
// These are outer sizes, frame, caption and menu bar included.
inline constexpr double MAIN_WIDTH_TWIPS = 9645;
inline constexpr double MAIN_HEIGHT_TWIPS = 7230;

// The document area under the menu bar: exactly as wide as the control panel's right
// edge (left 7230 + width 2280) and as high as its bottom edge (6530), so the panels
// fill it with no empty band. The window frame lies outside it.
inline constexpr double CLIENT_WIDTH_TWIPS = 7230 + 2280;
inline constexpr double CLIENT_HEIGHT_TWIPS = 6530;
// Top of the readout panel; its height reaches the bottom of the document area.
inline constexpr double READOUT_PANEL_TOP_TWIPS = 5430;

// The document area in pixels at the current display scale: the edges of the panels
// as they are rounded (each panel's left, top, width and height round separately).
QSize client_size_px();

// Places a child window `content` (its object name is the window's name) inside the
// main window at the given twips geometry; `framed` gives it a fixed frame with a
// caption and a close box only. Without a main window `content` is returned as it is.
QWidget* add_child_window(QWidget* content, double left, double top, double width,
                          double height, bool framed = false);
// Moves or resizes a child window (the frame that holds `content`), in twips.
void set_child_geometry(QWidget* content, double left, double top, double width, double height);
// The geometry of a child window's frame in pixels inside the document area, and
// setting it back exactly (an empty rect for a window that is not a child window).
QRect child_rect(QWidget* content);
void set_child_rect(QWidget* content, const QRect& rect);
// Removes and deletes a child window later (never under a running loop).
void close_child_window(QWidget* content);

}  // namespace zvk
