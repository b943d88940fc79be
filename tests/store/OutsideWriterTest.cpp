// Saving beside other writers and imperfect folders: a group of several
// files whose first file cannot be replaced, a file another program writes
// between the check and the replacement, files that could not be read, and
// a second process saving the same book. None of them may cost a card.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IoFault.h"
#include "store/Save.h"
#include "support/CliRun.h"
#include "support/SaveSupport.h"
#include "support/TestSupport.h"

using namespace store;
using plat::io::Op;
using testsupport::Card;
using testsupport::EndsWith;
using testsupport::Exists;
using testsupport::HookGuard;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// The addresses in an address file, in file order.
std::vector<std::string> Addresses(const std::string& bytes) {
  std::vector<std::string> out;
  const std::string tag = "EMAIL;PREF:";
  for (std::size_t p = bytes.find(tag); p != std::string::npos; p = bytes.find(tag, p + 1)) {
    const std::size_t e = bytes.find('\r', p);
    out.push_back(bytes.substr(p + tag.size(), e - p - tag.size()));
  }
  return out;
}

// Replaces a file the way another program does: a new file renamed over it.
void WriteAsOtherProgram(const std::string& path, const std::string& bytes) {
  WriteBytes(path + ".other", bytes);
  ASSERT_EQ(::rename((path + ".other").c_str(), path.c_str()), 0);
}

struct Loaded : testsupport::LoadedBook {
  using LoadedBook::LoadedBook;
  void Add(TreeNode* n, const std::string& email) {
    CardPtr c = NewCard();
    c->PrefEmail = email;
    book.CurGroup = n->Group;
    book.AddCard(std::move(c), true);
  }
  // Takes a card out of the group, as Delete does.
  void Drop(TreeNode* n, const std::string& email) {
    for (TAddrRec* c : n->Group->Cards())
      if (c->PrefEmail == email) {
        n->Group->RemoveFirst(c);
        n->Group->Modified = true;
        return;
      }
    FAIL() << email << " not in the group";
  }
  std::set<std::string> Members(TreeNode* n) const {
    std::set<std::string> s;
    for (const TAddrRec* c : n->Group->Cards()) s.insert(c->PrefEmail);
    return s;
  }
};

std::set<std::string> AllAddresses(const std::string& folder) {
  std::set<std::string> s;
  for (const auto& e : plat::fs::List(folder, "*.bab", plat::fs::Kind::Files))
    for (auto& a : Addresses(ReadBytes(folder + e.name))) s.insert(a);
  return s;
}

}  // namespace

