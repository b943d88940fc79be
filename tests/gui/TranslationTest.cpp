// The program's texts in Japanese (Q7ADDR_LANG=ja) and English (the
// logic's own wording mended): the main window and the search dialog opened
// from its real button, a message box, texts composed with user data, and
// two catalogues that hold the same texts, every caption and message the
// windows and the logic can show.
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "editor/CardEditorWindow.h"
#include "editor/ViewLogic.h"
#include "groups/GroupsLogic.h"
#include "import/ImportFormLogic.h"
#include "mainwin/MainWindow.h"
#include "options/OptionsLogic.h"
#include "print/PrintData.h"
#include "print/PrintSetupLogic.h"
#include "search/SearchLogic.h"
#include "support/GuiSession.h"
#include "ui/Codec.h"
#include "ui/QtDialogs.h"
#include "ui/Translate.h"

namespace {

using guitest::U8;

// Sets Q7ADDR_LANG and installs the catalogues it asks for.
ui::Language UseLanguage(const char* lang) {
  // The variable is set before InstallTranslations, which reads it and returns the language it
  // installed. The tests compare that value, so an unknown setting shows up at once.
  qputenv("Q7ADDR_LANG", lang);
  return ui::InstallTranslations();
}

// findChild searches all descendants by object name. A missing control stops the run with qFatal
// naming it, instead of a null pointer failing later inside a check.
template <typename T>
T* Named(QObject* parent, const char* name) {
  T* t = parent->findChild<T*>(QString::fromLatin1(name));
  if (!t) qFatal("no %s", name);
  return t;
}

QString ButtonText(QWidget* w, const char* name) { return Named<QPushButton>(w, name)->text(); }
QString LabelText(QWidget* w, const char* name) { return Named<QLabel>(w, name)->text(); }
QString ActionText(QWidget* w, const char* name) { return Named<QAction>(w, name)->text(); }
// Reads the model's horizontal header text for column c, which is what the grid shows as that
// column's title.
QString Header(QTableView* v, int c) { return v->model()->headerData(c, Qt::Horizontal).toString(); }

// Opens the search dialog with the main window's Find button and gives its
// texts to check; the dialog is cancelled afterwards.
void OnSearchDialog(guitest::Session& s, const char* shot, const std::function<void(QWidget*)>& check) {
  // ran shows the handler fired. If the Find button opened no modal, the checks inside would never
  // run and the test would otherwise pass with nothing checked.
  bool ran = false;
  guitest::OnNextModal([&](QWidget* dlg) {
    ran = true;
    check(dlg);
    // The screenshot is taken after the checks, so it shows the same state that was compared.
    guitest::SaveShot(dlg, shot);
  });
  // The real button is clicked with the mouse, so the dialog opens by the same path a user takes.
  QTest::mouseClick(Named<QPushButton>(s.w.get(), "FindBtn"), Qt::LeftButton);
  QVERIFY(ran);
}

// The project's source folder (the sample book lies in examples/AddrBook).
std::filesystem::path SourceDir() { return std::filesystem::path(Q7_SAMPLE_BOOK_DIR).parent_path().parent_path(); }

// Sources of a catalogue ("ja", "en") by context, as the .ts in the
// repository holds them.
std::map<QString, QStringList> CatalogueSources(const char* lang) {
  // Contexts map to the source texts listed under them, in file order. A context that appears
  // twice adds to the same list.
  std::map<QString, QStringList> out;
  const std::string file = std::string("q7addr_") + lang + ".ts";
  QFile f(QString::fromStdString((SourceDir() / "translations" / file).string()));
  // A catalogue that cannot be opened stops the run, because every test that reads it would
  // otherwise compare against an empty map.
  if (!f.open(QIODevice::ReadOnly)) qFatal("no catalogue %s", file.c_str());
  QXmlStreamReader xml(&f);
  QString context;
  while (!xml.atEnd()) {
    xml.readNext();
    // Only start elements are looked at; readElementText reads on to the matching end element and
    // returns the text between.
    if (!xml.isStartElement()) continue;
    // The name read here is kept as the context for every source that follows, until the next name
    // element replaces it.
    if (xml.name() == QLatin1String("name")) context = xml.readElementText();
    if (xml.name() == QLatin1String("source")) out[context] << xml.readElementText();
  }
  return out;
}

// The string literals inside every call that shows a message or an input
// box in the logic (src/ outside the Qt layer and the command line), with
// "\r\n" and "\r" read as the line break the boxes show.
std::vector<std::pair<std::string, QString>> MessageLiterals() {
  // Matches one of the named calls up to its opening parenthesis. \b keeps a longer name ending in
  // one of these, such as MyMessage(, from matching. Being static, it is compiled once.
  static const QRegularExpression call(
      QStringLiteral("\\b(MessageBox|Choose|InputBox|FileErrorBox|ErrorBox|Message|ShowStatus)\\s*\\("));
  std::vector<std::pair<std::string, QString>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SourceDir() / "src")) {
    const std::string p = e.path().string();
    // Skips every file that is not .cpp, anything under src/ui/ or src/cli/, and every path
    // containing "Window". The test looks for '/' separators in the path.
    if (e.path().extension() != ".cpp" || p.find("/src/ui/") != std::string::npos ||
        p.find("/src/cli/") != std::string::npos || p.find("Window") != std::string::npos)
      continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Latin-1 maps each byte to one QChar, so CP932 bytes pass through the scan unchanged. They
    // are turned back into the same bytes with toLatin1 before decoding.
    const QString text = QString::fromLatin1(ss.str());
    for (auto m = call.globalMatch(text); m.hasNext();) {
      const auto x = m.next();
      // depth counts parentheses from the call's own opening one, so the scan ends at its matching
      // close. Every string literal inside is collected, nested calls included.
      int depth = 1;
      qsizetype i = x.capturedEnd();
      QString literal;
      while (i < text.size() && depth > 0) {
        const QChar c = text[i];
        // A literal is consumed whole before the depth count resumes, so parentheses inside quotes
        // never change depth.
        if (c == QLatin1Char('"')) {
          QString lit;
          for (++i; i < text.size() && text[i] != QLatin1Char('"'); ++i) {
            // After a backslash, \r and \n each become a line break and any other character is
            // kept without the backslash. An escaped quote therefore does not end the literal.
            if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
              const QChar n = text[++i];
              lit += n == QLatin1Char('r') || n == QLatin1Char('n') ? QStringLiteral("\n") : QString(n);
            } else {
              lit += text[i];
            }
          }
          // An escaped CR LF gives two breaks here, folded into one. For example, "Save\r\nfile"
          // becomes "Save", a break and "file", as the boxes show it.
          lit.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
          const QString trimmed = lit.trimmed();
          // A literal that is blank once trimmed, such as one holding only "\r\n", is dropped.
          if (!trimmed.isEmpty()) out.emplace_back(p, trimmed);
        } else if (c == QLatin1Char('(')) {
          ++depth;
        } else if (c == QLatin1Char(')')) {
          --depth;
        }
        // After a literal, i sits on its closing quote; this step moves past it, as it moves past
        // any other character.
        ++i;
      }
    }
  }
  return out;
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs after each test function and each data row, putting English back so a Japanese run does
  // not carry into the next test.
  void cleanup() { UseLanguage("en"); }
  void mainWindowAndSearchDialogInJapanese();
  void englishReadsRight();
  void englishMessages_data();
  void englishMessages();
  void messageBoxAndStandardButtonsInJapanese();
  void dialogsOverTheGridFitTheirCaptions_data();
  void dialogsOverTheGridFitTheirCaptions();
  void userDataIsNeverTranslated_data();
  void userDataIsNeverTranslated();
  void languages_data();
  // These data functions reuse the ja/en rows, so each catalogue test runs once per language.
  void catalogueHoldsEveryCaption_data() { languages_data(); }
  void catalogueHoldsEveryCaption();
  void catalogueHoldsEveryMessage_data() { languages_data(); }
  void catalogueHoldsEveryMessage();
  void englishAndJapaneseHoldTheSameTexts();
  void acceleratorsAreUniqueInEachWindow_data() { languages_data(); }
  void acceleratorsAreUniqueInEachWindow();
};

