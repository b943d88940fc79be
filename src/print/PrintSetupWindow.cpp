/*
 * Builds a modal dialog with a stack of two pages: the setup page (action buttons, target and
 * format radios, group check list, scale, four rows of four splitter panels with a detail frame)
 * and the preview page. User events reach TPrintSetup handlers through Run, which does nothing
 * while Printing and otherwise calls RefreshFromLogic afterwards to copy the logic's members back
 * into the widgets. While a refresh or a width update runs, updating_ is set, so signals raised by
 * those programmatic changes do not write back into the logic. Panel widths travel both ways:
 * TakeSplitter copies a dragged splitter's pixel sizes into PanelWidth, and ApplyPanelWidths
 * pushes PanelWidth back into all four splitters. The first showEvent measures the row width and
 * calls FormInit before any other handler runs, and the item list floats over the setup page under
 * the chosen panel.
 */
#include "print/PrintSetupWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "print/PreviewWidget.h"
#include "ui/Codec.h"
#include "ui/Translate.h"
#include "ui/QtImages.h"
#include "ui/QtPrinter.h"
#include "ui/ScrollingContent.h"

namespace print {

// A column panel: shows its item's key name, its width in cells as the
// tooltip, and reports clicks (mouse, or Space/Enter when it has the focus).
class PanelLabel : public QLabel {
 public:
  // The tag is row * 10 + column as BuildLayoutRow passes it, so row 2, column 3 gives 23 and the
  // object name "Pr_Form23". The Ignored horizontal policy lets the splitter give the panel any
  // width down to 4 pixels, whatever the length of its text.
  PanelLabel(int tag, QWidget* parent) : QLabel(parent), tag_(tag) {
    setObjectName(QStringLiteral("Pr_Form%1").arg(tag));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(4);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAutoFillBackground(true);
  }
  // Set by BuildLayoutRow to PanelClicked; while it is empty, both mouse and key presses do
  // nothing with the tag.
  std::function<void(int)> onClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Taken here: the panel behind it would end the choice again.
    e->accept();
    if (onClick) onClick(tag_);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Space, Return and keypad Enter act as a click only when a callback is set; other keys, and
    // these keys without one, go on to QLabel.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onClick) {
      onClick(tag_);
      return;
    }
    QLabel::keyPressEvent(e);
  }

 private:
  int tag_;
};