// A group of two files whose first file cannot be replaced keeps both files
// whole; when a later file fails, the first already holds every card.
TEST(OutsideWriter, AFailedFirstFileNeverEmptiesTheOthers) {
  struct Case {
    const char* name;
    Op op;
    bool firstFile;  // the fault hits the first listed file, else the second
    int err;
  } cases[] = {
      {"first cannot be created beside", Op::Create, true, ENOSPC},
      {"first cannot be written", Op::Write, true, ENOSPC},
      {"first cannot take its name (immutable)", Op::Exchange, true, EPERM},
      {"second cannot take its name", Op::Exchange, false, EPERM},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string g = dir / "AddrBook/Main/G/";
    WriteBytes(g + "a.bab", Card("a@x", "A"));
    WriteBytes(g + "b.bab", Card("b@x", "B"));
    Loaded l(dir / "AddrBook/");
    TreeNode* n = l.Find("G");
    const auto listed = plat::fs::List(g, "*.bab", plat::fs::Kind::Files);
    ASSERT_EQ(listed.size(), 2u);
    const std::string first = listed[0].name, second = listed[1].name;
    const std::string hit = k.firstFile ? first : second;
    const std::string before1 = ReadBytes(g + first), before2 = ReadBytes(g + second);
    l.Add(n, "new@x");
    {
      HookGuard hook([&](Op op, std::string_view p) {
        const std::string d = plat::fs::ToDiskPath(g);
        const bool onHit = op == Op::Exchange ? p == d + hit : p.find("/." + hit + ".") != std::string_view::npos;
        return op == k.op && onHit ? k.err : 0;
      });
      EXPECT_FALSE(SaveGroup(l.book, n));
    }
    ASSERT_EQ(l.dialogs.boxes.size(), 1u);
    EXPECT_NE(l.dialogs.boxes[0].text.find("\r\nFile create error\r\n" + plat::fs::ErrorText(k.err)), std::string::npos)
        << l.dialogs.boxes[0].text;
    EXPECT_TRUE(n->Group->Modified);
    EXPECT_EQ(ReadBytes(g + second), before2);  // never emptied by a failed save
    if (k.firstFile) {
      EXPECT_EQ(ReadBytes(g + first), before1);
      EXPECT_FALSE(Exists(g + plat::fs::ToDiskName(BackupPath(first))));
    } else {
      EXPECT_EQ(Addresses(ReadBytes(g + first)).size(), 3u);
    }
    // Every card is on disk, and a new load merges the duplicates.
    const std::set<std::string> onDisk =
        k.firstFile ? std::set<std::string>{"a@x", "b@x"} : std::set<std::string>{"a@x", "b@x", "new@x"};
    EXPECT_EQ(AllAddresses(g), onDisk);
    Loaded again(dir / "AddrBook/");
    EXPECT_EQ(again.Find("G")->Group->Count(), k.firstFile ? 2u : 3u);
    // Without the fault the save completes and asks nothing.
    EXPECT_TRUE(SaveGroup(l.book, n));
    EXPECT_EQ(l.dialogs.boxes.size(), 1u);
    EXPECT_EQ(AllAddresses(g), (std::set<std::string>{"a@x", "b@x", "new@x"}));
    EXPECT_EQ(ReadBytes(g + second), "");
  }
}

// Another program writes the file after the check, just before ours takes
// its place: its cards are merged and written too, and what the user
// deleted meanwhile does not come back.
TEST(OutsideWriter, AChangeBetweenCheckAndReplacementIsMerged) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "file system without exchange");
    TempDir dir;
    const std::string g = dir / "AddrBook/Main/G/";
    WriteBytes(g + "a.bab", Card("a@x", "A") + Card("b@x", "B"));
    Loaded l(dir / "AddrBook/");
    TreeNode* n = l.Find("G");
    l.Drop(n, "b@x");
    int writes = 0;
    {
      HookGuard hook([&](Op op, std::string_view p) {
        if (op != Op::Exchange || !EndsWith(p, "/a.bab")) return 0;
        if (++writes == 1) WriteAsOtherProgram(g + "a.bab", Card("a@x", "A") + Card("b@x", "B") + Card("c@x", "C"));
        return exchange ? 0 : EINVAL;
      });
      EXPECT_TRUE(SaveGroup(l.book, n));
    }
    EXPECT_TRUE(l.dialogs.boxes.empty());  // the check came before the change
    EXPECT_EQ(Addresses(ReadBytes(g + "a.bab")), (std::vector<std::string>{"a@x", "c@x"}));
    EXPECT_EQ(l.Members(n), (std::set<std::string>{"a@x", "c@x"}));
    EXPECT_FALSE(n->Group->Modified);
    // The backup is the file as it stood before this save's content.
    EXPECT_EQ(Addresses(ReadBytes(g + "a.bak")), (std::vector<std::string>{"a@x", "b@x", "c@x"}));
    std::size_t temps = 0;
    for (const auto& e : std::filesystem::directory_iterator(g))
      if (plat::AtomicFile::IsTempName(e.path().filename().string())) ++temps;
    EXPECT_EQ(temps, 0u);
  }
}

