/*
 * Builds a modal Qt dialog over a TSearchDlg and keeps the two in step in both directions.
 * RefreshFromLogic copies the logic's members into the widgets, and PushControls copies the
 * widgets back before each handler runs. The text field converts between QString and CP932 bytes
 * with the codec and refuses characters CP932 cannot hold. OnSearch, OnAreaClicked, reject and the
 * Enter key filter each push the controls, call the matching logic handler, then refresh or close
 * the dialog according to the logic's state.
 */
#include "search/SearchWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/Codec.h"
#include "ui/QtDialogs.h"
#include "ui/ScreenPlace.h"
#include "ui/Translate.h"
#include "ui/ScrollingContent.h"

namespace search {
namespace {

// The search button's image: a magnifying glass, drawn so that it stays
// sharp at any screen scale.
QIcon MagnifierIcon(qreal dpr) {
  const int side = 16;
  // The pixmap has side × dpr device pixels while drawing stays in 16 logical units; at dpr 2 it
  // is 32×32 pixels.
  QPixmap pm(QSize(side, side) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  p.setBrush(QColor(200, 225, 250));
  // The lens sits in the upper left and the handle runs from its edge to the lower right corner.
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  p.end();
  return QIcon(pm);
}

// Every caption goes through the translator with the search context, keyed by its CP932 text.
QString Text(const std::string& cp932) { return ui::Tr(ui::ctx::kSearch, cp932); }

}  // namespace

SearchWindow::SearchWindow(TSearchDlg& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      logic_(logic) {
  setObjectName(QStringLiteral("SearchDlg"));
  setModal(true);
  BuildWidgets();
  // Must come after BuildWidgets, since it writes into the widgets built there.
  RefreshFromLogic();
}

void SearchWindow::BuildWidgets() {
  const SearchCaptions& c = logic_.Captions;
  setWindowTitle(Text(c.Caption));
  BuildFindText();
  BuildSearchButtons();
  BuildTagList();
  BuildAreaBox();
  BuildCharacterBox();

  noCase_ = new QCheckBox(Text(c.NoCase), this);
  noCase_->setObjectName(QStringLiteral("NoCase"));

  // Layout: the text and the buttons on top, the tags on the left, the
  // area, character and case choices on the right.
  auto* top = new QHBoxLayout;
  top->addWidget(label1_);
  top->addWidget(findText_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(searchBtn_);
  buttons->addWidget(cancelBtn_);
  buttons->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(area_);
  right->addWidget(groupBox2_);
  right->addWidget(noCase_);
  right->addStretch(1);
  // The grid is placed in the content widget from ScrollingContent rather than directly on the
  // dialog.
  auto* grid = new QGridLayout(ui::ScrollingContent(this));
  grid->addLayout(top, 0, 0, 1, 2);
  // The buttons span both rows in the third column, beside the text row and the tags and options
  // row.
  grid->addLayout(buttons, 0, 2, 2, 1);
  grid->addWidget(tags_, 1, 0);
  grid->addLayout(right, 1, 1);
  // The dialog's size follows the layout's size hint and cannot be changed by hand.
  grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border

  // Tab order runs top to bottom in the order the controls were built.
  setTabOrder(findText_, searchBtn_);
  setTabOrder(searchBtn_, cancelBtn_);
  setTabOrder(cancelBtn_, filter_);
  setTabOrder(filter_, radioAnd_);
  setTabOrder(radioAnd_, radioAll_);
  setTabOrder(radioAll_, radioGrp_);
  setTabOrder(radioGrp_, radioAdd_);
  setTabOrder(radioAdd_, radioNew_);
  setTabOrder(radioNew_, radioInc_);
  setTabOrder(radioInc_, radioNotInc_);
  setTabOrder(radioNotInc_, noCase_);
}

// The search text with its caption.
void SearchWindow::BuildFindText() {
  const SearchCaptions& c = logic_.Captions;
  label1_ = new QLabel(Text(c.Label1), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  findText_ = new QLineEdit(this);
  findText_->setObjectName(QStringLiteral("FindText"));
  // The field is wide enough for about 36 average characters in the dialog's font.
  findText_->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
  label1_->setBuddy(findText_);
  // Lets eventFilter see the field's keys, where Enter is handled.
  findText_->installEventFilter(this);
  // Text CP932 cannot hold is refused as it is typed; the field keeps what
  // it held before.
  connect(findText_, &QLineEdit::textEdited, this, [this](const QString& text) {
    QString bad;
    // Text that converts is accepted here; textChanged stores its bytes.
    if (codec::FromQt(text, &bad)) return;
    // FindText still holds the last text that could be held.
    findText_->setText(codec::ToQt(logic_.FindText));
    // The refusal is shown from the event loop after this handler returns, not inside the edit.
    QTimer::singleShot(0, this, [this, bad] { app::ShowRefusal(this, bad); });
  });
  connect(findText_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // textChanged fires for both typing and setText; FindText changes only when the conversion
    // gives bytes.
    if (auto bytes = codec::FromQtKeeping(text, logic_.FindText)) logic_.FindText = *bytes;
  });
}

void SearchWindow::BuildSearchButtons() {
  const SearchCaptions& c = logic_.Captions;
  searchBtn_ = new QPushButton(MagnifierIcon(devicePixelRatioF()), Text(c.SearchBtn), this);
  searchBtn_->setObjectName(QStringLiteral("SearchBtn"));
  // As the default button it is pressed by Enter elsewhere in the dialog; Enter in the text field
  // is handled by eventFilter.
  searchBtn_->setDefault(true);
  cancelBtn_ = new QPushButton(Text(c.CancelBtn), this);
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  connect(searchBtn_, &QPushButton::clicked, this, &SearchWindow::OnSearch);
  // reject is overridden, so the cancel button goes through CancelBtnClick.
  connect(cancelBtn_, &QPushButton::clicked, this, &SearchWindow::reject);
}

// Tag Select: the check list of the twelve tags.
void SearchWindow::BuildTagList() {
  const SearchCaptions& c = logic_.Captions;
  tags_ = new QGroupBox(Text(c.tags), this);
  tags_->setObjectName(QStringLiteral("tags"));
  filter_ = new QListWidget(tags_);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each item of logic_.Filter becomes one row, so there are kTagCount rows and item(i) is valid
  // for every tag index.
  for (const FilterItem& item : logic_.Filter) {
    auto* it = new QListWidgetItem(Text(item.Text), filter_);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Starts unchecked; RefreshFromLogic sets the saved checks.
    it->setCheckState(Qt::Unchecked);
  }
  filter_->setCurrentRow(0);
  // Every item visible without scrolling.
  const int rowH = filter_->sizeHintForRow(0);
  // Twelve rows, both frames and 4 pixels to spare; with 18-pixel rows and a 1-pixel frame that is
  // 216 + 2 + 4 = 222.
  filter_->setMinimumHeight(rowH * kTagCount + 2 * filter_->frameWidth() + 4);
  filter_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  filter_->setMinimumWidth(filter_->sizeHintForColumn(0) + 2 * filter_->frameWidth() + 12);
  // With every row shown, both scroll bars are turned off.
  filter_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  filter_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* tagsLayout = new QVBoxLayout(tags_);
  tagsLayout->addWidget(filter_);
}

// Search Area with the Add/New box inside.
void SearchWindow::BuildAreaBox() {
  const SearchCaptions& c = logic_.Captions;
  area_ = new QGroupBox(Text(c.Area), this);
  area_->setObjectName(QStringLiteral("Area"));
  radioAnd_ = new QRadioButton(Text(c.Radio_and), area_);
  radioAnd_->setObjectName(QStringLiteral("Radio_and"));
  radioAll_ = new QRadioButton(Text(c.Radio_all), area_);
  radioAll_->setObjectName(QStringLiteral("Radio_all"));
  radioGrp_ = new QRadioButton(Text(c.Radio_grp), area_);
  radioGrp_->setObjectName(QStringLiteral("Radio_grp"));
  // The button group makes the three area radios exclusive, so one click unchecks the other two.
  auto* areaGroup = new QButtonGroup(this);
  for (QRadioButton* r : {radioAnd_, radioAll_, radioGrp_}) {
    areaGroup->addButton(r);
    // Each click runs Show_Func through OnAreaClicked, which shows or hides the Add/New box.
    connect(r, &QRadioButton::clicked, this, &SearchWindow::OnAreaClicked);
  }
  func_ = new QGroupBox(Text(c.Func), area_);
  func_->setObjectName(QStringLiteral("Func"));
  QSizePolicy keep = func_->sizePolicy();
  // The hidden box still takes up its space.
  keep.setRetainSizeWhenHidden(true);  // the dialog does not jump when it hides
  func_->setSizePolicy(keep);
  radioAdd_ = new QRadioButton(Text(c.Radio_add), func_);
  radioAdd_->setObjectName(QStringLiteral("Radio_add"));
  radioNew_ = new QRadioButton(Text(c.Radio_new), func_);
  radioNew_->setObjectName(QStringLiteral("Radio_new"));
  auto* funcGroup = new QButtonGroup(this);
  funcGroup->addButton(radioAdd_);
  funcGroup->addButton(radioNew_);
  auto* funcLayout = new QHBoxLayout(func_);
  funcLayout->addWidget(radioAdd_);
  funcLayout->addWidget(radioNew_);
  auto* areaLayout = new QVBoxLayout(area_);
  areaLayout->addWidget(radioAnd_);
  areaLayout->addWidget(radioAll_);
  areaLayout->addWidget(radioGrp_);
  areaLayout->addWidget(func_);
}

// Character: Include / WithOut.
void SearchWindow::BuildCharacterBox() {
  const SearchCaptions& c = logic_.Captions;
  groupBox2_ = new QGroupBox(Text(c.GroupBox2), this);
  groupBox2_->setObjectName(QStringLiteral("GroupBox2"));
  radioInc_ = new QRadioButton(Text(c.Radio_inc), groupBox2_);
  radioInc_->setObjectName(QStringLiteral("Radio_inc"));
  radioNotInc_ = new QRadioButton(Text(c.Radio_Not_inc), groupBox2_);
  radioNotInc_->setObjectName(QStringLiteral("Radio_Not_inc"));
  auto* incGroup = new QButtonGroup(this);
  incGroup->addButton(radioInc_);
  incGroup->addButton(radioNotInc_);
  auto* incLayout = new QHBoxLayout(groupBox2_);
  incLayout->addWidget(radioInc_);
  incLayout->addWidget(radioNotInc_);
}

void SearchWindow::RefreshFromLogic() {
  const TSearchDlg& L = logic_;
  // The text is reset only when the shown text does not convert to FindText, so an unchanged field
  // keeps its cursor and selection.
  if (auto shown = codec::FromQtKeeping(findText_->text(), L.FindText); !shown || *shown != L.FindText)
    findText_->setText(codec::ToQt(L.FindText));
  for (int i = 0; i < kTagCount; ++i)
    filter_->item(i)->setCheckState(L.Filter[static_cast<std::size_t>(i)].Checked ? Qt::Checked : Qt::Unchecked);
  radioAnd_->setChecked(L.Radio_and);
  radioAll_->setChecked(L.Radio_all);
  radioGrp_->setChecked(L.Radio_grp);
  func_->setVisible(L.FuncVisible);
  radioAdd_->setChecked(L.Radio_add);
  radioNew_->setChecked(L.Radio_new);
  radioInc_->setChecked(L.Radio_inc);
  radioNotInc_->setChecked(L.Radio_Not_inc);
  noCase_->setChecked(L.NoCase);
}

bool SearchWindow::PushControls() {
  TSearchDlg& L = logic_;
  QString bad;
  // On failure this returns before any member is written, so the logic keeps every earlier value.
  auto bytes = codec::FromQtKeeping(findText_->text(), L.FindText, &bad);
  if (!bytes) {
    app::ShowRefusal(this, bad);
    return false;
  }
  L.FindText = *bytes;
  for (int i = 0; i < kTagCount; ++i)
    L.Filter[static_cast<std::size_t>(i)].Checked = filter_->item(i)->checkState() == Qt::Checked;
  L.Radio_and = radioAnd_->isChecked();
  L.Radio_all = radioAll_->isChecked();
  L.Radio_grp = radioGrp_->isChecked();
  L.Radio_add = radioAdd_->isChecked();
  L.Radio_new = radioNew_->isChecked();
  L.Radio_inc = radioInc_->isChecked();
  L.Radio_Not_inc = radioNotInc_->isChecked();
  L.NoCase = noCase_->isChecked();
  return true;
}

void SearchWindow::OnAreaClicked() {
  // A refused text stops the click; the area choice is then not pushed or acted on.
  if (!PushControls()) return;
  logic_.Show_Func();
  // Shows the new FuncVisible and any member Show_Func has changed.
  RefreshFromLogic();
}

void SearchWindow::OnSearch() {
  if (!PushControls()) return;
  // A wait cursor shows for the whole search, since a large book takes time to mark.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  logic_.Search();
  QApplication::restoreOverrideCursor();
  // The dialog closes only when the logic reports Ok.
  if (logic_.Result == ModalResult::Ok) accept();
}

void SearchWindow::reject() {
  // Runs the logic before QDialog::reject so Result is Cancel before the dialog closes.
  logic_.CancelBtnClick();
  QDialog::reject();
}

void SearchWindow::showEvent(QShowEvent* event) {
  // Centring comes after the base show, so frameGeometry includes the window frame.
  QDialog::showEvent(event);
  // Centred on the screen, the text field ready for typing.
  if (const QScreen* s = screen()) {
    QRect r = frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
  }
  // Runs after centring, so a dialog taller than the screen is moved to the screen's top.
  ui::KeepOnScreen(this);  // one taller than the screen starts at its top
  findText_->setFocus();
  // The old text is selected, so typing replaces it.
  findText_->selectAll();
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == findText_ && event->type() == QEvent::KeyPress) {
    const auto* ke = static_cast<QKeyEvent*>(event);
    if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool swallow = logic_.FindTextKeyPress('\r');
      // The focus request is honoured and then cleared, as the logic's contract asks.
      if (logic_.FocusRequest == SearchFocus::SearchBtn) searchBtn_->setFocus(Qt::TabFocusReason);
      logic_.FocusRequest = SearchFocus::None;
      // A swallowed Enter does not reach the field or the default button, so this press moves the
      // focus to the search button without starting the search.
      if (swallow) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace search
