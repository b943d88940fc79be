// The three-way merge of a synced card, and the conversions a first sync
// makes of a server vCard and of a local card.
#include "sync/Merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "store/AddressFile.h"
#include "sync/SyncCard.h"
#include "sync/SyncEntry.h"

namespace {

using syncer::Choice;
using syncer::Merge;
using syncer::MergeInput;
using syncer::MergeResult;

const std::string kServer =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:u-1\r\n"
    "FN:Taro Yamada\r\n"
    "N:Yamada;Taro;;;\r\n"
    "EMAIL;TYPE=INTERNET,PREF:taro@example.com\r\n"
    "EMAIL;TYPE=HOME:taro@home.example\r\n"
    "TEL;TYPE=WORK,VOICE:+81 3-1234-5678\r\n"
    "TEL;TYPE=CELL:090-1111-2222\r\n"
    "NOTE:first note\r\n"
    "X-SOCIAL:@taro\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n"
    "END:VCARD\r\n";

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::vector<std::string> Values(const store::TvCard& list) {
  std::vector<std::string> out;
  for (const store::TCardRec& e : list) out.emplace_back(e.Values.front());
  return out;
}

std::vector<std::string> Ids(const MergeResult& r) {
  std::vector<std::string> out;
  for (const syncer::Conflict& c : r.Conflicts) out.push_back(c.Id);
  return out;
}

// A card and its base as a first sync of kServer leaves them.
class MergeTest : public ::testing::Test {
 protected:
  syncer::Converted first = syncer::LocalFromServer(kServer);
  store::TAddrRec& card = *first.Local;