// A writer that never stops: after three rounds the save puts every card
// into a new file beside the first (the loader merges the two), rather than
// racing for the first file again; the next save makes them one.
TEST(OutsideWriter, AWriterThatNeverStopsGetsAFileBeside) {
  TempDir dir;
  const std::string g = dir / "AddrBook/Main/G/";
  WriteBytes(g + "a.bab", Card("a@x", "A") + Card("b@x", "B"));
  Loaded l(dir / "AddrBook/");
  TreeNode* n = l.Find("G");
  l.Add(n, "mine@x");
  l.Drop(n, "b@x");
  int round = 0, exchanges = 0;
  {
    HookGuard hook([&](Op op, std::string_view p) {
      // Before each of the save's three exchanges (not when it puts the
      // other program's file back): appends to what it finds.
      if (op != Op::Exchange || !EndsWith(p, "/a.bab") || ++exchanges % 2 == 0 || round == 3) return 0;
      WriteAsOtherProgram(g + "a.bab", ReadBytes(g + "a.bab") + Card("w" + std::to_string(++round) + "@x", "W"));
      return 0;
    });
    EXPECT_TRUE(SaveGroup(l.book, n));
  }
  EXPECT_EQ(round, 3);
  EXPECT_TRUE(l.dialogs.boxes.empty());
  EXPECT_FALSE(n->Group->Modified);
  const std::set<std::string> all{"a@x", "mine@x", "w1@x", "w2@x", "w3@x"};
  EXPECT_EQ(l.Members(n), all);
  ASSERT_TRUE(Exists(g + "a-2.bab"));
  std::vector<std::string> beside = Addresses(ReadBytes(g + "a-2.bab"));
  EXPECT_EQ(std::set<std::string>(beside.begin(), beside.end()), all);
  EXPECT_EQ(AllAddresses(g), all);  // the deleted card is in neither file
  // A new load sees the same group; saving asks nothing and makes one file.
  Loaded again(dir / "AddrBook/");
  EXPECT_EQ(again.Members(again.Find("G")), all);
  n->Group->Modified = true;
  EXPECT_TRUE(SaveGroup(l.book, n));
  EXPECT_TRUE(l.dialogs.boxes.empty());
  // Whichever the folder lists first holds every card, the other none.
  const std::size_t inA = Addresses(ReadBytes(g + "a.bab")).size(), inB = Addresses(ReadBytes(g + "a-2.bab")).size();
  EXPECT_EQ(std::min(inA, inB), 0u);
  EXPECT_EQ(std::max(inA, inB), all.size());
  EXPECT_EQ(AllAddresses(g), all);
}

// Merging a group's own files again (the outside-change question's Yes,
// ReLoad) takes only what is new or changed on disk.
TEST(OutsideWriter, MergingAgainNeverBringsBackWhatTheUserChangedOrDeleted) {
  TempDir dir;
  const std::string g = dir / "AddrBook/Main/G/";
  WriteBytes(g + "a.bab", Card("a@x", "A") + Card("b@x", "B") + Card("d@x", "D"));
  Loaded l(dir / "AddrBook/");
  TreeNode* n = l.Find("G");
  l.Drop(n, "b@x");
  // The user renames D; the old FN must not come back as a second one.
  TAddrRec* d = nullptr;
  for (TAddrRec* c : n->Group->Cards())
    if (c->PrefEmail == "d@x") d = c;
  ASSERT_NE(d, nullptr);
  SetValue(d->FN, "", "Dee");

  // ReLoad while the changes are unsaved.
  WriteAsOtherProgram(g + "a.bab", Card("a@x", "A") + Card("b@x", "B") + Card("d@x", "D") + Card("c@x", "C"));
  LoadTree(l.book);
  EXPECT_EQ(l.Members(n), (std::set<std::string>{"a@x", "c@x", "d@x"}));
  EXPECT_EQ(GetValue(d->FN, ""), "Dee");
  EXPECT_EQ(d->FN.size(), 1u);

  // Another change, answered Yes at the save.
  WriteAsOtherProgram(g + "a.bab", ReadBytes(g + "a.bab") + Card("e@x", "E"));
  l.dialogs.answers.push_back(dlg::Button::Yes);
  ASSERT_TRUE(SaveGroup(l.book, n));
  ASSERT_EQ(l.dialogs.boxes.size(), 1u);
  EXPECT_EQ(l.dialogs.boxes[0].text, "G\r\nGroup is modified by Q7\r\nAre you reload?");
  const std::string now = ReadBytes(g + "a.bab");
  std::vector<std::string> got = Addresses(now);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a@x", "c@x", "d@x", "e@x"}));
  EXPECT_NE(now.find("FN:Dee\r\n"), std::string::npos);
  EXPECT_EQ(now.find("FN:D\r\n"), std::string::npos);

  // The same content under a new file (another program rewrote it) adds nothing.
  WriteAsOtherProgram(g + "a.bab", now);
  LoadTree(l.book);
  EXPECT_EQ(l.Members(n).size(), 4u);
}

