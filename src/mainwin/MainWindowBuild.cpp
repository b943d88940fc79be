// Building the main window: its buttons, tree, grid and popup menu.
#include "mainwin/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Codec.h"
#include "ui/QtDialogs.h"
#include "ui/QtImages.h"
#include "editor/CardEditorWindow.h"
#include "editor/ViewLogic.h"
#include "mainwin/AddressGridModel.h"
#include "mainwin/GroupTreeModel.h"
#include "search/SearchWindow.h"
#include "groups/GroupsWindow.h"
#include "import/ImportWindow.h"
#include "print/PrintSetupWindow.h"
#include "options/OptionsWindow.h"
#include "ui/OverGrid.h"
#include "ui/QtAppearance.h"

namespace mainwin {
namespace {

// Creates a push button owned by parent with only an object name and no text; nothing in this file
// sets a caption on it.
QPushButton* MakeButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

// The Build calls must come before the Connect calls: the Connect methods use tree_, tbl_, the
// buttons and the views' selection models, and a view has a selection model only after setModel.
void MainWindow::BuildWidgets() {
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* splitter = new QSplitter(Qt::Horizontal, central);
  // Neither side can be dragged down to zero width, so the tree and the grid always keep some
  // space.
  splitter->setChildrenCollapsible(false);
  outer->addWidget(splitter);

  // Both builders parent their widgets to the splitter; the addWidget calls below fix the order,
  // with the left panel at index 0 and the grid frame at index 1, which the stretch factors and
  // sizes refer to.
  BuildLeftPanel(splitter);
  BuildGrid(splitter);

  splitter->addWidget(leftPanel_);
  auto* gridFrame = new app::FocusFrame(splitter);
  gridFrame->setObjectName(QStringLiteral("TblFrame"));
  gridFrame->setContent(gridStack_);
  splitter->addWidget(gridFrame);
  // When the window widens only the grid side grows; 200 and 440 are starting pixel widths, which
  // the splitter scales to the width it actually gets.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 440});
  setCentralWidget(central);

  ConnectButtons();
  ConnectTree();
  ConnectGrid();
}

// Left panel: the command buttons, the group tree and the counts.
void MainWindow::BuildLeftPanel(QWidget* parent) {
  // leftPanel_ must exist before the three builders run, since each of them parents its widgets to
  // it.
  leftPanel_ = new QWidget(parent);
  leftPanel_->setObjectName(QStringLiteral("LeftPanel"));
  auto* left = new QVBoxLayout(leftPanel_);
  left->setContentsMargins(0, 0, 4, 0);
  left->setSpacing(3);
  BuildCommandButtons(left);
  BuildGroupTree(left);
  BuildCounts(left);
}

// The eight command buttons two by two, then "select all"/"deselect" under
// their label.
void MainWindow::BuildCommandButtons(QVBoxLayout* left) {
  endBtn_ = MakeButton(leftPanel_, "EndBtn");
  saveBtn_ = MakeButton(leftPanel_, "Save");
  reloadBtn_ = MakeButton(leftPanel_, "ReLoad");
  addAddressBtn_ = MakeButton(leftPanel_, "AddAddress");
  delAddressBtn_ = MakeButton(leftPanel_, "DelAddress");
  findBtn_ = MakeButton(leftPanel_, "FindBtn");
  groupEditBtn_ = MakeButton(leftPanel_, "GroupEdit");
  otherBtn_ = MakeButton(leftPanel_, "Other");
  auto* buttons = new QGridLayout;
  buttons->setSpacing(3);
  QPushButton* const order[] = {endBtn_, saveBtn_, reloadBtn_, addAddressBtn_,
                                delAddressBtn_, findBtn_, groupEditBtn_, otherBtn_};
  // Two buttons per row in the order above: i / 2 is the row and i % 2 the column, so index 5
  // (findBtn_) lands in row 2, column 1.
  for (int i = 0; i < 8; ++i) buttons->addWidget(order[i], i / 2, i % 2);
  left->addLayout(buttons);

  label15_ = new QLabel(leftPanel_);
  label15_->setObjectName(QStringLiteral("Label15"));
  left->addSpacing(4);
  left->addWidget(label15_);
  auto* selRow = new QHBoxLayout;
  selectAllBtn_ = MakeButton(leftPanel_, "SelectAll");
  deSelectBtn_ = MakeButton(leftPanel_, "DeSelect");
  selRow->addWidget(selectAllBtn_);
  selRow->addWidget(deSelectBtn_);
  left->addLayout(selRow);
}

// Read-only tree with one selected row at a time. The window filters events on both the tree and
// its viewport, because keys reach the view while mouse events reach the viewport.
void MainWindow::BuildGroupTree(QVBoxLayout* left) {
  tree_ = new QTreeView(leftPanel_);
  tree_->setObjectName(QStringLiteral("GroupTree"));
  tree_->setHeaderHidden(true);
  tree_->setIndentation(18);
  tree_->setIconSize(QSize(images::kImageSize, images::kImageSize));
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setUniformRowHeights(true);
  tree_->setMinimumWidth(140);
  // The model is owned by the window, not by the tree.
  treeModel_ = new GroupTreeModel(this);
  tree_->setModel(treeModel_);
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  auto* treeFrame = new app::FocusFrame(leftPanel_);
  treeFrame->setObjectName(QStringLiteral("GroupTreeFrame"));
  treeFrame->setContent(tree_);
  // Stretch 1 gives the tree all the spare height; the buttons above and the counts below keep
  // their natural height.
  left->addWidget(treeFrame, 1);
}

// The subtotal and total under the tree, with the grid's up/down scroll
// buttons beside them.
void MainWindow::BuildCounts(QVBoxLayout* left) {
  // Labels in column 0, numbers in column 1; the stretching empty column 2 keeps both packed to
  // the left.
  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(6);
  label1_ = new QLabel(leftPanel_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label2_ = new QLabel(leftPanel_);
  label2_->setObjectName(QStringLiteral("Label2"));
  subTot_ = new QLabel(leftPanel_);
  subTot_->setObjectName(QStringLiteral("SubTot"));
  total_ = new QLabel(leftPanel_);
  total_->setObjectName(QStringLiteral("Total"));
  // The counts come right-aligned in six characters; a fixed pitch keeps
  // them lined up.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (QLabel* l : {subTot_, total_}) {
    l->setFont(fixed);
    // Plain text, so the count string is never taken as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  counts->addWidget(label1_, 0, 0);
  counts->addWidget(subTot_, 0, 1);
  counts->addWidget(label2_, 1, 0);
  counts->addWidget(total_, 1, 1);
  counts->setColumnStretch(2, 1);

  // Starts hidden; nothing in this file shows it. With auto-repeat, holding a button emits clicked
  // again and again, each running UpLabelClick or DnLabelClick once more.
  upDownPnl_ = new QWidget(leftPanel_);
  upDownPnl_->setObjectName(QStringLiteral("UpDownPnl"));
  auto* ud = new QVBoxLayout(upDownPnl_);
  ud->setContentsMargins(0, 0, 0, 0);
  ud->setSpacing(2);
  upLabel_ = new QToolButton(upDownPnl_);
  upLabel_->setObjectName(QStringLiteral("UpLabel"));
  dnLabel_ = new QToolButton(upDownPnl_);
  dnLabel_->setObjectName(QStringLiteral("DnLabel"));
  for (QToolButton* b : {upLabel_, dnLabel_}) {
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus
    b->setAutoRepeat(true);
    ud->addWidget(b);
  }
  upDownPnl_->setVisible(false);
  auto* bottom = new QHBoxLayout;
  // The counts take the spare width, pushing the up/down panel to the right edge.
  bottom->addLayout(counts, 1);
  bottom->addWidget(upDownPnl_);
  left->addLayout(bottom);
}

// Right: the address grid, with "Wait a moment" behind it.
void MainWindow::BuildGrid(QWidget* parent) {
  // Two pages: tbl_ first and waitMsg_ second; the grid is the page shown at start.
  gridStack_ = new QStackedWidget(parent);
  tbl_ = new QTableView(gridStack_);
  tbl_->setObjectName(QStringLiteral("Tbl"));
  // The model is built over logic_->Tbl, so logic_ must be set before BuildWidgets runs; the
  // window owns the model.
  gridModel_ = new AddressGridModel(logic_->Tbl, this);
  tbl_->setModel(gridModel_);
  tbl_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tbl_->setSelectionMode(QAbstractItemView::SingleSelection);
  tbl_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tbl_->setTabKeyNavigation(false);
  tbl_->setWordWrap(false);
  // Qt does no sorting; header clicks reach TblTitleClick through sectionClicked, which
  // setSectionsClickable(true) below enables.
  tbl_->setSortingEnabled(false);
  tbl_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  tbl_->verticalHeader()->hide();
  tbl_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row has one fixed height: kDefaultRowHeight, or the font height plus 4 pixels if that is
  // more; a font 20 pixels high gives 24-pixel rows whenever kDefaultRowHeight is below 24.
  tbl_->verticalHeader()->setDefaultSectionSize(std::max(kDefaultRowHeight, fontMetrics().height() + 4));
  QHeaderView* header = tbl_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Columns can be narrowed to 5 pixels, almost out of sight.
  header->setMinimumSectionSize(5);
  header->viewport()->installEventFilter(this);
  tbl_->viewport()->installEventFilter(this);
  tbl_->installEventFilter(this);
  gridStack_->addWidget(tbl_);
  waitMsg_ = new QLabel(gridStack_);
  waitMsg_->setObjectName(QStringLiteral("WaitMsg"));
  waitMsg_->setAlignment(Qt::AlignCenter);
  QFont big = waitMsg_->font();
  // Half as large again as the default font, so a 10-point font becomes 15 points.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  waitMsg_->setFont(big);
  gridStack_->addWidget(waitMsg_);
  gridStack_->setCurrentWidget(tbl_);
}

// Each button runs one handler of logic_, always wrapped in Run.
void MainWindow::ConnectButtons() {
  connect(endBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->EndBtnClick(); }); });
  connect(saveBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->SaveClick(); }); });
  connect(reloadBtn_, &QPushButton::clicked, this, [this] {
    // The busy cursor covers the whole Run call; the set and the restore form a pair, so the
    // cursor stack stays balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Run([this] { logic_->ReLoadClick(); });
    QApplication::restoreOverrideCursor();
  });
  connect(addAddressBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->AddAddressClick(); }); });
  connect(delAddressBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->DelAddressClick(); }); });
  connect(groupEditBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->GroupEditClick(); }); });
  connect(otherBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->OtherClick(); }); });
  connect(findBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->FindBtnClick(); }); });
  connect(selectAllBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->SelectAllClick(); }); });
  connect(deSelectBtn_, &QPushButton::clicked, this, [this] { Run([this] { logic_->DeSelectClick(); }); });
  connect(upLabel_, &QToolButton::clicked, this, [this] { Run([this] { logic_->UpLabelClick(); }); });
  connect(dnLabel_, &QToolButton::clicked, this, [this] { Run([this] { logic_->DnLabelClick(); }); });
}

