/*
 * Holds the Accounts dialog's state as plain members and turns each click into changes of the
 * book's sync settings, server requests and message boxes. Init loads the settings and selects the
 * first account. ChooseAccount copies the chosen account into Name, Url and User, and drops the
 * collections, home sets and typed password of the previous one. Client, used by FindClick and
 * NewBookClick, connects with the current account's password and sends untrusted certificates to
 * Trust. NewBookClick needs HomeSets, which only a successful FindClick fills, and each change to
 * accounts, pairs or certificates is written at once through Save.
 */
#include "sync/AccountsLogic.h"

#include <utility>

#include "platform/TextCodec.h"
#include "sync/DavDiscovery.h"

namespace syncer {

namespace {

// Message boxes take CP932, so server and certificate texts, which arrive as UTF-8, pass through
// here before being put into a box.
std::string Cp932(const std::string& utf8) {
  std::string out;
  plat::text::Utf8ToCp932(utf8, out);
  return out;
}

// Parts of a composed message stay on one line, so the box can be translated.
std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each run of line breaks becomes one "; " between pieces of text. For example, "a\r\nb"
    // becomes "a; b": '\r' adds "; ", and '\n' then sees the trailing space and adds nothing.
    // Leading breaks are dropped, and so is a break in the last position.
    if (text[i] != '\n' && text[i] != '\r') out += text[i];
    else if (!out.empty() && out.back() != ' ' && i + 1 < text.size()) out += "; ";
  }
  return out;
}

// Only the lowercase schemes pass. rfind at position 0 tests the prefix without searching the rest
// of the string.
bool WebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// "My Friends" -> "My-Friends": a collection name that needs no escaping.
std::string Segment(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    // Non-ASCII bytes are never plain, so each run of them, like each run of spaces, becomes a
    // single '-'.
    if (plain) out += static_cast<char>(c);
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  // A name made only of non-ASCII characters trims to empty and falls back to "addressbook".
  // Different names can also map to the same segment.
  return out.empty() ? "addressbook" : out;
}

}  // namespace

// Only the detail is converted and flattened. The message, as MakeError fills it from ErrorText,
// is plain ASCII.
std::string DavErrorMessage(const dav::DavError& e) {
  if (e.detail.empty()) return e.message;
  return e.message + "\nDetails: " + OneLine(Cp932(e.detail));
}

TAccounts::TAccounts(dlg::Dialogs& d, std::string bookRoot, std::vector<std::string> groups, SyncSettingsFile file,
                     PasswordStore* store, DavConnector& connector)
    : Groups(std::move(groups)), d_(d), root_(std::move(bookRoot)), file_(std::move(file)), store_(store),
      connector_(connector) {}

void TAccounts::Init() {
  Settings = file_.Load(root_);
  // With no saved account, ChooseAccount(-1) leaves the fields empty for a new one.
  ChooseAccount(Settings.Accounts.empty() ? -1 : 0);
}

void TAccounts::ChooseAccount(int index) {
  Collections.clear();
  HomeSets.clear();
  Password.clear();
  // Any out-of-range index, including -1 from "New account", means no current account, so the next
  // SaveAccountClick goes to SetAccount with a fresh entry.
  if (index < 0 || index >= static_cast<int>(Settings.Accounts.size())) {
    Current = -1;
    Name = Url = User = {};
    return;
  }
  Current = index;
  const SyncAccount& a = Settings.Accounts[index];
  Name = a.Name;
  Url = a.Url;
  User = a.User;
}

bool TAccounts::Save() {
  if (file_.Save(root_, Settings)) return true;
  d_.MessageBox(kSettingsNotSaved, dlg::BoxType::Error, {dlg::Button::Ok});
  return false;
}

bool TAccounts::SaveAccountClick() {
  if (Name.empty() || User.empty() || !WebAddress(Url)) {
    d_.MessageBox(kAccountIncomplete, dlg::BoxType::Warning, {dlg::Button::Ok});
    return false;
  }
  // A renamed account keeps its pairs.
  if (Current >= 0 && Settings.Accounts[Current].Name != Name) {
    for (SyncPair& p : Settings.Pairs)
      if (p.Account == Settings.Accounts[Current].Name) p.Account = Name;
    Settings.Accounts[Current] = {Name, Url, User};
  } else {
    Settings.SetAccount({Name, Url, User});
  }
  // Current is found again by name, because a new account's index is only known once it is in the
  // list. When several entries share the name, the last one wins.
  for (std::size_t i = 0; i < Settings.Accounts.size(); ++i)
    if (Settings.Accounts[i].Name == Name) Current = static_cast<int>(i);
  if (!Save()) return false;
  // The password is stored only after the settings were saved, keyed by the saved account. A store
  // failure only warns, and the save still returns true.
  if (!Password.empty() && RememberPassword && store_ &&
      store_->Set(SecretKey(Settings.Accounts[Current]), Password).kind != SecretResult::Found)
    d_.MessageBox(kPasswordNotRemembered, dlg::BoxType::Warning, {dlg::Button::Ok});
  return true;
}

