// The Accounts dialog's logic: CardDAV accounts of the open book, its
// groups paired with address-book collections, without Qt.
//
// HOW THE QT LAYER USES THIS CLASS
// ---------------------------------
// sync/AccountsWindow builds a TAccounts with the Dialogs, the book folder
// and its groups, the settings file, the password store and a DavConnector
// (the Qt Network client), calls Init(), and shows:
//   account list                 Settings.Accounts (Name), Current
//   Name / Server / User fields  Name, Url, User (UTF-8)
//   Password field               Password (UTF-8; never shown back)
//   "Remember password"          RememberPassword
//   group list                   Groups (CP932 paths below the root)
//   collection list              Collections (FoundBook: href, name)
//   pair list                    Settings.Pairs
// Events: account chosen -> ChooseAccount(i); "Save account" ->
// SaveAccountClick(); "Find address books" -> FindClick(); "New address
// book" -> NewBookClick(); "Pair" with a group and a collection chosen ->
// PairClick(g, c); "Remove pair" -> RemovePairClick(p); "Sync" ->
// SyncClick() (calls OnSync, the main window's sync of every pair).
// Refresh every list from the members after each call.
//
// A certificate the system does not trust is shown with its details and
// accepted only when the user says so, for that server; accepted ones are
// kept in sync.ini.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "sync/DavClient.h"
#include "sync/PasswordStore.h"
#include "sync/SyncSettings.h"

namespace syncer {

struct ServerCertificate {
  std::string Host;
  std::string Sha256;
  std::string Details;  // one line per field (subject, issuer, validity, problems), UTF-8
};

struct ConnectArgs {
  std::string Url, User, Password;
  std::vector<TrustedCertificate> Trusted;
};

// Makes the DAV client of an account; `decide` is asked about a certificate
// neither the system nor `Trusted` vouches for.
class DavConnector {
 public:
  virtual ~DavConnector() = default;
  virtual std::unique_ptr<dav::DavClient> Connect(const ConnectArgs& args,
                                                  std::function<bool(const ServerCertificate&)> decide) = 0;
};

struct FoundBook {
  std::string Href;         // as the server gave it (a path or an absolute URL)
  std::string DisplayName;  // UTF-8
};

inline constexpr const char* kAccountsCaption = "Accounts";
inline constexpr const char* kAccountIncomplete = "Enter a name, a server address (http:// or https://) and a user name.";
inline constexpr const char* kSettingsNotSaved = "The sync settings could not be saved.";
inline constexpr const char* kChooseAccount = "Choose or save an account first.";
inline constexpr const char* kNoHomeForNewBook =
    "The server named no place for new address books. Find address books from the server's base address first.";
inline constexpr const char* kNewBookPrompt = "Name of the new address book:";
inline constexpr const char* kPasswordNotRemembered = "The password could not be kept in the password store.";
inline constexpr const char* kNoBooksFound = "No address book was found. Create one with \"New address book\".";

class TAccounts {
 public:
  TAccounts(dlg::Dialogs& d, std::string bookRoot, std::vector<std::string> groups, SyncSettingsFile file,
            PasswordStore* store, DavConnector& connector);

  void Init();
  void ChooseAccount(int index);
  bool SaveAccountClick();
  bool FindClick();
  bool NewBookClick();
  bool PairClick(int group, int collection);
  bool RemovePairClick(int pair);
  void SyncClick();

  // The password for the current account: typed, else the store's.
  std::optional<std::string> CurrentPassword();

  BookSyncSettings Settings;
  int Current = -1;  // index into Settings.Accounts, -1 none
  std::string Name, Url, User, Password;
  bool RememberPassword = true;
  std::vector<std::string> Groups;
  std::vector<FoundBook> Collections;
  std::vector<std::string> HomeSets;  // where new address books go, from the last discovery
  std::function<void()> OnSync;

 private:
  bool Save();
  bool Trust(const ServerCertificate& c);
  std::unique_ptr<dav::DavClient> Client();
  void Fail(const dav::DavError& e);

  dlg::Dialogs& d_;
  std::string root_;
  SyncSettingsFile file_;
  PasswordStore* store_;
  DavConnector& connector_;
};

// The text of a failed request, as the box shows it (CP932).
std::string DavErrorMessage(const dav::DavError& e);

}  // namespace syncer
