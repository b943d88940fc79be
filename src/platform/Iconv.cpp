/*
 * Wraps one iconv descriptor. Run converts as far as the input allows and grows the output string
 * between calls. Append and All build on Run to keep all of a conversion or none of it, and Unit
 * converts a short input into a fixed buffer the caller owns. Each call first resets the
 * descriptor's shift state, so an earlier failed call does not affect the next one.
 */
#include "platform/Iconv.h"

#include <cerrno>

namespace plat {

Iconv::~Iconv() {
  if (ok()) iconv_close(cd_);
}

std::size_t Iconv::Run(std::string_view in, std::string& out) {
  if (!ok()) return 0;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(in.data());
  std::size_t il = in.size();
  while (il > 0) {
    // One input byte becomes at most three bytes of UTF-8 or CP932.
    const std::size_t old = out.size();
    out.resize(old + il * 3 + 8);
    char* op = out.data() + old;
    std::size_t ol = out.size() - old;
    const std::size_t r = iconv(cd_, &ip, &il, &op, &ol);
    out.resize(out.size() - ol);
    // Only a full output buffer (E2BIG) loops again. An invalid or unconvertible sequence, or one
    // cut off at the end, stops the loop with il bytes still unread.
    if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
  }
  return in.size() - il;
}

bool Iconv::Append(std::string_view in, std::string& out) {
  const std::size_t old = out.size();
  if (Run(in, out) != in.size()) {
    // Truncates back to the old size, so a partial conversion never stays appended.
    out.resize(old);
    return false;
  }
  return true;
}

std::size_t Iconv::Unit(const char* in, std::size_t len, char* out, std::size_t room) {
  constexpr std::size_t kFail = static_cast<std::size_t>(-1);
  if (!ok()) return kFail;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(in);
  char* op = out;
  std::size_t il = len, ol = room;
  if (iconv(cd_, &ip, &il, &op, &ol) == kFail || il != 0) return kFail;
  // Flushes any pending shift sequence into out, so the count covers the whole conversion.
  if (iconv(cd_, nullptr, nullptr, &op, &ol) == kFail) return kFail;
  return static_cast<std::size_t>(op - out);
}

}  // namespace plat
