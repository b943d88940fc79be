// The Accounts dialog: shows syncer::TAccounts (sync/AccountsLogic.h) and
// sends its events; the Qt Network client stands behind its DavConnector.
#pragma once

#include <QDialog>

#include <memory>

#include "sync/AccountsLogic.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace syncer {

// DAV clients on Qt Network; certificates go to the logic's decision.
class QtDavConnector : public DavConnector {
 public:
  std::unique_ptr<dav::DavClient> Connect(const ConnectArgs& args,
                                          std::function<bool(const ServerCertificate&)> decide) override;
};

class AccountsWindow : public QDialog {
  Q_OBJECT
 public:
  AccountsWindow(TAccounts& logic, QWidget* parent = nullptr);

 private:
  void ConnectAccountButtons(QPushButton* newAcc, QPushButton* saveAcc, QPushButton* find, QPushButton* make);
  void Refresh();
  void Take();  // the fields into the logic

  TAccounts& logic_;
  QListWidget* accounts_;
  QLineEdit *name_, *url_, *user_, *password_;
  QCheckBox* remember_;
  QListWidget *groups_, *collections_, *pairs_;
};

}  // namespace syncer
