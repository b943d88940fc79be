// What an import reads (regular files and pipes only, once, at most 1 GiB;
// UTF-16 decoded), the addresses it refuses, and the names it gives groups.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "import/ImportGroupNameLogic.h"
#include "import/ImportTestSupport.h"
#include "platform/FileSystem.h"
#include "store/Save.h"

namespace {

using imp::Encoding;

// "あ" in CP932 and in UTF-16LE / BE.
constexpr const char* kA932 = "\x82\xA0";

// Writes data into a FIFO, pausing before each of its pieces, once the writer
// has the FIFO open (as the shell has a pipe's writer before the reader
// starts). A reader that never reads holds the FIFO open meanwhile.
class FifoWriter {
 public:
  FifoWriter(const std::string& fifo, std::vector<std::string> pieces, int pauseMs)
      : holder_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
    std::promise<void> opened;
    std::future<void> ready = opened.get_future();
    thread_ = std::thread([fifo, pieces = std::move(pieces), pauseMs, &opened] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      opened.set_value();
      if (fd < 0) return;
      for (const std::string& piece : pieces) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        std::size_t done = 0;
        while (done < piece.size()) {
          const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
      }
      ::close(fd);
    });
    ready.wait();
  }
  ~FifoWriter() {
    if (thread_.joinable()) thread_.join();
    if (holder_ >= 0) ::close(holder_);
  }

 private:
  int holder_;
  std::thread thread_;
};

std::string Utf16(const std::string& ascii, bool le, const std::string& extraUnits = "") {
  std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) out += le ? std::string{c, '\0'} : std::string{'\0', c};
  return out + extraUnits;
}

TEST(ImportInput, OnlyFilesAndPipesAreReadAndEachRefusalSaysWhy) {
  testsupport::TempDir tmp;
  testsupport::WriteBytes(tmp / "ok.csv", "a@example.jp\r\n");
  std::filesystem::create_directory(tmp / "folder");
  // A socket in the file system.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock = tmp / "sock";
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::copy(sock.begin(), sock.end(), addr.sun_path);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Over the limit without taking the disk: a sparse file.
  {
    const int fd = ::open((tmp / "huge.csv").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(imp::kMaxImportBytes + 1)), 0);
    ::close(fd);
  }
  struct Row {
    std::string path;
    const char* problem;  // nullptr: read
  };
  const Row rows[] = {
      {tmp / "ok.csv", nullptr},
      {tmp / "folder", "This is a folder, not a file"},
      {"/dev/zero", "Not a file (a device or socket)"},
      {"/dev/null", "Not a file (a device or socket)"},
      {sock, "Not a file (a device or socket)"},
      {tmp / "huge.csv", "File too large (over 1 GiB)"},
      {tmp / "missing.csv", "File open error"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string bytes = "old";
    bool utf16 = true;
    const char* why = imp::ReadImportInput(r.path, bytes, utf16);
    if (r.problem) {
      ASSERT_NE(why, nullptr);
      EXPECT_STREQ(why, r.problem);
      EXPECT_TRUE(bytes.empty());
    } else {
      EXPECT_EQ(why, nullptr);
      EXPECT_EQ(bytes, "a@example.jp\r\n");
    }
    EXPECT_FALSE(utf16);
  }
  ::close(s);
}

