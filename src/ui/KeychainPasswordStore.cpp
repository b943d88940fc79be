/*
 * Turns QtKeychain's asynchronous read, write and delete jobs into blocking calls that return a
 * syncer::SecretResult. Each public method first checks for a reachable session bus. It then
 * builds one job under the fixed service name, runs it through RunJob on a private event loop
 * bounded by timeoutMs_, and maps the ending with Outcome. Jobs are created with auto-delete off,
 * so the result and any password text can be read after the job ends; each job is then released
 * with deleteLater.
 */
#include "ui/KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>

namespace dav {

namespace {

constexpr const char* kService = "q7addr CardDAV";
constexpr const char* kNoBus = "The desktop's password store cannot be reached (no D-Bus session).";
constexpr const char* kNoAnswer = "The desktop's password store did not answer.";

// Runs the job to its end or the timeout; false on timeout.
bool RunJob(QKeychain::Job* job, int timeoutMs) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool finished = false;
  // The lambda records a real finish; when the timer ends the loop instead, `finished` stays false
  // and the caller reports Unavailable.
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  job->start();
  // A job may finish inside start(). A quit() issued before exec() does not stop a later exec(),
  // so without this check the loop would wait for the full timeout.
  if (!finished) loop.exec();
  return finished;
}

syncer::SecretResult Outcome(QKeychain::Job& job, bool finished) {
  // A job that never answered gets no error text of its own, so the fixed message explains it.
  if (!finished) return {syncer::SecretResult::Unavailable, {}, kNoAnswer};
  if (job.error() == QKeychain::NoError) return {syncer::SecretResult::Found, {}, {}};
  // A missing entry is not a failure: it yields the default-constructed result.
  if (job.error() == QKeychain::EntryNotFound) return {};
  return {syncer::SecretResult::Unavailable, {}, job.errorString().toStdString()};
}

}  // namespace

bool KeychainPasswordStore::HaveSessionBus() {
  // An explicit, non-empty bus address is taken as enough. Otherwise the per-user socket
  // "$XDG_RUNTIME_DIR/bus" must exist as a file.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  return run && *run && QFileInfo::exists(QString::fromLocal8Bit(run) + QStringLiteral("/bus"));
}

syncer::SecretResult KeychainPasswordStore::Get(const std::string& key) {
  if (!HaveSessionBus()) return {syncer::SecretResult::Unavailable, {}, kNoBus};
  // The job is owned here: on a timeout it must not be deleted while its
  // reply is still due, so it is handed to deleteLater.
  auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
  job->setAutoDelete(false);
  job->setKey(QString::fromStdString(key));
  const bool finished = RunJob(job, timeoutMs_);
  syncer::SecretResult r = Outcome(*job, finished);
  // The text is read only after a Found outcome; every other kind leaves `value` empty.
  if (r.kind == syncer::SecretResult::Found) r.value = job->textData().toStdString();
  job->deleteLater();
  return r;
}

syncer::SecretResult KeychainPasswordStore::Set(const std::string& key, const std::string& password) {
  if (!HaveSessionBus()) return {syncer::SecretResult::Unavailable, {}, kNoBus};
  auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
  job->setAutoDelete(false);
  job->setKey(QString::fromStdString(key));
  job->setTextData(QString::fromStdString(password));
  const bool finished = RunJob(job, timeoutMs_);
  syncer::SecretResult r = Outcome(*job, finished);
  job->deleteLater();
  return r;
}

syncer::SecretResult KeychainPasswordStore::Erase(const std::string& key) {
  if (!HaveSessionBus()) return {syncer::SecretResult::Unavailable, {}, kNoBus};
  auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
  job->setAutoDelete(false);
  job->setKey(QString::fromStdString(key));
  const bool finished = RunJob(job, timeoutMs_);
  syncer::SecretResult r = Outcome(*job, finished);
  // Erase is meant to leave no entry behind, so a Missing result (no entry was stored) is reported
  // as success.
  if (r.kind == syncer::SecretResult::Missing) r.kind = syncer::SecretResult::Found;  // nothing to erase
  job->deleteLater();
  return r;
}

}  // namespace dav
