/*
 * Translates the program's English texts at run time. InstallTranslations loads the program's
 * catalogue, from an installed file or from the copy built into the program, and for Japanese also
 * Qt's own catalogue; both are kept in function-local holders that each lookup reads. TrText tries
 * an exact catalogue lookup first, then fixed templates whose %n parts carry user data, then, for
 * the message context, the line-by-line form of the reports, and otherwise returns the text
 * unchanged. Templates are compiled once into anchored regular expressions and cached, and Fill
 * puts the captured parts into the translated template. Templates and ReportTexts hand the source
 * lists to other code.
 */
#include "ui/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "ui/Codec.h"

namespace ui {
namespace {

// Holds the program's installed translator for the rest of the process. InstallTranslations
// replaces it, and Exact reads it for every lookup.
std::unique_ptr<QTranslator>& Program() {
  static std::unique_ptr<QTranslator> t;
  return t;
}

// Qt's own translator, held so that it stays alive while installed and can be removed by the next
// InstallTranslations.
std::unique_ptr<QTranslator>& QtOwn() {
  static std::unique_ptr<QTranslator> t;
  return t;
}

// The composed texts: the logic joins a fixed text with user data. Each is
// matched as a whole; the %n parts go back into the translation unchanged.
const std::vector<Template> kTemplates = {
    {ctx::kMain, QT_TRANSLATE_NOOP("MainWindow", "Send to \"%1\"")},
    {ctx::kPrint, QT_TRANSLATE_NOOP("PrintSetup", "%1 page")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFile open error")},
    // The Accounts dialog: a certificate to accept, a failed request with the server's words.
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The server %1 shows a certificate that is not trusted:\n%2\n"
                                                 "Accept this certificate for this server?")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nDetails: %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The server %1 shows a certificate that is not trusted:")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Password of %1:")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Syncing %1")},
    // "Sync" in the main window: its questions, failures and status line.
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The sync of %1 stopped: %2\nSync anyway?")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The sync of %1 failed: its account is not set up.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The sync of %1 failed: the group is not in this book.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "The sync of %1 failed: %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Cards changed on both sides in %1: %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Sync: %1 sent, %2 received")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Sync failed: %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message",
                                      "Sent: %1\nReceived: %2\nDeleted here: %3\nDeleted on the server: %4\n"
                                      "Merged: %5\nConflicts: %6\nHeld locally with characters replaced: %7\n"
                                      "Not kept here: %8")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFile create error")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFile read error")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nThis is a folder, not a file")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nNot a file (a device or socket)")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFile too large (over 1 GiB)")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nCan not delete old file.")},
    // Save errors with the system's reason as a third line, and the save's
    // refusals.
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFile create error\n%2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nCan not delete old file.\n%2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nFolder read error")},
    {ctx::kMessage,
     QT_TRANSLATE_NOOP("Message", "%1\nAn address file whose name is neither UTF-8 nor Shift-JIS is in the way")},
    {ctx::kMessage,
     QT_TRANSLATE_NOOP("Message",
                       "%1\nNot saved: some of its address files could not be read. Reload when they can be.")},
    {ctx::kMessage,
     QT_TRANSLATE_NOOP("Message", "%1\nThe address book is being saved by another window or command. Try again.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message",
                                      "%1\nGroup is modified by Q7\nAre you reload?\n(Yes: the changes made by "
                                      "another program are merged.)")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nGroup is modified by Q7\nAre you reload?")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nNo vCard (BEGIN:VCARD) in this file.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nNo LDIF entry (dn:) in this file.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nNo column holds e-mail addresses: map the column of the "
                                                 "addresses to \"Mail Address\".")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Group[%1] is can not convert")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "File \"%1.adr\" File open error")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "File \"%1.adr\" File read error")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "File \"%1.adr\" This is a folder, not a file")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "File \"%1.adr\" Not a file (a device or socket)")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "File \"%1.adr\" File too large (over 1 GiB)")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1 cards written to\n%2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\n%2\nAddress Delete Okay?")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nhas Chiled Group. Can net Delete.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nto delete. Are you Okey?")},
    {ctx::kMessage,
     QT_TRANSLATE_NOOP("Message", "%1\nHas %2 \xe4\xbb\xb6\xe6\x89\x80\xe5\xb1\x9e\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x84"
                                  "\xe3\x81\xbe\xe3\x81\x99\n\xe5\x85\x88\xe3\x81\xab\xe6\x89\x80\xe5\xb1\x9e\xe3\x82"
                                  "\x92\xe6\x8a\xb9\xe6\xb6\x88\xe3\x81\x97\xe3\x81\xa6\xe4\xb8\x8b\xe3\x81\x95\xe3"
                                  "\x81\x84\xe3\x80\x82")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nDelete from disk. Are you Okey?")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nCan not rename folder.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Group<%1>can not be used as a folder name.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Group<%1>is already exist.")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1 is not execute.")},
    {ctx::kMessage,
     QT_TRANSLATE_NOOP("Message",
                       "The address book folder was not found. Choose the mail client's data folder (the folder "
                       "that holds \"AddrBook\"), or start with an empty book?\n%1")},
    // The status bar's outcomes: the longer forms before the ones they hold.
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1 groups saved")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Save failed: %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Address book reloaded from %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Import cancelled: %1 cards imported into %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Import cancelled: 1 card imported into %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Import failed: %1 cards imported into %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Import failed: 1 card imported into %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Import failed: %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1 cards imported into %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "1 card imported into %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1 cards written to %2")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "1 card written to %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Text file written to %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "Export failed: %1")},
    {ctx::kMessage, QT_TRANSLATE_NOOP("Message", "%1\nThe settings cannot be saved in this file: window places and "
                                                 "the choices made are lost when the program ends.")},
};

