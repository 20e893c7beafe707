// The last queries with their result pages, behind the dictionary page's
// back and forward buttons, and their file "hist.txt".
//
// File layout (little-endian): a signed 32-bit count, then per entry an
// unsigned 16-bit word length and page length (UTF-16 units), the word and
// the page in UTF-16LE without terminators. Newest first, at most 10 entries.
//
// In memory the list is not limited; position 0 is the newest entry and
// `position` is -1 while the user is not walking through the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {

class QueryHistory {
public:
  struct Entry {
    std::u16string word;
    std::u16string page;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  static constexpr std::size_t kMaxFileEntries = 10;
  static constexpr std::size_t kMaxWordUnits = 128;
  static constexpr std::size_t kMaxPageUnits = 65535;
  // The most of a file that can matter: ten entries of the longest kind.
  static constexpr std::size_t kMaxFileBytes = 4 + kMaxFileEntries * (4 + 2 * kMaxWordUnits + 2 * kMaxPageUnits);

  // Reads the file at `path` (at start-up, once the frame is made) and
  // remembers the path for save(). False when it does not open; the history
  // is then empty.
  bool open(std::u16string_view path);
  // Loads the history from file bytes, as open() does: nothing when the
  // count is above 10; else entries until the count is reached, a word
  // longer than 128 units or the data runs out (a cut entry is dropped).
  void load(const std::uint8_t* data, std::size_t size);

  // Puts (word, page) in front and removes the older entry with the same
  // word, if any. Returns the number of entries.
  int add(std::u16string_view word, std::u16string_view page);
  bool canGoOlder() const;
  bool canGoNewer() const;
  // Steps one entry older or newer and returns its position, or -2 when
  // that is not possible.
  int goOlder(std::u16string& word, std::u16string& page);
  int goNewer(std::u16string& word, std::u16string& page);
  // Before goOlder: when not walking and the input shows the newest entry,
  // stand on it so that goOlder shows the one before.
  void alignBeforeOlder(std::u16string_view input);
  // For the back button, when the history holds a single entry: whether the
  // input shows it (then the walk is left) or differs from it.
  enum class Alignment { NotSingle = -1, ShowsTheEntry = 0, DiffersFromIt = 1 };
  Alignment alignWithInput(std::u16string_view input);

  // The file bytes of the ten newest entries; and writing them to the path
  // given to open() (temp file + rename). False when it cannot be written.
  std::string serialize() const;
  bool save() const;

  const std::vector<Entry>& entries() const { return entries_; }
  int position() const { return position_; }

private:
  std::vector<Entry> entries_;
  int position_ = -1;
  std::string path_;
};

// The stored form of a page longer than the file allows: cut just before
// the last tag that still fits, with "</body></html>" after it, so the
// viewer gets a well-formed end; text without tags is cut at the limit.
// A surrogate pair is never split.
std::u16string shortenPageForFile(std::u16string_view page);

}  // namespace lexora
