// Windows on a configured screen (the offscreen platform with a 1280x800
// primary screen and a 1024x768 one to its right), at the scale given on
// the command line (--scale=2 for 200 %): stored geometry that lies off
// every screen or is larger than it comes onto a screen whole, the card
// editor goes beside the main window, and every window at its least size
// shows each caption whole, in English and in Japanese.
#include <QtTest>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "editor/CardEditorWindow.h"
#include "mainwin/MainWindow.h"
#include "support/GuiSession.h"
#include "support/TestSupport.h"
#include "ui/QtAppearance.h"
#include "ui/Translate.h"

namespace {

// The main window on a copy of the sample book whose Q7Addr.ini holds
// `settings` (the [Q7Addr] section's lines).
struct Started {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<mainwin::MainWindow> w;

  explicit Started(const std::string& settings) {
    std::filesystem::copy(Q7_SAMPLE_BOOK_DIR, dir.path(), std::filesystem::copy_options::recursive);
    testsupport::WriteBytes(dir / "Q7Addr.ini", "[Q7Addr]\r\n" + settings);
    mainwin::StartOptions o;
    o.Args = {"/c"};
    o.CurrentDir = dir.path();
    o.ProgramDir = dir.path();
    o.Config = plat::PlatformConfig{};
    w = std::make_unique<mainwin::MainWindow>(std::move(o), &dialogs);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qFatal("main window not exposed");
    if (!QTest::qWaitForWindowExposed(editor())) qFatal("card editor not exposed");
  }
  ~Started() {
    for (auto* n : w->logic().Book->Nodes.InOrder())
      if (n->Group) n->Group->Modified = false;
    w.reset();
  }
  QWidget* editor() const { return w->cardEditor(); }
};

// The screen whose available area holds all of the window's frame.
const QScreen* HoldingScreen(const QWidget* w) {
  for (const QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().contains(w->frameGeometry())) return s;
  return nullptr;
}

QString Where(const QWidget* w) {
  const QRect f = w->frameGeometry();
  return QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

// Captions (labels, buttons, radio and check boxes) smaller than their text,
// and table headers whose titles are cut.
QStringList CutCaptions(QWidget* window) {
  QStringList bad;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (c->window() != window || !c->isVisible()) continue;
    const auto* label = qobject_cast<QLabel*>(c);
    if (!(label && !label->wordWrap() && !label->text().isEmpty()) && !qobject_cast<QAbstractButton*>(c)) continue;
    if (c->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;
    const QSize need = c->sizeHint();
    if (c->width() < need.width() || c->height() < need.height())
      bad << QStringLiteral("%1 \"%2\" %3x%4 below %5x%6")
                 .arg(c->objectName(), label ? label->text() : static_cast<QAbstractButton*>(c)->text())
                 .arg(c->width()).arg(c->height()).arg(need.width()).arg(need.height());
  }
  for (QTreeWidget* t : window->findChildren<QTreeWidget*>()) {
    if (!t->isVisible() || t->isHeaderHidden()) continue;
    QHeaderView* h = t->header();
    for (int i = 0; i < h->count(); ++i) {
      if (t->headerItem()->text(i).isEmpty()) continue;
      if (h->sectionSize(i) < h->sectionSizeHint(i))
        bad << QStringLiteral("%1 column \"%2\" %3 below %4")
                   .arg(t->objectName(), t->headerItem()->text(i))
                   .arg(h->sectionSize(i)).arg(h->sectionSizeHint(i));
      // Its title must also lie within the list's visible width.
      if (h->sectionViewportPosition(i) + h->sectionSizeHint(i) > h->viewport()->width())
        bad << QStringLiteral("%1 column \"%2\" runs past the list's edge").arg(t->objectName(), t->headerItem()->text(i));
    }
  }
  return bad;
}

// Everything wrong with a shown window: off the screens, or a caption cut.
QStringList Faults(QWidget* window) {
  QStringList bad = CutCaptions(window);
  if (!HoldingScreen(window)) bad << Where(window) + QStringLiteral(" not on a screen");
  return bad;
}

// Opens a dialog of the main window by its button or menu entry and
// returns what is wrong with it (and with its item list, for print setup).
QStringList DialogFaults(mainwin::MainWindow& w, const char* opener) {
  QStringList bad{QStringLiteral("%1 opened nothing").arg(QLatin1String(opener))};
  guitest::OnNextModal([&](QWidget* d) {
    bad = Faults(d);
    // Print setup: the detail format shows its caption panel.
    if (auto* detail = d->findChild<QAbstractButton*>(QStringLiteral("PrintForm2")); detail && detail->isVisible()) {
      detail->click();
      QTest::qWait(20);
      bad << Faults(d);
    }
    // Print setup: the item list opened on the last panel of the last row.
    if (auto* panel = d->findChild<QWidget*>(QStringLiteral("Pr_Form44")); panel && panel->isVisible()) {
      QTest::mouseClick(panel, Qt::LeftButton);
      auto* items = d->findChild<QListWidget*>(QStringLiteral("PrItem"));
      if (!items || !items->isVisible()) {
        bad << QStringLiteral("the item list did not open");
      } else {
        if (items->viewport()->width() < items->sizeHintForColumn(0))
          bad << QStringLiteral("item list %1 narrower than its names %2")
                     .arg(items->viewport()->width()).arg(items->sizeHintForColumn(0));
        const QRect at(items->mapTo(d, QPoint(0, 0)), items->size());
        if (!d->rect().contains(at) && !items->parentWidget()->rect().contains(items->geometry()))
          bad << QStringLiteral("item list outside its page");
      }
    }
  });
  QObject* o = w.findChild<QObject*>(QString::fromLatin1(opener));
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->click();
  else if (auto* a = qobject_cast<QAction*>(o)) a->trigger();
  return bad;
}

}  // namespace

// The list of faults is printed when there is one.
#define EXPECT_NONE(faults)                                                   \
  do {                                                                        \
    const QStringList found_ = (faults);                                      \
    QVERIFY2(found_.isEmpty(), qPrintable(found_.join(QStringLiteral("; ")))); \
  } while (false)

class WindowFitTest : public QObject {
  Q_OBJECT
 private slots:
  void screensAsConfigured();
  void offScreenAndOversizedGeometryComesOntoTheScreen();
  void geometryWhollyOnTheScreenIsKept();
  void editorBesideTheMainWindowWhereThereIsRoom();
  void editorStoredOverTheMainWindowMovesBeside();
  void everyWindowAtItsLeastSizeShowsItsCaptions_data();
  void everyWindowAtItsLeastSizeShowsItsCaptions();
  void cleanup() { ui::InstallTranslations(ui::Language::English); }
};

void WindowFitTest::screensAsConfigured() {
  // Guards the set-up: the platform really took the two screens.
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
  const auto screens = QGuiApplication::screens();
  QCOMPARE(screens.size(), 2);
  QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(),
           QRect(0, 0, qRound(1280 / scale), qRound(800 / scale)));
}

