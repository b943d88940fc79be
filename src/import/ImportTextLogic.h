// Reading the foreign files of an import: line ends, the encoding choice and
// the conversion of UTF-8 text into the CP932 bytes every card holds (the
// conversions are platform/TextCodec.h; the import names them here).
//
// Characters CP932 cannot hold become the byte kLostChar (0x7F, which is
// never part of a CP932 character and never stands in real text) so that the
// importer can tell, field by field, where something was lost; it reports
// those fields and writes "?" in their place (ScrubLoss).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace imp {

using plat::text::DecodeUtf16;
using plat::text::DetectEncoding;
using plat::text::Encoding;
using plat::text::kLostChar;
using plat::text::Utf8ToCp932;
using plat::text::ValidUtf8;

// The name shown in the dialog: "Shift-JIS", "UTF-8" ("Auto" only for the
// setting, never for what was chosen).
const char* EncodingName(Encoding e);

// The most an import reads: a bigger file is refused, a pipe stops there.
inline constexpr std::uint64_t kMaxImportBytes = std::uint64_t{1} << 30;

// Reads the whole input of an import into bytes: a regular file or a pipe
// (FIFO) only, opened without blocking so that a FIFO without a writer reads
// as empty, then read to its end. A UTF-16 text (byte-order mark FF FE or
// FE FF) comes back as UTF-8 with its byte-order mark, and utf16 is set.
// Returns nullptr, or the short phrase that tells why nothing was read
// (a folder, a device, too large, an open or read error).
const char* ReadImportInput(const std::string& path, std::string& bytes, bool& utf16,
                            std::uint64_t limit = kMaxImportBytes);

// An import text read line by line from memory. A line ends at CR LF, CR CR LF,
// CR or LF; a byte 0x1A ends the file. UTF-8 lines (a leading byte-order mark
// skipped) come back as CP932; UTF-16 text is read as UTF-8.
class ImportFile {
 public:
  ImportFile() = default;
  ImportFile(const ImportFile&) = delete;
  ImportFile& operator=(const ImportFile&) = delete;

  // path is CP932 (the program's paths); reads it whole (ReadImportInput);
  // false, with Problem() set, when that fails.
  bool Open(const std::string& path, Encoding wanted);
  void OpenBytes(std::string bytes, Encoding wanted);
  // Reads bytes the caller keeps alive and unchanged until Close.
  // utf16: the bytes were UTF-16 (ReadImportInput), so they are UTF-8.
  void OpenView(std::string_view bytes, Encoding wanted, bool utf16 = false);
  // The next line in CP932; false at the end (or after a failed Open).
  bool ReadLine(std::string& line);
  bool Failed() const noexcept { return problem_ != nullptr; }  // Open failed
  const char* Problem() const noexcept { return problem_; }
  void Close();

  Encoding Chosen() const noexcept { return chosen_; }
  bool HasBom() const noexcept { return bom_; }
  std::uint64_t BytesRead() const noexcept { return pos_; }
  std::uint64_t Size() const noexcept { return text_.size(); }
  std::size_t LostChars() const noexcept { return lost_; }

 private:
  std::string own_;
  std::string_view text_;
  std::size_t pos_ = 0;
  bool bom_ = false;
  Encoding chosen_ = Encoding::Cp932;
  std::size_t lost_ = 0;
  const char* problem_ = nullptr;
  std::string raw_;
};

}  // namespace imp
