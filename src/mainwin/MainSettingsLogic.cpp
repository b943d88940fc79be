// Where the main window keeps Q7Addr.ini, bringing an old one over, saying
// once when it cannot be written, and the texts of the status bar.
#include <fstream>
#include <sstream>

#include "mainwin/MainFormLogic.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace mainwin {

namespace {

// The folder part of a path, with its '/'; empty when there is none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string UserSettingsPath(const std::string& configFile) {
  if (configFile.empty()) return {};
  return FolderOf(configFile) + kSettingsFile;
}

std::string CliSettingsPath(const std::string& root, const std::string& configFile) {
  const std::string beside = root + kSettingsFile;
  if (plat::fs::FileExists(beside)) return beside;
  const std::string user = UserSettingsPath(configFile);
  return user.empty() ? beside : user;
}

bool MigrateSettings(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || from == to) return true;
  if (plat::fs::Exists(to) || !plat::fs::FileExists(from)) return true;
  std::ifstream in(plat::fs::ToDiskPath(from), std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return false;
  const std::string folder = FolderOf(to);
  if (!folder.empty() && !plat::fs::MakeDirs(folder)) return false;
  return plat::ReplaceFileContent(plat::fs::ToDiskPath(to), bytes.str());
}

std::string BookFolder(const std::string& dataDir) {
  const std::string joined = dataDir + "AddrBook/";
  // The designed join is plain concatenation; a folder typed without its
  // trailing slash would name "…mailAddrBook/", which nobody means unless
  // it is really there.
  if (dataDir.empty() || dataDir.back() == '/' || plat::fs::DirExists(joined)) return joined;
  return dataDir + "/AddrBook/";
}

void TQ7AdrMan::PlaceSettings() {
  const std::string configFile =
      options_.ConfigFile ? *options_.ConfigFile : plat::ConfigFilePath(plat::SystemConfigSources().env);
  const std::string user = UserSettingsPath(configFile);
  // Without a home folder there is no configuration folder: the current one
  // stands in, never the program's (after a package install nobody may write
  // there).
  std::string here = currentDir_;
  if (!here.empty() && here.back() != '/') here += '/';
  SettingsFolder = user.empty() ? here : FolderOf(user);
  // Every writer of the file (close, search, print setup) needs its folder.
  if (!SettingsFolder.empty() && !plat::fs::MakeDirs(SettingsFolder)) {
    SettingsNotWritten();
    return;
  }
  const std::string prog = options_.ProgramDir ? *options_.ProgramDir : plat::fs::ProgramDir();
  if (prog.empty()) return;
  const std::string old = prog + (prog.back() == '/' ? "" : "/") + kSettingsFile;
  if (!MigrateSettings(old, SettingsPath())) SettingsNotWritten();
}

void TQ7AdrMan::SettingsNotWritten() {
  if (settingsFailureShown_) return;
  settingsFailureShown_ = true;
  dialogs_.MessageBox(SettingsPath() +
                          "\r\nThe settings cannot be saved in this file: window places and the choices made "
                          "are lost when the program ends.",
                      dlg::BoxType::Warning, {dlg::Button::Ok});
}

}  // namespace mainwin
