/*
 * Provides what every command shares: the usage text built from a table of commands, the bad-usage
 * line, the locale check, loading a book folder, and writing to standard output. Put, EndOutput
 * and PutListing record only the first failed write in outputError. After that failure, Put writes
 * nothing more, and FinishOutput reports the failure once at exit. SetListingUtf8 sets the flag
 * PutListing reads to choose between CP932 bytes and UTF-8. CardGroups is built once per listing
 * and maps each card to its joined group paths, which PutCard reads for each line.
 */
#include "cli/CliSupport.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace cli {

namespace {

// CommandUsage matches name exactly, and each text starts with two spaces so that Usage can indent
// it under "Commands:".
struct CommandHelp {
  const char* name;
  const char* text;  // its lines of the usage, starting with the name
};

// One entry per command, in the order the whole usage lists them.
constexpr CommandHelp kCommands[] = {
    {"recode", "  recode FILE...   read address files and write their cards back to standard output\n"},
    {"tree", "  tree [--raw] ROOT  the group tree of the book folder ROOT\n"},
    {"cards", "  cards [--raw] ROOT  every card of the book: address, name, groups\n"},
    {"resave", "  resave ROOT      write back every group below the top level that holds cards\n"
               "                   or address files\n"},
    {"search", "  search [--raw] ROOT TEXT [--tags=Addr,Name,...] [--without] [--case]\n"
               "                   the cards a search in all data finds, as cards prints them;\n"
               "                   tags are the settings keys Addr Name Nic Rem URL Key Zip Adr\n"
               "                   Tel Org Bday Other (default Addr,Name,Nic,Rem,Adr);\n"
               "                   --without: cards without TEXT; --case: case counts\n"},
    {"export", "  export ROOT [--section=Print|Export] [--format=Simple|Normal|Detail] [--ini=FILE]\n"
               "                   the text export of the groups checked in FILE's section Group\n"
               "                   (CP932, CR LF) in the layout FILE stores (default: section\n"
               "                   Export, the stored format; no FILE: the default layouts)\n"},
    {"print", "  print ROOT --pdf=OUT.pdf [--section=Print|Export] [--format=Simple|Normal|Detail]\n"
              "        [--ini=FILE] [--copies=N] [--collate] [--from=N] [--to=N]\n"
              "                   print the same groups as export, with page titles, into the\n"
              "                   PDF file OUT.pdf as the print window does (default: section\n"
              "                   Print); copies, collation and the page range as its dialog\n"},
    {"import", "  import ROOT [--template=N] [--map=SRC:TARGET,...]\n"
               "              [--encoding=auto|cp932|utf-8|utf-16|cp1252]\n"
               "              [--delimiter=comma|semicolon|tab|CHAR] FILE_OR_FOLDER\n"
               "                   import another program's address book into \"(New Imported)\"\n"
               "                   and save the changed groups; N: 0 any CSV (default), 1 Outlook\n"
               "                   Express 4, 2 Netscape 4, 3 version-1 folder, 4 AL-Mail32 file,\n"
               "                   5 EdMax folder, 6 Datula file, 7 vCard file, 8 LDIF file\n"
               "                   (its lists as groups); --map (template 0): CSV column SRC\n"
               "                   (from 0) to target TARGET (index 0-52 or its label);\n"
               "                   without --map, template 0 maps the columns from the file's\n"
               "                   header line, or its column of addresses, and detects the\n"
               "                   delimiter (--delimiter: template 0)\n"},
    {"export-vcard", "  export-vcard ROOT [--version=3.0|4.0] [--all] [--ini=FILE]\n"
                     "                   the cards of the groups checked in FILE's section Group\n"
                     "                   (default: ROOT/Q7Addr.ini when it exists, else Q7Addr.ini\n"
                     "                   in $XDG_CONFIG_HOME/q7addr/, by default ~/.config/q7addr/;\n"
                     "                   --all: every card) as a UTF-8\n"
                     "                   vCard file on standard output (default version 3.0)\n"},
    {"export-csv", "  export-csv ROOT [--encoding=cp932|utf-8] [--all] [--ini=FILE]\n"
                   "                   the same cards as CSV with a header line of the CSV\n"
                   "                   import's targets (default CP932; UTF-8 with a byte-order\n"
                   "                   mark); import it again with --map=0:1,1:2,...,27:28\n"},
    {"export-ldif", "  export-ldif ROOT [--all] [--ini=FILE]\n"
                    "                   the same cards as a UTF-8 LDIF file as mail programs read\n"
                    "                   it, each group below the top level a groupOfNames entry\n"
                    "                   (cn: its path, levels joined by '/') naming its cards\n"},
    {"sync", "  sync ROOT [--password-file=F] [--dry-run] [--conflict=local|server] [--force]\n"
             "                   two-way sync of every group set up for ROOT (sync-pair) with its\n"
             "                   CardDAV address book, merging edits field by field\n"
             "  sync ROOT --group=PATH --url=COLLECTION_URL --user=NAME [options as above]\n"
             "                   the same for the group PATH alone (its folder below ROOT, e.g.\n"
             "                   main/friends), nothing set up needed;\n"
             "                   the password comes from F's first line, else from\n"
             "                   $Q7ADDR_DAV_PASSWORD, else from the desktop's password store,\n"
             "                   else it is asked on the terminal (never without one);\n"
             "                   --dry-run: print what would change, change nothing;\n"
             "                   --conflict: the side a field changed on both sides takes\n"
             "                   (default: keep both, list them, exit 0); --force: go on when\n"
             "                   the collection is empty or over half the cards would go;\n"
             "                   the sync state is kept in $XDG_DATA_HOME/q7addr/\n"},
    {"sync-account", "  sync-account ROOT --name=NAME --url=URL --user=USER\n"
                     "                   adds or changes the CardDAV account NAME of ROOT's book: the\n"
                     "                   server's address (a base address is enough) and user name;\n"
                     "                   kept in $XDG_CONFIG_HOME/q7addr/sync.ini, never the password\n"
                     "  sync-account ROOT --name=NAME --list [--password-file=F]\n"
                     "                   lists the account's address books: URL TAB display name\n"},
    {"sync-pair", "  sync-pair ROOT --group=PATH --url=COLLECTION_URL --account=NAME\n"
                  "                   pairs the group PATH (below the top level) with a collection\n"
                  "                   of the account, for `sync ROOT`\n"
                  "  sync-pair ROOT --group=PATH --remove\n"
                  "                   ends the pairing (cards stay on both sides)\n"
                  "  sync-pair ROOT   lists the pairs: group TAB collection TAB account\n"},
};

// Usage puts this first; CommandUsage writes its own shorter head instead.
constexpr const char kUsageHead[] = "Usage: q7addr-cli [--combine=0|1] [--raw] COMMAND ARGS\n";

// Appended after the last command's text, so every command's lines come between the head and these
// options.
constexpr const char kUsageOptions[] =
    "\n"
    "Options:\n"
    "  --combine=0|1    1: cards with the same address are always one card; 0 (default):\n"
    "                   only when their names are equal too\n"
    "  --raw            listings (tree, cards, search) in the stored CP932 bytes; without\n"
    "                   it they are converted to UTF-8 when the locale's codeset is\n"
    "                   UTF-8 and left as stored under any other codeset\n"
    "  --help           this text; COMMAND --help: the usage of one command\n"
    "  --version        the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failure (a folder or file that cannot be read or\n"
    "written), 2 bad usage.\n";

// Off until main() calls SetListingUtf8, so listings go out as the stored bytes by default.
bool listingUtf8 = false;
// Zero means no write has failed yet; FinishOutput reads it once at exit.
int outputError = 0;  // errno of the first failed write to standard output

// Only the first failure is kept. An errno of 0 becomes EIO so that a short write with no errno
// set still counts as a failure.
void NoteOutputError(int err) {
  if (outputError == 0) outputError = err != 0 ? err : EIO;
}

}  // namespace

