/*
 * Implements the program's dialog interface with Qt message boxes, input boxes, file and folder
 * dialogs and the clipboard. Every box is parented through Parent(), so it appears above whatever
 * modal window is already open, or above the stored parent widget. Texts go through the codec and
 * translation helpers on the way in. File paths go through DiskPath and ProgramPath, which convert
 * between the program's path strings and the names Qt's file dialogs work with. Small helpers map
 * the program's button and box-type values to Qt's standard buttons, icons and translated
 * captions.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "ui/Codec.h"
#include "ui/Translate.h"
#include "platform/FileSystem.h"

namespace app {
namespace {

// Maps each program button to the Qt standard button of the same meaning. Any value the switch
// does not name falls back to Ok.
QMessageBox::StandardButton ToQt(dlg::Button b) {
  switch (b) {
    case dlg::Button::Ok: return QMessageBox::Ok;
    case dlg::Button::Cancel: return QMessageBox::Cancel;
    case dlg::Button::Yes: return QMessageBox::Yes;
    case dlg::Button::No: return QMessageBox::No;
    case dlg::Button::Ignore: return QMessageBox::Ignore;
    case dlg::Button::Abort: return QMessageBox::Abort;
    case dlg::Button::Retry: return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

// The captions the program's message boxes have always carried by type.
QString TypeCaption(dlg::BoxType type) {
  // Captions are translated in the message context. A type the switch does not name gets an empty
  // caption.
  switch (type) {
    case dlg::BoxType::Warning: return ui::TrText(ui::ctx::kMessage, QStringLiteral("Warning"));
    case dlg::BoxType::Error: return ui::TrText(ui::ctx::kMessage, QStringLiteral("Error"));
    case dlg::BoxType::Information: return ui::TrText(ui::ctx::kMessage, QStringLiteral("Information"));
    case dlg::BoxType::Confirmation: return ui::TrText(ui::ctx::kMessage, QStringLiteral("Confirm"));
  }
  return {};
}

// Error takes Qt's Critical icon and Confirmation the Question icon. Any other value shows no
// icon.
QMessageBox::Icon TypeIcon(dlg::BoxType type) {
  switch (type) {
    case dlg::BoxType::Warning: return QMessageBox::Warning;
    case dlg::BoxType::Error: return QMessageBox::Critical;
    case dlg::BoxType::Information: return QMessageBox::Information;
    case dlg::BoxType::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// A CP932 path as the file dialogs want it, and back.
QString DiskPath(const std::string& path) {
  // An empty path gives a null QString, so the dialog is handed no starting folder rather than a
  // converted empty name.
  if (path.empty()) return {};
  // The program's path is first turned into the bytes used on disk by plat::fs::ToDiskPath, then
  // decoded with the local file-name encoding Qt uses for QString paths.
  return QFile::decodeName(QByteArray::fromStdString(plat::fs::ToDiskPath(path)));
}

// Reverses DiskPath: Qt's name is encoded back to local bytes and handed to
// plat::fs::FromDiskPath. Unlike DiskPath, an empty name is converted too.
std::string ProgramPath(const QString& path) {
  return plat::fs::FromDiskPath(QFile::encodeName(path).toStdString());
}

}  // namespace

// A modal widget that is already open takes precedence, so a new box stacks above it. parent_ is a
// QPointer and yields null once its widget has been destroyed.
QWidget* QtDialogs::Parent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return parent_.data();
}

// Adds the requested buttons in order, makes the first one the default, runs the box modally and
// maps the clicked Qt button back to the program's value through the shown list.
dlg::Button QtDialogs::MessageBox(const std::string& text, dlg::BoxType type, const dlg::Buttons& buttons) {
  QMessageBox box(TypeIcon(type), TypeCaption(type), ui::TrMessage(text), QMessageBox::NoButton,
                  Parent());
  // Plain text keeps user data that contains angle brackets from being read as rich text.
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, dlg::Button>> shown;
  // An empty button set still shows an Ok button, so the box can always be answered.
  const dlg::Buttons& set = buttons.empty() ? dlg::Buttons{dlg::Button::Ok} : buttons;
  for (dlg::Button b : set) {
    QPushButton* pb = box.addButton(ToQt(b));
    if (shown.empty()) box.setDefaultButton(pb);
    shown.emplace_back(pb, b);
  }
  box.exec();
  // clickedButton can be a button that is not in the shown list, or null. In both cases the loop
  // finds no match and Cancel is returned.
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [pb, b] : shown)
    if (pb == clicked) return b;
  return dlg::Button::Cancel;
}

// Returns the zero-based index of the chosen text button, or nullopt for Cancel or any other way
// of closing. For example, choices {"A","B"} with a click on B give 1. With no choices, only
// Cancel is shown.
std::optional<std::size_t> QtDialogs::Choose(const std::string& text, dlg::BoxType type,
                                             const std::vector<std::string>& choices) {
  QMessageBox box(TypeIcon(type), TypeCaption(type), ui::TrMessage(text), QMessageBox::NoButton, Parent());
  box.setTextFormat(Qt::PlainText);
  std::vector<QAbstractButton*> named;
  for (const std::string& c : choices) {
    // Custom buttons take the AcceptRole, and their labels are translated like the message.
    QPushButton* pb = box.addButton(ui::TrMessage(c), QMessageBox::AcceptRole);
    if (named.empty()) box.setDefaultButton(pb);
    named.push_back(pb);
  }
  box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  box.exec();
  // The index follows the order the buttons were added, which is the order of choices.
  for (std::size_t i = 0; i < named.size(); ++i)
    if (named[i] == box.clickedButton()) return i;
  return std::nullopt;
}

// Prefills the box with the current text and loops. Cancel returns nullopt at once. On OK the
// entry is converted to the program's bytes; when some characters cannot be held, they are named
// in a refusal box and the same dialog runs again with the typed text still in it.
std::optional<std::string> QtDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                               const std::string& text) {
  QInputDialog box(Parent());
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(ui::TrMessage(caption));
  box.setLabelText(ui::TrMessage(prompt));
  box.setTextValue(codec::ToQt(text));
  for (;;) {
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    QString unmappable;
    if (auto bytes = codec::FromQtKeeping(box.textValue(), text, &unmappable)) return bytes;
    // The refusal is parented to the input box, so it shows above the dialog that is still open.
    ShowRefusal(&box, unmappable);
  }
}

// Each "label|patterns" pair becomes one Qt name filter, and the filters are joined with ";;". A
// trailing label without patterns is dropped by the i + 1 bound. For example, "Text files
// (*.txt)|*.txt;*.log" gives "Text files (*.txt *.log)", with "Text files" translated.
QString QtDialogs::QtFilter(const std::string& filter) {
  const QString f = codec::ToQt(filter);
  const QStringList parts = f.split(QChar('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i].trimmed();
    // "Text files (*.txt)" already names its patterns; do not name them twice.
    if (label.endsWith(QChar(')'))) {
      // open > 0 requires text before the parenthesis, so a label that is only "(...)" is kept
      // whole.
      const qsizetype open = label.lastIndexOf(QChar('('));
      if (open > 0) label = label.left(open).trimmed();
    }
    label = ui::TrText(ui::ctx::kMessage, label);
    QString patterns = parts[i + 1];
    // Qt separates patterns with spaces. simplified() then trims the result and collapses repeated
    // blanks.
    patterns.replace(QChar(';'), QChar(' '));
    out << QStringLiteral("%1 (%2)").arg(label, patterns.simplified());
  }
  return out.join(QStringLiteral(";;"));
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& filter, const std::string& initial) {
  // A cancelled dialog returns an empty name, which is reported as nullopt.
  const QString name = QFileDialog::getOpenFileName(Parent(), QString(), DiskPath(initial), QtFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return ProgramPath(name);
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& filter, const std::string& defaultExt,
                                               const std::string& initial) {
  // A dialog object is used here so that setDefaultSuffix can append defaultExt when the typed
  // name has no extension.
  QFileDialog box(Parent(), QString(), DiskPath(initial), QtFilter(filter));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setDefaultSuffix(codec::ToQt(defaultExt));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return ProgramPath(box.selectedFiles().constFirst());
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& initial) {
  const QString dir = QFileDialog::getExistingDirectory(Parent(), QString(), DiskPath(initial));
  if (dir.isEmpty()) return std::nullopt;
  std::string path = ProgramPath(dir);
  // The folder is returned with a trailing slash, added when missing; an empty converted path
  // becomes "/".
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

void QtDialogs::SetClipboardText(const std::string& text) {
  // Lines end with LF on this desktop.
  QApplication::clipboard()->setText(codec::MemoToQt(text));
}

// A modal warning with a single Ok button, its caption translated like the other warnings and its
// text built from the characters that could not be held.
void ShowRefusal(QWidget* parent, const QString& unmappable) {
  QMessageBox box(QMessageBox::Warning, ui::TrText(ui::ctx::kMessage, QStringLiteral("Warning")),
                  codec::RefusalText(unmappable),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace app
