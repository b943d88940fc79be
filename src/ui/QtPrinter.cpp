/*
 * Draws print jobs onto a QPrinter through a QPainter and runs the printer dialog.
 * QtPrinterChooser owns the QPrinter and a QtPrinter that refers to it. Choose copies the saved
 * dialog state into the printer, shows QPrintDialog, writes the choices back, and resets the
 * printer to one copy of all pages before handing out the QtPrinter. A job calls BeginDoc, draws
 * with SetFont and TextOut, calls NewPage between pages, and finishes with EndDoc or AbortDoc;
 * drawing calls made without an open document do nothing. PrinterFamilies builds the font fallback
 * list used by both the constructor and SetFont.
 */
#include "ui/QtPrinter.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "ui/Codec.h"

namespace app {

namespace {

// Where Debian's fonts-ipafont-gothic puts the face, for a font
// configuration that does not list it.
constexpr const char* kPrinterFaceFiles[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                             "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};

}  // namespace

// The font file registration runs once per process and is skipped when the printing face is
// already known; the first file that loads ends the search. The list starts with face, adds each
// built-in face not already listed, and ends with "monospace". For example, an empty face gives
// the printing face, the fallback face, then "monospace".
QStringList PrinterFamilies(const std::string& face) {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    if (QFontDatabase::hasFamily(QString::fromLatin1(print::kPrinterFace))) return;
    for (const char* file : kPrinterFaceFiles)
      if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0) return;
  });
  QStringList families;
  if (!face.empty()) families << codec::ToQt(face);
  for (const char* f : {print::kPrinterFace, print::kPrinterFallbackFace})
    if (!families.contains(QLatin1String(f))) families << QString::fromLatin1(f);
  families << QStringLiteral("monospace");
  return families;
}

// The font starts on the printing face, fixed pitch, with a typewriter style hint. Kerning is off,
// so a character's advance does not depend on its neighbour.
QtPrinter::QtPrinter(QPrinter& printer) : printer_(printer) {
  font_.setFamilies(PrinterFamilies(print::kPrinterFace));
  font_.setStyleHint(QFont::TypeWriter);
  font_.setFixedPitch(true);
  font_.setKerning(false);
  font_.setHintingPreference(QFont::PreferNoHinting);
}

QtPrinter::~QtPrinter() {
  if (painter_) AbortDoc();
}

// DPI comes from the printer's logical DPI, and page sizes are the printable area in device
// pixels.
double QtPrinter::DpiX() const { return printer_.logicalDpiX(); }
double QtPrinter::DpiY() const { return printer_.logicalDpiY(); }
int QtPrinter::PageWidth() const { return printer_.width(); }
int QtPrinter::PageHeight() const { return printer_.height(); }

void QtPrinter::SetTitle(const std::string& title) { printer_.setDocName(codec::ToQt(title)); }

// A fresh painter is made for each document. When begin fails, the painter is dropped, so the
// other methods see no open document. The font is reapplied because a new painter starts with its
// own default font.
bool QtPrinter::BeginDoc() {
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    return false;
  }
  page_ = 1;
  painter_->setPen(Qt::black);
  painter_->setBackground(Qt::white);
  ApplyFont();
  return true;
}

bool QtPrinter::NewPage() {
  // Fails when no document is open or when the printer refuses a new page, so page_ counts only
  // pages that were actually started.
  if (!painter_ || !printer_.newPage()) return false;
  ++page_;
  return true;
}

bool QtPrinter::EndDoc() {
  if (!painter_) return false;
  // The painter is released whatever end reports, so a failed end still leaves no open document.
  const bool ok = painter_->end();
  painter_.reset();
  return ok;
}

void QtPrinter::AbortDoc() {
  if (!painter_) return;
  // The job is aborted before the painter ends, so ending it does not complete the output.
  printer_.abort();
  painter_->end();
  painter_.reset();
  if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
    QFile::remove(printer_.outputFileName());
}

