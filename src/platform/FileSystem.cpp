/*
 * Maps the program's CP932 paths to UTF-8 disk names one component at a time, and wraps the POSIX
 * calls for stat, listing, deleting, renaming and making folders. Every path-taking function
 * converts with ToDiskPath before it touches the disk, and List converts each name back with
 * FromDiskName. List then filters names with a Windows-style wildcard match: MatchPattern turns
 * the pattern and the name into units and gives negative codes to the wildcards. Matcher then
 * solves the match by memoised recursion over a pattern position and a name position. Rename and
 * RenameDir go through RenameNoReplace, so an existing target is never overwritten.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/IoFault.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace plat::fs {

namespace {

using text::IsAscii;

// Names convert whole or not at all (TextCodec.h).
bool Utf8ToCp932(std::string_view in, std::string& out) { return text::Utf8ToCp932Strict(in, out); }

// With BadCp932::Fail the codec returns zero only when the whole input converted; any other result
// counts as not CP932.
bool Cp932ToUtf8(std::string_view in, std::string& out) {
  return text::Cp932ToUtf8(in, out, text::BadCp932::Fail) == 0;
}

// lstat does not follow links, so a dangling symbolic link still counts as existing here.
bool LinkExists(const std::string& disk) {
  struct stat st {};
  return ::lstat(disk.c_str(), &st) == 0;
}

bool StatDisk(const std::string& disk, struct stat& st) { return ::stat(disk.c_str(), &st) == 0; }

// For example, 2 seconds and 5 nanoseconds give 2000000005.
std::int64_t MtimeNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Converts every component between the separators with f(prefixSoFar, comp).
template <typename F>
std::string MapComponents(const std::string& path, F f) {
  std::string out;
  // The reservation is only a guess: a two-byte CP932 character usually becomes three UTF-8 bytes.
  out.reserve(path.size() + path.size() / 2);
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = path.find('/', i);
    // A leading '/' gives an empty first component and a trailing '/' an empty last one; both are
    // ASCII and pass through unchanged. f is handed the output built so far, so it sees the prefix
    // already in disk form, ending with '/'.
    const std::string comp = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
    out += IsAscii(comp) ? comp : f(out, comp);
    if (j == std::string::npos) break;
    out += '/';
    i = j + 1;
  }
  return out;
}

// rename() that refuses to replace an existing target. renameat2 makes the
// check atomic; file systems without it get a check before the rename.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE makes the existence check and the rename one step, failing with EEXIST when
  // to exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only EINVAL and ENOSYS fall back to the two-step path; every other error, EEXIST included, is
  // a failure.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (LinkExists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Pattern tokens: characters are their byte (ASCII upper-cased) or
// lead * 256 + trail; wildcards are negative.
constexpr int kStar = -1;
constexpr int kDosStar = -2;  // '*' before '.'
constexpr int kDosQm = -3;    // '?'
constexpr int kDosDot = -4;   // '.' before a wildcard or at the end

// Lead bytes are at least 0x81, so a double-byte unit is at least 0x8100; it can never equal a
// single byte or a negative wildcard code. A lead byte at the very end stays a unit on its own.
std::vector<int> Units(std::string_view s) {
  std::vector<int> u;
  u.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (sjis::IsLead(c) && i + 1 < s.size()) {
      u.push_back(c * 256 + static_cast<unsigned char>(s[++i]));
    } else {
      u.push_back(static_cast<unsigned char>(sjis::UpperChar(static_cast<char>(c))));
    }
  }
  return u;
}

// memo_ has one cell for each pair of pattern position 0..P and name position 0..N, so each pair
// is computed at most once.
class Matcher {
 public:
  Matcher(std::vector<int> pat, std::vector<int> name)
      : pat_(std::move(pat)), name_(std::move(name)), memo_((pat_.size() + 1) * (name_.size() + 1), 0) {
    // lastDot_ stays N when the name has no '.', and then kDosStar has no limit of its own.
    lastDot_ = name_.size();
    for (std::size_t i = name_.size(); i-- > 0;) {
      if (name_[i] == '.') {
        lastDot_ = i;
        break;
      }
    }
  }

  bool Match(std::size_t p, std::size_t n) {
    char& m = memo_[p * (name_.size() + 1) + n];
    if (m == 0) m = Compute(p, n) ? 1 : 2;
    return m == 1;
  }

 private:
  bool Compute(std::size_t p, std::size_t n) {
    const std::size_t N = name_.size();
    if (p == pat_.size()) return n == N;
    switch (pat_[p]) {
      case kStar:
        // Tries every split, from the star matching nothing to it matching the rest of the name.
        for (std::size_t k = n; k <= N; ++k) {
          if (Match(p + 1, k)) return true;
        }
        return false;
      case kDosStar: {
        // May not swallow the last '.' of the name.
        const std::size_t limit = (lastDot_ < N && lastDot_ >= n) ? lastDot_ : N;
        for (std::size_t k = n; k <= limit; ++k) {
          if (Match(p + 1, k)) return true;
        }
        return false;
      }
      case kDosQm:
        if (n == N || name_[n] == '.') {
          std::size_t q = p;
          while (q < pat_.size() && pat_[q] == kDosQm) ++q;
          return Match(q, n);
        }
        return Match(p + 1, n + 1);
      case kDosDot:
        // At the end of the name the dot matches nothing. With "abc.*" against "ABC", the dot
        // matches at 3 and the star matches the empty rest.
        if (n == N) return Match(p + 1, n);
        return name_[n] == '.' && Match(p + 1, n + 1);
      default:
        // Both sides were upper-cased in Units, which is what makes ASCII letters compare without
        // regard to case.
        return n < N && name_[n] == pat_[p] && Match(p + 1, n + 1);
    }
  }

  std::vector<int> pat_;
  std::vector<int> name_;
  std::vector<char> memo_;  // 0 unknown, 1 match, 2 no match
  std::size_t lastDot_;
};

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view name) {
  // A shortcut that matches every name without building the tables.
  if (pattern == "*.*" || pattern == "*") return true;
  std::vector<int> raw = Units(pattern);
  std::vector<int> pat(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const int next = i + 1 < raw.size() ? raw[i + 1] : 0;
    switch (raw[i]) {
      // A double-byte unit never equals '*', '?' or '.', so only single bytes become wildcards.
      case '*': pat[i] = next == '.' ? kDosStar : kStar; break;
      case '?': pat[i] = kDosQm; break;
      case '.': pat[i] = (next == '*' || next == '?' || next == 0) ? kDosDot : '.'; break;
      default: pat[i] = raw[i];
    }
  }
  Matcher m(std::move(pat), Units(name));
  return m.Match(0, 0);
}

std::string FromDiskName(const std::string& diskName) {
  if (IsAscii(diskName)) return diskName;
  std::string cp, back;
  // The name converts only if the round trip gives the very same bytes; otherwise List shows the
  // raw disk bytes.
  if (Utf8ToCp932(diskName, cp) && Cp932ToUtf8(cp, back) && back == diskName) return cp;
  return diskName;
}

std::string ToDiskName(const std::string& name) {
  if (IsAscii(name)) return name;
  std::string utf8;
  // A name that is not valid CP932 is used as raw bytes.
  return Cp932ToUtf8(name, utf8) ? utf8 : name;
}

std::string FromDiskPath(const std::string& diskPath) {
  return MapComponents(diskPath, [](const std::string&, const std::string& comp) { return FromDiskName(comp); });
}

std::string ToDiskPath(const std::string& path) {
  return MapComponents(path, [](const std::string& prefix, const std::string& comp) {
    std::string disk = ToDiskName(comp);
    // A component whose converted name is missing but whose raw bytes exist on disk keeps the raw
    // bytes. This is how a name that FromDiskName kept unconverted opens again. Each non-ASCII
    // component costs up to two lstat calls.
    if (disk != comp && !LinkExists(prefix + disk) && LinkExists(prefix + comp)) return comp;
    return disk;
  });
}

bool IsCp932Text(std::string_view text) {
  if (IsAscii(text)) return true;
  std::string utf8;
  return Cp932ToUtf8(text, utf8);
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (!StatDisk(ToDiskPath(path), st)) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<DirEntry> List(const std::string& folder, const std::string& pattern, Kind kind, bool* ok) {
  std::vector<DirEntry> out;
  if (ok) *ok = true;
  const std::string disk = ToDiskPath(folder);
  // An empty folder path means the current directory. When io::Fault returns true for the folder,
  // the result is the same as a folder that cannot be read.
  DIR* dir = io::Fault(io::Op::List, disk) ? nullptr : ::opendir(disk.empty() ? "." : disk.c_str());
  if (!dir) {
    if (ok) *ok = false;
    return out;
  }
  const int fd = ::dirfd(dir);
  for (;;) {
    // errno is cleared so that a null from readdir can tell the end of the folder from an error.
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) {
      if (errno != 0 && ok) *ok = false;
      break;
    }
    const std::string diskName = e->d_name;
    if (diskName == "." || diskName == "..") continue;
    std::string name = FromDiskName(diskName);
    // A converted name is CP932 by construction; a kept one may not be.
    const bool badName = name == diskName && !IsCp932Text(name);
    if (!MatchPattern(pattern, name)) continue;
    struct stat st {};
    // The first fstatat follows links; if it fails, the second stats the link itself, so a
    // dangling link is kept and counts as a file. Only when both fail is the entry skipped.
    if (::fstatat(fd, e->d_name, &st, 0) != 0 && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // removed while listing
    }
    const bool isDir = S_ISDIR(st.st_mode);
    if ((kind == Kind::Files && isDir) || (kind == Kind::Dirs && !isDir)) continue;
    out.push_back({std::move(name), isDir, badName, isDir ? 0 : static_cast<std::uint64_t>(st.st_size), MtimeNs(st),
                   static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }
  ::closedir(dir);
  return out;
}

namespace {
Stamp StampOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), MtimeNs(st)};
}
}  // namespace

std::optional<Stamp> StampOfDisk(const std::string& diskPath) {
  struct stat st {};
  if (!StatDisk(diskPath, st)) return std::nullopt;
  return StampOfStat(st);
}

std::optional<Stamp> StampOfFd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

std::string ErrorText(int err) {
  char buf[256];
  // The GNU strerror_r returns the text, which need not be in buf.
  return ::strerror_r(err, buf, sizeof buf);
}

std::optional<std::int64_t> ModTimeNs(const std::string& path) {
  struct stat st {};
  if (!StatDisk(ToDiskPath(path), st)) return std::nullopt;
  return MtimeNs(st);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return StatDisk(ToDiskPath(path), st);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatDisk(ToDiskPath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& path) {
  struct stat st {};
  return StatDisk(ToDiskPath(path), st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (!StatDisk(ToDiskPath(path), st) || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool Delete(const std::string& path) {
  const std::string disk = ToDiskPath(path);
  struct stat st {};
  // lstat is used, so a symbolic link to a folder is removed as a link, while a real folder is
  // refused.
  if (::lstat(disk.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(disk.c_str()) == 0;
}

bool Rename(const std::string& from, const std::string& to) {
  return RenameNoReplace(ToDiskPath(from), ToDiskPath(to));
}

bool MakeDirs(const std::string& path) {
  std::string disk = ToDiskPath(path);
  while (disk.size() > 1 && disk.back() == '/') disk.pop_back();
  if (disk.empty()) return false;
  // For "a/b/c/": the trailing '/' is trimmed, "a" and "a/b" are made, then "a/b/c". The search
  // starts at 1, so a leading '/' is never passed to mkdir. The stat at the end alone decides the
  // result.
  for (std::size_t i = disk.find('/', 1); i != std::string::npos; i = disk.find('/', i + 1)) {
    ::mkdir(disk.substr(0, i).c_str(), 0777);  // existing parents are fine
  }
  ::mkdir(disk.c_str(), 0777);
  struct stat st {};
  return StatDisk(disk, st) && S_ISDIR(st.st_mode);
}

bool RemoveDir(const std::string& path) { return ::rmdir(ToDiskPath(path).c_str()) == 0; }

bool RenameDir(const std::string& from, const std::string& to) {
  const std::string diskFrom = ToDiskPath(from);
  struct stat st {};
  // stat follows links, so a link to a folder also passes this check.
  if (!StatDisk(diskFrom, st) || !S_ISDIR(st.st_mode)) return false;
  return RenameNoReplace(diskFrom, ToDiskPath(to));
}

std::string CurrentDir() {
  std::vector<char> buf(256);
  // The buffer doubles only on ERANGE; any other error gives an empty result.
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  std::string dir = FromDiskPath(buf.data());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string ProgramDir() {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink neither ends the text with NUL nor reports truncation, so a result that fills the
    // buffer may be cut short and is read again with twice the room.
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string exe(buf.data(), static_cast<std::size_t>(n));
      const std::size_t slash = exe.rfind('/');
      if (slash == std::string::npos) return {};
      return FromDiskPath(exe.substr(0, slash + 1));
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace plat::fs