void TranslationTest::languages_data() {
  QTest::addColumn<QByteArray>("lang");
  QTest::newRow("ja") << QByteArray("ja");
  QTest::newRow("en") << QByteArray("en");
}

void TranslationTest::mainWindowAndSearchDialogInJapanese() {
  QCOMPARE(UseLanguage("ja"), ui::Language::Japanese);
  guitest::Session s;
  QWidget* w = s.w.get();
  QCOMPARE(ButtonText(w, "EndBtn"), U8("終了(&Q)"));
  QCOMPARE(ButtonText(w, "AddAddress"), U8("アドレス追加(&A)"));
  QCOMPARE(ButtonText(w, "Other"), U8("他(&O)"));
  QCOMPARE(LabelText(w, "Label15"), U8("表示グループ"));
  QCOMPARE(LabelText(w, "Label2"), U8("総数"));
  // The popup's entries, half-width katakana as designed.
  QCOMPARE(ActionText(w, "AddAddr"), U8("ｱﾄﾞﾚｽ追加"));
  QCOMPARE(ActionText(w, "TextExport"), U8("ﾃｷｽﾄﾌｧｲﾙ出力"));
  // The status bar's outcomes: a whole message and composed ones, the
  // longer form chosen over the shorter one it holds.
  const std::pair<const char*, const char*> statuses[] = {
      {"Nothing to save", "保存する変更はありません"},
      {"3 groups saved", "3 個のグループを保存しました"},
      {"12 cards imported into (New Imported)", "12 件のアドレスを (New Imported) に取り込みました"},
      {"Import cancelled: 5 cards imported into G", "インポートを中止しました: 5 件のアドレスを G に取り込みました"},
  };
  // Each status is set in the logic's English wording and the window is refreshed. Its status bar
  // must then show the Japanese form, with counts and the group name carried over unchanged.
  for (const auto& [english, japanese] : statuses) {
    s.L().ShowStatus(english);
    s.w->RefreshFromLogic();
    QCOMPARE(Named<QStatusBar>(w, "StatusBar")->currentMessage(), U8(japanese));
  }
  QCOMPARE(ActionText(w, "SaveOrder"), U8("並び自動変更"));
  // Designed captions that the program never replaced stay.
  QCOMPARE(Named<QAbstractButton>(w, "UpLabel")->text(), U8("(&U)↑"));
  // Column titles keep their leading full-width space or sort arrow.
  QCOMPARE(Header(s.w->grid(), 1), U8("　メールアドレス"));
  QCOMPARE(Header(s.w->grid(), 4), U8("　ニックネーム"));
  // The send entry carries the card's address untranslated.
  s.L().MainPopupPopup();
  s.w->RefreshFromLogic();
  const QString send = ActionText(w, "SendMail");
  QVERIFY2(send.endsWith(U8("\" へ送信")), qPrintable(send));
  guitest::SaveShot(w, "main-window-ja.png");
  // Its checks run only when the session's window returns a card editor.
  if (QWidget* editor = s.w->cardEditor()) {
    guitest::SaveShot(editor, "card-editor-ja.png");
    auto* pages = Named<QTabWidget>(editor, "PagePanel");
    QCOMPARE(pages->tabText(1), U8("(&V)拡張"));
    // Page 1 is made current so its controls can be read and shot. Page 0 is restored afterwards
    // for the screenshots and tests that follow.
    pages->setCurrentIndex(1);
    QCOMPARE(Named<QAbstractButton>(editor, "RadioSecs6")->text(), U8("住所"));
    QCOMPARE(Named<QAbstractButton>(editor, "DelSec")->text(), U8("削除(&D)"));
    guitest::SaveShot(editor, "card-editor-ext-ja.png");
    pages->setCurrentIndex(0);
  }

  OnSearchDialog(s, "search-dialog-ja.png", [](QWidget* dlg) {
    QCOMPARE(LabelText(dlg, "Label1"), U8("検索文字(&S)"));
    QCOMPARE(ButtonText(dlg, "CancelBtn"), U8("ｷｬﾝｾﾙ(&C)"));
    QCOMPARE(Named<QGroupBox>(dlg, "Func")->title(), U8("処理(&R)"));
    QCOMPARE(Named<QCheckBox>(dlg, "NoCase")->text(), U8("&U：大文字小文字を同一視"));
    auto* filter = Named<QListWidget>(dlg, "Filter");
    QCOMPARE(filter->item(1)->text(), U8("名前･姓名"));
    // Items are read by position in the filter list, so reordering the list changes which caption
    // is compared.
    QCOMPARE(filter->item(8)->text(), U8("Tel,Fax 等"));
  });
}