// Files that could not be read (a FIFO, an unreadable file, a name that is
// neither UTF-8 nor Shift-JIS) keep the group from being written until a
// load reads it whole.
TEST(OutsideWriter, AGroupNotReadWholeIsNeverWritten) {
  struct Case {
    const char* name;
    std::function<void(const std::string& g)> spoil, mend;
  } cases[] = {
      {"a FIFO among the files", [](const std::string& g) { ASSERT_EQ(::mkfifo((g + "b.bab").c_str(), 0644), 0); },
       [](const std::string& g) {
         ::unlink((g + "b.bab").c_str());
         WriteBytes(g + "b.bab", Card("b@x", "B"));
       }},
      {"a name in neither encoding",
       [](const std::string& g) { WriteBytes(g + "\xff\xfe" ".bab", Card("b@x", "B")); },
       [](const std::string& g) { ::rename((g + "\xff\xfe" ".bab").c_str(), (g + "b.bab").c_str()); }},
      {"a file without read permission",
       [](const std::string& g) {
         WriteBytes(g + "b.bab", Card("b@x", "B"));
         ::chmod((g + "b.bab").c_str(), 0);
       },
       [](const std::string& g) { ::chmod((g + "b.bab").c_str(), 0644); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (std::string(k.name) == "a file without read permission" && ::geteuid() == 0) continue;  // root reads it
    TempDir dir;
    const std::string g = dir / "AddrBook/Main/G/";
    WriteBytes(g + "a.bab", Card("a@x", "A"));
    k.spoil(g);
    Loaded l(dir / "AddrBook/");
    TreeNode* n = l.Find("G");
    EXPECT_TRUE(n->Group->Incomplete);
    l.Add(n, "new@x");
    const std::size_t boxes = l.dialogs.boxes.size();
    EXPECT_FALSE(SaveGroup(l.book, n));
    ASSERT_EQ(l.dialogs.boxes.size(), boxes + 1);
    EXPECT_NE(l.dialogs.boxes.back().text.find("Not saved"), std::string::npos);
    EXPECT_EQ(ReadBytes(g + "a.bab"), Card("a@x", "A"));
    EXPECT_FALSE(Exists(g + "a.bak"));
    EXPECT_TRUE(n->Group->Modified);
    // Mended and read again, the group saves with every card.
    k.mend(g);
    LoadTree(l.book);
    EXPECT_FALSE(n->Group->Incomplete);
    EXPECT_TRUE(SaveGroup(l.book, n));
    EXPECT_EQ(AllAddresses(g), (std::set<std::string>{"a@x", "b@x", "new@x"}));
  }
}

// The hash the reader gives a block is the one the save gives the card it
// writes, folded notes and several components included.
TEST(OutsideWriter, BlockHashesOfWrittenCardsMatchTheReader) {
  struct Sink : CardSink {
    std::vector<std::uint64_t> hashes;
    std::vector<CardPtr> cards;
    bool TakeBlock(std::uint64_t h) override {
      hashes.push_back(h);
      return true;
    }
    TAddrRec* AddCard(CardPtr c, bool) override {
      cards.push_back(std::move(c));
      return cards.back().get();
    }
  };
  const std::string file = "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nN:Doe;John;;;\r\n"
                           "NOTE;ENCODING=QUOTED-PRINTABLE:two\r\n words=0d=0aand \x93\xfa\r\n"  // 日
                           "ADR;HOME:;;street;city;;123;JP\r\nX-FOO;CHARSET=SHIFT_JIS:\x83\x41\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nEMAIL;PREF:b@x\r\nFN:B\r\nEND:VCARD\r\n";
  Sink read;
  ReadAddressBytes(read, file);
  ASSERT_EQ(read.cards.size(), 2u);
  ASSERT_EQ(read.hashes.size(), 2u);
  EXPECT_NE(read.hashes[0], read.hashes[1]);
  // What the save writes for a card hashes as the reader will find it.
  for (const auto& card : read.cards) {
    const std::string bytes = CardToBytes(*card);
    Sink again;
    ReadAddressBytes(again, bytes + bytes);
    ASSERT_EQ(again.hashes.size(), 2u);
    EXPECT_EQ(BlockHash(bytes), again.hashes[0]) << bytes;
    EXPECT_EQ(again.hashes[0], again.hashes[1]);
  }
  // One changed byte is another block.
  CardPtr changed = std::make_unique<TAddrRec>(*read.cards[1]);
  SetValue(changed->FN, "", "C");
  EXPECT_NE(BlockHash(CardToBytes(*changed)), BlockHash(CardToBytes(*read.cards[1])));
}

TEST(OutsideWriter, ASecondWriterOfTheBookWaitsOrIsToldItIsBusy) {
  TempDir dir;
  const std::string g = dir / "AddrBook/Main/G/";
  WriteBytes(g + "a.bab", Card("a@x", "A"));
  Loaded l(dir / "AddrBook/");
  TreeNode* n = l.Find("G");
  l.Add(n, "new@x");
  plat::FolderLock other;
  ASSERT_EQ(other.Acquire(plat::fs::ToDiskPath(l.book.Root), 0), plat::FolderLock::Result::Locked);
  plat::FolderLock second;
  EXPECT_EQ(second.Acquire(plat::fs::ToDiskPath(l.book.Root), 50), plat::FolderLock::Result::Busy);
  l.book.LockWaitMs = 50;
  EXPECT_FALSE(SaveGroup(l.book, n));
  ASSERT_EQ(l.dialogs.boxes.size(), 1u);
  EXPECT_NE(l.dialogs.boxes[0].text.find("is being saved by another"), std::string::npos);
  EXPECT_EQ(ReadBytes(g + "a.bab"), Card("a@x", "A"));
  EXPECT_TRUE(n->Group->Modified);
  other.Release();
  EXPECT_TRUE(SaveGroup(l.book, n));
}

// Two processes: each adds its own cards to one group and saves, at once;
// and a save loop while another program appends cards. Nothing is lost.
TEST(OutsideWriter, ConcurrentWritersLoseNothing) {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::string root = dir / "AddrBook/";
    const std::string g = root + "Main/G/";
    WriteBytes(g + "a.bab", Card("a@x", "A"));
    // Two savers.
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
      kids[k] = ::fork();
      ASSERT_GE(kids[k], 0);
      if (kids[k] == 0) {
        TAllList book;
        book.Root = root;
        book.OutsideChangeAnswer = dlg::Button::Yes;
        book.LockWaitMs = 20000;
        LoadTree(book);
        TreeNode* n = nullptr;
        for (TreeNode* x : book.Nodes.InOrder())
          if (x->Caption == "G") n = x;
        for (int i = 0; i < 50; ++i) {
          CardPtr c = NewCard();
          c->PrefEmail = "p" + std::to_string(k) + "-" + std::to_string(i) + "@x";
          book.CurGroup = n->Group;
          book.AddCard(std::move(c), true);
        }
        ::_exit(SaveGroup(book, n) ? 0 : 1);
      }
    }
    for (pid_t p : kids) {
      int st = 0;
      ASSERT_EQ(::waitpid(p, &st, 0), p);
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    EXPECT_EQ(AllAddresses(g).size(), 101u);

    // A save loop beside a program that appends a card at a time.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      for (int i = 0; i < 15; ++i) {
        TAllList book;
        testsupport::ScriptedDialogs dd;
        book.Dialogs = &dd;
        book.Root = root;
        book.OutsideChangeAnswer = dlg::Button::Yes;
        LoadTree(book);
        for (TreeNode* x : book.Nodes.InOrder())
          if (x->Caption == "G") {
            x->Group->Modified = true;
            if (!SaveGroup(book, x)) {
              for (const auto& b : dd.boxes) std::fprintf(stderr, "%s\n", b.text.c_str());
              ::_exit(1);
            }
          }
      }
      ::_exit(0);
    }
    for (int i = 0; i < 15; ++i) {
      WriteAsOtherProgram(g + "a.bab", ReadBytes(g + "a.bab") + Card("w" + std::to_string(i) + "@x", "W"));
      ::usleep(2000);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(saver, &st, 0), saver);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    const auto all = AllAddresses(g);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(all.count("w" + std::to_string(i) + "@x")) << i;
    EXPECT_EQ(all.size(), 116u);
  }
}

