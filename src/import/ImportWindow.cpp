/*
 * Builds the import dialog's widgets once, then mirrors the state of a TImportForm onto them and
 * turns the user's actions into that form's handlers. Each action goes through Run, which calls
 * one form handler and then RefreshFromLogic, so the widgets always show what the form now holds.
 * While RefreshFromLogic sets widget values, updating_ is set and the signal handlers skip their
 * work, so those changes never travel back into the form. Execute sets running_ for the length of
 * a run; the progress dialog processes events meanwhile, so Run, the end button, Esc and the close
 * box all do nothing while it is set.
 */
#include "import/ImportWindow.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <QCloseEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Sjis.h"
#include "ui/Codec.h"
#include "ui/Translate.h"
#include "ui/ScrollingContent.h"

namespace imp {

namespace {

// With autoDefault off, a focused button does not become the dialog's default, so Enter does not
// press whichever button last had focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const std::string& caption) {
  auto* b = new QPushButton(ui::Tr(ui::ctx::kImport, caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const std::string& caption) {
  auto* l = new QLabel(ui::Tr(ui::ctx::kImport, caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The choices of the encoding and delimiter boxes, in their order.
constexpr std::array<Encoding, 5> kEncodings = {Encoding::Auto, Encoding::Cp932, Encoding::Utf8, Encoding::Utf16,
                                                Encoding::Cp1252};
// Each box's index is a position in its array, so the order must match the addItem calls in
// BuildLeftColumn; the 0 here is the "Auto" entry. RefreshFromLogic maps values back with
// std::find and falls back to index 0.
constexpr std::array<char, 4> kDelimiters = {0, ',', ';', '\t'};

// Any other byte is shown as itself; for example '|' shows as "|".
QString DelimiterText(char d) {
  switch (d) {
    case ',': return ui::Tr(ui::ctx::kImport, "Comma");
    case ';': return ui::Tr(ui::ctx::kImport, "Semicolon");
    case '\t': return ui::Tr(ui::ctx::kImport, "Tab");
    default: return codec::ToQt(std::string(1, d));
  }
}

}  // namespace

ImportWindow::ImportWindow(TImportForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("ImportForm"));
  setWindowTitle(ui::Tr(ui::ctx::kImport, form.Caption));
  setModal(true);
  QVBoxLayout* left = BuildLeftColumn();
  QVBoxLayout* right = BuildRightColumn();
  auto* outer = new QHBoxLayout(ui::ScrollingContent(this));
  outer->setContentsMargins(8, 8, 8, 8);
  outer->addLayout(left, 0);
  outer->addLayout(right, 1);
  ConnectEvents();

  // The first refresh runs with updating_ set, so setting the boxes and spin box from the form
  // does not call the handlers connected just above.
  RefreshFromLogic();
  templates_[0]->setFocus();
}

// The command buttons, the record options, the encoding, and the list of
// target items that opens over the column.
QVBoxLayout* ImportWindow::BuildLeftColumn() {
  const ImportCaptions& c = form_.Captions;
  endBtn_ = MakeButton(this, "EndBtn", c.EndBtn);
  selectFile_ = MakeButton(this, "SelectFile", c.SelectFile);
  exect_ = MakeButton(this, "Exect", c.Exect);
  chooseFolder_ = MakeButton(this, "ChooseFolder", c.ChooseFolder);
  BuildOptionPanel();

  auto* encLabel = MakeLabel(this, "EncodingLabel", c.Encoding);
  encoding_ = new QComboBox(this);
  encoding_->setObjectName(QStringLiteral("Encoding"));
  encoding_->addItem(ui::TrText(ui::ctx::kImport, QStringLiteral("Auto")));
  encoding_->addItem(QStringLiteral("Shift-JIS"));
  encoding_->addItem(QStringLiteral("UTF-8"));
  encoding_->addItem(QStringLiteral("UTF-16"));
  encoding_->addItem(QStringLiteral("Windows-1252"));
  encLabel->setBuddy(encoding_);
  encodingChosen_ = MakeLabel(this, "EncodingChosen", "");
  delimiterLabel_ = MakeLabel(this, "DelimiterLabel", c.Delimiter);
  delimiter_ = new QComboBox(this);
  delimiter_->setObjectName(QStringLiteral("Delimiter"));
  for (const char* d : {"Auto", "Comma", "Semicolon", "Tab"}) delimiter_->addItem(ui::Tr(ui::ctx::kImport, d));
  delimiterLabel_->setBuddy(delimiter_);
  layoutChosen_ = MakeLabel(this, "LayoutChosen", "");

  prItem_ = new QListWidget(this);
  prItem_->setObjectName(QStringLiteral("PrItem"));
  // The list holds every target label. Entries from kTargetCount on are hidden in RefreshFromLogic
  // unless template 0 is chosen.
  for (int t = 0; t < exch::kAllTargetCount; ++t)
    prItem_->addItem(ui::Tr(ui::ctx::kImport, exch::TargetLabel(t)));
  // The filter lets Return, Enter, Esc and focus loss close the list (eventFilter).
  prItem_->installEventFilter(this);
  // The list stays hidden until the form sets PrItemVisible.
  prItem_->hide();

  auto* left = new QVBoxLayout;
  left->addWidget(endBtn_);
  left->addWidget(selectFile_);
  left->addWidget(exect_);
  left->addSpacing(8);
  left->addWidget(optionPnl_);
  left->addWidget(encLabel);
  left->addWidget(encoding_);
  left->addWidget(encodingChosen_);
  left->addWidget(delimiterLabel_);
  left->addWidget(delimiter_);
  left->addWidget(layoutChosen_);
  left->addWidget(chooseFolder_);
  left->addWidget(prItem_, 1);
  left->addStretch(0);
  return left;
}

// Moving through the source's records: up/down and the record number.
void ImportWindow::BuildOptionPanel() {
  const ImportCaptions& c = form_.Captions;
  optionPnl_ = new QWidget(this);
  optionPnl_->setObjectName(QStringLiteral("OptionPnl"));
  auto* label2 = MakeLabel(optionPnl_, "Label2", c.Label2);
  upBtn_ = MakeButton(optionPnl_, "UpBtn", c.UpBtn);
  downBtn_ = MakeButton(optionPnl_, "DownBtn", c.DownBtn);
  auto* label1 = MakeLabel(optionPnl_, "Label1", c.Label1);
  recNo_ = new QSpinBox(optionPnl_);
  recNo_->setObjectName(QStringLiteral("RecNo"));
  recNo_->setRange(1, kMaxRecNo);
  // Without keyboard tracking, valueChanged fires when typing ends rather than on each digit.
  // Typing "120" calls RecNoChange once, not for 1, 12 and 120.
  recNo_->setKeyboardTracking(false);
  label1->setBuddy(recNo_);
  auto* pnl = new QVBoxLayout(optionPnl_);
  pnl->setContentsMargins(0, 0, 0, 0);
  pnl->addWidget(label2);
  auto* upDown = new QHBoxLayout;
  upDown->addWidget(upBtn_);
  upDown->addWidget(downBtn_);
  pnl->addLayout(upDown);
  pnl->addWidget(label1);
  pnl->addWidget(recNo_);
}

// The templates, the file name, the item grid and the notes.
QVBoxLayout* ImportWindow::BuildRightColumn() {
  const ImportCaptions& c = form_.Captions;
  QGroupBox* templateSel = BuildTemplateBox();
  auto* strip = new QHBoxLayout;
  strip->addWidget(MakeLabel(this, "FileLabel", c.FileStrip));
  inFileName_ = MakeLabel(this, "InFileName", "");
  inFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  strip->addWidget(inFileName_, 1);

  importItem_ = new QTreeWidget(this);
  importItem_->setObjectName(QStringLiteral("ImportItem"));
  importItem_->setColumnCount(2);
  importItem_->setHeaderLabels({ui::Tr(ui::ctx::kImport, c.SourceColumn), ui::Tr(ui::ctx::kImport, c.TargetColumn)});
  importItem_->setRootIsDecorated(false);
  importItem_->setAllColumnsShowFocus(true);
  importItem_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Never narrower than the captions (longer in Japanese), and the list
  // at least as wide as both, so that neither title is cut off.
  QHeaderView* header = importItem_->header();
  header->resizeSection(0, std::max(100, header->sectionSizeHint(0)));
  header->resizeSection(1, std::max(85, header->sectionSizeHint(1)));
  importItem_->setMinimumWidth(header->sectionSize(0) + header->sectionSize(1) + 2 * importItem_->frameWidth());
  // Grid lines between the rows; a style sheet on items must then paint
  // the selection itself.
  importItem_->setStyleSheet(QStringLiteral(
      "QTreeWidget::item { border-bottom: 1px solid palette(midlight); border-right: 1px solid palette(midlight); }"
      "QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
  // The filter makes Enter on a row act like a click on it.
  importItem_->installEventFilter(this);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* right = new QVBoxLayout;
  right->addWidget(templateSel);
  right->addLayout(strip);
  right->addWidget(importItem_, 1);
  right->addWidget(memo_, 1);
  return right;
}

QGroupBox* ImportWindow::BuildTemplateBox() {
  const ImportCaptions& c = form_.Captions;
  auto* templateSel = new QGroupBox(ui::Tr(ui::ctx::kImport, c.TemplateSel), this);
  templateSel->setObjectName(QStringLiteral("TemplateSel"));
  auto* tl = new QVBoxLayout(templateSel);
  // Each button's id is its template index, so idClicked passes that index straight to
  // TemplateSelClick.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < kTemplateCount; ++i) {
    templates_[static_cast<std::size_t>(i)] =
        new QRadioButton(ui::Tr(ui::ctx::kImport, kTemplates[static_cast<std::size_t>(i)].Caption), templateSel);
    templates_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Template%1").arg(i));
    group->addButton(templates_[static_cast<std::size_t>(i)], i);
    tl->addWidget(templates_[static_cast<std::size_t>(i)]);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int t) { Run([this, t] { form_.TemplateSelClick(t); }); });
  return templateSel;
}

void ImportWindow::ConnectEvents() {
  // The end button closes the dialog only when no run is going on.
  connect(endBtn_, &QPushButton::clicked, this, [this] {
    if (!running_) accept();
  });
  connect(selectFile_, &QPushButton::clicked, this, [this] { Run([this] { form_.SelectFileClick(); }); });
  connect(chooseFolder_, &QPushButton::clicked, this, [this] { Run([this] { form_.ChooseFolderClick(); }); });
  // Execute does not go through Run: it sets running_ itself and installs the progress callbacks
  // around the run.
  connect(exect_, &QPushButton::clicked, this, &ImportWindow::Execute);
  connect(upBtn_, &QPushButton::clicked, this, [this] {
    // Focus goes back to the grid after moving records, so the keyboard keeps working on the rows.
    Run([this] { form_.UpBtnClick(); });
    importItem_->setFocus();
  });
  connect(downBtn_, &QPushButton::clicked, this, [this] {
    Run([this] { form_.DownBtnClick(); });
    importItem_->setFocus();
  });
  // RefreshFromLogic's setValue also emits valueChanged; the updating_ check stops the form from
  // being sent its own value back.
  connect(recNo_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!updating_) Run([this, v] { form_.RecNoChange(v); });
  });
  connect(encoding_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (updating_) return;
    // An index outside the list, such as -1 for an empty box, is taken as Auto.
    const Encoding e = i >= 0 && i < static_cast<int>(kEncodings.size()) ? kEncodings[static_cast<std::size_t>(i)]
                                                                          : Encoding::Auto;
    Run([this, e] { form_.EncodingChange(e); });
  });
  connect(delimiter_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (updating_) return;
    const char d = i >= 0 && i < static_cast<int>(kDelimiters.size()) ? kDelimiters[static_cast<std::size_t>(i)] : 0;
    Run([this, d] { form_.DelimiterChange(d); });
  });
  connect(importItem_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
    // This only records the selection and does not refresh. While updating_ is set, the row the
    // form itself selects is not written back.
    if (!updating_) form_.SelectedRow = cur ? importItem_->indexOfTopLevelItem(cur) : -1;
  });
  connect(importItem_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    const int row = importItem_->indexOfTopLevelItem(item);
    Run([this, row] { form_.ImportItemClick(row); });
  });
  // itemChanged also fires for setText and setCheckState during a refresh, which updating_ filters
  // out. Only column 0 carries the check box.
  connect(importItem_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
    if (updating_ || col != 0) return;
    form_.CheckRow(importItem_->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
  });
  // Both signals can come from one gesture. Once the list is hidden, PrItemDone returns at once.
  connect(prItem_, &QListWidget::itemActivated, this, [this] { PrItemDone(); });
  connect(prItem_, &QListWidget::itemClicked, this, [this] { PrItemDone(); });
}