// English shows the logic's captions with their misspellings and broken
// English mended; the accelerators stay.
void TranslationTest::englishReadsRight() {
  QCOMPARE(UseLanguage("en"), ui::Language::English);
  guitest::Session s;
  QWidget* w = s.w.get();
  QCOMPARE(ButtonText(w, "EndBtn"), U8("Quit(&Q)"));
  QCOMPARE(ButtonText(w, "Other"), U8("Options(&O)"));
  QCOMPARE(ButtonText(w, "DelAddress"), U8("Delete(&D)"));
  QCOMPARE(ActionText(w, "AddAddr"), U8("Add Address"));
  QCOMPARE(Header(s.w->grid(), 1), U8("　Mail Address"));
  QCOMPARE(Header(s.w->grid(), 4), U8("　Nickname"));
  // [*] is Qt's placeholder for the modified mark in a window title; it is part of the translated
  // caption.
  QCOMPARE(w->windowTitle(), U8("Ostra(Q7) Address Book Manager[*]"));
  guitest::SaveShot(w, "main-window-en.png");
  if (QWidget* editor = s.w->cardEditor()) {
    auto* pages = Named<QTabWidget>(editor, "PagePanel");
    QCOMPARE(pages->tabText(0), U8("(&S)Standard"));
    QCOMPARE(pages->tabText(1), U8("(&V)Extended"));
    // The section page's delete button was Japanese whatever the language.
    QCOMPARE(Named<QAbstractButton>(editor, "DelSec")->text(), U8("Delete(&D)"));
    guitest::SaveShot(editor, "card-editor-en.png");
  }
  OnSearchDialog(s, "search-dialog-en.png", [](QWidget* dlg) {
    QCOMPARE(LabelText(dlg, "Label1"), U8("Search for(&S)"));
    QCOMPARE(Named<QGroupBox>(dlg, "Func")->title(), U8("Results(&R)"));
    QCOMPARE(Named<QCheckBox>(dlg, "NoCase")->text(), U8("&U: Ignore case"));
    QCOMPARE(Named<QListWidget>(dlg, "Filter")->item(2)->text(), U8("Nickname"));
  });
}

