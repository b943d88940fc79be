/*
 * Shows one page of a print job as an 800 by 1150 pixel image in a scroll area, with a row of page
 * buttons, page keys and a return button above it. ImageSurface is the drawing target that
 * DrawPreview and PreviewPageCount paint on: a QPainter opened over the widget's image, given a
 * font by SetFont and fed one character at a time by DrawText. Render builds a fresh surface for
 * each redraw, counts the pages, clamps the current page, draws it, and then copies the image into
 * the label and updates the page text and button states. Both SetJob and ShowPage end in Render,
 * but only ShowPage emits pageChanged.
 */
#include "print/PreviewWidget.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Codec.h"
#include "ui/QtPrinter.h"
#include "ui/Translate.h"

namespace print {

namespace {

// The same text at 999 / 999 also sets the page label's minimum width.
QString PageText(int page, int pages) {
  return ui::TrText(ui::ctx::kPrint, QStringLiteral("Page %1 / %2")).arg(page).arg(pages);
}

}  // namespace

// The surface keeps a reference to the caller's image, so the image must outlive it.
ImageSurface::ImageSurface(QImage& image) : image_(image), painter_(new QPainter(&image)) {
  painter_->setPen(Qt::black);
  painter_->setRenderHint(QPainter::TextAntialiasing);
}

// The painter is ended before it is deleted, so that every stroke reaches the image before Render
// copies it into a pixmap.
ImageSurface::~ImageSurface() {
  painter_->end();
  delete painter_;
}

void ImageSurface::Clear() { painter_->fillRect(image_.rect(), Qt::white); }

// The wanted face is tried first only when it is installed, and the printer families follow it as
// fallbacks. The height is raised to at least 1 pixel, and halfCell_ is half of it: a height of 20
// gives a cell of 10. The metrics are bound to the image so that they measure on the image's
// device.
void ImageSurface::SetFont(const std::string& face, int height, bool fixedPitch) {
  const QString wanted = codec::ToQt(face);
  QFont f;
  // The serif face when the system has it, else the printer's faces.
  QStringList families;
  if (QFontDatabase::hasFamily(wanted)) families << wanted;
  families << app::PrinterFamilies(std::string());
  f.setFamilies(families);
  f.setPixelSize(std::max(1, height));
  f.setFixedPitch(fixedPitch);
  f.setKerning(false);
  painter_->setFont(f);
  metrics_ = std::make_unique<QFontMetricsF>(f, &image_);
  ascent_ = metrics_->ascent();
  halfCell_ = std::max(1, height) / 2.0;
}

// The y given is the top of the text, so the ascent is added to reach the baseline. The size check
// counts bytes, so only one-byte characters are narrowed. With a cell of 10 and an advance of
// 12.5, the glyph is scaled to 0.8 of its width. Without a prior SetFont the advance is 0 and the
// text is drawn unscaled.
void ImageSurface::DrawText(int x, int y, const std::string& text) {
  const QString s = codec::ToQt(text);
  // The serif face's Latin letters are proportional; one wider than its
  // half-width cell is narrowed to it, so that letters never overlap.
  const qreal advance = metrics_ ? metrics_->horizontalAdvance(s) : 0;
  if (text.size() == 1 && advance > halfCell_ && halfCell_ > 0) {
    painter_->save();
    // Translating before scaling keeps x unscaled, so only the glyph is narrowed and not its
    // position.
    painter_->translate(x, y + ascent_);
    painter_->scale(halfCell_ / advance, 1);
    painter_->drawText(QPointF(0, 0), s);
    painter_->restore();
    return;
  }
  painter_->drawText(QPointF(x, y + ascent_), s);
}

// The image is filled white so that the label shows a blank page before any job. Render runs last
// because it touches the label and the buttons built above.
PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent), image_(kImageWidth, kImageHeight, QImage::Format_RGB32) {
  image_.fill(Qt::white);
  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("PreviewArea"));
  area_->setBackgroundRole(QPalette::Dark);
  area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  imageLabel_ = new QLabel;
  imageLabel_->setObjectName(QStringLiteral("Image1"));
  imageLabel_->setPixmap(QPixmap::fromImage(image_));
  area_->setWidget(imageLabel_);

  QHBoxLayout* buttons = BuildPageButtons();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(area_, 1);

  connect(first_, &QPushButton::clicked, this, [this] { ShowPage(1); });
  // Moving past the first or last page is harmless, because ShowPage clamps the target.
  connect(prev_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(last_, &QPushButton::clicked, this, [this] { ShowPage(pages_); });
  connect(ret_, &QPushButton::clicked, this, &PreviewWidget::closed);
  BuildShortcuts();
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(ret_);
  Render();
}