// The reports of the import and of loading the book: a heading line, then
// lines of user data (a card, a path) mixed with fixed phrases and a closing
// count. Translated line by line, and only in a message that starts with one
// of the headings; a line is translated only when it is one of the fixed
// lines as a whole.
const char* const kReportHeadings[] = {
    QT_TRANSLATE_NOOP("Message", "Some cards could not be imported:"),
    QT_TRANSLATE_NOOP("Message", "Some characters cannot be held in Shift-JIS and were replaced by \"?\":"),
    QT_TRANSLATE_NOOP("Message", "Some folders or files of the address book were skipped:"),
};
// Fixed report lines, translated only when a line equals one of them as a whole.
const char* const kReportLines[] = {
    QT_TRANSLATE_NOOP("Message", "Folder read error"),
    QT_TRANSLATE_NOOP("Message", "Name is neither UTF-8 nor Shift-JIS"),
};
// Report lines that carry one count; the %1 part is put back into the translation unchanged.
const char* const kReportLineTemplates[] = {
    QT_TRANSLATE_NOOP("Message", "... and %1 more"),
    QT_TRANSLATE_NOOP("Message", "(%1 more)"),
    QT_TRANSLATE_NOOP("Message", "Folders nested more than %1 levels deep are not loaded"),
};
// The reasons after "card : " in the import's report.
const char* const kReportReasons[] = {
    QT_TRANSLATE_NOOP("Message", "no e-mail address"),
    QT_TRANSLATE_NOOP("Message", "no \"@\" in the e-mail address"),
    QT_TRANSLATE_NOOP("Message", "control character in the e-mail address"),
    QT_TRANSLATE_NOOP("Message", "unreadable LDIF record, left out"),
    QT_TRANSLATE_NOOP("Message", "value given as a URL (:<), not read"),
    QT_TRANSLATE_NOOP("Message", "change record, not an entry: left out"),
};

// "%1 cards written to\n%2" as an anchored pattern with one group per %n,
// and the order in which the groups name the arguments.
struct Pattern {
  // Anchored with \A and \z, with one capture group per marker in the order the markers appear.
  QRegularExpression re;
  // args[i] is the %n number that group i + 1 captures, so "%2 of %1" gives {2, 1}.
  QList<int> args;
};

// Compiles a source text once and caches it by the text. The text between markers is escaped, and
// each of %1 to %9 becomes a group. For example, "%1 cards written to\n%2" becomes \A([^\n]*)
// cards written to\n([^\n]*)\z with args {1, 2}. Only single-digit markers are recognised.
const Pattern& PatternOf(const QString& source) {
  static QHash<QString, Pattern> cache;
  auto it = cache.find(source);
  if (it != cache.end()) return *it;
  static const QRegularExpression marker(QStringLiteral("%([1-9])"));
  Pattern p;
  QString re = QStringLiteral("\\A");
  qsizetype at = 0;
  for (auto m = marker.globalMatch(source); m.hasNext();) {
    const QRegularExpressionMatch x = m.next();
    re += QRegularExpression::escape(source.mid(at, x.capturedStart() - at));
    // A part never spans lines: a file or group name holds no line break.
    re += QStringLiteral("([^\\n]*)");
    p.args << x.captured(1).toInt();
    at = x.capturedEnd();
  }
  // The text after the last marker and the end anchor are appended, so the whole text must match,
  // not just a part of it.
  re += QRegularExpression::escape(source.mid(at)) + QStringLiteral("\\z");
  p.re = QRegularExpression(re);
  return *cache.insert(source, p);
}

