#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "ImageWriter.h"
#include "render/PagePictures.h"
#include "render/PhoneticGlyphs.h"

namespace lexora::assets {

namespace {

// The palette.
const Colour kWhite = rgb(255, 255, 255);
const Colour kPale = rgb(223, 232, 241);    // light fill
const Colour kLight = rgb(201, 219, 235);   // list frame colour
const Colour kBase = rgb(170, 190, 209);    // frame colour of the controls
const Colour kMid = rgb(111, 141, 171);
const Colour kDeep = rgb(74, 111, 148);
const Colour kNight = rgb(47, 77, 107);
const Colour kInk = rgb(27, 63, 102);
const Colour kGreyFill = rgb(225, 229, 233);
const Colour kGreyInk = rgb(170, 178, 186);
const Colour kOkGreen = rgb(63, 138, 90);
const Colour kErrRed = rgb(192, 80, 60);
const Colour kPhoneticInk = rgb(68, 68, 68);

// One screen class: the prefix and folder of its image set and the sizes
// that differ (from the layout tables of the two screen classes).
struct ScreenSet {
  const char* prefix;
  const char* folder;
  int scale;            // 1 small, 2 big
  int popupHeight;      // also the wait bar's panel height
  int popupEdge;        // popup edge and wait-bar edge width
  int iconWidth, iconHeight;  // popup icon and wait animation box
  int dpi, spacing;     // the screen's resolution and its layout spacing
};

const ScreenSet kSmall = {"s_", "small", 1, 53, 9, 36, 53, 96, 5};
const ScreenSet kBig = {"b_", "big", 2, 106, 17, 80, 80, 192, 9};

class Output {
public:
  Output(std::string dir, std::string& error) : dir_(std::move(dir)), error_(error) {}

  // Writes `canvas` as dir/relative, by the file's extension.
  bool save(const Canvas& canvas, const std::string& relative) {
    std::filesystem::path path = std::filesystem::path(dir_) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string ext = path.extension().string();
    if (ext == ".gif") return writeGif(canvas, path.string(), error_);
    if (ext == ".jpg") return writeJpeg(canvas, path.string(), 92, error_);
    return writePng(canvas, path.string(), error_);
  }

