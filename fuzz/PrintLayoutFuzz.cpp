// The print and export layouts read from the settings file: whatever the
// file holds, every width is at least one cell, every row fits the line,
// every item is one the layout offers; and the layouts, stored as the
// "Memory" button stores them and read again, are the same. Input: a byte
// choosing the print or the export section, then the settings file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "print/PrintSetupLogic.h"

namespace {

struct Loaded {
  print::TPrintLayout layouts[3];
  int format = 0;
  bool view = false;
};

Loaded Load(print::TPrintSetup& s) {
  s.LoadLayouts(false);
  Loaded l;
  for (int f = print::kSimple; f <= print::kDetail; ++f) l.layouts[f] = s.Layout(f);
  l.format = s.FormatIndex;
  l.view = s.RadioPrintView;
  return l;
}

[[noreturn]] void Fail(const char* what, std::string_view file, int format) {
  std::fprintf(stderr, "%s (format %d)\n", what, format);
  fuzzsupport::PrintEscaped("settings file", file);
  std::abort();
}

void CheckSound(const print::TPrintLayout& l, std::string_view file, int format) {
  if (l.Scale < 50 || l.Scale > 200) Fail("a scale outside 50..200", file, format);
  const int lw = 9200 / l.Scale;
  for (int r = 1; r <= 4; ++r) {
    int sum = 0;
    for (int c = 1; c <= 4; ++c) {
      if (l.Width(r, c) < 1) Fail("a width below one cell", file, format);
      sum += l.Width(r, c);
      if (l.Item(r, c) < 0 || l.Item(r, c) >= print::kItemCount) Fail("an item the layout has not", file, format);
    }
    if (sum > lw) Fail("a row wider than the line", file, format);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool exportMode = data[0] & 1;
  const std::string path = fuzzsupport::Scratch() + "Q7Addr.ini";
  fuzzsupport::WriteFile(path, file);
  dlg::NullDialogs dialogs;
  store::TAllList book;
  book.Dialogs = &dialogs;

  print::TPrintSetup first(dialogs, book, path);
  if (exportMode) first.SetExportMode();
  const Loaded before = Load(first);
  if (before.format < print::kSimple || before.format > print::kDetail) Fail("a format that is none", file, -1);
  for (int f = print::kSimple; f <= print::kDetail; ++f) {
    CheckSound(before.layouts[f], file, f);
    first.FormatIndex = f;
    if (!first.SaveLayout()) Fail("the settings file could not be written", file, f);
  }
  first.FormatIndex = before.format;
  if (!first.SaveTarget()) Fail("the settings file could not be written", file, -1);

  print::TPrintSetup second(dialogs, book, path);
  if (exportMode) second.SetExportMode();
  const Loaded after = Load(second);
  for (int f = print::kSimple; f <= print::kDetail; ++f)
    if (std::memcmp(&before.layouts[f], &after.layouts[f], sizeof(print::TPrintLayout)) != 0)
      Fail("a stored layout reads back otherwise", file, f);
  if (after.format != before.format || after.view != before.view) Fail("the stored target reads back otherwise", file, -1);
  return 0;
}
