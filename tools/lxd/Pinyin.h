// Pinyin with tone numbers ("ni3 hao3", "lu:4") turned into tone marks
// ("nǐ hǎo", "lǜ"), lower-cased, keeping only characters that have a
// phonetic picture.
#pragma once

#include <string>
#include <string_view>

namespace lexora::lxd {

std::string pinyinWithToneMarks(std::string_view numbered);

}  // namespace lexora::lxd