  // Writes a picture of an image set: img/<folder>/<prefix><name>, and for
  // the big set also img/<name>, so an installed folder works as it is.
  bool saveSet(const Canvas& canvas, const ScreenSet& set, const std::string& name) {
    if (!save(canvas, std::string("img/") + set.folder + "/" + set.prefix + name)) return false;
    return &set != &kBig || save(canvas, "img/" + name);
  }

private:
  std::string dir_;
  std::string& error_;
};

// A box with rounded top corners only (the bottom ones lie outside).
Distance tabShape(float left, float top, float right, float bottom, float radius) {
  return roundedBox(left, top, right, bottom + radius + 1, radius);
}

// The three tab pictures: not chosen, chosen, pressed.
bool drawTab(Output& out, Fonts& fonts, const ScreenSet& set, const std::string& stem,
             const char* label, int baseWidth) {
  const int s = set.scale, w = baseWidth * s, h = 25 * s;
  const float r = 4.f * s;
  const int text = 13 * s;
  struct State {
    const char* suffix;
    Colour top, bottom, ink;
    Fonts::Weight weight;
  };
  for (const State& st : {State{"hidetab.png", rgb(233, 240, 246), rgb(211, 225, 238), kDeep, Fonts::Regular},
                          State{"displaytab.png", kWhite, kWhite, kInk, Fonts::Bold},
                          State{"seltab.png", kBase, rgb(143, 169, 195), kWhite, Fonts::Bold}}) {
    Canvas c(w, h, kLight);
    bool chosen = std::string(st.suffix) == "displaytab.png";
    c.paint(roundedBox(0, h - 2.f * s, w, h + 1, 0), kBase);  // the row's bottom line
    float top = chosen ? 1.f * s : 3.f * s;
    c.paint(tabShape(1.f * s, top, w - 1.f * s, chosen ? h + 1.f : h - 2.f * s, r),
            verticalGradient(st.top, st.bottom, top, h));
    if (chosen)  // an accent along the top edge, inside the tab's outline
      c.paint(subtract(tabShape(1.f * s, top, w - 1.f * s, h, r), roundedBox(-1, top + 2.f * s, w + 1, h + 1, 0)),
              kDeep);
    fonts.drawCentred(c, label, text, 0, top + (chosen ? 2.f * s : 0), w, h - 2.f * s, st.ink, st.weight);
    if (!out.saveSet(c, set, stem + st.suffix)) return false;
  }
  return true;
}

bool drawTabs(Output& out, Fonts& fonts, const ScreenSet& set) {
  if (!drawTab(out, fonts, set, "cidian", "词典", 58) || !drawTab(out, fonts, set, "fanyi", "翻译", 58) ||
      !drawTab(out, fonts, set, "danciben", "单词本", 68))
    return false;
  const int s = set.scale;
  Canvas strip(32 * s, 25 * s);
  strip.paint(roundedBox(-1, -1, 32 * s + 1, 25 * s + 1, 0), verticalGradient(kPale, kLight, 0, 25 * s));
  strip.paint(roundedBox(-1, 23.f * s, 32 * s + 1, 25 * s + 1, 0), kBase);
  return out.saveSet(strip, set, "tabtitleback.png");
}

// An arrow pointing left (or right when `right`), centred in a w×h box.
Distance arrow(float w, float h, bool right) {
  float cx = w / 2, cy = h / 2, u = std::min(w, h) / 24.f;
  auto px = [&](float dx) { return right ? cx - dx : cx + dx; };
  Distance head = polygon({{px(-7 * u), cy}, {px(0), cy - 7 * u}, {px(0), cy + 7 * u}});
  Distance shaft = roundedBox(std::min(px(-1 * u), px(7 * u)), cy - 2.5f * u,
                              std::max(px(-1 * u), px(7 * u)), cy + 2.5f * u, 1 * u);
  return unite(head, shaft);
}

// Back and forward buttons: normal, pressed, disabled.
bool drawHistoryButtons(Output& out, const ScreenSet& set) {
  const int s = set.scale, side = 24 * s;
  struct Look {
    const char* name;
    Colour top, bottom, ink;
  };
  for (bool right : {false, true}) {
    std::string stem = right ? "rightstar" : "leftstar";
    for (const Look& l : {Look{"bluebuttonnormal.png", kBase, rgb(143, 169, 195), kWhite},
                          Look{"bluebuttonsel.png", kDeep, kNight, kWhite},
                          Look{"graybuttondisable.png", kGreyFill, kGreyFill, kGreyInk}}) {
      Canvas c(side, side, kWhite);
      c.paint(roundedBox(1.f * s, 1.f * s, side - 1.f * s, side - 1.f * s, 5.f * s),
              verticalGradient(l.top, l.bottom, 0, side));
      c.paint(arrow(side, side, right), l.ink);
      if (!out.saveSet(c, set, stem + l.name)) return false;
    }
  }
  return true;
}

// An arrow pointing left or right for a tall narrow button: a filled head
// that holds most of the ink and a shaft, wider than tall, so that it reads
// as pointing sideways.
Distance sideArrow(float w, float h, bool left) {
  float cx = w / 2, cy = h / 2, u = w / 10.f, d = left ? -1.f : 1.f;
  float tip = cx + d * 3.8f * u, base = cx - d * 0.4f * u, tail = cx - d * 3.8f * u;
  Distance head = polygon({{tip, cy}, {base, cy - 2.7f * u}, {base, cy + 2.7f * u}});
  Distance shaft = roundedBox(std::min(base, tail), cy - 0.8f * u, std::max(base, tail), cy + 0.8f * u, 0.3f * u);
  return unite(head, shaft);
}

// The list toggle's size on the set's screen: a tall narrow tab of 6 by 38
// (small) or 9 by 57 (big) nineteenths of the layout unit, the page text's
// line height plus the spacing.
std::pair<int, int> toggleSize(Fonts& fonts, const ScreenSet& set) {
  int ascent = 0, descent = 0;
  fonts.latinLine(phoneticPixelSize(set.dpi), ascent, descent);
  const int unit = ascent + descent + set.spacing;
  const bool big = &set == &kBig;
  return {(big ? 9 : 6) * unit / 19, (big ? 57 : 38) * unit / 19};
}

// The small screen's arrow, set pixel by pixel: a tip inside the tab's
// frame, a head three pixels tall and a shaft running out over the frame
// on the far side, so that the shaft is longer than the tip and the shape
// reads as an arrow, wider than tall.
Distance pixelArrow(int w, int h, bool left) {
  const float cy = static_cast<float>(h / 2);
  auto column = [&](int i) { return left ? 1.f + i : w - 2.f - i; };  // i-th column from the tip
  Distance tip = roundedBox(column(0), cy, column(0) + 1, cy + 1, 0);
  Distance head = roundedBox(column(1), cy - 1, column(1) + 1, cy + 2, 0);
  const float a = column(2), b = column(w - 2);
  Distance shaft = roundedBox(std::min(a, b), cy, std::max(a, b) + 1, cy + 1, 0);
  return unite(tip, unite(head, shaft));
}

// The list toggle, drawn at the size it is shown so that neither screen
// scales it. The list opens sideways, so its arrows point that way: to the
// left to fold the shown list away, to the right to open it.
bool drawListToggle(Output& out, Fonts& fonts, const ScreenSet& set) {
  const auto [w, h] = toggleSize(fonts, set);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), s = static_cast<float>(set.scale);
  for (bool shown : {true, false}) {
    Canvas c(w, h, kWhite);
    if (&set == &kBig) {
      c.paint(roundedBox(0.5f * s, 0.5f * s, fw - 0.5f * s, fh - 0.5f * s, 3.f * s), kBase);
      c.paint(roundedBox(1.5f * s, 1.5f * s, fw - 1.5f * s, fh - 1.5f * s, 2.5f * s), verticalGradient(kWhite, kPale, 0, fh));
      c.paint(sideArrow(fw, fh, shown), kDeep);
    } else {
      c.paint(roundedBox(0, 0, fw, fh, 0), kBase);
      c.paint(roundedBox(1, 1, fw - 1, fh - 1, 0), verticalGradient(kWhite, kPale, 0, fh));
      c.paint(pixelArrow(w, h, shown), kDeep);
    }
    if (!out.saveSet(c, set, shown ? "puckerbutton.png" : "launchbutton.png")) return false;
  }
  return true;
}

bool drawSearchButtons(Output& out, Fonts& fonts, const ScreenSet& set) {
  const int s = set.scale;
  Canvas glass(20 * s, 20 * s, kWhite);
  float u = s;
  glass.paint(unite(ring(8.5f * u, 8.5f * u, 5.5f * u, 2.2f * u), segment(12.6f * u, 12.6f * u, 17 * u, 17 * u, 3 * u)), kDeep);
  if (!out.saveSet(glass, set, "magnifiersymbol.png")) return false;

  if (!drawListToggle(out, fonts, set)) return false;

  for (bool pressed : {false, true}) {
    Canvas c(80 * s, 24 * s, kWhite);
    c.paint(roundedBox(1.f * s, 1.f * s, 79.f * s, 23.f * s, 5.f * s),
            pressed ? verticalGradient(kNight, kInk, 0, 24 * s) : verticalGradient(kMid, kDeep, 0, 24 * s));
    fonts.drawCentred(c, "翻译", 13 * s, 0, 0, 80 * s, 24 * s, kWhite, Fonts::Bold);
    if (!out.saveSet(c, set, pressed ? "translatebuttonpress.png" : "translatebuttonnormal.png")) return false;
  }
  return true;
}

// Background and edges of a strip of the given height: the edge carries a
// band of the kind's colour on its outer side.
bool drawStrip(Output& out, const ScreenSet& set, const std::string& bkg, const std::string& left,
               const std::string& right, Colour top, Colour bottom, Colour band) {
  const int h = set.popupHeight, e = set.popupEdge;
  Canvas back(16 * set.scale, h);
  back.paint(roundedBox(-1, -1, 16 * set.scale + 1, h + 1, 0), verticalGradient(top, bottom, 0, h));
  back.paint(roundedBox(-1, -1, 16 * set.scale + 1, 1.f * set.scale, 0), band);
  if (!out.saveSet(back, set, bkg)) return false;
  for (bool isRight : {false, true}) {
    Canvas edge(e, h);
    edge.paint(roundedBox(-1, -1, e + 1, h + 1, 0), verticalGradient(top, bottom, 0, h));
    edge.paint(roundedBox(-1, -1, e + 1, 1.f * set.scale, 0), band);
    float bandWidth = std::max(2.f, e / 3.f);
    edge.paint(isRight ? roundedBox(e - bandWidth, -1, e + 1, h + 1, 0) : roundedBox(-1, -1, bandWidth, h + 1, 0), band);
    if (!out.saveSet(edge, set, isRight ? right : left)) return false;
  }
  return true;
}

// The part of a strip's background that lies behind a picture of the icon
// box, centred vertically in the strip: pictures are opaque, so they look
// right whether or not the control that shows them blends.
Canvas stripSlice(const ScreenSet& set, Colour top, Colour bottom) {
  const int w = set.iconWidth, h = set.iconHeight;
  float offset = (set.popupHeight - h) / 2.f;
  Canvas c(w, h);
  c.paint(roundedBox(-1, -1, w + 1, h + 1, 0), verticalGradient(top, bottom, -offset, set.popupHeight - offset));
  return c;
}

// A round badge with a tick (ok) or an exclamation mark (error), centred in
// the icon box without distortion.
bool drawBadge(Output& out, const ScreenSet& set, bool ok, const std::string& name, Colour top,
               Colour bottom) {
  const int w = set.iconWidth, h = set.iconHeight;
  Canvas c = stripSlice(set, top, bottom);
  float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) * 0.36f, u = r / 10;
  c.paint(circle(cx, cy, r), ok ? kOkGreen : kErrRed);
  if (ok) {
    c.paint(unite(segment(cx - 5 * u, cy, cx - 1.5f * u, cy + 4 * u, 2.6f * u),
                  segment(cx - 1.5f * u, cy + 4 * u, cx + 5.5f * u, cy - 4.5f * u, 2.6f * u)),
            kWhite);
  } else {
    c.paint(unite(segment(cx, cy - 5.5f * u, cx, cy + 1.5f * u, 2.8f * u), circle(cx, cy + 5 * u, 1.6f * u)), kWhite);
  }
  return out.saveSet(c, set, name);
}

