// The usage counters: which ones the page update resets, which only the
// statistics dialog clears, the saturating traffic counters and the month
// change, and changes from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "files/ConfigRecord.h"
#include "files/UsageStats.h"

using lexora::StatCounter;
using lexora::UsageStats;

namespace {

// Every field set to a distinct value (10 + offset / 4) through the
// record's bytes.
void fill(UsageStats& s) {
  std::uint8_t image[64];
  for (int i = 0; i < 16; ++i) {
    image[4 * i] = static_cast<std::uint8_t>(10 + i);
    image[4 * i + 1] = image[4 * i + 2] = image[4 * i + 3] = 0;
  }
  s.decode(image, sizeof image);
}

TEST(UsageCounters, PageUpdateResetsTheEightReportedCounters) {
  UsageStats s;
  fill(s);
  s.resetReported();
  auto v = s.snapshot();
  EXPECT_EQ(v.appLaunch, 0);
  EXPECT_EQ(v.userInput, 0);
  EXPECT_EQ(v.indexDisplay, 0);
  EXPECT_EQ(v.networkQueryTotal, 0);
  EXPECT_EQ(v.networkQueryForced, 0);
  EXPECT_EQ(v.suggest, 0);
  EXPECT_EQ(v.voice, 0);
  EXPECT_EQ(v.translate, 0);
  EXPECT_EQ(v.spare, 15);  // offset 20 keeps its value
  EXPECT_EQ(v.trafficThisMonth, 19u);
  EXPECT_EQ(v.trafficTotal, 20u);
  EXPECT_EQ(v.localLookupsTotal, 21);
  EXPECT_EQ(v.translationsTotal, 22);
  EXPECT_EQ(v.networkQueriesTotal, 23);
  EXPECT_EQ(v.trafficMonth, 24);
  EXPECT_EQ(v.pageUpdateDay, 25);
}

TEST(UsageCounters, StatisticsDialogClearsOnlyTheFiveTotals) {
  UsageStats s;
  fill(s);
  s.clearTotals();
  auto v = s.snapshot();
  EXPECT_EQ(v.trafficThisMonth, 0u);
  EXPECT_EQ(v.trafficTotal, 0u);
  EXPECT_EQ(v.localLookupsTotal, 0);
  EXPECT_EQ(v.translationsTotal, 0);
  EXPECT_EQ(v.networkQueriesTotal, 0);
  EXPECT_EQ(v.appLaunch, 10);
  EXPECT_EQ(v.translate, 18);
  EXPECT_EQ(v.spare, 15);
  EXPECT_EQ(v.trafficMonth, 24);
  EXPECT_EQ(v.pageUpdateDay, 25);
}

TEST(UsageCounters, EachCounterIncrementsItsOwnField) {
  struct Case {
    StatCounter counter;
    std::int32_t UsageStats::Snapshot::*field;
  } cases[] = {
      {StatCounter::AppLaunch, &UsageStats::Snapshot::appLaunch},
      {StatCounter::UserInput, &UsageStats::Snapshot::userInput},
      {StatCounter::IndexDisplay, &UsageStats::Snapshot::indexDisplay},
      {StatCounter::NetworkQueryTotal, &UsageStats::Snapshot::networkQueryTotal},
      {StatCounter::NetworkQueryForced, &UsageStats::Snapshot::networkQueryForced},
      {StatCounter::Suggest, &UsageStats::Snapshot::suggest},
      {StatCounter::Voice, &UsageStats::Snapshot::voice},
      {StatCounter::Translate, &UsageStats::Snapshot::translate},
      {StatCounter::LocalLookupsTotal, &UsageStats::Snapshot::localLookupsTotal},
      {StatCounter::TranslationsTotal, &UsageStats::Snapshot::translationsTotal},
      {StatCounter::NetworkQueriesTotal, &UsageStats::Snapshot::networkQueriesTotal},
  };
  for (auto& c : cases) {
    UsageStats s;
    s.increment(c.counter);
    s.increment(c.counter);
    auto v = s.snapshot();
    EXPECT_EQ(v.*c.field, 2) << static_cast<int>(c.counter);
    int sum = v.appLaunch + v.userInput + v.indexDisplay + v.networkQueryTotal + v.networkQueryForced + v.spare +
              v.suggest + v.voice + v.translate + v.localLookupsTotal + v.translationsTotal +
              v.networkQueriesTotal;
    EXPECT_EQ(sum, 2) << static_cast<int>(c.counter);
  }
  // A counter at the largest value stays there instead of turning negative.
  UsageStats s;
  const std::uint8_t max[] = {0xff, 0xff, 0xff, 0x7f};
  s.decode(max, sizeof max);
  s.increment(StatCounter::AppLaunch);
  EXPECT_EQ(s.snapshot().appLaunch, INT32_MAX);
}

TEST(UsageTraffic, SaturatesAboveTwoGibibytesAndFollowsTheMonth) {
  UsageStats s;
  s.setStartDate({3, 14});
  s.setTrafficMonth(3);
  s.addTraffic(0x7FFFFFFF);
  s.addTraffic(10);  // past 2 GiB: unsigned, not negative
  EXPECT_EQ(s.snapshot().trafficTotal, 0x80000009u);
  s.addTraffic(0xFFFFFFFF);
  EXPECT_EQ(s.snapshot().trafficTotal, 0xFFFFFFFFu);
  EXPECT_EQ(s.snapshot().trafficThisMonth, 0xFFFFFFFFu);

  // The stored month is February: the monthly counter starts again for
  // March, with this transfer in it (a fresh install's month is 0: its
  // first transfer counts in the month as well as in the total).
  for (int stored : {2, 0}) {
    UsageStats m;
    m.setStartDate({3, 14});
    m.setTrafficMonth(stored);
    m.addTraffic(7);  // the counter as an earlier month left it
    m.setTrafficMonth(stored);
    m.addTraffic(100);
    EXPECT_EQ(m.snapshot().trafficThisMonth, 100u) << stored;
    EXPECT_EQ(m.snapshot().trafficMonth, 3);
    m.addTraffic(20);
    EXPECT_EQ(m.snapshot().trafficThisMonth, 120u);
    EXPECT_EQ(m.snapshot().trafficTotal, 127u);
  }
}

TEST(UsageThreads, IncrementsAndResetsFromTwoThreadsStayWhole) {
  UsageStats s;
  s.setStartDate({1, 1});
  s.setTrafficMonth(1);
  constexpr int kRounds = 20000;
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      s.increment(StatCounter::NetworkQueryTotal);
      s.increment(StatCounter::NetworkQueriesTotal);
      s.addTraffic(3);
      if (i % 1000 == 999) s.resetReported();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    s.increment(StatCounter::UserInput);
    s.increment(StatCounter::LocalLookupsTotal);
    auto v = s.snapshot();
    EXPECT_GE(v.trafficTotal, v.trafficThisMonth);
  }
  worker.join();
  auto v = s.snapshot();
  EXPECT_EQ(v.networkQueriesTotal, kRounds);
  EXPECT_EQ(v.localLookupsTotal, kRounds);
  EXPECT_EQ(v.trafficTotal, 3u * kRounds);
  EXPECT_EQ(v.trafficThisMonth, 3u * kRounds);
  EXPECT_EQ(v.networkQueryTotal, 0);  // the last reset came after the last increment
  EXPECT_LE(v.userInput, kRounds);
}

}  // namespace

// The page update renames the start page on the network thread while the
// window thread reads the name: the two never see a half-written field.
TEST(ConfigRecordThreads, PageFieldsChangeWhileAnotherThreadReadsThem) {
  lexora::ConfigRecord config;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) config.setStartPageName(i % 2 ? u"index.htm" : u"start2.htm");
    done = true;
  });
  while (!done) {
    std::u16string name = config.startPageNameText();
    ASSERT_TRUE(name == u"index.htm" || name == u"start2.htm") << "a torn name";
    (void)config.encode();
  }
  writer.join();
}