// Where nobody can be asked, the outside-change question is answered by
// merging, and a note says so.
TEST(OutsideWriter, WithoutSomeoneToAskAnOutsideChangeIsMergedAndTold) {
  TempDir dir;
  const std::string g = dir / "AddrBook/Main/G/";
  WriteBytes(g + "a.bab", Card("a@x", "A"));
  Loaded l(dir / "AddrBook/");
  l.book.OutsideChangeAnswer = dlg::Button::Yes;
  TreeNode* n = l.Find("G");
  l.Add(n, "mine@x");
  WriteAsOtherProgram(g + "a.bab", Card("a@x", "A") + Card("c@x", "Client"));
  ASSERT_TRUE(SaveGroup(l.book, n));
  ASSERT_EQ(l.dialogs.boxes.size(), 1u);
  EXPECT_EQ(l.dialogs.boxes[0].type, dlg::BoxType::Information);
  EXPECT_EQ(l.dialogs.boxes[0].text,
            "G\r\nGroup is modified by Q7\r\nAre you reload?\r\n(Yes: the changes made by another program are merged.)");
  EXPECT_EQ(AllAddresses(g), (std::set<std::string>{"a@x", "c@x", "mine@x"}));
}

// The command line: a group it could not read whole fails the resave (exit
// 1) and keeps its files; the other groups are written.
TEST(OutsideWriter, ResaveOfABookWithAnUnreadableFileFails) {
  TempDir dir;
  const std::string g = dir / "AddrBook/Main/G/";
  WriteBytes(g + "a.bab", Card("a@x", "A"));
  ASSERT_EQ(::mkfifo((g + "b.bab").c_str(), 0644), 0);
  WriteBytes(dir / "AddrBook/Main/H/h.bab", Card("h@x", "H"));
  const testsupport::CliRun r = testsupport::RunCli("resave " + testsupport::ShellQuote(dir / "AddrBook"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Not saved"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 groups written"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(g + "a.bab"), Card("a@x", "A"));
  EXPECT_FALSE(Exists(g + "a.bak"));
  EXPECT_TRUE(Exists(dir / "AddrBook/Main/H/h.bak"));
}
