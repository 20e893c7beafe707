// The wordbook's overlays as the frame takes them: the login page and the
// word detail view, made when the frame builds itself, laid out with it,
// and the frame's wordbook reactions run for its messages.
#include <memory>

#include "app/Frame.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordDetailView.h"
#include "wordbook/WordbookFrameReactions.h"

namespace lexora {

using namespace platform;

namespace {

class FrameOverlays : public WordbookOverlays {
public:
  static constexpr int kDetailViewId = 3;

  void createLoginPage(Frame& frame, const Rect& client) override {
    login_.create(frame.window(), client);
    fillLoginPage(login_, frame.store());
  }
  void createDetailView(Frame& frame, const Rect& client) override {
    detail_.create(frame.window(), client, kDetailViewId);
  }
  void layout(const Rect& client) override {
    login_.layout(client);
    detail_.layout(client);
  }
  Hwnd loginFocus() const override { return login_.visible() ? login_.nameBox().edit() : kNoWindow; }
  bool handle(Frame& frame, std::uint32_t msg, WParam wParam, LParam lParam, LResult& result) override {
    WordbookFrameParts parts{frame.window(), &frame.store(), &frame.wordbookPage(), &login_, &detail_};
    result = 0;
    return handleWordbookFrameMessage(parts, msg, wParam, lParam);
  }

private:
  LoginPage login_;
  WordDetailView detail_;
};

}  // namespace

void installWordbookOverlays() {
  setWordbookOverlaysFactory([] { return std::make_unique<FrameOverlays>(); });
}

}  // namespace lexora
