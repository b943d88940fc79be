// The import dialog opened from the real main window's popup "Import":
// template choice, a file chosen through the (scripted) file dialog, the
// record selector, a mapping changed through the target list, Execute, and
// the grid showing the imported cards.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "editor/ViewLogic.h"
#include "import/ImportWindow.h"
#include "mainwin/MainWindow.h"
#include "support/GuiSession.h"
#include "ui/Codec.h"

namespace {

using guitest::Activate;
using guitest::OnNextModal;
using guitest::Child;

// GridAddrs reads column 1 of each grid row from row 1 on. Row 0 holds no card, as the counts
// compared against the book below show.
struct Session : guitest::Session {
  QAction* ImportAction() { return w->popupMenu()->findChild<QAction*>(QStringLiteral("ImportBtn")); }
  std::vector<std::string> GridAddrs() {
    std::vector<std::string> v;
    for (int r = 1; r < w->logic().Tbl.RowCount(); ++r) v.push_back(w->logic().Tbl.Cell(r, 1));
    return v;
  }
};

// Clicks on the viewport, where an item view takes its mouse events, 60 pixels into the row and at
// its vertical middle. A row click opens the target list that ChooseTarget answers.
void ClickRow(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  const QRect r = list->visualItemRect(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

// Chooses a target in the list that a row click shows, with the keyboard.
void ChooseTarget(QWidget* modal, int target) {
  QListWidget* pr = Child<QListWidget>(modal, "PrItem");
  QVERIFY(pr->isVisible());
  // Return accepts the current target and must hide the list; Escape instead leaves the mapping as
  // it was.
  pr->setCurrentRow(target);
  QTest::keyClick(pr, Qt::Key_Return);
  QVERIFY(!pr->isVisible());
}

}  // namespace

class ImportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void importsACsvThroughTheWidgets();
  void folderTemplatesShowTheFolderList();
  void optionsDialogOpensIt();
  void aLongImportShowsProgressAndCancels();
  void theProgressClosesBeforeTheReport();
  void aHeaderFillsTheRowsAndTheDelimiterRereadsThem();
};

void ImportWindowTest::importsACsvThroughTheWidgets() {
  Session s;
  QAction* import = s.ImportAction();
  QVERIFY(import);
  QVERIFY(import->isEnabled());
  QCOMPARE(import->text(), QStringLiteral("Import"));
  // UTF-8 without BOM; the last name holds a character Shift-JIS lacks.
  const std::string csv = s.dir / "contacts.csv";
  testsupport::WriteBytes(csv,
                          "\xE5\x90\x8D\xE5\x89\x8D,\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB\n"  // 名前,メール
                          "\xE6\xA3\xAE \xE8\x8A\xB1\xE5\xAD\x90,hanako.mori@example.jp\n"      // 森 花子
                          "Ann \xE2\x98\x83,ann@example.org\n");
  s.dialogs.inputs.push_back(csv);
  bool seen = false;
  OnNextModal([&](QWidget* modal) {
    auto* w = qobject_cast<imp::ImportWindow*>(modal);
    QVERIFY(w);
    seen = true;
    QCOMPARE(modal->windowTitle(), QStringLiteral("Ostra Address Book Manager Import"));
    QCOMPARE(Child<QPushButton>(modal, "Exect")->text(), QStringLiteral("Execute(&G)"));
    QCOMPARE(Child<QRadioButton>(modal, "Template2")->text(), QStringLiteral("&3) Netscape Comunicator Ver4"));
    QVERIFY(Child<QRadioButton>(modal, "Template0")->isChecked());
    QVERIFY(!Child<QWidget>(modal, "OptionPnl")->isEnabled());
    // The dialog is sized to the grid's parent widget, so their widths must match.
    const QWidget* grid = s.w->grid()->parentWidget();
    QCOMPARE(modal->width(), grid->width());

    QTest::mouseClick(Child<QRadioButton>(modal, "Template0"), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(Child<QPushButton>(modal, "SelectFile"), Qt::LeftButton);
    QCOMPARE(Child<QLabel>(modal, "InFileName")->text(), QStringLiteral("contacts.csv"));
    // The file has no BOM, so the UTF-8 label shows that the encoding was found from its bytes.
    QCOMPARE(Child<QLabel>(modal, "EncodingChosen")->text(), QStringLiteral("(UTF-8)"));
    QTreeWidget* list = w->mappingList();
    // Two columns, each shown as a row of the mapping list: the cell of the current record in
    // column 0 and its target in column 1.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QString::fromUtf8("名前"));
    QVERIFY(Child<QWidget>(modal, "OptionPnl")->isEnabled());
    // One known name is no header; the column of addresses is mapped.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("(Ignore)"));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Mail Address"));
    QCOMPARE(Child<QLabel>(modal, "LayoutChosen")->text(), QStringLiteral("(Comma, no header)"));

    // Record 2 shows the first real line.
    QSpinBox* rec = Child<QSpinBox>(modal, "RecNo");
    // Clicking near the right edge at the top hits the spin box's up arrow, moving from record 1
    // to record 2.
    QTest::mouseClick(rec, Qt::LeftButton, {}, QPoint(rec->width() - 6, 4));  // the up arrow
    QCOMPARE(rec->value(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QString::fromUtf8("森 花子"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("hanako.mori@example.jp"));

    // Column 1 to "Mail Address", column 0 to "Name"; then column 1 first.
    ClickRow(list, 1);
    ChooseTarget(modal, 2);
    ClickRow(list, 0);
    ChooseTarget(modal, 3);
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Mail Address"));
    QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Checked);
    ClickRow(list, 1);
    // UpBtn then moves the last clicked row, column 1, to the top, so its Mail Address mapping is
    // now on row 0.
    QTest::keyClick(Child<QListWidget>(modal, "PrItem"), Qt::Key_Escape);  // no change
    QTest::mouseClick(Child<QPushButton>(modal, "UpBtn"), Qt::LeftButton);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Mail Address"));

    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    // Screenshots for a reader only; nothing checks them.
    modal->grab().save(QStringLiteral("/tmp/q7-import-window.png"));
    s.w->grab().save(QStringLiteral("/tmp/q7-import-main.png"));
    // The grid behind shows the imported group.
    const auto addrs = s.GridAddrs();
    // Of the three lines only two carry an "@", so the grid lists two cards, with the first real
    // line first.
    QCOMPARE(addrs.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(addrs[0]), QStringLiteral("hanako.mori@example.jp"));
    QTest::mouseClick(Child<QPushButton>(modal, "EndBtn"), Qt::LeftButton);
  });
  import->trigger();
  QVERIFY(seen);
  QVERIFY(!QApplication::activeModalWidget());
  // The loss report was shown, naming the card and the field.
  bool reported = false;
  // The snowman in Ann's name has no Shift-JIS form, so the report names her address with the
  // field FN.
  for (const auto& b : s.dialogs.boxes) reported = reported || b.text.find("ann@example.org : FN") != std::string::npos;
  QVERIFY(reported);
  store::TAllList& book = *s.w->logic().Book;
  store::TreeNode* imported = nullptr;
  for (auto* n : book.Nodes.InOrder())
    if (n->Caption == "(New Imported)") imported = n;
  QVERIFY(imported);
  // The title line is left out and listed: its address holds no "@".
  QCOMPARE(imported->Group->Count(), std::size_t(2));
  bool listed = false;
  for (const auto& b : s.dialogs.boxes) listed = listed || b.text.find(" : no \"@\" in the e-mail address") != std::string::npos;
  QVERIFY(listed);
  // Modified is set, so the new group is still to be saved.
  QVERIFY(imported->Group->Modified);
  // The tree shows the new group, the editor's group list has a row for it.
  QCOMPARE(s.w->groupTree()->model()->rowCount(), static_cast<int>(book.Nodes.Roots().size()));
  QCOMPARE(s.w->logic().View->EntryGroup.size(), static_cast<std::size_t>(book.Nodes.Count()));
}

void ImportWindowTest::folderTemplatesShowTheFolderList() {
  Session s;
  // A folder with one .adr file of three CRLF lines: a name, an address and a further line.
  testsupport::WriteBytes(s.dir / "edmax/Club.adr", "Member\r\nmember@example.jp\r\nFridays\r\n");
  // The queued folder path answers the ChooseFolder button, not SelectFile, which this template
  // disables.
  s.dialogs.inputs.push_back(s.dir / "edmax/");
  OnNextModal([&](QWidget* modal) {
    QTest::mouseClick(Child<QRadioButton>(modal, "Template5"), Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(!Child<QPushButton>(modal, "SelectFile")->isEnabled());
    QVERIFY(Child<QPlainTextEdit>(modal, "Memo1")->isVisible());
    QVERIFY(!Child<QTreeWidget>(modal, "ImportItem")->isVisible());
    QTest::mouseClick(Child<QPushButton>(modal, "ChooseFolder"), Qt::LeftButton);
    // After choosing, the memo ends with a dashed line and the name of each file found, here
    // Club.adr alone.
    QVERIFY(Child<QPlainTextEdit>(modal, "Memo1")->toPlainText().endsWith(QStringLiteral("-------\nClub.adr\n")));
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    QCOMPARE(s.GridAddrs(), std::vector<std::string>{"member@example.jp"});
    modal->grab().save(QStringLiteral("/tmp/q7-import-folder.png"));
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  s.ImportAction()->trigger();
  QVERIFY(!QApplication::activeModalWidget());
}

void ImportWindowTest::optionsDialogOpensIt() {
  Session s;
  bool importShown = false;
  // The outer handler runs in the options dialog. The inner one is armed there before the Import
  // click, so it catches the import dialog that click opens and closes it with EndBtn.
  OnNextModal([&](QWidget* options) {
    QPushButton* importBtn = Child<QPushButton>(options, "ImportBtn");
    QVERIFY(importBtn && importBtn->isEnabled());
    OnNextModal([&](QWidget* modal) {
      importShown = qobject_cast<imp::ImportWindow*>(modal) != nullptr;
      QTest::mouseClick(Child<QPushButton>(modal, "EndBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(importBtn, Qt::LeftButton);
    QVERIFY(options->isVisible());  // back in the options dialog
  });
  QTest::mouseClick(s.w->findChild<QPushButton*>(QStringLiteral("Other")), Qt::LeftButton);
  QVERIFY(importShown);
  QVERIFY(!QApplication::activeModalWidget());
}

void ImportWindowTest::aLongImportShowsProgressAndCancels() {
  Session s;
  std::string csv;
  // 300000 lines, each an address then a name. Column 0 is mapped to Mail Address below, so each
  // line makes a card.
  for (int i = 0; i < 300000; ++i) csv += "bulk" + std::to_string(i) + "@example.jp,Bulk " + std::to_string(i) + "\r\n";
  const std::string path = s.dir / "bulk.csv";
  testsupport::WriteBytes(path, csv);
  s.dialogs.inputs.push_back(path);
  bool progressSeen = false;
  std::size_t shown = 0;
  OnNextModal([&](QWidget* modal) {
    QTest::mouseClick(Child<QPushButton>(modal, "SelectFile"), Qt::LeftButton);
    auto* w = qobject_cast<imp::ImportWindow*>(modal);
    w->setProgressDelay(0);  // however fast this machine reads the file
    QTreeWidget* list = w->mappingList();
    ClickRow(list, 0);
    ChooseTarget(modal, 2);
    // Cancel as soon as the progress dialog is up.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      auto* p = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!p || !p->isVisible()) return;
      progressSeen = true;
      timer->stop();
      timer->deleteLater();
      // Clicks the progress dialog's push button to cancel the run.
      QTest::mouseClick(p->findChild<QPushButton*>(), Qt::LeftButton);
    });
    timer->start();
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    QVERIFY(modal->isVisible());  // the dialog stays for the next run
    // Taken while the dialog is still open, this count is later compared with the group size: the
    // grid must already show what the cancelled run brought in.
    shown = s.GridAddrs().size();
    QTest::mouseClick(Child<QPushButton>(modal, "EndBtn"), Qt::LeftButton);
  });
  s.ImportAction()->trigger();
  QVERIFY(progressSeen);
  // What came in before the cancel stays, and the grid shows it.
  store::TreeNode* imported = nullptr;
  for (auto* n : s.w->logic().Book->Nodes.InOrder())
    if (n->Caption == "(New Imported)") imported = n;
  QVERIFY(imported);
  const std::size_t count = imported->Group->Count();
  QVERIFY(count > 0);
  // A count strictly between 0 and 300000 shows that the run stopped part way and kept its cards.
  QVERIFY(count < 300000);
  QCOMPARE(shown, count);
}

void ImportWindowTest::theProgressClosesBeforeTheReport() {
  Session s;
  std::string csv;
  // 100000 good lines and one without "@", so the run is long enough to show progress and still
  // ends with a report box.
  for (int i = 0; i < 100000; ++i) csv += "many" + std::to_string(i) + "@example.jp,Many\r\n";
  csv += "no-at-sign,Left Out\r\n";  // listed in the report
  const std::string path = s.dir / "many.csv";
  testsupport::WriteBytes(path, csv);
  s.dialogs.inputs.push_back(path);
  const auto progressShown = [] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(t) && t->isVisible()) return true;
    return false;
  };
  bool progressSeen = false;
  // -1 means no box was shown, 1 that a progress dialog was visible at that moment, and 0 that it
  // had closed.
  int shownAtReport = -1;
  // onBox fires as each box is asked, so shownAtReport ends up holding the state at the last box,
  // the report.
  s.dialogs.onBox = [&](const testsupport::AskedBox&) { shownAtReport = progressShown() ? 1 : 0; };
  OnNextModal([&](QWidget* modal) {
    QTest::mouseClick(Child<QPushButton>(modal, "SelectFile"), Qt::LeftButton);
    auto* w = qobject_cast<imp::ImportWindow*>(modal);
    w->setProgressDelay(0);
    ClickRow(w->mappingList(), 0);
    ChooseTarget(modal, 2);
    // A stack timer does here, since it is stopped before the handler returns. Polling every 5 ms
    // catches the progress dialog while Execute runs.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] { progressSeen = progressSeen || progressShown(); });
    poll.start();
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    poll.stop();
    QTest::mouseClick(Child<QPushButton>(modal, "EndBtn"), Qt::LeftButton);
  });
  s.ImportAction()->trigger();
  // The hook captures this test's locals by reference, so it is cleared before anything else can
  // show a box.
  s.dialogs.onBox = nullptr;
  QVERIFY(progressSeen);
  QCOMPARE(shownAtReport, 0);
  QVERIFY(!s.dialogs.boxes.empty());
  QVERIFY(s.dialogs.boxes.back().text.rfind("Some cards could not be imported:", 0) == 0);
  // The left-out line is not counted: 100000 cards, not 100001.
  QCOMPARE(s.w->statusBar()->currentMessage(), QStringLiteral("100000 cards imported into (New Imported)"));
}

void ImportWindowTest::aHeaderFillsTheRowsAndTheDelimiterRereadsThem() {
  Session s;
  // Semicolons, as a German spreadsheet writes them; a quoted cell holds one.
  const std::string csv = s.dir / "tb.csv";
  // The header names all five columns, so each one is mapped by name and checked. The quoted cell
  // holds a semicolon that must not split it.
  testsupport::WriteBytes(csv,
                          "First Name;Last Name;Primary Email;Mobile Number;Notes\r\n"
                          "Ann;Lee;ann@example.com;+1 555 0101;\"a; b\"\r\n"
                          "Bob;Roe;bob@example.com;;\r\n");
  const std::string names = s.dir / "names.csv";
  testsupport::WriteBytes(names, "Name,Phone\r\nAnn,1\r\n");
  // The two paths are taken in order by the two SelectFile clicks: the semicolon file first, then
  // names.csv.
  s.dialogs.inputs.push_back(csv);
  s.dialogs.inputs.push_back(names);
  OnNextModal([&](QWidget* modal) {
    auto* w = qobject_cast<imp::ImportWindow*>(modal);
    QVERIFY(w);
    QTest::mouseClick(Child<QPushButton>(modal, "SelectFile"), Qt::LeftButton);
    QTreeWidget* list = w->mappingList();
    QCOMPARE(list->topLevelItemCount(), 5);
    const QStringList targets = {"First name", "Last name", "Mail Address", "Mobile", "Note"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(list->topLevelItem(i)->text(1), targets[i]);
      QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Checked);
    }
    QCOMPARE(Child<QLabel>(modal, "LayoutChosen")->text(), QStringLiteral("(Semicolon, header)"));
    QVERIFY(Child<QComboBox>(modal, "Delimiter")->isVisible());
    // The further targets follow the designed ones in the list.
    QCOMPARE(w->targetList()->count(), 53);
    QCOMPARE(w->targetList()->item(30)->text(), QStringLiteral("Mobile"));
    modal->grab().save(QStringLiteral("/tmp/q7-import-header.png"));

    // A comma by hand: one column, no header, no address column.
    QComboBox* delim = Child<QComboBox>(modal, "Delimiter");
    // Index 1 forces a comma. No comma occurs in the file, so each line is one column and no name
    // in it is taken as a header.
    delim->setCurrentIndex(1);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("(Ignore)"));
    QCOMPARE(Child<QLabel>(modal, "LayoutChosen")->text(), QStringLiteral("(Comma, no header)"));
    // Index 0 returns to auto, which rereads the file into the five mapped columns.
    delim->setCurrentIndex(0);  // auto again
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("Mail Address"));

    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    QCOMPARE(s.GridAddrs(), (std::vector<std::string>{"ann@example.com", "bob@example.com"}));

    // A file without an address column: said, and nothing run.
    const std::size_t boxes = s.dialogs.boxes.size();
    QTest::mouseClick(Child<QPushButton>(modal, "SelectFile"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    // Exactly one box more, the notice naming the file, and no loss report, since nothing ran.
    QCOMPARE(s.dialogs.boxes.size(), boxes + 1);
    QCOMPARE(QString::fromStdString(s.dialogs.boxes.back().text),
             QStringLiteral("names.csv\r\nNo column holds e-mail addresses: map the column of the addresses to "
                            "\"Mail Address\"."));
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  s.ImportAction()->trigger();
  QVERIFY(!QApplication::activeModalWidget());
  store::TAllList& book = *s.w->logic().Book;
  const store::TAddrRec* ann = nullptr;
  for (const store::TAddrRec* c : book.Cards())
    if (c->PrefEmail == "ann@example.com") ann = c;
  QVERIFY(ann);
  // The quotes are removed and the semicolon inside them stays part of the note; the Mobile column
  // lands in Tel under CELL.
  QCOMPARE(QString::fromStdString(store::GetValue(ann->Note, "")), QStringLiteral("a; b"));
  QCOMPARE(QString::fromStdString(store::GetValue(ann->Tel, "CELL")), QStringLiteral("+1 555 0101"));
}

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
