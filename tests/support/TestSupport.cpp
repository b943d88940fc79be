/*
 * Implements the shared test helpers. TempDir creates a unique folder with mkdtemp and removes it
 * recursively on destruction. WriteBytes and ReadBytes move whole files as raw bytes and throw
 * std::runtime_error on failure. ScriptedDialogs records every box and prompt it is shown and
 * answers each from the front of its queue, so a test fills the queues before the code under test
 * asks. When a queue is empty, it falls back to a fixed default answer.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so afterwards tmpl holds the
  // created path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "q7test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  // The trailing slash lets operator/ join a relative name by plain concatenation.
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Missing parent folders are created first; trunc replaces any existing content, and the stream
  // check after writing catches both a failed open and a failed write.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

dlg::Button ScriptedDialogs::MessageBox(const std::string& text, dlg::BoxType type,
                                        const dlg::Buttons& buttons) {
  // The box is recorded before onBox runs, so the callback sees it as boxes.back() and can inspect
  // what was asked.
  boxes.push_back({text, type, buttons, {}});
  if (onBox) onBox(boxes.back());
  // With no scripted answer the first offered button is returned, or Ok when none was offered;
  // buttons {Yes, No} give Yes.
  if (answers.empty()) return buttons.empty() ? dlg::Button::Ok : buttons.front();
  dlg::Button b = answers.front();
  answers.pop_front();
  return b;
}

std::optional<std::size_t> ScriptedDialogs::Choose(const std::string& text, dlg::BoxType type,
                                                   const std::vector<std::string>& choices) {
  boxes.push_back({text, type, {}, choices});
  // Unlike MessageBox this does not call onBox. With no scripted answer it picks index 0, or
  // nullopt when there is nothing to choose.
  if (chosen.empty()) return choices.empty() ? std::nullopt : std::optional<std::size_t>(0);
  const std::optional<std::size_t> c = chosen.front();
  chosen.pop_front();
  return c;
}

// One queue serves InputBox and all file dialogs in the order they are asked; an empty queue gives
// nullopt.
std::optional<std::string> ScriptedDialogs::NextInput() {
  if (inputs.empty()) return std::nullopt;
  auto v = inputs.front();
  inputs.pop_front();
  return v;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string&) {
  // Only InputBox records a prompt, as "caption|prompt"; its initial text argument is ignored.
  prompts.push_back(caption + "|" + prompt);
  return NextInput();
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string&, const std::string&) {
  return NextInput();
}

std::optional<std::string> ScriptedDialogs::SaveFile(const std::string&, const std::string&,
                                                     const std::string&) {
  return NextInput();
}

std::optional<std::string> ScriptedDialogs::ChooseFolder(const std::string&) { return NextInput(); }

}  // namespace testsupport
