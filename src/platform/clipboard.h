// The clipboard: text, pictures, or both in one copy.
#pragma once

#include <QImage>
#include <QString>

namespace zvk {

void clear_clipboard();
void set_clipboard_text(const QString& text);
void set_clipboard_image(const QImage& image);
void set_clipboard_text_and_image(const QString& text, const QImage& image);
QString clipboard_text();
QImage clipboard_image();

}  // namespace zvk
