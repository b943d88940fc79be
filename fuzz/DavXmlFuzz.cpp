// The CardDAV reply parser: any bytes as a multistatus document, a DAV:error
// body and a status line. Every response handed on has an href and a status
// a status line can give; the collecting form sees what the streaming form
// saw. Input: the reply body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "ui/DavMultistatus.h"

namespace {

// ParseStatusLine gives a three-digit code or 0.
void CheckStatus(int s) {
  if (s != 0 && (s < 100 || s > 999)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<dav::MultistatusResponse> seen;
  std::string token = "unset";
  const std::string error = dav::ParseMultistatus(
      xml,
      [&](dav::MultistatusResponse&& r) {
        if (r.resource.href.empty()) std::abort();
        CheckStatus(r.resource.status);
        // Address data is kept only where the reply said so.
        if (!r.hasAddressData && !r.addressData.empty()) std::abort();
        seen.push_back(std::move(r));
      },
      &token);
  const dav::Multistatus all = dav::ParseMultistatus(xml);
  if (all.error != error || all.responses.size() != seen.size()) std::abort();
  if (all.syncToken != (token == "unset" ? std::string() : token)) std::abort();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const dav::DavResource& a = seen[i].resource;
    const dav::DavResource& b = all.responses[i].resource;
    if (a.href != b.href || a.status != b.status || a.etag != b.etag || seen[i].addressData != all.responses[i].addressData)
      std::abort();
  }
  // A reply that is not a multistatus names no error condition either way,
  // and a condition is a name, never blank.
  const std::string condition = dav::ParseErrorCondition(xml);
  if (!condition.empty() && condition.find_first_of(" \t\r\n<>") != std::string::npos) std::abort();
  // The first line as a status line.
  const qsizetype nl = xml.indexOf('\n');
  CheckStatus(dav::ParseStatusLine(QString::fromUtf8(nl < 0 ? xml : xml.left(nl))));
  return 0;
}
