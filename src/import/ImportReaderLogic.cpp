// The templates of the import dialog, one row each, and what every reader
// shares.
#include "import/ImportReader.h"

#include "platform/FileSystem.h"

namespace imp {

// Read two at a time as (source column, target index), so the first pair sends column 0 to target
// 3; the pair -1, -1 ends the table.
const int kOe4Table[] = {0,  3,  1,  9,  2,  2,  13, 10, 15, 11, 14, 12, 12, 13, 11, 14, 23, 15,
                         20, 16, 22, 17, 17, 18, 16, 28, 18, 19, 21, 7,  5,  21, 7,  22, 6,  23,
                         4,  24, 3,  25, 8,  26, 9,  19, 10, 28, -1, -1};

// Pairs need not follow source order: column 7 comes before column 3 here.
const int kNs4Table[] = {0, 3,  1,  4, 2,  5,  7,  7,  3,  8,  10, 10, 11, 11, 5,  12, 4,
                         13, 9, 14, 6, 2, 16, 9, 12, 18, 14, 26, 13, 19, 17, 20, -1, -1};

namespace {

constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv";

}  // namespace

// One row per dialog template, in the order the dialog shows them. It has nine rows to match
// kTemplateCount; a missing row would still compile as a zeroed row with a null Make.
const std::array<ImportTemplate, kTemplateCount> kTemplates = {{
    {"&1) Any CSV File", kCsvFilter, InputKind::Columns, nullptr, false, MakeCsvReader},
    {"&2) Outlook Express Ver4", kCsvFilter, InputKind::Columns, kOe4Table, false, MakeCsvReader},
    {"&3) Netscape Comunicator Ver4", kCsvFilter, InputKind::Columns, kNs4Table, false, MakeCsvReader},
    {"&4) Ostra! Ver1.xx", kCsvFilter, InputKind::Folder, nullptr, true, MakeV1Reader},
    {"&5) AL-MAIL32", "ALMAIL files (Address;*.adr)|Address;*.adr", InputKind::File, nullptr, false,
     MakeAlmailReader},
    {"&6) EdMax", kCsvFilter, InputKind::Folder, nullptr, false, MakeEdMaxReader},
    {"&7) Datula", "Datula Address Files (*.*)|*.*", InputKind::File, nullptr, false, MakeDatulaReader},
    {"&8) vCard File", "vCard files (*.vcf;*.vcard)|*.vcf;*.vcard", InputKind::File, nullptr, false,
     MakeVcardReader},
    {"&9) LDIF File", "LDIF files (*.ldif;*.ldi)|*.ldif;*.ldi", InputKind::File, nullptr, false, MakeLdifReader},
}};

// Run reuses one item for every Next and clears it after each Take, so no field may carry over to
// the next record.
void ImportItem::Clear() {
  Card.reset();
  Groups.clear();
  Later.reset();
  GroupNick.reset();
  Error.clear();
  Failed = false;
  SkipName.clear();
  SkipReason.clear();
  Skipped.clear();
}

// This default suits formats without records to map: it leaves fields empty and returns -1.
int ImportReader::Preview(int, std::vector<std::string>& fields) {
  fields.clear();
  return -1;
}

// Only files matching "*.adr" are listed; a folder without any gives an empty list.
std::vector<std::string> AdrFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const plat::fs::DirEntry& e : plat::fs::List(folder, "*.adr", plat::fs::Kind::Files)) names.push_back(e.name);
  return names;
}

}  // namespace imp
