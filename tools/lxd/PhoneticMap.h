// Turns IPA as the open data writes it into the phonetic text of the
// dictionary file: the characters of the phonetic-map table are replaced,
// characters without a phonetic picture are dropped, and the rest is written
// in the file's letter code (æ -> A, ə -> E, ' -> ` ...), which the reader
// turns back into the symbols.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace lexora::lxd {

class PhoneticMap {
public:
  // Loads a table (FROM<TAB>TO lines, "#" comments). Returns false and sets
  // `error` (naming the line) on a malformed line.
  bool load(std::string_view text, std::string& error);

  // The table applied and the non-drawable characters dropped (UTF-16).
  std::u16string drawable(std::string_view ipa) const;

  // drawable(), then written in the letter code, as UTF-8.
  std::string encode(std::string_view ipa) const;

  std::size_t size() const { return map_.size(); }

private:
  std::map<char16_t, std::u16string> map_;
};

// True for the 75 UTF-16 units that have a phonetic picture.
bool isDrawable(char16_t c);

// The table shipped with the build (data/dictionary/phonetic-map.tsv).
extern const char kEmbeddedPhoneticMap[];

}  // namespace lexora::lxd
