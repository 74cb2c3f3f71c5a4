#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zvk {

static QClipboard* board() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

void clear_clipboard() {
  if (QClipboard* c = board()) c->clear();
}

void set_clipboard_text(const QString& text) {
  if (QClipboard* c = board()) c->setText(text);
}

void set_clipboard_image(const QImage& image) {
  if (QClipboard* c = board()) c->setImage(image);
}

void set_clipboard_text_and_image(const QString& text, const QImage& image) {
  QClipboard* c = board();
  if (!c) return;
  auto* data = new QMimeData;
  data->setText(text);
  data->setImageData(image);
  c->setMimeData(data);
}

QString clipboard_text() {
  QClipboard* c = board();
  return c ? c->text() : QString();
}

QImage clipboard_image() {
  QClipboard* c = board();
  return c ? c->image() : QImage();
}

}  // namespace zvk