TEST(ImportInput, AFifoWithoutWriterIsEmptyAndASlowWriterIsReadToItsEnd) {
  testsupport::TempDir tmp;
  const std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  bool utf16 = false;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(imp::ReadImportInput(fifo, bytes, utf16), nullptr);
  EXPECT_TRUE(bytes.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // A writer that pauses between its pieces: nothing of it is lost.
  std::vector<std::string> pieces;
  std::string expect;
  for (int i = 0; i < 3; ++i) {
    pieces.emplace_back(100000, static_cast<char>('a' + i));
    expect += pieces.back();
  }
  const char* why = nullptr;
  {
    FifoWriter writer(fifo, pieces, 50);
    why = imp::ReadImportInput(fifo, bytes, utf16);
  }
  EXPECT_EQ(why, nullptr);
  EXPECT_EQ(bytes.size(), expect.size());
  EXPECT_TRUE(bytes == expect);
}

TEST(ImportInput, APipePastTheLimitIsRefused) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // 150,000 bytes, more than the limit; what the reader leaves behind is
  // drained below, so the writer ends however small the pipe is (a pipe gets
  // a single page when the user's pipe memory runs short).
  std::thread writer([&] {
    const std::string chunk(1500, 'x');
    for (int i = 0; i < 100; ++i)
      if (::write(fds[1], chunk.data(), chunk.size()) <= 0) break;
    ::close(fds[1]);
  });
  std::string bytes;
  bool utf16 = false;
  const char* why = imp::ReadImportInput("/proc/self/fd/" + std::to_string(fds[0]), bytes, utf16, 100000);
  char rest[4096];
  while (::read(fds[0], rest, sizeof rest) > 0) {
  }
  writer.join();
  ::close(fds[0]);
  ASSERT_NE(why, nullptr);
  EXPECT_STREQ(why, "File too large (over 1 GiB)");
  EXPECT_TRUE(bytes.empty());
}

TEST(ImportInput, Utf16BecomesTextAndWhatIsNoCharacterIsReportedLost) {
  struct Row {
    std::string name, bytes, line;
    std::size_t lost;
  };
  // U+3042 "あ" in each order; U+D83D alone is half a pair; U+1F600 is a pair
  // CP932 cannot hold.
  const Row rows[] = {
      {"LE", Utf16("ab,c", true, std::string("\x42\x30", 2)), std::string("ab,c") + kA932, 0},
      {"BE", Utf16("ab,c", false, std::string("\x30\x42", 2)), std::string("ab,c") + kA932, 0},
      {"lone surrogate", Utf16("a", true, std::string("\x3D\xD8", 2)) + std::string("b\0", 2),
       std::string("a") + imp::kLostChar + "b", 1},
      {"pair", Utf16("a", true, std::string("\x3D\xD8\x00\xDE", 4)), std::string("a") + imp::kLostChar, 1},
      {"odd last byte", Utf16("a", true, "z"), std::string("a") + imp::kLostChar, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (Encoding wanted : {Encoding::Auto, Encoding::Cp932, Encoding::Utf8}) {
      imp::ImportFile f;
      f.OpenBytes(r.bytes, wanted);
      EXPECT_EQ(f.Chosen(), Encoding::Utf8);
      std::string l;
      ASSERT_TRUE(f.ReadLine(l));
      EXPECT_EQ(l, r.line);
      EXPECT_EQ(f.LostChars(), r.lost);
      EXPECT_FALSE(f.ReadLine(l));
    }
  }
}

// ---- the form ----

class ImportInputRun : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  imp::TImportForm form;

  std::string Root() { return tmp / "book/"; }
  void SetUp() override {
    importtest::WriteSmallBook(Root());
    importtest::LoadBook(book, Root(), d);
    form.Init(book, d);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteBytes(tmp / name, bytes);
    return tmp / name;
  }
  void Choose(const std::string& path, int tmpl) {
    form.Template = tmpl;
    form.SetTemplateMode();
    form.FileChosen(path);
  }
  store::TAddrRec* Card(const std::string& addr) {
    for (store::TAddrRec* c : book.Cards())
      if (c->PrefEmail == addr) return c;
    return nullptr;
  }
  std::vector<std::string> Children(const std::string& path) {
    std::vector<std::string> out;
    for (store::TreeNode* n : book.Nodes.InOrder())
      if (n->Parent && importtest::PathOf(n->Parent) == path) out.push_back(n->Caption);
    return out;
  }
};

