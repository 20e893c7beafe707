/*
 * Keeps visited words and their pages in a newest-first vector and converts it to and from the
 * bytes of the history file. open() reads the file and hands the bytes to load(); save() writes
 * what serialize() builds. The walking methods share position_, which add() and load() set back to
 * -1, so a walk starts again from the newest entry after either.
 */
#include "files/QueryHistory.h"

#include <vector>

#include "files/ByteLayout.h"
#include "files/RecordFile.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace lexora {

namespace {

constexpr std::u16string_view kPageEnd = u"</body></html>";


std::u16string readUnits(const std::uint8_t* p, std::size_t units) {
  std::u16string s(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) s[i] = static_cast<char16_t>(bytes::getU16(p + 2 * i));
  return s;
}

void appendUnits(std::string& out, std::u16string_view s) {
  // Low byte first, matching the order readUnits() expects.
  for (char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
}

void appendU16(std::string& out, std::size_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::u16string shortenPageForFile(std::u16string_view page) {
  if (page.size() <= QueryHistory::kMaxPageUnits) return std::u16string(page);
  // The closing text is 14 units, so room is 65535 - 14 = 65521. A tag starting at or before that
  // index leaves a prefix which still fits the limit with the closing text added.
  std::size_t room = QueryHistory::kMaxPageUnits - kPageEnd.size();
  std::size_t tag = page.rfind(u'<', room);
  // A tag at index 0 would leave nothing in front of the closing text, so that case falls through
  // to the plain cut.
  if (tag != std::u16string_view::npos && tag > 0) return std::u16string(page.substr(0, tag)) + std::u16string(kPageEnd);
  std::size_t cut = QueryHistory::kMaxPageUnits;
  // The low half of this pair lies past the cut; dropping the high half as well leaves 65534
  // units.
  if (platform::text::isHighSurrogate(page[cut - 1])) --cut;
  return std::u16string(page.substr(0, cut));
}

bool QueryHistory::open(std::u16string_view path) {
  entries_.clear();
  position_ = -1;
  // Stored before the read, so save() has a target even when the file does not open, as on a first
  // run.
  path_ = platform::fs::nativePath(path);
  // Only the first kMaxFileBytes can hold entries; a longer file is read
  // that far and no further.
  std::vector<std::uint8_t> data(kMaxFileBytes);
  long got = platform::fs::readPrefix(path_, data.data(), data.size());
  if (got < 0) return false;
  load(data.data(), static_cast<std::size_t>(got));
  return true;
}

// Every read is checked against the bytes that remain, so no input makes
// the loader look past its data.
void QueryHistory::load(const std::uint8_t* data, std::size_t size) {
  entries_.clear();
  position_ = -1;
  if (size < 4) return;
  std::int32_t count = bytes::getI32(data);
  // A negative count passes this test, but the loop below then runs zero times and the history
  // stays empty.
  if (count > static_cast<std::int32_t>(kMaxFileEntries)) return;
  std::size_t at = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap: at starts at 4 with size at least 4, and it advances only over
    // bytes already checked to be there.
    if (size - at < 4) break;
    std::size_t wordUnits = bytes::getU16(data + at);
    std::size_t pageUnits = bytes::getU16(data + at + 2);
    if (wordUnits > kMaxWordUnits) break;
    at += 4;
    // Lengths count UTF-16 units of two bytes each: a word of 3 and a page of 10 need 26 bytes.
    std::size_t need = 2 * (wordUnits + pageUnits);
    if (size - at < need) break;
    Entry e{readUnits(data + at, wordUnits), readUnits(data + at + 2 * wordUnits, pageUnits)};
    at += need;
    entries_.push_back(std::move(e));
  }
}

int QueryHistory::add(std::u16string_view word, std::u16string_view page) {
  entries_.insert(entries_.begin(), Entry{std::u16string(word), std::u16string(page)});
  // Starts at 1 because entry 0 is the one just inserted and would match itself.
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].word == word) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  position_ = -1;
  return static_cast<int>(entries_.size());
}

bool QueryHistory::canGoOlder() const {
  // The size is cast to int because position_ may be -1; compared as unsigned, -1 would become the
  // largest value and the walk could not start.
  return !entries_.empty() && position_ < static_cast<int>(entries_.size()) - 1;
}

bool QueryHistory::canGoNewer() const { return !entries_.empty() && position_ > 0; }

int QueryHistory::goOlder(std::u16string& word, std::u16string& page) {
  // On refusal word, page and position_ keep their values. The result is -2 because -1 already
  // means "not walking".
  if (!canGoOlder()) return -2;
  ++position_;
  word = entries_[static_cast<std::size_t>(position_)].word;
  page = entries_[static_cast<std::size_t>(position_)].page;
  return position_;
}

int QueryHistory::goNewer(std::u16string& word, std::u16string& page) {
  if (!canGoNewer()) return -2;
  --position_;
  word = entries_[static_cast<std::size_t>(position_)].word;
  page = entries_[static_cast<std::size_t>(position_)].page;
  return position_;
}

void QueryHistory::alignBeforeOlder(std::u16string_view input) {
  // With "cat" then "dog" stored and "cat" in the input, position_ goes from -1 to 0 and goOlder()
  // then yields "dog"; without this step it would yield "cat" again.
  if (position_ < 0 && !entries_.empty() && entries_[0].word == input) position_ = 0;
}

QueryHistory::Alignment QueryHistory::alignWithInput(std::u16string_view input) {
  if (entries_.size() != 1) return Alignment::NotSingle;
  if (entries_[0].word != input) return Alignment::DiffersFromIt;
  position_ = -1;
  return Alignment::ShowsTheEntry;
}

// Writes the newest entries, at most ten. A word longer than the loader
// accepts would end every later load at that entry, so such an entry is
// left out instead; a page longer than 16 bits can count is shortened.
std::string QueryHistory::serialize() const {
  std::string body;
  std::int32_t count = 0;
  for (const Entry& e : entries_) {
    if (count == static_cast<std::int32_t>(kMaxFileEntries)) break;
    // A skipped entry does not raise count, so an older one can take its place among the ten.
    if (e.word.size() > kMaxWordUnits) continue;
    std::u16string page = shortenPageForFile(e.page);
    appendU16(body, e.word.size());
    appendU16(body, page.size());
    appendUnits(body, e.word);
    appendUnits(body, page);
    ++count;
  }
  // The count goes in last, since only the finished loop knows how many entries were written.
  std::string out(4, '\0');
  bytes::putI32(reinterpret_cast<std::uint8_t*>(out.data()), count);
  return out + body;
}

bool QueryHistory::save() const {
  if (path_.empty()) return false;
  return platform::fs::writeFile(path_, serialize());
}

}  // namespace lexora
