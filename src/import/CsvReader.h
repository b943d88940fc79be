// The CSV reader of templates 1-3: one card per record, its columns put into
// the card as the mapping rows say (CsvImportLogic.h does the parsing).
#pragma once

#include <string>
#include <vector>

#include "import/ImportReader.h"

namespace imp {

class CsvReader final : public ImportReader {
 public:
  OpenResult Open(const ReaderInput& in) override;
  bool Next(ImportItem& item) override;
  int Preview(int n, std::vector<std::string>& fields) override;
  Encoding Chosen() const override { return file_.Chosen(); }
  std::uint64_t Done() const override { return file_.BytesRead(); }
  std::uint64_t Total() const override { return file_.Size(); }

 private:
  // One record: a line, with the lines a quoted field runs over.
  bool ReadRecord(std::string& record);

  ImportFile file_;
  const std::vector<MappingRow>* rows_ = nullptr;
  std::string record_, more_;
  std::vector<std::string> fields_;
  bool first_ = true;
};

}  // namespace imp
