#include "import/ImportTextLogic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/LineEnds.h"

namespace imp {

namespace {

// How much of a file Auto looks at: enough for any real address book's
// first non-ASCII text, little enough for an instant preview of a huge file.
constexpr std::size_t kSniff = 1 << 20;

}  // namespace

const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::Auto: return "Auto";
    case Encoding::Cp932: return "Shift-JIS";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf16: return "UTF-16";
    case Encoding::Cp1252: return "Windows-1252";
  }
  return "";
}

namespace {

// Why a path cannot be an import's input, before it is opened: opening a
// device may have effects of its own, and reading one may never end.
const char* NotReadable(const struct stat& st, std::uint64_t limit) {
  if (S_ISDIR(st.st_mode)) return "This is a folder, not a file";
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uint64_t>(st.st_size) > limit) return "File too large (over 1 GiB)";
    return nullptr;
  }
  if (S_ISFIFO(st.st_mode)) return nullptr;
  return "Not a file (a device or socket)";
}

}  // namespace

const char* ReadImportInput(const std::string& path, std::string& bytes, bool& utf16, std::uint64_t limit) {
  bytes.clear();
  utf16 = false;
  const std::string disk = plat::fs::ToDiskPath(path);
  struct stat st {};
  if (::stat(disk.c_str(), &st) != 0) return "File open error";
  if (const char* why = NotReadable(st, limit)) return why;
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none
  // comes; with it the open returns at once.
  const int fd = ::open(disk.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "File open error";
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // The path may have been replaced between the two looks.
  if (::fstat(fd, &st) != 0) return "File open error";
  if (const char* why = NotReadable(st, limit)) return why;
  // Now blocking reads: a pipe whose writer is slow is read to its end,
  // while a FIFO that has no writer reads as empty at once.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return "File read error";
  constexpr std::size_t kStep = 1 << 16;
  // Room for the file and the read that finds its end, so that a big file
  // is never copied to grow the buffer.
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size) + kStep);
  for (;;) {
    const std::size_t old = bytes.size();
    if (bytes.capacity() - old < kStep) bytes.reserve(std::max(bytes.capacity() * 2, old + kStep));
    bytes.resize(old + kStep);
    ssize_t n;
    do {
      n = ::read(fd, bytes.data() + old, kStep);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      bytes.clear();
      return "File read error";
    }
    bytes.resize(old + static_cast<std::size_t>(n));
    if (n == 0) break;
    if (bytes.size() > limit) {
      // A pipe, or a file that grew after it was measured.
      bytes.clear();
      bytes.shrink_to_fit();
      return "File too large (over 1 GiB)";
    }
  }
  utf16 = DecodeUtf16(bytes);
  return nullptr;
}

void ImportFile::Close() {
  own_.clear();
  own_.shrink_to_fit();
  text_ = {};
  pos_ = 0;
}

bool ImportFile::Open(const std::string& path, Encoding wanted) {
  Close();
  std::string bytes;
  bool utf16 = false;
  if (const char* why = ReadImportInput(path, bytes, utf16)) {
    lost_ = 0;
    bom_ = false;
    problem_ = why;
    return false;
  }
  own_.swap(bytes);
  OpenView(own_, wanted, utf16);
  return true;
}

void ImportFile::OpenBytes(std::string bytes, Encoding wanted) {
  Close();
  const bool utf16 = DecodeUtf16(bytes);
  own_.swap(bytes);
  OpenView(own_, wanted, utf16);
}

void ImportFile::OpenView(std::string_view bytes, Encoding wanted, bool utf16) {
  text_ = bytes;
  pos_ = 0;
  lost_ = 0;
  problem_ = nullptr;
  bom_ = false;
  if (utf16)
    chosen_ = Encoding::Utf8;
  else if (wanted == Encoding::Auto)
    chosen_ = DetectEncoding(text_.substr(0, kSniff));
  else
    chosen_ = wanted;
  // A byte-order mark is never text, whatever encoding was asked for.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
    bom_ = true;
    pos_ = 3;
  }
}

bool ImportFile::ReadLine(std::string& line) {
  line.clear();
  if (pos_ >= text_.size()) return false;
  std::size_t i = pos_;
  const char* base = text_.data();
  const std::size_t n = text_.size();
  while (i < n && base[i] != '\r' && base[i] != '\n' && base[i] != '\x1a') ++i;
  if (i < n && base[i] == '\x1a') {
    // The end-of-file byte: the text before it is the last line.
    text_ = text_.substr(0, i);
    if (i == pos_) return false;
  }
  raw_.assign(base + pos_, i - pos_);
  pos_ = i + plat::LineEndAt(text_, i);
  if (chosen_ == Encoding::Utf8)
    lost_ += Utf8ToCp932(raw_, line);
  else
    line.swap(raw_);
  return true;
}

}  // namespace imp
