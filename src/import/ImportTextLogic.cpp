#include "import/ImportTextLogic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Iconv.h"

namespace imp {

namespace {

// How much of a file Auto looks at: enough for any real address book's
// first non-ASCII text, little enough for an instant preview of a huge file.
constexpr std::size_t kSniff = 1 << 20;

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when
// it is not a valid sequence (or is cut off by the end).
std::size_t Utf8Seq(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// Characters that text from other systems writes with the code points of
// JIS X 0208 while CP932 has them under the compatibility forms.
char32_t Cp932Alias(char32_t cp) {
  switch (cp) {
    case 0x301C: return 0xFF5E;  // wave dash
    case 0x2016: return 0x2225;  // double vertical line
    case 0x2212: return 0xFF0D;  // minus sign
    case 0x00A2: return 0xFFE0;  // cent
    case 0x00A3: return 0xFFE1;  // pound
    case 0x00AC: return 0xFFE2;  // not sign
    case 0x2014: return 0x2015;  // em dash
    default: return 0;
  }
}

std::string EncodeUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

}  // namespace

const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::Auto: return "Auto";
    case Encoding::Cp932: return "Shift-JIS";
    case Encoding::Utf8: return "UTF-8";
  }
  return "";
}

bool ValidUtf8(std::string_view s, bool truncatedOk) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = Utf8Seq(s, i, cp);
    if (len == 0) {
      // A sequence the sample's end cut off is judged by what is there.
      if (truncatedOk && s.size() - i < 4) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (b >= 0xC2 && b <= 0xF4 && s.size() - i < need) {
          bool cont = true;
          for (std::size_t k = i + 1; k < s.size(); ++k) cont = cont && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
          if (cont) return true;
        }
      }
      return false;
    }
    i += len;
  }
  return true;
}

Encoding DetectEncoding(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8;
  bool nonAscii = false;
  for (char c : head)
    if (static_cast<unsigned char>(c) >= 0x80) {
      nonAscii = true;
      break;
    }
  return nonAscii && ValidUtf8(head, true) ? Encoding::Utf8 : Encoding::Cp932;
}

std::size_t Utf8ToCp932(std::string_view in, std::string& out) {
  out.clear();
  thread_local plat::Iconv conv("CP932", "UTF-8");
  std::size_t lost = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // ASCII runs are the same bytes in both.
    std::size_t j = i;
    while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80) ++j;
    for (std::size_t k = i; k < j; ++k)
      if (in[k] != kLostChar) out.push_back(in[k]);
    i = j;
    if (i >= in.size()) break;
    // A run of valid non-ASCII sequences goes to iconv at once.
    std::size_t end = i;
    char32_t cp = 0;
    while (end < in.size()) {
      if (static_cast<unsigned char>(in[end]) < 0x80) break;
      const std::size_t len = Utf8Seq(in, end, cp);
      if (len == 0) break;
      end += len;
    }
    if (end > i) {
      i += conv.Run(in.substr(i, end - i), out);
      if (i >= end) continue;
    }
    // in[i] starts a character without a CP932 code, or an invalid byte.
    const std::size_t len = Utf8Seq(in, i, cp);
    if (len == 0) {
      out.push_back(kLostChar);
      ++lost;
      ++i;
      continue;
    }
    const char32_t alias = Cp932Alias(cp);
    if (!(alias && conv.Append(EncodeUtf8(alias), out))) {
      out.push_back(kLostChar);
      ++lost;
    }
    i += len;
  }
  return lost;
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

bool DecodeUtf16(std::string& bytes) {
  const bool le = bytes.compare(0, 2, "\xFF\xFE") == 0;
  const bool be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!le && !be) return false;
  thread_local plat::Iconv fromLe("UTF-8", "UTF-16LE");
  thread_local plat::Iconv fromBe("UTF-8", "UTF-16BE");
  plat::Iconv& conv = le ? fromLe : fromBe;
  std::string out = "\xEF\xBB\xBF";
  out.reserve(bytes.size() + bytes.size() / 2 + 3);
  const std::string_view in(bytes);
  // In steps, so that the conversion's scratch room stays small.
  constexpr std::size_t kStep = 1 << 20;
  std::size_t i = 2;
  while (i < in.size()) {
    const std::size_t n = std::min(kStep, in.size() - i);
    const std::size_t stepEnd = i + n;
    i += conv.Run(in.substr(i, n), out);
    if (i == stepEnd) continue;
    // A character cut by the step's end goes on in the next step.
    if (stepEnd < in.size() && stepEnd - i < 4) continue;
    // A code unit that is no character: one replacement character.
    out += "\xEF\xBF\xBD";
    i += std::min<std::size_t>(2, in.size() - i);
  }
  bytes.swap(out);
  return true;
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
  std::size_t next = i;
  if (i < text_.size()) {
    next = i + 1;
    if (base[i] == '\r' && next < text_.size() && base[next] == '\n') ++next;
  }
  pos_ = next;
  if (chosen_ == Encoding::Utf8)
    lost_ += Utf8ToCp932(raw_, line);
  else
    line.swap(raw_);
  return true;
}

bool ReadWholeText(const std::string& path, Encoding wanted, std::string& text, Encoding* chosen) {
  ImportFile f;
  text.clear();
  if (!f.Open(path, wanted)) return false;
  std::string line;
  while (f.ReadLine(line)) {
    text += line;
    text += "\r\n";
  }
  if (chosen) *chosen = f.Chosen();
  return !f.Failed();
}

}  // namespace imp