namespace {

// With autoDefault off, a focused button does not become the dialog's default, so Enter pressed in
// a panel or list does not click the button that last had focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const std::string& caption) {
  auto* b = new QPushButton(ui::Tr(ui::ctx::kPrint, caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// "\r\n" in a caption breaks the label's line.
QString Lines(const std::string& caption) { return ui::Tr(ui::ctx::kPrint, caption); }

}  // namespace

// The logic is held by reference and the destructor writes to it again, so it must outlive the
// window. The window plugs itself in as the logic's Host and its own printer chooser as Chooser
// before any widget exists.
PrintSetupWindow::PrintSetupWindow(TPrintSetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("PrintSetup"));
  setWindowTitle(ui::Tr(ui::ctx::kPrint, logic.Caption));
  setModal(true);
  // ownChooser_ keeps the chooser alive for the whole life of the window, even after SetChooser
  // points the logic at another one.
  ownChooser_ = std::make_unique<app::QtPrinterChooser>(this);
  logic_.Chooser = ownChooser_.get();
  logic_.Host = this;
  BuildWidgets();
  // Only the variant's buttons count for the size it gets before it shows.
  execPrint_->setHidden(!logic.ExecPrintVisible);
  sendToFile_->setHidden(!logic.SendToFileVisible);
  cancel_->setHidden(!logic.CancelVisible);
  resize(520, 560);
}

// Host and Chooser are cleared only while they still point at this window and its own chooser; a
// host or chooser installed elsewhere is left in place.
PrintSetupWindow::~PrintSetupWindow() {
  // The preview must not draw a job the logic frees.
  preview_->SetJob(nullptr);
  if (logic_.Host == this) logic_.Host = nullptr;
  if (logic_.Chooser == ownChooser_.get()) logic_.Chooser = nullptr;
}

// Takes no ownership; the caller keeps the chooser alive for as long as the logic may print with
// it.
void PrintSetupWindow::SetChooser(PrinterChooser* chooser) { logic_.Chooser = chooser; }

// Row and column are 1-based and not checked; the callers in this file test both for 1..4 first.
QWidget* PrintSetupWindow::columnPanel(int row, int col) const {
  return panels_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

void PrintSetupWindow::BuildWidgets() {
  // Lies over the address grid: as narrow as the controls allow, not as
  // wide as the preview page would like (the preview ignores its size
  // hint). No fixed minimum: one below the controls' own cut them.
  stack_ = new QStackedWidget(this);
  auto* outer = new QVBoxLayout(ui::ScrollingContent(this));
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  auto* page = new QWidget(stack_);
  page->setObjectName(QStringLiteral("Panel1"));
  panel1_ = page;
  stack_->addWidget(page);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(8, 8, 8, 8);

  // Each step appends to v in turn, so this order is the page's top-to-bottom order. BuildScaleRow
  // must come before the layout buttons are placed below, because it creates saveBtn_ and
  // reStoreBtn_.
  BuildButtonRow(page, v);
  BuildModeAndForm(page, v);
  BuildGroupList(page, v);
  BuildScaleRow(page, v);
  BuildLayoutArea(page, v);
  // Under the layout rows: save, restore and the page message.
  auto* layoutButtons = new QHBoxLayout;
  layoutButtons->addWidget(saveBtn_);
  layoutButtons->addWidget(reStoreBtn_);
  layoutButtons->addStretch(1);
  layoutButtons->addWidget(pageMessage_);
  v->addLayout(layoutButtons);
  // Only row 1's resize is watched; the row frames share one column layout, so its width stands
  // for all four. Presses on layoutArea_ and panel1_ end an item choice.
  rows_[0]->installEventFilter(this);
  layoutArea_->installEventFilter(this);
  panel1_->installEventFilter(this);

  // The item list is a child of panel1_ outside any layout, and the preview becomes the stack's
  // second page.
  BuildItemList();
  BuildPreview();

  // Tab order: buttons, target, format, groups, scale, layout.
  QWidget::setTabOrder(execPrint_, sendToFile_);
  QWidget::setTabOrder(sendToFile_, sendToClip_);
  QWidget::setTabOrder(sendToClip_, preViewBtn_);
  QWidget::setTabOrder(preViewBtn_, endBtn_);
}

// The buttons; the page message made here lies beside the layout buttons.
void PrintSetupWindow::BuildButtonRow(QWidget* page, QVBoxLayout* v) {
  const PrintSetupCaptions& c = logic_.Captions;
  endBtn_ = MakeButton(page, "EndBtn", c.EndBtn);
  execPrint_ = MakeButton(page, "ExecPrint", c.ExecPrint);
  sendToFile_ = MakeButton(page, "SendToFile", c.SendToFile);
  sendToClip_ = MakeButton(page, "SendToClip", c.SendToClip);
  preViewBtn_ = MakeButton(page, "PreViewBtn", c.PreViewBtn);
  cancel_ = MakeButton(page, "Cancel", c.Cancel);
  pageMessage_ = new QLabel(page);
  pageMessage_->setObjectName(QStringLiteral("PageMessage"));
  auto* buttons = new QHBoxLayout;
  // The End button goes after the stretch, at the right edge of the row.
  for (QPushButton* b : {execPrint_, sendToFile_, sendToClip_, preViewBtn_, cancel_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(endBtn_);
  v->addLayout(buttons);
  // Ignored while printing; otherwise CloseClick runs and the dialog is accepted whatever the
  // handler did.
  connect(endBtn_, &QPushButton::clicked, this, [this] {
    if (logic_.Printing) return;
    Run([this] { logic_.CloseClick(); });
    accept();
  });
  connect(execPrint_, &QPushButton::clicked, this, [this] { Run([this] { logic_.ExecPrintClick(); }); });
  // The three output buttons share PreViewClick and are told apart by the button's object name
  // string.
  connect(sendToFile_, &QPushButton::clicked, this, [this] { Run([this] { logic_.PreViewClick("SendToFile"); }); });
  connect(sendToClip_, &QPushButton::clicked, this, [this] { Run([this] { logic_.PreViewClick("SendToClip"); }); });
  connect(preViewBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_.PreViewClick("PreViewBtn"); }); });
  // Not through Run: it must work while the print loop runs.
  connect(cancel_, &QPushButton::clicked, this, [this] { logic_.CancelClick(); });
}

// Target and format.
void PrintSetupWindow::BuildModeAndForm(QWidget* page, QVBoxLayout* v) {
  const PrintSetupCaptions& c = logic_.Captions;
  auto* printMode = new QGroupBox(ui::Tr(ui::ctx::kPrint, c.PrintMode), page);
  printMode->setObjectName(QStringLiteral("PrintMode"));
  auto* pm = new QVBoxLayout(printMode);
  radioPrintView_ = new QRadioButton(ui::Tr(ui::ctx::kPrint, c.RadioPrintView), printMode);
  radioPrintView_->setObjectName(QStringLiteral("RadioPrintView"));
  radioPrintAll_ = new QRadioButton(ui::Tr(ui::ctx::kPrint, c.RadioPrintAll), printMode);
  radioPrintAll_->setObjectName(QStringLiteral("RadioPrintAll"));
  pm->addWidget(radioPrintView_);
  pm->addWidget(radioPrintAll_);
  auto* printForm = new QGroupBox(ui::Tr(ui::ctx::kPrint, c.PrintForm), page);
  printForm->setObjectName(QStringLiteral("PrintForm"));
  auto* pf = new QVBoxLayout(printForm);
  // The ids 0..2 are the FormatIndex values that RefreshFromLogic checks back.
  auto* formGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    formRadios_[static_cast<std::size_t>(i)] =
        new QRadioButton(ui::Tr(ui::ctx::kPrint, c.PrintFormItems[static_cast<std::size_t>(i)]), printForm);
    formRadios_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("PrintForm%1").arg(i));
    formGroup->addButton(formRadios_[static_cast<std::size_t>(i)], i);
    pf->addWidget(formRadios_[static_cast<std::size_t>(i)]);
  }
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(printMode, 1);
  boxes->addWidget(printForm, 1);
  v->addLayout(boxes);
  // Only the View radio is connected: both radios sit in one group box and are auto-exclusive, so
  // checking All also unchecks View and fires toggled(false). The member is written without Run,
  // so no refresh follows.
  connect(radioPrintView_, &QRadioButton::toggled, this, [this](bool on) {
    if (!updating_) logic_.RadioPrintView = on;
  });
  // A format click does go through Run, so the widgets show whatever PrintFormClick changed.
  connect(formGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.PrintFormClick(id); }); });
}

