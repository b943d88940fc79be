/*
 * Reads and writes line files through raw descriptors with their own buffers. TextReader fills
 * buf_ a chunk at a time and hands out views into it, copying into carry_ only when a line spans
 * chunks; skipLf_ carries a CR at a chunk's end over to the next Fill so its LF is still skipped.
 * TextWriter collects bytes in buf_ and writes them out once they pass the flush size, or on
 * Flush, Sync and Close. It records the first failure, after which buffered bytes are dropped and
 * each step reports false.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/IoFault.h"

namespace plat {

namespace {
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kWriteFlush = 256 * 1024;
}  // namespace

TextReader::~TextReader() { Close(); }

bool TextReader::Open(const std::string& diskPath) {
  Close();
  fd_ = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  // OpenBytes may have left buf_ at any size, and Fill reads up to buf_.size(), so the buffer is
  // set back to one chunk.
  buf_.resize(kChunk);
  pos_ = end_ = 0;
  eof_ = failed_ = skipLf_ = false;
  carry_.clear();
  return true;
}

void TextReader::OpenBytes(std::string bytes) {
  Close();
  buf_ = std::move(bytes);
  pos_ = 0;
  end_ = buf_.size();
  eof_ = true;
  failed_ = skipLf_ = false;
  carry_.clear();
  // Bytes from the first 0x1A on are never read: end_ stops there, and eof_ already keeps Fill
  // from reading.
  if (const void* z = std::memchr(buf_.data(), 0x1A, end_))
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.data());
}

int TextReader::PeekByte() const noexcept {
  // After a CR at a chunk's end, the next byte may be an LF to skip rather than the start of a
  // line, so nothing is promised.
  if (skipLf_) return kUnknown;
  if (pos_ < end_) return static_cast<unsigned char>(buf_[pos_]);
  return eof_ ? kEndOfFile : kUnknown;
}

void TextReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextReader::Fill() {
  // Also covers a descriptor already closed after a 0x1A, and bytes given to OpenBytes.
  if (eof_ || fd_ < 0) return false;
  pos_ = 0;
  end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      eof_ = true;
      return false;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    end_ = static_cast<std::size_t>(n);
    break;
  }
  if (const void* z = std::memchr(buf_.data(), 0x1A, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.data());
    eof_ = true;
    // The rest of the file is never read, so the descriptor is closed at once; buf_ keeps the
    // bytes before the 0x1A.
    Close();
  }
  return true;
}

bool TextReader::ReadLine(std::string_view& line) {
  // Clearing carry_ here ends any view the previous call returned into it.
  carry_.clear();
  bool haveCarry = false;
  for (;;) {
    if (pos_ >= end_ && !Fill()) {
      // End of the source: a partial line still counts as a line.
      if (haveCarry) {
        line = carry_;
        return true;
      }
      return false;
    }
    if (skipLf_) {
      skipLf_ = false;
      // Skips the LF after a CR that ended the previous chunk; any other byte starts the next line
      // as usual.
      if (buf_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    const char* start = buf_.data() + pos_;
    const std::size_t avail = end_ - pos_;
    const void* cr = std::memchr(start, '\r', avail);
    if (cr) {
      const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
      // Only CR is searched, so a lone LF stays inside the line. For a chunk "ab\r" with pos_ 0,
      // len is 2 and pos_ becomes 3 = end_, so skipLf_ is set.
      pos_ += len + 1;
      if (pos_ < end_) {
        if (buf_[pos_] == '\n') ++pos_;
      } else {
        skipLf_ = true;
      }
      if (haveCarry) {
        carry_.append(start, len);
        line = carry_;
      } else {
        // The view points into buf_ and stays valid until the next Fill overwrites it.
        line = std::string_view(start, len);
      }
      return true;
    }
    // No CR in the rest of this chunk: keep it and read on.
    carry_.append(start, avail);
    haveCarry = true;
    pos_ = end_;
  }
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) Close();
}

bool TextWriter::Create(const std::string& diskPath, bool exclusive) {
  if (fd_ >= 0) Close();
  path_ = diskPath;
  owned_ = true;
  failed_ = false;
  error_ = 0;
  buf_.clear();
  if (io::Fault(io::Op::Create, diskPath) != 0) return false;
  // exclusive adds O_EXCL, so open fails when the file exists; otherwise O_TRUNC empties an
  // existing file.
  fd_ = ::open(diskPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), 0666);
  return fd_ >= 0;
}

void TextWriter::Attach(int fd) {
  if (fd_ >= 0) Close();
  path_.clear();
  fd_ = fd;
  owned_ = false;
  failed_ = false;
  error_ = 0;
  buf_.clear();
}

void TextWriter::Fail(int err) {
  // Only the first error is kept, and an errno of 0 is recorded as EIO, so Error() is nonzero
  // after any failure.
  if (!failed_) error_ = err != 0 ? err : EIO;
  failed_ = true;
}

void TextWriter::Write(std::string_view bytes) {
  buf_.append(bytes);
  MaybeFlush();
}

void TextWriter::WriteLine(std::string_view line) {
  buf_.append(line);
  buf_.append("\r\n", 2);
  MaybeFlush();
}

void TextWriter::MaybeFlush() {
  if (buf_.size() >= kWriteFlush) FlushBuffer();
}

bool TextWriter::FlushBuffer() {
  std::size_t done = 0;
  // Loops over partial writes until all of buf_ is out; EINTR retries the same write.
  while (done < buf_.size() && !failed_) {
    if (fd_ < 0) {
      Fail(EBADF);
      break;
    }
    if (const int err = io::Fault(io::Op::Write, path_)) {
      Fail(err);
      break;
    }
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The buffer is cleared even after a failure, so the failed bytes are not written later.
  buf_.clear();
  return !failed_;
}

bool TextWriter::Sync() {
  FlushBuffer();
  // Fail keeps the first errno, so EBADF is recorded only when nothing failed before.
  if (failed_ || fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  if (!io::SyncEnabled()) return true;
  // When the hook fires, Fault has already set errno to its value, so Fail records that value.
  if (io::Fault(io::Op::Flush, path_) != 0 || ::fsync(fd_) != 0) Fail(errno);
  return !failed_;
}

bool TextWriter::Close() {
  FlushBuffer();
  // An attached descriptor is flushed but left open.
  if (fd_ >= 0 && owned_) {
    if (::close(fd_) != 0) Fail(errno);
  }
  fd_ = -1;
  return !failed_;
}

}  // namespace plat
