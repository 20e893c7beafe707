// Values carried by posted messages: the receiver takes them once, and they
// are freed with their message however it ends. Development checks stop a
// window call made from the wrong thread.
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/check.h"
#include "platform/message_payload.h"
#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

class Payload : public WindowTest {};

// What the taking procedure got from each WM_USER: the text, then whether a
// second take, or a take as another type, found anything.
struct Taken {
  std::optional<std::string> text;
  bool again = false;
  bool asOtherType = false;
};
std::vector<Taken> gTaken;

LResult takingProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_USER) return defWindowProc(h, msg, w, l);
  Taken t;
  t.asOtherType = takePayload<int>(w).has_value();
  t.text = takePayload<std::string>(w);
  t.again = takePayload<std::string>(w).has_value();
  gTaken.push_back(t);
  return 0;
}

TEST_F(Payload, ReceiverTakesTheValueOnceAndPlainNumbersCarryNone) {
  ASSERT_TRUE(registerClass({"taker", takingProc, 0, {}}));
  gTaken.clear();
  CreateArgs a;
  a.className = "taker";
  Hwnd w = createWindow(a);
  ASSERT_TRUE(postMessageWith(w, WM_USER, std::string("apple")));
  ASSERT_TRUE(postMessage(w, WM_USER, 0, 0));
  ASSERT_TRUE(postMessage(w, WM_USER, 0x1234, 0));
  pumpPending();
  ASSERT_EQ(gTaken.size(), 3u);
  EXPECT_EQ(gTaken[0].text, "apple");
  EXPECT_FALSE(gTaken[0].again);
  EXPECT_FALSE(gTaken[0].asOtherType);
  for (int i : {1, 2}) EXPECT_FALSE(gTaken[i].text.has_value()) << i;
}

// Each way a message can end frees what it carries.
TEST_F(Payload, ValueIsFreedWhateverBecomesOfItsMessage) {
  struct Case {
    const char* name;
    void (*after)(Hwnd window);  // what happens once the value is posted
  };
  const Case cases[] = {
      {"handled", [](Hwnd) { pumpPending(); }},
      {"window gone before the loop reaches it",
       [](Hwnd w) {
         destroyWindow(w);
         pumpPending();
       }},
      {"queue thrown away", [](Hwnd) { resetWindowSystem(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetWindowSystem();
    useVirtualClock(true);
    ASSERT_TRUE(registerClass({"rec", recordingProc, 0, {}}));
    Hwnd w = make({0, 0, 10, 10});
    auto value = std::make_shared<int>(7);
    std::weak_ptr<int> watch = value;
    ASSERT_TRUE(postMessageWith(w, WM_USER, std::move(value)));
    EXPECT_FALSE(watch.expired()) << "the queue holds it";
    c.after(w);
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(Payload, RefusedPostFreesTheValue) {
  Hwnd w = make({0, 0, 10, 10});
  destroyWindow(w);
  auto value = std::make_shared<int>(7);
  std::weak_ptr<int> watch = value;
  EXPECT_FALSE(postMessageWith(w, WM_USER, std::move(value)));
  EXPECT_TRUE(watch.expired());
}

class WrongThread : public WindowTest {};

// In a build without development checks the call is ignored, as before.
TEST_F(WrongThread, WindowCallFromAnotherThreadStopsInDevelopment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Hwnd w = make({0, 0, 10, 10});
  auto callFromOtherThread = [w] {
    LResult result = -1;
    std::thread([&result, w] { result = sendMessage(w, WM_USER, 0, 0); }).join();
    return result;
  };
  if (kDebugChecks) {
    EXPECT_DEATH(callFromOtherThread(), "window-thread call from another thread");
  } else {
    EXPECT_EQ(callFromOtherThread(), 0);
  }
}

}  // namespace