// Small page buttons, so that the row fits the narrow window over the grid.
QHBoxLayout* PreviewWidget::BuildPageButtons() {
  // Every page button is given the width of ">>|" plus 16 pixels, so all four are equally wide.
  const auto pageButton = [this](const char* text, const char* tip) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setToolTip(ui::TrText(ui::ctx::kPrint, QString::fromLatin1(tip)));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>|")) + 16);
    return b;
  };
  first_ = pageButton("|<", "First page (Ctrl+Home)");
  prev_ = pageButton("<", "Previous page (PgUp)");
  next_ = pageButton(">", "Next page (PgDn)");
  last_ = pageButton(">|", "Last page (Ctrl+End)");
  ret_ = new QPushButton(ui::TrText(ui::ctx::kPrint, QStringLiteral("Ret(&R)")), this);
  first_->setObjectName(QStringLiteral("PreviewFirst"));
  prev_->setObjectName(QStringLiteral("PreviewPrev"));
  next_->setObjectName(QStringLiteral("PreviewNext"));
  last_->setObjectName(QStringLiteral("PreviewLast"));
  ret_->setObjectName(QStringLiteral("PreViewEnd"));
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PreviewPageLabel"));
  pageLabel_->setMinimumWidth(pageLabel_->fontMetrics().horizontalAdvance(PageText(999, 999)) + 8);
  pageLabel_->setAlignment(Qt::AlignCenter);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  buttons->addWidget(first_);
  buttons->addWidget(prev_);
  buttons->addWidget(next_);
  buttons->addWidget(last_);
  buttons->addWidget(pageLabel_);
  buttons->addStretch(1);
  buttons->addWidget(ret_);
  return buttons;
}

// Shortcuts, so that the scroll area does not take the page keys.
void PreviewWidget::BuildShortcuts() {
  // WidgetWithChildrenShortcut makes the keys work while focus is on the scroll area or on a
  // button inside this widget.
  const auto key = [this](QKeySequence seq, auto fn) {
    auto* s = new QShortcut(seq, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, fn);
  };
  key(QKeySequence(Qt::Key_PageDown), [this] { ShowPage(page_ + 1); });
  key(QKeySequence(Qt::Key_PageUp), [this] { ShowPage(page_ - 1); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { ShowPage(1); });
  key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { ShowPage(pages_); });
  key(QKeySequence(Qt::Key_Escape), [this] { emit closed(); });
}

// The page is stored without clamping, and Render clamps it once the job's page count is known. No
// pageChanged is emitted here.
void PreviewWidget::SetJob(TPrintData* job, int page) {
  job_ = job;
  page_ = page;
  Render();
}

void PreviewWidget::ShowPage(int page) {
  // On page 3 of 3, PgDn asks for 4, which is clamped to 3; that equals the current page, so
  // nothing is redrawn or signalled.
  page = std::clamp(page, 1, pages_);
  if (page == page_) return;
  page_ = page;
  Render();
  emit pageChanged(page_);
}

void PreviewWidget::Render() {
  {
    ImageSurface surface(image_);
    if (job_) {
      pages_ = PreviewPageCount(*job_, surface);
      page_ = std::clamp(page_, 1, pages_);
      DrawPreview(*job_, surface, page_);
    } else {
      pages_ = 1;
      page_ = 1;
      surface.Clear();
    }
  }
  imageLabel_->setPixmap(QPixmap::fromImage(image_));
  // The label is resized to the new pixmap so that the scroll area scrolls over the whole page.
  imageLabel_->adjustSize();
  pageLabel_->setText(PageText(page_, pages_));
  // The buttons at the ends are disabled, although their shortcuts still fire and are clamped by
  // ShowPage.
  first_->setEnabled(page_ > 1);
  prev_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < pages_);
  last_->setEnabled(page_ < pages_);
}

}  // namespace print