void TranslationTest::englishMessages_data() {
  QTest::addColumn<QByteArray>("context");
  QTest::addColumn<QByteArray>("source");
  QTest::addColumn<QString>("shown");
  // Each row holds a name, the context, the logic's source text and what English must show for
  // that pair.
  const auto row = [](const char* name, const char* context, const char* source, const char* shown) {
    QTest::newRow(name) << QByteArray(context) << QByteArray(source) << U8(shown);
  };
  row("misspelt caption", ui::ctx::kOptions, "Pritn(&P)", "Print(&P)");
  // The same text is looked up again under another context; each context needs its own entry.
  row("same source, other window", ui::ctx::kPrint, "Print(&P)", "Print(&P)");
  row("import template", ui::ctx::kImport, "&3) Netscape Comunicator Ver4", "&3) Netscape Communicator Ver4");
  row("editor section", ui::ctx::kEditor, "Family", "Family/Given Name");
  row("section field", ui::ctx::kSectionFields, "Last Name", "Given Name");
  // The source's CR LF pairs become \n, and each line is mended on its own.
  row("print layout lines", ui::ctx::kPrint, "Other Address\r\nFamiry,Given Name\r\nTEL\r\nURL",
      "Other Address\nFamily, Given Name\nTel\nURL");
  row("good English stays", ui::ctx::kMain, "Add Address(&A)", "Add Address(&A)");
  row("whole message", ui::ctx::kMessage, "Data Modified\rAre you save?", "Data modified. Save the changes?");
  row("composed message", ui::ctx::kMessage, "a@b.jp\rTaro\rAddress Delete Okay?",
      "a@b.jp\nTaro\nDelete this address?");
  // "Save" here is a group's name; only the fixed text after the break is replaced.
  row("group named like a message", ui::ctx::kMessage, "Save\r\nto delete. Are you Okey?",
      "Save\nDelete this group?");
  row("outside change", ui::ctx::kMessage, "Friends\r\nGroup is modified by Q7\r\nAre you reload?",
      "Friends\nAnother program has changed the files of this group since they were read.\n"
      "Merge its changes into yours before saving?\n"
      "(Yes: merge and save. Ignore: save over its changes. Cancel: do not save.)");
  row("count and path", ui::ctx::kMessage, "3 cards written to\r\n/tmp/a.csv", "3 card(s) written to\n/tmp/a.csv");
  row("report line", ui::ctx::kMessage,
      "Some folders or files of the address book were skipped:\r\n/b/x/\r\nFolder read error",
      "Some folders or files of the address book were skipped:\n/b/x/\nCannot read the folder");
  row("encoding choice", ui::ctx::kMessage, "Shift-JIS", "Shift-JIS");
  // Text the catalogue lacks keeps its wording, with only its line ends changed.
  row("unknown text", ui::ctx::kMessage, "Save\r\nsomething new", "Save\nsomething new");
}

void TranslationTest::englishMessages() {
  QFETCH(QByteArray, context);
  QFETCH(QByteArray, source);
  QFETCH(QString, shown);
  QCOMPARE(UseLanguage("en"), ui::Language::English);
  // ui::Tr takes the context and the logic's std::string and returns the text shown.
  QCOMPARE(ui::Tr(context.constData(), source.toStdString()), shown);
}

void TranslationTest::messageBoxAndStandardButtonsInJapanese() {
  QCOMPARE(UseLanguage("ja"), ui::Language::Japanese);
  app::QtDialogs dialogs;
  QString text, title;
  QStringList buttons;
  guitest::OnNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    text = box->text();
    title = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
  });
  dialogs.MessageBox("Data Modified\rAre you save?", dlg::BoxType::Warning,
                     {dlg::Button::Ok, dlg::Button::Cancel, dlg::Button::Ignore});
  // Both CR and the message's wording come out in Japanese, and the Warning type gives the
  // Japanese title.
  QCOMPARE(text, U8("データが変更されています\n保存しますか?"));
  QCOMPARE(title, U8("警告"));
  // Qt's own catalogue names the standard buttons.
  QVERIFY2(buttons.contains(U8("キャンセル")), qPrintable(buttons.join(QLatin1Char(','))));
  QVERIFY2(buttons.contains(U8("無視")), qPrintable(buttons.join(QLatin1Char(','))));
}

