// The Qt answers to dlg::Dialogs: the boxes show the program's CP932 texts,
// carry exactly the buttons asked for and report the one pressed.
#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

#include "ui/QtDialogs.h"

namespace {

// Runs action on the next modal dialog once it is shown.
void OnNextModal(std::function<void(QWidget*)> action, QWidget* notThis = nullptr) {
  // The timer has no parent and polls every 5 ms. The dialog call under test blocks in its own
  // modal event loop, and the timer's ticks run inside that loop, so this is how the action
  // reaches a box the test cannot otherwise get hold of.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action, notThis] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks pass until a visible modal widget is active. notThis lets a caller wait for a second
    // modal opened over one it already holds: until the second appears, the first is still the
    // active modal and would otherwise match at once.
    if (!modal || modal == notThis || !modal->isVisible()) return;
    // Stopping comes before the action because the action may itself open a modal loop, such as
    // accept() on an input box that then shows a refusal. A still-running timer would tick inside
    // that loop and act again. deleteLater frees the timer once control returns to an event loop.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

// The widget is cast to QMessageBox, and the whole run stops with qFatal naming the widget's class
// when it is some other kind of dialog, so a wrong dialog fails loudly instead of being used as a
// null box.
QMessageBox* Box(QWidget* w) {
  auto* box = qobject_cast<QMessageBox*>(w);
  if (!box) qFatal("expected a message box, got %s", w->metaObject()->className());
  return box;
}

// Holds what the action read off the box, so the comparisons run in the test body after MessageBox
// has returned; a failed QCOMPARE inside the timer's lambda would only leave the lambda.
struct Seen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  Qt::TextFormat format = Qt::AutoText;
};

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void boxShowsTextIconAndExactlyTheButtons_data();
  void boxShowsTextIconAndExactlyTheButtons();
  void everyButtonAnswersItself();
  void escapeAndClosingAnswerCancel();
  void choiceOffersTheNamesThenCancel();
  void boxTextIsNeverMarkup();
  void inputBoxConvertsBothWays();
  void inputBoxRefusesWhatCp932CannotHold();
  void fileFilters();
  void clipboardGetsDesktopLineEnds();
};

// Each row pairs a dlg::BoxType with the QMessageBox icon and the window title it must produce;
// both enums travel as int because the columns are declared int.
void QtDialogsTest::boxShowsTextIconAndExactlyTheButtons_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("title");
  QTest::newRow("warning") << int(dlg::BoxType::Warning) << int(QMessageBox::Warning) << "Warning";
  QTest::newRow("error") << int(dlg::BoxType::Error) << int(QMessageBox::Critical) << "Error";
  QTest::newRow("information") << int(dlg::BoxType::Information) << int(QMessageBox::Information) << "Information";
  QTest::newRow("confirmation") << int(dlg::BoxType::Confirmation) << int(QMessageBox::Question) << "Confirm";
}

void QtDialogsTest::boxShowsTextIconAndExactlyTheButtons() {
  QFETCH(int, type);
  QFETCH(int, icon);
  QFETCH(QString, title);
  app::QtDialogs d;
  Seen seen;
  // The handler is registered before the call, since MessageBox does not return until the box is
  // answered.
  OnNextModal([&](QWidget* w) {
    QMessageBox* box = Box(w);
    // Assigned in the order of Seen's fields; standardButton(defaultButton()) turns the default
    // push button back into its standard role, so it compares with QMessageBox::Ok.
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            box->standardButton(box->defaultButton()), box->textFormat()};
    // Ignore, the last of the three buttons given, is clicked, so a correct answer cannot come
    // from the default Ok by chance.
    box->button(QMessageBox::Ignore)->click();
  });
  // "ファイル" (CP932 83 74 83 40 83 43 83 8b), CR LF, a phrase, CR, more.
  const dlg::Button answer = d.MessageBox("\x83\x74\x83\x40\x83\x43\x83\x8b\r\nFile open error\rnext",
                                          static_cast<dlg::BoxType>(type),
                                          {dlg::Button::Ok, dlg::Button::Cancel, dlg::Button::Ignore});
  QCOMPARE(answer, dlg::Button::Ignore);
  // Both the CR LF pair and the lone CR come out as a single \n, and the CP932 bytes arrive
  // decoded.
  QCOMPARE(seen.text, QString::fromUtf8("ファイル\nFile open error\nnext"));
  QCOMPARE(int(seen.icon), icon);
  QCOMPARE(seen.title, title);
  QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Ignore);
  QCOMPARE(seen.defaultButton, QMessageBox::Ok);  // the first one given
}

