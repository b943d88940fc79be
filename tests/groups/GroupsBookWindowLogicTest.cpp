// The group dialog against a bare BookWindow: the window hears of a removal
// while the group is still in the tree, and of every change of the tree
// once it is done.
#include <gtest/gtest.h>

#include <optional>

#include "groups/GroupsLogic.h"
#include "store/Book.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

using dlg::Button;
using testsupport::FakeBookWindow;

// Each test reads the same two-group book from disk and builds its own FakeBookWindow and TGrpView
// over it. The scripted dialogs are shared, so each test fills their queues before the click.
class GroupsOverWindow : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs dlg;
  store::TAllList book;

  void SetUp() override {
    // Work gets a card of its own, so deleting it meets a group that is not empty and asks about
    // the card first.
    testsupport::WriteBytes(tmp / "AddrBook/Top/Friends/f.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nFN:Alice\r\nEND:VCARD\r\n");
    testsupport::WriteBytes(tmp / "AddrBook/Top/Work/w.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:w@x\r\nFN:Wes\r\nEND:VCARD\r\n");
    book.Root = tmp / "AddrBook/";
    book.Dialogs = &dlg;
    store::LoadTree(book);
  }
  // Looks the caption up in column 1 of the view's rows. When none matches it records a failure
  // and returns -1, rather than letting the test click some other row.
  int RowOf(const groups::TGrpView& v, const std::string& caption) {
    for (std::size_t r = 0; r < v.Rows.size(); ++r)
      if (v.Rows[r].Cols[1] == caption) return static_cast<int>(r);
    ADD_FAILURE() << "no row " << caption;
    return -1;
  }
};

TEST_F(GroupsOverWindow, DeleteReportsRemovingBeforeTheTreeChanges) {
  FakeBookWindow w(dlg, &book);
  groups::TGrpView v(w);
  v.ItemIndex = RowOf(v, "Work");
  // The group is taken as node ItemIndex - 1 and held before the delete, so InTree can show
  // afterwards that the tree no longer has it.
  store::TGrpList* work = book.Nodes.Node(v.ItemIndex - 1)->Group;
  dlg.answers = {Button::Ignore, Button::Yes};  // it holds a card; delete from disk
  v.DelGroupClick();
  EXPECT_EQ(w.calls, (std::vector<std::string>{"GroupRemoving in tree", "GroupTreeChanged"}));
  EXPECT_FALSE(w.InTree(work));
}

TEST_F(GroupsOverWindow, EachChangeOfTheTreeIsReportedOnceAndARefusalNotAtAll) {
  struct Case {
    const char* name;
    std::string row;
    std::vector<Button> answers;
    std::vector<std::optional<std::string>> inputs;
    void (groups::TGrpView::*click)();
    std::vector<std::string> want;
  };
  // The cases share one book and run in order: after "add" the tree holds a group New under Top.
  // Rows are found by caption, so the later cases still land on their group.
  const Case cases[] = {
      {"add", "Top", {}, {"New"}, &groups::TGrpView::AddGroupClick, {"GroupTreeChanged"}},
      {"add cancelled", "Top", {}, {std::nullopt}, &groups::TGrpView::AddGroupClick, {}},
      {"rename", "Friends", {}, {"Pals"}, &groups::TGrpView::RenameBtnClick, {"GroupTreeChanged"}},
      {"delete refused", "Work", {Button::Ok}, {}, &groups::TGrpView::DelGroupClick, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBookWindow w(dlg, &book);
    groups::TGrpView v(w);
    v.ItemIndex = RowOf(v, c.row);
    dlg.answers.assign(c.answers.begin(), c.answers.end());
    dlg.inputs.assign(c.inputs.begin(), c.inputs.end());
    (v.*c.click)();
    EXPECT_EQ(w.calls, c.want);
    // A leftover answer or input means the click asked fewer questions than the case scripted.
    EXPECT_TRUE(dlg.answers.empty());
    EXPECT_TRUE(dlg.inputs.empty());
  }
}

}  // namespace