// Japanese captions are wider than the design's English, and the mended
// English is longer; the dialogs laid over the grid must still show every
// button and box caption whole.
void TranslationTest::dialogsOverTheGridFitTheirCaptions_data() {
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<QString>("optionsCaption");
  QTest::addColumn<QString>("groupsCaption");
  QTest::newRow("ja") << QByteArray("ja") << U8("メール送信時のアドレス形式(&M)") << U8("ﾆｯｸﾈｰﾑ(&N)");
  QTest::newRow("en") << QByteArray("en") << U8("Address Format for Mail(&M)") << U8("Nick&name");
}

void TranslationTest::dialogsOverTheGridFitTheirCaptions() {
  QFETCH(QByteArray, lang);
  QFETCH(QString, optionsCaption);
  QFETCH(QString, groupsCaption);
  QCOMPARE(UseLanguage(lang.constData()),
           lang == "ja" ? ui::Language::Japanese : ui::Language::English);
  guitest::Session s;
  const auto whole = [](QWidget* dlg) {
    QStringList cut;
    // A visible button with text counts as cut when it is narrower than its minimumSizeHint. A
    // visible group box counts when it is narrower than its title's pixel advance. Each cut
    // caption is listed in the failure message.
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
      if (b->isVisible() && !b->text().isEmpty() && b->width() < b->minimumSizeHint().width()) cut << b->text();
    for (QGroupBox* g : dlg->findChildren<QGroupBox*>())
      if (g->isVisible() && g->width() < g->fontMetrics().horizontalAdvance(g->title())) cut << g->title();
    return cut;
  };
  // Each case names the main window's button that opens the dialog, the screenshot's file name,
  // and one control whose caption must match this row.
  struct Case {
    const char* button;
    std::string shot;
    const char* objectName;
    QString caption;
  };
  const Case cases[] = {
      {"Other", "options-" + lang.toStdString() + ".png", "GroupBox1", optionsCaption},
      {"GroupEdit", "groups-" + lang.toStdString() + ".png", "NicName", groupsCaption},
  };
  for (const Case& c : cases) {
    bool ran = false;
    guitest::OnNextModal([&](QWidget* dlg) {
      ran = true;
      QWidget* control = Named<QWidget>(dlg, c.objectName);
      // The control may be a group box, read by its title, or a button, read by its text. The
      // static_cast relies on that choice.
      const QString text = qobject_cast<QGroupBox*>(control) ? static_cast<QGroupBox*>(control)->title()
                                                             : static_cast<QAbstractButton*>(control)->text();
      QCOMPARE(text, c.caption);
      const QStringList cut = whole(dlg);
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(','))));
      guitest::SaveShot(dlg, c.shot.c_str());
    });
    QTest::mouseClick(Named<QPushButton>(s.w.get(), c.button), Qt::LeftButton);
    // The button's name is the failure message when no dialog opened.
    QVERIFY2(ran, c.button);
  }
}

