// The vCard reader: the line syntax and the mapping in memory (on a sample
// of inputs also the export of the cards and its reading), then the import
// run over the same bytes as a file. Input: encoding byte, then the file.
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
    exch::AppendVcard(written, *card.Card, card.Categories, version);
    ++cards;
  }
  if (write) {
    exch::VcardReader again(written, imp::Encoding::Utf8);
    std::size_t read = 0;
    while (again.Next(card)) ++read;
    if (read != cards) {
      std::fprintf(stderr, "%zu cards written as vCard %d, %zu read back\n", cards, static_cast<int>(version), read);
      fuzzsupport::PrintEscaped("input", bytes);
      fuzzsupport::PrintEscaped("written", written);
      std::abort();
    }
  }

  const std::string path = fuzzsupport::Scratch() + "in.vcf";
  fuzzsupport::WriteFile(path, bytes);
  fuzzsupport::ImportBench bench(7, enc);
  bench.form.FileChosen(path);
  bench.form.ExectClick();
  if (fuzzsupport::CheckSaving(data, size)) bench.CheckCardsSurviveSaving("vCard import");
  return 0;
}