bool drawPopups(Output& out, const ScreenSet& set) {
  const Colour okTop = rgb(243, 248, 252), okBottom = kPale;
  const Colour errTop = rgb(252, 244, 242), errBottom = rgb(242, 222, 218);
  return drawStrip(out, set, "okbkg.png", "okleft.png", "okright.png", okTop, okBottom, kBase) &&
         drawStrip(out, set, "errbkg.png", "errleft.png", "errright.png", errTop, errBottom, rgb(217, 163, 154)) &&
         drawStrip(out, set, "askbkg.png", "askleft.png", "askright.png", okTop, okBottom, kMid) &&
         drawBadge(out, set, true, "okicon.png", okTop, okBottom) &&
         drawBadge(out, set, false, "erricon.png", errTop, errBottom);
}

// The wait bar: its background and edges, and seven animation frames of a
// ring of seven dots with one dark dot going round, trailing two lighter.
bool drawWaitBar(Output& out, const ScreenSet& set) {
  const Colour top = rgb(247, 250, 252), bottom = kPale;
  if (!drawStrip(out, set, "waitbarbg.png", "waitbarleftbg.png", "waitbarrightbg.png", top, bottom, kBase))
    return false;
  const int w = set.iconWidth, h = set.iconHeight;
  const float kPi = 3.14159265f;
  for (int frame = 0; frame < 7; ++frame) {
    Canvas c = stripSlice(set, top, bottom);
    float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) * 0.3f, dot = r * 0.26f;
    for (int i = 0; i < 7; ++i) {
      int behind = (frame - i + 7) % 7;
      Colour colour = behind == 0 ? kNight : behind == 1 ? kMid : behind == 2 ? kBase : kLight;
      float angle = -kPi / 2 + i * 2 * kPi / 7;
      c.paint(circle(cx + r * std::cos(angle), cy + r * std::sin(angle), dot), colour);
    }
    if (!out.saveSet(c, set, "dl" + std::to_string(frame + 1) + ".png")) return false;
  }
  return true;
}

