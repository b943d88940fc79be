/*
 * Carries the options dialog's state between the book and the window. OptionInit reads the book's
 * AdrSendMode and AdrCompFlg into the radio bools, the window edits those bools while it is open,
 * and FormClose writes them back through SendModeChosen and CombineChosen. The button handlers
 * pass on to the main window remembered by OptionInit, and do nothing until it has been called.
 */
#include "options/OptionsLogic.h"

#include "bookwin/BookWindow.h"

namespace options {

void TOptionSet::OptionInit(bookwin::BookWindow& main) {
  main_ = &main;
  Caption = kOptionWindowCaption;
  Captions.EndBtn = "Ret(&X)";
  Captions.PrtBtn = "Pritn(&P)";
  Captions.ImportBtn = "Import(&R)";
  Captions.AccountsBtn = "Accounts(&A)";
  Captions.GroupBox1 = "Address Format of Mail(&M)";
  Captions.GroupBox2 = "Address combine method(&C)";
  Captions.CombineWithAll = "Same Addr,Name,Nic";
  Captions.CombineWithAddr = "Same Address";
  Captions.GroupBox3 = "Export Type";
  Captions.RadioPrintText = "Text of Print Layout";
  Captions.RadioCSV = "Text of CSV Format";
  Captions.ExportBtn = "Export(&E)";
  PrtBtnEnabled = true;
  ImportBtnEnabled = true;
  ExportBtnEnabled = true;
  PrtBtnHint.clear();
  ImportBtnHint.clear();
  ExportBtnHint.clear();
  const store::TAllList& book = *main.CurrentBook();
  ChooseSendMode(book.AdrSendMode);
  ChooseCombine(book.AdrCompFlg);
}

// Exactly one of the three bools ends up true: 0 picks Radio_only, 1 picks Radio_Behind, and
// anything else picks Radio_Forward, so a stored 5 reads back as 2.
void TOptionSet::ChooseSendMode(int mode) {
  Radio_only = mode == 0;
  Radio_Behind = mode == 1;
  Radio_Forward = !Radio_only && !Radio_Behind;  // 2 and any other value
}

void TOptionSet::ChooseCombine(int flag) {
  CombineWithAddr = flag == 1;
  CombineWithAll = !CombineWithAddr;  // 0 and any other value
}

// Radio_only is checked first, so if both it and Radio_Behind were set the result would be 0; if
// none is set the result is 2.
int TOptionSet::SendModeChosen() const {
  if (Radio_only) return 0;
  if (Radio_Behind) return 1;
  return 2;
}

void TOptionSet::ImportBtnClick() {
  if (main_) main_->ImportClick();
}

void TOptionSet::ExportBtnClick() {
  if (!main_) return;
  if (RadioCSV)
    main_->CsvExportClick();
  else
    main_->TextExportClick();
}

void TOptionSet::PrtBtnClick() {
  if (main_) main_->GoPrintClick();
}

int TOptionSet::CombineChosen() const { return CombineWithAddr ? 1 : 0; }

// Without a main window or a loaded book, closing writes nothing.
void TOptionSet::FormClose() {
  store::TAllList* book = main_ ? main_->CurrentBook() : nullptr;
  if (!book) return;
  book->AdrSendMode = SendModeChosen();
  book->AdrCompFlg = CombineChosen();
}

}  // namespace options
