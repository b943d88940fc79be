// The Datula file reader. Input: encoding byte, then the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"

// Writes every byte after the first to a scratch file, imports it through the form with template 6
// and the encoding the first byte picks, and, on the hashed sample, checks that the imported cards
// survive saving; an empty input returns -1 so it is not kept.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const std::string path = fuzzsupport::Scratch() + "datula.dat";
  fuzzsupport::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzzsupport::ImportBench bench(6, fuzzsupport::PickEncoding(data[0]));
  bench.form.FileChosen(path);
  bench.form.ExectClick();
  if (fuzzsupport::CheckSaving(data, size)) bench.CheckCardsSurviveSaving("Datula import");
  return 0;
}