// The group check list.
void PrintSetupWindow::BuildGroupList(QWidget* page, QVBoxLayout* v) {
  const PrintSetupCaptions& c = logic_.Captions;
  auto* selectAll = MakeButton(page, "SelectAll", c.SelectAll);
  auto* deSelect = MakeButton(page, "DeSelect", c.DeSelect);
  // Two columns: the tree text with the check image, and the caption, both filled by
  // RefreshGroupList.
  printGroup_ = new QTreeWidget(page);
  printGroup_->setObjectName(QStringLiteral("PrintGroup"));
  printGroup_->setColumnCount(2);
  printGroup_->setHeaderHidden(true);
  printGroup_->setRootIsDecorated(false);
  printGroup_->setUniformRowHeights(true);
  printGroup_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  printGroup_->setSelectionMode(QAbstractItemView::SingleSelection);
  printGroup_->setIconSize(QSize(images::kImageSize, images::kImageSize));
  printGroup_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  printGroup_->installEventFilter(this);
  auto* selButtons = new QVBoxLayout;
  selButtons->addWidget(selectAll);
  selButtons->addWidget(deSelect);
  selButtons->addStretch(1);
  auto* groups = new QHBoxLayout;
  groups->addLayout(selButtons);
  groups->addWidget(printGroup_, 1);
  v->addLayout(groups, 1);
  connect(selectAll, &QPushButton::clicked, this, [this] { Run([this] { logic_.SelectAllClick(); }); });
  connect(deSelect, &QPushButton::clicked, this, [this] { Run([this] { logic_.DeSelectClick(); }); });
  // The clicked item becomes its top-level row index, the value SelectGroupClick receives.
  connect(printGroup_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const int row = printGroup_->indexOfTopLevelItem(item);
    Run([this, row] { logic_.SelectGroupClick(row); });
  });
}