void MainWindow::ConnectTree() {
  // A single click on a node stores it in Selected and then runs GroupTreeDblClick in the same Run
  // call; clicks that hit no node do nothing.
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    store::TreeNode* node = treeModel_->NodeAt(index);
    if (!node) return;
    Run([this, node] {
      logic_->Selected = node;
      logic_->GroupTreeDblClick();
    });
  });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // Moves of the current row, such as from the keyboard, only update Selected without
            // running a handler. They are ignored while updating_ is set or before started_, so
            // rows changed by the program do not overwrite Selected.
            if (updating_ || !started_) return;
            if (store::TreeNode* node = treeModel_->NodeAt(current)) logic_->Selected = node;
          });
  // Expanding and collapsing are mirrored into the node's Expanded flag.
  connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (store::TreeNode* node = treeModel_->NodeAt(index)) node->Expanded = true;
  });
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (store::TreeNode* node = treeModel_->NodeAt(index)) node->Expanded = false;
  });
}

void MainWindow::ConnectGrid() {
  connect(tbl_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (updating_ || !started_ || !current.isValid()) return;
            // Run after the view has finished with the mouse or key event:
            // the handler may rebuild the grid under it.
            const int gridRow = current.row() + 1;
            store::TAddrRec* card = logic_->Tbl.CardAt(gridRow);
            const std::uint64_t revision = logic_->Tbl.Revision();
            QMetaObject::invokeMethod(
                this, [this, gridRow, card, revision] { OnGridCurrentChanged(gridRow, card, revision); },
                Qt::QueuedConnection);
          });
  connect(tbl_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // The clicked column's section number goes straight to TblTitleClick.
    Run([this, section] { logic_->TblTitleClick(section); });
  });
}

