// The clipboard: text, pictures, or both in one copy. Everything goes through the
// installed backend: the system clipboard in the program, an in-memory one in tests.
#pragma once

#include "platform/backend_slot.h"

#include <QImage>
#include <QString>
#include <memory>

namespace zvk {

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  virtual void clear() = 0;
  // One copy: the text, the picture, or both when neither is empty/null.
  virtual void set(const QString& text, const QImage& image) = 0;
  virtual QString text() const = 0;
  virtual QImage image() const = 0;
};

ClipboardBackend& clipboard();
std::unique_ptr<ClipboardBackend> set_clipboard_backend(std::unique_ptr<ClipboardBackend> backend);

void clear_clipboard();
void set_clipboard_text(const QString& text);
void set_clipboard_image(const QImage& image);
void set_clipboard_text_and_image(const QString& text, const QImage& image);
QString clipboard_text();
QImage clipboard_image();

// The test clipboard: holds the last copy in memory and counts the copies.
class FakeClipboard : public ClipboardBackend {
 public:
  void clear() override { text_.clear(), image_ = QImage(), ++copies; }
  void set(const QString& text, const QImage& image) override { text_ = text, image_ = image, ++copies; }
  QString text() const override { return text_; }
  QImage image() const override { return image_; }
  int copies = 0;

 private:
  QString text_;
  QImage image_;
};
using ScopedFakeClipboard = ScopedBackend<ClipboardBackend, FakeClipboard>;

}  // namespace zvk
