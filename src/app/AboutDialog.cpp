#include "app/AboutDialog.h"

#include <algorithm>
#include <cstdio>

#include "dictionary/DictionaryFile.h"
#include "files/ProgramValues.h"
#include "net/HostSettings.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/menubar.h"
#include "platform/text.h"
#include "resources/Resources.h"

namespace lexora {

using namespace platform;

namespace {

constexpr int kCloseResult = 16;
constexpr int kDoneCommand = 32796;

// The controls from the icon down, in their order on the screen.
constexpr int kColumn[] = {res::IDC_ABOUT_ICON,    res::IDC_ABOUT_NAME,    res::IDC_ABOUT_VERSION,
                           res::IDC_ABOUT_WORDS,   res::IDC_ABOUT_SITE,    res::IDC_ABOUT_NOTICE1,
                           res::IDC_ABOUT_NOTICE2, res::IDC_ABOUT_SOURCE};

void fillTexts(Hwnd dialog) {
  const bool large = LargeDictionary;
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_NAME, u"Lexora词典");
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_VERSION, aboutVersionText(programConfig(), large));
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_WORDS, aboutVocabularyText(large));
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_SITE, kProductSiteHost);
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_NOTICE1, u"Copyright (C) 2008 Lexora");
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_NOTICE2, u"保留所有权利");
  dialog::setDlgItemText(dialog, res::IDC_ABOUT_SOURCE, u"部分解释来源于《新汉英大辞典》");
}

// The size a control of the column takes: its own, except that a text
// wider than `maxWidth` is wrapped (the platform's line breaking) into that
// width and the control grows to the height of its lines.
Size fittedSize(Hwnd control, int id, int maxWidth) {
  Rect own = getParentRect(control);
  Size size{own.width(), own.height()};
  if (id == res::IDC_ABOUT_ICON || maxWidth <= 0) return size;
  size.width = std::min(size.width, maxWidth);
  gdi::Dc dc = getWindowDc(control);
  const std::u16string text = getWindowText(control);
  Rect line{0, 0, 1 << 14, 0};
  dc.drawText(text, line, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  if (line.width() <= size.width) return size;
  size.width = maxWidth;
  Rect wrapped{0, 0, size.width, 0};
  const int height = dc.drawText(text, wrapped, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  size.height = std::max(size.height, height);
  return size;
}

// From (screen width / 10, (screen height - bar height) / 10) down: each
// control keeps its own size and sits `spacing` below the one above. A
// text that would run past the dialog's right edge (less the same margin
// as on the left) is wrapped inside it.
void placeColumn(Hwnd dialog) {
  const ProgramValues& v = programValues();
  const int x = v.screenWidth / 10;
  int y = (v.screenHeight - menubar::barHeight()) / 10;
  const int maxWidth = getClientRect(dialog).width() - 2 * x;
  for (int id : kColumn) {
    Hwnd control = getDlgItem(dialog, id);
    if (control == kNoWindow) continue;
    const Size size = fittedSize(control, id, maxWidth);
    moveWindow(control, {x, y, x + size.width, y + size.height}, true);
    y += v.spacing + size.height;
  }
}

LResult aboutProc(Hwnd dialog, std::uint32_t msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      fillTexts(dialog);
      dialog::initDialog(dialog, dialog::SHIDIF_DONEBUTTON | dialog::SHIDIF_SIZEDLGFULLSCREEN |
                                     dialog::SHIDIF_SIPDOWN | dialog::SHIDIF_EMPTYMENU);
      placeColumn(dialog);
      setFocus(getDlgItem(dialog, res::IDC_ABOUT_SOURCE));
      return 0;  // the focus is set here
    case WM_COMMAND: {
      const int id = static_cast<int>(loWord(wParam));
      if (id == dialog::IDOK || id == kDoneCommand) {
        dialog::endDialog(dialog, id);
        return 1;
      }
      return 0;
    }
    case WM_CLOSE:
      dialog::endDialog(dialog, kCloseResult);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

std::u16string aboutVersionText(const ConfigRecord& config, bool large) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Pocket PC %d.%d.%d ", config.versionMajor, config.versionMinor,
                config.versionBuild);
  return text::toUtf16(buffer) + (large ? u"豪华版" : u"普通版");
}

std::u16string aboutVocabularyText(bool large) {
  return large ? u"含有 100,000 条词汇" : u"含有 20,000 条词汇";
}

int runAboutDialog(Hwnd owner) { return dialog::dialogBox(res::IDD_ABOUT, owner, aboutProc); }

}  // namespace lexora
