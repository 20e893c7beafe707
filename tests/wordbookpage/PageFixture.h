// The wordbook's windows over a small test frame: a headless screen of one
// class, a real wordbook store in the temporary device folder, and a frame
// window that records the messages the page and the login page post to it
// (the frame itself belongs to the program's shell; the test frame stands
// in for it only as the receiver of those messages).
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/WordbookStore.h"

namespace lexora::test {

struct FrameMessage {
  std::uint32_t msg;
  platform::WParam wParam;
  platform::LParam lParam;
};

class PageFixture : public ScreenFixture {
public:
  // Messages the test frame got, in order; a test may hook its own
  // handling in (the frame reactions).
  static std::vector<FrameMessage>& frameMessages() {
    static std::vector<FrameMessage> messages;
    return messages;
  }
  using FrameHook = std::function<bool(std::uint32_t, platform::WParam, platform::LParam)>;
  static FrameHook& frameHook() {
    static FrameHook hook;
    return hook;
  }

  void openPageScreen(Screen screen, const std::string& deviceIni = {}) {
    openScreen(screen, deviceIni);
    frameMessages().clear();
    frameHook() = {};
    ASSERT_TRUE(platform::registerClass({.name = "wbpage-frame", .proc = &PageFixture::frameProc,
                                         .background = 0xFFFFFF}));
    // Above the soft-key band, as the main window is shortened by its bar.
    platform::Rect area = platform::desktopArea();
    area.bottom = std::min(area.bottom, platform::display::softKeyBarRect().top);
    frame_ = platform::createWindow(
        {.className = "wbpage-frame", .style = platform::WS_VISIBLE | platform::WS_CLIPCHILDREN, .rect = area});
    ASSERT_NE(frame_, platform::kNoWindow);
    programValues().mainWindow = frame_;
    store_ = std::make_unique<WordbookStore>();
    store_->setDirectory(platform::text::toUtf16(programFolder_ + "wordbook"));
    store_->setClock([this] { return clock_++; });
    store_->setNotificationWindow(frame_);
    ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  }
  void closePageScreen() {
    frameHook() = {};
    store_.reset();
    closeScreen();
  }

  // The frame's client area below a tab row, as the pages get it.
  platform::Rect pageRect() const {
    platform::Rect c = platform::getClientRect(frame_);
    c.top += 40;
    return c;
  }

  // `count` words "w0000", "w0001", ... (created in that order, one second
  // apart) written in one transaction through a second connection.
  void seedWords(int count, int firstSecond = 0) {
    SqliteDb db;
    db.open(store_->databasePath());
    db.execute("begin transaction;");
    for (int i = 0; i < count; ++i) {
      char word[16];
      std::snprintf(word, sizeof word, "w%04d", i);
      int s = firstSecond + i;
      char when[32];
      std::snprintf(when, sizeof when, "2020-01-%02d %02d:%02d:%02d", 1 + s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
      db.execute("insert into wordbook values(?, '[f]', ?, ?, '1700000000000', 31, -1);",
                 {word, std::string("meaning of ") + word + "\\nline two", when});
    }
    db.execute("commit transaction;");
  }

  // A statement on a second connection to the store's file.
  void exec(const std::string& sql) {
    SqliteDb db;
    db.open(store_->databasePath());
    db.execute(sql);
  }

  std::vector<FrameMessage> takeFrameMessages(std::uint32_t msg) {
    std::vector<FrameMessage> out;
    for (const FrameMessage& m : frameMessages()) if (m.msg == msg) out.push_back(m);
    return out;
  }

  platform::Hwnd frame_{};
  std::unique_ptr<WordbookStore> store_;
  std::time_t clock_ = 1700000000;

private:
  static platform::LResult frameProc(platform::Hwnd h, std::uint32_t msg, platform::WParam w, platform::LParam l) {
    if (msg >= platform::WM_USER || msg == platform::WM_COMMAND) frameMessages().push_back({msg, w, l});
    if (frameHook() && frameHook()(msg, w, l)) return 0;
    return platform::defWindowProc(h, msg, w, l);
  }
};

}  // namespace lexora::test