// Puts the parts into a translated template in one pass, so that a part
// that itself reads "%2" stays as it is.
QString Fill(const QString& translated, const QHash<int, QString>& parts) {
  // For example, the translation "%2: %1" with parts {1: "a%2", 2: "b"} gives "b: a%2"; chained
  // QString::arg calls would also have replaced the %2 inside the first part. A % followed by a
  // non-digit, or by a digit with no part, is copied as it is.
  QString out;
  for (qsizetype i = 0; i < translated.size(); ++i) {
    const QChar c = translated[i];
    if (c == QLatin1Char('%') && i + 1 < translated.size() && translated[i + 1].isDigit()) {
      const int n = translated[i + 1].digitValue();
      if (parts.contains(n)) {
        out += parts.value(n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The translation of a whole text, or a null QString.
QString Exact(const char* context, const QString& text) {
  // No catalogue or an empty text gives a null string. The catalogue's keys are the UTF-8 sources,
  // so the text is passed as UTF-8. A text missing from the catalogue comes back empty, which
  // every caller tests with isEmpty.
  if (!Program() || text.isEmpty()) return {};
  const QString t = Program()->translate(context, text.toUtf8().constData());
  return t;
}

// Tries the templates of the same context in list order, and the first pattern that matches
// decides. If that template has no translation, nothing is returned, even though a later template
// might also match; this is why the list order matters.
QString ByTemplate(const char* context, const QString& text) {
  for (const Template& t : kTemplates) {
    if (qstrcmp(t.context, context) != 0) continue;
    const QString source = QString::fromUtf8(t.source);
    const Pattern& p = PatternOf(source);
    const QRegularExpressionMatch m = p.re.match(text);
    if (!m.hasMatch()) continue;
    QString translated = Exact(context, source);
    if (translated.isEmpty()) return {};
    QHash<int, QString> parts;
    // Group i + 1 is stored under the number args[i] names, so a translation may use the parts in
    // a different order.
    for (qsizetype i = 0; i < p.args.size(); ++i) parts.insert(p.args[i], m.captured(static_cast<int>(i + 1)));
    return Fill(translated, parts);
  }
  return {};
}

// Only a message whose first line is one of the headings is handled, and each line is then treated
// on its own. Headings and fixed lines use the exact lookup, count lines use the line templates,
// and "card : reason" lines have only the known reason at the end replaced. Any other line, such
// as a card or a path, is kept as it is. For example, "x : no e-mail address" keeps "x : " and
// translates the reason.
QString Report(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  const auto isOneOf = [](const QString& line, const auto& list) {
    for (const char* l : list)
      if (line == QString::fromUtf8(l)) return true;
    return false;
  };
  // split always yields at least one element, even for an empty text, so constFirst is valid.
  if (!isOneOf(lines.constFirst(), kReportHeadings)) return {};
  const QString separator = QStringLiteral(" : ");
  for (QString& line : lines) {
    if (isOneOf(line, kReportHeadings) || isOneOf(line, kReportLines)) {
      const QString t = Exact(ctx::kMessage, line);
      if (!t.isEmpty()) line = t;
      continue;
    }
    bool done = false;
    for (const char* tmpl : kReportLineTemplates) {
      const QString source = QString::fromUtf8(tmpl);
      const QRegularExpressionMatch m = PatternOf(source).re.match(line);
      if (!m.hasMatch()) continue;
      const QString t = Exact(ctx::kMessage, source);
      if (!t.isEmpty()) line = Fill(t, {{1, m.captured(1)}});
      // done is set whenever a pattern matched, even without a translation, so a count line is
      // never also tested as a reason line.
      done = true;
      break;
    }
    if (done) continue;
    // "card : reason": only the fixed reason after the separator.
    for (const char* r : kReportReasons) {
      const QString reason = QString::fromUtf8(r);
      if (!line.endsWith(separator + reason)) continue;
      const QString t = Exact(ctx::kMessage, reason);
      // left() keeps the card and the separator, and the translated reason replaces only the
      // matched tail.
      if (!t.isEmpty()) line = line.left(line.size() - reason.size()) + t;
      // Only the first reason that ends the line is used.
      break;
    }
  }
  return lines.join(QLatin1Char('\n'));
}

// The installed translations folder beside the program: <prefix>/bin/q7addr
// reads <prefix>/share/q7addr/translations.
QString InstalledDir() {
  // With no program folder known there is no installed folder. Q7ADDR_DATADIR is joined into the
  // literal at build time; for example, a program in /usr/bin looks in /usr/bin/../ followed by
  // that folder and /q7addr/translations.
  const QString bin = QCoreApplication::applicationDirPath();
  if (bin.isEmpty()) return {};
  return QDir(bin).absoluteFilePath(QStringLiteral("../" Q7ADDR_DATADIR "/q7addr/translations"));
}

}  // namespace

// Q7ADDR_LANG takes precedence and is matched by prefix after trimming and lowercasing, so "ja_JP"
// or "EN" both work. Any other value falls back to the system's first UI language, and only
// Japanese there yields Japanese.
Language WantedLanguage() {
  const QString forced = qEnvironmentVariable("Q7ADDR_LANG").trimmed().toLower();
  if (forced.startsWith(QLatin1String("ja"))) return Language::Japanese;
  if (forced.startsWith(QLatin1String("en"))) return Language::English;
  const QStringList ui = QLocale::system().uiLanguages();
  const QLocale first = ui.isEmpty() ? QLocale::system() : QLocale(ui.constFirst());
  return first.language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

namespace {

// The program's catalogue for `language`: the installed file when there is
// one, else the copy built into the program; null when neither loads.
std::unique_ptr<QTranslator> LoadProgram(Language language) {
  // The installed file is used only when it exists under its exact name; otherwise the copy
  // embedded under ":/i18n" is loaded. When neither loads, the translator is released and null is
  // returned.
  auto program = std::make_unique<QTranslator>();
  const QString name =
      language == Language::Japanese ? QStringLiteral("q7addr_ja.qm") : QStringLiteral("q7addr_en.qm");
  const QString installed = InstalledDir();
  bool loaded = !installed.isEmpty() && QFileInfo::exists(installed + QLatin1Char('/') + name) &&
                program->load(name, installed);
  if (!loaded) loaded = program->load(name, QStringLiteral(":/i18n"));
  if (!loaded) program.reset();
  return program;
}

}  // namespace

// Removes and destroys any earlier translators first, so repeated calls never stack catalogues. A
// Japanese catalogue that fails to load falls back to English. The return value is the language
// actually in effect.
Language InstallTranslations(Language language) {
  if (Program()) QCoreApplication::removeTranslator(Program().get());
  if (QtOwn()) QCoreApplication::removeTranslator(QtOwn().get());
  Program().reset();
  QtOwn().reset();

  std::unique_ptr<QTranslator> program = LoadProgram(language);
  if (!program && language == Language::Japanese) {
    language = Language::English;
    program = LoadProgram(language);
  }
  // Without any catalogue the logic's own English is shown as it is.
  if (!program) return Language::English;
  // The translator is installed before ownership moves into the holder; the move keeps the same
  // object, so the installed pointer stays valid.
  QCoreApplication::installTranslator(program.get());
  Program() = std::move(program);
  // Qt's catalogue is loaded only for Japanese, since English uses Qt's built-in texts. When it
  // fails to load, Qt's texts stay in English while Japanese is still returned.
  if (language != Language::Japanese) return Language::English;

  // Qt's own texts: the standard buttons (OK, Cancel, Yes, No, Ignore), the
  // file and input dialogs.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    QtOwn() = std::move(qt);
  }
  return Language::Japanese;
}

// Each step either returns a non-empty translation or falls through to the next, and the report
// form is tried only in the message context. Without a catalogue, or for an empty text, the text
// is returned untouched.
QString TrText(const char* context, const QString& text) {
  if (!Program() || text.isEmpty()) return text;
  QString t = Exact(context, text);
  if (!t.isEmpty()) return t;
  t = ByTemplate(context, text);
  if (!t.isEmpty()) return t;
  if (qstrcmp(context, ctx::kMessage) == 0) {
    t = Report(text);
    if (!t.isEmpty()) return t;
  }
  return text;
}

// The program's message bytes are first converted to a QString by the codec, then translated like
// any other text.
QString Tr(const char* context, std::string_view cp932) { return TrText(context, codec::MessageToQt(cp932)); }

// True only when the catalogue holds a non-empty exact translation; templates and reports are not
// consulted.
bool HasTranslation(const char* context, const QString& source) {
  return !Exact(context, source).isEmpty();
}

const std::vector<Template>& Templates() { return kTemplates; }

// The four report lists are concatenated in order: headings, fixed lines, count templates, then
// reasons.
std::vector<const char*> ReportTexts() {
  std::vector<const char*> out;
  out.insert(out.end(), std::begin(kReportHeadings), std::end(kReportHeadings));
  out.insert(out.end(), std::begin(kReportLines), std::end(kReportLines));
  out.insert(out.end(), std::begin(kReportLineTemplates), std::end(kReportLineTemplates));
  out.insert(out.end(), std::begin(kReportReasons), std::end(kReportReasons));
  return out;
}

}  // namespace ui
