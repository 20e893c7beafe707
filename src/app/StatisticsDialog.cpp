/*
 * Shows the usage totals in a modal dialog and clears them on request. runStatisticsDialog hands
 * the dialog to statisticsProc, which fills the five lines from a statistics snapshot and places
 * the controls, then places them again on each WM_SIZE. Clearing goes through command to
 * askAndClear, which resets the totals and fills the lines anew.
 */
#include "app/StatisticsDialog.h"

#include <cstdio>

#include "files/ProgramValues.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "resources/Resources.h"

namespace lexora {

using namespace platform;

namespace {

constexpr int kCloseResult = 16;
constexpr int kDoneCommand = 32794;
constexpr int kClearCommand = 32795;
// The order must match the lines that statisticsLines returns, as showLines pairs the two arrays
// by index.
constexpr int kLineIds[5] = {res::IDC_STAT_MONTH, res::IDC_STAT_TOTAL, res::IDC_STAT_LOOKUPS,
                             res::IDC_STAT_QUERIES, res::IDC_STAT_TRANSLATIONS};

std::u16string formatted(const char* format, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return text::toUtf16(buffer);
}

std::u16string formatted(const char* format, int value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return text::toUtf16(buffer);
}

void showLines(Hwnd dialog) {
  auto lines = statisticsLines(programStats().snapshot());
  for (int i = 0; i < 5; ++i) dialog::setDlgItemText(dialog, kLineIds[i], lines[i]);
}

// Five lines of height h = spacing + textHeight at equal gaps g, the button
// centred in the sixth row.
void placeControls(Hwnd dialog) {
  const ProgramValues& v = programValues();
  const Rect c = getClientRect(dialog);
  const int w = c.width();
  const int h = v.spacing + v.textHeight;
  // Six rows leave seven gaps. With a client height of 320 and h = 20, g = (320 - 120) / 7 = 28,
  // so the lines start at 28, 76, 124 and so on, and the button at 268.
  const int g = (c.height() - 6 * h) / 7;
  for (int i = 0; i < 5; ++i) {
    const int y = i * h + (i + 1) * g;
    moveWindow(getDlgItem(dialog, kLineIds[i]), {15, y, w - 15, y + h}, true);
  }
  // Half the button's width left of the middle: with w = 240 and a text height of 16, x = 120 - 32
  // - 5 = 83 and the right edge is 157, leaving 83 on both sides.
  const int x = w / 2 - 2 * v.textHeight - 5;
  const int y = 5 * h + 6 * g;
  moveWindow(getDlgItem(dialog, res::IDC_STAT_CLEAR), {x, y, x + 4 * v.textHeight + 10, y + h}, true);
}

// Asks first; only Yes clears the five totals (the counters that the page
// update reports are not touched).
void askAndClear(Hwnd dialog) {
  if (dialog::messageBox(dialog, u"您是否确定要清空流量统计？", u"请确认", dialog::MB_YESNO) != dialog::IDYES) return;
  programStats().clearTotals();
  // The controls hold text made from an earlier snapshot, so they keep the old totals until filled
  // again.
  showLines(dialog);
}

bool command(Hwnd dialog, int id) {
  if (id == res::IDC_STAT_CLEAR || id == kClearCommand) {
    askAndClear(dialog);
    return true;
  }
  if (id == dialog::IDOK || id == kDoneCommand) {
    dialog::endDialog(dialog, id);
    return true;
  }
  return false;
}

LResult statisticsProc(Hwnd dialog, std::uint32_t msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      dialog::initDialog(dialog, dialog::SHIDIF_DONEBUTTON | dialog::SHIDIF_SIZEDLGFULLSCREEN |
                                     dialog::SHIDIF_SIPDOWN | dialog::SHIDIF_EMPTYMENU);
      showLines(dialog);
      placeControls(dialog);
      return 0;
    case WM_SIZE:
      placeControls(dialog);
      return 0;
    case WM_COMMAND:
      return command(dialog, static_cast<int>(loWord(wParam))) ? 1 : 0;
    case WM_CLOSE:
      dialog::endDialog(dialog, kCloseResult);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

std::u16string trafficAmount(std::uint32_t bytes) {
  constexpr double kKilo = 1024.0, kMega = 1048576.0, kGiga = 1073741824.0;
  const double value = bytes;
  // The unit is chosen before rounding, so 1048575 bytes is still below kMega and reads
  // "1024.00KB", while 1536 reads "1.50KB". The largest 32-bit count reads "4.00GB".
  if (value >= kGiga) return formatted("%0.2f", value / kGiga) + u"GB";
  if (value >= kMega) return formatted("%0.2f", value / kMega) + u"MB";
  if (bytes < 1024) return formatted("%0.2f", value) + u"B";
  return formatted("%0.2f", value / kKilo) + u"KB";
}

std::array<std::u16string, 5> statisticsLines(const UsageStats::Snapshot& s) {
  return {u"您本月的网络流量约为" + trafficAmount(s.trafficThisMonth),
          u"您的网络总流量约为" + trafficAmount(s.trafficTotal),
          formatted("%d", s.localLookupsTotal).insert(0, u"您的本地词库查询总次数为") + u"次",
          formatted("%d", s.networkQueriesTotal).insert(0, u"您的网络查询总次数为") + u"次",
          formatted("%d", s.translationsTotal).insert(0, u"您的翻译总次数为") + u"次"};
}

int runStatisticsDialog(Hwnd owner) { return dialog::dialogBox(res::IDD_STATISTICS, owner, statisticsProc); }

}  // namespace lexora