// Joins the head, a "Commands:" line, every command's text in table order, and the options block,
// so the help lists the commands in the order of kCommands.
std::string Usage() {
  std::string s = kUsageHead;
  s += "\nCommands:\n";
  for (const CommandHelp& c : kCommands) s += c.text;
  return s + kUsageOptions;
}

// Skipping the first character of the text leaves one space after the head. For example, "  recode
// FILE..." gives "Usage: q7addr-cli [--combine=0|1] recode FILE...". A name not in the table gives
// an empty string, which the caller can test.
std::string CommandUsage(const std::string& command) {
  for (const CommandHelp& c : kCommands)
    if (command == c.name) return std::string("Usage: q7addr-cli [--combine=0|1]") + (c.text + 1);
  return {};
}

// Returns 2 so that a caller can write `return BadUsage(...)` as its exit status.
int BadUsage(const std::string& what) {
  std::fprintf(stderr, "q7addr-cli: %s (see q7addr-cli --help)\n", what.c_str());
  return 2;
}

void SetListingUtf8(bool on) { listingUtf8 = on; }

// Only "UTF-8" and "utf8" count, so a spelling such as "UTF8" gives false. When the user's locale
// is set, the process is put back to the C locale before returning, so the check has no lasting
// effect on parsing or case.
bool LocaleIsUtf8() {
  if (!std::setlocale(LC_ALL, "")) return false;  // a locale that is not installed: the C locale
  const char* codeset = ::nl_langinfo(CODESET);
  const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Back to "C": numbers and case must not change with the user's locale.
  std::setlocale(LC_ALL, "C");
  return utf8;
}

