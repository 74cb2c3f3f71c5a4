/*
 * Clipboard calls go through one process-wide BackendSlot, which builds a SystemClipboard on first
 * use unless a test has installed another backend. SystemClipboard passes each call to Qt's
 * clipboard only while a QGuiApplication exists; otherwise it does nothing or returns empty. Each
 * convenience function is a single set() call with the unused half left empty.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zvk {

namespace {

// Null under a plain QCoreApplication or with no application at all, where Qt's clipboard cannot
// be used.
QClipboard* board() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

class SystemClipboard : public ClipboardBackend {
 public:
  void clear() override {
    if (QClipboard* c = board()) c->clear();
  }
  void set(const QString& text, const QImage& image) override {
    QClipboard* c = board();
    if (!c) return;
    // Only one part: the plain setter. Both parts: one QMimeData carrying both, which Qt's
    // clipboard takes ownership of.
    if (image.isNull()) return c->setText(text);
    if (text.isEmpty()) return c->setImage(image);
    auto* data = new QMimeData;
    data->setText(text);
    data->setImageData(image);
    c->setMimeData(data);
  }
  QString text() const override {
    QClipboard* c = board();
    return c ? c->text() : QString();
  }
  QImage image() const override {
    QClipboard* c = board();
    return c ? c->image() : QImage();
  }
};

// A function-local static, so it is built on first use; get() creates the SystemClipboard only
// when no backend is installed.
BackendSlot<ClipboardBackend, SystemClipboard>& slot() {
  static BackendSlot<ClipboardBackend, SystemClipboard> s;
  return s;
}

}  // namespace

ClipboardBackend& clipboard() { return slot().get(); }
std::unique_ptr<ClipboardBackend> set_clipboard_backend(std::unique_ptr<ClipboardBackend> backend) {
  return slot().install(std::move(backend));
}

void clear_clipboard() { clipboard().clear(); }
void set_clipboard_text(const QString& text) { clipboard().set(text, QImage()); }
void set_clipboard_image(const QImage& image) { clipboard().set(QString(), image); }
void set_clipboard_text_and_image(const QString& text, const QImage& image) { clipboard().set(text, image); }
QString clipboard_text() { return clipboard().text(); }
QImage clipboard_image() { return clipboard().image(); }

}  // namespace zvk