// Scale; the layout buttons are made here so that Tab reaches them right
// after it, though they lie under the layout rows.
void PrintSetupWindow::BuildScaleRow(QWidget* page, QVBoxLayout* v) {
  const PrintSetupCaptions& c = logic_.Captions;
  auto* label1 = new QLabel(ui::Tr(ui::ctx::kPrint, c.Label1), page);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(ui::Tr(ui::ctx::kPrint, c.Label2), page);
  label2->setObjectName(QStringLiteral("Label2"));
  prScale_ = new QSpinBox(page);
  prScale_->setObjectName(QStringLiteral("PrScale"));
  // The value 100 is set before the signals below are connected, so it does not reach the logic.
  prScale_->setRange(kMinScale, kMaxScale);
  prScale_->setValue(100);
  label2->setBuddy(prScale_);
  auto* label3 = new QLabel(ui::Tr(ui::ctx::kPrint, c.Label3), page);
  label3->setObjectName(QStringLiteral("Label3"));
  saveBtn_ = MakeButton(page, "SaveBtn", c.SaveBtn);
  reStoreBtn_ = MakeButton(page, "ReStoreBtn", c.ReStoreBtn);
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(label1);
  scaleRow->addStretch(1);
  scaleRow->addWidget(label2);
  scaleRow->addWidget(prScale_);
  scaleRow->addWidget(label3);
  v->addLayout(scaleRow);
  // Each step of the spin box writes PrScale at once with no refresh; only editingFinished (Enter
  // or focus loss) runs PrScaleExit and refreshes.
  connect(prScale_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!updating_) logic_.PrScale = value;
  });
  connect(prScale_, &QSpinBox::editingFinished, this, [this] {
    // Before the first show, FormInit has not yet run, so a finished edit is ignored.
    if (updating_ || !started_) return;
    Run([this] {
      logic_.PrScale = prScale_->value();
      logic_.PrScaleExit();
    });
  });
  connect(saveBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_.SaveBtnClick(); }); });
  connect(reStoreBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_.ReStoreBtnClick(); }); });
}

// The layout rows: one framed splitter of four column panels each.
void PrintSetupWindow::BuildLayoutArea(QWidget* page, QVBoxLayout* v) {
  layoutArea_ = new QWidget(page);
  layoutArea_->setObjectName(QStringLiteral("Panel4"));
  auto* rowsLayout = new QVBoxLayout(layoutArea_);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(2);
  for (int r = 1; r <= 4; ++r) rowsLayout->addWidget(BuildLayoutRow(r));
  prForm5_ = new QFrame(layoutArea_);
  prForm5_->setObjectName(QStringLiteral("Pr_Form5"));
  prForm5_->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* f5 = new QHBoxLayout(prForm5_);
  prForm5Cap1_ = new QLabel(prForm5_);
  prForm5Cap1_->setObjectName(QStringLiteral("Pr_Form5Cap1"));
  prForm5Cap2_ = new QLabel(prForm5_);
  prForm5Cap2_->setObjectName(QStringLiteral("Pr_Form5Cap2"));
  f5->addWidget(prForm5Cap1_, 1);
  f5->addWidget(prForm5Cap2_, 1);
  // As high as its captions (up to four lines); a fixed height cut the last.
  prForm5_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  rowsLayout->addWidget(prForm5_);
  // The stretch keeps the rows and the detail frame at the top of the area.
  rowsLayout->addStretch(1);
  // No fixed minimum height: the rows and the detail captions give it.
  v->addWidget(layoutArea_);
}