std::optional<std::string> TAccounts::CurrentPassword() {
  if (!Password.empty()) return Password;
  // With no typed password, the store is asked only when an account is chosen and a store exists.
  // Any result other than Found gives no password.
  if (Current < 0 || !store_) return std::nullopt;
  SecretResult r = store_->Get(SecretKey(Settings.Accounts[Current]));
  if (r.kind == SecretResult::Found) return r.value;
  return std::nullopt;
}

bool TAccounts::Trust(const ServerCertificate& c) {
  const std::string question = "The server " + Cp932(c.Host) + " shows a certificate that is not trusted:\n" +
                               OneLine(Cp932(c.Details)) + "\nAccept this certificate for this server?";
  if (d_.MessageBox(question, dlg::BoxType::Confirmation, {dlg::Button::Yes, dlg::Button::No}) != dlg::Button::Yes)
    return false;
  // The accepted host and fingerprint go into Settings, so later Client calls pass them as
  // Trusted. A failed Save shows its own box, and the certificate still counts as accepted.
  Settings.Trust(c.Host, c.Sha256);
  Save();
  return true;
}

std::unique_ptr<dav::DavClient> TAccounts::Client() {
  if (Current < 0) {
    d_.MessageBox(kChooseAccount, dlg::BoxType::Warning, {dlg::Button::Ok});
    return nullptr;
  }
  const SyncAccount& a = Settings.Accounts[Current];
  // A missing password is sent as an empty string rather than stopping the connect. The callback
  // captures this, so the client must not be used after this TAccounts is destroyed.
  return connector_.Connect({a.Url, a.User, CurrentPassword().value_or(std::string()), Settings.Certificates},
                            [this](const ServerCertificate& c) { return Trust(c); });
}

void TAccounts::Fail(const dav::DavError& e) { d_.MessageBox(DavErrorMessage(e), dlg::BoxType::Error, {dlg::Button::Ok}); }

bool TAccounts::FindClick() {
  auto client = Client();
  if (!client) return false;
  // Discovery starts from the saved account's Url, not from the Url field, so unsaved edits to the
  // field take no effect.
  auto found = dav::DiscoverAddressBooks(*client, Settings.Accounts[Current].Url);
  // The old results are cleared before the check, so a failed discovery leaves HomeSets empty and
  // NewBookClick then refuses.
  Collections.clear();
  HomeSets.clear();
  if (!found.ok()) {
    Fail(found.error);
    return false;
  }
  for (const dav::AddressBookInfo& b : found.value.books) Collections.push_back({b.href, b.displayName});
  HomeSets = found.value.homeSets;
  // An empty result still counts as success; the box only points the user to "New address book".
  if (Collections.empty()) d_.MessageBox(kNoBooksFound, dlg::BoxType::Information, {dlg::Button::Ok});
  return true;
}

bool TAccounts::NewBookClick() {
  if (Current < 0) {
    d_.MessageBox(kChooseAccount, dlg::BoxType::Warning, {dlg::Button::Ok});
    return false;
  }
  if (HomeSets.empty()) {
    d_.MessageBox(kNoHomeForNewBook, dlg::BoxType::Warning, {dlg::Button::Ok});
    return false;
  }
  const std::optional<std::string> name = d_.InputBox(kAccountsCaption, kNewBookPrompt, "");
  if (!name || name->empty()) return false;
  std::string utf8;
  // InputBox returns CP932. Bytes that are not valid CP932 are replaced, so the conversion yields
  // a name rather than an error.
  plat::text::Cp932ToUtf8(*name, utf8, plat::text::BadCp932::Replace);
  // The book always goes under the first home set. For example, home "/dav/alice" and name "My
  // Friends" give "/dav/alice/My-Friends/".
  std::string href = HomeSets.front();
  if (href.empty() || href.back() != '/') href += '/';
  href += Segment(utf8) + "/";
  auto client = Client();
  if (!client) return false;
  auto made = client->MakeAddressBook(href, utf8);
  if (!made.ok()) {
    Fail(made.error);
    return false;
  }
  // The new book is appended locally under the typed name, without a fresh discovery.
  Collections.push_back({href, utf8});
  return true;
}

bool TAccounts::PairClick(int group, int collection) {
  // The indices come straight from list selections, so -1 for "nothing selected" and stale rows
  // are refused silently.
  if (Current < 0 || group < 0 || group >= static_cast<int>(Groups.size()) || collection < 0 ||
      collection >= static_cast<int>(Collections.size()))
    return false;
  Settings.SetPair({Groups[group], Collections[collection].Href, Settings.Accounts[Current].Name});
  return Save();
}

bool TAccounts::RemovePairClick(int pair) {
  if (pair < 0 || pair >= static_cast<int>(Settings.Pairs.size())) return false;
  // The index counts Settings.Pairs in order, the same order in which the window fills its pair
  // list.
  Settings.Pairs.erase(Settings.Pairs.begin() + pair);
  return Save();
}

void TAccounts::SyncClick() {
  // Without an OnSync handler the click does nothing; the window disables its Sync button in that
  // case.
  if (OnSync) OnSync();
}

}  // namespace syncer
