// The address-file reader and writer: whatever the bytes, reading and
// writing twice gives the same file and the same number of cards; and the
// reader of a file on disk (as the book loads it) reads the same cards as
// the reader of bytes in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string written = fuzzsupport::CheckRoundTrip(input, "address file");

  const std::string path = fuzzsupport::Scratch() + "Address.bab";
  fuzzsupport::WriteFile(path, input);
  fuzzsupport::Collector fromDisk;
  if (store::ReadAddressFile(fromDisk, path) != store::ReadResult::Ok) {
    std::fprintf(stderr, "an address file on disk could not be read\n");
    std::abort();
  }
  if (fromDisk.Write() != written) {
    std::fprintf(stderr, "the file on disk reads otherwise than its bytes in memory\n");
    fuzzsupport::PrintEscaped("input", input);
    fuzzsupport::PrintFirstDifference(written, fromDisk.Write());
    std::abort();
  }
  store::BlockHash(input);
  return 0;
}
