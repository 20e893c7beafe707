/*
 * Holds the one ProgramValues object and joins paths by plain concatenation, adding no separator.
 */
#include "files/ProgramValues.h"

namespace lexora {

ProgramValues& programValues() {
  static ProgramValues values;
  return values;
}

std::u16string programPath(std::u16string_view relative) {
  return programValues().programDirectory + std::u16string(relative);
}

}  // namespace lexora