// Every change made through a control reaches the form here and is followed by a full refresh; a
// call made during a run is dropped.
template <typename F>
void ImportWindow::Run(F&& handler) {
  if (running_) return;
  handler();
  RefreshFromLogic();
}

// Esc would otherwise close the dialog in the middle of a run.
void ImportWindow::reject() {
  if (!running_) QDialog::reject();
}

void ImportWindow::closeEvent(QCloseEvent* event) {
  if (running_)
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void ImportWindow::PrItemDone() {
  // A choice is taken only while the list is showing and no run is going on.
  if (running_ || !prItem_->isVisible()) return;
  const int index = prItem_->currentRow();
  Run([this, index] { form_.PrItemExit(index); });
  // After a target is chosen, focus returns to the grid.
  importItem_->setFocus();
}

void ImportWindow::Execute() {
  if (running_) return;
  // The progress dialog blocks the rest of the program while events are
  // processed; the run asks it after every thousand lines. It is made at
  // the run's first progress and goes when the run has read its last item,
  // so that neither a box before the run nor the report after it opens
  // under a progress bar.
  std::unique_ptr<QProgressDialog> progress;
  // The clock starts at the click, so the delay counts from there rather than from the first
  // progress report.
  QElapsedTimer clock;
  clock.start();
  // The lambda captures progress and clock by reference. This is sound only because the callbacks
  // are cleared before Execute returns. It returns false once Cancel has been pressed.
  form_.Progress = [&](std::uint64_t done, std::uint64_t total) {
    if (!progress) {
      progress = std::make_unique<QProgressDialog>(ui::TrText(ui::ctx::kImport, QStringLiteral("Importing...")),
                                                   ui::TrText(ui::ctx::kImport, QStringLiteral("Cancel")), 0, 1000,
                                                   this);
      progress->setObjectName(QStringLiteral("ImportProgress"));
      progress->setWindowModality(Qt::ApplicationModal);
      // The rest of the delay is counted from the click. With a 300 ms delay and a first report at
      // 120 ms, the dialog waits another 180 ms; with a first report at 400 ms, the delay is 0 and
      // it shows at once.
      progress->setMinimumDuration(static_cast<int>(std::max<qint64>(0, progressDelayMs_ - clock.elapsed())));
      // With both options off, reaching 1000 neither hides the dialog nor resets it, and resetting
      // would clear a cancel that is still pending.
      progress->setAutoClose(false);
      progress->setAutoReset(false);
      progress->setValue(0);
    }
    // The value is in thousandths, for example 250 of 1000 gives 250; a total of 0 shows 0.
    progress->setValue(total ? static_cast<int>(done * 1000 / total) : 0);
    // Processing events keeps the window painted and lets Cancel be clicked. This is why running_
    // must block every handler.
    QApplication::processEvents();
    return !progress->wasCanceled();
  };
  // The form drops the dialog once it has read its last item, before it shows any report.
  form_.ProgressDone = [&] { progress.reset(); };
  running_ = true;
  form_.ExectClick();
  running_ = false;
  // Both callbacks refer to locals of this call, so they must not outlive it.
  form_.Progress = nullptr;
  form_.ProgressDone = nullptr;
  // This covers a run that ended without calling ProgressDone.
  progress.reset();
  RefreshFromLogic();
  // The signal is emitted after every run, including one that was cancelled.
  emit imported();
}

void ImportWindow::RefreshFromLogic() {
  // Every signal raised by the setters below is ignored until the end of this method.
  updating_ = true;
  const TImportForm& f = form_;
  for (int i = 0; i < kTemplateCount; ++i) templates_[static_cast<std::size_t>(i)]->setChecked(f.Template == i);
  if (f.Template < 0) {
    // No template selected: a button group would keep one checked.
    for (QRadioButton* r : templates_) {
      r->setAutoExclusive(false);
      r->setChecked(false);
      r->setAutoExclusive(true);
    }
  }
  selectFile_->setEnabled(f.SelectFileEnabled);
  chooseFolder_->setVisible(f.FolderVisible);
  optionPnl_->setVisible(f.OptionPnlVisible);
  optionPnl_->setEnabled(f.OptionPnlEnabled);
  // QSpinBox clamps a RecNo outside 1..kMaxRecNo.
  recNo_->setValue(f.RecNo);
  const auto enc = std::find(kEncodings.begin(), kEncodings.end(), f.EncodingWanted);
  encoding_->setCurrentIndex(enc == kEncodings.end() ? 0 : static_cast<int>(enc - kEncodings.begin()));
  const auto delim = std::find(kDelimiters.begin(), kDelimiters.end(), f.DelimiterWanted);
  delimiter_->setCurrentIndex(delim == kDelimiters.end() ? 0 : static_cast<int>(delim - kDelimiters.begin()));
  // The delimiter and the header are found by the "any CSV" template only.
  const bool detecting = f.Template == 0 && f.ImportItemVisible;
  delimiterLabel_->setVisible(detecting);
  delimiter_->setVisible(detecting);
  layoutChosen_->setVisible(detecting);
  // The label stays empty until a file is loaded with the options enabled; otherwise it reads, for
  // example, "(Comma, header)".
  layoutChosen_->setText(!detecting || f.FileName.empty() || !f.OptionPnlEnabled
                             ? QString()
                             : QStringLiteral("(%1, %2)").arg(DelimiterText(f.DelimiterChosen),
                                                             ui::Tr(ui::ctx::kImport, f.HeaderFound ? "header"
                                                                                                     : "no header")));
  for (int t = kTargetCount; t < prItem_->count(); ++t) prItem_->item(t)->setHidden(f.Template != 0);
  // The chosen encoding is shown once there is a file name or a folder to choose.
  encodingChosen_->setText(f.FileName.empty() && !f.FolderVisible
                               ? QString()
                               : QStringLiteral("(%1)").arg(QString::fromLatin1(EncodingName(f.EncodingChosen))));
  inFileName_->setText(codec::ToQt(f.InFileName));
  importItem_->setVisible(f.ImportItemVisible);
  memo_->setVisible(f.MemoVisible);
  const QString memo = codec::MemoToQt(f.Memo);
  // setPlainText would reset the scroll position and cursor on every refresh, so it is called only
  // when the text differs.
  if (memo_->toPlainText() != memo) memo_->setPlainText(memo);

  // The mapping rows: rebuilt when their number changes, else updated.
  while (importItem_->topLevelItemCount() > static_cast<int>(f.Rows.size()))
    delete importItem_->takeTopLevelItem(importItem_->topLevelItemCount() - 1);
  // New rows can carry a check box and be selected, but their text cannot be edited.
  while (importItem_->topLevelItemCount() < static_cast<int>(f.Rows.size())) {
    auto* item = new QTreeWidgetItem(importItem_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  }
  for (std::size_t i = 0; i < f.Rows.size(); ++i) {
    QTreeWidgetItem* item = importItem_->topLevelItem(static_cast<int>(i));
    // A field of a runaway line can be megabytes long: show its start.
    item->setText(0, codec::ToQt(sjis::CutWidth(f.Rows[i].Caption, 512)));
    item->setText(1, ui::Tr(ui::ctx::kImport, f.Rows[i].Target));
    item->setCheckState(0, f.Rows[i].Checked ? Qt::Checked : Qt::Unchecked);
  }
  // A SelectedRow of -1 or past the end clears the selection.
  if (f.SelectedRow >= 0 && f.SelectedRow < importItem_->topLevelItemCount())
    importItem_->setCurrentItem(importItem_->topLevelItem(f.SelectedRow));
  else
    importItem_->clearSelection();

  // The row is set before the list is shown, so it opens on the form's current target.
  prItem_->setCurrentRow(f.PrItemIndex);
  if (f.PrItemVisible != prItem_->isVisible()) {
    prItem_->setVisible(f.PrItemVisible);
    // Focus is given only when the list opens, so that its keys and focus loss reach eventFilter.
    if (f.PrItemVisible) prItem_->setFocus();
  }
  updating_ = false;
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == prItem_) {
    // Leaving the list counts as a choice of its current row.
    if (event->type() == QEvent::FocusOut) {
      PrItemDone();
    } else if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        PrItemDone();
        // Consuming Enter keeps it from reaching the dialog.
        return true;
      }
      if (k->key() == Qt::Key_Escape) {
        // Leave the row as it was.
        prItem_->setCurrentRow(form_.PrItemIndex);
        PrItemDone();
        return true;
      }
    }
  } else if (watched == importItem_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Enter on the current row acts like a click on it and is consumed. Without a current row,
    // Enter passes on.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && importItem_->currentItem()) {
      const int row = importItem_->indexOfTopLevelItem(importItem_->currentItem());
      Run([this, row] { form_.ImportItemClick(row); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace imp
