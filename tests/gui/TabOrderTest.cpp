// The order in which Tab walks through every window's controls. The windows
// are built panel by panel and the order the widgets are made in is the
// Tab order wherever no setTabOrder says otherwise, so moving a control to
// another panel's builder, or a setTabOrder call before the panel it names
// exists, shows here.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "editor/CardEditorWindow.h"
#include "mainwin/MainWindow.h"
#include "support/GuiSession.h"

namespace {

using guitest::OnNextModal;

// The named controls that take the focus by Tab, in the window's focus
// chain (Qt's own parts and the tab bar's scroll arrows left out).
QStringList TabChain(QWidget* window) {
  QStringList names;
  int guard = 0;
  for (QWidget* w = window->nextInFocusChain(); w && w != window && ++guard < 2000; w = w->nextInFocusChain()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || qobject_cast<QTabBar*>(w->parentWidget()))
      continue;
    if (w->focusPolicy() & Qt::TabFocus) names << name;
  }
  return names;
}

QStringList Names(std::initializer_list<const char*> names) {
  QStringList l;
  for (const char* n : names) l << QString::fromLatin1(n);
  return l;
}

}  // namespace

class TabOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void mainWindowAndCardEditor();
  void dialogs_data();
  void dialogs();
};

void TabOrderTest::mainWindowAndCardEditor() {
  guitest::Session s;
  QCOMPARE(TabChain(s.w.get()), Names({"EndBtn", "Save", "ReLoad", "AddAddress", "DelAddress", "FindBtn",
                                       "GroupEdit", "Other", "SelectAll", "DeSelect", "GroupTree", "Tbl"}));
  editor::CardEditorWindow* e = s.w->cardEditor();
  QVERIFY(e);
  // The standard page's fields and note, then the extended page with its
  // entry panel; the OK button in the notebook's corner comes last.
  QCOMPARE(TabChain(e),
           Names({"EntryGroup", "PagePanel", "Addr", "Sign", "Key", "URL", "Nic", "Tel", "Fax", "PHS", "Rem",
                  "RadioSecs0", "AddSec", "SecView", "RadioSecs1", "RadioSecs2", "RadioSecs3", "RadioSecs4",
                  "RadioSecs5", "RadioSecs6", "RadioSecs7", "RadioSecs8", "RadioSecs9", "RadioSecs10",
                  "RadioSecs11", "RadioSecs12", "RadioSecs13", "RadioSecs14", "RadioSecs15", "RadioSecs16",
                  "RadioSecs17", "Ed01", "Ed0", "Ed1", "Ed2", "Ed3", "Ed4", "Ed5", "Ed6", "AddSecOK", "DelSec",
                  "ViewOK"}));
}

void TabOrderTest::dialogs_data() {
  // How the dialog is opened from the main window: a button or a popup entry.
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("search") << "FindBtn" << ""
                          << Names({"FindText", "SearchBtn", "CancelBtn", "Filter", "Radio_and", "Radio_all",
                                    "Radio_grp", "Radio_add", "Radio_new", "Radio_inc", "Radio_Not_inc",
                                    "NoCase"});
  // The table first: it holds the selection the buttons act on.
  QTest::newRow("groups") << "GroupEdit" << ""
                          << Names({"EndBtn", "GrpTbl", "AddGroup", "DelGroup", "RenameBtn", "NicName"});
  QTest::newRow("options") << "Other" << ""
                           << Names({"EndBtn", "PrtBtn", "ImportBtn", "AccountsBtn", "Radio_Forward", "Radio_Behind",
                                     "Radio_only", "CombineWithAll", "CombineWithAddr", "RadioPrintText",
                                     "RadioCSV", "ExportBtn"});
  // Of the template radio buttons only the checked one is a Tab stop.
  QTest::newRow("import") << "" << "ImportBtn"
                          << Names({"EndBtn", "SelectFile", "Exect", "ChooseFolder", "UpBtn", "DownBtn", "RecNo",
                                    "Encoding", "Delimiter", "PrItem", "Template0", "ImportItem", "Memo1"});
  // The end button after the other commands; save and restore right after
  // the scale though they lie under the layout rows; the preview page last.
  const QStringList printSetup =
      Names({"ExecPrint", "SendToFile", "SendToClip", "PreViewBtn", "EndBtn", "Cancel", "RadioPrintView",
             "RadioPrintAll", "PrintForm0", "PrintForm1", "PrintForm2", "SelectAll", "DeSelect", "PrintGroup",
             "PrScale", "SaveBtn", "ReStoreBtn", "Pr_Form11", "Pr_Form12", "Pr_Form13", "Pr_Form14", "Pr_Form21",
             "Pr_Form22", "Pr_Form23", "Pr_Form24", "Pr_Form31", "Pr_Form32", "Pr_Form33", "Pr_Form34",
             "Pr_Form41", "Pr_Form42", "Pr_Form43", "Pr_Form44", "PrItem", "PreViewPnl", "PreviewArea",
             "PreviewFirst", "PreviewPrev", "PreviewNext", "PreviewLast", "PreViewEnd"});
  QTest::newRow("print setup") << "" << "GoPrint" << printSetup;
  QTest::newRow("text export") << "" << "TextExport" << printSetup;
}

void TabOrderTest::dialogs() {
  QFETCH(QString, button);
  QFETCH(QString, entry);
  QFETCH(QStringList, expected);
  guitest::Session s;
  QStringList chain{QStringLiteral("not shown")};
  OnNextModal([&](QWidget* modal) { chain = TabChain(modal); });
  if (!button.isEmpty()) {
    auto* b = s.w->findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click();
  } else {
    auto* a = s.w->popupMenu()->findChild<QAction*>(entry);
    QVERIFY(a);
    a->trigger();
  }
  QCOMPARE(chain, expected);
}

QTEST_MAIN(TabOrderTest)

#include "TabOrderTest.moc"