  MergeResult Run(const std::string& server, std::map<std::string, Choice> res = {}) {
    MergeInput in{first.Agreed, &card, server, std::move(res)};
    return Merge(in);
  }
};

TEST_F(MergeTest, FirstSyncTakesTheServerCard) {
  EXPECT_EQ(syncer::CardUid(card), "u-1");
  EXPECT_EQ(card.PrefEmail, "taro@example.com");
  EXPECT_EQ(Values(card.Email), std::vector<std::string>{"taro@home.example"});
  EXPECT_EQ(Values(card.Tel), (std::vector<std::string>{"+81 3-1234-5678", "090-1111-2222"}));
  EXPECT_EQ(first.ServerOnly, (std::vector<std::string>{"X-SOCIAL", "PHOTO"}));
  // Nothing changed anywhere: nothing to send, nothing to save.
  const MergeResult r = Run(kServer);
  EXPECT_FALSE(r.ServerChanged);
  EXPECT_FALSE(r.LocalChanged);
  EXPECT_EQ(r.Server, kServer);
  EXPECT_TRUE(r.Conflicts.empty());
  EXPECT_EQ(r.Agreed, first.Agreed);
}

TEST_F(MergeTest, ServerTextWithoutCardChangesNothing) {
  for (const std::string& junk : {std::string("<html>502</html>"), std::string("VERSION:3.0\r\nFN:x\r\n")}) {
    const MergeResult r = Run(junk);
    EXPECT_TRUE(r.Unreadable) << junk;
    EXPECT_FALSE(r.ServerChanged);
    EXPECT_FALSE(r.LocalChanged);
    EXPECT_FALSE(r.Local);
  }
  EXPECT_FALSE(syncer::LocalFromServer("garbage").Local);
}

TEST_F(MergeTest, ChangedOnOneSideTheOtherTakesIt) {
  // Server side: a phone changed.
  MergeResult r = Run(Replace(kServer, "090-1111-2222", "080-9999-0000"));
  EXPECT_FALSE(r.ServerChanged);
  ASSERT_TRUE(r.LocalChanged);
  EXPECT_EQ(Values(r.Local->Tel), (std::vector<std::string>{"+81 3-1234-5678", "080-9999-0000"}));
  EXPECT_EQ(r.Local->Tel[1].Params, "CELL");
  // Local side: the note changed; every other server line keeps its bytes.
  store::SetValue(card.Note, "", "second note");
  r = Run(kServer);
  EXPECT_FALSE(r.LocalChanged);
  ASSERT_TRUE(r.ServerChanged);
  EXPECT_EQ(r.Server, Replace(kServer, "NOTE:first note", "NOTE:second note"));
  EXPECT_TRUE(r.Conflicts.empty());
}

TEST_F(MergeTest, DifferentFieldsOfBothSidesAreBothKept) {
  store::SetValue(card.Note, "", "local note");
  const MergeResult r = Run(Replace(kServer, "090-1111-2222", "080-9999-0000"));
  EXPECT_TRUE(r.Conflicts.empty());
  EXPECT_EQ(r.Server, Replace(Replace(kServer, "090-1111-2222", "080-9999-0000"), "first note", "local note"));
  EXPECT_EQ(Values(r.Local->Tel)[1], "080-9999-0000");
  EXPECT_EQ(Values(r.Local->Note)[0], "local note");
  // Both now agree: the next merge of what each side holds changes nothing.
  const MergeResult again = Merge(MergeInput{r.Agreed, r.Local.get(), r.Server, {}});
  EXPECT_FALSE(again.ServerChanged);
  EXPECT_FALSE(again.LocalChanged);
}

TEST_F(MergeTest, SameFieldChangedDifferentlyIsAConflictUntilResolved) {
  store::SetValue(card.Note, "", "mine");
  const std::string server = Replace(kServer, "first note", "theirs");
  const MergeResult r = Run(server);
  ASSERT_EQ(Ids(r), std::vector<std::string>{"NOTE#0"});
  EXPECT_EQ(r.Conflicts[0].LocalValue, "mine");
  EXPECT_EQ(r.Conflicts[0].ServerValue, "theirs");
  EXPECT_FALSE(r.ServerChanged);  // the server keeps its value
  EXPECT_FALSE(r.LocalChanged);   // and the book its own
  // The base keeps the old agreed note, so the conflict stays.
  const MergeResult pending = Merge(MergeInput{r.Agreed, r.Local.get(), r.Server, {}});
  EXPECT_EQ(Ids(pending), std::vector<std::string>{"NOTE#0"});

  const MergeResult mine = Merge(MergeInput{r.Agreed, r.Local.get(), r.Server, {{"NOTE#0", Choice::Local}}});
  EXPECT_TRUE(mine.Conflicts.empty());
  EXPECT_EQ(mine.Server, Replace(kServer, "first note", "mine"));
  const MergeResult theirs = Merge(MergeInput{r.Agreed, r.Local.get(), r.Server, {{"NOTE#0", Choice::Server}}});
  EXPECT_TRUE(theirs.Conflicts.empty());
  EXPECT_FALSE(theirs.ServerChanged);
  EXPECT_EQ(Values(theirs.Local->Note)[0], "theirs");
  // The same change on both sides is no conflict.
  EXPECT_TRUE(Run(Replace(kServer, "first note", "mine")).Conflicts.empty());
}

TEST_F(MergeTest, RepeatedPropertiesConflictPerEntryOnly) {
  struct Case {
    const char* what;
    std::string server;
    std::function<void(store::TAddrRec&)> local;
    std::vector<std::string> conflicts;
  };
  const std::vector<Case> cases = {
      {"work phone both, cell phone locally", Replace(kServer, "+81 3-1234-5678", "+81 3-0000-0000"),
       [](store::TAddrRec& c) {
         c.Tel[0].Values.Set(0, "03-5555-5555");
         c.Tel[1].Values.Set(0, "090-7777-7777");
       },
       {"TEL#0"}},
      {"edit here, delete there", Replace(kServer, "EMAIL;TYPE=HOME:taro@home.example\r\n", ""),
       [](store::TAddrRec& c) { c.Email[0].Values.Set(0, "taro@new-home.example"); }, {"EMAIL#1"}},
      {"delete here, edit there", Replace(kServer, "taro@home.example", "taro@other.example"),
       [](store::TAddrRec& c) { c.Email.clear(); }, {"EMAIL#1"}},
      {"formatting is no edit", Replace(kServer, "+81 3-1234-5678", "+81312345678"),
       [](store::TAddrRec& c) { c.Tel[0].Values.Set(0, "+81 (3) 1234 5678"); }, {}},
  };
  for (const Case& c : cases) {
    syncer::Converted fresh = syncer::LocalFromServer(kServer);
    c.local(*fresh.Local);
    const MergeResult r = Merge(MergeInput{fresh.Agreed, fresh.Local.get(), c.server, {}});
    EXPECT_EQ(Ids(r), c.conflicts) << c.what;
  }
  // In the first case the cell phone still reaches the server.
  card.Tel[0].Values.Set(0, "03-5555-5555");
  card.Tel[1].Values.Set(0, "090-7777-7777");
  const MergeResult r = Run(Replace(kServer, "+81 3-1234-5678", "+81 3-0000-0000"));
  EXPECT_NE(r.Server.find("TEL;TYPE=CELL:090-7777-7777\r\n"), std::string::npos) << r.Server;
  EXPECT_NE(r.Server.find("TEL;TYPE=WORK,VOICE:+81 3-0000-0000\r\n"), std::string::npos);
  EXPECT_EQ(Values(r.Local->Tel), (std::vector<std::string>{"03-5555-5555", "090-7777-7777"}));
}

TEST_F(MergeTest, AdditionsOfBothSidesUnitedWithoutDuplicatesServerFirst) {
  const std::string server = Replace(kServer, "NOTE:first note\r\n",
                                     "NOTE:first note\r\nTEL;TYPE=HOME:03-0000-0001\r\nTEL;TYPE=FAX:03-0000-0002\r\n");
  store::TCardRec fax, pager;
  fax.Params = "FAX";
  fax.Values.push_back("03 0000 0002");
  pager.Params = "PAGER";
  pager.Values.push_back("111");
  card.Tel.push_back(fax);
  card.Tel.push_back(pager);
  const MergeResult r = Run(server);
  EXPECT_TRUE(r.Conflicts.empty());
  EXPECT_EQ(Values(r.Local->Tel), (std::vector<std::string>{"+81 3-1234-5678", "090-1111-2222", "03-0000-0001",
                                                           "03 0000 0002", "111"}));
  // The server gets the pager only, after its own lines.
  EXPECT_EQ(r.Server, Replace(server, "END:VCARD", "TEL;TYPE=PAGER:111\r\nEND:VCARD"));
  const MergeResult again = Merge(MergeInput{r.Agreed, r.Local.get(), r.Server, {}});
  EXPECT_FALSE(again.ServerChanged);
  EXPECT_FALSE(again.LocalChanged);
}

TEST_F(MergeTest, BothSidesFullWithoutBase) {
  // One UID on both sides, no agreed version yet: what agrees is taken
  // once, a name that differs is one conflict, a local phone is added.
  syncer::Converted other = syncer::LocalFromServer(kServer);
  store::SetValue(other.Local->FN, "", "T. Yamada");
  store::TCardRec home;
  home.Params = "HOME";
  home.Values.push_back("03-3333-3333");
  other.Local->Tel.push_back(home);
  const MergeResult r = Merge(MergeInput{{}, other.Local.get(), kServer, {}});
  EXPECT_EQ(Ids(r), std::vector<std::string>{"FN#0"});
  EXPECT_EQ(r.Server, Replace(kServer, "END:VCARD", "TEL;TYPE=HOME:03-3333-3333\r\nEND:VCARD"));
  EXPECT_EQ(Values(r.Local->Tel), (std::vector<std::string>{"+81 3-1234-5678", "090-1111-2222", "03-3333-3333"}));
  EXPECT_EQ(Values(r.Local->Email), std::vector<std::string>{"taro@home.example"});
}

TEST_F(MergeTest, PreferredAddressChangeIsReported) {
  MergeResult r = Run(Replace(kServer, "taro@example.com", "taro@new.example"));
  EXPECT_TRUE(r.PrefChanged);
  EXPECT_EQ(r.OldPref, "taro@example.com");
  EXPECT_EQ(r.NewPref, "taro@new.example");
  EXPECT_EQ(r.Local->PrefEmail, "taro@new.example");
  EXPECT_FALSE(Run(Replace(kServer, "first note", "x")).PrefChanged);
  // A local change of the key address keeps the server line's types.
  card.PrefEmail = "taro@mine.example";
  r = Run(kServer);
  EXPECT_NE(r.Server.find("EMAIL;TYPE=INTERNET,PREF:taro@mine.example\r\n"), std::string::npos) << r.Server;
}

// 김민수 (Hangul) and 😀 have no CP932 code.
const std::string kWide =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "UID:u-2\r\n"
    "FN:Kim \xEA\xB9\x80\xEB\xAF\xBC\xEC\x88\x98 \xF0\x9F\x98\x80\r\n"
    "EMAIL;PREF=1:kim@example.com\r\n"
    "TEL;VALUE=uri;TYPE=cell:tel:+82-10-1234-5678\r\n"
    "NOTE:a long note that the server folded at its own width with an emoji \xF0\x9F\x98\x80 in the\r\n"
    "  middle of it\r\n"
    "X-KAKAO:kim\r\n"
    "END:VCARD\r\n";

TEST(MergeWide, UntouchedServerFieldsKeepTheirBytes) {
  syncer::Converted c = syncer::LocalFromServer(kWide);
  ASSERT_TRUE(c.Local);
  EXPECT_EQ(store::GetValue(c.Local->FN, ""), "Kim ??? ?");
  EXPECT_EQ(c.LostTotal, 5u);  // four in FN, one in NOTE
  ASSERT_EQ(c.Lost.size(), 2u);
  EXPECT_EQ(c.Lost[0].Property, "FN");
  EXPECT_EQ(c.Lost[0].Count, 4u);
  EXPECT_EQ(c.ServerOnly, (std::vector<std::string>{"TEL;VALUE=uri", "X-KAKAO"}));
  // The '?' of the card is no edit: a local change of the phone sends the
  // phone only; the name, the folded note and X-KAKAO go back as they were.
  c.Local->Tel[0].Values.Set(0, "+82-10-9999-0000");
  const MergeResult r = Merge(MergeInput{c.Agreed, c.Local.get(), kWide, {}});
  EXPECT_TRUE(r.Conflicts.empty());
  EXPECT_FALSE(r.LocalChanged);
  EXPECT_EQ(r.Server, Replace(kWide, "TEL;VALUE=uri;TYPE=cell:tel:+82-10-1234-5678",
                              "TEL;TYPE=CELL;VALUE=uri:tel:+82-10-9999-0000"));
  // The server renames the card: the card takes it, again with '?'.
  const std::string renamed = Replace(r.Server, "Kim ", "Kim Minsu ");
  const MergeResult back = Merge(MergeInput{r.Agreed, r.Local.get(), renamed, {}});
  EXPECT_EQ(store::GetValue(back.Local->FN, ""), "Kim Minsu ??? ?");
  EXPECT_EQ(back.LostTotal, 4u);
  EXPECT_FALSE(back.ServerChanged);
}

TEST(MergeConvert, LocalCardGoesOutAsVcard30) {
  store::CardPtr card = store::NewCard();
  card->PrefEmail = "yamada@example.jp";
  store::SetValue(card->FN, "", "\x8E\x52\x93\x63 \x91\xBE\x98\x59");  // 山田 太郎
  store::TCardRec adr;
  adr.Params = "HOME";
  // Display order: postal code, country, region, locality, street, ...
  for (const char* v : {"100-0001", "Japan", "Tokyo", "Chiyoda", "1-1", "", ""}) adr.Values.push_back(v);
  card->Adr.push_back(adr);
  store::TCardRec tel;
  tel.Params = "WORK";
  tel.Values.push_back("03-1234-5678");
  card->Tel.push_back(tel);
  syncer::SetCardUid(*card, "u-9");
  const syncer::Converted c = syncer::ServerFromLocal(*card);
  EXPECT_EQ(c.Server,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-9\r\nFN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\n"
            "EMAIL;TYPE=PREF:yamada@example.jp\r\nTEL;TYPE=WORK:03-1234-5678\r\n"
            "ADR;TYPE=HOME:;;1-1;Chiyoda;Tokyo;100-0001;Japan\r\n"
            "N:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E;;;;\r\nEND:VCARD\r\n");
  // A card without UID gets a new one on both sides.
  syncer::SetCardUid(*card, "");
  const syncer::Converted fresh = syncer::ServerFromLocal(*card);
  const std::string uid = syncer::CardUid(*fresh.Local);
  EXPECT_EQ(uid.size(), 36u);
  EXPECT_NE(fresh.Server.find("UID:" + uid + "\r\n"), std::string::npos);
  // What was sent is the base: the same card and the same text merge to nothing.
  const MergeResult r = Merge(MergeInput{c.Agreed, c.Local.get(), c.Server, {}});
  EXPECT_FALSE(r.ServerChanged);
  EXPECT_FALSE(r.LocalChanged);
}

TEST(MergeConvert, CardParametersTheValuesNoLongerHaveStayBehind) {
  // An old import left CHARSET= on a line of the card; the value goes out
  // as UTF-8, so the label goes; other parameters stay.
  store::CardPtr card = store::NewCard();
  card->PrefEmail = "a@x";
  store::TOtherRec title;
  title.Name = "TITLE";
  title.Params = "CHARSET=SHIFT_JIS;LANGUAGE=JA";
  title.Values.push_back("\x95\x94\x92\xB7");  // 部長
  card->Other.push_back(title);
  syncer::SetCardUid(*card, "u-3");
  const syncer::Converted c = syncer::ServerFromLocal(*card);
  EXPECT_NE(c.Server.find("\r\nTITLE;LANGUAGE=JA:\xE9\x83\xA8\xE9\x95\xB7\r\n"), std::string::npos) << c.Server;
  // An empty server line is the server's: not taken, not sent back changed.
  const std::string withEmpty = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nFN:a\r\nNOTE:\r\nADR:;;;;;;\r\nEND:VCARD\r\n";
  const syncer::Converted in = syncer::LocalFromServer(withEmpty);
  EXPECT_TRUE(in.Local->Note.empty());
  EXPECT_TRUE(in.Local->Adr.empty());
  const MergeResult again = Merge(MergeInput{in.Agreed, in.Local.get(), withEmpty, {}});
  EXPECT_FALSE(again.ServerChanged);
  EXPECT_FALSE(again.LocalChanged);
}

TEST(MergeConvert, ServerCardsOfEveryVersionComeIn) {
  struct Case {
    const char* what;
    std::string vcard;
    std::string fn, pref, tel, telParams;
    std::size_t lost;
  };
  const std::vector<Case> cases = {
      {"2.1 bare types, quoted-printable",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=B1=B1=E7=94=B0\r\n"
       "EMAIL;INTERNET;PREF:a@x.jp\r\nTEL;CELL;VOICE:090-1\r\nEND:VCARD\r\n",
       "\x8E\x52\x93\x63", "a@x.jp", "090-1", "CELL;VOICE", 0},
      {"3.0 escapes", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\\, B\r\nEMAIL:b@x\r\nTEL;TYPE=HOME:1\r\nEND:VCARD\r\n",
       "A, B", "b@x", "1", "HOME", 0},
      {"4.0 lost characters", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xF0\x9F\x98\x80\xF0\x9F\x98\x80\r\n"
       "EMAIL;PREF=2:c@x\r\nEMAIL;PREF=1:d@x\r\nTEL:tel:+1\r\nEND:VCARD\r\n",
       "??", "d@x", "+1", "", 2},
  };
  for (const Case& c : cases) {
    const syncer::Converted r = syncer::LocalFromServer(c.vcard);
    ASSERT_TRUE(r.Local) << c.what;
    EXPECT_EQ(store::GetValue(r.Local->FN, ""), c.fn) << c.what;
    EXPECT_EQ(r.Local->PrefEmail, c.pref) << c.what;
    ASSERT_EQ(r.Local->Tel.size(), 1u) << c.what;
    EXPECT_EQ(r.Local->Tel[0].Values.front(), c.tel) << c.what;
    EXPECT_EQ(r.Local->Tel[0].Params, c.telParams) << c.what;
    EXPECT_EQ(r.LostTotal, c.lost) << c.what;
    // Whatever came in, merging it again changes nothing.
    const MergeResult again = Merge(MergeInput{r.Agreed, r.Local.get(), c.vcard, {}});
    EXPECT_FALSE(again.ServerChanged) << c.what;
    EXPECT_FALSE(again.LocalChanged) << c.what;
  }
}

}  // namespace
