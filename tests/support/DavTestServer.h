// Real CardDAV servers for tests: Radicale (/usr/bin/python3 -m radicale)
// or xandikos on 127.0.0.1, a free port and a throwaway storage folder.
// Start() waits until the server accepts connections; the destructor stops
// it and removes the folder, so a failing test leaves nothing running.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace davtest {

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
int FreePort();

class DavTestServer {
 public:
  using Users = std::vector<std::pair<std::string, std::string>>;

  // Radicale with plain-text htpasswd users; `extraArgs` adds options
  // (e.g. TLS). Null with `error` set when it did not come up.
  static std::unique_ptr<DavTestServer> Radicale(const Users& users, QString* error,
                                                 const QStringList& extraArgs = {});
  // xandikos serving an empty folder with its default principal (/user/)
  // and address book; it asks for no login.
  static std::unique_ptr<DavTestServer> Xandikos(QString* error);

  ~DavTestServer();
  DavTestServer(const DavTestServer&) = delete;
  DavTestServer& operator=(const DavTestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/" ("https" with TLS options).
  QString baseUrl() const { return baseUrl_; }
  // The storage folder the server keeps its collections in.
  QString storage() const { return dir_.path() + QStringLiteral("/storage"); }
  QString folder() const { return dir_.path(); }
  void Stop();
  // What the server wrote to standard output and error so far.
  QString Log() const;

 private:
  DavTestServer() = default;
  bool Start(const QString& program, const QStringList& args, QString* error);

  QTemporaryDir dir_;
  QProcess proc_;
  int port_ = 0;
  QString baseUrl_;
};

}  // namespace davtest
