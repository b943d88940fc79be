/*
 * Builds the modal options dialog from a TOptionSet: captions are translated, three buttons are
 * enabled and given tooltips from its flags, and the three radio groups are checked from its
 * bools. Every toggle copies all radios of its group back into the TOptionSet at once, so it
 * matches the screen whenever the dialog closes. The action buttons call the TOptionSet's
 * handlers; Accounts builds an accounts dialog over the main window's book.
 */
#include "options/OptionsWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "bookwin/BookWindow.h"
#include "sync/AccountsWindow.h"
#include "ui/KeychainPasswordStore.h"
#include "ui/Codec.h"
#include "ui/Translate.h"
#include "ui/ScrollingContent.h"

namespace options {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const std::string& caption, bool enabled,
                        const std::string& hint) {
  auto* b = new QPushButton(ui::Tr(ui::ctx::kOptions, caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // autoDefault is off on every button, so Enter presses only the one made default (EndBtn), not
  // whichever button has the focus.
  b->setAutoDefault(false);
  b->setEnabled(enabled);
  // The tooltip is set only when a hint is given.
  if (!hint.empty()) b->setToolTip(ui::Tr(ui::ctx::kOptions, hint));
  return b;
}

QGroupBox* MakeBox(QWidget* parent, const char* name, const std::string& caption) {
  auto* g = new QGroupBox(ui::Tr(ui::ctx::kOptions, caption), parent);
  g->setObjectName(QString::fromLatin1(name));
  // The box gets a vertical layout of its own, which Radio and the export button are added to
  // through box->layout().
  new QVBoxLayout(g);
  return g;
}

}  // namespace

QRadioButton* OptionsWindow::Radio(QGroupBox* box, const char* name, const std::string& caption, bool checked) {
  // Radios parented to the same box exclude one another, so each box forms its own group.
  auto* r = new QRadioButton(ui::Tr(ui::ctx::kOptions, caption), box);
  r->setObjectName(QString::fromLatin1(name));
  r->setChecked(checked);
  box->layout()->addWidget(r);
  return r;
}

OptionsWindow::OptionsWindow(TOptionSet& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("OptionSet"));
  setWindowTitle(ui::Tr(ui::ctx::kOptions, logic.Caption));
  setModal(true);
  const OptionCaptions& c = logic.Captions;

  QPushButton* endBtn = MakeButton(this, "EndBtn", c.EndBtn, true, "");
  QPushButton* prtBtn = MakeButton(this, "PrtBtn", c.PrtBtn, logic.PrtBtnEnabled, logic.PrtBtnHint);
  QPushButton* importBtn = MakeButton(this, "ImportBtn", c.ImportBtn, logic.ImportBtnEnabled, logic.ImportBtnHint);
  // Accounts is enabled only when OptionInit has remembered a main window.
  QPushButton* accountsBtn = MakeButton(this, "AccountsBtn", c.AccountsBtn, logic.Main() != nullptr, "");
  endBtn->setDefault(true);

  QGroupBox* box1 = MakeBox(this, "GroupBox1", c.GroupBox1);
  QRadioButton* forward = Radio(box1, "Radio_Forward", c.Radio_Forward, logic.Radio_Forward);
  QRadioButton* behind = Radio(box1, "Radio_Behind", c.Radio_Behind, logic.Radio_Behind);
  QRadioButton* only = Radio(box1, "Radio_only", c.Radio_only, logic.Radio_only);

  QGroupBox* box2 = MakeBox(this, "GroupBox2", c.GroupBox2);
  QRadioButton* all = Radio(box2, "CombineWithAll", c.CombineWithAll, logic.CombineWithAll);
  QRadioButton* addr = Radio(box2, "CombineWithAddr", c.CombineWithAddr, logic.CombineWithAddr);

  QGroupBox* box3 = MakeBox(this, "GroupBox3", c.GroupBox3);
  QRadioButton* printText = Radio(box3, "RadioPrintText", c.RadioPrintText, logic.RadioPrintText);
  QRadioButton* csv = Radio(box3, "RadioCSV", c.RadioCSV, logic.RadioCSV);
  QPushButton* exportBtn = MakeButton(box3, "ExportBtn", c.ExportBtn, logic.ExportBtnEnabled, logic.ExportBtnHint);
  box3->layout()->addWidget(exportBtn);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(prtBtn);
  buttons->addWidget(importBtn);
  buttons->addWidget(accountsBtn);
  buttons->addStretch(1);
  buttons->addWidget(endBtn);
  auto* outer = new QVBoxLayout(ui::ScrollingContent(this));
  outer->setContentsMargins(8, 8, 8, 8);
  outer->addLayout(buttons);
  outer->addWidget(box1);
  outer->addWidget(box2);
  outer->addWidget(box3);
  outer->addStretch(1);

  // toggled fires for the button turning off and for the one turning on; each lambda reads every
  // button of its group, so the bools are right after both calls.
  auto send = [this, forward, behind, only] {
    logic_.Radio_Forward = forward->isChecked();
    logic_.Radio_Behind = behind->isChecked();
    logic_.Radio_only = only->isChecked();
  };
  for (QRadioButton* r : {forward, behind, only}) connect(r, &QRadioButton::toggled, this, send);
  auto combine = [this, all, addr] {
    logic_.CombineWithAll = all->isChecked();
    logic_.CombineWithAddr = addr->isChecked();
  };
  for (QRadioButton* r : {all, addr}) connect(r, &QRadioButton::toggled, this, combine);
  auto exportType = [this, printText, csv] {
    logic_.RadioPrintText = printText->isChecked();
    logic_.RadioCSV = csv->isChecked();
  };
  for (QRadioButton* r : {printText, csv}) connect(r, &QRadioButton::toggled, this, exportType);
  connect(endBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(importBtn, &QPushButton::clicked, this, [this] { logic_.ImportBtnClick(); });
  connect(prtBtn, &QPushButton::clicked, this, [this] { logic_.PrtBtnClick(); });
  connect(exportBtn, &QPushButton::clicked, this, [this] { logic_.ExportBtnClick(); });
  connect(accountsBtn, &QPushButton::clicked, this, [this] { ShowAccounts(); });
}

// Does nothing without a main window or a loaded book.
void OptionsWindow::ShowAccounts() {
  bookwin::BookWindow* main = logic_.Main();
  store::TAllList* book = main ? main->CurrentBook() : nullptr;
  if (!book) return;
  // The groups that can sync: every folder below the top level.
  std::vector<std::string> groups;
  for (const auto& g : book->Groups()) {
    // Skips groups with no node, at level 0, or whose path does not begin with the book's root
    // (rfind with position 0 is a prefix test).
    if (!g->Node || g->Node->Level == 0 || g->Path.rfind(book->Root, 0) != 0) continue;
    // The path relative to the root, trailing slashes removed: root "/b/" and path "/b/work/" give
    // "work".
    std::string rel = g->Path.substr(book->Root.size());
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    groups.push_back(rel);
  }
  // The password store and connector are locals that live for the whole modal exec below.
  dav::KeychainPasswordStore store;
  syncer::QtDavConnector connector;
  syncer::TAccounts accounts(main->dialogs(), book->Root, groups,
                             syncer::SyncSettingsFile(syncer::DefaultSyncSettingsPath()), &store, connector);
  accounts.Init();
  // Sync from the accounts dialog runs the main window's SyncClick.
  accounts.OnSync = [main] { main->SyncClick(); };
  syncer::AccountsWindow w(accounts, this);
  w.exec();
}

}  // namespace options
