// The vCard run of the import dialog (template 7): every card of the file
// through the same frame as the other readers; CATEGORIES become groups
// below "(New Imported)".
#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "exchange/VcardMap.h"
#include "import/ImportFormLogic.h"
#include "platform/FileSystem.h"

namespace imp {

void TImportForm::ImportVcard(const std::string& path) {
  if (!book_) return;
  LossReport.clear();
  SkipReport.clear();
  if (!LoadInput(path)) {
    EndRun(false);
    return;
  }
  const std::string& bytes = input_;
  // UTF-16 was read as UTF-8.
  const Encoding wanted = inputUtf16_ ? Encoding::Utf8 : EncodingWanted;
  {
    // Not a vCard file at all: say so rather than open an empty group.
    exch::VcardReader probe(bytes, wanted);
    exch::VcardCard first;
    if (!probe.Next(first)) {
      if (dialogs_)
        dialogs_->MessageBox(InFileName + "\r\nNo vCard (BEGIN:VCARD) in this file.", dlg::BoxType::Error,
                             {dlg::Button::Ok});
      EndRun(false);
      return;
    }
  }
  if (!BeginRun(true)) return;
  EncodingChosen = wanted != Encoding::Auto ? wanted : DetectEncoding(std::string_view(bytes).substr(0, 1 << 20));
  delIsLoss_ = EncodingChosen == Encoding::Utf8;
  store::TreeNode* root = SelectedNode();
  exch::VcardReader reader(bytes, wanted);
  exch::VcardCard vc;
  std::uint64_t count = 0;
  std::vector<store::TGrpList*> targets;
  // A category's group, once found or made: a big file names the same few
  // categories on every card.
  std::unordered_map<std::string, store::TGrpList*> groupOf;
  while (reader.Next(vc)) {
    store::TAddrRec& card = *vc.Card;
    if (card.PrefEmail.empty()) {
      // The book is keyed by address: such a card cannot be held.
      Skip(card, "no e-mail address");
    } else if (BadAddress(card)) {
      Skip(card, kControlInAddress);
    } else {
      // The loss markers are reported here with the card's name, so that
      // Add finds none left.
      const std::vector<std::string> lost = ScrubLoss(card);
      const std::string name = exch::CardName(card);
      const std::string label = name == card.PrefEmail ? name : name + " <" + card.PrefEmail + ">";
      for (const std::string& f : lost) LossReport.push_back(LossEntry{label, f});
      targets.clear();
      for (const std::string& cat : vc.Categories) {
        store::TGrpList*& g = groupOf[cat];
        if (!g) {
          Select(root);
          CsvGroupPath(cat);
          g = book_->CurGroup;
        }
        if (std::find(targets.begin(), targets.end(), g) == targets.end()) targets.push_back(g);
      }
      if (targets.empty()) targets.push_back(root->Group);
      Select(root);
      book_->CurGroup = targets.front();
      if (store::TAddrRec* in = Add(std::move(vc.Card))) {
        for (std::size_t i = 1; i < targets.size(); ++i) {
          book_->CurGroup = targets[i];
          if (!targets[i]->Contains(in)) book_->AddExisting(in, true);
        }
      }
      book_->CurGroup = root->Group;
    }
    if (Progress && (++count & 255) == 0 && !Progress(reader.Offset(), bytes.size())) {
      Cancelled = true;
      break;
    }
  }
  Select(root);
  EndRun(true);
}

}  // namespace imp