TEST_F(ImportInputRun, APipeIsReadOnceForThePreviewAndTheRun) {
  const std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Over a MiB of cards, the first line among them.
  std::string csv;
  for (int i = 0; i < 40000; ++i) csv += "p" + std::to_string(i) + "@example.jp,Person " + std::to_string(i) + "\r\n";
  ASSERT_GT(csv.size(), 1u << 20);
  {
    FifoWriter writer(fifo, {csv}, 0);
    Choose(fifo, 0);
  }
  ASSERT_TRUE(form.InputReady());
  ASSERT_EQ(form.Rows.size(), 2u);
  EXPECT_EQ(form.Rows[0].Caption, "p0@example.jp");
  form.MapColumn(0, 2);
  form.MapColumn(1, 3);
  form.ExectClick();
  EXPECT_EQ(form.CardsAdded, 40000);
  ASSERT_NE(Card("p0@example.jp"), nullptr);
  ASSERT_NE(Card("p39999@example.jp"), nullptr);
  EXPECT_TRUE(d.boxes.empty());
}

TEST_F(ImportInputRun, ARefusedInputImportsNothingAndSaysWhy) {
  struct Row {
    int tmpl;
    std::string path, box;
  };
  const Row rows[] = {
      {0, "/dev/zero", "zero\r\nNot a file (a device or socket)"},
      {4, "/dev/zero", "zero\r\nNot a file (a device or socket)"},
      {7, tmp / "fold", "fold\r\nThis is a folder, not a file"},
  };
  std::filesystem::create_directory(tmp / "fold");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tmpl);
    d.boxes.clear();
    const std::size_t before = book.Count();
    Choose(r.path, r.tmpl);
    EXPECT_FALSE(form.InputReady());
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0].text, r.box);
    EXPECT_EQ(d.boxes[0].type, dlg::BoxType::Error);
    form.Template = r.tmpl;
    form.ExectClick();  // tries once more, and refuses again
    EXPECT_EQ(book.Count(), before);
    EXPECT_FALSE(form.OptionPnlEnabled);
  }
}

TEST_F(ImportInputRun, AUtf16CsvBecomesCardsWithoutNulBytes) {
  // "あ" as U+3042 after the name, in both byte orders.
  for (bool le : {true, false}) {
    SCOPED_TRACE(le);
    const std::string a16 = le ? std::string("\x42\x30", 2) : std::string("\x30\x42", 2);
    std::string bytes = Utf16("u16@example.jp,Name", le, a16);
    bytes += Utf16("\r\n", le).substr(2);
    Choose(File("u16.csv", bytes), 0);
    ASSERT_EQ(form.Rows.size(), 2u);
    form.MapColumn(0, 2);
    form.MapColumn(1, 3);
    form.ExectClick();
    store::TAddrRec* c = Card("u16@example.jp");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(store::GetValue(c->FN, ""), std::string("Name") + kA932);
    for (const store::TAddrRec* k : book.Cards()) EXPECT_EQ(k->PrefEmail.find('\0'), std::string::npos);
  }
}

