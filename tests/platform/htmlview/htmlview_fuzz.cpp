// Fuzz target: any bytes as a page handed to the "DISPLAYCLASS" viewer on the
// headless display, the way the program's pages reach it: cleared by an
// empty text, added in pieces (UTF-8, or UTF-16 when the first byte is odd),
// laid out, pictures answered at once, late and never, drawn, selected and
// tapped, then shown once more. The viewer must keep the page within its
// limit and answer every query without leaving its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/htmlview.h"
#include "platform/htmlview/viewer_host.h"
#include "platform/window.h"

using namespace platform;
namespace hv = platform::htmlview;

namespace {

Hwnd gHost = kNoWindow;
Hwnd gViewer = kNoWindow;
Hwnd gSurface = kNoWindow;
std::vector<std::uint32_t> gLate;  // cookies of pictures answered after the layout
const gdi::Bitmap& picture() {
  static gdi::Bitmap b(3, 2, gdi::rgb(200, 30, 30));
  return b;
}

// The host: a picture whose src has an even length is answered at once,
// every third one later, the rest never.
LResult hostProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_NOTIFY) return defWindowProc(h, msg, w, l);
  const auto* nm = reinterpret_cast<const hv::NmHtml*>(l);
  if (nm->hdr.code != hv::NM_INLINE_IMAGE) return 0;
  if (nm->cookie % 2 == 0) {
    hv::InlineImage answer{nm->cookie, 0, 0, &picture(), false};
    sendMessage(nm->hdr.hwndFrom, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&answer));
  } else if (nm->cookie % 3 == 0) {
    gLate.push_back(nm->cookie);
  }
  return 0;
}

// Hands the bytes over in pieces split at zero bytes, as a host adds text.
void addPage(const std::uint8_t* data, std::size_t size, bool wide) {
  if (wide) {
    std::u16string piece;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (c == 0) {
        sendMessage(gViewer, hv::DTM_ADDTEXTW, 0, reinterpret_cast<LParam>(piece.c_str()));
        piece.clear();
      } else {
        piece += c;
      }
    }
    sendMessage(gViewer, hv::DTM_ADDTEXTW, 0, reinterpret_cast<LParam>(piece.c_str()));
    return;
  }
  std::string piece;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      sendMessage(gViewer, hv::DTM_ADDTEXT, 0, reinterpret_cast<LParam>(piece.c_str()));
      piece.clear();
    } else {
      piece += static_cast<char>(data[i]);
    }
  }
  sendMessage(gViewer, hv::DTM_ADDTEXT, 0, reinterpret_cast<LParam>(piece.c_str()));
}

void tapAt(int x, int y) {
  Point p = clientToScreen(gSurface, {x, y});
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpPending();
}

// The windows go before the process ends, so that the leak check at exit
// sees only what an input left behind.
void closeAll() {
  destroyWindow(gHost);
  lexora::test::closeHeadlessHandset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  viewertest::ViewerHost stage;
  if (!viewertest::openViewerHost(hostProc, stage)) std::abort();
  gHost = stage.host;
  gViewer = stage.viewer;
  gSurface = stage.surface;
  std::atexit(closeAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  gLate.clear();
  setWindowText(gViewer, u"");
  addPage(data + 1, size - 1, data[0] & 1);
  sendMessage(gViewer, hv::DTM_ENDOFSOURCE, 0, 0);
  pumpPending();
  if (hv::pageText(gViewer).size() > hv::kMaxPageBytes) std::abort();

  // Late answers, the second one at another size, then a new width.
  for (std::size_t i = 0; i < gLate.size() && i < 4; ++i) {
    hv::InlineImage answer{gLate[i], i % 2 ? 7 : 0, i % 2 ? 9 : 0, &picture(), false};
    sendMessage(gViewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&answer));
  }
  moveWindow(gViewer, {10, 10, 10 + 60 + data[0] % 150, 210});
  pumpPending();
  if (sendMessage(gViewer, hv::DTM_LAYOUTHEIGHT, 0, 0) < 0) std::abort();

  tapAt(5, 5);
  tapAt(100, 150);
  sendMessage(gViewer, hv::DTM_SELECTALL, 0, 0);
  std::uint32_t kind = 0;
  std::unique_ptr<hv::SelectionStream> stream;
  sendMessage(gViewer, hv::DTM_SELECTION, reinterpret_cast<WParam>(&kind), reinterpret_cast<LParam>(&stream));
  if (stream) {
    std::u16string out(stream->size() / 2, u'\0');
    if (stream->read(out.data(), stream->size()) != out.size() * 2) std::abort();
  }
  hv::scrollTo(gViewer, 1 << 20);
  pumpPending();
  moveWindow(gViewer, {10, 10, 210, 210});
  pumpPending();

  // The same page once more, as while typing: taken up from the one before
  // when it was made at this width, its pictures asked for again.
  setWindowText(gViewer, u"");
  addPage(data + 1, size - 1, data[0] & 1);
  sendMessage(gViewer, hv::DTM_ENDOFSOURCE, 0, 0);
  pumpPending();
  tapAt(5, 5);
  return 0;
}