// Layout row r (1..4).
QFrame* PrintSetupWindow::BuildLayoutRow(int r) {
  auto* frame = new QFrame(layoutArea_);
  frame->setObjectName(QStringLiteral("Pr_Form%1").arg(r));
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  // The fixed height keeps every row the same size, however much room the page has.
  frame->setFixedHeight(26);
  auto* fl = new QHBoxLayout(frame);
  fl->setContentsMargins(1, 1, 1, 1);
  fl->setSpacing(0);
  auto* split = new QSplitter(Qt::Horizontal, frame);
  split->setObjectName(QStringLiteral("Splitter%1").arg(r));
  split->setHandleWidth(3);
  // With no collapsing, a drag can never take a panel down to zero width.
  split->setChildrenCollapsible(false);
  for (int col = 1; col <= 4; ++col) {
    // Row 3, column 2 gets tag 32; CloseItemList and RefreshFromLogic decode it again with / 10
    // and % 10.
    auto* p = new PanelLabel(r * 10 + col, split);
    p->onClick = [this](int tag) { PanelClicked(tag); };
    split->addWidget(p);
    // Stretch factors 0, 0, 1, 0: when the splitter grows or shrinks, only the third panel takes
    // up the difference.
    split->setStretchFactor(col - 1, col == 3 ? 1 : 0);
    panels_[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)] = p;
  }
  fl->addWidget(split);
  // r is captured 1-based, the form TakeSplitter expects.
  connect(split, &QSplitter::splitterMoved, this, [this, r] { TakeSplitter(r); });
  rows_[static_cast<std::size_t>(r - 1)] = frame;
  splitters_[static_cast<std::size_t>(r - 1)] = split;
  return frame;
}

// The item list, over the layout rows while an item is chosen.
void PrintSetupWindow::BuildItemList() {
  prItem_ = new QListWidget(panel1_);
  prItem_->setObjectName(QStringLiteral("PrItem"));
  // The list rows follow ItemNames, so a row number is the same index as PrItemIndex.
  for (const char* name : ItemNames) prItem_->addItem(ui::Tr(ui::ctx::kPrint, name));
  prItem_->hide();
  prItem_->installEventFilter(this);
  // Row -1 (no current row) is skipped, so an empty selection never reaches PrItemIndex.
  connect(prItem_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!updating_ && row >= 0) logic_.PrItemIndex = row;
  });
  // A click, or activation by Enter or double-click, keeps the chosen row and gives the keyboard
  // focus back to the panel.
  connect(prItem_, &QListWidget::itemClicked, this, [this] { CloseItemList(true, true); });
  connect(prItem_, &QListWidget::itemActivated, this, [this] { CloseItemList(true, true); });
}

// The preview page.
void PrintSetupWindow::BuildPreview() {
  preview_ = new PreviewWidget(stack_);
  preview_->setObjectName(QStringLiteral("PreViewPnl"));
  // The preview scrolls; its page buttons must not widen the window.
  preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  stack_->addWidget(preview_);
  // The page is stored without a refresh, so a later SetJob can reopen the preview on the same
  // page.
  connect(preview_, &PreviewWidget::pageChanged, this, [this](int shown) { logic_.PreviewPage = shown; });
  // The job is detached before PreViewEndClick, as in the destructor, so the preview never draws a
  // job the handler has released.
  connect(preview_, &PreviewWidget::closed, this, [this] {
    preview_->SetJob(nullptr);
    Run([this] { logic_.PreViewEndClick(); });
  });
}

