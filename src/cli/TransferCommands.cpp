// The commands that move cards in and out: import, the text export, printing
// to PDF, and the vCard, CSV and LDIF exports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "exchange/ExportFiles.h"
#include "exchange/LdifMap.h"
#include "import/ImportFormLogic.h"
#include "mainwin/MainFormLogic.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "print/PrintSetupLogic.h"
#ifdef Q7ADDR_CLI_PRINT
#include "cli/PdfPrint.h"
#endif
#include "store/Save.h"

namespace cli {

namespace {

// Maps an --encoding value, spelled exactly in lowercase, to the import encoding. Several aliases
// give one value: "sjis", "shift-jis" and "cp932" all give Cp932. On an unknown name enc is left
// unchanged and false is returned, so Import reports bad usage.
bool ImportEncoding(const std::string& v, imp::Encoding& enc) {
  if (v == "auto") enc = imp::Encoding::Auto;
  else if (v == "cp932" || v == "shift-jis" || v == "sjis") enc = imp::Encoding::Cp932;
  else if (v == "utf-8" || v == "utf8") enc = imp::Encoding::Utf8;
  else if (v == "utf-16" || v == "utf16") enc = imp::Encoding::Utf16;
  else if (v == "cp1252" || v == "windows-1252") enc = imp::Encoding::Cp1252;
  else return false;
  return true;
}

// A quote or a line end would end cells inside quoted text.
bool ImportDelimiter(const std::string& v, char& delimiter) {
  // Names come first. After them, any single character is taken as it stands except the double
  // quote, CR, LF and space, so "|" gives '|'. An empty value or "ab" falls through to false.
  if (v == "comma") delimiter = ',';
  else if (v == "semicolon") delimiter = ';';
  else if (v == "tab") delimiter = '\t';
  else if (v.size() == 1 && v[0] != '"' && v[0] != '\r' && v[0] != '\n' && v[0] != ' ') delimiter = v[0];
  else return false;
  return true;
}

}  // namespace

// import ROOT [--template=N] [--map=SRC:TARGET,...] [--encoding=...] [--delimiter=...] FILE_OR_FOLDER:
// what the import dialog does with the same choices, then "Save".
int Import(const std::vector<std::string>& args, int combine) {
  // Positional arguments in the order given: pos[0] is the book root and pos[1] the file or folder
  // to import.
  std::vector<std::string> pos;
  int tmpl = 0;
  std::string map;
  imp::Encoding enc = imp::Encoding::Auto;
  // 0 stands for no --delimiter given, which is what the template-0 check below tests.
  char delimiter = 0;
  auto bad = [](const std::string& what) { return BadUsage(what); };
  for (const std::string& a : args) {
    // rfind(prefix, 0) == 0 is a prefix test, because it only matches at position 0. 11 is the
    // length of "--template=".
    if (a.rfind("--template=", 0) == 0) {
      const std::string v = a.substr(11);
      // Only one digit is accepted. With kTemplateCount 4, "3" is taken, while "4" and "03" are
      // refused.
      if (v.size() != 1 || v[0] < '0' || v[0] >= '0' + imp::kTemplateCount)
        return bad("bad template '" + v + "' (0 to " + std::to_string(imp::kTemplateCount - 1) + ")");
      tmpl = v[0] - '0';
    } else if (a.rfind("--map=", 0) == 0) {
      map = a.substr(6);
    } else if (a.rfind("--encoding=", 0) == 0) {
      if (!ImportEncoding(a.substr(11), enc))
        return bad("bad encoding '" + a.substr(11) + "' (auto, cp932, utf-8, utf-16 or cp1252)");
    } else if (a.rfind("--delimiter=", 0) == 0) {
      if (!ImportDelimiter(a.substr(12), delimiter))
        return bad("bad delimiter '" + a.substr(12) + "' (comma, semicolon, tab or one character)");
    } else if (a.rfind("--", 0) == 0) {
      return bad("unknown option '" + a + "'");
    } else {
      pos.push_back(a);
    }
  }
  // Options and positionals may be mixed in any order, but exactly two positionals must remain.
  if (pos.size() != 2) return BadUsage("import needs ROOT and FILE_OR_FOLDER");
  if (!map.empty() && tmpl != 0) return bad("--map applies to template 0 only");
  if (delimiter && tmpl != 0) return bad("--delimiter applies to template 0 only");
  // tmpl was checked against kTemplateCount while parsing, so this index is in range.
  const imp::ImportTemplate& row = imp::kTemplates[static_cast<std::size_t>(tmpl)];
  // The template, not the path, decides whether a folder or a file must exist.
  const bool folder = row.Input == imp::InputKind::Folder;
  // The path is converted before the checks, but messages still show the path as it was typed.
  std::string source = plat::fs::FromDiskPath(pos[1]);
  if (folder ? !plat::fs::DirExists(source) : !plat::fs::FileExists(source)) {
    std::fprintf(stderr, "q7addr-cli: no such %s: %s\n", folder ? "folder" : "file", pos[1].c_str());
    return 1;
  }
  ConsoleDialogs d;
  store::TAllList book;
  // The --combine choice is set on the empty book before it is loaded, as in the other commands
  // here.
  book.AdrCompFlg = combine;
  if (!LoadBook(book, pos[0], d)) return 1;
  if (book.Nodes.Count() == 0) {
    std::fprintf(stderr, "q7addr-cli: the book has no folder to import into: %s\n", pos[0].c_str());
    return 1;
  }
  // The form is driven as the dialog would be. Init binds it to the book and the console dialogs,
  // then the wanted encoding, delimiter and template are set, and SetTemplateMode is called after
  // Template holds its value.
  imp::TImportForm form;
  form.Init(book, d);
  form.EncodingWanted = enc;
  form.DelimiterWanted = delimiter;
  form.Template = tmpl;
  form.SetTemplateMode();
  if (folder) {
    form.SetFolder(source);
  } else {
    form.FileChosen(source);
    // The file could not be read or was refused (reported): nothing to import.
    if (!form.InputReady() || (row.Input == imp::InputKind::Columns && !form.OptionPnlEnabled)) return 1;
  }
  // SRC:TARGET pairs; TARGET is an index or a label of the mapping list.
  // A map replaces what the header or the address column gave: a script
  // gets the columns it names, and no others.
  if (!map.empty())
    for (imp::MappingRow& r : form.Rows) form.MapColumn(r.Source, 0);
  // Splits --map at commas and handles each pair. "2:0,5:Mail" gives "2:0" and then "5:Mail", and
  // start then passes the end. A trailing comma ends the loop, but ",," gives an empty pair, which
  // is refused for lacking a colon. An empty map skips the loop.
  std::size_t start = 0;
  while (start < map.size()) {
    std::size_t end = map.find(',', start);
    if (end == std::string::npos) end = map.size();
    const std::string pair = map.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos || colon == 0) return bad("bad map '" + pair + "' (SRC:TARGET)");
    char* stop = nullptr;
    // The number must be the whole text before the colon. "2x:0" stops at x and is refused, and a
    // negative column is refused too.
    const long src = std::strtol(pair.c_str(), &stop, 10);
    if (stop != pair.c_str() + colon || src < 0) return bad("bad map '" + pair + "': bad column");
    const std::string tgt = pair.substr(colon + 1);
    int target = -1;
    // Labels are tried first across all targets. Only when none matches is a number of one or two
    // digits read as an index, so "07" gives 7. The length limit keeps stoi from overflowing, and
    // the range check that follows refuses indexes past the list.
    for (int i = 0; i < exch::kAllTargetCount; ++i)
      if (tgt == exch::TargetLabel(i)) target = i;
    if (target < 0 && !tgt.empty() && tgt.find_first_not_of("0123456789") == std::string::npos && tgt.size() <= 2)
      target = std::stoi(tgt);
    if (target < 0 || target >= exch::kAllTargetCount) return bad("bad map '" + pair + "': bad target");
    if (!form.MapColumn(static_cast<int>(src), target))
      return bad("bad map '" + pair + "': the file's first line has no column " + std::to_string(src));
  }
  if (row.Input == imp::InputKind::Columns && !form.HasAddressColumn()) {
    // Refused before the run: no group is made for nothing.
    std::fprintf(stderr, "no column of %s holds e-mail addresses; give --map\n", pos[1].c_str());
    return 1;
  }
  // Runs the import. OptionPnlEnabled afterwards is taken as the run's success.
  form.ExectClick();
  const bool ok = form.OptionPnlEnabled;
  int failed = 0;
  // Each modified group is saved in tree order, and nodes at level 0 are skipped. A failed save is
  // counted and the loop goes on, so one bad group does not stop the others.
  for (store::TreeNode* n : book.Nodes.InOrder())
    if (n->Level > 0 && n->Group->Modified && !store::SaveGroup(book, n)) ++failed;
  std::fprintf(stderr, "%d cards and %d groups added\n", form.CardsAdded, form.GroupsAdded);
  // Added to the book is not saved: say which part did not reach the disk.
  if (failed > 0) std::fprintf(stderr, "q7addr-cli: %d groups could not be saved\n", failed);
  // Exits 0 only when the import ran and every modified group reached the disk.
  return ok && failed == 0 ? 0 : 1;
}

