// What the saving tests share: an address-file block of one card, the fault
// hook installed for one scope, and a loaded book with scripted dialogs.
#pragma once

#include <string>
#include <string_view>

#include "platform/IoFault.h"
#include "store/Book.h"
#include "support/TestSupport.h"

namespace testsupport {

// The block of a card with an address and a name, as the mail client writes it.
inline std::string Card(const std::string& email, const std::string& fn) {
  return "BEGIN:VCARD\r\nEMAIL;PREF:" + email + "\r\nFN:" + fn + "\r\nEND:VCARD\r\n";
}

// Installs a fault hook and removes it however the test ends.
struct HookGuard {
  explicit HookGuard(plat::io::FaultHook h) { plat::io::SetFaultHook(std::move(h)); }
  ~HookGuard() { plat::io::SetFaultHook({}); }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
};

inline bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A book loaded from root, its boxes answered by a script.
struct LoadedBook {
  ScriptedDialogs dialogs;
  store::TAllList book;
  explicit LoadedBook(const std::string& root) {
    book.Root = root;
    book.Dialogs = &dialogs;
    store::LoadTree(book);
  }
  store::TreeNode* Find(const std::string& caption) const {
    for (store::TreeNode* n : book.Nodes.InOrder())
      if (n->Caption == caption) return n;
    return nullptr;
  }
};

}  // namespace testsupport