// A picture name of the program's (all of them ASCII) as a file name here.
std::string ascii(std::u16string_view name) { return std::string(name.begin(), name.end()); }

// The pictures of result pages and the start page at `s` times their
// small size: s = 1 under the plain names in img/, s = 2 (drawn afresh, not
// enlarged) under the same names in the big set's folder.
bool drawPagePictures(Output& out, Fonts& fonts, int s, const std::string& folder) {
  const float u = static_cast<float>(s);
  Canvas audio(20 * s, 18 * s, kWhite);
  audio.paint(polygon({{2 * u, 6.5f * u}, {6 * u, 6.5f * u}, {10.5f * u, 2.5f * u}, {10.5f * u, 15.5f * u},
                       {6 * u, 11.5f * u}, {2 * u, 11.5f * u}}),
              kDeep);
  auto rightHalf = [u](Distance d) { return subtract(d, roundedBox(-10 * u, -10 * u, 12.f * u, 30 * u, 0)); };
  audio.paint(rightHalf(ring(10 * u, 9 * u, 4.2f * u, 1.6f * u)), kDeep);
  audio.paint(rightHalf(ring(10 * u, 9 * u, 7.4f * u, 1.6f * u)), kMid);
  if (!out.save(audio, folder + ascii(kSpeakerPicture))) return false;

  Canvas title(18 * s, 18 * s, kWhite);
  title.paint(roundedBox(u, u, 17 * u, 17 * u, 4 * u), verticalGradient(kMid, kDeep, u, 17 * u));
  fonts.drawCentred(title, "L", 13 * s, 0, 0, 18 * u, 18 * u, kWhite, Fonts::Bold);
  if (!out.save(title, folder + ascii(kTitleIconPicture))) return false;

  Canvas logo(200 * s, 44 * s, kWhite);
  logo.paint(roundedBox(6 * u, 6 * u, 38 * u, 38 * u, 7 * u), verticalGradient(kMid, kNight, 6 * u, 38 * u));
  fonts.drawCentred(logo, "L", 24 * s, 6 * u, 6 * u, 38 * u, 38 * u, kWhite, Fonts::Bold);
  fonts.draw(logo, "Lexora", 22 * s, 46 * u, 30 * u, kInk, Fonts::Bold);
  fonts.draw(logo, "词典", 22 * s, 46 * u + fonts.measure("Lexora", 22 * s, Fonts::Bold) + 3 * u, 30 * u, kDeep);
  logo.paint(roundedBox(46 * u, 36 * u, 194 * u, 37.5f * u, 0), kBase);
  return out.save(logo, folder + ascii(kLogoPicture));
}