namespace {

// Loads the book in root and builds the job of the layouts stored in ini
// (none given: the defaults), as the print window would. 0, or the exit
// status of the failure (already reported).
int BuildJob(const std::string& root, const std::string& ini, const std::string& section, int format,
             bool exportMode, int combine, dlg::Dialogs& d, store::TAllList& book, print::TPrintData& job) {
  // Stays empty when no --ini is given; that empty path is what BuildJobFromSettings receives for
  // "the defaults".
  std::string iniPath;
  if (!ini.empty()) {
    iniPath = plat::fs::FromDiskPath(ini);
    if (!plat::fs::FileExists(iniPath)) {
      std::fprintf(stderr, "q7addr-cli: no such settings file: %s\n", ini.c_str());
      return 1;
    }
  }
  book.AdrCompFlg = combine;
  if (!LoadBook(book, root, d)) return 1;
  std::string error;
  // exportMode and format go through unchanged. The error text is filled by the builder and
  // printed here.
  if (!print::BuildJobFromSettings(book, iniPath, section, format, exportMode, job, error)) {
    std::fprintf(stderr, "q7addr-cli: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// export ROOT [--section=...] [--format=...] [--ini=FILE]: what the setup
// window's file button writes for the target "All Data Every Group".
// print ROOT --pdf=OUT.pdf ...: the job the print window would build from
// the settings, printed onto a PDF by the program's printer.
int Print(const std::vector<std::string>& args, int combine) {
  std::vector<std::string> pos;
  // Print defaults to the Print section. An empty pdf means --pdf was never given.
  std::string pdf, section = print::kSectionPrint, ini;
  // -1 means no --format given. -2 marks an unknown name so that ok becomes false.
  int format = -1;
  print::TPrintDialogState choice;
  // A page or copy count: 1..999.
  const auto count = [](const std::string& text, int& out) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return out >= 1;
  };
  for (const std::string& a : args) {
    // Strips the option's prefix, measured with strlen, from the current argument.
    const auto value = [&a](const char* opt) { return a.substr(std::strlen(opt)); };
    bool ok = true;
    // Positionals are tested first here. Every argument starting with "--" that no branch knows
    // reaches the final else.
    if (a.rfind("--", 0) != 0) {
      pos.push_back(a);
    } else if (a.rfind("--pdf=", 0) == 0) {
      pdf = value("--pdf=");
      ok = !pdf.empty();
    } else if (a.rfind("--section=", 0) == 0) {
      section = value("--section=");
      ok = section == print::kSectionPrint || section == print::kSectionExport;
    } else if (a.rfind("--format=", 0) == 0) {
      const std::string f = value("--format=");
      format = f == "Simple" ? print::kSimple : f == "Normal" ? print::kNormal : f == "Detail" ? print::kDetail : -2;
      ok = format >= 0;
    } else if (a.rfind("--ini=", 0) == 0) {
      ini = value("--ini=");
      ok = !ini.empty();
    } else if (a.rfind("--copies=", 0) == 0) {
      ok = count(value("--copies="), choice.Copies);
    } else if (a == "--collate") {
      choice.Collate = true;
    } else if (a.rfind("--from=", 0) == 0) {
      ok = count(value("--from="), choice.FromPage);
    } else if (a.rfind("--to=", 0) == 0) {
      ok = count(value("--to="), choice.ToPage);
    } else {
      return BadUsage("unknown option '" + a + "'");
    }
    if (!ok) {
      return BadUsage("bad value in '" + a + "'");
    }
  }
  if (pos.size() != 1) return BadUsage("print needs one ROOT");
  if (pdf.empty()) return BadUsage("print needs --pdf=OUT.pdf");
  // Checked only when both pages are given. --from=5 --to=3 is refused, while --to=3 alone is
  // accepted.
  if (choice.FromPage != 0 && choice.ToPage != 0 && choice.ToPage < choice.FromPage) {
    return BadUsage("--to must not be below --from");
  }
#ifdef Q7ADDR_CLI_PRINT
  ConsoleDialogs d;
  store::TAllList book;
  print::TPrintData job;
  // A nonzero status from BuildJob is already reported and is returned as it is.
  if (const int status = BuildJob(pos[0], ini, section, format, false, combine, d, book, job)) return status;
  // The page and copy choice is assigned after the job is built, overwriting the job's own dialog
  // state.
  job.PrintDialog = choice;
  return cli::PrintJobToPdf(job, pdf, d);
#else
  (void)combine;
  std::fputs("q7addr-cli: this build has no printing (built without Qt)\n", stderr);
  return 1;
#endif
}

int Export(const std::vector<std::string>& args, int combine) {
  std::vector<std::string> pos;
  std::string section = print::kSectionExport;
  int format = -1;
  std::string ini;
  for (const std::string& a : args) {
    if (a.rfind("--section=", 0) == 0) {
      // 10 is the length of "--section=". Only the two known section names pass.
      section = a.substr(10);
      if (section != print::kSectionPrint && section != print::kSectionExport) {
        return BadUsage("--section must be Print or Export");
      }
    } else if (a.rfind("--format=", 0) == 0) {
      const std::string f = a.substr(9);
      if (f == "Simple") {
        format = print::kSimple;
      } else if (f == "Normal") {
        format = print::kNormal;
      } else if (f == "Detail") {
        format = print::kDetail;
      } else {
        return BadUsage("--format must be Simple, Normal or Detail");
      }
    } else if (a.rfind("--ini=", 0) == 0) {
      ini = a.substr(6);
      if (ini.empty()) {
        return BadUsage("--ini needs a file name");
      }
    } else if (a.rfind("--", 0) == 0) {
      return BadUsage("unknown option '" + a + "'");
    } else {
      pos.push_back(a);
    }
  }
  if (pos.size() != 1) return BadUsage("export needs one ROOT");
  ConsoleDialogs d;
  store::TAllList book;
  print::TPrintData job;
  // Unlike Print, the job is built in export mode, and its text lines are the result.
  if (const int status = BuildJob(pos[0], ini, section, format, true, combine, d, book, job)) return status;
  plat::TextWriter out;
  // The text goes to standard output one line at a time. EndOutput decides whether the writes all
  // succeeded.
  out.Attach(STDOUT_FILENO);
  for (const std::string& line : job.Lines) out.WriteLine(line);
  if (!EndOutput(out)) return 1;
  return 0;
}

// export-vcard / export-csv / export-ldif ROOT [...]: the cards of the groups
// the main window would show checked (its settings file in ROOT, as with
// /C), or all.
int ExportExchange(const std::vector<std::string>& args, int combine, ExchangeFormat format) {
  // Neither flag set means LDIF.
  const bool vcard = format == ExchangeFormat::Vcard;
  const bool csv = format == ExchangeFormat::Csv;
  std::vector<std::string> pos;
  bool all = false;
  std::string ini;
  exch::VcardVersion version = exch::VcardVersion::V30;
  exch::CsvEncoding enc = exch::CsvEncoding::Cp932;
  auto bad = [](const std::string& what) { return BadUsage(what); };
  for (const std::string& a : args) {
    if (a == "--all") {
      all = true;
    } else if (a.rfind("--ini=", 0) == 0 && a.size() > 6) {
      ini = a.substr(6);
    } else if (vcard && a.rfind("--version=", 0) == 0) {
      const std::string v = a.substr(10);
      if (v == "3.0") version = exch::VcardVersion::V30;
      else if (v == "4.0") version = exch::VcardVersion::V40;
      else return bad("bad version '" + v + "' (3.0 or 4.0)");
    } else if (csv && a.rfind("--encoding=", 0) == 0) {
      const std::string v = a.substr(11);
      if (v == "cp932" || v == "shift-jis" || v == "sjis") enc = exch::CsvEncoding::Cp932;
      else if (v == "utf-8" || v == "utf8") enc = exch::CsvEncoding::Utf8;
      else return bad("bad encoding '" + v + "' (cp932 or utf-8)");
    } else if (a.rfind("--", 0) == 0) {
      return bad("unknown option '" + a + "'");
    } else {
      pos.push_back(a);
    }
  }
  if (pos.size() != 1)
    return BadUsage(std::string(vcard ? "export-vcard" : csv ? "export-csv" : "export-ldif") + " needs one ROOT");
  ConsoleDialogs d;
  store::TAllList book;
  book.AdrCompFlg = combine;
  if (!LoadBook(book, pos[0], d)) return 1;
  // A book kept with "/C" has its settings beside it; else the user's.
  std::string iniPath = mainwin::CliSettingsPath(book.Root, plat::ConfigFilePath(plat::SystemConfigSources().env));
  // An --ini that is given replaces the default path, and it must exist.
  if (!ini.empty()) {
    iniPath = plat::fs::FromDiskPath(ini);
    if (!plat::fs::FileExists(iniPath)) {
      std::fprintf(stderr, "q7addr-cli: no such settings file: %s\n", ini.c_str());
      return 1;
    }
  }
  // The group checks are applied and the marks recalculated before the cards are chosen. With
  // --all, CardsToExport takes every card.
  mainwin::ApplyGroupChecks(book, iniPath);
  store::RecalcMarks(book);
  const std::vector<const store::TAddrRec*> cards = exch::CardsToExport(book, all);
  plat::TextWriter out;
  out.Attach(STDOUT_FILENO);
  if (vcard)
    exch::WriteVcardFile(book, cards, version, out);
  else if (csv)
    exch::WriteCsvFile(book, cards, enc, out);
  else
    exch::WriteLdifFile(book, cards, out);
  if (!EndOutput(out)) return 1;
  // The count goes to stderr, so stdout carries only the exported file.
  std::fprintf(stderr, "%zu cards exported\n", cards.size());
  return 0;
}

}  // namespace cli
