/*
 * Builds the Qt form of the Accounts dialog over a TAccounts and routes widget events to the
 * logic's click methods. Every handler follows one order. Take copies the edited fields into the
 * logic where the action reads them, the logic call runs and shows its own boxes, and Refresh then
 * rebuilds every list and field from the logic's members. QtDavConnector is the DavConnector the
 * logic connects through. It builds a Qt Network DAV client and turns each certificate question
 * into a ServerCertificate for the logic to decide. All widgets are parented to the dialog, so Qt
 * deletes them with it.
 */
#include "sync/AccountsWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Codec.h"
#include "ui/QtDavClient.h"
#include "ui/Translate.h"

namespace syncer {

namespace {

QString T(const char* s) { return ui::TrMessage(s); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(T(caption), parent);
  // The object name is fixed Latin-1 text, so it stays the same when the caption is translated.
  b->setObjectName(QString::fromLatin1(name));
  // With autoDefault off, Enter in a line edit does not press one of the dialog's buttons.
  b->setAutoDefault(false);
  return b;
}

// Account fields and display names are UTF-8. Group paths are CP932 and go through codec::ToQt
// instead.
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

std::unique_ptr<dav::DavClient> QtDavConnector::Connect(const ConnectArgs& a,
                                                        std::function<bool(const ServerCertificate&)> decide) {
  dav::DavAccount acc;
  acc.baseUrl = a.Url;
  acc.user = a.User;
  acc.password = a.Password;
  // Each certificate accepted earlier is passed on as host and fingerprint, so the client does not
  // ask about it again.
  for (const TrustedCertificate& t : a.Trusted) acc.accepted.push_back({t.Host, t.Sha256});
  auto client = std::make_unique<dav::QtDavClient>(acc);
  // decide is captured by value, so the logic's callback lives as long as the client.
  // DescribeCertificate supplies the Details text shown in the question.
  client->SetCertificateDecider([decide](const dav::DavCertificate& c) {
    return decide(ServerCertificate{c.host, c.sha256, dav::DescribeCertificate(c)});
  });
  return client;
}

AccountsWindow::AccountsWindow(TAccounts& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("Accounts"));
  setWindowTitle(T(kAccountsCaption));
  setModal(true);

  accounts_ = new QListWidget(this);
  accounts_->setObjectName(QStringLiteral("AccountList"));
  name_ = new QLineEdit(this);
  url_ = new QLineEdit(this);
  url_->setPlaceholderText(QStringLiteral("https://"));
  user_ = new QLineEdit(this);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  remember_ = new QCheckBox(T("Remember the password in the desktop's password store"), this);
  // The checkbox starts from the logic's value. Take writes it back before each account action.
  remember_->setChecked(logic.RememberPassword);
  auto* form = new QFormLayout;
  form->addRow(T("Account name:"), name_);
  form->addRow(T("Server address:"), url_);
  form->addRow(T("User name:"), user_);
  form->addRow(T("Password:"), password_);
  form->addRow(QString(), remember_);
  QPushButton* newAcc = Button(this, "NewAccount", "New account");
  QPushButton* saveAcc = Button(this, "SaveAccount", "Save account(&S)");
  QPushButton* find = Button(this, "FindBooks", "Find address books(&F)");
  QPushButton* make = Button(this, "NewBook", "New address book(&N)");
  auto* accButtons = new QHBoxLayout;
  for (QPushButton* b : {newAcc, saveAcc, find, make}) accButtons->addWidget(b);
  auto* accBox = new QGroupBox(T("Account"), this);
  auto* accLayout = new QHBoxLayout(accBox);
  auto* accRight = new QVBoxLayout;
  accRight->addLayout(form);
  accRight->addLayout(accButtons);
  // Stretch 1 : 3 gives the account list a quarter of the box's width and the form three quarters.
  accLayout->addWidget(accounts_, 1);
  accLayout->addLayout(accRight, 3);

