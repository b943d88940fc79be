// The vCard reader of the import dialog (template 8): one item per card,
// its CATEGORIES as groups below "(New Imported)".
#include <optional>

#include "exchange/VcardMap.h"
#include "import/CsvImportLogic.h"
#include "import/ImportReader.h"

namespace imp {

namespace {

class VcardFileReader final : public ImportReader {
 public:
  OpenResult Open(const ReaderInput& in) override {
    bytes_ = in.Bytes;
    // UTF-16 was read as UTF-8.
    const Encoding wanted = in.Utf16 ? Encoding::Utf8 : in.Wanted;
    chosen_ = wanted != Encoding::Auto ? wanted : DetectEncoding(bytes_.substr(0, 1 << 20));
    reader_.emplace(bytes_, wanted);
    // The first card is read once: here, to tell a vCard file from any
    // other, and handed out by the first Next.
    if (!reader_->Next(card_)) {
      problem_ = in.FileName + "\r\nNo vCard (BEGIN:VCARD) in this file.";
      return OpenResult::Refused;
    }
    held_ = true;
    return OpenResult::Ready;
  }

  std::string Problem() const override { return problem_; }

  bool Next(ImportItem& item) override {
    if (!held_ && !reader_->Next(card_)) return false;
    held_ = false;
    item.Card = std::move(card_.Card);
    for (const std::string& cat : card_.Categories) AppendGroupPath(cat, item.Groups.emplace_back());
    return true;
  }

  Encoding Chosen() const override { return chosen_; }
  std::uint64_t Done() const override { return reader_ ? reader_->Offset() : 0; }
  std::uint64_t Total() const override { return bytes_.size(); }
  // Cards are big (photos): the bar moves more often.
  unsigned TickEvery() const override { return 256; }
  bool NamesCards() const override { return true; }

 private:
  std::string_view bytes_;
  Encoding chosen_ = Encoding::Cp932;
  std::optional<exch::VcardReader> reader_;
  exch::VcardCard card_;
  bool held_ = false;
  std::string problem_;
};

}  // namespace

std::unique_ptr<ImportReader> MakeVcardReader() { return std::make_unique<VcardFileReader>(); }

}  // namespace imp
