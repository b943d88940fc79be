// The vCard reader: the line syntax and the mapping in memory (on a sample
// of inputs also the export of the cards: read, write, read, write gives the
// same bytes, and the import run over the same bytes as a file). Input:
// encoding byte, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/VcardMap.h"
#include "exchange/VcardSyntax.h"
#include "import/ImportFormLogic.h"

namespace {

// The import leaves out a card whose address holds a control byte.
bool ImportKeeps(const store::TAddrRec& c) {
  auto clean = [](std::string_view v) {
    for (const char ch : v)
      if (static_cast<unsigned char>(ch) < 0x20) return false;
    return true;
  };
  if (!clean(c.PrefEmail)) return false;
  for (const store::TCardRec& e : c.Email)
    for (std::string_view v : e.Values)
      if (!clean(v)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const imp::Encoding enc = fuzzsupport::PickEncoding(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  exch::VLineReader lines(bytes);
  exch::VLine line;
  while (lines.Next(line)) {
    line.Types();
    for (const char sep : {'\0', ';', ','})
      exch::SplitValue(line.Value, sep, lines.Version, (data[0] & 0x80) != 0);
    if (line.QuotedPrintable()) exch::DecodeQuotedPrintable(line.Value);
  }
  exch::VcardReader reader(bytes, enc);
  exch::VcardCard card;
  std::size_t last = 0;
  // On a sample, the cards as the import keeps them are exported and read
  // again: every card written is one card read.
  const bool write = fuzzsupport::CheckSaving(data, size);
  constexpr exch::VcardVersion kVersions[] = {exch::VcardVersion::V21, exch::VcardVersion::V30,
                                              exch::VcardVersion::V40};
  const exch::VcardVersion version = kVersions[(data[0] >> 2) % 3];
  std::string written;
  std::size_t cards = 0;
  while (reader.Next(card)) {
    // Every card moves the reader on: no input can make it stand still.
    if (reader.Offset() < last) std::abort();
    last = reader.Offset();
    exch::CardName(*card.Card);
    if (!write) continue;
    imp::ScrubLoss(*card.Card);
    if (!ImportKeeps(*card.Card)) continue;
    exch::AppendVcard(written, *card.Card, card.Categories, version);
    ++cards;
  }
  if (write) {
    // Read again and written again in the same version, the same bytes:
    // nothing the export writes reads back as something else.
    exch::VcardReader again(written, imp::Encoding::Utf8);
    std::string rewritten;
    std::size_t read = 0;
    while (again.Next(card)) {
      ++read;
      imp::ScrubLoss(*card.Card);
      if (!ImportKeeps(*card.Card)) continue;
      exch::AppendVcard(rewritten, *card.Card, card.Categories, version);
    }
    if (read != cards || rewritten != written) {
      std::fprintf(stderr, "%zu cards written as vCard %d, %zu read back\n", cards, static_cast<int>(version), read);
      fuzzsupport::PrintEscaped("input", bytes);
      fuzzsupport::PrintEscaped("written", written);
      fuzzsupport::PrintEscaped("read and written again", rewritten);
      fuzzsupport::PrintFirstDifference(written, rewritten);
      std::abort();
    }
  }

  // The import run (a file, the frame, a book) costs several times the
  // reading above, which every input gets: it runs on the sample too.
  if (!write) return 0;
  const std::string path = fuzzsupport::Scratch() + "in.vcf";
  fuzzsupport::WriteFile(path, bytes);
  fuzzsupport::ImportBench bench(7, enc);
  bench.form.FileChosen(path);
  bench.form.ExectClick();
  bench.CheckCardsSurviveSaving("vCard import");
  return 0;
}
