// The pronunciation download and the sound cache.
#include "HandlersFixture.h"
#include "dictionary/AudioCache.h"
#include "dictionary/SpeechHandler.h"

namespace lexora::test {
namespace {

class SpeechTest : public HandlersTest {};

TEST_F(SpeechTest, DownloadIsSavedCopiedAndAnnounced) {
  const platform::Hwnd page = makeWindow();
  UsageStats stats;
  SpeechHandler handler(stats);
  handler.setCallbackWindow(page);
  handler.setRequestedKey(u"apple");
  // The length is given because the sound holds a zero byte; without it the string would stop
  // after "ID3".
  const std::string sound("ID3\0\x01mp3", 8);
  deliver(handler, httpAnswer(sound));
  // A later request must change neither the key nor the bytes of the finished download, which is
  // still checked as "apple" below.
  handler.setRequestedKey(u"pear");  // the next request is queued ...
  handler.reset();                   // ... and started: the copy stays
  platform::pumpPending();
  ASSERT_EQ(received(UM_AUDIO_READY).size(), 1u);
  EXPECT_EQ(received(UM_AUDIO_READY)[0].wParam, 0u);
  EXPECT_EQ(readProgramFile("audio.mp3"), sound);
  auto download = handler.takeDownload();
  ASSERT_TRUE(download);
  EXPECT_EQ(download->key, u"apple");
  EXPECT_EQ(download->bytes, sound);
  EXPECT_FALSE(handler.takeDownload()) << "taken once";
  EXPECT_EQ(stats.snapshot().voice, 1);
}

// An answer without bytes leaves no trace but the count: no message, no file, no copy to take.
TEST_F(SpeechTest, EmptyAnswerEndsSilently) {
  const platform::Hwnd page = makeWindow();
  UsageStats stats;
  SpeechHandler handler(stats);
  handler.setCallbackWindow(page);
  deliver(handler, httpAnswer(""));
  platform::pumpPending();
  EXPECT_TRUE(received(UM_AUDIO_READY).empty());
  EXPECT_FALSE(programFileExists("audio.mp3"));
  EXPECT_FALSE(handler.takeDownload());
  EXPECT_EQ(stats.snapshot().voice, 1) << "counted all the same";
}

TEST(AudioCache, KeepsTheTenNewestByExactKey) {
  AudioCache cache;
  // Adds "wa" to "wk", eleven keys, each with its last letter as the sound. The eleventh, "wk"
  // with "k", pushes out "wa".
  for (int i = 0; i < 11; ++i) cache.add(u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i)), std::string(1, 'a' + i));
  EXPECT_EQ(cache.size(), AudioCache::kCapacity);
  EXPECT_EQ(cache.find(u"wa"), nullptr) << "the first fell out";
  ASSERT_NE(cache.find(u"wk"), nullptr);
  EXPECT_EQ(*cache.find(u"wk"), "k");
  EXPECT_EQ(cache.find(u"WK"), nullptr) << "case-sensitive";
  // One byte above the limit is refused, and add reports it by returning false.
  EXPECT_FALSE(cache.add(u"big", std::string(AudioCache::kMaxEntryBytes + 1, 'x')));
  EXPECT_EQ(cache.find(u"big"), nullptr);
  // "wb" is the oldest sound left, so it would be the first to go if the refused one had made room
  // for itself.
  EXPECT_NE(cache.find(u"wb"), nullptr) << "a sound too large to keep pushes nothing out";
}

}  // namespace
}  // namespace lexora::test