void WindowFitTest::offScreenAndOversizedGeometryComesOntoTheScreen() {
  // Below and right of every screen, larger than any: the largest values
  // the settings file may hold.
  Started s("Left=1019\r\nTop=1019\r\nWidth=1999\r\nHeight=1999\r\n"
            "ViewLeft=1019\r\nViewTop=1019\r\nViewWidth=1999\r\nViewHeight=1999\r\n");
  // The nearest screen: the primary at 100 %, the second at 200 % (its
  // bottom is nearer than the primary's corner).
  const QScreen* nearest = QGuiApplication::screens().value(QGuiApplication::primaryScreen()->size().width() < 1280);
  QCOMPARE(HoldingScreen(s.w.get()), nearest);
  // Shrunk to the screen: it fills it.
  QCOMPARE(s.w->frameGeometry(), nearest->availableGeometry());
  // The editor has no room beside it: it lies over the main window's right part.
  QCOMPARE(HoldingScreen(s.editor()), nearest);
  QCOMPARE(s.editor()->frameGeometry().right(), s.w->frameGeometry().right());
  QCOMPARE(s.editor()->frameGeometry().top(), s.w->frameGeometry().top());
  // What is stored on leaving is where the windows now are.
  QCOMPARE(s.w->logic().Left, s.w->x());
  QCOMPARE(s.w->logic().Height, s.w->height());
}

