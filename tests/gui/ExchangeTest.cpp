// The exchange commands from the real main window: the popup entries
// "Export vCard File" and "Export CSV File", the options dialog's Export(&E)
// with "Text of CSV Format", and a vCard file imported through the import
// dialog's eighth template.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "import/ImportWindow.h"
#include "mainwin/MainWindow.h"
#include "support/GuiSession.h"

namespace {

using guitest::Child;
using guitest::OnNextModal;

// Helpers over the shared GUI session: popup entries are found by object name, and the scripted
// dialogs keep every message box shown, which Boxed searches by substring.
struct Session : guitest::Session {
  QAction* Entry(const char* name) { return w->popupMenu()->findChild<QAction*>(QString::fromLatin1(name)); }
  std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    // Each search starts one byte past the last hit, so overlapping hits count too; the patterns
    // used here cannot overlap themselves.
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  // The cards the grid shows: those of the checked groups.
  std::size_t Marked() {
    std::size_t n = 0;
    for (const store::TAddrRec* c : L().Book->Cards()) n += c->Mark == 1;
    return n;
  }
  bool Boxed(const std::string& text) {
    for (const auto& b : dialogs.boxes)
      if (b.text.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

class ExchangeTest : public QObject {
  Q_OBJECT
 private slots:
  void vcardExportWritesTheMarkedCards();
  void csvExportAsksForTheEncoding();
  void optionsExportWritesCsv();
  void vcardImportThroughTheDialog();
  void ldifImportThroughTheDialog();
};

void ExchangeTest::vcardExportWritesTheMarkedCards() {
  Session s;
  QAction* entry = s.Entry("VcardExport");
  QVERIFY(entry && entry->isEnabled());
  QCOMPARE(entry->text(), QStringLiteral("Export vCard File"));
  QMenu* menu = s.w->popupMenu();
  // The popup is opened only for the screenshot and closed again; the export runs through
  // trigger() on the action itself.
  menu->popup(s.w->mapToGlobal(QPoint(60, 60)));
  guitest::SaveShot(menu, "popup.png");
  menu->close();
  const std::size_t marked = s.Marked();
  const std::string path = s.dir / "out.vcf";
  // The scripted file dialog answers the save prompt with this path.
  s.dialogs.inputs.push_back(path);
  entry->trigger();
  const std::string vcf = testsupport::ReadBytes(path);
  // Every marked card must come out once as a 3.0 card with CRLF line ends: one BEGIN-VERSION pair
  // and one END per card.
  QCOMPARE(s.Count(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\n"), marked);
  QCOMPARE(s.Count(vcf, "END:VCARD\r\n"), marked);
  QVERIFY(vcf.find("FN:\xE4\xBD\x90\xE8\x97\xA4 \xE4\xB8\x80\xE9\x83\x8E\r\n") != std::string::npos);  // 佐藤 一郎
  QVERIFY(s.Boxed(std::to_string(marked) + " cards written to"));

  // Only what the grid shows: with every group unchecked, the cards of the
  // top-level folders; the second export replaces the file and keeps the
  // first as its backup.
  QTest::mouseClick(s.w->findChild<QPushButton*>(QStringLiteral("DeSelect")), Qt::LeftButton);
  // CardRows after the click is the grid's count. shown < marked needs cards in groups other than
  // the top-level folders, so that the second export really writes fewer.
  const std::size_t shown = static_cast<std::size_t>(s.L().Tbl.CardRows());
  QVERIFY(shown < marked);
  QCOMPARE(s.Marked(), shown);
  s.dialogs.inputs.push_back(path);
  entry->trigger();
  QCOMPARE(s.Count(testsupport::ReadBytes(path), "BEGIN:VCARD\r\n"), shown);
  QCOMPARE(testsupport::ReadBytes(s.dir / "out.bak"), vcf);
}

// Each row queues the encoding answer and the file path before the trigger. Choice 0 gives UTF-8
// with a BOM and choice 1 Shift-JIS with none, and the sample name must appear quoted in that
// encoding's bytes.
void ExchangeTest::csvExportAsksForTheEncoding() {
  Session s;
  QAction* entry = s.Entry("CSV_Export");
  QVERIFY(entry && entry->isEnabled());
  const std::size_t marked = s.Marked();
  struct Row {
    std::size_t choice;
    const char* file;
    std::string start, name;
  };
  const Row rows[] = {
      {0, "utf8.csv", "\xEF\xBB\xBF\"Group Name\",\"Mail Address\"", "\xE4\xBD\x90\xE8\x97\xA4 \xE4\xB8\x80\xE9\x83\x8E"},
      {1, "sjis.csv", "\"Group Name\",\"Mail Address\"", "\x8D\xB2\x93\xA1 \x88\xEA\x98\x59"},
  };
  for (const Row& r : rows) {
    s.dialogs.chosen.push_back(r.choice);
    s.dialogs.inputs.push_back(s.dir / r.file);
    entry->trigger();
    const std::string csv = testsupport::ReadBytes(s.dir / r.file);
    QVERIFY2(csv.rfind(r.start, 0) == 0, csv.substr(0, 60).c_str());
    // The header's line end is one hit and each card line but the last adds one more. With three
    // cards that is 1 + 2 = 3, the card count, because the final line end has no quote after it.
    QCOMPARE(s.Count(csv, "\r\n\""), marked);  // a line per card after the header (notes may span lines)
    QVERIFY(csv.find("\"" + r.name + "\"") != std::string::npos);
  }
  // Cancel at the question writes nothing.
  s.dialogs.chosen.push_back(std::nullopt);
  // A path is still queued, so the missing file shows that cancelling the encoding question stops
  // the export even with a file name at hand.
  s.dialogs.inputs.push_back(s.dir / "none.csv");
  entry->trigger();
  QVERIFY(!testsupport::Exists(s.dir / "none.csv"));
}

void ExchangeTest::optionsExportWritesCsv() {
  Session s;
  // Choice 0 answers the encoding question that the Export button asks, so the file starts with
  // the UTF-8 BOM checked at the end.
  s.dialogs.chosen.push_back(0);
  s.dialogs.inputs.push_back(s.dir / "options.csv");
  bool seen = false;
  // The handler is armed before the Other button opens the options dialog and runs inside it; seen
  // proves that it ran at all.
  OnNextModal([&](QWidget* options) {
    seen = true;
    QTest::mouseClick(Child<QRadioButton>(options, "RadioCSV"), Qt::LeftButton, {}, QPoint(8, 8));
    QPushButton* exportBtn = Child<QPushButton>(options, "ExportBtn");
    QVERIFY(exportBtn->isEnabled());
    QTest::mouseClick(exportBtn, Qt::LeftButton);
    QVERIFY(options->isVisible());  // back in the options dialog
  });
  QTest::mouseClick(s.w->findChild<QPushButton*>(QStringLiteral("Other")), Qt::LeftButton);
  QVERIFY(seen);
  QVERIFY(testsupport::ReadBytes(s.dir / "options.csv").rfind("\xEF\xBB\xBF\"Group Name\"", 0) == 0);
}

void ExchangeTest::vcardImportThroughTheDialog() {
  Session s;
  const std::string path = s.dir / "phone.vcf";
  // Two cards: the first has an address and a category, the second only a phone. The second is
  // left out and named in a message box.
  testsupport::WriteBytes(path,
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE6\xA3\xAE \xE8\x8A\xB1\xE5\xAD\x90\r\n"  // 森 花子
                          "EMAIL;TYPE=INTERNET:mori@example.jp\r\nCATEGORIES:Club\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Mail\r\nTEL:03-0000-0000\r\nEND:VCARD\r\n");
  s.dialogs.inputs.push_back(path);
  bool seen = false;
  OnNextModal([&](QWidget* modal) {
    seen = qobject_cast<imp::ImportWindow*>(modal) != nullptr;
    // Object names count templates from 0 while the labels count from 1, so Template7 is the
    // eighth entry.
    QRadioButton* t = Child<QRadioButton>(modal, "Template7");
    QVERIFY(t);
    QCOMPARE(t->text(), QStringLiteral("&8) vCard File"));
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(8, 8));  // asks for the file at once
    QCOMPARE(Child<QLabel>(modal, "InFileName")->text(), QStringLiteral("phone.vcf"));
    QVERIFY(Child<QPlainTextEdit>(modal, "Memo1")->toPlainText().contains(QStringLiteral("BEGIN:VCARD")));
    guitest::SaveShot(modal, "import-vcard.png");
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    // Escape closes the import dialog, which is why no modal widget is active once trigger
    // returns.
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  s.w->popupMenu()->findChild<QAction*>(QStringLiteral("ImportBtn"))->trigger();
  QVERIFY(seen);
  QVERIFY(!QApplication::activeModalWidget());
  QVERIFY(s.Boxed("No Mail : no e-mail address"));
  store::TreeNode* club = nullptr;
  for (store::TreeNode* n : s.L().Book->Nodes.InOrder())
    if (n->Caption == "Club" && n->Parent && n->Parent->Caption == "(New Imported)") club = n;
  QVERIFY(club);
  QCOMPARE(club->Group->Count(), std::size_t(1));
  QCOMPARE(club->Group->At(0)->PrefEmail, std::string("mori@example.jp"));
}

void ExchangeTest::ldifImportThroughTheDialog() {
  Session s;
  const std::string path = s.dir / "book.ldif";
  // Three entries split by blank lines: a person whose cn is base64 (the double colon), one with
  // no mail, and a groupOfNames. The groupOfNames has a slash in its cn, and its member line names
  // the first entry's dn.
  testsupport::WriteBytes(path,
                          "dn: cn=Mori,mail=mori@example.jp\ncn:: 5qOuIOiKseWtkA==\nmail: mori@example.jp\n\n"
                          "dn: cn=No Mail\ncn: No Mail\n\n"
                          "dn: cn=Club/Tennis\nobjectclass: groupOfNames\ncn: Club/Tennis\n"
                          "member: cn=Mori,mail=mori@example.jp\n");
  s.dialogs.inputs.push_back(path);
  bool seen = false;
  OnNextModal([&](QWidget* modal) {
    seen = true;
    // Nine templates, each in full view inside the group box, none on another.
    auto* box = Child<QGroupBox>(modal, "TemplateSel");
    QVERIFY(box);
    const QList<QRadioButton*> all = box->findChildren<QRadioButton*>();
    QCOMPARE(all.size(), 9);
    QRadioButton* prev = nullptr;
    // Buttons are looked up by name, Template0 to Template8, so the check that each top lies below
    // the previous bottom follows their numbering, not the order findChildren returned.
    for (int i = 0; i < all.size(); ++i) {
      auto* r = box->findChild<QRadioButton*>(QStringLiteral("Template%1").arg(i));
      QVERIFY(r && r->isVisible());
      QVERIFY(box->contentsRect().contains(r->geometry()));
      QVERIFY(r->width() >= r->sizeHint().width() && r->height() >= r->minimumSizeHint().height());
      if (prev) QVERIFY(r->geometry().top() > prev->geometry().bottom());
      prev = r;
    }
    QRadioButton* t = Child<QRadioButton>(modal, "Template8");
    QCOMPARE(t->text(), QStringLiteral("&9) LDIF File"));
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(8, 8));  // asks for the file at once
    QCOMPARE(Child<QLabel>(modal, "InFileName")->text(), QStringLiteral("book.ldif"));
    QVERIFY(Child<QPlainTextEdit>(modal, "Memo1")->toPlainText().contains(QStringLiteral("dn: cn=Club/Tennis")));
    guitest::SaveShot(modal, "import-ldif.png");
    QTest::mouseClick(Child<QPushButton>(modal, "Exect"), Qt::LeftButton);
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  s.w->popupMenu()->findChild<QAction*>(QStringLiteral("ImportBtn"))->trigger();
  QVERIFY(seen);
  QVERIFY(!QApplication::activeModalWidget());
  QVERIFY(s.Boxed("No Mail : no e-mail address"));
  store::TreeNode* tennis = nullptr;
  // The slash in the group's cn gives two levels: Tennis inside Club inside (New Imported).
  for (store::TreeNode* n : s.L().Book->Nodes.InOrder())
    if (n->Caption == "Tennis" && n->Parent && n->Parent->Caption == "Club" && n->Parent->Parent &&
        n->Parent->Parent->Caption == "(New Imported)")
      tennis = n;
  QVERIFY(tennis);
  QCOMPARE(tennis->Group->Count(), std::size_t(1));
  QCOMPARE(tennis->Group->At(0)->PrefEmail, std::string("mori@example.jp"));
}

QTEST_MAIN(ExchangeTest)
#include "ExchangeTest.moc"