// Each row holds a message in the logic's bytes and what Japanese must show. Only the fixed
// wording changes; names, paths, addresses and counts are kept.
void TranslationTest::userDataIsNeverTranslated_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QString>("shown");
  // A group named like a caption or a message keeps its name.
  QTest::newRow("group named Save") << QByteArray("Save\r\nto delete. Are you Okey?")
                                    << U8("Save\nを削除します。よろしいですか?");
  QTest::newRow("group named like a message")
      << QByteArray("No Hit Address\r\nDelete from disk. Are you Okey?")
      << U8("No Hit Address\nをディスクから削除します。よろしいですか?");
  // A part that reads like a placeholder is put back as it is.
  QTest::newRow("part reading %2") << QByteArray("Group<%2>is already exist.") << U8("グループ<%2>は既にあります。");
  // The path's CP932 bytes are shown decoded and otherwise unchanged; only the line after the
  // break is translated.
  QTest::newRow("Japanese file name") << QByteArray("/home/u/\x95\x5c.bab\r\nFile open error")
                                      << U8("/home/u/表.bab\nファイルを開けません");
  QTest::newRow("two parts") << QByteArray("a@b.jp\rTaro\rAddress Delete Okay?")
                             << U8("a@b.jp\nTaro\nアドレスを削除します。よろしいですか?");
  QTest::newRow("count and path") << QByteArray("12 cards written to\r\n/tmp/Q7Addr.csv")
                                  << U8("12 件のアドレスを書き出しました\n/tmp/Q7Addr.csv");
  // The import report: headings and counts translated, card lines kept.
  QTest::newRow("report")
      << QByteArray("Some cards could not be imported:\r\nSave : no e-mail address\r\nx@y : EMAIL\r\n... and 3 more")
      << U8("インポートできなかったアドレスがあります:\nSave : メールアドレスがありません\nx@y : EMAIL\n... ほか 3 件");
  // The import's refusals and its second reason.
  QTest::newRow("device refused") << QByteArray("zero\r\nNot a file (a device or socket)")
                                  << U8("zero\nファイルではありません (デバイスまたはソケット)");
  // Each reason after " : " is translated on its own line, while the card names before it are
  // kept.
  QTest::newRow("control byte report")
      << QByteArray("Some cards could not be imported:\r\nBin : control character in the e-mail address\r\n"
                    "None : no e-mail address")
      << U8("インポートできなかったアドレスがあります:\nBin : メールアドレスに制御文字があります\n"
            "None : メールアドレスがありません");
  // A text the catalogue does not know is shown as it came.
  QTest::newRow("book report")
      << QByteArray("Some folders or files of the address book were skipped:\r\n/b/Folder read error/\r\n"
                    "Folder read error\r\n(4 more)")
      << U8("アドレス帳の一部のフォルダまたはファイルを読み込みませんでした:\n/b/Folder read error/\n"
            "フォルダを読み込めません\n(ほか 4 件)");
  // The group name is kept and the unknown rest is shown as it came, with only line ends changed.
  QTest::newRow("unknown") << QByteArray("Save\r\nsomething new") << U8("Save\nsomething new");
  // A lone caption with no line break is not treated as a message and stays as given.
  QTest::newRow("caption is no message") << QByteArray("Save") << U8("Save");
}

void TranslationTest::userDataIsNeverTranslated() {
  QFETCH(QByteArray, message);
  QFETCH(QString, shown);
  QCOMPARE(UseLanguage("ja"), ui::Language::Japanese);
  // TrMessage is called with Japanese installed, so each row shows what a Japanese box would
  // display.
  QCOMPARE(ui::TrMessage(message.toStdString()), shown);
}

// The language of the row, installed.
#define USE_ROW_LANGUAGE()                                 \
  QFETCH(QByteArray, lang);                                \
  QCOMPARE(UseLanguage(lang.constData()),                  \
           lang == "ja" ? ui::Language::Japanese : ui::Language::English)