void MainWindow::BuildPopup() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("MainPopup"));
  // Each entry is an unlabelled action named for lookup; handler is a pointer to a TQ7AdrMan
  // member function, copied into the connection and called on logic_ inside Run.
  auto add = [this](const char* name, auto handler) {
    QAction* a = popup_->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, handler] { Run([this, handler] { (logic_.get()->*handler)(); }); });
    return a;
  };
  sendMail_ = add("SendMail", &TQ7AdrMan::SendMailClick);
  sendGroupMail_ = add("SendGroupMail", &TQ7AdrMan::SendGroupMailClick);
  saveMenu_ = add("SaveMenu", &TQ7AdrMan::SaveClick);
  reloadMenu_ = add("ReloadMenu", &TQ7AdrMan::ReLoadClick);
  findMenu_ = add("FindMenu", &TQ7AdrMan::FindBtnClick);
  addAddr_ = add("AddAddr", &TQ7AdrMan::AddAddressClick);
  delAdd_ = add("DelAdd", &TQ7AdrMan::DelAddressClick);
  saveOrder_ = add("SaveOrder", &TQ7AdrMan::SaveOrderClick);
  addGroup_ = add("AddGroup", &TQ7AdrMan::AddGroupClick);
  groupEditMenu_ = add("GroupEditMenu", &TQ7AdrMan::GroupEditClick);
  goPrint_ = add("GoPrint", &TQ7AdrMan::GoPrintClick);
  textExport_ = add("TextExport", &TQ7AdrMan::TextExportClick);
  importBtn_ = add("ImportBtn", &TQ7AdrMan::ImportClick);
  csvExport_ = add("CSV_Export", &TQ7AdrMan::CsvExportClick);
  vcardExport_ = add("VcardExport", &TQ7AdrMan::VcardExportClick);
  ldifExport_ = add("LdifExport", &TQ7AdrMan::LdifExportClick);
  syncMenu_ = add("SyncMenu", &TQ7AdrMan::SyncClick);
  // "SaveOrder" starts disabled.
  saveOrder_->setEnabled(false);
  // MainPopupPopup runs before every showing of the menu, through aboutToShow.
  connect(popup_, &QMenu::aboutToShow, this, [this] { Run([this] { logic_->MainPopupPopup(); }); });
}

}  // namespace mainwin