// Adds a trailing '/' so that "book" and "book/" give the same Root, which sync settings and
// FindGroup compare against. A missing folder prints a message and returns false before the book
// is touched. The book keeps a pointer to d, so d must outlive the book's use.
bool LoadBook(store::TAllList& book, const std::string& arg, dlg::Dialogs& d) {
  std::string root = plat::fs::FromDiskPath(arg);
  if (root.empty() || root.back() != '/') root += '/';
  if (!plat::fs::DirExists(root)) {
    std::fprintf(stderr, "q7addr-cli: no such book folder: %s\n", arg.c_str());
    return false;
  }
  book.Root = root;
  book.Dialogs = &d;
  // Nobody to ask: another program's changes to a group are merged before
  // it is written (and said so), and a second command saving the same book
  // is waited for.
  book.OutsideChangeAnswer = dlg::Button::Yes;
  // In milliseconds: two minutes.
  book.LockWaitMs = 120000;
  store::LoadTree(book);
  return true;
}

// An empty string is skipped, and after the first failure every later call returns at once.
void Put(const std::string& s) {
  if (outputError != 0 || s.empty()) return;  // the rest would be lost as well
  if (std::fwrite(s.data(), 1, s.size(), stdout) != s.size()) NoteOutputError(errno);
}

// When Close fails, the writer's own error is recorded, so FinishOutput reports it like a failed
// Put.
bool EndOutput(plat::TextWriter& out) {
  if (out.Close()) return true;
  NoteOutputError(out.Error());
  return false;
}

// fcntl fails with EBADF only for a closed descriptor. The three are checked in order 0, 1, 2, so
// by the time fd is checked all lower ones are open. For example, with only 1 closed, open returns
// 1 and that descriptor stays.
void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number: fd, as the lower ones are open by now.
    const int null = ::open("/dev/null", O_RDONLY);
    // A number above fd means fd was not the lowest free one, so that descriptor would only leak.
    // A failed open gives -1 and nothing is closed.
    if (null > fd) ::close(null);
  }
}

// Flush, then the stream's error flag, then close: each step can reveal a failure the earlier ones
// missed. Only the first failure is kept.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0) NoteOutputError(errno);
  if (std::ferror(stdout)) NoteOutputError(EIO);  // a failure whose errno was not seen
  if (std::fclose(stdout) != 0) NoteOutputError(errno);
  if (outputError == 0) return status;
  std::fprintf(stderr, "q7addr-cli: write error on standard output: %s\n", std::strerror(outputError));
  // A write failure turns 0 into 1 but leaves a failing status as it is; for example, 2 for bad
  // usage stays 2.
  return status == 0 ? 1 : status;
}

// With the flag off, the bytes go through Put unchanged; with it on, the whole string is converted
// first.
void PutListing(const std::string& s) {
  if (!listingUtf8) return Put(s);
  // A byte that starts no CP932 character is written as it is: nothing dropped.
  std::string utf8;
  plat::text::Cp932ToUtf8(s, utf8, plat::text::BadCp932::Keep);
  Put(utf8);
}

// Walks the tree in order and skips nodes without a group or with an empty one, so paths are
// joined in tree order. Each group's display path is computed once for all its cards. For example,
// a card in groups A and then B gets "A;B".
CardGroups::CardGroups(const store::TAllList& book) {
  text_.reserve(book.Count());
  for (const store::TreeNode* n : book.Nodes.InOrder()) {
    if (!n->Group || n->Group->Count() == 0) continue;
    const std::string path = store::GroupDisplayPath(*n->Group);
    for (const store::TAddrRec* c : n->Group->Cards()) {
      Text& t = text_[c];
      // Entries for one node come together, so comparing with the last node seen drops a card
      // listed twice in the same group.
      if (t.lastNode == n->AbsIndex) continue;
      t.lastNode = n->AbsIndex;
      // The separator goes only between paths, never before the first one.
      if (!t.joined.empty()) t.joined += ";";
      t.joined += path;
    }
  }
}

// A card in no non-empty group gets a reference to a static empty string, which stays valid for
// the life of the program.
const std::string& CardGroups::Of(const store::TAddrRec* c) const {
  static const std::string none;
  const auto it = text_.find(c);
  return it == text_.end() ? none : it->second.joined;
}

// The whole line goes through PutListing, so the address, name and group paths are converted
// together when UTF-8 listing is on.
void PutCard(const CardGroups& groups, const store::TAddrRec* c) {
  PutListing(c->PrefEmail + "\t" + store::GetValue(c->FN, "") + "\t" + groups.Of(c) + "\n");
}

}  // namespace cli