void TranslationTest::catalogueHoldsEveryCaption() {
  USE_ROW_LANGUAGE();
  guitest::Session s;
  mainwin::TQ7AdrMan& L = s.L();
  // Pairs of context and caption as the logic holds them in its own encoding; empty captions are
  // skipped in the check.
  std::vector<std::pair<const char*, std::string>> texts;
  const auto add = [&](const char* context, std::initializer_list<std::string> list) {
    for (const std::string& t : list) texts.emplace_back(context, t);
  };
  const mainwin::MainCaptions& m = L.Captions;
  add(ui::ctx::kMain, {L.Caption, m.EndBtn, m.Save, m.ReLoad, m.AddAddress, m.DelAddress, m.FindBtn, m.GroupEdit,
                       m.Other, m.Label15, m.SelectAll, m.DeSelect, m.WaitMsg, m.Label1, m.Label2, m.SaveMenu,
                       m.ReloadMenu, m.FindMenu, m.AddAddr, m.DelAdd, m.SaveOrder, m.AddGroup, m.GroupEditMenu,
                       m.GoPrint, m.TextExport, m.ImportBtn, m.CSV_Export, m.VcardExport,
                       m.LdifExport});
  // Grid titles from column 1 up to one below kGridColumns; column 0 is not collected.
  for (int c = 1; c < mainwin::kGridColumns; ++c) add(ui::ctx::kMain, {L.Tbl.Titles[static_cast<std::size_t>(c)]});
  const editor::TView& v = *L.View;
  const editor::ViewCaptions& e = v.Captions;
  add(ui::ctx::kEditor, {v.Caption, e.Label13, e.StdTab, e.ExtTab, e.ViewOK, e.Label3, e.Label4, e.Label5, e.Label6,
                         e.Label7, e.Label9, e.Label10, e.Label11, e.Label12, e.Label8, e.RadioSecs, e.Panel2,
                         e.Label1, e.AddSec});
  for (const char* t : editor::kSectionLabels) add(ui::ctx::kEditor, {t});

  // The dialogs' logic objects are built directly, without opening their windows, only to read the
  // captions they hold.
  search::TSearchDlg search(L);
  const search::SearchCaptions& c = search.Captions;
  add(ui::ctx::kSearch, {c.Caption, c.Label1, c.SearchBtn, c.CancelBtn, c.tags, c.Area, c.Radio_and, c.Radio_all,
                         c.Radio_grp, c.Func, c.Radio_add, c.Radio_new, c.GroupBox2, c.Radio_inc, c.Radio_Not_inc,
                         c.NoCase});
  for (const char* t : search::kTagItems) add(ui::ctx::kSearch, {t});

  groups::TGrpView grp(L);
  const groups::GrpCaptions& g = grp.Captions;
  add(ui::ctx::kGroups, {grp.Caption, g.EndBtn, g.Label1, g.AddGroup, g.DelGroup, g.RenameBtn, g.NicName,
                         grp.Titles[1], grp.Titles[2], grp.Titles[3]});

  options::TOptionSet opt;
  // OptionInit is called before the captions are read, as FormInit is for the print setup and
  // import forms below.
  opt.OptionInit(L);
  const options::OptionCaptions& o = opt.Captions;
  add(ui::ctx::kOptions, {opt.Caption, o.EndBtn, o.PrtBtn, o.ImportBtn, o.GroupBox1, o.GroupBox2, o.CombineWithAll,
                          o.CombineWithAddr, o.GroupBox3, o.RadioPrintText, o.RadioCSV, o.ExportBtn});

  // The print setup takes the session's dialogs, the loaded book and an ini path in the session's
  // folder.
  print::TPrintSetup prt(s.dialogs, *L.Book, s.dir / "Q7Addr.ini");
  prt.FormInit();
  const print::PrintSetupCaptions& p = prt.Captions;
  add(ui::ctx::kPrint, {prt.Caption, p.EndBtn, p.ExecPrint, p.SendToFile, p.SendToClip, p.PreViewBtn, p.PrintMode,
                        p.RadioPrintView, p.RadioPrintAll, p.PrintForm, p.PrintFormItems[0], p.PrintFormItems[1],
                        p.PrintFormItems[2], p.SelectAll, p.DeSelect, p.Label1, p.Label2, p.Label3, p.SaveBtn,
                        p.ReStoreBtn, p.PreViewEnd, prt.Pr_Form5Cap1, prt.Pr_Form5Cap2});
  for (const char* t : print::ItemNames) add(ui::ctx::kPrint, {t});

  imp::TImportForm form;
  form.FormInit(L);
  const imp::ImportCaptions& i = form.Captions;
  add(ui::ctx::kImport, {form.Caption, i.EndBtn, i.SelectFile, i.Exect, i.Label2, i.UpBtn, i.DownBtn, i.Label1,
                         i.TemplateSel, i.FileStrip, i.SourceColumn, i.TargetColumn, i.Encoding, i.ChooseFolder});
  for (const char* t : imp::kTargetLabels) add(ui::ctx::kImport, {t});
  for (const char* t : exch::kExtTargetLabels) add(ui::ctx::kImport, {t});
  for (const imp::ImportTemplate& t : imp::kTemplates) add(ui::ctx::kImport, {t.Caption});
  // The answers of the first start's question.
  add(ui::ctx::kMessage, {mainwin::kChooseFolderBtn, mainwin::kEmptyBookBtn});

  QStringList missing;
  for (const auto& [context, text] : texts) {
    if (text.empty()) continue;
    // Each caption is converted as the Qt layer shows it, then looked up under its own context.
    const QString source = codec::MessageToQt(text);
    if (!ui::HasTranslation(context, source)) missing << QStringLiteral("%1: %2").arg(QLatin1String(context), source);
  }
  // The count guard catches collection that came out short, which would otherwise pass with
  // nothing reported missing.
  QVERIFY2(texts.size() > 150, "the captions were not collected");
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TranslationTest::catalogueHoldsEveryMessage() {
  USE_ROW_LANGUAGE();
  // Only the message context's sources, read from the repository's .ts file for the row's
  // language.
  const QStringList sources = CatalogueSources(lang.constData())[QString::fromLatin1(ui::ctx::kMessage)];
  QVERIFY(!sources.isEmpty());
  // Every source of the catalogue is finished (lrelease leaves unfinished
  // ones out of the built catalogue).
  for (const QString& src : sources) QVERIFY2(ui::HasTranslation(ui::ctx::kMessage, src), qPrintable(src));
  // Every template the Qt layer matches is in the catalogue.
  for (const ui::Template& t : ui::Templates())
    QVERIFY2(ui::HasTranslation(t.context, QString::fromUtf8(t.source)), t.source);
  for (const char* line : ui::ReportTexts())
    QVERIFY2(ui::HasTranslation(ui::ctx::kMessage, QString::fromUtf8(line)), line);
  // Every fixed piece of every message the logic shows lies within one
  // fixed piece of a catalogue message.
  static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
  // Each source is split at %1 to %9 into its fixed pieces. For example, "%1 x %2" splits into "",
  // " x " and "".
  QStringList pieces;
  for (const QString& src : sources)
    for (const QString& piece : src.split(placeholder)) pieces << piece;
  const auto literals = MessageLiterals();
  // Fewer than 31 literals means the scan did not find the calls, which would make the check below
  // pass with nothing checked.
  QVERIFY2(literals.size() > 30, "the message calls were not found");
  QStringList missing;
  for (const auto& [file, literal] : literals) {
    // toLatin1 restores the file's original bytes, which ToQt then decodes as the logic's text.
    const QString text = codec::ToQt(literal.toLatin1().toStdString());
    // A literal glued to a name (path + "Group.ini\r\nFile create error")
    // shares its first line with that name's part.
    const qsizetype br = text.indexOf(QLatin1Char('\n'));
    // br > 0 means the first line is not empty; the rest from the break on is then checked as
    // well. For "x\nFile create error" that part is "\nFile create error". With no break, or a
    // break at the very start, the whole text is used.
    const QString fixedPart = br > 0 ? text.mid(br) : text;
    // A literal is known when any catalogue piece contains the whole literal or its part from the
    // first break on.
    const bool known = std::any_of(pieces.begin(), pieces.end(),
                                   [&](const QString& p) { return p.contains(text) || p.contains(fixedPart); });
    if (!known) missing << QStringLiteral("%1: %2").arg(QString::fromStdString(file), text);
  }
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// The English catalogue holds exactly the Japanese one's texts, each with a
// finished translation, so a text added to one is missed in the other by
// name.
void TranslationTest::englishAndJapaneseHoldTheSameTexts() {
  QCOMPARE(UseLanguage("en"), ui::Language::English);
  const std::map<QString, QStringList> ja = CatalogueSources("ja");
  const std::map<QString, QStringList> en = CatalogueSources("en");
  QStringList missing;
  // Reports every source of a context in from that is absent from the same context in in. A
  // context in is missing entirely reports all of its sources.
  const auto lacks = [&](const char* which, const std::map<QString, QStringList>& from,
                         const std::map<QString, QStringList>& in) {
    for (const auto& [context, sources] : from) {
      const auto it = in.find(context);
      for (const QString& src : sources)
        if (it == in.end() || !it->second.contains(src))
          missing << QStringLiteral("%1 lacks %2: %3").arg(QLatin1String(which), context, src);
    }
  };
  // Checked both ways, so a text added to only one catalogue is reported under the catalogue that
  // lacks it.
  lacks("q7addr_en.ts", ja, en);
  lacks("q7addr_ja.ts", en, ja);
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
  // More than eight contexts shows the file was read at all.
  QVERIFY(ja.size() > 8);
  QStringList unfinished;
  // With English installed above, every English source must have a finished translation in the
  // built catalogue.
  for (const auto& [context, sources] : en)
    for (const QString& src : sources)
      if (!ui::HasTranslation(context.toUtf8().constData(), src)) unfinished << context + QStringLiteral(": ") + src;
  QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join(QLatin1Char('\n'))));
}