void QtDialogsTest::everyButtonAnswersItself() {
  // All seven pairs of dlg::Button and the QMessageBox standard button expected to stand for it.
  const std::pair<dlg::Button, QMessageBox::StandardButton> all[] = {
      {dlg::Button::Ok, QMessageBox::Ok},         {dlg::Button::Cancel, QMessageBox::Cancel},
      {dlg::Button::Yes, QMessageBox::Yes},       {dlg::Button::No, QMessageBox::No},
      {dlg::Button::Ignore, QMessageBox::Ignore}, {dlg::Button::Abort, QMessageBox::Abort},
      {dlg::Button::Retry, QMessageBox::Retry}};
  app::QtDialogs d;
  for (const auto& [b, qb] : all) {
    // The pressed button among all seven, shown in a different first place.
    dlg::Buttons set;
    set.push_back(b);
    for (const auto& [other, unused] : all)
      if (other != b) set.push_back(other);
    QMessageBox::StandardButtons shown;
    // qb = qb copies the structured binding into the capture, because a C++17 lambda cannot
    // capture a structured binding directly.
    OnNextModal([&, qb = qb](QWidget* w) {
      shown = Box(w)->standardButtons();
      Box(w)->button(qb)->click();
    });
    QCOMPARE(d.MessageBox("x", dlg::BoxType::Confirmation, set), b);
    // Whatever order the set is given in, the box shows exactly the seven standard buttons.
    QCOMPARE(int(shown), int(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No |
                             QMessageBox::Ignore | QMessageBox::Abort | QMessageBox::Retry));
  }
  // Yes/No only: nothing else is offered.
  QMessageBox::StandardButtons shown;
  OnNextModal([&](QWidget* w) {
    shown = Box(w)->standardButtons();
    Box(w)->button(QMessageBox::No)->click();
  });
  QCOMPARE(d.MessageBox("Address Delete Okay?", dlg::BoxType::Confirmation, {dlg::Button::Yes, dlg::Button::No}),
           dlg::Button::No);
  // With only Yes and No given, no other standard button is added.
  QCOMPARE(shown, QMessageBox::Yes | QMessageBox::No);
}

void QtDialogsTest::escapeAndClosingAnswerCancel() {
  app::QtDialogs d;
  // QTest::keyClick sends Escape to the box itself. The set holds Yes, Cancel and Ignore, so the
  // answer must be Cancel and not the first button.
  OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  QCOMPARE(d.MessageBox("Data Modified\rAre you save?", dlg::BoxType::Warning,
                        {dlg::Button::Yes, dlg::Button::Cancel, dlg::Button::Ignore}),
           dlg::Button::Cancel);
  // close() sends the box a close event, as the title bar's close button would. Here Ok comes
  // first, and the answer must still be Cancel.
  OnNextModal([](QWidget* w) { w->close(); });
  QCOMPARE(d.MessageBox("Data Modified\rAre you save?", dlg::BoxType::Warning,
                        {dlg::Button::Ok, dlg::Button::Cancel, dlg::Button::Ignore}),
           dlg::Button::Cancel);
}

// Each name answers its own index; Cancel, Escape and closing answer nothing.
void QtDialogsTest::choiceOffersTheNamesThenCancel() {
  app::QtDialogs d;
  const std::vector<std::string> names{"UTF-8", "Shift-JIS"};
  const QString text = QStringLiteral("Which encoding?");
  // pick 0 and 1 click the button captioned with that name, 2 clicks Cancel, and 3 presses Escape;
  // each round opens a fresh box.
  for (int pick = 0; pick < 4; ++pick) {
    QStringList captions;
    QString shownText, defaultText;
    OnNextModal([&](QWidget* w) {
      QMessageBox* box = Box(w);
      shownText = box->text();
      // defaultButton() can be null when the box has no default, hence the guard before reading
      // its text.
      defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
      QList<QAbstractButton*> buttons = box->buttons();
      for (QAbstractButton* b : buttons) captions << b->text();
      QVERIFY(!(box->standardButtons() & (QMessageBox::Yes | QMessageBox::No)));
      if (pick < 2) {
        for (QAbstractButton* b : buttons)
          if (b->text() == QString::fromStdString(names[static_cast<std::size_t>(pick)])) b->click();
      } else if (pick == 2) {
        box->button(QMessageBox::Cancel)->click();
      } else {
        QTest::keyClick(box, Qt::Key_Escape);
      }
    });
    const std::optional<std::size_t> got = d.Choose("Which encoding?", dlg::BoxType::Confirmation, names);
    QCOMPARE(shownText, text);
    // Three buttons: the two names and Cancel.
    QCOMPARE(captions.size(), 3);
    QVERIFY2(captions.contains(QStringLiteral("UTF-8")) && captions.contains(QStringLiteral("Shift-JIS")),
             qPrintable(captions.join(QLatin1Char(','))));
    // The first name in the list is the default button.
    QCOMPARE(defaultText, QStringLiteral("UTF-8"));
    if (pick < 2)
      QCOMPARE(got, std::optional<std::size_t>(static_cast<std::size_t>(pick)));
    else
      QVERIFY(!got);
  }
  // Closing the box also gives an empty optional.
  OnNextModal([](QWidget* w) { w->close(); });
  QVERIFY(!d.Choose("x", dlg::BoxType::Confirmation, names));
}

