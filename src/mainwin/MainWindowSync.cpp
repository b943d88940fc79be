// The main window's part of "Sync": each group through the Qt Network
// client and the engine under a progress window with Cancel; passwords from
// Q7ADDR_DAV_PASSWORD, the desktop's store, else asked once per run.
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include <atomic>
#include <cstdlib>

#include "mainwin/MainWindow.h"
#include "platform/TextCodec.h"
#include "store/Save.h"
#include "sync/SyncState.h"
#include "ui/Codec.h"
#include "ui/KeychainPasswordStore.h"
#include "ui/QtDavClient.h"
#include "ui/Translate.h"

namespace mainwin {

namespace {

// Turns UTF-8 text into CP932 for the messages passed to ui::TrMessage, returning whatever
// Utf8ToCp932 wrote into out.
std::string Cp932(const std::string& utf8) {
  std::string out;
  plat::text::Utf8ToCp932(utf8, out);
  return out;
}

}  // namespace

std::optional<syncer::SyncServices> MainWindow::SyncServices() {
  // The password store is created on the first call and reused afterwards; the finder is rebuilt
  // on each call.
  if (!passwordStore_) passwordStore_ = std::make_unique<dav::KeychainPasswordStore>();
  std::optional<std::string> given;
  // A password from the environment is handed to the finder as the given one.
  if (const char* env = std::getenv("Q7ADDR_DAV_PASSWORD")) given = std::string(env);
  syncPasswords_ = std::make_unique<syncer::PasswordFinder>(
      given, passwordStore_.get(), [this](const syncer::SyncAccount& a, std::string& password, bool& remember) {
        bool ok = false;
        const QString pw = QInputDialog::getText(
            this, ui::TrMessage("Password"),
            ui::TrMessage("Password of " + Cp932(a.User + " (" + a.Name + ")") + ":"),
            QLineEdit::Password, QString(), &ok);
        if (!ok) return false;
        password = pw.toStdString();
        remember = QMessageBox::question(this, ui::TrMessage("Password"),
                                         ui::TrMessage("Remember this password in the desktop's password store?")) ==
                   QMessageBox::Yes;
        return true;
      });
  syncer::SyncServices sv;
  sv.SettingsPath = syncer::DefaultSyncSettingsPath();
  // sv points at syncPasswords_, which the window owns, so it stays valid until the next
  // SyncServices call replaces it.
  sv.Passwords = syncPasswords_.get();
  sv.Run = [this](const syncer::SyncJob& job, const syncer::SyncOptions& o, bool& unauthorized) {
    return SyncGroup(job, o, unauthorized);
  };
  return sv;
}

syncer::SyncSummary MainWindow::SyncGroup(const syncer::SyncJob& job, const syncer::SyncOptions& options,
                                          bool& unauthorized) {
  store::TAllList& book = *logic_->Book;
  syncer::SyncSummary failed;
  failed.Stop = syncer::SyncStop::Failed;
  std::string error;
  // The sync state belongs to the book's root; if it cannot be opened, a Failed summary carrying
  // the open error is returned and nothing is contacted.
  auto state = syncer::SyncState::Open(syncer::StatePath(syncer::DefaultStateFolder(), book.Root), error);
  if (!state) {
    failed.Message = syncer::kStopStateFailed + std::string(" ") + error;
    return failed;
  }
  dav::DavAccount account{job.Account->Url, job.Account->User, job.Password, 30000, {}};
  // Certificates trusted earlier are accepted by the client without asking again.
  for (const syncer::TrustedCertificate& t : job.Trusted) account.accepted.push_back({t.Host, t.Sha256});
  dav::QtDavClient client(account);
  std::atomic<bool> cancel{false};
  client.SetCancelFlag(&cancel);
  // For any other certificate the user is asked; on Yes the host and fingerprint are saved in the
  // book's sync settings before accepting.
  client.SetCertificateDecider([this](const dav::DavCertificate& c) {
    const QString text = ui::TrMessage("The server " + Cp932(c.host) + " shows a certificate that is not trusted:") +
                         QStringLiteral("\n\n") + QString::fromStdString(dav::DescribeCertificate(c)) +
                         QStringLiteral("\n\n") + ui::TrMessage("Accept this certificate for this server?");
    if (QMessageBox::warning(this, ui::TrMessage("Sync"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes)
      return false;
    const syncer::SyncSettingsFile file(syncer::DefaultSyncSettingsPath());
    syncer::BookSyncSettings set = file.Load(logic_->Book->Root);
    set.Trust(c.host, c.sha256);
    file.Save(logic_->Book->Root, set);
    return true;
  });
  // A range of 0 to 0 shows a busy bar until the first Progress call sets the maximum; minimum
  // duration 0 shows the window at once.
  QProgressDialog progress(ui::TrMessage("Syncing " + job.Pair->Group), ui::TrMessage("Cancel"), 0, 0, this);
  progress.setWindowTitle(ui::TrMessage("Sync"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setValue(0);
  connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
  syncer::SyncEngine engine(client, *state, book, *job.Group, syncer::GroupKey(book, *job.Group), job.Pair->Url);
  engine.SaveLocal = [&] { return store::SaveGroup(book, job.Group->Node); };
  // processEvents lets a Cancel click arrive while the engine runs; the canceled handler sets
  // cancel, and returning false asks the engine to stop.
  engine.Progress = [&](std::size_t done, std::size_t total) {
    progress.setMaximum(static_cast<int>(total));
    progress.setValue(static_cast<int>(done));
    QCoreApplication::processEvents();
    return !cancel.load();
  };
  syncer::SyncSummary s = engine.Run(options);
  // Set only for a failed run whose message contains "(HTTP 401)", which tells the caller the
  // server refused the credentials.
  unauthorized = s.Stop == syncer::SyncStop::Failed && s.Message.find("(HTTP 401)") != std::string::npos;
  return s;
}

}  // namespace mainwin
