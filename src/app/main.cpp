// Program entry: the application titled "Ostra(Q7) Address Book Manager"
// with its one main window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/Codec.h"
#include "ui/QtAppearance.h"
#include "ui/Translate.h"
#include "editor/CardEditorWindow.h"
#include "mainwin/MainWindow.h"

namespace {

// With Q7ADDR_SCREENSHOT_DIR set, the program saves pictures of both
// windows (the editor with each page) and of every dialog the main window
// opens (the Accounts dialog through the options dialog), once they have been painted, reports the time from start to the
// first painted main window, and closes (used to look at the windows on a
// machine without a screen, e.g. under xvfb-run).
class ScreenshotOnStart : public QObject {
 public:
  ScreenshotOnStart(mainwin::MainWindow& w, QString dir, const QElapsedTimer& clock)
      : w_(w), dir_(std::move(dir)), clock_(clock) {
    w_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &w_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      std::fprintf(stderr, "q7addr: main window first painted %lld ms after start\n",
                   static_cast<long long>(clock_.elapsed()));
      QTimer::singleShot(500, this, [this] { Grab(); });
    }
    return false;
  }

 private:
  void Grab() {
    QDir().mkpath(dir_);
    Save(&w_, "main-window");
    if (QWidget* e = w_.cardEditor()) {
      Save(e, "card-editor");
      if (auto* pages = e->findChild<QTabWidget*>()) {
        pages->setCurrentIndex(1);
        Save(e, "card-editor-sections");
        pages->setCurrentIndex(0);
      }
    }
    // Every dialog the main window opens, saved once it shows and closed
    // (a message box shown instead is saved under the same name).
    static const char* const kOpeners[][2] = {{"FindBtn", "search"}, {"GroupEdit", "groups"},
                                              {"Other", "options"},  {"GoPrint", "print-setup"},
                                              {"ImportBtn", "import"}};
    bool accountsShown = false;
    for (const auto& [opener, name] : kOpeners) {
      int shown = 0;
      QTimer closer;
      closer.setInterval(400);
      QObject::connect(&closer, &QTimer::timeout, this, [this, &shown, &accountsShown, name] {
        if (QWidget* d = QApplication::activeModalWidget()) {
          if (d->objectName() == QLatin1String("Accounts")) {
            Save(d, "accounts");
            d->close();
            return;
          }
          Save(d, shown++ ? (QString::fromLatin1(name) + QString::number(shown)).toLatin1().constData() : name);
          // The options dialog opens the Accounts dialog once before it closes.
          auto* accounts = d->findChild<QAbstractButton*>(QStringLiteral("AccountsBtn"));
          if (accounts && accounts->isEnabled() && !accountsShown) {
            accountsShown = true;
            QTimer::singleShot(0, accounts, &QAbstractButton::click);
            return;
          }
          d->close();
        }
      });
      closer.start();
      QObject* o = w_.findChild<QObject*>(QString::fromLatin1(opener));
      if (auto* b = qobject_cast<QAbstractButton*>(o)) b->click();
      else if (auto* a = qobject_cast<QAction*>(o)) a->trigger();
    }
    std::fprintf(stderr, "q7addr: saved the pictures in %s\n", qPrintable(dir_));
    w_.close();
  }

  // The window's own picture, and the whole screen as it stands (where the
  // window lies on it).
  void Save(QWidget* w, const char* name) {
    QCoreApplication::processEvents();
    const QString base = dir_ + QLatin1Char('/') + QLatin1String(name);
    w->grab().save(base + QStringLiteral(".png"));
    if (QScreen* s = w->screen()) s->grabWindow(0).save(base + QStringLiteral("-screen.png"));
    const QRect f = w->frameGeometry();
    std::fprintf(stderr, "q7addr: %s frame %d,%d %dx%d on a screen of %dx%d\n", name, f.x(), f.y(), f.width(),
                 f.height(), w->screen() ? w->screen()->availableGeometry().width() : 0,
                 w->screen() ? w->screen()->availableGeometry().height() : 0);
  }

  mainwin::MainWindow& w_;
  QString dir_;
  const QElapsedTimer& clock_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(mainwin::kAppTitle));
  app::SetUpAppearance(app);
  ui::InstallTranslations();
  app::SetUpWindowIcon(app);

  mainwin::StartOptions options;
  for (int i = 1; i < argc; ++i) {
    // Arguments are the program's text (CP932); one CP932 cannot hold is
    // passed on as it is (only "/C" means anything).
    auto arg = codec::FromQt(QString::fromLocal8Bit(argv[i]));
    options.Args.push_back(arg ? *arg : std::string(argv[i]));
  }
  mainwin::MainWindow window(std::move(options));

  std::unique_ptr<ScreenshotOnStart> shots;
  const QString shotDir = qEnvironmentVariable("Q7ADDR_SCREENSHOT_DIR");
  if (!shotDir.isEmpty()) shots = std::make_unique<ScreenshotOnStart>(window, shotDir, clock);

  window.show();
  return app.exec();
}
