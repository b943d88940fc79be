/*
 * Runs a real CardDAV server as a child process for tests, on a port chosen by FreePort, with its
 * user file, storage and log kept in the object's temporary folder. Radicale and Xandikos each
 * build their command line and pass it to Start. Start launches the process with both output
 * channels written to server.log, then polls the port every 100 ms until it accepts a connection,
 * the process exits, or kStartMs passes. On failure the log text goes into the error. Stop
 * terminates and, if needed, kills the process, and the destructor calls it.
 */
#include "support/DavTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

namespace davtest {

namespace {

// Longest wait in milliseconds for a launched server to accept connections; past it Start reports
// the log and stops the process.
constexpr int kStartMs = 20000;

// Probes the loopback port with a connection that may take up to 200 ms and is dropped at once, so
// a listening socket is all it checks for.
bool Answers(int port) {
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  const bool up = s.waitForConnected(200);
  s.abort();
  return up;
}

}  // namespace

// Binding to port 0 lets the system pick an unused port, which is read and then released; 0 comes
// back when binding fails. Nothing holds the port between this call and the server binding it.
int FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

std::unique_ptr<DavTestServer> DavTestServer::Radicale(const Users& users, QString* error,
                                                       const QStringList& extraArgs) {
  // The constructor is private, so std::make_unique cannot reach it and plain new is used.
  std::unique_ptr<DavTestServer> s(new DavTestServer());
  if (!s->dir_.isValid()) {
    *error = QStringLiteral("no temporary folder");
    return nullptr;
  }
  // One plain "name:password" line per user, matching the plain htpasswd encryption passed below;
  // users {{"alice","pw"}} gives the line "alice:pw".
  const QString htpasswd = s->dir_.path() + QStringLiteral("/users");
  QFile f(htpasswd);
  if (!f.open(QIODevice::WriteOnly)) {
    *error = QStringLiteral("cannot write ") + htpasswd;
    return nullptr;
  }
  for (const auto& [name, password] : users) f.write(QByteArray::fromStdString(name + ":" + password + "\n"));
  f.close();
  s->port_ = FreePort();
  // The scheme of baseUrl follows only from whether the caller passed "--server-ssl"; any
  // certificate options have to come in extraArgs too.
  const bool tls = extraArgs.contains(QStringLiteral("--server-ssl"));
  s->baseUrl_ = QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(s->port_);
  QStringList args = {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"), QString(),
                      QStringLiteral("--server-hosts"), QStringLiteral("127.0.0.1:%1").arg(s->port_),
                      QStringLiteral("--storage-filesystem-folder"), s->storage(),
                      QStringLiteral("--auth-type"), QStringLiteral("htpasswd"),
                      QStringLiteral("--auth-htpasswd-filename"), htpasswd,
                      QStringLiteral("--auth-htpasswd-encryption"), QStringLiteral("plain")};
  // Caller options go after the built-in ones.
  args += extraArgs;
  // On failure s is destroyed here, and its destructor runs Stop on whatever process was left.
  if (!s->Start(QStringLiteral("/usr/bin/python3"), args, error)) return nullptr;
  return s;
}

std::unique_ptr<DavTestServer> DavTestServer::Xandikos(QString* error) {
  std::unique_ptr<DavTestServer> s(new DavTestServer());
  if (!s->dir_.isValid()) {
    *error = QStringLiteral("no temporary folder");
    return nullptr;
  }
  s->port_ = FreePort();
  s->baseUrl_ = QStringLiteral("http://127.0.0.1:%1/").arg(s->port_);
  // Storage folder, loopback address and port are given on the command line, so no config file is
  // written.
  const QStringList args = {QStringLiteral("-d"), s->storage(), QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("-p"), QString::number(s->port_), QStringLiteral("--defaults")};
  if (!s->Start(QStringLiteral("/usr/bin/xandikos"), args, error)) return nullptr;
  return s;
}

QString DavTestServer::Log() const {
  // Gives an empty string when the log cannot be opened, so error messages still build.
  QFile f(dir_.path() + QStringLiteral("/server.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool DavTestServer::Start(const QString& program, const QStringList& args, QString* error) {
  // The server's log goes to a file: a pipe nobody drains would stall it.
  const QString log = dir_.path() + QStringLiteral("/server.log");
  proc_.setProcessChannelMode(QProcess::MergedChannels);
  proc_.setStandardOutputFile(log);
  // A test program that crashes never runs the destructor: the server then
  // goes with it instead of holding its port.
  proc_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  proc_.start(program, args);
  // This only confirms the program was launched; whether it listens is checked by the loop below.
  if (!proc_.waitForStarted(5000)) {
    *error = program + QStringLiteral(": ") + proc_.errorString();
    return false;
  }
  const QDeadlineTimer deadline(kStartMs);
  while (!deadline.hasExpired()) {
    // Checking for an exited process before probing lets a server that fails at once report its
    // log straight away instead of after the full wait.
    if (proc_.state() != QProcess::Running) {
      *error = program + QStringLiteral(" stopped: ") + Log();
      return false;
    }
    if (Answers(port_)) return true;
    QThread::msleep(100);
  }
  *error = program + QStringLiteral(" did not answer: ") + Log();
  // A server that runs but never answers is stopped here so it does not linger; the destructor's
  // later Stop then returns early.
  Stop();
  return false;
}

void DavTestServer::Stop() {
  // Returning early makes repeated calls, and calls after a failed start, do nothing.
  if (proc_.state() == QProcess::NotRunning) return;
  proc_.terminate();
  // terminate asks politely; a process still running after 5 s is killed and waited on again.
  if (!proc_.waitForFinished(5000)) {
    proc_.kill();
    proc_.waitForFinished(5000);
  }
}

DavTestServer::~DavTestServer() { Stop(); }

}  // namespace davtest