// Every user action except Cancel passes through here, so a handler only changes members and
// leaves the widgets to the refresh.
template <typename F>
void PrintSetupWindow::Run(F&& handler) {
  // While the print loop runs only the cancel button acts.
  if (logic_.Printing) return;
  handler();
  RefreshFromLogic();
}

void PrintSetupWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show initialises the logic; later shows after a hide keep its state.
  if (started_) return;
  started_ = true;
  // Activating the layout first makes rows_[0] report its real pixel width, which FormInit reads
  // through RowPanelWidth.
  layout()->activate();
  logic_.RowPanelWidth = rows_[0]->width();
  logic_.FormInit();
  RefreshFromLogic();
}

void PrintSetupWindow::PanelClicked(int tag) {
  Run([this, tag] { logic_.Pr_FormClick(tag); });
}

void PrintSetupWindow::TakeSplitter(int row) {
  // Width changes made while updating_ is set are not echoed back into the logic.
  if (updating_) return;
  const QList<int> sizes = splitters_[static_cast<std::size_t>(row - 1)]->sizes();
  // Copies up to four pixel sizes, for example {40, 40, 300, 60}, into the row's PanelWidth. The
  // refresh after SplitterMoved then puts back whatever widths the logic settled on.
  for (int c = 0; c < 4 && c < sizes.size(); ++c) logic_.PanelWidth[row - 1][c] = sizes[c];
  Run([this] { logic_.SplitterMoved(); });
}

// With keep true the list's current row is taken; with keep false (Esc) PrItemIndex goes back to
// the item the current layout holds at the chosen panel. It does nothing while the list is closed
// or a refresh runs.
void PrintSetupWindow::CloseItemList(bool keep, bool refocus) {
  if (!logic_.PrItemVisible || updating_) return;
  if (keep) {
    if (prItem_->currentRow() >= 0) logic_.PrItemIndex = prItem_->currentRow();
  } else {
    const int r = logic_.CurPanel / 10, c = logic_.CurPanel % 10;
    if (r >= 1 && r <= 4 && c >= 1 && c <= 4) logic_.PrItemIndex = logic_.CurrentLayout().Item(r, c);
  }
  // The tag is read before PrItemExit, so focus returns to the panel that was chosen even if the
  // handler changes CurPanel.
  const int tag = logic_.CurPanel;
  Run([this] { logic_.PrItemExit(); });
  // Back to the panel whose item was chosen, for the keyboard.
  if (refocus && tag / 10 >= 1 && tag / 10 <= 4 && tag % 10 >= 1 && tag % 10 <= 4)
    columnPanel(tag / 10, tag % 10)->setFocus();
}

bool PrintSetupWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes after the first show count, and not those caused by a refresh. The new width goes
  // to the logic and its widths to the splitters without a full refresh.
  if (watched == rows_[0] && event->type() == QEvent::Resize && started_ && !updating_) {
    logic_.RowPanelWidth = rows_[0]->width();
    logic_.PanelsResized();
    ApplyPanelWidths();
  } else if (watched == prItem_) {
    // Focus leaving the list keeps the choice but does not take focus back, so the widget the user
    // moved to keeps it.
    if (event->type() == QEvent::FocusOut && prItem_->isVisible()) {
      CloseItemList(true, false);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Esc is consumed here, so it cancels the item choice instead of reaching the dialog and
      // closing it.
      if (key == Qt::Key_Escape) {
        CloseItemList(false, true);
        return true;
      }
    }
  } else if ((watched == layoutArea_ || watched == panel1_) && event->type() == QEvent::MouseButtonPress) {
    // Panel1 and Panel4 end an item choice.
    Run([this] { logic_.Pr_FormClick(0); });
  } else if (watched == printGroup_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space) {
      const int row = printGroup_->indexOfTopLevelItem(printGroup_->currentItem());
      Run([this, row] { logic_.SelectGroupClick(row); });
      return true;
    }
  }
  // Events that are not consumed, such as the resize and the mouse presses above, still go on to
  // their widgets.
  return QDialog::eventFilter(watched, event);
}