// Start-screen icons at 45, 60 and 90 pixels.
bool drawProgramIcons(Output& out, Fonts& fonts) {
  for (int side : {45, 60, 90}) {
    Canvas c(side, side);
    float m = side * 0.04f;
    c.paint(roundedBox(m, m, side - m, side - m, side * 0.2f), verticalGradient(kMid, kNight, 0, side));
    fonts.drawCentred(c, "L", static_cast<int>(side * 0.56f), 0, -side * 0.06f, side * 0.86f, side * 0.94f, kWhite,
                      Fonts::Bold);
    fonts.drawCentred(c, "词", static_cast<int>(side * 0.26f), side * 0.52f, side * 0.5f, side * 0.92f,
                      side * 0.9f, kPale);
    std::string name = std::to_string(side) + "x" + std::to_string(side) + ".png";
    if (!out.save(c, name)) return false;
  }
  return true;
}

// The UTF-8 form of a phonetic character (all lie below U+0800).
std::string utf8Of(char16_t unit) {
  std::string out;
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
  return out;
}

// One phonetic set: each character on white in the page text's font and
// size at the set's resolution, as tall as that font's line (ascent above
// the baseline, descent below it) with the baseline at the ascent, and as
// wide as the character's advance. A page that puts the picture's bottom
// on the text's bottom (vertical-align: text-bottom) thus puts its
// baseline on the text's baseline, and a row of them reads as text.
bool drawPhoneticSet(Output& out, Fonts& fonts, const PhoneticSet& set, std::string& error) {
  const PhoneticMetrics m = phoneticMetrics(fonts, set);
  for (char16_t unit : PhoneticGlyphs) {
    Fonts::Box box = fonts.latinBox(unit, m.pixelSize);
    if (!box.present) {
      error = "DejaVu Sans has no glyph for U+" + std::to_string(unit);
      return false;
    }
    int width = std::max(1, static_cast<int>(std::lround(box.advance)));
    Canvas c(width, m.ascent + m.descent, kWhite);
    fonts.draw(c, utf8Of(unit), m.pixelSize, 0, m.ascent, kPhoneticInk);
    if (!out.save(c, std::string("img/") + set.folder + std::to_string(unit) + ".png")) return false;
  }
  return true;
}

}  // namespace

PhoneticMetrics phoneticMetrics(Fonts& fonts, const PhoneticSet& set) {
  PhoneticMetrics m;
  m.pixelSize = phoneticPixelSize(set.dpi);
  fonts.latinLine(m.pixelSize, m.ascent, m.descent);
  return m;
}

bool drawAllPictures(Fonts& fonts, const std::string& outDir, std::string& error) {
  Output out(outDir, error);
  for (const ScreenSet* set : {&kSmall, &kBig}) {
    if (!drawTabs(out, fonts, *set) || !drawHistoryButtons(out, *set) || !drawSearchButtons(out, fonts, *set) ||
        !drawPopups(out, *set) || !drawWaitBar(out, *set))
      return false;
  }
  return drawPagePictures(out, fonts, 1, "img/") &&
         drawPagePictures(out, fonts, 2, "img/" + ascii(kBigPagePictureFolder)) &&
         drawProgramIcons(out, fonts) &&
         drawPhoneticSet(out, fonts, kSmallPhoneticSet, error) &&
         drawPhoneticSet(out, fonts, kBigPhoneticSet, error);
}

}  // namespace lexora::assets