// The families are rebuilt for the new face, keeping the fallbacks. The height is a pixel size in
// device pixels.
void QtPrinter::SetFont(const std::string& face, int height, bool fixedPitch) {
  font_.setFamilies(PrinterFamilies(face));
  // Heights of 0 come from pitches of 0; a font needs one pixel at least.
  font_.setPixelSize(std::max(1, height));
  font_.setFixedPitch(fixedPitch);
  ApplyFont();
}

// Font changes made before BeginDoc are kept in font_ and take effect when BeginDoc calls this.
void QtPrinter::ApplyFont() {
  if (painter_) painter_->setFont(font_);
}

// In opaque mode, text is drawn over the white background brush set in BeginDoc.
void QtPrinter::SetTransparent(bool transparent) {
  if (painter_) painter_->setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
}

// y is the top of the text line; adding the ascent gives the baseline that drawText expects. The
// return value is the x just past the text, rounded to whole pixels, so calls can be chained: x
// 100 with an advance of 240.6 returns 341. Without a painter, x comes back unchanged.
int QtPrinter::TextOut(int x, int y, const std::string& text) {
  if (!painter_) return x;
  const QString s = codec::ToQt(text);
  // Metrics are taken for the painter's device, so widths match the printer's resolution rather
  // than the screen's.
  const QFontMetricsF m(painter_->font(), painter_->device());
  painter_->drawText(QPointF(x, y + m.ascent()), s);
  return x + static_cast<int>(std::lround(m.horizontalAdvance(s)));
}

void SetUpPdf(QPrinter& printer, const QString& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setResolution(1200);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                    QPageLayout::Millimeter));
}

// printer_ is declared before out_, so the QtPrinter holding a reference to it is destroyed first.
// out_ is created last, once the printer is fully set up.
QtPrinterChooser::QtPrinterChooser(QWidget* parent)
    : parent_(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setDocName(QStringLiteral("Ostra Address Book Manager"));
  printer_->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
  // With no printer installed the dialog starts on "Print to File (PDF)";
  // give it a name to start from.
  if (printer_->outputFileName().isEmpty() && printer_->outputFormat() == QPrinter::PdfFormat)
    printer_->setOutputFileName(QDir::home().filePath(QStringLiteral("addresses.pdf")));
  out_ = std::make_unique<QtPrinter>(*printer_);
}

QtPrinterChooser::~QtPrinterChooser() = default;

// Before the dialog, copies are forced to at least 1. A page range is set only when either bound
// is given, with from at least 1 and to at least from: FromPage 0 and ToPage 5 give 1 to 5, while
// FromPage 7 and ToPage 3 give 7 to 7. A cancelled dialog returns null and leaves state untouched.
print::Printer* QtPrinterChooser::Choose(print::TPrintDialogState& state) {
  printer_->setCopyCount(std::max(1, state.Copies));
  printer_->setCollateCopies(state.Collate);
  if (state.FromPage > 0 || state.ToPage > 0) {
    printer_->setPrintRange(QPrinter::PageRange);
    printer_->setFromTo(std::max(1, state.FromPage), std::max(std::max(1, state.FromPage), state.ToPage));
  } else {
    printer_->setPrintRange(QPrinter::AllPages);
  }
  QPrintDialog dialog(printer_.get(), parent_);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
  // Page numbers entered in the dialog are limited to 1 through 999.
  dialog.setMinMax(1, 999);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  // The accepted settings go back into state, and "all pages" is stored as 0 and 0.
  state.Copies = std::max(1, printer_->copyCount());
  state.Collate = printer_->collateCopies();
  if (printer_->printRange() == QPrinter::PageRange) {
    state.FromPage = printer_->fromPage();
    state.ToPage = printer_->toPage();
  } else {
    state.FromPage = 0;
    state.ToPage = 0;
  }
  // The copies are printed as pages; the print system must not repeat them.
  printer_->setCopyCount(1);
  printer_->setCollateCopies(false);
  printer_->setPrintRange(QPrinter::AllPages);
  return out_.get();
}

}  // namespace app
