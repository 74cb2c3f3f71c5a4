#include "core/child_windows.h"

#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zvk {

static QMdiArea* document_area() {
  QWidget* w = main_window();
  return w ? w->findChild<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* add_child_window(QWidget* content, double left, double top, double width,
                          double height, bool framed) {
  QMdiArea* area = document_area();
  if (!area) return content;
  auto* sub = new QMdiSubWindow(nullptr, framed ? Qt::SubWindow : (Qt::SubWindow | Qt::FramelessWindowHint));
  sub->setObjectName(content->objectName() + QStringLiteral("_frame"));
  sub->setWidget(content);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  area->addSubWindow(sub);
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
  if (QWidget* f = frame_of(content)) f->setGeometry(twips_rect(left, top, width, height));
}

void close_child_window(QWidget* content) {
  if (QWidget* f = frame_of(content)) {
    f->hide();
    f->deleteLater();
  }
}

void say_not_available_yet() { message_box(QStringLiteral("This part of Zelvan-Kinetics is not available yet.")); }

}  // namespace zvk
