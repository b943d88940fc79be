// What every import format provides, and the table of the dialog's templates.
//
// A reader turns one input (the chosen file's bytes, or a folder) into items
// one at a time: a card with the groups it belongs in, or groups alone (an
// empty block of a file, a folder's address file). It never touches the
// book: TImportForm's run frame opens the groups (below "(New Imported)"),
// hands the card and its group to the book, counts, lists what was lost or
// left out, shows progress and stops on cancel.
//
// Adding a format: one class derived from ImportReader, one factory, and one
// row in kTemplates (caption, file filter, kind of input, factory); the
// caption also goes to translations/q7addr_ja.ts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CsvColumns.h"
#include "exchange/CsvHeaders.h"
#include "import/ImportTextLogic.h"
#include "store/Card.h"

namespace imp {

using exch::kTargetCount;
using exch::kTargetLabels;

// One row of the CSV mapping: which column goes to which target.
struct MappingRow {
  std::string Caption;  // the column's text in the record shown
  std::string Target;   // the target label
  int TargetIndex = 0;
  int Source = 0;  // column, from 0
  bool Checked = false;
  // What a recognised header gave the column (types, X- name, type column);
  // it applies while TargetIndex is still its Target.
  exch::ColumnTarget Detected;
  bool operator==(const MappingRow&) const = default;
};

// Group names below the run's root, outermost first; empty: the root.
using GroupPath = std::vector<std::string>;

struct ImportItem {
  // Null: the groups are only opened (they exist even when they stay empty).
  store::CardPtr Card;
  // The card's groups: the first takes it, the others get it too. None: the
  // run's root.
  std::vector<GroupPath> Groups;
  // Entries added, as they are, to the card the book holds once it took
  // Card (which may have been merged into a card already there).
  store::CardPtr Later;
  // A nickname for the group of Groups.front().
  std::optional<std::string> GroupNick;
  // Shown in an error box once the groups are open; Failed: the run ends
  // as failed (an address file that could not be read).
  std::string Error;
  bool Failed = false;
  // A record the reader left out, listed with the cards left out: what it
  // was ("line 12") and why.
  std::string SkipName, SkipReason;
  // Not empty: Card is left out, listed by its name with this reason.
  std::string Skipped;

  void Clear();
};

struct CsvLayout;  // CsvLayoutLogic.h

// What a reader reads. Bytes stay alive and unchanged while it reads.
struct ReaderInput {
  std::string_view Bytes;  // the chosen file, read whole
  bool Utf16 = false;      // Bytes were UTF-16 and are UTF-8 now
  Encoding Wanted = Encoding::Auto;
  std::string Folder;    // a folder template's folder, ending with '/'
  std::string FileName;  // the chosen file's name, for messages
  const std::vector<MappingRow>* Rows = nullptr;  // the CSV mapping
  // The "any CSV" template: encoding, delimiter and header are detected.
  bool Detect = false;
  char Delimiter = 0;  // the user's delimiter; 0: detected
  // The layout read from Bytes already (it reads the whole file once), or
  // null; it stays alive while the reader reads.
  const CsvLayout* Layout = nullptr;
};

enum class OpenResult {
  Ready,
  Refused,      // Problem() tells why; the run fails and opens no group
  Nothing,      // nothing to read: no run at all
  NothingDone,  // nothing to read: the run ends at once, as a success
};

class ImportReader {
 public:
  virtual ~ImportReader() = default;
  virtual OpenResult Open(const ReaderInput& in) = 0;
  virtual std::string Problem() const { return {}; }
  // The next item; false at the end.
  virtual bool Next(ImportItem& item) = 0;
  // Fields of record n (from 1) for the mapping rows; the last record when
  // the file holds fewer. Returns how many records were read, or -1 when the
  // format has no records to map.
  virtual int Preview(int n, std::vector<std::string>& fields);
  // The encoding of what is being read now.
  virtual Encoding Chosen() const = 0;
  // Progress through the current file, in bytes.
  virtual std::uint64_t Done() const = 0;
  virtual std::uint64_t Total() const = 0;
  // Progress is reported after this many items.
  virtual unsigned TickEvery() const { return 1024; }
  // True: a card without any address is listed as left out, and losses
  // name the card by its name (vCard); else such a card is dropped quietly.
  virtual bool NamesCards() const { return false; }
};

using ReaderFactory = std::unique_ptr<ImportReader> (*)();

std::unique_ptr<ImportReader> MakeCsvReader();
std::unique_ptr<ImportReader> MakeV1Reader();
std::unique_ptr<ImportReader> MakeAlmailReader();
std::unique_ptr<ImportReader> MakeEdMaxReader();
std::unique_ptr<ImportReader> MakeDatulaReader();
std::unique_ptr<ImportReader> MakeVcardReader();
std::unique_ptr<ImportReader> MakeLdifReader();

enum class InputKind {
  Columns,  // a CSV file with the mapping rows
  File,     // a file shown in the memo, asked for when the template is chosen
  Folder,   // a folder of address files
};

struct ImportTemplate {
  const char* Caption;
  const char* Filter;  // for the file dialog
  InputKind Input;
  const int* Table;   // Columns: (source, target) pairs ended by -1, or none
  bool V1Home;        // Folder: starts in the version-1 client's book folder
  ReaderFactory Make;
};

inline constexpr int kTemplateCount = 9;
extern const std::array<ImportTemplate, kTemplateCount> kTemplates;

// (source column, target index) pairs ended by a negative source column.
extern const int kOe4Table[];
extern const int kNs4Table[];

// The "*.adr" files of a folder in the order the system lists them.
std::vector<std::string> AdrFiles(const std::string& folder);

}  // namespace imp
