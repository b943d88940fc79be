#include "import/ImportGroupNameLogic.h"

#include <vector>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "store/Book.h"
#include "store/Save.h"

namespace imp {

std::string CleanGroupName(std::string_view raw) {
  std::string name;
  name.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (sjis::IsLead(c)) {
      if (i + 1 < raw.size() && sjis::IsTrail(static_cast<unsigned char>(raw[i + 1]))) {
        name.append(raw.substr(i, 2));
        ++i;
      } else {
        // A character cut in half: on disk it is neither UTF-8 nor CP932,
        // and loading would skip the folder with its cards.
        name.push_back(' ');
      }
    } else if (c < 0x20 || c == 0x7F) {
      name.push_back(' ');
    } else {
      name.push_back(raw[i]);
    }
  }
  store::StripBadChars(name);
  return std::string(sjis::Trim(name));
}

bool GroupNameFits(std::string_view name) {
  const std::string n(name);
  return plat::fs::ToDiskName(n).size() <= kMaxDiskName &&
         plat::fs::ToDiskName(store::ZenToHan(n) + ".bab").size() + kSaveTempRoom <= kMaxDiskName;
}

std::string FitGroupName(std::string_view name, std::string_view suffix) {
  // A name on disk is never shorter than in CP932 (a character of two bytes
  // is two or three in UTF-8, a half-width kana three), so only the first
  // kMaxDiskName bytes can be part of the answer.
  // Three bytes on disk for every byte here is the most a name can grow.
  if ((name.size() + suffix.size()) * 3 + 4 + kSaveTempRoom <= kMaxDiskName)
    return std::string(name) + std::string(suffix);
  const std::string_view head = sjis::CutWidth(name, kMaxDiskName);
  if (head.size() == name.size() && GroupNameFits(std::string(name) + std::string(suffix)))
    return std::string(name) + std::string(suffix);
  std::vector<std::size_t> ends;  // character boundaries of head, ascending
  for (std::size_t i = 0; i < head.size();) {
    i += sjis::IsLead(head[i]) && i + 1 < head.size() ? 2 : 1;
    ends.push_back(i);
  }
  for (std::size_t k = ends.size(); k-- > 0;) {
    std::string fitted = std::string(sjis::TrimRight(head.substr(0, ends[k]))) + std::string(suffix);
    if (GroupNameFits(fitted)) return fitted;
  }
  return std::string(sjis::CutWidth(suffix, kMaxDiskName));
}

}  // namespace imp
