// A test's program folder laid out as an installation lays it out: the
// build's pictures of one screen class under their plain names (with the
// phonetic pictures), the page template and start page, the fixture
// dictionary.
#pragma once

#include <string>

namespace lexora::test {

// The pictures of the big or small set into `programFolder` + "img/".
void installPictures(const std::string& programFolder, bool big);
// "template.htm" and "index.htm" from the repository's data folder.
void installPageFiles(const std::string& programFolder);
// The fixture dictionary the build makes, as "lxdict.lxd".
void installFixtureDictionary(const std::string& programFolder);

}  // namespace lexora::test
