// The LDIF reader: the import run into a book, whose cards must
// survive saving, and, on a hashed sample of inputs, the round trip in
// memory: read, write, read, write gives the same bytes twice (the cards as
// the import would hold them, with their lists).
// Input: the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "exchange/LdifMap.h"
#include "import/ImportFormLogic.h"

namespace {

// The cards and lists of an LDIF file written again.
std::string Rewrite(std::string_view bytes) {
  exch::LdifReader reader(bytes);
  std::string out;
  // By DN: two cards may write one DN (same name and address) while only
  // one of them was named by a list; read back, both are its members.
  std::map<std::string, std::set<std::string>> members;
  exch::LdifCard card;
  std::size_t last = 0;
  while (reader.Next(card)) {
    // Every card moves the reader on: no input can make it stand still.
    if (reader.Offset() < last) std::abort();
    last = reader.Offset();
    imp::ScrubLoss(*card.Card);  // what the import keeps of the card
    const std::string dn = exch::AppendLdifCard(out, *card.Card);
    for (const std::string& g : card.Groups) members[g].insert(dn);
  }
  for (const std::string& g : reader.Groups()) {
    const std::set<std::string>& of = members[g];
    const std::vector<std::string_view> dns(of.begin(), of.end());
    exch::AppendLdifGroup(out, g, dns);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The round trip writes and reads twice what the import reads once: on
  // the hashed sample, like saving. The import below reads every input.
  if (fuzzsupport::CheckSaving(data, size)) {
    const std::string once = Rewrite(bytes);
    if (Rewrite(once) != once) std::abort();
  }

  const std::string path = fuzzsupport::Scratch() + "in.ldif";
  fuzzsupport::WriteFile(path, bytes);
  fuzzsupport::ImportBench bench(8, imp::Encoding::Auto);
  bench.form.FileChosen(path);
  bench.form.ExectClick();
  if (fuzzsupport::CheckSaving(data, size)) bench.CheckCardsSurviveSaving("LDIF import");
  return 0;
}