void PrintSetupWindow::keyPressEvent(QKeyEvent* event) {
  // Esc in the preview closes the preview, not the window.
  if (event->key() == Qt::Key_Escape && logic_.PreviewVisible) {
    preview_->SetJob(nullptr);
    Run([this] { logic_.PreViewEndClick(); });
    return;
  }
  QDialog::keyPressEvent(event);
}

// Covers both Esc and the window's close box.
void PrintSetupWindow::reject() {
  if (logic_.Printing) {
    logic_.CancelClick();
    return;
  }
  QDialog::reject();
}

// Called by the print loop between pages. Cancel's visibility is updated first so the button can
// appear during printing, and the events processed here are where a Cancel click reaches
// CancelClick.
void PrintSetupWindow::ProcessEvents() {
  cancel_->setVisible(logic_.CancelVisible);
  QApplication::processEvents();
}

// repaint() draws the label at once, since the print loop does not return to the event loop
// between pages.
void PrintSetupWindow::SetPageMessage(const std::string& text) {
  logic_.PageMessage = text;
  cancel_->setVisible(logic_.CancelVisible);
  pageMessage_->setText(ui::Tr(ui::ctx::kPrint, text));
  pageMessage_->repaint();
}

// The previous flag is restored, not cleared, because RefreshFromLogic calls this while the flag
// is already set. setSizes is called only for rows whose sizes differ.
void PrintSetupWindow::ApplyPanelWidths() {
  const bool was = updating_;
  updating_ = true;
  for (int r = 0; r < 4; ++r) {
    QList<int> sizes;
    for (int c = 0; c < 4; ++c) sizes << logic_.PanelWidth[r][c];
    if (splitters_[static_cast<std::size_t>(r)]->sizes() != sizes) splitters_[static_cast<std::size_t>(r)]->setSizes(sizes);
  }
  updating_ = was;
}

// Items are recreated only when the row count changes; otherwise text and icons are updated in
// place, keeping the current item and the scroll position.
void PrintSetupWindow::RefreshGroupList() {
  const auto& rows = logic_.PrintGroup;
  if (printGroup_->topLevelItemCount() != static_cast<int>(rows.size())) {
    printGroup_->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) new QTreeWidgetItem(printGroup_);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* item = printGroup_->topLevelItem(static_cast<int>(i));
    item->setText(0, codec::ToQt(rows[i].TreeText));
    item->setIcon(0, QIcon(images::CheckListImage(rows[i].Image)));
    item->setText(1, codec::ToQt(rows[i].Caption));
  }
  // A row outside the list, such as -1, leaves the current item as it is.
  if (logic_.PrintGroupRow >= 0 && logic_.PrintGroupRow < printGroup_->topLevelItemCount())
    printGroup_->setCurrentItem(printGroup_->topLevelItem(logic_.PrintGroupRow));
}