// One Alt+letter per control in each window: the letters of a window's
// captions (its context) as the user sees them never repeat.
void TranslationTest::acceleratorsAreUniqueInEachWindow() {
  USE_ROW_LANGUAGE();
  // Captures the character after each ampersand. An "&&" pair captures '&', which is skipped as a
  // literal ampersand.
  static const QRegularExpression amp(QStringLiteral("&(.)"));
  QStringList repeated;
  // Sources come from the English .ts for both rows; the letters checked are those of each row's
  // installed language.
  for (const auto& [context, sources] : CatalogueSources("en")) {
    // Messages are skipped because they are not captions on a window.
    if (context == QLatin1String(ui::ctx::kMessage)) continue;
    std::map<QChar, QStringList> byLetter;
    for (const QString& src : sources) {
      // The print setup shows Export in place of Print when it writes a file.
      if (context == QLatin1String(ui::ctx::kPrint) && src == QLatin1String("Export(&P)")) continue;
      const QString shown = ui::TrText(context.toUtf8().constData(), src);
      // A repeated source (the same caption twice in one window) is one control's text.
      for (auto m = amp.globalMatch(shown); m.hasNext();) {
        // Upper-cased, so &a and &A count as the same letter.
        const QChar letter = m.next().captured(1).at(0).toUpper();
        // A caption is recorded once per letter, so the same caption under two sources counts
        // once. Two different captions on one letter are reported together.
        if (letter != QLatin1Char('&') && !byLetter[letter].contains(shown)) byLetter[letter] << shown;
      }
    }
    for (const auto& [letter, captions] : byLetter)
      if (captions.size() > 1) repeated << context + QStringLiteral(": ") + captions.join(QStringLiteral(" / "));
  }
  QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
