#include "core/child_windows.h"

#include "platform/controls.h"
#include "platform/twips.h"

#include <QMdiArea>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPixmap>
#include <algorithm>

namespace zvk {

QSize client_size_px() {
  const int width = twips_to_px(7230) + twips_to_px(2280);
  const int height = std::max(twips_to_px(CLIENT_HEIGHT_TWIPS),
                              twips_to_px(READOUT_PANEL_TOP_TWIPS) + twips_to_px(CLIENT_HEIGHT_TWIPS - READOUT_PANEL_TOP_TWIPS));
  return {width, height};
}

static QMdiArea* document_area() {
  QWidget* w = main_window();
  return w ? w->findChild<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* add_child_window(QWidget* content, double left, double top, double width,
                          double height, bool framed) {
  QMdiArea* area = document_area();
  if (!area) return content;
  // A framed child is a fixed dialog: a caption and a close box, no icon, no
  // system menu, no minimise or maximise (nor by a double click on the caption).
  // The styles draw the close box only with the system-menu hint; the menu itself
  // is removed and the icon left blank below.
  const Qt::WindowFlags flags =
      framed ? (Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint)
             : (Qt::SubWindow | Qt::FramelessWindowHint);
  auto* sub = new QMdiSubWindow(nullptr, flags);
  sub->setObjectName(content->objectName() + QStringLiteral("_frame"));
  sub->setProperty("fixed_frame", framed);
  sub->setWidget(content);
  if (framed) {
    sub->setSystemMenu(nullptr);
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
  }
  sub->setAttribute(Qt::WA_DeleteOnClose);
  area->addSubWindow(sub);
  // Set again once the frame lives in the area: the flags given before were widened
  // to the full set of buttons.
  if (framed) sub->setWindowFlags(flags);
  set_child_geometry(content, left, top, width, height);
  sub->show();
  return sub;
}

static QWidget* frame_of(QWidget* content) {
  if (!content) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(content->parentWidget())) return sub;
  return content;
}

void set_child_geometry(QWidget* content, double left, double top, double width, double height) {
  QWidget* f = frame_of(content);
  if (!f) return;
  const QRect r = twips_rect(left, top, width, height);
  // A fixed dialog cannot be resized by its frame; only the program sizes it.
  if (f->property("fixed_frame").toBool()) f->setFixedSize(r.size());
  f->setGeometry(r);
}

QRect child_rect(QWidget* content) {
  QWidget* f = frame_of(content);
  return f ? f->geometry() : QRect();
}

void set_child_rect(QWidget* content, const QRect& rect) {
  QWidget* f = frame_of(content);
  if (!f) return;
  if (f->property("fixed_frame").toBool()) f->setFixedSize(rect.size());
  f->setGeometry(rect);
}

void close_child_window(QWidget* content) {
  if (QWidget* f = frame_of(content)) {
    f->hide();
    f->deleteLater();
  }
}


}  // namespace zvk