  groups_ = new QListWidget(this);
  groups_->setObjectName(QStringLiteral("GroupList"));
  collections_ = new QListWidget(this);
  collections_->setObjectName(QStringLiteral("CollectionList"));
  pairs_ = new QListWidget(this);
  pairs_->setObjectName(QStringLiteral("PairList"));
  QPushButton* pair = Button(this, "Pair", "Pair(&P)");
  QPushButton* unpair = Button(this, "RemovePair", "Remove pair(&R)");
  QPushButton* sync = Button(this, "SyncBtn", "Sync(&Y)");
  QPushButton* close = Button(this, "EndBtn", "Close(&C)");
  // OnSync must be set before the window is built, because the button state is never checked
  // again.
  sync->setEnabled(static_cast<bool>(logic.OnSync));
  auto* lists = new QHBoxLayout;
  // Each column is a caption above its list, and the columns are added left to right: groups,
  // books, pairs.
  auto column = [&](const char* caption, QWidget* w) {
    auto* v = new QVBoxLayout;
    v->addWidget(new QLabel(T(caption), this));
    v->addWidget(w);
    lists->addLayout(v);
  };
  column("Groups", groups_);
  column("Address books on the server", collections_);
  column("Synced pairs", pairs_);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {pair, unpair}) bottom->addWidget(b);
  bottom->addStretch(1);
  bottom->addWidget(sync);
  bottom->addWidget(close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(accBox);
  outer->addLayout(lists, 1);
  outer->addLayout(bottom);
  resize(760, 480);

  connect(accounts_, &QListWidget::currentRowChanged, this, [this](int row) {
    // This skips the -1 that clearing the list emits and re-selection of the current row. Choosing
    // another account discards unsaved edits, since no Take runs here.
    if (row == logic_.Current || row < 0) return;
    logic_.ChooseAccount(row);
    Refresh();
  });
  ConnectAccountButtons(newAcc, saveAcc, find, make);
  connect(pair, &QPushButton::clicked, this, [this] {
    // PairClick itself refuses -1 for an empty selection, so no check is needed here.
    logic_.PairClick(groups_->currentRow(), collections_->currentRow());
    Refresh();
  });
  connect(unpair, &QPushButton::clicked, this, [this] {
    logic_.RemovePairClick(pairs_->currentRow());
    Refresh();
  });
  connect(sync, &QPushButton::clicked, this, [this] {
    logic_.SyncClick();
    Refresh();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  Refresh();
}

void AccountsWindow::ConnectAccountButtons(QPushButton* newAcc, QPushButton* saveAcc, QPushButton* find,
                                           QPushButton* make) {
  connect(newAcc, &QPushButton::clicked, this, [this] {
    // Clearing the current account makes the next "Save account" add an entry instead of
    // overwriting one.
    logic_.ChooseAccount(-1);
    Refresh();
  });
  connect(saveAcc, &QPushButton::clicked, this, [this] {
    // Take runs first so the logic sees the fields as edited. The find and new-book handlers need
    // it too, because the typed password is used for the connection.
    Take();
    logic_.SaveAccountClick();
    Refresh();
  });
  connect(find, &QPushButton::clicked, this, [this] {
    Take();
    logic_.FindClick();
    Refresh();
  });
  connect(make, &QPushButton::clicked, this, [this] {
    Take();
    logic_.NewBookClick();
    Refresh();
  });
}

void AccountsWindow::Take() {
  // Name and URL are trimmed, while the user name and password are kept exactly as typed.
  logic_.Name = name_->text().trimmed().toStdString();
  logic_.Url = url_->text().trimmed().toStdString();
  logic_.User = user_->text().toStdString();
  logic_.Password = password_->text().toStdString();
  logic_.RememberPassword = remember_->isChecked();
}

void AccountsWindow::Refresh() {
  // Signals are blocked during the rebuild, so clear() and setCurrentRow() never reach
  // ChooseAccount, which would wipe the fields.
  const QSignalBlocker block(accounts_);
  accounts_->clear();
  for (const SyncAccount& a : logic_.Settings.Accounts) accounts_->addItem(U(a.Name));
  accounts_->setCurrentRow(logic_.Current);
  name_->setText(U(logic_.Name));
  url_->setText(U(logic_.Url));
  user_->setText(U(logic_.User));
  password_->setText(U(logic_.Password));
  // The selections are kept by row number. A stale collection row, for example row 3 after a
  // discovery found 2 books, becomes no selection.
  const int g = groups_->currentRow(), c = collections_->currentRow();
  groups_->clear();
  for (const std::string& path : logic_.Groups) groups_->addItem(codec::ToQt(path));
  groups_->setCurrentRow(g);
  collections_->clear();
  for (const FoundBook& b : logic_.Collections)
    collections_->addItem(b.DisplayName.empty() ? U(b.Href) : U(b.DisplayName) + QStringLiteral("  ") + U(b.Href));
  collections_->setCurrentRow(c < collections_->count() ? c : -1);
  pairs_->clear();
  for (const SyncPair& p : logic_.Settings.Pairs)
    pairs_->addItem(codec::ToQt(p.Group) + QStringLiteral("  \u2194  ") + U(p.Url) + QStringLiteral("  (") +
                    U(p.Account) + QStringLiteral(")"));
}

}  // namespace syncer
