// The About and statistics dialogs, opened from the main window's menu in
// the started program.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/AboutDialog.h"
#include "app/StatisticsDialog.h"
#include "dictionary/DictionaryFile.h"
#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "files/UsageStats.h"
#include "frame/FrameHandset.h"
#include "platform/dialog.h"
#include "platform/text.h"

namespace {

using namespace platform;
using frametest::FrameHandset;

// Opens the statistics and About dialogs in a started handset and compares what they show with the
// program's state. A dialog call returns only once the dialog is closed, so the helpers queue a
// step with runAt first and open the dialog afterwards. That step copies texts and positions into
// a struct or local variables and then closes the dialog, which lets the call return. Statistics,
// configuration and LargeDictionary are shared by the whole program, so the tests clear or restore
// them around their checks.
TEST(StatisticsDialog, TrafficUnits) {
  struct Case {
    std::uint32_t bytes;
    const char16_t* shown;
  };
  // The unit is chosen from the byte count before rounding. That is why 1048575, one byte short of
  // a megabyte, shows as 1024.00KB and not as 1.00MB.
  const Case cases[] = {
      {0, u"0.00B"},
      {1023, u"1023.00B"},
      {1024, u"1.00KB"},
      {1536, u"1.50KB"},
      {1048575, u"1024.00KB"},
      {1048576, u"1.00MB"},
      {1073741823, u"1024.00MB"},
      {1073741824, u"1.00GB"},
      {4294967295u, u"4.00GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(lexora::trafficAmount(c.bytes), c.shown) << c.bytes;
}

// Counts the given totals into the program's statistics.
void countTotals(int lookups, int queries, int translations, std::uint32_t traffic) {
  // Adds to what is already counted, so a caller that expects exact figures has to clear the
  // statistics first.
  lexora::UsageStats& stats = lexora::programStats();
  for (int i = 0; i < lookups; ++i) stats.increment(lexora::StatCounter::LocalLookupsTotal);
  for (int i = 0; i < queries; ++i) stats.increment(lexora::StatCounter::NetworkQueriesTotal);
  for (int i = 0; i < translations; ++i) stats.increment(lexora::StatCounter::TranslationsTotal);
  stats.addTraffic(0);  // settles this month first: a new month starts its count at 0
  stats.addTraffic(traffic);
}

std::u16string line(Hwnd dialog, int id) { return dialog::getDlgItemText(dialog, id); }

// Opens the statistics, presses "清空记录", answers the question, and
// reads the lines before and after.
struct ClearRun {
  // The indexes follow control ids 1000 to 1004: traffic this month, total traffic, local lookups,
  // network queries, translations.
  std::u16string before[5], after[5];
  std::u16string question;
  int result = 0;
};

ClearRun runClear(FrameHandset& handset, int answer) {
  ClearRun run;
  const int ids[5] = {1000, 1001, 1002, 1003, 1004};
  // Queued before the dialog opens at the end of this function. The steps may refer to run, ids
  // and handset because these live until that call has returned.
  frametest::runAt(100, [&] {
    Hwnd d = dialog::activeDialog();
    for (int i = 0; i < 5; ++i) run.before[i] = line(d, ids[i]);
    // Queued before the tap that brings up the question, so that it runs while the question is the
    // active dialog. The dialog's handle is captured by value because it is a local of the
    // enclosing step, which may have ended by the time the innermost one runs.
    frametest::runAt(100, [&, d] {
      Hwnd box = dialog::activeDialog();
      // The question's text is gathered from its static controls, which keeps the button labels
      // out of it.
      for (Hwnd child : getChildren(box))
        if (getClassName(child) == "STATIC") run.question += getWindowText(child);
      handset.tapCentre(getDlgItem(box, answer));
      // The lines are read again in a later step, to give the answer time to take effect, and only
      // then is the dialog closed.
      frametest::runAt(100, [&, d] {
        for (int i = 0; i < 5; ++i) run.after[i] = line(d, ids[i]);
        sendMessage(d, WM_COMMAND, dialog::IDOK, 0);
      });
    });
    handset.tapCentre(getDlgItem(d, 1005));
  });
  run.result = lexora::runStatisticsDialog(handset.mainWindow());
  return run;
}

TEST(StatisticsDialog, ClearsTheTotalsOnlyAfterYes) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::programStats().clear();
  countTotals(3, 2, 1, 1048576);
  const int launchesBefore = lexora::programStats().snapshot().appLaunch;

  // No comes first, so the totals are still there for the second run to clear.
  ClearRun no = runClear(handset, dialog::IDNO);
  EXPECT_EQ(no.before[0], u"您本月的网络流量约为1.00MB");
  EXPECT_EQ(no.before[1], u"您的网络总流量约为1.00MB");
  EXPECT_EQ(no.before[2], u"您的本地词库查询总次数为3次");
  EXPECT_EQ(no.before[3], u"您的网络查询总次数为2次");
  EXPECT_EQ(no.before[4], u"您的翻译总次数为1次");
  EXPECT_NE(no.question.find(u"您是否确定要清空流量统计？"), std::u16string::npos);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(no.after[i], no.before[i]);
  EXPECT_EQ(no.result, dialog::IDOK);

  ClearRun yes = runClear(handset, dialog::IDYES);
  EXPECT_EQ(yes.after[0], u"您本月的网络流量约为0.00B");
  EXPECT_EQ(yes.after[1], u"您的网络总流量约为0.00B");
  EXPECT_EQ(yes.after[2], u"您的本地词库查询总次数为0次");
  EXPECT_EQ(yes.after[3], u"您的网络查询总次数为0次");
  EXPECT_EQ(yes.after[4], u"您的翻译总次数为0次");
  // The counters the page update reports are not the dialog's to clear.
  EXPECT_EQ(lexora::programStats().snapshot().appLaunch, launchesBefore);
}

TEST(StatisticsDialog, FillsTheScreenInSixRowsAndShowsOnBothScreens) {
  struct Screen {
    int width, height, dpi;
  };
  for (const Screen& screen : {Screen{240, 320, 96}, Screen{480, 640, 192}}) {
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    FrameHandset handset(screen.width, screen.height, screen.dpi);
    ASSERT_TRUE(handset.started());
    lexora::programStats().clear();
    countTotals(12, 5, 7, 123456);
    Rect month, button;
    Rect client;
    // The positions are taken while the dialog is open, since its controls cannot be measured once
    // it has closed.
    frametest::runAt(100, [&] {
      Hwnd d = dialog::activeDialog();
      client = getClientRect(d);
      month = getParentRect(getDlgItem(d, 1000));
      button = getParentRect(getDlgItem(d, 1005));
      handset.screenshot("statistics-" + size);
      sendMessage(d, WM_CLOSE, 0, 0);
    });
    // Closed through WM_CLOSE and not the OK command, the dialog returns 16, which is that
    // message's number in Windows.
    EXPECT_EQ(lexora::runStatisticsDialog(handset.mainWindow()), 16);
    const lexora::ProgramValues& v = lexora::programValues();
    const int rowHeight = v.spacing + v.textHeight;
    // Six rows leave seven equal gaps, counting those above the first and below the last. With a
    // client height of 320 and rows of 30, the gap is (320 - 180) / 7 = 20, so the button in the
    // sixth row starts at 5 * 30 + 6 * 20 = 270.
    const int gap = (client.height() - 6 * rowHeight) / 7;
    EXPECT_EQ(month, (Rect{15, gap, client.width() - 15, gap + rowHeight}));
    EXPECT_EQ(button.top, 5 * rowHeight + 6 * gap);
    EXPECT_EQ(button.width(), 4 * v.textHeight + 10);
  }
}

// What the About dialog shows, read while it is open; it is then closed
// with its "完成" key.
struct AboutShown {
  std::u16string version, words, site;
  Rect icon;
  Hwnd focus = kNoWindow, source = kNoWindow;
};

// The reading step must be queued before the menu command, which does not come back until that
// step has closed the dialog.
AboutShown openAbout(FrameHandset& handset, const std::string& shot) {
  AboutShown shown;
  frametest::runAt(100, [&] {
    Hwnd d = dialog::activeDialog();
    shown.version = dialog::getDlgItemText(d, 203);
    shown.words = dialog::getDlgItemText(d, 204);
    shown.site = dialog::getDlgItemText(d, 205);
    shown.icon = getParentRect(getDlgItem(d, 201));
    shown.focus = getFocus();
    shown.source = getDlgItem(d, 1011);
    handset.screenshot(shot);
    sendMessage(d, WM_COMMAND, dialog::IDOK, 0);
  });
  handset.menuCommand(32774);
  return shown;
}

TEST(AboutDialog, EditionAndVocabularyFollowTheDictionarySize) {
  FrameHandset handset(240, 320, 96);
  ASSERT_TRUE(handset.started());
  // The fixture dictionary is small.
  ASSERT_FALSE(lexora::LargeDictionary);
  AboutShown small = openAbout(handset, "about-240x320");
  EXPECT_EQ(small.version, u"Pocket PC 1.0.0 普通版");
  EXPECT_EQ(small.words, u"含有 20,000 条词汇");
  EXPECT_EQ(small.site, u"www.lexora.test");
  EXPECT_EQ(small.focus, small.source);
  const lexora::ProgramValues& v = lexora::programValues();
  // The icon is indented by a tenth of the screen width, 24 on this screen and 48 on the 480-wide
  // one.
  EXPECT_EQ(small.icon.left, v.screenWidth / 10);

  // A dictionary of 100,000 headwords or more.
  lexora::LargeDictionary = true;
  // The build number is the last part of the version shown, so 1.0.0 turns into 1.0.3. Both
  // changes take effect without a restart, as the dialog reads them when it opens.
  lexora::programConfig().versionBuild = 3;
  AboutShown large = openAbout(handset, "about-large-240x320");
  // Both globals are put back before the checks, so that later tests find the small edition and
  // build 0 again.
  lexora::LargeDictionary = false;
  lexora::programConfig().versionBuild = 0;
  EXPECT_EQ(large.version, u"Pocket PC 1.0.3 豪华版");
  EXPECT_EQ(large.words, u"含有 100,000 条词汇");
}

TEST(AboutDialog, OnTheBigScreen) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  AboutShown shown = openAbout(handset, "about-480x640");
  EXPECT_EQ(shown.version, u"Pocket PC 1.0.0 普通版");
  EXPECT_EQ(shown.icon.left, 48);
}

}  // namespace