TEST_F(ImportInputRun, AnAddressWithAControlByteIsLeftOutAndListed) {
  const std::string reason = imp::kControlInAddress;
  // CSV (Shift-JIS): a TAB, a DEL, a quoted line break, a NUL.
  Choose(File("c.csv", std::string("ok@example.jp,Good\r\n"
                                   "t\tab@example.jp,Tab\r\n"
                                   "d\x7f" "el@example.jp,Del\r\n"
                                   "\"cr\r\nlf@example.jp\",Break\r\n") +
                           std::string("n\0ul@example.jp,Nul\r\n", 22)),
         0);
  form.MapColumn(0, 2);
  form.MapColumn(1, 3);
  form.ExectClick();
  EXPECT_NE(Card("ok@example.jp"), nullptr);
  EXPECT_EQ(form.CardsAdded, 1);
  const std::vector<imp::LossEntry> csvSkips = {
      {"Tab", reason}, {"Del", reason}, {"Break", reason}, {"Nul", reason}};
  EXPECT_EQ(form.SkipReport, csvSkips);
  ASSERT_FALSE(d.boxes.empty());
  EXPECT_NE(d.boxes.back().text.find("Some cards could not be imported:\r\nTab : " + reason), std::string::npos);

  // AL-Mail32 and Datula: bytes of a binary file inside the address.
  Choose(File("Address", "name: <a\x01" "b@example.jp>, good@example.jp\r\n"), 4);
  form.ExectClick();
  EXPECT_NE(Card("good@example.jp"), nullptr);
  // No name: the address, its control byte shown as "?".
  EXPECT_EQ(form.SkipReport, (std::vector<imp::LossEntry>{{"a?b@example.jp", reason}}));
  Choose(File("datula.dat", "Bin:x\x02y@example.jp\tz\r\nFine:fine@example.jp\tz\r\n"), 6);
  form.ExectClick();
  EXPECT_EQ(Card("x\x02y@example.jp"), nullptr);
  EXPECT_NE(Card("fine@example.jp"), nullptr);
  EXPECT_EQ(form.SkipReport, (std::vector<imp::LossEntry>{{"Bin", reason}}));

  // vCard: a quoted-printable line break in a second address; the card is
  // listed where cards without an address are.
  Choose(File("v.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Vee\r\nEMAIL:vee@example.jp\r\n"
                       "EMAIL;ENCODING=QUOTED-PRINTABLE:v=0D=0Aee@example.jp\r\nEND:VCARD\r\n"
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:None\r\nEND:VCARD\r\n"),
         7);
  form.ExectClick();
  EXPECT_EQ(Card("vee@example.jp"), nullptr);
  EXPECT_EQ(form.SkipReport,
            (std::vector<imp::LossEntry>{{"Vee", reason}, {"None", "no e-mail address"}}));
}

TEST_F(ImportInputRun, AnUnconvertibleCharacterInAUtf8AddressIsStillALoss) {
  // U+00E9 has no CP932 code: "?" and a loss entry, as before.
  Choose(File("u.csv", "\xC3\xA9@example.jp,E\r\n"), 0);
  form.MapColumn(0, 2);
  form.ExectClick();
  EXPECT_NE(Card("?@example.jp"), nullptr);
  EXPECT_TRUE(form.SkipReport.empty());
  EXPECT_EQ(form.LossReport.size(), 1u);
}

// ---- group names ----

TEST(ImportGroupName, ControlBytesBecomeSpacesAndLongNamesFitOnDisk) {
  const std::string ascii300(300, 'g');
  // Room for the address file: ".bab" and what saving's temporary file adds.
  const std::size_t fileRoom = 4 + imp::kSaveTempRoom;
  const std::string asciiFit(255 - fileRoom, 'g');
  // 150 times "あ" (0x82 0xA0): three bytes each in UTF-8.
  std::string ja300;
  for (int i = 0; i < 150; ++i) ja300 += kA932;
  std::string jaFit;
  for (std::size_t i = 0; i < (255 - fileRoom) / 3; ++i) jaFit += kA932;
  // 150 times "Ａ" (0x82 0x60, full-width A): its file name is half-width,
  // so the folder's name (three bytes each) decides: 85 fit.
  std::string zen300;
  for (int i = 0; i < 150; ++i) zen300 += "\x82\x60";
  std::string zen85;
  for (int i = 0; i < 85; ++i) zen85 += "\x82\x60";
  struct Row {
    std::string name, raw, clean, fitted;
  };
  const Row rows[] = {
      {"CR LF TAB", "a\r\nb\tc", "a  b c", "a  b c"},
      {"DEL and NUL", std::string("x\x7fy\0z", 5), "x y z", "x y z"},
      {"blanks at the ends", "\t\r\nname\r\n", "name", "name"},
      // "表" (0x95 0x5C): the trail byte is '\\', kept; "ソ" likewise.
      {"trail byte 0x5C", "\x95\x5C\x83\x5C", "\x95\x5C\x83\x5C", "\x95\x5C\x83\x5C"},
      {"half a character at the end", "ab\x82", "ab", "ab"},
      {"lead byte before a control byte", "a\x82\nb", "a  b", "a  b"},
      {"bad folder characters", "a/b:c", "abc", "abc"},
      {"300 bytes ASCII", ascii300, ascii300, asciiFit},
      {"300 bytes Japanese", ja300, ja300, jaFit},
      {"300 bytes full-width letters", zen300, zen300, zen85},
      {"cut before a blank", asciiFit.substr(1) + " " + std::string(74, 'h'),
       asciiFit.substr(1) + " " + std::string(74, 'h'), asciiFit.substr(1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string clean = imp::CleanGroupName(r.raw);
    EXPECT_EQ(clean, r.clean);
    const std::string fitted = imp::FitGroupName(clean);
    EXPECT_EQ(fitted, r.fitted);
    EXPECT_TRUE(imp::GroupNameFits(fitted));
    EXPECT_LE(plat::fs::ToDiskName(fitted).size(), imp::kMaxDiskName);
    EXPECT_EQ(imp::FitGroupName(clean), fitted);  // the same every time
  }
  EXPECT_FALSE(imp::GroupNameFits(asciiFit + "g"));
  // Two "あ" fewer for the four bytes of the suffix.
  EXPECT_EQ(imp::FitGroupName(ja300, " (2)"), jaFit.substr(0, jaFit.size() - 4) + " (2)");
}

TEST_F(ImportInputRun, LongGroupNamesAreShortenedOnceAndKeptApart) {
  // Sharing their first 250 bytes, more than a name may keep.
  const std::string one = std::string(250, 'L') + std::string(50, '1');
  const std::string two = std::string(250, 'L') + std::string(50, '2');
  Choose(File("g.csv", "a@example.jp," + one + "\r\n"
                       "b@example.jp," + two + "\r\n"
                       "c@example.jp," + one + "\r\n"
                       "d@example.jp,Tab\there\r\n"),
         0);
  form.MapColumn(0, 2);
  form.MapColumn(1, 1);
  form.ExectClick();
  const std::string cut1 = imp::FitGroupName(one);
  const std::string cut2 = imp::FitGroupName(two, " (2)");
  EXPECT_EQ(cut1, std::string(255 - 4 - imp::kSaveTempRoom, 'L'));
  EXPECT_EQ(cut2, std::string(255 - 8 - imp::kSaveTempRoom, 'L') + " (2)");
  std::vector<std::string> groups = Children("Top\\(New Imported)");
  std::sort(groups.begin(), groups.end());
  std::vector<std::string> expect = {cut1, cut2, "Tab here"};
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(groups, expect);
  EXPECT_EQ(form.GroupsAdded, 4);  // with "(New Imported)"
  auto groupOf = [&](const std::string& addr) {
    for (store::TreeNode* n : book.Nodes.InOrder())
      if (n->Group && n->Level > 1 && n->Group->Contains(Card(addr))) return n->Caption;
    return std::string();
  };
  EXPECT_EQ(groupOf("a@example.jp"), cut1);
  EXPECT_EQ(groupOf("b@example.jp"), cut2);
  EXPECT_EQ(groupOf("c@example.jp"), cut1);
  // Saved, and read back whole.
  for (store::TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level > 0 && n->Group->Modified) {
      EXPECT_TRUE(store::SaveGroup(book, n)) << n->Caption;
    }
  }
  store::TAllList again;
  importtest::LoadBook(again, Root(), d);
  EXPECT_EQ(again.Count(), book.Count());
}

TEST_F(ImportInputRun, AVersionOneFileWithATabInItsNameIsStillRead) {
  // The group is named after the file, cleaned; the file is read by its
  // own name.
  File("v1/a\tb.adr", "v1tab@example.jp\tTab\t.\t.\t.\t.\r\n");
  form.Template = 3;
  form.SetTemplateMode();
  form.SetFolder(tmp / "v1");
  form.ExectClick();
  EXPECT_NE(Card("v1tab@example.jp"), nullptr);
  const std::vector<std::string> groups = Children("Top\\(New Imported)");
  EXPECT_NE(std::find(groups.begin(), groups.end(), "a b"), groups.end());
}

}  // namespace
