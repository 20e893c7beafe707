// The process-wide values that start-up sets once and every other part of
// the program reads: the program folder, the main window and its menu bar,
// the screen measurements and the layout table.
#pragma once

#include <string>

#include "files/LayoutMetrics.h"
#include "platform/geometry.h"
#include "platform/program.h"
#include "platform/window.h"

namespace lexora {

struct ProgramValues {
  platform::Instance instance = nullptr;
  platform::Hwnd mainWindow = platform::kNoWindow;
  platform::Hwnd menuBar = platform::kNoWindow;
  platform::Rect menuBarRect;          // screen rectangle, taken when it was made
  std::u16string programDirectory;     // ends with the path separator
  int textHeight = 0;                  // character height of the default font
  int screenWidth = 0;
  int screenHeight = 0;
  int spacing = 0;                     // 9 on a big screen, 5 on a small one
  bool bigScreen = false;
  LayoutMetrics metrics{};
};

// The one copy of the program's values.
ProgramValues& programValues();

// `programDirectory` followed by a relative name ("img\dl1.png").
std::u16string programPath(std::u16string_view relative);

}  // namespace lexora
