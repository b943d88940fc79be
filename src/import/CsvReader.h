// The CSV reader of templates 1-3: one card per record, its columns put into
// the card as the mapping rows say. The designed templates (Outlook Express
// and Netscape 4) read comma-separated lines as they always did
// (CsvImportLogic.h); the "any CSV" template reads records of any delimiter
// and encoding (CsvDetectLogic.h, CsvLayoutLogic.h) and builds each card
// with CsvCardBuilder, so that the further targets apply.
#pragma once

#include <string>
#include <vector>

#include "import/CsvLayoutLogic.h"
#include "import/ImportReader.h"

namespace imp {

class CsvReader final : public ImportReader {
 public:
  OpenResult Open(const ReaderInput& in) override;
  bool Next(ImportItem& item) override;
  int Preview(int n, std::vector<std::string>& fields) override;
  Encoding Chosen() const override { return detect_ ? layout_->Chosen : file_.Chosen(); }
  std::uint64_t Done() const override { return detect_ ? pos_ : file_.BytesRead(); }
  std::uint64_t Total() const override { return detect_ ? layout_->Text().size() : file_.Size(); }

  const CsvLayout& Layout() const { return *layout_; }

 private:
  // One record: a line, with the lines a quoted field runs over, in CP932.
  bool ReadRecord(std::string& record);
  bool NextDesigned(ImportItem& item);
  bool NextDetected(ImportItem& item);
  // True when the first record is a header, not a card.
  bool SkipsFirst(const std::vector<std::string>& cells) const;

  bool detect_ = false;
  CsvLayout own_;
  const CsvLayout* layout_ = &own_;
  std::size_t pos_ = 0;
  std::vector<exch::ColumnTarget> columns_;  // per row of the mapping
  ImportFile file_;
  const std::vector<MappingRow>* rows_ = nullptr;
  std::string record_, more_;
  std::vector<std::string> fields_;
  bool first_ = true;
};

}  // namespace imp
