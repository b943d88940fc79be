#include "ui/ScrollingContent.h"

#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/ScreenPlace.h"

namespace ui {

namespace {

class FitScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  // The content's minimum, bounded by the room the screen leaves.
  QSize minimumSizeHint() const override { return Fit(Need(true)); }
  QSize sizeHint() const override { return Fit(Need(false)).expandedTo(minimumSizeHint()); }

 private:
  QSize Need(bool minimum) const {
    const QWidget* w = widget();
    if (!w) return {0, 0};
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    const QSize need = minimum ? least : w->sizeHint().expandedTo(least);
    return need + QSize(2 * frameWidth(), 2 * frameWidth());
  }

  // What the screen leaves for the area: its available size less the
  // window's borders and what the window shows around the area.
  QSize Room() const {
    const QWidget* win = window();
    const QScreen* s = win->screen();
    if (!s) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QSize room = s->availableGeometry().size();
    room -= FrameBorders(win);
    if (win->isVisible()) room -= win->size() - size();
    return room.expandedTo({0, 0});
  }

  QSize Fit(const QSize& need) const {
    const QSize room = Room();
    QSize fit = need.boundedTo(room);
    // A scroll bar along one side takes room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (fit.height() < need.height()) fit.rwidth() = std::min(need.width() + bar, room.width());
    if (fit.width() < need.width()) fit.rheight() = std::min(need.height() + bar, room.height());
    return fit.expandedTo(QScrollArea::minimumSizeHint());
  }
};

}  // namespace

QWidget* ScrollingContent(QWidget* window) {
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* area = new FitScrollArea(window);
  area->setObjectName(QStringLiteral("ScrollingContent"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
  auto* content = new QWidget(area);
  content->setObjectName(QStringLiteral("Content"));
  area->setWidget(content);
  layout->addWidget(area);
  return content;
}

}  // namespace ui