void QtDialogsTest::boxTextIsNeverMarkup() {
  app::QtDialogs d;
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  // The text holds HTML tags; with PlainText they show literally instead of being rendered, so
  // text that looks like markup is shown as typed.
  OnNextModal([&](QWidget* w) {
    format = Box(w)->textFormat();
    text = Box(w)->text();
    Box(w)->button(QMessageBox::Ok)->click();
  });
  d.MessageBox("<b>a@b</b>", dlg::BoxType::Information, {dlg::Button::Ok});
  QCOMPARE(format, Qt::PlainText);
  QCOMPARE(text, QStringLiteral("<b>a@b</b>"));
}

void QtDialogsTest::inputBoxConvertsBothWays() {
  app::QtDialogs d;
  QString title, label, initial;
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QInputDialog*>(w);
    QVERIFY(box);
    title = box->windowTitle();
    label = box->labelText();
    initial = box->textValue();
    box->setTextValue(QString::fromUtf8("取引先"));
    // accept() ends the dialog as its OK button would.
    box->accept();
  });
  // initial text "友人" is 97 46 90 6c in CP932
  const auto name = d.InputBox("Add Address Group", "Enter Group Name", "\x97\x46\x90\x6c");
  QCOMPARE(title, QStringLiteral("Add Address Group"));
  QCOMPARE(label, QStringLiteral("Enter Group Name"));
  // The initial text is given in CP932 and reaches the box decoded; the typed answer goes back to
  // the caller as CP932 bytes.
  QCOMPARE(initial, QString::fromUtf8("友人"));
  QVERIFY(name);
  QCOMPARE(*name, std::string("\x8e\xe6\x88\xf8\x90\xe6"));  // 取引先

  // reject() answers as Cancel would, and InputBox then returns an empty optional.
  OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  QVERIFY(!d.InputBox("Add Address Group", "Enter Group Name", ""));
}

void QtDialogsTest::inputBoxRefusesWhatCp932CannotHold() {
  app::QtDialogs d;
  // Kept outside the lambda so the nested handler can pass it as notThis.
  QInputDialog* input = nullptr;
  QString refusal, keptText;
  OnNextModal([&](QWidget* w) {
    input = qobject_cast<QInputDialog*>(w);
    // The é cannot be returned as CP932, so accepting should bring up a refusal box instead of
    // ending the input box.
    input->setTextValue(QString::fromUtf8("Caf\xc3\xa9"));
    // The refusal comes over the input box; after it the box is back with
    // what was typed.
    OnNextModal(
        [&](QWidget* w2) {
          // Three handlers are chained. This second one reads the refusal and dismisses it. It
          // then registers a third for the input box that comes back afterwards; that handler
          // reads what was kept, replaces it with ASCII text and accepts.
          refusal = Box(w2)->text();
          Box(w2)->button(QMessageBox::Ok)->click();
          OnNextModal([&](QWidget* w3) {
            keptText = qobject_cast<QInputDialog*>(w3)->textValue();
            qobject_cast<QInputDialog*>(w3)->setTextValue(QStringLiteral("Cafe"));
            qobject_cast<QInputDialog*>(w3)->accept();
          });
        },
        input);
    // Accepting is what brings the refusal, so the nested handler was registered before this call.
    input->accept();
  });
  const auto name = d.InputBox("Add Address Group", "Enter Group Name", "");
  // The refusal names the character by its code point.
  QVERIFY2(refusal.contains(QStringLiteral("U+00E9")), qPrintable(refusal));
  QCOMPARE(keptText, QString::fromUtf8("Caf\xc3\xa9"));
  QVERIFY(name);
  QCOMPARE(*name, std::string("Cafe"));
}

void QtDialogsTest::fileFilters() {
  // Each "name|patterns" pair becomes "name (patterns)", with ';' between patterns turned into
  // spaces and pairs joined by ";;". A name that already ends in its pattern is not given it
  // twice.
  QCOMPARE(app::QtDialogs::QtFilter("Text files (*.txt)|*.txt"), QStringLiteral("Text files (*.txt)"));
  QCOMPARE(app::QtDialogs::QtFilter("CSV|*.csv;*.txt|All|*.*"), QStringLiteral("CSV (*.csv *.txt);;All (*.*)"));
}

void QtDialogsTest::clipboardGetsDesktopLineEnds() {
  app::QtDialogs d;
  d.SetClipboardText("\x8e\x52\x93\x63\r\nTaro");  // 山田 CR LF Taro
  // The clipboard receives the CP932 text decoded, with its CR LF reduced to \n.
  QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("山田\nTaro"));
}

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
