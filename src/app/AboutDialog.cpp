#include "app/AboutDialog.h"

#include <cstdio>

#include "dictionary/DictionaryFile.h"
#include "files/ProgramValues.h"
#include "net/HostSettings.h"
#include "platform/dialog.h"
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

// From (screen width / 10, (screen height - bar height) / 10) down: each
// control keeps its own size and sits `spacing` below the one above.
void placeColumn(Hwnd dialog) {
  const ProgramValues& v = programValues();
  const int x = v.screenWidth / 10;
  int y = (v.screenHeight - menubar::barHeight()) / 10;
  for (int id : kColumn) {
    Hwnd control = getDlgItem(dialog, id);
    if (control == kNoWindow) continue;
    Rect r = getParentRect(control);
    moveWindow(control, {x, y, x + r.width(), y + r.height()}, true);
    y += v.spacing + r.height();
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