void PrintSetupWindow::RefreshFromLogic() {
  // Saving and restoring the flag lets this run nested inside another update.
  const bool was = updating_;
  updating_ = true;
  const TPrintSetup& L = logic_;
  setWindowTitle(ui::Tr(ui::ctx::kPrint, L.Caption));
  execPrint_->setVisible(L.ExecPrintVisible);
  sendToFile_->setVisible(L.SendToFileVisible);
  cancel_->setVisible(L.CancelVisible);
  pageMessage_->setText(ui::Tr(ui::ctx::kPrint, L.PageMessage));
  radioPrintView_->setChecked(L.RadioPrintView);
  radioPrintAll_->setChecked(!L.RadioPrintView);
  // A FormatIndex outside 0..2 leaves all three format radios as they were.
  if (L.FormatIndex >= 0 && L.FormatIndex < 3) formRadios_[static_cast<std::size_t>(L.FormatIndex)]->setChecked(true);
  RefreshGroupList();
  prScale_->setValue(L.PrScale);
  for (int r = 0; r < 4; ++r) {
    rows_[static_cast<std::size_t>(r)]->setVisible(L.RowVisible[static_cast<std::size_t>(r)]);
    for (int c = 0; c < 4; ++c) {
      PanelLabel* p = panels_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      p->setText(codec::ToQt(L.PanelCaption[r][c]));
      p->setToolTip(codec::ToQt(L.PanelHint[r][c]));
      // Only the panel being chosen is sunken: CurPanel 23 matches r = 1, c = 2 while the item
      // list is open.
      const bool chosen = L.PrItemVisible && L.CurPanel == (r + 1) * 10 + c + 1;
      p->setFrameStyle(QFrame::Panel | (chosen ? QFrame::Sunken : QFrame::Raised));
    }
  }
  prForm5_->setVisible(L.DetailPanelVisible);
  prForm5Cap1_->setText(Lines(L.Pr_Form5Cap1));
  prForm5Cap2_->setText(Lines(L.Pr_Form5Cap2));
  ApplyPanelWidths();

  // The item list opens under the chosen panel.
  if (L.PrItemVisible) {
    const int r = L.CurPanel / 10, c = L.CurPanel % 10;
    if (r >= 1 && r <= 4 && c >= 1 && c <= 4) {
      // Below the panel, or above it when the page ends first.
      QWidget* p = columnPanel(r, c);
      const QPoint at = p->mapTo(panel1_, QPoint(0, p->height()));
      // As wide as the longest item name (and its scroll bar), so that none is cut.
      const int names = prItem_->sizeHintForColumn(0) + 2 * prItem_->frameWidth() +
                        prItem_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, prItem_) + 4;
      // The width is at least 150, the panel's width and the longest name, but never more than the
      // page (or 150 on a narrower page). A panel 80 wide with names needing 120 gives 150 on a
      // 400-pixel page.
      const int w = std::min(std::max({150, p->width(), names}), std::max(panel1_->width(), 150));
      // Room for every item plus 4 pixels, but never taller than the page.
      const int h = std::min(prItem_->sizeHintForRow(0) * kItemCount + 4, panel1_->height());
      // The list is moved left so that it ends on the page: at x 300 with w 150 on a 400-pixel
      // page it starts at 250.
      int x = std::min(at.x(), std::max(0, panel1_->width() - w));
      int y = at.y();
      // A page 500 high with the panel bottom at 450 and h 200 would overflow (650). The list then
      // ends at the panel's top, for example y = 426 - 200 = 226, and never starts above 0.
      if (y + h > panel1_->height()) y = std::max(0, p->mapTo(panel1_, QPoint(0, 0)).y() - h);
      prItem_->setGeometry(x, y, w, h);
    }
    // Set while updating_ holds, so currentRowChanged does not write the row back into
    // PrItemIndex.
    prItem_->setCurrentRow(L.PrItemIndex);
    prItem_->raise();
    // Shown and focused only when it opens, so later refreshes during the choice do not move the
    // focus back to it.
    if (!prItem_->isVisible()) {
      prItem_->show();
      prItem_->setFocus();
    }
  } else if (prItem_->isVisible()) {
    prItem_->hide();
  }

  // The preview.
  if (L.PreviewVisible && L.PreviewJob) {
    // The job is set only when switching to the preview, opening it on PreviewPage; refreshes
    // while it shows leave it alone.
    if (stack_->currentWidget() != preview_) {
      preview_->SetJob(L.PreviewJob.get(), L.PreviewPage);
      stack_->setCurrentWidget(preview_);
      preview_->setFocus();
    }
  } else if (stack_->currentWidget() != panel1_) {
    preview_->SetJob(nullptr);
    stack_->setCurrentWidget(panel1_);
    preViewBtn_->setFocus();
  }
  updating_ = was;
}

}  // namespace print
