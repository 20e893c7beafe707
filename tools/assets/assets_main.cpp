// lexora-assets OUTPUT-FOLDER: draws every picture of the program into the
// folder (see Pictures.h for its layout). Run by the build.
#include <cstdio>
#include <string>

#include "Fonts.h"
#include "Pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  lexora::assets::Fonts fonts;
  std::string error;
  if (!fonts.open(error) || !lexora::assets::drawAllPictures(fonts, argv[1], error)) {
    std::fprintf(stderr, "lexora-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