void WindowFitTest::geometryWhollyOnTheScreenIsKept() {
  // The least sizes, near the top left corner: the main window fits at
  // 100 % and 200 %; the editor stored right of it, clear of it at 100 %.
  Started s("Left=8\r\nTop=8\r\nWidth=100\r\nHeight=100\r\n"
            "ViewLeft=700\r\nViewTop=8\r\nViewWidth=100\r\nViewHeight=100\r\n");
  QCOMPARE(s.w->pos(), QPoint(8, 8));
  QVERIFY2(HoldingScreen(s.w.get()), qPrintable(Where(s.w.get())));
  QVERIFY2(HoldingScreen(s.editor()), qPrintable(Where(s.editor())));
  if (QGuiApplication::primaryScreen()->size().width() == 1280) QCOMPARE(s.editor()->pos(), QPoint(700, 8));
}

void WindowFitTest::editorStoredOverTheMainWindowMovesBeside() {
  // Stored at 200 % over the main window's right part, read at 100 %: it
  // would cover the grid.
  Started s("Left=0\r\nTop=0\r\nWidth=600\r\nHeight=350\r\n"
            "ViewLeft=200\r\nViewTop=0\r\nViewWidth=300\r\nViewHeight=300\r\n");
  QVERIFY2(HoldingScreen(s.editor()), qPrintable(Where(s.editor())));
  const QRect main = s.w->frameGeometry();
  if (main.right() + 8 + s.editor()->frameGeometry().width() <= QGuiApplication::primaryScreen()->availableGeometry().right())
    QVERIFY2(!main.intersects(s.editor()->frameGeometry()), qPrintable(Where(s.editor())));
}

void WindowFitTest::editorBesideTheMainWindowWhereThereIsRoom() {
  // The editor was left on the second screen at a place that is off it
  // now; the main window is at its least size at the top left.
  Started s("Left=0\r\nTop=0\r\nWidth=100\r\nHeight=100\r\n"
            "ViewLeft=1019\r\nViewTop=700\r\nViewWidth=300\r\nViewHeight=300\r\n");
  const QRect main = s.w->frameGeometry();
  const QRect ed = s.editor()->frameGeometry();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(area.contains(ed), qPrintable(Where(s.editor())));
  QCOMPARE(ed.top(), main.top());
  if (main.right() + 8 + ed.width() <= area.right())
    QCOMPARE(ed.left(), main.right() + 1 + 8);  // beside it, not over the grid
  else
    // over its right part; an editor wider than the main window stops at
    // the screen's left edge
    QCOMPARE(ed.right(), std::max(std::min(main.right(), area.right()), area.left() + ed.width() - 1));
}

void WindowFitTest::everyWindowAtItsLeastSizeShowsItsCaptions_data() {
  QTest::addColumn<bool>("japanese");
  QTest::newRow("English") << false;
  QTest::newRow("Japanese") << true;
}

void WindowFitTest::everyWindowAtItsLeastSizeShowsItsCaptions() {
  QFETCH(bool, japanese);
  if (japanese) QCOMPARE(ui::InstallTranslations(ui::Language::Japanese), ui::Language::Japanese);
  Started s("Left=0\r\nTop=0\r\nWidth=100\r\nHeight=100\r\n"
            "ViewLeft=0\r\nViewTop=0\r\nViewWidth=100\r\nViewHeight=100\r\nViewGroup=50\r\n");
  QTest::qWait(20);
  EXPECT_NONE(Faults(s.w.get()));
  EXPECT_NONE(Faults(s.editor()));
  auto* pages = s.editor()->findChild<QTabWidget*>(QStringLiteral("PagePanel"));
  QVERIFY(pages);
  pages->setCurrentIndex(1);
  QTest::qWait(20);
  EXPECT_NONE(Faults(s.editor()));
  pages->setCurrentIndex(0);

  for (const char* opener : {"FindBtn", "GroupEdit", "Other", "GoPrint", "ImportBtn"})
    EXPECT_NONE(DialogFaults(*s.w, opener));
}

int main(int argc, char** argv) {
  // --scale=N: the scale factor, before the application starts.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a.startsWith("--scale=")) qputenv("QT_SCALE_FACTOR", a.mid(8));
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  // The offscreen platform's screens, from a configuration file.
  testsupport::TempDir dir;
  const std::string config = dir / "screens.json";
  testsupport::WriteBytes(config,
                          R"({"screens": [)"
                          R"({"name": "first", "x": 0, "y": 0, "width": 1280, "height": 800},)"
                          R"({"name": "second", "x": 1280, "y": 0, "width": 1024, "height": 768}]})");
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
  QApplication app(n, args.data());
  app::SetUpAppearance(app);
  WindowFitTest test;
  return QTest::qExec(&test, n, args.data());
}

#include "WindowFitTest.moc"
